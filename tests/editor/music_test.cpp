// The music preview with the real decoder library and sound component.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <unistd.h>

#include "editor/editor_music.h"
#include "editor_test_util.h"
#include "media/oggplayer.h"
#include "support/library_code.h"
#include "support/needs.h"
#include "support/not_a_file.h"

using harness::ScriptedDialogs;

namespace {

// The slot's state as the next buffer fills report it.
int SettledSlotState() {
  int state = EditorMedia.OggPlayer->GetSlotState(0);
  for (int i = 0; i < 100; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const int now = EditorMedia.OggPlayer->GetSlotState(0);
    if (now == state && i > 20) break;
    state = now;
  }
  return state;
}

}  // namespace

class EditorMusicTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    const std::string ogg = harness::BinaryPath("brimaxogg") + "/";
    if (!std::ifstream(ogg + "zudovizi.so") || !std::ifstream(ogg + "hushigina.ogg"))
      BRIMAX_MISSING(harness::Need::Data) << "music not built";
    for (const char* f : {"zudovizi.so", "hushigina.ogg", "omoi.ogg"})
      folder.CopyIn(ogg + f, std::string("brimaxogg/") + f);
    ASSERT_TRUE(StartEditorSound());
  }
  void TearDown() override {
    CloseMusic();
    ShutdownEditorSound();
    EditorTest::TearDown();
  }
};

TEST_F(EditorMusicTest, PlayRestartsWithoutReadingAgain) {
  Button11Click();
  EXPECT_EQ(Editor.MusicPlaying, 1);
  EXPECT_EQ(Editor.LoadedMusicNo, 0);
  EXPECT_EQ(EditorMedia.OggPlayer->GetSlotState(0), 2);
  // The file is not read again: a broken file now does not matter.
  folder.PutFile("brimaxogg/hushigina.ogg", std::string("broken"));
  Button11Click();
  EXPECT_EQ(Editor.MusicPlaying, 1);
  EXPECT_EQ(EditorMedia.OggPlayer->GetSlotState(0), 2);
}

TEST_F(EditorMusicTest, LoopRestartsOnlyWhilePlayingWasAsked) {
  ComboBox3Change(1);
  Button11Click();
  ASSERT_EQ(Editor.MusicPlaying, 1);
  // The track ends (stopped): without LOOP the next tick forgets it.
  EditorStopMusic();
  ASSERT_EQ(SettledSlotState(), 1);
  MusicLoopTick();
  EXPECT_EQ(Editor.MusicPlaying, 0);
  Editor.Controls.CheckBox1 = true;
  MusicLoopTick();
  EXPECT_EQ(SettledSlotState(), 1);

  // With LOOP it starts again.
  Button11Click();
  EditorStopMusic();
  ASSERT_EQ(SettledSlotState(), 1);
  MusicLoopTick();
  EXPECT_EQ(Editor.MusicPlaying, 1);
  EXPECT_EQ(EditorMedia.OggPlayer->GetSlotState(0), 2);

  // "■" then LOOP: no restart.
  Button12Click();
  ASSERT_EQ(SettledSlotState(), 1);
  MusicLoopTick();
  EXPECT_EQ(SettledSlotState(), 1);
}

// A node in place of the track: the read's message at once (a FIFO would
// keep the editor waiting for ever), and a folder is no track at all.
TEST_F(EditorMusicTest, ANodeInPlaceOfTheTrackIsAReadFailure) {
  using namespace std::chrono_literals;
  const std::string track = folder.At("brimaxogg/hushigina.ogg");
  for (harness::NotAFile kind : harness::kAllNotAFiles) {
    SCOPED_TRACE(harness::NotAFileName(kind));
    if (!harness::MakeNotAFileOrSkip(kind, track)) continue;
    harness::ScriptedDialogs dialogs;
    dialogs.Answer(plat::MsgResult::Ok, kind == harness::NotAFile::Folder
                                            ? "指定のoggファイルがbrimaxoggフォルダ内に存在しません。"
                                            : "ファイルの読み込みに失敗");
    EXPECT_TRUE(harness::RunWithin([] { Button11Click(); }, 3000ms, {track, track + ".fifo"}));
    EXPECT_NE(Editor.LoadedMusicNo, 0);
    EXPECT_TRUE(harness::StillNotAFile(kind, track));
    harness::RemoveNotAFile(kind, track);
  }
}

// A library that lacks an entry point: the editor says it cannot load it and
// goes on without music, and nothing of the library is loaded in the editor
// (its start-up code, which crashes outside its trial, runs in its trial
// alone). In a process of its own, which that start-up code would end by a
// signal.
TEST_F(EditorTest, ALibraryMissingAnEntryPointIsLoadedOnlyInItsTrial) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string library = folder.At("brimaxogg/zudovizi.so");
  folder.CopyIn(BRIMAX_ENTRY_MISSING_ZUDOVIZI_PATH, "brimaxogg/zudovizi.so");
  EXPECT_EXIT(
      {
        ScriptedDialogs dialogs;
        dialogs.AllowUnused();
        const bool started = StartEditorSound();
        const bool refused = !started && Editor.SoundMode == 2 &&
                             dialogs.MessageTexts() == std::vector<std::string>{"zudovizi.soの読込に失敗しました。"};
        const bool mapped = harness::MappedHere(library);
        ShutdownEditorSound();
        _exit(refused && !mapped ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}
