// The runner and the ground moves: walking, falling, conveyors and ice,
// climbing, walking against a conveyor, landing, the jump crouch and the
// updraft rise, frame by frame.
#include <gtest/gtest.h>

#include <cmath>

#include "action_fixture.h"
#include "actions/action_cells.h"
#include "model/stage_model.h"
#include "services/input.h"
#include "services/music.h"
#include "services/screens.h"

namespace actions_test {
namespace {

struct MoveCase {
  const char* name;
  std::uint8_t action;
  std::uint8_t frames;
  float dx, dy;   // per frame
  int walkSteps;  // WalkFrame advances over the move (ActionAnim 1)
};

TEST_F(ActionsTest, GroundMovesStepEveryFrameAndHandOverAtTheLast) {
  const MoveCase cases[] = {
      {"walk right", paWalkRight, 8, 0.125f, 0, 4},
      {"walk left", paWalkLeft, 8, -0.125f, 0, 4},
      {"fall", paFall, 6, 0, 0.175f, 3},
      // A conveyor also carries a walk cycle in progress on.
      {"conveyor right", paConveyRight, 8, 0.125f, 0, 7},
      {"conveyor left", paConveyLeft, 8, -0.125f, 0, 7},
      {"climb up", paClimbUp, 8, 0, -0.125f, 4},
      {"climb down", paClimbDown, 8, 0, 0.125f, 4},
      {"updraft rise", paUpdraftRise, 8, 0, -0.125f, 4},
      {"against a conveyor", paWalkAgainstConveyor, 16, 0, 0, 16},
  };
  Build(Walled());
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlacePlayer(9, 7);
    contacts_ = 0;
    Start(c.action, c.frames);
    for (int f = 1; f <= c.frames; ++f) {
      Step();
      // The contact check of the last frame snaps to whole cells.
      const bool last = f == c.frames;
      const float x = 9 + c.dx * f;
      const float y = 7 + c.dy * f;
      EXPECT_FLOAT_EQ(Stage.PlayerX, last ? std::round(x) : x) << "frame " << f;
      EXPECT_FLOAT_EQ(Stage.PlayerY, last ? std::round(y) : y) << "frame " << f;
      EXPECT_EQ(contacts_, f == c.frames ? 1 : 0) << "frame " << f;
      if (f == c.frames) break;
    }
    EXPECT_EQ(Stage.WalkFrame, c.walkSteps % 8);
    EXPECT_EQ(Stage.ActionFrames, 0);
  }
}

TEST_F(ActionsTest, WalkWithoutAnimationKeepsTheWalkFrame) {
  Build(Walled());
  PlacePlayer(9, 7);
  Start(paWalkRight, 8, 0);
  for (int f = 0; f < 8; ++f) Step();
  EXPECT_FLOAT_EQ(Stage.PlayerX, 10.0f);
  EXPECT_EQ(Stage.WalkFrame, 0);
}

TEST_F(ActionsTest, OneCellFallTravels105AndTheContactSnapsIt) {
  Build(Walled());
  PlacePlayer(9, 7);
  float seenAtContact = 0;
  Screens.UpdatePlayerContact = [&] { seenAtContact = Stage.PlayerY; };
  Start(paFall, 6, 0);
  for (int f = 0; f < 6; ++f) Step();
  EXPECT_NEAR(seenAtContact, 8.05f, 1e-5);
}

TEST_F(ActionsTest, RealRulesWalkOffALedgeFallsAndLands) {
  TRows rows = Walled();
  for (int x = 1; x <= 9; ++x) Put(rows, x, 10, "##");
  Build(rows);
  UseRealRules();
  PlacePlayer(9, 9);
  Start(paWalkRight, 8);
  for (int f = 0; f < 8; ++f) Step();
  EXPECT_EQ(Stage.PlayerAction, paFall);
  EXPECT_FLOAT_EQ(Stage.PlayerX, 10.0f);
  int falls = 0;
  while (Stage.PlayerAction == paFall && falls < 60) {
    Step();
    ++falls;
  }
  // Four cells down to the floor at row 14, six frames a cell.
  EXPECT_EQ(falls, 24);
  EXPECT_FLOAT_EQ(Stage.PlayerY, 13.0f);
  EXPECT_EQ(Stage.PlayerAction, paLand);
}

TEST_F(ActionsTest, LandingPlaysOnceSettlesAndEnds) {
  Build(Walled());
  PlacePlayer(9, 13);
  Start(paLand, 6);
  Step();
  EXPECT_TRUE(sounds_.empty());
  EXPECT_EQ(Stage.PlayerAction, paLand);
  Stage.StandLaunched = 1;
  Step();
  EXPECT_EQ(sounds_, (std::vector<TSound>{{SndLand, 0}}));
  EXPECT_EQ(Stage.PlayerAction, paLandSettle);
  EXPECT_EQ(Stage.StandLaunched, 0);
  for (int f = 0; f < 4; ++f) Step();
  EXPECT_EQ(Stage.PlayerAction, paNone);
  EXPECT_EQ(Stage.LandingPoseTimer, 3);
  EXPECT_EQ(contacts_, 1);

  // An object that landed earlier in the frame took the landing sound.
  sounds_.clear();
  Start(paLand, 6);
  Step();
  Stage.FrameEventFlags[0] = 1;
  Step();
  EXPECT_TRUE(sounds_.empty());
}

TEST_F(ActionsTest, IceSlideSoundNeedsADirectionKeyAndTheLatch) {
  TRows rows = Walled();
  for (int x = 5; x <= 12; ++x) Put(rows, x, 8, "Ic");
  Build(rows);
  PlacePlayer(6, 7);
  Start(paConveyRight, 8);
  Step();
  EXPECT_TRUE(sounds_.empty());  // no key held
  Input.InputLeft = 1;
  Step();
  EXPECT_EQ(sounds_, (std::vector<TSound>{{SndConveyor, 6}}));
  EXPECT_EQ(Stage.FrameEventFlags[3], 6);
  Step();
  EXPECT_EQ(sounds_.size(), 1u);  // latched
  Stage.FrameEventFlags[2] = 0;   // the overlay's countdown has run out
  Step();
  EXPECT_EQ(sounds_.size(), 2u);
  // The conveyor pose: facing against the travel.
  Stage.PlayerFacing = fcLeft;
  Step();
  EXPECT_EQ(Stage.PlayerPose, 1);

  // A conveyor ride is silent.
  sounds_.clear();
  for (int x = 5; x <= 12; ++x) SetWork(x, 8, tcConveyorRight);
  Stage.FrameEventFlags[2] = 0;
  PlacePlayer(6, 7);
  Start(paConveyRight, 8);
  Step();
  EXPECT_TRUE(sounds_.empty());
}

TEST_F(ActionsTest, ConveyorFinishesAWalkCycleInProgress) {
  Build(Walled());
  PlacePlayer(6, 7);
  Start(paConveyRight, 8, 0);
  Stage.WalkFrame = 2;
  Step();
  EXPECT_EQ(Stage.WalkFrame, 3);
  Step();
  EXPECT_EQ(Stage.WalkFrame, 4);
  Step();
  EXPECT_EQ(Stage.WalkFrame, 4);
}

TEST_F(ActionsTest, CrouchPhasesThenTheLaunchInTheSameCall) {
  Build(Walled());
  PlacePlayer(9, 13);
  Start(paCloudPress1, 6);
  std::vector<std::uint8_t> seen;
  for (int f = 0; f < 18; ++f) {
    Step();
    seen.push_back(Stage.PlayerAction);
  }
  EXPECT_EQ(seen[4], paCloudPress1);
  EXPECT_EQ(seen[5], paCloudPress2);
  EXPECT_EQ(seen[11], paCloudPress3);
  // The last crouch frame launches: a straight rise with 8 frames.
  EXPECT_EQ(seen[17], paRise);
  EXPECT_EQ(Stage.ActionFrames, 8);
  EXPECT_EQ(sounds_, (std::vector<TSound>{{SndJump, 0}}));
  EXPECT_EQ(contacts_, 0);
}

TEST_F(ActionsTest, UpdraftLatchClearsOnlyOutsideTheUpdraftRise) {
  Build(Walled());
  PlacePlayer(9, 7);
  Stage.FrameEventFlags[4] = 1;
  Start(paUpdraftRise, 8);
  Stage.SettleTimer = 0;
  for (int f = 0; f < 8; ++f) Step();
  EXPECT_EQ(Stage.FrameEventFlags[4], 1);
  EXPECT_EQ(Stage.SettleTimer, 16);
  Stage.PlayerAction = paNone;
  Step();
  EXPECT_EQ(Stage.FrameEventFlags[4], 0);
}

TEST_F(ActionsTest, PrologueMovesFallingObjectsAndCountsTimers) {
  TRows rows = Walled();
  Put(rows, 5, 3, "Bl");
  Put(rows, 5, 13, "##");
  Build(rows);
  PlacePlayer(9, 13);
  auto& B = Stage.BalloonObjects;
  ASSERT_EQ(B.Count, 1);
  B.State[1] = 1;
  B.FallTimer[1] = 6;
  B.LandTimer[1] = 2;
  Stage.LiftSoundTimer = 3;
  Step();
  EXPECT_FLOAT_EQ(B.Y[1], 3.175f);
  EXPECT_EQ(B.FallTimer[1], 5);
  EXPECT_EQ(B.LandTimer[1], 1);
  EXPECT_EQ(Stage.LiftSoundTimer, 2);
  // A resting object with a stale timer does not move.
  B.State[1] = 0;
  Step();
  EXPECT_FLOAT_EQ(B.Y[1], 3.175f);
}

TEST_F(ActionsTest, RestStatesAndLiftModesCountNothing) {
  Build(Walled());
  for (std::uint8_t a : {paLadderOpenAbove, paLadderBelow, paLadderBothWays, paLadderOpenBelow, paLiftControl}) {
    PlacePlayer(9, 13);
    Start(a, 5);
    Step();
    EXPECT_EQ(Stage.ActionFrames, 5) << int(a);
    EXPECT_EQ(Stage.PlayerAction, a);
  }
}

}  // namespace
}  // namespace actions_test
