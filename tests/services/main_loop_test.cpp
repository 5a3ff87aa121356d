#include <cstdint>
// The frame loop: the 25 ms pacing, the inactive window, the dispatcher's
// table, the play frame, the start-stage step and the stage-intro step,
// driven frame by frame with stand-in screens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/stage_model.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "program/main_form.h"
#include "program/main_loop.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/replay_log.h"
#include "services/screens.h"
#include "services/surfaces.h"
#include "services/wipes.h"
#include "services_fixture.h"
#include "support/needs.h"

namespace servicestest {
namespace {

using Calls = std::vector<std::string>;

// Every screen step replaced by one that notes its name.
void RecordAllSteps(Calls& calls) {
  auto note = [&calls](const char* name) { return [&calls, name] { calls.push_back(name); }; };
  Screens.RunOpening = note("RunOpening");
  Screens.RunTitleMenu = note("RunTitleMenu");
  Screens.RunStageSelect = note("RunStageSelect");
  Screens.RunFileStageScreen = note("RunFileStageScreen");
  Screens.SetupStage = note("SetupStage");
  Screens.RunStageIntro = note("RunStageIntro");
  Screens.DrawStageFrame = note("DrawStageFrame");
  Screens.TickAnimationCounters = note("TickAnimationCounters");
  Screens.SettleObjects = note("SettleObjects");
  Screens.HandlePlayerInput = note("HandlePlayerInput");
  Screens.RunPlayerAction = note("RunPlayerAction");
  Screens.UpdatePlayerContact = note("UpdatePlayerContact");
  Screens.DrawReplayEndFrame = note("DrawReplayEndFrame");
  Screens.DrawPauseMenu = note("DrawPauseMenu");
  Screens.HandlePauseMenuInput = note("HandlePauseMenuInput");
  Screens.RunReplayPauseMenu = [&calls] {
    calls.push_back("RunReplayPauseMenu");
    return false;
  };
}

class MainLoopTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    MakeSurfacesWithStrip();
    if (!MakeShownWindow()) BRIMAX_MISSING(harness::Need::Display) << "no window here";
  }
};

TEST_F(MainLoopTest, FramesArePaddedTo25MsAndSlowFramesAreNotMadeUp) {
  std::vector<std::uint32_t> starts;
  Screens.RunOpening = [&] {
    starts.push_back(MainUnit.FrameStart);
    if (starts.size() == 2) plat::AdvanceTestClock(30);  // this frame takes 30 ms
    if (starts.size() == 4) MainUnit.QuitRequested = 1;
  };
  RunMainLoop();
  ASSERT_EQ(starts.size(), 4u);
  // A quick frame lasts 25 ms (the clock moves a little on every read).
  EXPECT_GE(starts[1] - starts[0], 25u);
  EXPECT_LE(starts[1] - starts[0], 27u);
  // After the 30 ms frame the next one starts at once: no wait at all.
  EXPECT_GE(starts[2] - starts[1], 30u);
  EXPECT_LE(starts[2] - starts[1], 32u);
  EXPECT_GE(starts[3] - starts[2], 25u);
  EXPECT_LE(starts[3] - starts[2], 27u);
}

TEST_F(MainLoopTest, InactiveWindowKeepsHousekeepingButSkipsTheScreen) {
  int steps = 0;
  Screens.RunTitleMenu = [&] { ++steps; };
  MainUnit.GameState = gsTitle;
  Music.MusicHoldFrames = 100;  // the music keeper counts these down every frame
  int frame = 0;
  std::vector<std::uint32_t> starts;
  plat::SetFrameHook([&] {
    ++frame;
    if (frame == 3) MainForm.Form->Hide();
    if (frame == 8) {
      MainForm.Form->Show();
      MainForm.Form->Activate();
    }
    if (frame >= 4 && frame <= 8) starts.push_back(plat::TimeMs());
  });
  while (frame < 12) RunOneFrame();
  plat::SetFrameHook(nullptr);
  // Frames 1-3 ran the screen; the focus check at the end of frame 3 saw
  // the window gone, so frames 4-8 did not; frame 8 got the focus back at
  // its end, and frames 9-12 ran it again.
  EXPECT_EQ(steps, 3 + 4);
  EXPECT_EQ(MainUnit.Suspended, 0);
  EXPECT_EQ(Music.MusicHoldFrames, 100 - 12);
  for (std::size_t i = 1; i < starts.size(); ++i) {
    EXPECT_GE(starts[i] - starts[i - 1], 25u);
    EXPECT_LE(starts[i] - starts[i - 1], 29u);
  }
}

