// The converter's start, its folder memory, command line, drops, the window
// watch and the single running copy.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "converter/conversion.h"
#include "converter/converter_form.h"
#include "converter/converter_state.h"
#include "files/atomic_write.h"
#include "files/integrity.h"
#include "files/paths.h"
#include "files/stage_files.h"
#include "platform/dialogs_fltk.h"
#include "platform/instance_lock.h"
#include "support/needs.h"
#include "support/run_folder.h"
#include "support/scripted_dialogs.h"
#include "support/session.h"

namespace {

using plat::MsgResult;

TReplayFileData SmallReplay() {
  TReplayFileData r;
  r.Keys = {0};
  r.Runs = {ReplayEndMark};
  for (int y = 0; y < MapHeight; ++y)
    for (int x = 0; x < MapWidth; ++x) r.Map[FileIndex(x, y)] = IsBorderCell(x, y) ? tcBlock : tcEmpty;
  r.Map[FileIndex(1, 13)] = tcStart;
  r.Map[FileIndex(18, 13)] = tcGoal;
  r.ReplayCert = ComputeReplayCert(r.Map);
  return r;
}

class ConverterFormTest : public ::testing::Test {
 protected:
  // Clears the global Converter state and points the program folder at this test's run folder, so
  // no test sees fields or files left by another.
  void SetUp() override {
    Converter = {};
    SetProgramFolder(folder.Path());
  }
  void TearDown() override { Converter = {}; }

  // Drops the last character of the run folder's path: this is the form the tests expect in the
  // form's fields and in the folder memory file.
  std::string ProgramFolderText() const {
    std::string f = folder.Path();
    f.pop_back();
    return f;
  }
  // Reads the NUL-terminated text that starts at offset `at`, so the zero padding of a fixed slot
  // is left out.
  std::string Field(const std::string& bytes, std::size_t at) const { return std::string(bytes.c_str() + at); }

