// Whole play frames with the real play rules: the settle pass, the input
// handler, the action runner and the idle contact check, in the play
// frame's order.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "action_fixture.h"
#include "actions/runner.h"
#include "model/stage_model.h"
#include "rules/contact.h"
#include "rules/input_frame.h"
#include "rules/settle.h"
#include "services/input.h"
#include "services/screens.h"

namespace actions_test {
namespace {

class PlayFrameTest : public ActionsTest {
 protected:
  void Frame() {
    SettleObjects();
    HandlePlayerInput();
    RunPlayerAction();
    if (Stage.PlayerAction == paNone && Stage.ActionFrames == 0) UpdatePlayerContact();
    Input.KeyLatch = 0;
  }
};

TEST_F(PlayFrameTest, StraightJumpComesBackToItsCell) {
  TRows rows = Walled();
  Put(rows, 9, 13, "P>");
  Build(rows);
  UseRealRules();
  const float x = Stage.PlayerX;
  const float y = Stage.PlayerY;
  ASSERT_EQ(Stage.PlayerAction, paNone);
  Input.InputZ = 1;
  Frame();
  Input.InputZ = 0;
  EXPECT_EQ(Stage.PlayerAction, paCloudPress1);
  std::vector<std::uint8_t> actions;
  int frames = 1;
  while (Stage.PlayerAction != paNone && frames < 100) {
    Frame();
    ++frames;
    if (actions.empty() || actions.back() != Stage.PlayerAction) actions.push_back(Stage.PlayerAction);
  }
  // 18 crouch frames, 8 up, 8 down, 6 landing.
  EXPECT_EQ(frames, 40);
  EXPECT_EQ(actions, (std::vector<std::uint8_t>{paCloudPress1, paCloudPress2, paCloudPress3, paRise, paDescend, paLand,
                                                paLandSettle, paNone}));
  EXPECT_FLOAT_EQ(Stage.PlayerX, x);
  EXPECT_FLOAT_EQ(Stage.PlayerY, y);
}

TEST_F(PlayFrameTest, JumpStandLaunchesAndLaunchesAgainOnComingBack) {
  TRows rows = Walled();
  Put(rows, 9, 13, "Js");
  Build(rows);
  UseRealRules();
  PlacePlayer(9, 12);
  // Standing on the stand starts the launch.
  int frames = 0;
  int launches = Stage.PlayerAction == paStandLaunch ? 1 : 0;
  std::uint8_t last = Stage.PlayerAction;
  float top = Stage.PlayerY;
  while (frames < 200 && launches < 2) {
    Frame();
    ++frames;
    top = std::min(top, Stage.PlayerY);
    if (Stage.PlayerAction == paStandLaunch && last != paStandLaunch) ++launches;
    last = Stage.PlayerAction;
  }
  // Two cells of the launched rise, one more of the straight rise.
  EXPECT_FLOAT_EQ(top, 9.0f);
  EXPECT_EQ(launches, 2);
  EXPECT_FLOAT_EQ(Stage.PlayerY, 12.0f);
  EXPECT_EQ(Stage.JumpStandObjects.StandPhase[1], 0);
}

TEST_F(PlayFrameTest, PickUpABalloonWithXAndPutItDownAgain) {
  TRows rows = Walled();
  Put(rows, 10, 13, "Bl");
  Build(rows);
  UseRealRules();
  PlacePlayer(9, 13, fcRight);
  auto press = [&] {
    Input.InputX = 1;
    Frame();
    Input.InputX = 0;
  };
  press();
  int frames = 1;
  while (Stage.PlayerAction != paNone && frames < 100) {
    Frame();
    ++frames;
  }
  // 12 frames of use, 12 of grab, 8 of lift.
  EXPECT_EQ(frames, 32);
  EXPECT_EQ(Stage.CarryFlag, 1);
  EXPECT_EQ(Work(10, 13), tcEmpty);
  EXPECT_FLOAT_EQ(Stage.BalloonObjects.Y[1], 12.0f);

  press();
  frames = 1;
  while (Stage.PlayerAction != paNone && frames < 100) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 26);
  EXPECT_EQ(Stage.CarryFlag, 0);
  EXPECT_EQ(Work(10, 13), tcBalloon);
  EXPECT_FLOAT_EQ(Stage.BalloonObjects.X[1], 10.0f);
  EXPECT_FLOAT_EQ(Stage.BalloonObjects.Y[1], 13.0f);
}

}  // namespace
}  // namespace actions_test