TEST_F(MainLoopTest, WhileQuittingTheFocusCheckLeavesSuspendedAlone) {
  MainUnit.QuitRequested = 1;
  MainUnit.Suspended = 1;
  TrackWindowFocus();
  EXPECT_EQ(MainUnit.Suspended, 1);
  MainUnit.QuitRequested = 0;
  TrackWindowFocus();
  EXPECT_EQ(MainUnit.Suspended, 0);
}

TEST_F(MainLoopTest, DispatcherRunsTheStepOfEachState) {
  struct Case {
    std::uint8_t state;
    Calls calls;
    std::uint8_t after;
  };
  const Calls play = {"DrawStageFrame",    "TickAnimationCounters", "SettleObjects",
                      "HandlePlayerInput", "RunPlayerAction",       "UpdatePlayerContact"};
  const std::vector<Case> cases = {
      {gsTitle, {"RunTitleMenu"}, gsTitle},
      {gsFileStage, {"RunFileStageScreen"}, gsFileStage},
      {gsPlay, play, gsPlay},
      {gsPause, {"DrawPauseMenu", "HandlePauseMenuInput"}, gsPause},
      {gsStageMenu, {"RunStageSelect"}, gsStageMenu},
      {gsStagePicker, {}, gsStagePicker},
      {gsStartStage, {"SetupStage"}, gsStageIntro},
      {gsOpening, {"RunOpening"}, gsOpening},
      {gsEnding, {}, gsEnding},
      {gsStageIntro, {"RunStageIntro"}, gsPlay},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    Calls calls;
    RecordAllSteps(calls);
    Screens.RunStageIntro = [&] {
      calls.push_back("RunStageIntro");
      MainUnit.GameState = gsPlay;
    };
    MainUnit.GameState = c.state;
    MainUnit.Suspended = 0;
    Wipes.WipeInPending = 0;
    RunOneFrame();
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(MainUnit.GameState, c.after);
    // Suspended: no step at all.
    calls.clear();
    MainUnit.GameState = c.state;
    MainUnit.Suspended = 1;
    RunOneFrame();
    EXPECT_EQ(calls, Calls{});
  }
}

TEST_F(MainLoopTest, PlayFrameChoosesTheNextActionOnlyWhenIdle) {
  Calls calls;
  RecordAllSteps(calls);
  MainUnit.GameState = gsPlay;
  Stage.PlayerAction = 3;
  Stage.ActionFrames = 4;
  PlayFrame();
  EXPECT_EQ(calls, (Calls{"DrawStageFrame", "TickAnimationCounters", "SettleObjects", "HandlePlayerInput",
                          "RunPlayerAction"}));
  // Once recorded input has run out only the replay-end frame is drawn,
  // and the interrupt check still follows.
  calls.clear();
  Stage.PlayerAction = 0;
  Stage.ActionFrames = 0;
  MainUnit.PlayMode = pmReplay;
  ReplayLog.ReplayEnded = 1;
  Input.RawInput[rawEsc] = 1;
  PlayFrame();
  EXPECT_EQ(calls, (Calls{"DrawReplayEndFrame", "RunReplayPauseMenu"}));
}

TEST_F(MainLoopTest, StartStageStepRestartsTheLogByKindOfStage) {
  Calls calls;
  RecordAllSteps(calls);
  // A file stage in a replay keeps its log and restarts the generator from
  // the stored seed.
  MainUnit.PlayMode = pmReplay;
  Stage.StageNo = FileStageNo;
  ReplayLog.ReplayKeys = {0, 16, 0};
  ReplayLog.ReplayRuns = {0, 5, ReplayEndMark};
  ReplayLog.ReplayPos = 2;
  ReplayLog.ReplayFrame = 77;
  MainUnit.RandomSeed = 200;
  StartStageStep();
  EXPECT_EQ(MainUnit.GameState, gsStageIntro);
  EXPECT_EQ(calls, Calls{"SetupStage"});
  EXPECT_EQ(ReplayLog.ReplayRuns, (std::vector<std::int32_t>{0, 5, ReplayEndMark}));
  EXPECT_EQ(ReplayLog.ReplayPos, 0);
  EXPECT_EQ(ReplayLog.ReplayFrame, 0);
  EXPECT_EQ(MainUnit.RandomState, (200 * 37 + 9) % 256);

  // A built-in stage always gets a new seed and a fresh log, whatever the mode.
  Stage.StageNo = 3;
  plat::SetTestClock(0x1234);
  StartStageStep();
  EXPECT_EQ(ReplayLog.ReplayKeys.size(), 501u);
  EXPECT_EQ(ReplayLog.ReplayRuns.size(), 501u);
  EXPECT_EQ(ReplayLog.ReplayRuns[1], 0);
  EXPECT_EQ(ReplayLog.ReplayCapacity, 500);
  EXPECT_EQ(MainUnit.RandomSeed, 0x34);
}

