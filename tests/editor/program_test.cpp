// The editor's start-up with the settings file, the timer's questions,
// closing, the music preview's refusals, and the window itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "editor/editor_form.h"
#include "editor/editor_music.h"
#include "editor/editor_program.h"
#include "editor_test_util.h"
#include "files/settings.h"
#include "platform/dialogs_fltk.h"
#include "support/needs.h"

using harness::ScriptedDialogs;
using plat::MsgResult;

namespace {

// Builds a settings file image from the defaults, with the name flag, the name and the sound mode
// set; the name is copied byte by byte until its end or 30 bytes, whichever comes first, so
// "Maker" fills 5 bytes and the rest keep their defaults. The tests pass a sound mode of 2 to get
// a file that start-up reports as broken.
std::vector<std::uint8_t> SettingsBytes(std::uint8_t useName, const char* name, std::uint8_t soundMode = 1) {
  TSettingsState s;
  SetDefaultSettings(s);
  s.SoundMode = soundMode;
  s.UseStoredName = useName;
  for (std::size_t i = 0; name[i] && i < 30; ++i) s.PlayerName[i] = static_cast<std::uint8_t>(name[i]);
  const auto b = SettingsToBytes(s);
  return {b.begin(), b.end()};
}

}  // namespace

class EditorProgramTest : public EditorTest {
 protected:
  // Skips the whole fixture when the picture data has not been built, since each start-up here
  // reads it.
  void SetUp() override {
    EditorTest::SetUp();
    std::ifstream probe(Paths.DataFolder + "dataep.dat");
    if (!probe) BRIMAX_MISSING(harness::Need::Data) << "pictures not built";
  }
  // Starts the editor with sound off, so these tests never touch the sound component.
  bool Start(const std::vector<std::string>& args = {}) {
    TEditorStartOptions o;
    o.Sound = false;
    return EditorFormCreate(args, o);
  }
};

TEST_F(EditorProgramTest, StartsWithoutSettingsAndCreatesNothingButTheFolderMemory) {
  ASSERT_TRUE(Start());
  EXPECT_FALSE(folder.Exists("savedata/brimax.cfg"));
  EXPECT_TRUE(folder.Exists("savedata/brimax_edit.str"));
  EXPECT_EQ(Editor.Modified, 0);
  EXPECT_TRUE(Editor.StageMaker.empty());
  EXPECT_EQ(Editor.SelectedPart, 0);
  EXPECT_EQ(Editor.Controls.Counters[vgBack], "01/03");
}

TEST_F(EditorProgramTest, SettingsNameAndBrokenSettings) {
  folder.PutFile("savedata/brimax.cfg", SettingsBytes(1, "Maker"));
  ASSERT_TRUE(Start());
  EXPECT_EQ(Editor.Controls.Edit2, "Maker");
  EXPECT_EQ(Editor.Modified, 0);

  // The editor state is global, so it is cleared before the second start-up in the same test.
  Editor = {};
  ScriptedDialogs dialogs;
  folder.PutFile("savedata/brimax.cfg", SettingsBytes(1, "Maker", 2));
  dialogs.Answer(MsgResult::Ok, "コンフィグデータが壊れているため、初期状態で再生成します。");
  ASSERT_TRUE(Start());
  EXPECT_TRUE(Editor.Controls.Edit2.empty());
  // The broken file is replaced, not just ignored: reading it back must give valid settings, and
  // the stored name is gone, which is why Edit2 is empty.
  TSettingsState rewritten;
  const auto bytes = *folder.ReadFile("savedata/brimax.cfg");
  rewritten = SettingsFromBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  EXPECT_TRUE(SettingsValid(rewritten));
  EXPECT_EQ(dialogs.Seen()[0].icon, plat::MsgIcon::Error);
}

// The timer is switched on once the pictures are in, so it runs while a
// start-up message (here the broken settings) waits for its answer; a start
// that ends before the pictures never switches it on.
TEST_F(EditorProgramTest, TimerRunsFromItsStepOfStartUp) {
  ScriptedDialogs dialogs;
  folder.PutFile("savedata/brimax.cfg", SettingsBytes(1, "Maker", 2));
  dialogs.Answer(MsgResult::Ok, "コンフィグデータが壊れているため、初期状態で再生成します。");
  TEditorStartOptions o;
  o.Sound = false;
  // The value 99 makes sure a hook that never ran cannot pass the check against 0.
  std::size_t messagesWhenSwitchedOn = 99;
  int switchedOn = 0;
  o.EnableTimer = [&] {
    ++switchedOn;
    messagesWhenSwitchedOn = dialogs.Seen().size();
  };
  ASSERT_TRUE(EditorFormCreate({}, o));
  EXPECT_EQ(switchedOn, 1);
  // No message had been shown when the timer was switched on, so it was running before the
  // broken-settings message appeared.
  EXPECT_EQ(messagesWhenSwitchedOn, 0u);
  EXPECT_EQ(dialogs.Seen().size(), 1u);

  Editor = {};
  ScriptedDialogs missing;
  // A missing data folder ends start-up before the pictures load, so the timer hook must not run
  // at all.
  Paths.DataFolder = folder.At("nowhere/");
  missing.Answer(MsgResult::Ok, kMsgNoDataFolder);
  switchedOn = 0;
  EXPECT_FALSE(EditorFormCreate({}, o));
  EXPECT_EQ(switchedOn, 0);
}

