// Drifts and hops: the sideways endings of launches.
#include <gtest/gtest.h>

#include <vector>

#include "action_fixture.h"
#include "actions/action_cells.h"
#include "model/stage_model.h"
#include "services/screens.h"

namespace actions_test {
namespace {

// The player's test cell. Row 13 is also the row where Build puts a missing start token.
constexpr int PX = 9;
constexpr int PY = 13;

TEST_F(ActionsTest, JumpIntoAWallDriftsOntoIt) {
  TRows rows = Walled();
  Put(rows, PX + 1, PY, "##");
  Build(rows);
  PlacePlayer(PX, PY);
  // With PendingTurn 1, the last frame of the cloud press turns into a rise toward a right drift
  // that lasts 4 frames.
  Stage.PendingTurn = 1;
  Start(paCloudPress3, 1);
  Step();
  ASSERT_EQ(Stage.PlayerAction, paRiseToDriftRight);
  ASSERT_EQ(Stage.ActionFrames, 4);
  for (int f = 1; f <= 4; ++f) {
    Step();
    // The rise climbs 0.175 per frame, so after 4 frames the player is 0.7 above PY.
    EXPECT_NEAR(Stage.PlayerY, PY - 0.175 * f, 1e-5);
  }
  EXPECT_EQ(Stage.PlayerAction, paDriftRight);
  EXPECT_EQ(Stage.PlayerPose, 0);  // the floor two below
  for (int f = 1; f <= 7; ++f) {
    Step();
    EXPECT_NEAR(Stage.PlayerX, PX + 0.125 * f, 1e-5);
    // The drift moves 0.125 right and 0.038 up per frame, so frame 7 ends at PX + 0.875 and PY -
    // 0.966. The eighth step snaps to the cell up and to the right and lands.
    EXPECT_NEAR(Stage.PlayerY, PY - 0.7 - 0.038 * f, 1e-5);
  }
  Step();
  EXPECT_FLOAT_EQ(Stage.PlayerX, PX + 1);
  EXPECT_FLOAT_EQ(Stage.PlayerY, PY - 1);
  EXPECT_EQ(Stage.PlayerAction, paLand);
}

TEST_F(ActionsTest, FallingObjectAheadTurnsTheDriftIntoAStraightRise) {
  // Every kind, both ways.
  const char* kinds[] = {"Bl", "Js", "J1", "Sa", "Rv"};  // in table order
  for (int d : {+1, -1}) {
    for (int k = 0; k < 5; ++k) {
      SCOPED_TRACE(kinds[k]);
      TRows rows = Walled();
      Put(rows, PX + 3 * d, 3, kinds[k]);
      Build(rows);
      PlacePlayer(PX, 10);
      auto& t = MovableKind(k);
      ASSERT_EQ(t.Count, 1);
      // Object 1 is moved to the cell just ahead, one row above the player, with state 1 as its
      // falling state.
      t.X[1] = static_cast<float>(PX + d);
      t.Y[1] = 9.0f;
      t.State[1] = 1;
      Start(d > 0 ? paRiseToDriftRight : paRiseToDriftLeft, 4);
      for (int f = 0; f < 4; ++f) Step();
      EXPECT_EQ(Stage.PlayerAction, paRise);
      // The drift is replaced by a straight rise with 4 fresh frames.
      EXPECT_EQ(Stage.ActionFrames, 4);
    }
  }
  // Resting, or in another row: no effect.
  TRows rows = Walled();
  // This block keeps the state the loader gave it, so the rise still turns into a drift.
  Put(rows, PX + 1, 9, "Bl");
  Build(rows);
  PlacePlayer(PX, 10);
  Start(paRiseToDriftRight, 4);
  for (int f = 0; f < 4; ++f) Step();
  EXPECT_EQ(Stage.PlayerAction, paDriftRight);
}

struct DriftEndCase {
  const char* name;
  // Offsets are counted from the drift's end cell at PX + 1, row 9.
  std::vector<std::pair<std::pair<int, int>, const char*>> cells;  // from the end cell
  std::uint8_t carry;
  std::uint8_t wantAction;
  int wantContacts;
};

TEST_F(ActionsTest, EndOfADrift) {
  const DriftEndCase cases[] = {
      {"block below lands", {{{0, 1}, "##"}}, 0, paLand, 0},
      {"ice below, way free: slides on", {{{0, 1}, "Ic"}}, 0, paConveyRight, 0},
      {"ice below, way blocked: lands", {{{0, 1}, "Ic"}, {{1, 0}, "##"}}, 0, paLand, 0},
      {"ice, carrying, blocked above the way", {{{0, 1}, "Ic"}, {{1, -1}, "##"}}, 1, paLand, 0},
      {"ice, not carrying, blocked above the way", {{{0, 1}, "Ic"}, {{1, -1}, "##"}}, 0, paConveyRight, 0},
      {"jump stand below", {{{0, 1}, "Js"}}, 0, paDriftRight, 1},
      {"updraft below", {{{0, 1}, "^^"}}, 0, paDriftRight, 1},
      {"updraft below, carrying: falls", {{{0, 1}, "^^"}}, 1, paFall, 0},
      {"ladder in own cell", {{{0, 0}, "H="}}, 0, paDriftRight, 1},
      {"nothing: falls", {}, 0, paFall, 0},
  };
  for (const DriftEndCase& c : cases) {
    SCOPED_TRACE(c.name);
    TRows rows = Walled();
    for (const auto& [at, token] : c.cells) Put(rows, PX + 1 + at.first, 9 + at.second, token);
    Build(rows);
    PlacePlayer(PX, 10);
    // Starting 0.3 into the row above, the eighth drift frame makes the landing decision at the
    // end cell.
    Stage.PlayerY = 9.7f;
    Stage.CarryFlag = c.carry;
    contacts_ = 0;
    Start(paDriftRight, 8);
    for (int f = 0; f < 8; ++f) Step();
    EXPECT_EQ(Stage.PlayerAction, c.wantAction);
    EXPECT_EQ(contacts_, c.wantContacts);
  }
}

TEST_F(ActionsTest, DriftPoseFromTheCellTwoBelow) {
  struct PoseCase {
    const char* twoBelow;
    std::uint8_t carry;
    std::uint8_t want;
  };
  // The pose is preset to 9, so each case shows what the rise set: 4, or 0 over a block and over
  // an updraft when not carrying.
  const PoseCase cases[] = {{"..", 0, 4}, {"k.", 0, 4}, {"Wi", 0, 4}, {"^^", 0, 0}, {"^^", 1, 4}, {"##", 0, 0}};
  for (const PoseCase& c : cases) {
    SCOPED_TRACE(c.twoBelow);
    TRows rows = Walled();
    Put(rows, PX, 9, c.twoBelow);
    Build(rows);
    PlacePlayer(PX, 7);
    Stage.CarryFlag = c.carry;
    Stage.PlayerPose = 9;
    Start(paRiseToDriftRight, 1);
    Step();
    EXPECT_EQ(Stage.PlayerAction, paDriftRight);
    EXPECT_EQ(Stage.PlayerPose, c.want);
  }
}

TEST_F(ActionsTest, LastBallLeftBehindByCharacter3sDrift) {
  TRows rows = Walled();
  Put(rows, PX, 9, "o.");
  Build(rows);
  Stage.CharacterNo = 3;
  PlacePlayer(PX, 10);
  Stage.PlayerY = 9.3f;
  int seenFrames = -1;
  Screens.PlayMagicBallsDoneSequence = [&] {
    seenFrames = Stage.ActionFrames;
    Stage.ActionFrames = 0;  // the barrier sequence's own end
    Stage.MagicBallTotal = 0;
  };
  Start(paDriftRight, 8);
  for (int f = 0; f < 8; ++f) Step();
  // The sequence ran with 2 drift frames left, and ball object 1 ends with state 1.
  EXPECT_EQ(seenFrames, 2);
  EXPECT_EQ(Stage.MagicBallObjects.State[1], 1);
  // The landing decision runs after the sequence.
  EXPECT_EQ(Stage.PlayerAction, paFall);
}

TEST_F(ActionsTest, HopArcAndLanding) {
  TRows rows = Walled();
  Put(rows, PX + 1, 10, "##");
  Build(rows);
  PlacePlayer(PX, 10);
  Stage.PlayerY = 9.3f;
  Start(paHopRight, 8);
  // The hop rises 0.075 more each frame to 0.375 at frame 5, then comes back by 0.075 per frame.
  // Frame 8 snaps onto row 9 above the block.
  const double dy[] = {-0.075, -0.15, -0.225, -0.3, -0.375, -0.3, -0.225};
  for (int f = 1; f <= 7; ++f) {
    Step();
    EXPECT_NEAR(Stage.PlayerY, 9.3 + dy[f - 1], 1e-5) << f;
    EXPECT_NEAR(Stage.PlayerX, PX + 0.125 * f, 1e-5) << f;
  }
  Step();
  EXPECT_FLOAT_EQ(Stage.PlayerY, 9.0f);
  EXPECT_EQ(Stage.PlayerAction, paLand);
}

TEST_F(ActionsTest, CarryingHopSinksSlowlyIntoAWarpAndIsHeld) {
  TRows rows = Walled();
  Put(rows, PX + 1, 9, "Wp");
  Put(rows, 3, 3, "Wp");
  Put(rows, 2, 13, "Bl");
  Build(rows);
  PlacePlayer(PX, 10);
  Stage.PlayerY = 9.3f;
  Stage.CarryFlag = 1;
  Stage.CarryKind = 1;
  Stage.CarryIndex = 1;
  Start(paHopRight, 8);
  for (int f = 0; f < 7; ++f) Step();
  // While carrying, frames 6 and 7 sink only 0.06 each, so frame 7 ends at 9.3 - 0.375 + 0.12 =
  // 9.045.
  EXPECT_NEAR(Stage.PlayerY, 9.3 - 0.375 + 2 * 0.06, 1e-5);
  // Moving the balloon before the last step shows whether that frame touched the carried object.
  Stage.BalloonObjects.X[1] = 2.0f;
  Step();
  EXPECT_EQ(Stage.PlayerAction, paNone);
  EXPECT_EQ(Stage.WarpHooked, 1);
  // The frame returned at once: the carried object was not moved.
  EXPECT_FLOAT_EQ(Stage.BalloonObjects.X[1], 2.0f);
}

TEST_F(ActionsTest, HopOverAJumpStandFalls) {
  TRows rows = Walled();
  Put(rows, PX + 1, 10, "Js");
  Build(rows);
  PlacePlayer(PX, 10);
  Stage.PlayerY = 9.3f;
  Start(paHopRight, 8);
  for (int f = 0; f < 8; ++f) Step();
  EXPECT_EQ(Stage.PlayerAction, paFall);
}

}  // namespace
}  // namespace actions_test
