// The title menu: the cursor keys and the key latch, the three items and
// the hidden ending item, the fade of the first visit and the item rings,
// the attract demo after the title music and the demo digits, and what the
// menu puts back on entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "files/integrity.h"
#include "files/progress.h"
#include "files/results.h"
#include "files/stage_files.h"
#include "frontend/opening.h"
#include "frontend/title_menu.h"
#include "model/stage_model.h"
#include "platform/draw_log.h"
#include "platform/keys.h"
#include "program/main_form.h"
#include "program/main_loop.h"
#include "services/demo_play.h"
#include "services/file_loading.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/pause_menu.h"
#include "services/screens.h"
#include "services/surfaces.h"
#include "services/wipes.h"
#include "support/needs.h"
#include "title_fixture.h"

namespace titletest {
namespace {

namespace vk = plat::vk;
using plat::MsgResult;

// Scripted dialogs are matched on this exact text; each Answer queued with it closes one such box.
constexpr const char* kDemoMissing = "デモプレイファイルが存在しません。";

// Every test starts on the title with the title track still playing and StageNo 6, which
// DefaultReplayName turns into "stage7.rpy".
class TitleMenuTest : public TitleTest {
 protected:
  void SetUp() override {
    TitleTest::SetUp();
    // Without a window the test is skipped, or fails where the run says it has a display.
    if (!MakeShownWindow()) BRIMAX_MISSING(harness::Need::Display) << "no window here";
    InstallTitleScreens();
    MainUnit.GameState = gsTitle;
    // The title track plays on: no demo starts by itself.
    Music.MusicStartPhase = 2;
    Stage.StageNo = 6;
  }