TEST_F(MainLoopTest, RandomGeneratorFromClockLowByteZero) {
  plat::SetTestClock(0x500);
  SeedRandom();
  EXPECT_EQ(MainUnit.RandomSeed, 0);
  EXPECT_EQ(MainUnit.RandomState, 9);
  EXPECT_FLOAT_EQ(NextRandom(), 86.0f / 255.0f);
  // A period of 256 values: back to the seed's state.
  for (int i = 0; i < 255; ++i) NextRandom();
  EXPECT_EQ(MainUnit.RandomState, 9);
}

// A replay stores its seed as any 32-bit value: the restart must give the
// state of the seed's low byte, never overflow, never go negative.
TEST_F(MainLoopTest, RestartFromStoredSeedTakesTheLowByte) {
  struct Case {
    std::int32_t seed;
    std::int32_t state;
  };
  const Case cases[] = {{0, 9},
                        {1, 46},
                        {255, (255 * 37 + 9) % 256},
                        {256, 9},
                        {-1, (255 * 37 + 9) % 256},
                        {INT32_MAX, (255 * 37 + 9) % 256},
                        {INT32_MIN, 9}};
  for (const Case& c : cases) {
    MainUnit.PlayMode = pmReplay;
    MainUnit.RandomSeed = c.seed;
    LogRestart();
    EXPECT_EQ(MainUnit.RandomState, c.state) << "seed " << c.seed;
  }
  MainUnit.PlayMode = pmNormal;
}

// A seek never outlives the stage: a screen outside play clears it.
TEST_F(MainLoopTest, SeekStillRunningWhenPlayIsLeftIsCleared) {
  struct Case {
    std::uint8_t state;
    std::uint8_t seekAfter;
  };
  const Case cases[] = {{gsPlay, 2}, {gsStageIntro, 2}, {gsPause, 2}, {gsFileStage, 0}, {gsTitle, 0}, {gsStageMenu, 0}};
  for (const Case& c : cases) {
    MainUnit.GameState = c.state;
    ReplayLog.ReplaySeek = 2;
    ReplayLog.SeekTarget = 1 << 30;
    RunOneFrame();
    EXPECT_EQ(ReplayLog.ReplaySeek, c.seekAfter) << "state " << int(c.state);
  }
  ReplayLog.ReplaySeek = 0;
}

TEST_F(MainLoopTest, StageIntroStepPauseOnlyAfterTheThirdWipeStep) {
  Calls calls;
  RecordAllSteps(calls);
  MainUnit.GameState = gsStageIntro;
  Wipes.WipeInPending = 1;
  Wipes.WipeInStepNo = 2;
  Input.InputEsc = 1;
  StepStageIntro();
  EXPECT_EQ(MainUnit.PauseMenuOpen, 0);
  EXPECT_EQ(calls, (Calls{"DrawStageFrame", "TickAnimationCounters"}));

  calls.clear();
  Wipes.WipeInStepNo = 4;
  StepStageIntro();
  EXPECT_EQ(MainUnit.PauseMenuOpen, 1);
  EXPECT_EQ(Input.KeyLatch, 1);
  EXPECT_EQ(Wipes.WipeInStepNo, 4);  // the wipe holds while the menu is open

  // With the menu open the intro draws the menu; resuming goes back to the
  // intro, not to play.
  calls.clear();
  Screens.HandlePauseMenuInput = [&] {
    calls.push_back("HandlePauseMenuInput");
    MainUnit.GameState = gsPlay;
    MainUnit.PauseMenuOpen = 0;
  };
  Input.InputEsc = 0;
  StepStageIntro();
  EXPECT_EQ(calls, (Calls{"DrawPauseMenu", "HandlePauseMenuInput"}));
  EXPECT_EQ(MainUnit.GameState, gsStageIntro);
  EXPECT_EQ(Input.KeyLatch, 0);

  // A seek restart turns into fast-forward at the intro.
  ReplayLog.ReplaySeek = 1;
  Wipes.WipeInPending = 0;
  calls.clear();
  StepStageIntro();
  EXPECT_EQ(ReplayLog.ReplaySeek, 2);
  EXPECT_EQ(calls, Calls{"RunStageIntro"});
}

TEST_F(MainLoopTest, WaitMsDoesNotWaitWhileSeeking) {
  const std::uint32_t t0 = plat::TimeMs();
  ReplayLog.ReplaySeek = 2;
  WaitMs(500);
  EXPECT_LT(plat::TimeMs() - t0, 5u);
  ReplayLog.ReplaySeek = 0;
  WaitMs(500);
  EXPECT_GE(plat::TimeMs() - t0, 500u);
}

}  // namespace
}  // namespace servicestest