TEST_F(EditorProgramTest, MissingDataFolderEndsStartUp) {
  ScriptedDialogs dialogs;
  Paths.DataFolder = folder.At("nowhere/");
  dialogs.Answer(MsgResult::Ok, kMsgNoDataFolder);
  EXPECT_FALSE(Start());
  // A start-up that fails this early leaves the editor in sound mode 2.
  EXPECT_EQ(Editor.SoundMode, 2);
}

TEST_F(EditorProgramTest, TimerQuestionsAndClosing) {
  ScriptedDialogs dialogs;
  ASSERT_TRUE(Start());
  // Two distinct addresses stand in for windows: the timer compares the active window it is given
  // with Editor.EditorWindow.
  int self = 0, other = 0;
  Editor.EditorWindow = &self;

  dialogs.Answer(MsgResult::No, kMsgQuit);
  // With the editor's own window active and true passed, the quit question is asked; answering No
  // leaves QuitAsked at 0.
  EXPECT_EQ(Timer1Timer(true, &self), TTimerOutcome::None);
  EXPECT_EQ(Editor.QuitAsked, 0);
  // Another window active: no question; back again: one repaint.
  EXPECT_EQ(Timer1Timer(true, &other), TTimerOutcome::None);
  EXPECT_EQ(Timer1Timer(false, &self), TTimerOutcome::Repaint);
  EXPECT_EQ(Timer1Timer(false, &self), TTimerOutcome::None);

  // Unsaved changes make the close query ask before closing, and No keeps the editor open.
  Editor.Modified = 1;
  dialogs.Answer(MsgResult::No, kMsgCloseUnsaved);
  EXPECT_FALSE(FormCloseQuery());
  EXPECT_EQ(Editor.QuitAsked, 0);
  // Esc and Yes quits without the unsaved question.
  dialogs.Answer(MsgResult::Yes, kMsgQuit);
  EXPECT_EQ(Timer1Timer(true, &self), TTimerOutcome::Quit);
}

TEST_F(EditorTest, MusicPreviewRefusals) {
  ScriptedDialogs dialogs;
  // The first refusal is for a missing music folder; the second has the folder path set but the
  // chosen track is absent.
  Paths.OggFolder = folder.At("no-music/");
  dialogs.Answer(MsgResult::Ok, "brimaxoggフォルダがディレクトリ内に存在しません。");
  Button11Click();
  EXPECT_EQ(Editor.MusicPlaying, 0);
  Paths.OggFolder = folder.At("brimaxogg/");
  dialogs.Answer(MsgResult::Ok, "指定のoggファイルがbrimaxoggフォルダ内に存在しません。");
  Button11Click();

  Editor.Modified = 0;
  // Choosing another track while music is playing stops it and marks the stage as modified.
  Editor.MusicPlaying = 1;
  ComboBox3Change(4);
  EXPECT_EQ(Editor.StageAttr.MusicNo, 4);
  EXPECT_EQ(Editor.MusicPlaying, 0);
  EXPECT_EQ(Editor.Modified, 1);

  // No sound: nothing at all.
  Editor.SoundMode = 2;
  Button11Click();
  EXPECT_EQ(Editor.MusicPlaying, 0);
}

TEST(EditorDroppedPaths, PlainPathsAndFileAddresses) {
  EXPECT_EQ(EditorDroppedPaths("file:///tmp/a%20b.tvm\r\n/tmp/c.vdm\n"),
            (std::vector<std::string>{"/tmp/a b.tvm", "/tmp/c.vdm"}));
}

TEST_F(EditorProgramTest, WindowOpensAndShowsTheStage) {
  const char* display = std::getenv("DISPLAY");
  // Needs a real display, so the test is skipped when none is available.
  if (!display || !*display || !plat::FltkDisplayAvailable()) BRIMAX_MISSING(harness::Need::Display) << "no display";
  plat::SetupFltkFonts();
  TForm1 form;
  ASSERT_TRUE(form.FormCreate({}, false));
  form.Show();
  Fl_Double_Window& w = form.Window();
  (void)w;
  for (int i = 0; i < 5; ++i) form.Tick();
  EXPECT_FALSE(form.QuitRequested());
  // The part is placed through the window's own click handling, and the controls are synced before
  // the cell is read back.
  Select(tcBalloon);
  ClickAt(4, 4);
  form.SyncControls();
  EXPECT_EQ(At(4, 4), tcBalloon);
}