  // Runs the menu; `frames` frames at most (then a quit).
  void Run(int frames = 400) {
    // A quitAt set earlier by the test is kept; only an unset one takes `frames`.
    if (quitAt < 0) quitAt = frames;
    RunTitleMenu();
    // The last frame's sounds are picked up here, since no later frame begins to run the hook.
    Collect();
  }
};

TEST_F(TitleMenuTest, CursorKeysMoveAndWrapAndXOrEscOnlyGoToExit) {
  struct Step {
    int frame;
    int key;
    int cursor;  // after the key
    bool sound;  // SndSelect played
  };
  // Starting on the play item: Up wraps to exit, Down wraps to play, Down reaches the file item, X
  // jumps to exit with a sound, X and Escape on exit stay silent, Up goes to the file item and
  // Escape back to exit with a sound.
  const Step steps[] = {
      {2, vk::Up, tiExit, true},       {5, vk::Down, tiPlay, true},    {8, vk::Down, tiFileStage, true},
      {11, vk::X, tiExit, true},       {14, vk::X, tiExit, false},     {17, vk::Escape, tiExit, false},
      {20, vk::Up, tiFileStage, true}, {23, vk::Escape, tiExit, true}, {26, vk::Down, tiPlay, true},
  };
  // At the start of frame f the hook stores the cursor left by frame f-1, so cursorAt[s.frame] is
  // the cursor after that key's frame.
  std::vector<int> cursorAt(40, -1);
  onFrame = [&](int f) {
    if (f > 0) cursorAt[f - 1] = MainUnit.TitleCursor;
  };
  for (const Step& s : steps) session->input.Press(s.key, s.frame);
  Run(30);
  std::vector<int> soundFrames;
  for (const Step& s : steps) {
    EXPECT_EQ(cursorAt[s.frame], s.cursor) << "frame " << s.frame;
    if (s.sound) soundFrames.push_back(s.frame);
  }
  EXPECT_EQ(FramesOf(SndSelect), soundFrames);
  // The quit comes from quitAt, not from X or Escape.
  EXPECT_EQ(MainUnit.QuitRequested, 1);  // the test's own quit
}

TEST_F(TitleMenuTest, FromTheHiddenItemUpGoesToExitAndDownToPlay) {
  Progress.LastOpenStage = 49;
  for (int key : {vk::Up, vk::Down}) {
    SCOPED_TRACE(key == vk::Up ? "Up" : "Down");
    MainUnit.QuitRequested = 0;
    // Progress.LastOpenStage 49 is open enough for the hidden item, so the cursor can sit on it.
    MainUnit.TitleCursor = tiEnding;  // kept between visits
    frame = 0;
    quitAt = 10;
    // A fresh script drops the keys of the previous round.
    session->input = harness::InputScript{};
    session->input.Press(key, 3);
    Run();
    EXPECT_EQ(MainUnit.TitleCursor, key == vk::Up ? tiExit : tiPlay);
  }
}

TEST_F(TitleMenuTest, KeyHeldOnEntryDoesNothingUntilReleased) {
  // Z and Down are down from frame 0 to 10, so the latch ignores both; Z is pressed again at frame
  // 14 while the cursor is still on play.
  session->input.Hold(vk::Z, 0, 10);
  session->input.Hold(vk::Down, 0, 10);
  session->input.Press(vk::Z, 14);
  WatchTrack("s_select.ogg");
  Run(100);
  // Z acted in frame 14 only: the play item (Down never moved the cursor).
  EXPECT_EQ(FramesOf(SndConfirm), (std::vector<int>{14}));
  EXPECT_TRUE(FramesOf(SndSelect).empty());
  EXPECT_EQ(MainUnit.GameState, gsStageMenu);
}

TEST_F(TitleMenuTest, PlayGoesToTheStageMenuOverTheCurrentStage) {
  MainUnit.TitleCursor = tiPlay;
  // Replay mode on entry must come back as normal play.
  MainUnit.PlayMode = pmReplay;
  session->input.Press(vk::Z, 3);
  WatchTrack("s_select.ogg");
  Run();
  EXPECT_EQ(MainUnit.GameState, gsStageMenu);
  EXPECT_EQ(MainUnit.PlayMode, pmNormal);
  EXPECT_EQ(MainUnit.SaveDialog1FileName, "stage7.rpy");
  EXPECT_GE(Wipes.WipeOutFrame, 30);  // the screen was closed
  EXPECT_EQ(Wipes.WipeInPending, 1);
  // The stage number is left as it was; only the replay name follows it.
  EXPECT_EQ(Stage.StageNo, 6);
  EXPECT_EQ(MainUnit.TitleCursor, tiPlay);  // the play state was reset
  ASSERT_EQ(tracks.size(), 1u);
  EXPECT_EQ(tracks[0].track, "s_select.ogg");
  EXPECT_EQ(MainUnit.QuitRequested, 0);
}

TEST_F(TitleMenuTest, FileStageItemStartsEmptyOrBringsBackTheLoadedFile) {
  // Both rounds start with a file remembered as loaded; only StartupFileLoaded differs.
  for (int loaded : {0, 1}) {
    SCOPED_TRACE(loaded ? "a file was loaded" : "no file yet");
    MainUnit.QuitRequested = 0;
    MainUnit.GameState = gsTitle;
    MainUnit.TitleCursor = tiFileStage;
    Stage.StageNo = 6;
    Stage.ClearCert = 77;
    MainUnit.StartupFileLoaded = static_cast<std::uint8_t>(loaded);
    MainUnit.FileLoaded = 1;
    MainUnit.LoadedFileName = "/somewhere/mine.tvm";
    MainUnit.OpenDialog1FileName = "mine.tvm";
    FileLoading.LoadedStageBackup.StageMap = MakeMap(tcKey);
    FileLoading.LoadedStageBackup.ClearCert = 1234;
    frame = 0;
    quitAt = 200;
    session->input = harness::InputScript{};
    session->input.Press(vk::Z, 3);
    Run();
    EXPECT_EQ(MainUnit.GameState, gsFileStage);
    EXPECT_EQ(MainUnit.SavedStageNo, 6);
    if (loaded) {
      // With a loaded file the stage is rebuilt from the backup, and the replay name is the open
      // name with its extension changed.
      EXPECT_EQ(Stage.StageNo, FileStageNo);
      EXPECT_EQ(Stage.StageMap, MakeMap(tcKey));
      // MakeMap puts the marker in cell (10, 5), so the work map must carry the backup's key there
      // too.
      EXPECT_EQ(Stage.WorkMap[CellIndex(10, 5)], tcKey);
      EXPECT_EQ(Stage.ClearCert, 1234);
      EXPECT_EQ(MainUnit.SaveDialog1FileName, "mine.rpy");
      EXPECT_EQ(MainUnit.FileLoaded, 1);
    } else {
      EXPECT_EQ(Stage.StageNo, 6);
      EXPECT_EQ(MainUnit.FileLoaded, 0);
      EXPECT_TRUE(MainUnit.LoadedFileName.empty());
      EXPECT_EQ(Stage.ClearCert, 0);
    }
  }
}

TEST_F(TitleMenuTest, ExitQuitsAtOnceWithoutAQuestion) {
  MainUnit.TitleCursor = tiExit;
  session->input.Press(vk::Z, 3);
  Run(100);
  EXPECT_EQ(MainUnit.QuitRequested, 1);
  EXPECT_EQ(MainUnit.Suspended, 1);
  EXPECT_FALSE(MainForm.Form->Visible());
  // quitAt is 100, so reaching at most frame 5 shows the exit ended the loop itself.
  EXPECT_LE(frame, 5);  // the loop ended on its own test
  EXPECT_TRUE(session->dialogs.Seen().empty());
}

TEST_F(TitleMenuTest, HiddenWordRevealsTheEndingItemOnlyWhenAllowed) {
  struct Case {
    const char* what;
    int lastOpen;
    bool shift;
    int gFrame;  // frame of the final G
    bool selected;
  };
  // Letters are tapped at frames 5, 8, 11, 14 and 17; a final G at frame 204 (5 + 199) is still
  // taken, at 205 it is not, so the word must end within 200 frames of its first letter. Stage 47
  // as the last open one, or no Shift, keeps the item hidden.
  const Case cases[] = {
      {"typed in time", 49, true, 20, true},          {"last area not open", 47, true, 20, false},
      {"without Shift", 54, false, 20, false},        {"G on the 200th frame", 49, true, 5 + 199, true},
      {"G one frame late", 49, true, 5 + 200, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MainUnit.QuitRequested = 0;
    MainUnit.TitleCursor = tiPlay;
    Progress.LastOpenStage = static_cast<std::uint8_t>(c.lastOpen);
    frame = 0;
    // Three frames after G let the reveal settle before the quit.
    quitAt = c.gFrame + 3;
    effects.clear();
    session->input = harness::InputScript{};
    // Shift is held from before the first letter until just after G.
    if (c.shift) session->input.Hold(vk::Shift, 2, c.gFrame + 1);
    const int letters[] = {vk::E, vk::N, vk::D, vk::I, vk::N};
    for (int i = 0; i < 5; ++i) session->input.Tap(letters[i], 5 + 3 * i);
    session->input.Tap(vk::G, c.gFrame);
    Run();
    EXPECT_EQ(MainUnit.TitleCursor, c.selected ? tiEnding : tiPlay);
    // Revealing the item plays the select sound only on G's frame.
    EXPECT_EQ(FramesOf(SndSelect), c.selected ? std::vector<int>{c.gFrame} : std::vector<int>{});
  }
}

TEST_F(TitleMenuTest, SelectedEndingItemFlickersItsIconAndRaisesSparkles) {
  Progress.LastOpenStage = 49;
  MainUnit.TitleCursor = tiEnding;
  std::vector<plat::Colour> flicker;
  int sparkles = 0;
  // Each frame reads what the previous frame drew, then turns logging on again for the next one.
  onFrame = [&](int) {
    for (const auto& r : plat::DrawLog.Records) {
      if (r.primitive == "BlitSilhouette" && r.src == &AssetSheet(shBadges)) {
        // The x offset steps 32 every 4 timer ticks, choosing the icon column.
        EXPECT_EQ(r.args, (std::vector<int>{(TitleMenu.TitleIconTimer / 4) * 32, 64, 96, 32, 32, 304, 33}));
        flicker.push_back(r.colour);
      }
      // Only ellipses inside a box round the icon are counted as sparkles.
      if (r.primitive == "DrawEllipse" && r.args[0] >= 290 && r.args[2] <= 350 && r.args[3] < 75 &&
          r.args[2] > r.args[0])
        ++sparkles;
    }
    plat::EnableDrawLog();
  };
  Run(120);
  // Logging is turned off so later tests run without it.
  plat::DisableDrawLog();
  ASSERT_GE(flicker.size(), 8u);
  // The icon colour repeats these four greys and white in order.
  const std::vector<plat::Colour> cycle = {plat::Rgb(225, 225, 225), plat::Rgb(195, 195, 195), plat::Rgb(165, 165, 165),
                                           plat::Rgb(255, 255, 255)};
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(flicker[i], cycle[i % 4]) << i;
  EXPECT_GT(sparkles, 20);
}

TEST_F(TitleMenuTest, HiddenItemPlaysTheEndingAndComesBackToTheTitle) {
  Progress.LastOpenStage = 54;
  MainUnit.TitleCursor = tiEnding;
  int endingState = -1;
  // The ending is replaced by a hook that notes the state it was entered in and goes back to the
  // title.
  Screens.RunEnding = [&] {
    endingState = MainUnit.GameState;
    MainUnit.GameState = gsTitle;
  };
  WatchTrack("chihei.ogg");
  session->input.Press(vk::Z, 3);
  Run();
  EXPECT_EQ(endingState, gsEnding);
  EXPECT_EQ(MainUnit.GameState, gsTitle);
  EXPECT_EQ(MainUnit.SavedStageNo, 6);
  ASSERT_EQ(tracks.size(), 1u);
  EXPECT_EQ(tracks[0].track, "chihei.ogg");
  EXPECT_EQ(MainUnit.QuitRequested, 0);

  // Without an ending to play the menu still comes back to the title.
  Screens.RunEnding = nullptr;
  MainUnit.TitleCursor = tiEnding;
  frame = 0;
  session->input = harness::InputScript{};
  session->input.Press(vk::Z, 3);
  Run();
  EXPECT_EQ(MainUnit.GameState, gsTitle);
  EXPECT_EQ(Stage.StageNo, 6);
  EXPECT_EQ(MainUnit.QuitRequested, 0);
}

TEST_F(TitleMenuTest, FirstVisitWashesTheItemsInAndZEndsTheFade) {
  std::vector<int> washed, blink;
  onFrame = [&](int f) {
    int n = 0;
    for (const auto& r : plat::DrawLog.Records)
      if (r.primitive == "BlitSilhouette" && r.src == &AssetSheet(shTitleItems)) {
        if (n == 0 && f == 1) {
          EXPECT_EQ(r.colour, plat::kBlack);  // 255 - 255: white ORed in
        }
        ++n;
      }
    washed.push_back(n);
    blink.push_back(PauseMenu.BlinkCycle);
    plat::EnableDrawLog();
  };
  Run(40);
  plat::DisableDrawLog();
  // 27 frames of three washed items, then none; the blink stands still.
  EXPECT_EQ(std::count(washed.begin(), washed.end(), 3), 27);
  EXPECT_EQ(washed[28], 0);
  EXPECT_EQ(blink[10], 9);
  EXPECT_EQ(blink[30], 9 + 3);  // counting again in frames 27, 28 and 29
  EXPECT_EQ(MainUnit.TitleFade, 0.0f);

  // A later visit has no fade; on the first, Z acts at once.
  MainUnit.TitleFade = 255.0f;
  MainUnit.QuitRequested = 0;
  frame = 0;
  quitAt = 200;
  onFrame = nullptr;
  session->input = harness::InputScript{};
  session->input.Press(vk::Z, 4);
  WatchTrack("s_select.ogg");
  Run();
  EXPECT_EQ(MainUnit.TitleFade, 0.0f);
  EXPECT_EQ(MainUnit.GameState, gsStageMenu);
}

TEST_F(TitleMenuTest, RingsOpenRoundTheSelectedItemAndCloseBehind) {
  std::vector<std::array<float, 3>> sizes;
  onFrame = [&](int f) {
    // Pushed from f = 1 onwards, so sizes[i] is the size after frame i.
    if (f > 0) sizes.push_back(TitleMenu.RingSize);
  };
  // Down at frame 30 moves the rings from item 0 to item 1; item 2 never gets one.
  session->input.Press(vk::Down, 30);
  Run(80);
  // The very first ring takes 27 frames (0-26), later ones 20 (31-50);
  // closing takes 15 (31-45). sizes[f] is the size after frame f.
  EXPECT_LT(sizes[25][0], 5.0f);
  EXPECT_EQ(sizes[26][0], 5.0f);
  EXPECT_EQ(sizes[30][1], 0.0f);
  EXPECT_LT(sizes[49][1], 5.0f);
  EXPECT_EQ(sizes[50][1], 5.0f);
  EXPECT_GT(sizes[44][0], 0.0f);
  EXPECT_EQ(sizes[45][0], 0.0f);
  EXPECT_EQ(sizes[70][2], 0.0f);
}

TEST_F(TitleMenuTest, DemoStartsAfterTheTitleMusicEndsAndRetriesAfterAFailure) {
  // With the title track over, the demo countdown runs.
  Music.MusicStartPhase = 0;  // the title track has played to its end
  MainUnit.TitleCursor = tiFileStage;
  MainUnit.NextDemoNo = 4;
  // Two boxes are expected, one for each demo that fails to open.
  session->dialogs.Answer(MsgResult::Ok, kDemoMissing).Answer(MsgResult::Ok, kDemoMissing);
  std::vector<int> boxAt;
  std::size_t boxes = 0;
  onFrame = [&](int f) {
    if (session->dialogs.Seen().size() != boxes) {
      boxes = session->dialogs.Seen().size();
      // A box seen at the start of frame f was shown in frame f-1.
      boxAt.push_back(f - 1);
    }
  };
  // Cursor moves do not hold the demo back.
  session->input.Press(vk::Up, 30);
  session->input.Press(vk::Down, 60);
  Run(230);
  // The first demo is tried in frame 100 and the retry 101 frames later in 201.
  EXPECT_EQ(boxAt, (std::vector<int>{100, 201}));
  EXPECT_EQ(MainUnit.NextDemoNo, 0);             // dmply5, then dmply6, were tried
  EXPECT_EQ(MainUnit.TitleCursor, tiFileStage);  // given back after each failure
  EXPECT_EQ(MainUnit.GameState, gsTitle);
}

TEST_F(TitleMenuTest, WhileTheTitleMusicPlaysOnlyADigitStartsADemo) {
  MainUnit.NextDemoNo = 0;
  // Digit 3 is down from entry to frame 20, so the latch keeps it from starting a demo in all 200
  // frames.
  session->input.Hold(vk::Digit(3), 0, 20);  // held on entry: the latch holds it back
  Run(200);
  EXPECT_TRUE(session->dialogs.Seen().empty());
  EXPECT_EQ(MainUnit.NextDemoNo, 0);

  MainUnit.QuitRequested = 0;
  frame = 0;
  quitAt = 200;
  session->input = harness::InputScript{};
  // A tap after entry is taken even while the title track plays.
  session->input.Tap(vk::Digit(3), 10);
  session->dialogs.Answer(MsgResult::Ok, kDemoMissing);
  Run();
  ASSERT_EQ(session->dialogs.Seen().size(), 1u);
  EXPECT_EQ(MainUnit.NextDemoNo, 3);  // dmply3.dat was asked for
}

TEST_F(TitleMenuTest, DemoRunsOverTheStageAndTheNextVisitPutsItBack) {
  TReplayFileData d;
  // Three key entries with their run lengths; LastEntry 2 names the last one.
  d.Keys = {0, 2, 16};
  d.Runs = {5, 40, 30};
  d.LastEntry = 2;
  d.RandomSeed = 12;
  d.Map = MakeMap(tcKey);
  d.Attr.StageCharacter = 1;
  d.Attr.MusicNo = 4;
  d.ReplayCert = ComputeReplayCert(d.Map);
  d.StartLatch = 1;
  // The demo file goes where the digit 2 will look for it.
  ASSERT_TRUE(StoreReplayFile(session->folder.DataPath("dmply2.dat"), d));
  // The stage in play before the demo, which the next visit must bring back.
  Stage.StageMap = MakeMap(tcLadder);
  Stage.Attr.MusicNo = 17;
  MainUnit.HintText = "a hint";
  MainUnit.TitleCursor = tiFileStage;
  session->input.Tap(vk::Digit(2), 8);
  WatchTrack("koushin.ogg");
  Run();
  EXPECT_EQ(MainUnit.GameState, gsStartStage);
  EXPECT_EQ(MainUnit.PlayMode, pmDemo);
  EXPECT_EQ(Stage.StageMap, MakeMap(tcKey));
  // While the demo runs, a backup of the normal play state is held.
  EXPECT_EQ(DemoPlay.DemoBackupState, pmNormal);
  ASSERT_EQ(tracks.size(), 1u);  // the demo's stage music
  EXPECT_EQ(tracks[0].track, "koushin.ogg");

  // The demo over, the title menu is entered again.
  MainUnit.GameState = gsTitle;
  MainUnit.QuitRequested = 0;
  frame = 0;
  // Three frames are enough for the entry to restore the stage.
  quitAt = 3;
  session->input = harness::InputScript{};
  Run();
  EXPECT_EQ(Stage.StageMap, MakeMap(tcLadder));
  EXPECT_EQ(Stage.Attr.MusicNo, 17);
  EXPECT_EQ(MainUnit.HintText, "a hint");
  EXPECT_EQ(MainUnit.PlayMode, pmNormal);
  EXPECT_EQ(DemoPlay.DemoBackupState, kNoDemoBackup);
}

TEST_F(TitleMenuTest, EntryNamesTheReplayAndRewardsSeeingEveryTitlePicture) {
  for (int marks : {4, 5}) {
    SCOPED_TRACE(marks);
    Results = TResultsState{};
    // Four title-picture marks must not earn the achievement; five must.
    for (int k = 0; k < marks; ++k) SetResultMark(mlTitleVariant, k);
    MainUnit.QuitRequested = 0;
    frame = 0;
    quitAt = 2;
    Run();
    EXPECT_EQ(Results.AchievementMarks[acAllMembersTitle] != 0, marks == 5);
    EXPECT_EQ(MainUnit.SaveDialog1FileName, "stage7.rpy");
  }
  MainUnit.StartupFileLoaded = 1;
  // Only the last extension is changed: "tricky.name.vdm" gives "tricky.name.rpy".
  MainUnit.OpenDialog1FileName = "tricky.name.vdm";
  MainUnit.QuitRequested = 0;
  frame = 0;
  Run();
  EXPECT_EQ(MainUnit.SaveDialog1FileName, "tricky.name.rpy");
}

TEST_F(TitleMenuTest, FrameLoopRunsTheOpeningThenTheTitle) {
  MainUnit.GameState = gsOpening;
  WatchTrack("brimax.ogg");
  // Z is held long enough to cover the whole opening and the first title frames.
  session->input.Hold(vk::Z, 0, 400);  // the logo runs fast and the build-up is skipped
  RunOneFrame();
  EXPECT_EQ(MainUnit.GameState, gsTitle);
  const int openingFrames = frame;
  // 274 frames: the loop's own frame, 272 for the sped-up logo and one curtain frame.
  EXPECT_EQ(openingFrames, 1 + 272 + 1);  // the loop's own frame, the logo, one curtain frame
  quitAt = frame + 20;
  RunOneFrame();
  EXPECT_EQ(MainUnit.QuitRequested, 1);
  EXPECT_GE(frame, openingFrames + 20);
  // Twenty title frames fall within the 27-frame first fade, so the blink has not started and the
  // fade has not finished.
  EXPECT_EQ(PauseMenu.BlinkCycle, 9);  // the first visit's fade still runs
  EXPECT_LT(MainUnit.TitleFade, 255.0f);
}

// The extension after the last dot is replaced, a dot in a directory does not count, a name with
// none gets one appended, and DefaultReplayName(n) names stage n+1.
TEST(TitleNames, FileExtensionChange) {
  EXPECT_EQ(ChangeFileExt("a.tvm", ".rpy"), "a.rpy");
  EXPECT_EQ(ChangeFileExt("noext", ".rpy"), "noext.rpy");
  EXPECT_EQ(ChangeFileExt("dir.x/file", ".rpy"), "dir.x/file.rpy");
  EXPECT_EQ(DefaultReplayName(0), "stage1.rpy");
  EXPECT_EQ(DefaultReplayName(54), "stage55.rpy");
}

}  // namespace
}  // namespace titletest
