// A temporary game folder with a save folder, fresh save modules and a
// message recorder in place of the message boxes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "files/folder_memory.h"
#include "files/paths.h"
#include "files/progress.h"
#include "files/results.h"
#include "files/settings.h"
#include "platform/dialogs.h"

// One message-box call as the recorder keeps it; the buttons argument is dropped.
struct TRecordedMessage {
  std::string Caption;
  std::string Text;
  plat::MsgIcon Icon;
};

// The dialog backend the fixture installs: every message box is stored and answered Ok at once,
// and both file dialogs return no path.
class TMessageRecorder final : public plat::DialogBackend {
 public:
  std::vector<TRecordedMessage> Messages;
  plat::MsgResult Message(const std::string& caption, const std::string& text, plat::MsgButtons,
                          plat::MsgIcon icon) override {
    Messages.push_back({caption, text, icon});
    return plat::MsgResult::Ok;
  }
  std::optional<std::string> OpenFile(const plat::FileDialogRequest&) override { return {}; }
  std::optional<std::string> SaveFile(const plat::FileDialogRequest&) override { return {}; }

  // Returns just the texts, in call order, so a test can compare the whole sequence of messages
  // with one vector.
  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (const auto& m : Messages) t.push_back(m.Text);
    return t;
  }
};

class SaveFilesTest : public ::testing::Test {
 protected:
  std::filesystem::path Root;
  TMessageRecorder Recorder;

  // Each test gets its own folder, named by process id, suite and test, with the '/' of
  // parameterised names replaced so the name stays one path component. The folder is wiped first
  // in case a crashed run left it behind. The global settings, progress, results and folder memory
  // are cleared and the recorder is installed before any test code can show a message.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    Root = std::filesystem::temp_directory_path() / ("brimax_save_" + std::to_string(::getpid()) + "_" + name);
    std::filesystem::remove_all(Root);
    std::filesystem::create_directories(Root / "savedata");
    std::filesystem::create_directories(Root / "brimaxdata");
    SetProgramFolder(Root.string());
    Settings = {};
    Progress = {};
    Results = {};
    FolderMemory = {};
    plat::SetDialogBackend(&Recorder);
  }
  void TearDown() override {
    // The recorder is uninstalled before it is destroyed along with the fixture.
    plat::SetDialogBackend(nullptr);
    std::filesystem::remove_all(Root);
  }

  std::filesystem::path Save(const std::string& name) const { return Root / "savedata" / name; }

 public:
  // Writes raw bytes without going through the game's writers, to plant exact file contents; an
  // empty vector leaves an empty file.
  static void WriteBytes(const std::filesystem::path& p, const std::vector<std::uint8_t>& b) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  // A file that cannot be opened reads as an empty vector.
  static std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  }

 protected:
  // Makes the save folder unusable for writing: it disappears.
  void RemoveSaveFolder() { std::filesystem::remove_all(Root / "savedata"); }
};

// A small deterministic generator for the fuzz tests.
struct TFuzzRandom {
  std::uint64_t State;
  std::uint32_t Next() {
    // One linear congruential step of the 64-bit state. Only the top 31 bits are returned, because
    // the low bits of such a generator repeat with short periods.
    State = State * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(State >> 33);
  }
  // Below(0) returns 0 instead of taking a remainder by zero.
  std::uint32_t Below(std::uint32_t n) { return n ? Next() % n : 0; }
};
