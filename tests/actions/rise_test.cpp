// Straight rises and descents and the landing decisions at their end.
#include <gtest/gtest.h>

#include <vector>

#include "action_fixture.h"
#include "actions/action_cells.h"
#include "model/stage_model.h"
#include "services/music.h"

namespace actions_test {
namespace {

// The end cell of every rise and descent in this file. Rises start one row below it (PY + 1) and
// descents one row above it (PY - 1).
constexpr int PX = 9;
constexpr int PY = 7;

struct TCell {
  int dx, dy;
  const char* token;
};

// One end-of-action scenario. Both counters are reset before each case, so wantContacts and
// wantPickups count only the calls made during that case's eight steps.
struct EndCase {
  const char* name;
  std::vector<TCell> cells;  // around the end cell (PX, PY)
  std::uint8_t carry;
  std::uint8_t wantAction;
  std::uint8_t wantFrames;
  int wantContacts;
  int wantPickups;
};

class RiseTest : public ActionsTest {
 protected:
  // Starts again from a fresh walled grid on every call, so cells from an earlier case do not
  // carry over; every Put has to come before Build.
  void Around(const std::vector<TCell>& cells) {
    TRows rows = Walled();
    for (const TCell& c : cells) Put(rows, PX + c.dx, PY + c.dy, c.token);
    Build(rows);
  }
};

TEST_F(RiseTest, RiseClimbsOneCellFastThenSlow) {
  Around({});
  PlacePlayer(PX, PY + 1);
  Start(paRise, 8);
  // From 8 to 7 in eight frames: four steps of 0.175 (8 -> 7.3), then three of 0.075 (-> 7.075).
  // The eighth step, below, covers the last 0.075 and snaps to 7.
  const float want[] = {7.825f, 7.65f, 7.475f, 7.3f, 7.225f, 7.15f, 7.075f};
  for (float y : want) {
    Step();
    EXPECT_NEAR(Stage.PlayerY, y, 1e-5);
  }
  Step();
  // Nothing holds him at the top: the descent follows.
  EXPECT_EQ(Stage.PlayerAction, paDescend);
  EXPECT_EQ(Stage.ActionFrames, 8);
  EXPECT_FLOAT_EQ(Stage.PlayerY, 7.0f);
  Step();
  // The descent mirrors the rise, so it opens with the slow 0.075 step.
  EXPECT_NEAR(Stage.PlayerY, 7.075f, 1e-5);  // slow first
}

TEST_F(RiseTest, EndOfARise) {
  const EndCase cases[] = {
      {"ladder in own cell holds him", {{0, 0, "H="}}, 0, paRise, 0, 1, 0},
      {"updraft in own cell", {{0, 0, "^^"}}, 0, paRise, 0, 1, 0},
      {"ladder top below lands", {{0, 1, "H="}}, 0, paLand, 6, 0, 1},
      {"updraft below stops him", {{0, 1, "^^"}}, 0, paNone, 0, 0, 1},
      {"updraft below while carrying descends", {{0, 1, "^^"}}, 1, paDescend, 8, 0, 1},
      {"plain cell: descent", {{0, 1, "##"}}, 0, paDescend, 8, 0, 1},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    Around(c.cells);
    PlacePlayer(PX, PY + 1);
    Stage.CarryFlag = c.carry;
    contacts_ = pickups_ = 0;
    Start(paRise, 8);
    // Eight steps use up the eight frames given to Start, so the last one makes the end decision.
    for (int f = 0; f < 8; ++f) Step();
    EXPECT_EQ(Stage.PlayerAction, c.wantAction);
    EXPECT_EQ(Stage.ActionFrames, c.wantFrames);
    EXPECT_EQ(contacts_, c.wantContacts);
    EXPECT_EQ(pickups_, c.wantPickups);
  }
}

TEST_F(RiseTest, LadderHoldFacesTheLadderOnlyWhenNotCarrying) {
  for (std::uint8_t carry : {0, 1}) {
    Around({{0, 0, "H~"}});
    PlacePlayer(PX, PY + 1, fcLeft);
    Stage.CarryFlag = carry;
    Start(paRise, 8);
    for (int f = 0; f < 8; ++f) Step();
    // With CarryFlag 1 the facing stays fcLeft; without it the player turns to fcBack.
    EXPECT_EQ(Stage.PlayerFacing, carry ? fcLeft : fcBack);
  }
}

TEST_F(RiseTest, StopOverAnUpdraftSkipsTheClosingSteps) {
  TRows rows = Walled();
  Put(rows, PX, PY + 1, "^^");
  // Adds a single lift at (3, 12). It is moved only through ActiveLift and LiftMotion, set just
  // before the deciding step.
  Put(rows, 3, 12, "L0");
  Build(rows);
  ASSERT_EQ(Stage.LiftObjects.Count, 1);
  PlacePlayer(PX, PY + 1);
  Start(paRise, 8);
  for (int f = 0; f < 7; ++f) Step();
  Stage.ActiveLift = 1;
  Stage.LiftObjects.LiftMotion[1] = lmRight;
  // When the rise stops over the updraft, the call returns before the lift step: X stays 3
  // although lift 1 is set to move right.
  Step();
  EXPECT_EQ(Stage.PlayerAction, paNone);
  EXPECT_EQ(Stage.SettleTimer, 16);
  EXPECT_FLOAT_EQ(Stage.LiftObjects.X[1], 3.0f);  // no lift step in that call
}

TEST_F(RiseTest, EndOfAStraightDescent) {
  const EndCase cases[] = {
      {"block below lands", {{0, 1, "##"}}, 0, paLand, 6, 0, 1},
      {"ice below lands", {{0, 1, "Ic"}}, 0, paLand, 6, 0, 1},
      {"ladder in own cell", {{0, 0, "H="}, {0, 1, "##"}}, 0, paDescend, 0, 1, 0},
      {"updraft below: standing", {{0, 1, "^^"}}, 0, paNone, 0, 0, 0},
      {"updraft below, carrying: falls", {{0, 1, "^^"}}, 1, paFall, 6, 0, 1},
      {"jump stand below: contact", {{0, 1, "Js"}, {0, 2, "##"}}, 0, paDescend, 0, 1, 0},
      {"unspent one-shot stand: contact", {{0, 1, "J1"}, {0, 2, "##"}}, 0, paDescend, 0, 1, 0},
      {"conveyor right, way free", {{0, 1, ">>"}}, 0, paConveyRight, 8, 0, 1},
      {"conveyor left, way free", {{0, 1, "<<"}}, 0, paConveyLeft, 8, 0, 1},
      {"conveyor, way blocked: lands", {{0, 1, ">>"}, {1, 0, "##"}}, 0, paLand, 6, 0, 1},
      {"nothing below: falls", {}, 0, paFall, 6, 0, 1},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    Around(c.cells);
    // Each descent starts one row above the end cell and ends there after eight steps.
    PlacePlayer(PX, PY - 1);
    Stage.CarryFlag = c.carry;
    contacts_ = pickups_ = 0;
    Start(paDescend, 8);
    for (int f = 0; f < 8; ++f) Step();
    EXPECT_EQ(Stage.PlayerAction, c.wantAction);
    EXPECT_EQ(Stage.ActionFrames, c.wantFrames);
    EXPECT_EQ(contacts_, c.wantContacts);
    EXPECT_EQ(pickups_, c.wantPickups);
  }
}

TEST_F(RiseTest, DescentLandingSetsTheSparkle) {
  Around({{0, 1, "##"}});
  PlacePlayer(PX, PY - 1);
  Start(paDescend, 8);
  for (int f = 0; f < 8; ++f) Step();
  EXPECT_EQ(Stage.LandAfterRise, 1);
  EXPECT_EQ(Stage.SparkleX, PX);
  EXPECT_EQ(Stage.SparkleY, PY);
  EXPECT_EQ(Stage.SparkleFrame, 1);
}

TEST_F(RiseTest, DescentIntoAnUpdraftStartsTheRiseWithOneSound) {
  // The block below keeps the descent from going on through the updraft cell. The new rise takes
  // its facing from LastSideFacing and plays SndUpdraft once.
  Around({{0, 0, "^^"}, {0, 1, "##"}});
  PlacePlayer(PX, PY - 1, fcHandle);
  Stage.LastSideFacing = fcLeft;
  Start(paDescend, 8);
  for (int f = 0; f < 8; ++f) Step();
  EXPECT_EQ(Stage.PlayerAction, paUpdraftRise);
  EXPECT_EQ(Stage.ActionFrames, 8);
  EXPECT_EQ(Stage.PlayerFacing, fcLeft);
  EXPECT_EQ(sounds_, (std::vector<TSound>{{SndUpdraft, 0}}));
  // Blocked above: he stands in the updraft.
  Around({{0, 0, "^^"}, {0, -1, "##"}});
  PlacePlayer(PX, PY - 1);
  Start(paDescend, 8);
  for (int f = 0; f < 8; ++f) Step();
  EXPECT_EQ(Stage.PlayerAction, paNone);
}

TEST_F(RiseTest, SpentOneShotStandIsLandedOn) {
  Around({{0, 1, "J1"}, {0, 2, "##"}});
  Stage.OneShotStandObjects.StandSpent[1] = 1;
  PlacePlayer(PX, PY - 1);
  Start(paDescend, 8);
  for (int f = 0; f < 8; ++f) Step();
  EXPECT_EQ(Stage.PlayerAction, paLand);
  // A stand still falling into the cell below: no slot rounds there; the
  // descent still ends.
  Around({{0, 1, "J1"}, {0, 2, "##"}});
  // Raises the stand to PY + 0.3, which rounds to the player's own row, so no stand slot rounds to
  // the cell below.
  Stage.OneShotStandObjects.Y[1] -= 0.7f;
  PlacePlayer(PX, PY - 1);
  Start(paDescend, 8);
  for (int f = 0; f < 8; ++f) Step();
  EXPECT_EQ(Stage.PlayerAction, paLand);
  EXPECT_EQ(Stage.ActionFrames, 6);
}

TEST_F(RiseTest, DescentPoseEndsTheAirbornePoseOverSolidGround) {
  struct PoseCase {
    const char* twoBelow;
    std::uint8_t carry;
    std::uint8_t want;
  };
  // The tokens are placed two rows below the end cell. A block there clears pose 16. An empty cell
  // keeps it. "Wp" clears it only when carrying, and an updraft keeps it even when carrying.
  const PoseCase cases[] = {{"##", 0, 0}, {"..", 0, 16}, {"Wp", 0, 16}, {"Wp", 1, 0}, {"^^", 1, 16}};
  for (const PoseCase& c : cases) {
    SCOPED_TRACE(c.twoBelow);
    Around({{0, 2, c.twoBelow}});
    PlacePlayer(PX, PY + 1);
    Stage.CarryFlag = c.carry;
    Start(paRise, 8);
    for (int f = 0; f < 7; ++f) Step();
    // Set only before the eighth step, so any change comes from the end-of-rise decision alone.
    Stage.PlayerPose = 16;
    Step();
    EXPECT_EQ(Stage.PlayerPose, c.want);
  }
}

}  // namespace
}  // namespace actions_test
