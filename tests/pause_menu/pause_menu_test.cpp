// The in-stage pause menu: the cursor and its wrap, saving the play so far,
// resuming, and the three ways of leaving the stage (retry, stage select,
// title), driven one menu frame at a time and through the main loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/stage_model.h"
#include "pause_fixture.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/raster.h"
#include "program/main_loop.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/pause_menu.h"
#include "services/replay_log.h"
#include "services/screens.h"
#include "services/surfaces.h"
#include "services/wipes.h"
#include "support/needs.h"

namespace pausetest {
namespace {

namespace vk = plat::vk;

class PauseMenuTest : public PauseTest {
 protected:
  void SetUp() override {
    PauseTest::SetUp();
    InstallPauseScreens();
    // A paused normal play of built-in stage 3, recorded so far.
    MainUnit.GameState = gsPause;
    MainUnit.PauseMenuOpen = 1;
    Stage.StageNo = 3;
    LogRestartFresh();
    Screens.SetupStage = [this] { ++setups; };
    Screens.PlayStageMusic = [this] { ++stageMusic; };
    Screens.WriteReplayFile = [this](std::uint8_t endMark) {
      writes.push_back(endMark);
      if (saveSucceeds) savedName = "/tmp/somewhere/play.rpy";
    };
    Screens.SavedReplayName = [this]() -> std::string& { return savedName; };
  }

  // One frame of menu input with these input bytes.
  void Press(bool up, bool down, bool z, bool x = false, bool esc = false) {
    Input.InputUp = up, Input.InputDown = down, Input.InputZ = z;
    Input.InputX = x, Input.InputEsc = esc;
    HandlePauseMenuInput();
  }

