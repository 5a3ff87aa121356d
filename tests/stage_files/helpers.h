// Small fixtures shared by the stage file tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "model/stage_types.h"
#include "platform/dialogs.h"

// A valid stage: blocks all round, start at (2,12), goal at (17,12).
inline TFileMap ValidMap() {
  // Edge cells get tcBlock and all others tcEmpty, then one start and one goal are placed, the
  // single ones CheckStage requires.
  TFileMap m{};
  for (int y = 0; y < MapHeight; ++y)
    for (int x = 0; x < MapWidth; ++x) m[FileIndex(x, y)] = IsBorderCell(x, y) ? tcBlock : tcEmpty;
  m[FileIndex(2, 12)] = tcStart;
  m[FileIndex(17, 12)] = tcGoal;
  return m;
}

// A temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "stage_files_XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place and creates the folder, hence the writable
    // buffer of tmpl.
    path_ = mkdtemp(tmpl.data());
  }
  ~TempDir() {
    // The error_code overload keeps remove_all from throwing inside the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  // istreambuf_iterator reads raw bytes, whitespace included. A file that fails to open yields an
  // empty vector.
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// Records every message box and answers OK.
class RecordingDialogs : public plat::DialogBackend {
 public:
  // Installs itself as the global dialog backend for its lifetime. The destructor sets the backend
  // to nullptr, not to any earlier one.
  RecordingDialogs() { plat::SetDialogBackend(this); }
  ~RecordingDialogs() override { plat::SetDialogBackend(nullptr); }
  plat::MsgResult Message(const std::string& caption, const std::string& text, plat::MsgButtons,
                          plat::MsgIcon icon) override {
    captions.push_back(caption);
    texts.push_back(text);
    icons.push_back(icon);
    return plat::MsgResult::Ok;
  }
  // File dialogs behave as if cancelled.
  std::optional<std::string> OpenFile(const plat::FileDialogRequest&) override { return std::nullopt; }
  std::optional<std::string> SaveFile(const plat::FileDialogRequest&) override { return std::nullopt; }
  std::vector<std::string> captions, texts;
  std::vector<plat::MsgIcon> icons;
};

// Random corruption of a valid file: truncations, byte flips, growth.
inline std::vector<std::uint8_t> Mutate(std::vector<std::uint8_t> bytes, std::mt19937& rng) {
  // rng() % 4 picks the corruption. 0 cuts the file to a length from 0 to its current size. 1 and
  // 2, half the time, overwrite 1 to 8 random positions. 3 appends 0 to 63 copies of one random
  // byte.
  switch (rng() % 4) {
    case 0: bytes.resize(rng() % (bytes.size() + 1)); break;
    case 1:
    case 2: {
      const int flips = 1 + static_cast<int>(rng() % 8);
      for (int i = 0; i < flips && !bytes.empty(); ++i) bytes[rng() % bytes.size()] = static_cast<std::uint8_t>(rng());
      break;
    }
    default: bytes.resize(bytes.size() + rng() % 64, static_cast<std::uint8_t>(rng())); break;
  }
  return bytes;
}
