// The stage frame driven through the frame loop's own steps: the play frame
// with the animation counters, the opening wipe of the stage intro, and the
// switch to the replay-end frame once recorded input has run out.
#include <gtest/gtest.h>

#include <vector>

#include "frame_fixture.h"
#include "model/stage_model.h"
#include "program/main_loop.h"
#include "render/anim_counters.h"
#include "render/frame_screens.h"
#include "render/stage_frame.h"
#include "services/main_unit.h"
#include "services/replay_log.h"
#include "services/screens.h"
#include "services/wipes.h"

namespace frametest {
namespace {

class FrameLoopTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    InstallStageFrameScreens();
    Screens.TickAnimationCounters = TickAnimationCounters;
    MainUnit.GameState = gsPlay;
    Stage.PlayerAction = paWalkRight;  // keeps the loop's own contact call away
    Stage.ActionFrames = 4;
    Place(tcGoal, 18, 13);
  }
  // The HUD key icon's frame column in the last frame drawn.
  int KeyIconColumn() {
    for (const auto& r : RecordsFrom(Sheet(shKeys)))
      if (r.args[6] == 0) return r.args[0];
    return -1;
  }
};

// Each play frame is drawn before the counters step: the key icon shows the
// new frame from the frame after the step (the 8th), while a taken key
// bursts one step per frame and its cell is cleared in the 19th.
TEST_F(FrameLoopTest, PlayFramesDrawThenTickTheCounters) {
  REQUIRE_SHEETS();
  const int key = Place(tcKey, 5, 4);
  Stage.KeyObjects.State[key] = 1;
  std::vector<int> columns;
  for (int frame = 1; frame <= 19; ++frame) {
    ForgetDraws();
    PlayFrame();
    columns.push_back(KeyIconColumn());
    EXPECT_EQ(MainUnit.FrameCounter, frame);
  }
  EXPECT_EQ(std::vector<int>(columns.begin(), columns.begin() + 9), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 32, 32}));
  EXPECT_EQ(Stage.KeyObjects.State[key], 20);
  EXPECT_EQ(CellCode(5, 4), tcEmpty);

  // The recorded input of a replay has run out: the frame freezes and the
  // counters stop.
  MainUnit.PlayMode = pmReplay;
  ReplayLog.ReplayEnded = 1;
  Stage.KeyObjects.State[key] = 12;
  for (int frame = 0; frame < 3; ++frame) {
    ForgetDraws();
    PlayFrame();
  }
  EXPECT_EQ(MainUnit.FrameCounter, 19);
  EXPECT_EQ(Stage.KeyObjects.State[key], 12);
  const auto tags = RecordsFrom(Sheet(shReplayTags));
  ASSERT_EQ(tags.size(), 5u);
  EXPECT_EQ(tags[4].args[1], 0) << "the end tag";
}

// The stage intro's first frames: the stage frame with the opening wipe
// over it, 25 steps, after which the wipe is over and the intro proper runs.
TEST_F(FrameLoopTest, OpeningWipeRunsOverTheStageFrame) {
  REQUIRE_SHEETS();
  int introCalls = 0;
  Screens.RunStageIntro = [&] { ++introCalls; };
  MainUnit.GameState = gsStageIntro;
  Wipes.WipeInPending = 1;
  Wipes.WipeInStepNo = 0;
  int frames = 0;
  while (Wipes.WipeInPending == 1 && frames < 40) {
    StepStageIntro();
    ++frames;
  }
  EXPECT_EQ(frames, 25);
  EXPECT_EQ(introCalls, 0);
  EXPECT_EQ(MainUnit.FrameCounter, 25);
  StepStageIntro();
  EXPECT_EQ(introCalls, 1);
}

}  // namespace
}  // namespace frametest