  harness::TestClockScope clock;
  harness::RunFolder folder;
  harness::ScriptedDialogs dialogs;
};

// The folder memory is 2048 bytes: the save folder's text in the slot at 0 and the open folder's
// text in the slot at 1024, as the asserts below check.
TEST_F(ConverterFormTest, FirstStartCreatesTheSaveFolderAndTheFolderMemory) {
  std::filesystem::remove_all(folder.At("savedata"));
  TForm1 form;
  form.FormCreate({});
  const auto bytes = folder.ReadFile("savedata/rpy_to_tvm.str");
  ASSERT_TRUE(bytes);
  ASSERT_EQ(bytes->size(), 2048u);
  EXPECT_EQ(Field(*bytes, 0), ProgramFolderText());
  EXPECT_EQ(Field(*bytes, 1024), ProgramFolderText());
  EXPECT_EQ(Converter.SaveFolder.Text, ProgramFolderText());
  EXPECT_EQ(Converter.OpenFolder.Text, ProgramFolderText());
  EXPECT_TRUE(dialogs.Seen().empty());
}

TEST_F(ConverterFormTest, FolderMemoryIsReadAndKeptWhenUnreadable) {
  // A short file is read as far as it goes.
  std::string bytes(1024 + 5, '\0');
  // The file is 1029 bytes long, so the open slot's five letters reach the end of the file with no
  // terminator after them.
  bytes.replace(0, 6, "/saves");
  bytes.replace(1024, 5, "/open");
  folder.PutFile("savedata/rpy_to_tvm.str", bytes);
  {
    TForm1 form;
    form.FormCreate({});
  }
  EXPECT_EQ(Converter.SaveFolder.Text, "/saves");
  EXPECT_EQ(Converter.OpenFolder.Text, "/open");

  // Unreadable: reported, and the fields keep what they held.
  folder.Remove("savedata/rpy_to_tvm.str");
  // A folder now stands where the memory file was, so reading it fails.
  folder.PutFile("savedata/rpy_to_tvm.str/x", std::string());
  dialogs.Answer(MsgResult::Ok, "ディレクトリ記憶用ファイルの読込に失敗しました。");
  {
    TForm1 form;
    form.FormCreate({});
  }
  EXPECT_EQ(dialogs.Seen().back().caption, "RpyToTvm");
  EXPECT_EQ(dialogs.Seen().back().icon, plat::MsgIcon::Error);
  EXPECT_EQ(Converter.SaveFolder.Text, "/saves");
  EXPECT_EQ(Converter.OpenFolder.Text, "/open");
}

TEST_F(ConverterFormTest, FolderMemoryThatCannotBeWrittenAtStart) {
  // The save folder's name is taken by a file: neither the folder nor the
  // memory file can be made. The write failure is a start-up box.
  std::filesystem::remove_all(folder.At("savedata"));
  // A plain file named savedata blocks creating the folder, so both the write and the following
  // read fail.
  folder.PutFile("savedata", std::string("x"));
  dialogs.Answer(MsgResult::Ok, "ディレクトリ記憶用ファイルの書込に失敗しました。")
      .Answer(MsgResult::Ok, "ディレクトリ記憶用ファイルの読込に失敗しました。");
  TForm1 form;
  form.FormCreate({});
  // Two boxes come in order, the write failure and then the read failure, each with its own
  // caption.
  ASSERT_EQ(dialogs.Seen().size(), 2u);
  EXPECT_EQ(dialogs.Seen()[0].caption, "Tova☆riBrimax<Rpy⇒Tvm>");
  EXPECT_EQ(dialogs.Seen()[1].caption, "RpyToTvm");
  // After the failure, the open field still holds the program folder.
  EXPECT_EQ(Converter.OpenFolder.Text, ProgramFolderText());
}

TEST_F(ConverterFormTest, CommandLineAndDrops) {
  folder.PutFile("plays/one.rpy", EncodeReplayFile(SmallReplay()));
  const std::string one = folder.At("plays/one.rpy");
  TForm1 form;

  // Two files on the command line: only the message.
  dialogs.Answer(MsgResult::Ok, "複数のファイルはロードできません。");
  // No save answer is scripted, so the two paths only bring the message and start no conversion.
  form.FormCreate({one, one});
  EXPECT_EQ(dialogs.Seen().back().caption, "RpyToTvm");
  EXPECT_EQ(dialogs.Seen().back().icon, plat::MsgIcon::None);

  // One: converted at start.
  dialogs.AnswerSave(folder.At("cmd.tvm"));
  form.FormCreate({one});
  EXPECT_TRUE(folder.Exists("cmd.tvm"));

  // Dropping two: the message, nothing converted; dropping one converts it.
  dialogs.Answer(MsgResult::Ok, "複数のファイルはロードできません。");
  form.WMDropFiles({one, one});
  dialogs.Answer(MsgResult::Ok, "複数のファイルはロードできません。");
  // An empty drop also gives the multiple-files message: any count but one is refused.
  form.WMDropFiles({});
  dialogs.AnswerSave(folder.At("drop.tvm"));
  form.WMDropFiles({one});
  EXPECT_TRUE(folder.Exists("drop.tvm"));
  // The converted output has exactly StageFileSize bytes.
  EXPECT_EQ(folder.ReadFile("drop.tvm")->size(), StageFileSize);
}

// The cases cover these rules: file URLs lose their scheme and a localhost host, and percent
// escapes decode to UTF-8. CR/LF and LF both separate lines, and lines starting with '#' or left
// blank are skipped. A malformed or cut-off escape such as "%zz" or a trailing "%" stays as
// written.
TEST(DroppedPaths, PlainPathsAndFileAddresses) {
  const struct {
    const char* text;
    std::vector<std::string> paths;
  } cases[] = {
      {"/home/a/r.rpy", {"/home/a/r.rpy"}},
      {"file:///home/a/my%20play.rpy\r\n", {"/home/a/my play.rpy"}},
      {"file://localhost/tmp/%E3%81%82.rpy", {"/tmp/あ.rpy"}},
      {"file:///a.rpy\r\nfile:///b.rpy\r\n", {"/a.rpy", "/b.rpy"}},
      {"# comment\n\n/x.rpy\n", {"/x.rpy"}},
      {"/bad%zz.rpy", {"/bad%zz.rpy"}},
      {"file:///100%", {"/100%"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DroppedPaths(c.text), c.paths);
  }
}

TEST_F(ConverterFormTest, ReturningToTheWindowRepaintsItOnce) {
  TForm1 form;
  form.FormCreate({});
  const void* active = &form.Window();
  // The probe stands in for asking which window is active, so the test can switch focus at will.
  form.ActiveWindowProbe = [&] { return active; };
  EXPECT_FALSE(form.Timer1Timer());
  active = nullptr;  // another program's window
  EXPECT_FALSE(form.Timer1Timer());
  EXPECT_FALSE(form.Timer1Timer());
  // Two inactive ticks still leave the flag at 1, so coming back repaints once; the next tick
  // returns false again.
  EXPECT_EQ(Converter.WasInactive, 1);
  active = &form.Window();
  EXPECT_TRUE(form.Timer1Timer());
  EXPECT_FALSE(form.Timer1Timer());
}

TEST_F(ConverterFormTest, SecondCopyIsRefused) {
  const std::string locks = folder.At("locks");
  std::filesystem::create_directories(locks);
  // Holding the lock in the same folder stands for a copy that is already running.
  plat::InstanceLock other(kConverterLockName, locks);
  ASSERT_TRUE(other.Held());
  // The running converter may be saving: what looks like the leftover of a
  // cut-short save is its save in progress, and stays.
  folder.PutFile("savedata/rpy_to_tvm.str" + std::string(SaveTempInfix) + "AbC123", std::string("saving"));
  dialogs.Answer(MsgResult::Ok, "二重起動はできません。");
  // The refused start returns 1 before it touches the save folder, so the temp file stays and no
  // memory file is made.
  EXPECT_EQ(RunConverterProgram({}, locks), 1);
  EXPECT_TRUE(folder.Exists("savedata/rpy_to_tvm.str" + std::string(SaveTempInfix) + "AbC123"));
  EXPECT_EQ(dialogs.Seen().back().caption, "Tova☆riBrimax<Rpy⇒Tvm>");
  // Nothing was started: no folder memory was made.
  EXPECT_FALSE(folder.Exists("savedata/rpy_to_tvm.str"));
}

TEST_F(ConverterFormTest, WindowOpensAndCloses) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display || !plat::FltkDisplayAvailable()) BRIMAX_MISSING(harness::Need::Display) << "no display";
  plat::SetupFltkFonts();
  TForm1 form;
  form.FormCreate({});
  form.Show();
  // A few short event-loop rounds let the window map before its size and label are checked.
  for (int i = 0; i < 5; ++i) Fl::wait(0.02);
  EXPECT_TRUE(form.Window().shown());
  EXPECT_EQ(form.Window().w(), 236);
  EXPECT_EQ(form.Window().h(), 107);
  EXPECT_STREQ(form.Window().label(), "RpyToTvm");

  // A drop arrives as pasted text and is handled once the drop is over.
  std::string dropped = "file:///a.rpy\r\nfile:///b.rpy\r\n";
  // These FLTK event globals carry the text, as a real drop would set them.
  Fl::e_text = dropped.data();
  Fl::e_length = static_cast<int>(dropped.size());
  EXPECT_EQ(form.Window().handle(FL_DND_ENTER), 1);
  EXPECT_EQ(form.Window().handle(FL_PASTE), 1);
  dialogs.Answer(MsgResult::Ok, "複数のファイルはロードできません。");
  // The drop is handled from the event loop, so the loop runs until the scripted answer is used,
  // up to five rounds.
  for (int i = 0; i < 5 && dialogs.Pending() > 0; ++i) Fl::wait(0.02);
  EXPECT_EQ(dialogs.Pending(), 0u);
  form.Window().hide();
  Fl::wait(0.02);
  EXPECT_FALSE(form.Window().shown());
}

}  // namespace