  int setups = 0;
  int stageMusic = 0;
  std::vector<int> writes;
  bool saveSucceeds = true;
  std::string savedName = "left over";
};

TEST_F(PauseMenuTest, CursorWrapsOverSaveReplayOnlyWhileNormalPlayIsRecorded) {
  struct Case {
    const char* what;
    std::uint8_t playMode;
    std::uint8_t recording;
    std::int32_t from;
    bool up;
    std::int32_t to;
  };
  const Case cases[] = {
      {"recorded: up from resume", pmNormal, 1, 0, true, 4},
      {"recorded: down from title", pmNormal, 1, 3, false, 4},
      {"recorded: down from save", pmNormal, 1, 4, false, 0},
      {"recorded: up from save", pmNormal, 1, 4, true, 3},
      {"overflowed: up from resume", pmNormal, 0, 0, true, 3},
      {"overflowed: down from title", pmNormal, 0, 3, false, 0},
      {"replay: up from resume", pmReplay, 1, 0, true, 3},
      {"replay: down from title", pmReplay, 1, 3, false, 0},
      {"demo: up from resume", pmDemo, 1, 0, true, 3},
      {"demo: down from title", pmDemo, 1, 3, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MainUnit.PlayMode = c.playMode;
    ReplayLog.Recording = c.recording;
    MainUnit.MenuCursor = c.from;
    Input.KeyLatch = 0;
    ForgetEffects();
    Press(c.up, !c.up, false);
    EXPECT_EQ(MainUnit.MenuCursor, c.to);
    EXPECT_EQ(Input.KeyLatch, 1);
    EXPECT_EQ(LastEffect(), SndCursor);
    // Held keys do nothing more until the latch is released.
    Press(c.up, !c.up, false);
    EXPECT_EQ(MainUnit.MenuCursor, c.to);
  }
}

TEST_F(PauseMenuTest, UpAndDownInOneFrameMoveOnlyOnce) {
  MainUnit.MenuCursor = 2;
  Press(true, true, false);
  EXPECT_EQ(MainUnit.MenuCursor, 1);
}

TEST_F(PauseMenuTest, ResumeByItemXOrEscLeavesTheLatchSet) {
  struct Case {
    const char* what;
    bool z, x, esc;
    std::int32_t cursor;
  };
  const Case cases[] = {
      {"Z on Resume", true, false, false, 0},
      {"X", false, true, false, 2},
      {"Esc", false, false, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MainUnit.GameState = gsPause;
    MainUnit.PauseMenuOpen = 1;
    MainUnit.MenuCursor = c.cursor;
    Input.KeyLatch = 0;
    ForgetEffects();
    Press(false, false, c.z, c.x, c.esc);
    EXPECT_EQ(MainUnit.GameState, gsPlay);
    EXPECT_EQ(MainUnit.PauseMenuOpen, 0);
    EXPECT_EQ(MainUnit.MenuCursor, 0);
    EXPECT_EQ(Input.KeyLatch, 1);
    EXPECT_EQ(LastEffect(), SndPause);
  }
}

TEST_F(PauseMenuTest, HeldZAfterResumeDoesNotActInPlayUntilReleased) {
  std::vector<int> latchSeenByPlay;
  if (!MakeShownWindow()) BRIMAX_MISSING(harness::Need::Display) << "no window here";
  Screens.HandlePlayerInput = [&] { latchSeenByPlay.push_back(Input.KeyLatch); };
  // Z held over frames 0-2: frame 0 resumes, frames 1-2 play with the latch
  // still set; Z is up from frame 3, so the latch clears at the end of it.
  session->input.Hold(vk::Z, 0, 2);
  for (int i = 0; i < 5; ++i) RunOneFrame();
  ASSERT_EQ(latchSeenByPlay.size(), 4u);
  EXPECT_EQ(latchSeenByPlay[0], 1);
  EXPECT_EQ(latchSeenByPlay[1], 1);
  EXPECT_EQ(latchSeenByPlay[2], 1);  // frame 3 reads it before the release
  EXPECT_EQ(latchSeenByPlay[3], 0);
}

TEST_F(PauseMenuTest, SaveReplayFromItemOrRKeyCutsTheLogAndKeepsTheMenuOpen) {
  struct Case {
    const char* what;
    bool byR;
    std::int32_t cursor;
  };
  const Case cases[] = {{"Z on Save replay", false, 4}, {"R on Resume", true, 0}, {"R on Title", true, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writes.clear();
    savedName = "left over";
    MainUnit.MenuCursor = c.cursor;
    Input.KeyLatch = 0;
    ForgetEffects();
    if (c.byR) plat::InjectKey(vk::R, true);
    Press(false, false, !c.byR);
    plat::InjectKey(vk::R, false);
    plat::QueryKey(vk::R);
    ASSERT_EQ(writes, std::vector<int>{1});
    EXPECT_EQ(LastEffect(), SndSaved);
    EXPECT_EQ(MainUnit.GameState, gsPause);
    EXPECT_EQ(MainUnit.PauseMenuOpen, 1);
    EXPECT_EQ(MainUnit.MenuCursor, c.cursor);
    EXPECT_EQ(Input.KeyLatch, 1);
  }
}

// The menus inside the stage intro and the sequences release their latch
// only once R is up as well; R tapped between two frames still holds it for
// the next frame, as a press since the last look does everywhere.
TEST_F(PauseMenuTest, RTappedBetweenFramesHoldsTheSequenceMenuLatch) {
  MainUnit.PlayMode = pmNormal;
  ReplayLog.Recording = 1;
  plat::QueryKey(vk::R);
  EXPECT_FALSE(PauseMenuKeyHeld());
  plat::InjectKey(vk::R, true);
  plat::InjectKey(vk::R, false);
  EXPECT_TRUE(PauseMenuKeyHeld()) << "a tap between two frames is lost";
  EXPECT_FALSE(PauseMenuKeyHeld()) << "the tap counts once";
  // In a replay R is no menu key.
  MainUnit.PlayMode = pmReplay;
  plat::InjectKey(vk::R, true);
  plat::InjectKey(vk::R, false);
  EXPECT_FALSE(PauseMenuKeyHeld());
  plat::QueryKey(vk::R);
}

TEST_F(PauseMenuTest, FailedSaveMeansPauseSoundAndNoResumeThisFrame) {
  saveSucceeds = false;
  MainUnit.MenuCursor = 4;
  Press(false, false, true);
  ASSERT_EQ(writes.size(), 1u);
  // The writer was handed a cleared name: the stale one does not count.
  EXPECT_TRUE(savedName.empty());
  EXPECT_EQ(LastEffect(), SndPause);
  EXPECT_EQ(Input.InputEsc, 1);
  EXPECT_EQ(Input.KeyLatch, 1);
  EXPECT_EQ(MainUnit.GameState, gsPause);
  EXPECT_EQ(MainUnit.PauseMenuOpen, 1);
}

TEST_F(PauseMenuTest, RDoesNothingInAReplayDemoOrAfterOverflowOrWhileLatched) {
  struct Case {
    const char* what;
    std::uint8_t playMode, recording, latch;
  };
  const Case cases[] = {
      {"replay", pmReplay, 1, 0}, {"demo", pmDemo, 1, 0}, {"overflowed", pmNormal, 0, 0}, {"latched", pmNormal, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MainUnit.PlayMode = c.playMode;
    ReplayLog.Recording = c.recording;
    Input.KeyLatch = c.latch;
    plat::InjectKey(vk::R, true);
    Press(false, false, false);
    plat::InjectKey(vk::R, false);
    plat::QueryKey(vk::R);
    EXPECT_TRUE(writes.empty());
    EXPECT_EQ(MainUnit.GameState, gsPause);
  }
}

TEST_F(PauseMenuTest, RetryRebuildsABuiltInStageWithANewSeed) {
  TCellMap stage3{};
  stage3.fill(tcBlock);
  stage3[CellIndex(4, 4)] = tcKey;
  Stage.BuiltinStages[3] = stage3;
  Stage.WorkMap.fill(tcEmpty);
  Stage.KeyCount = 5;
  MainUnit.RandomSeed = 200;
  // Some recorded input, which the retry throws away.
  ReplayLog.ReplayPos = 7;
  ReplayLog.ReplayKeys[7] = 3;
  MainUnit.MenuCursor = 1;
  Press(false, false, true);

  EXPECT_EQ(MainUnit.GameState, gsStartStage);
  EXPECT_EQ(Wipes.WipeInPending, 1);  // the closing wipe ran
  EXPECT_EQ(Stage.WorkMap, stage3);
  EXPECT_EQ(Stage.KeyCount, 0);
  EXPECT_EQ(MainUnit.PauseMenuOpen, 0);
  EXPECT_EQ(MainUnit.MenuCursor, 0);
  EXPECT_EQ(ReplayLog.ReplayPos, 0);
  EXPECT_EQ(ReplayLog.ReplayKeys.size(), 501u);
  EXPECT_EQ(ReplayLog.ReplayKeys[7], 0);
  // The new seed comes from the clock.
  EXPECT_NE(MainUnit.RandomSeed, 200);
  EXPECT_EQ(MainUnit.RandomState, (MainUnit.RandomSeed * 37 + 9) % 256);
  EXPECT_EQ(setups, 1);
  EXPECT_EQ(stageMusic, 1);
  EXPECT_EQ(LastEffect(), SndConfirm);
}

TEST_F(PauseMenuTest, RetryOfAFileStageCopiesItsMap) {
  Stage.StageNo = FileStageNo;
  Stage.StageMap = MakeMap(tcKey);
  Stage.WorkMap.fill(tcEmpty);
  MainUnit.MenuCursor = 1;
  Press(false, false, true);
  EXPECT_EQ(MainUnit.GameState, gsStartStage);
  EXPECT_EQ(Stage.WorkMap[CellIndex(10, 5)], tcKey);
  EXPECT_EQ(Stage.StageNo, FileStageNo);
}

TEST_F(PauseMenuTest, StageSelectGoesToTheScreenOfTheStagesKind) {
  struct Case {
    const char* what;
    std::uint8_t stageNo;
    std::uint8_t state;
  };
  const Case cases[] = {{"built-in", 3, gsStageMenu}, {"file", FileStageNo, gsFileStage}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TCellMap builtin{};
    builtin.fill(tcLadder);
    Stage.BuiltinStages[3] = builtin;
    Stage.StageMap = MakeMap(tcKey);
    Stage.WorkMap.fill(tcEmpty);
    Stage.StageNo = c.stageNo;
    MainUnit.GameState = gsPause;
    MainUnit.PauseMenuOpen = 1;
    MainUnit.MenuCursor = 2;
    MainUnit.TitleCursor = tiExit;
    Stage.PoseCode = 9;
    Stage.WarpHooked = 1;
    Stage.KeyCount = 4;
    ReplayLog.Recording = 0;
    ReplayLog.ReplayFrame = 99;
    Input.KeyLatch = 0;
    plat::FillRect(Surfaces.StaticLayer, 0, 0, 640, 480, plat::kWhite);
    ExpectTrackRequest("s_select.ogg");

    Press(false, false, true);

    EXPECT_EQ(MainUnit.GameState, c.state);
    EXPECT_EQ(Stage.StageNo, c.stageNo);
    EXPECT_TRUE(TrackWasRequested());
    EXPECT_EQ(MainUnit.PauseMenuOpen, 0);
    EXPECT_EQ(MainUnit.MenuCursor, 0);
    // The stage-select reset keeps these three and clears the rest.
    EXPECT_EQ(MainUnit.TitleCursor, tiExit);
    EXPECT_EQ(Stage.PoseCode, 9);
    EXPECT_EQ(Stage.WarpHooked, 1);
    EXPECT_EQ(Stage.KeyCount, 0);
    EXPECT_EQ(ReplayLog.Recording, 1);
    EXPECT_EQ(ReplayLog.ReplayFrame, 0);
    // The stage is loaded again for the next screen.
    if (c.stageNo == FileStageNo)
      EXPECT_EQ(Stage.WorkMap[CellIndex(10, 5)], tcKey);
    else
      EXPECT_EQ(Stage.WorkMap, builtin);
    // The static layer is blackened down to row 445 only.
    EXPECT_EQ(Surfaces.StaticLayer.At(639, 445), plat::kBlack);
    EXPECT_EQ(Surfaces.StaticLayer.At(0, 446), plat::kWhite);
    EXPECT_EQ(setups, 0);
  }
}

TEST_F(PauseMenuTest, TitleFromAFileStageRestoresTheSavedStageAndPointsAtFileItem) {
  struct Case {
    const char* what;
    std::uint8_t stageNo;
    std::uint8_t stageAfter;
    std::int32_t titleCursor;
  };
  const Case cases[] = {{"built-in", 3, 3, tiPlay}, {"file", FileStageNo, 11, tiFileStage}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stage.StageNo = c.stageNo;
    MainUnit.SavedStageNo = 11;
    MainUnit.GameState = gsPause;
    MainUnit.PauseMenuOpen = 1;
    MainUnit.MenuCursor = 3;
    MainUnit.TitleCursor = tiExit;
    Stage.KeyCount = 4;
    ReplayLog.Recording = 0;
    ReplayLog.ReplayFrame = 99;
    Input.KeyLatch = 0;
    ExpectTrackRequest("brimax.ogg");

    Press(false, false, true);

    EXPECT_EQ(MainUnit.GameState, gsTitle);
    EXPECT_EQ(Stage.StageNo, c.stageAfter);
    EXPECT_EQ(MainUnit.TitleCursor, c.titleCursor);
    EXPECT_TRUE(TrackWasRequested());
    EXPECT_EQ(MainUnit.PauseMenuOpen, 0);
    EXPECT_EQ(Stage.KeyCount, 0);
    EXPECT_EQ(ReplayLog.Recording, 1);
    EXPECT_EQ(ReplayLog.ReplayFrame, 0);
  }
}

// Esc during the stage intro's opening wipe: the menu holds the wipe, and
// resuming goes back to the intro rather than into play.
TEST_F(PauseMenuTest, MenuInsideTheIntroHoldsTheWipeAndResumesTheIntro) {
  if (!MakeShownWindow()) BRIMAX_MISSING(harness::Need::Display) << "no window here";
  MainUnit.GameState = gsStageIntro;
  MainUnit.PauseMenuOpen = 0;
  Wipes.WipeInPending = 1;
  Wipes.WipeInStepNo = 5;
  int menuFrames = 0;
  Screens.DrawStageFrame = [] { WipeInStep(); };
  Screens.DrawPauseMenu = [&] {
    ++menuFrames;
    DrawPauseMenu();
  };
  session->input.Press(vk::Escape, 0).Press(vk::X, 2);
  RunOneFrame();
  EXPECT_EQ(MainUnit.PauseMenuOpen, 1);
  EXPECT_EQ(Wipes.WipeInStepNo, 6);
  RunOneFrame();
  RunOneFrame();
  EXPECT_EQ(menuFrames, 2);
  EXPECT_EQ(MainUnit.PauseMenuOpen, 0);
  EXPECT_EQ(MainUnit.GameState, gsStageIntro);
  EXPECT_EQ(Wipes.WipeInStepNo, 6);
  RunOneFrame();
  EXPECT_EQ(Wipes.WipeInStepNo, 7);
}

// The menu opened from the play frame and driven by real keys through the
// main loop: Down twice, then Z on Stage select.
TEST_F(PauseMenuTest, MainLoopDrivesTheMenuFromItsKeys) {
  if (!MakeShownWindow()) BRIMAX_MISSING(harness::Need::Display) << "no window here";
  session->input.Press(vk::Down, 1).Press(vk::Down, 3).Press(vk::Z, 5);
  for (int i = 0; i < 5; ++i) RunOneFrame();
  EXPECT_EQ(MainUnit.MenuCursor, 2);
  EXPECT_EQ(MainUnit.GameState, gsPause);
  ExpectTrackRequest("s_select.ogg");
  RunOneFrame();
  EXPECT_EQ(MainUnit.GameState, gsStageMenu);
  EXPECT_TRUE(TrackWasRequested());
}

}  // namespace
}  // namespace pausetest
