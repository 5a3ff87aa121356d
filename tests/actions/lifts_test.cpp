// Lift conveyance, the handle grip and the carried object following the
// player: the closing steps of every frame that goes on.
#include <gtest/gtest.h>

#include <vector>

#include "action_fixture.h"
#include "actions/action_cells.h"
#include "model/stage_model.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/screens.h"

namespace actions_test {
namespace {

// Scene puts a lift at (9, 12) with the player on it at (9, 11) and a balloon at (9, 10), and
// lists both as riders of lift 1.
class LiftTest : public ActionsTest {
 protected:
  // A lift at (9, 12) with the player on it and a balloon above him.
  void Scene(const char* extra = nullptr, int ex = 0, int ey = 0) {
    TRows rows = Walled();
    Put(rows, 9, 12, "L0");
    Put(rows, 9, 10, "Bl");
    Put(rows, 3, 13, "Sa");
    if (extra) Put(rows, ex, ey, extra);
    Build(rows);
    PlacePlayer(9, 11, fcFront);
    auto& S = Stage;
    S.ActiveLift = 1;
    S.RiderCount = 2;
    // RiderKind and RiderIndex are read together: the player with index 0, then balloon 1.
    S.RiderKind = {rkPlayer, rkBalloon};
    S.RiderIndex = {0, 1};
    // paLiftControl counts no frames of its own, so only the lift motion moves the stack.
    S.PlayerAction = paLiftControl;
  }
  // 8 frames of 0.125 make a one-cell move.
  void Move(std::uint8_t motion) {
    Stage.LiftObjects.LiftMotion[1] = motion;
    Stage.ActionFrames = 8;
  }
};

// For lmUp, frame 3 puts the lift at 12 − 3 × 0.125 = 11.625, with the balloon 2 rows above it.
// The fall timer counts down once a frame; at the end the motion is lmStopped and one pickup check
// has run.
TEST_F(LiftTest, MoveCarriesTheStackOneCell) {
  struct MoveCase {
    std::uint8_t motion;
    float dx, dy;
  };
  const MoveCase cases[] = {{lmRight, 1, 0}, {lmLeft, -1, 0}, {lmUp, 0, -1}, {lmDown, 0, 1}};
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(int(c.motion));
    Scene();
    pickups_ = 0;
    auto& B = Stage.BalloonObjects;
    B.FallTimer[1] = 8;
    // A resting balloon a little off level is re-levelled by a sideways move.
    B.Y[1] = 10.0f;
    Move(c.motion);
    for (int f = 1; f <= 8; ++f) {
      Step();
      EXPECT_FLOAT_EQ(Stage.LiftObjects.X[1], 9 + c.dx * 0.125f * f);
      EXPECT_FLOAT_EQ(Stage.LiftObjects.Y[1], 12 + c.dy * 0.125f * f);
      EXPECT_FLOAT_EQ(B.Y[1], Stage.LiftObjects.Y[1] - 2);
      EXPECT_EQ(B.FallTimer[1], 8 - f);
    }
    EXPECT_FLOAT_EQ(Stage.PlayerX, 9 + c.dx);
    EXPECT_FLOAT_EQ(Stage.PlayerY, 11 + c.dy);
    EXPECT_FLOAT_EQ(B.X[1], 9 + c.dx);
    EXPECT_EQ(Stage.LiftObjects.LiftMotion[1], lmStopped);
    EXPECT_EQ(Stage.PlayerAction, paLiftControl);
    EXPECT_EQ(pickups_, 1);
  }
}

// Move is re-armed whenever the frames run out, so three moves in a row give the lift sound in
// frames 1, 11 and 21, each on channel −1.
TEST_F(LiftTest, MoveSoundEveryTenFramesOnTheAlternateChannels) {
  Scene();
  Move(lmRight);
  std::vector<int> soundFrames;
  for (int f = 1; f <= 24; ++f) {
    if (Stage.ActionFrames == 0) Move(lmRight);
    const std::size_t before = sounds_.size();
    Step();
    if (sounds_.size() > before) {
      EXPECT_EQ(sounds_.back(), (TSound{SndLiftMove, -1}));
      soundFrames.push_back(f);
    }
  }
  EXPECT_EQ(soundFrames, (std::vector<int>{1, 11, 21}));
}

// A carried balloon is placed at the player's X, one row above him, instead of moving with the
// lift.
TEST_F(LiftTest, CarriedObjectFollowsThePlayerNotTheStack) {
  Scene();
  Stage.CarryFlag = 1;
  Stage.CarryKind = 1;
  Stage.CarryIndex = 1;
  Stage.RiderCount = 2;
  Move(lmRight);
  Step();
  EXPECT_FLOAT_EQ(Stage.BalloonObjects.X[1], Stage.PlayerX);
  EXPECT_FLOAT_EQ(Stage.BalloonObjects.Y[1], Stage.PlayerY - 1);
  // Not moved by the closing steps during the use and put-down actions.
  Stage.PlayerAction = paPutDownStart;
  Stage.ActionFrames = 5;
  // X is set to 2 so that any move by the closing steps would show.
  Stage.BalloonObjects.X[1] = 2;
  Stage.LiftObjects.LiftMotion[1] = lmStopped;
  Step();
  EXPECT_FLOAT_EQ(Stage.BalloonObjects.X[1], 2.0f);
}

TEST_F(LiftTest, MoveEndingInAnUpdraftStartsTheRise) {
  Scene("^^", 9, 10);
  Stage.RiderCount = 1;
  // The rise facing comes from LastSideFacing, and the lift-start sound takes LastAltChannel,
  // which also becomes AltChannel.
  Stage.LastSideFacing = fcLeft;
  MainUnit.LastAltChannel = 5;
  MainUnit.AltChannel = 4;
  Move(lmUp);
  for (int f = 0; f < 8; ++f) Step();
  EXPECT_EQ(Stage.PlayerAction, paUpdraftRise);
  EXPECT_EQ(Stage.ActionFrames, 8);
  EXPECT_EQ(Stage.PlayerFacing, fcLeft);
  EXPECT_EQ(Stage.ActionAnim, 1);
  EXPECT_EQ(sounds_, (std::vector<TSound>{{SndLiftMove, -1}, {SndLiftStart, 5}, {SndUpdraft, 0}}));
  EXPECT_EQ(MainUnit.AltChannel, 5);

  // Carrying: no rise.
  Scene("^^", 9, 10);
  Stage.RiderCount = 1;
  // Carrying the balloon keeps the player in lift control even though the move ends in the
  // updraft.
  Stage.CarryFlag = 1;
  Stage.CarryKind = 1;
  Stage.CarryIndex = 1;
  Move(lmUp);
  for (int f = 0; f < 8; ++f) Step();
  EXPECT_EQ(Stage.PlayerAction, paLiftControl);
}

// While the contact check leaves paHandleTurn, the grip holds silently with one check per frame;
// once the check changes the action, FrontTimer drops from 50 to 0 and the lift-start sound plays.
TEST_F(LiftTest, HandleGripHoldsOnlyInTheHandleCell) {
  TRows rows = Walled();
  Put(rows, 5, 13, "Hd");
  Build(rows);
  PlacePlayer(5, 13, fcHandle);
  Stage.PlayerAction = paHandleTurn;
  Stage.FrontTimer = 50;
  for (int f = 0; f < 3; ++f) Step();
  EXPECT_EQ(Stage.PlayerAction, paHandleTurn);
  EXPECT_EQ(contacts_, 3);
  EXPECT_TRUE(sounds_.empty());
  // The contact check moved him on: the grip is let go.
  Screens.UpdatePlayerContact = [] { Stage.PlayerAction = paConveyRight; };
  Step();
  EXPECT_EQ(Stage.PlayerAction, paConveyRight);
  EXPECT_EQ(Stage.FrontTimer, 0);
  EXPECT_EQ(sounds_.size(), 1u);
  EXPECT_EQ(sounds_[0].effect, SndLiftStart);
}

TEST_F(LiftTest, HandleMoveOntoAConveyorHandsToTheContactCheck) {
  TRows rows = Walled();
  Put(rows, 5, 12, "Hd");
  Put(rows, 5, 13, ">>");
  Put(rows, 9, 12, "L0");
  Build(rows);
  PlacePlayer(5, 12, fcHandle);
  Stage.PlayerAction = paHandleTurn;
  Stage.ActiveLift = 1;
  // No riders, so the lift moves without the player, who is watched through the handle.
  Stage.RiderCount = 0;
  Stage.LiftObjects.LiftMotion[1] = lmUp;
  Stage.ActionFrames = 8;
  // Seven frames of the eight-frame move run no contact check; the last frame runs two.
  for (int f = 0; f < 7; ++f) Step();
  EXPECT_EQ(contacts_, 0);
  Step();
  // Once at the end of the move, once by the handle watch.
  EXPECT_EQ(contacts_, 2);
  EXPECT_EQ(Stage.PlayerAction, paHandleTurn);
}

}  // namespace
}  // namespace actions_test
