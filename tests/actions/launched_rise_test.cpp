// The launched rise after a stand launch or a jump into an updraft, and its
// stop under a movable object.
#include <gtest/gtest.h>

#include <vector>

#include "action_fixture.h"
#include "actions/action_cells.h"
#include "model/stage_model.h"
#include "services/music.h"
#include "services/screens.h"

namespace actions_test {
namespace {

// The stand sits at PY + 1 with a block under it at PY + 2.
constexpr int PX = 9;
constexpr int PY = 10;

using TCells = std::vector<std::pair<std::pair<int, int>, const char*>>;

// Launch builds a stand under the player and runs the launch frame, so each test starts with the
// rise already chosen.
class RiseLaunchTest : public ActionsTest {
 protected:
  // The player on a stand at (PX, PY), launched: the frame-0 step has run.
  void Launch(const char* stand, const TCells& cells = {}, std::uint8_t carry = 0) {
    TRows rows = Walled();
    Put(rows, PX, PY + 1, stand);
    Put(rows, PX, PY + 2, "##");
    for (const auto& [at, token] : cells) Put(rows, PX + at.first, PY + at.second, token);
    Build(rows);
    PlacePlayer(PX, PY, fcRight);
    // "Js" selects JumpStandObjects (kind 1); any other stand token selects OneShotStandObjects
    // (kind 2).
    Stage.StandKind = std::string(stand) == "Js" ? 1 : 2;
    Stage.StandIndex = 1;
    // PoseCode steers the rise: 0 is straight, and the boundary cases use 1 for right and 2 for
    // left.
    Stage.PoseCode = 0;
    Stage.CarryFlag = carry;
    // Carry points at balloon 1, which exists only when the cells include a "Bl".
    Stage.CarryKind = 1;
    Stage.CarryIndex = 1;
    // Zero frames and zero animation; the Step that follows is the launch frame itself.
    Start(paStandLaunch, 0, 0);
    Step();
  }
  // Reads the phase of stand 1 in whichever object list Launch chose.
  std::uint8_t Phase() {
    return Stage.StandKind == 1 ? Stage.JumpStandObjects.StandPhase[1] : Stage.OneShotStandObjects.StandPhase[1];
  }
};

TEST_F(RiseLaunchTest, TwoCellRiseFromAOneShotStand) {
  Launch("J1");
  ASSERT_EQ(Stage.PlayerAction, paRiseCarrying);
  // Five frames of 0.2 take the player from 10 to 9, then 0.175 a frame, 9 − 5 × 0.175 = 8.125,
  // and frame 11 snaps to 8.0.
  const float want[] = {9.8f, 9.6f, 9.4f, 9.2f, 9.0f, 8.825f, 8.65f, 8.475f, 8.3f, 8.125f, 8.0f};
  for (int f = 1; f <= 11; ++f) {
    Step();
    EXPECT_NEAR(Stage.PlayerY, want[f - 1], 1e-5) << f;
    // The one-shot stand shows phase 5 from frame 1 and is spent only in frame 6, with PopFrame 2
    // and its phase back to 0.
    if (f == 1) {
      EXPECT_EQ(Phase(), 5);  // released look
    }
    if (f == 5) {
      EXPECT_EQ(Stage.OneShotStandObjects.StandSpent[1], 0);
    }
    if (f == 6) {
      EXPECT_EQ(Stage.OneShotStandObjects.StandSpent[1], 1);
      EXPECT_EQ(Stage.OneShotStandObjects.PopFrame[1], 2);
      EXPECT_EQ(Phase(), 0);
    }
    if (f < 11) {
      EXPECT_EQ(Stage.PlayerAction, paRiseCarrying) << f;
    }
  }
  EXPECT_EQ(pickups_, 2);  // at each whole cell
  EXPECT_EQ(Stage.PlayerAction, paRise);
  EXPECT_EQ(Stage.ActionFrames, 8);
}

TEST_F(RiseLaunchTest, CarryingRiseOneCellSpendsInTheFirstFrame) {
  // The balloon far to the left only gives the carry something to point at.
  Launch("J1", {{{-5, 0}, "Bl"}}, 1);
  ASSERT_EQ(Stage.PlayerAction, paRiseCarrying);
  ASSERT_EQ(Stage.ActionFrames, 6);
  Step();
  EXPECT_EQ(Stage.OneShotStandObjects.StandSpent[1], 1);
  EXPECT_EQ(Phase(), 5);
  for (int f = 2; f <= 6; ++f) Step();
  EXPECT_FLOAT_EQ(Stage.PlayerY, PY - 1);
  EXPECT_EQ(Phase(), 0);
  EXPECT_EQ(Stage.PlayerAction, paRise);
}

// A balloon four cells above, held by a block, makes the stand skip the released phase and stay
// unspent.
TEST_F(RiseLaunchTest, ObjectColumnAboveHidesTheReleasedLookAndKeepsTheStand) {
  Launch("J1", {{{0, -4}, "Bl"}, {{0, -5}, "##"}});
  ASSERT_EQ(Stage.PlayerAction, paRiseCarrying);
  Step();
  EXPECT_EQ(Phase(), 0);
  // The loop stops as soon as the carrying rise ends.
  for (int f = 2; f <= 6 && Stage.PlayerAction == paRiseCarrying; ++f) Step();
  EXPECT_EQ(Stage.OneShotStandObjects.StandSpent[1], 0);
}

TEST_F(RiseLaunchTest, UpdraftAboveAtTheEndExtendsTheRise) {
  Launch("Js", {{{0, -3}, "^^"}});
  // PoseCode is changed after the launch frame, and the end of the rise turns it into 3.
  Stage.PoseCode = 1;
  for (int f = 1; f <= 11; ++f) Step();
  EXPECT_EQ(Stage.PlayerAction, paRiseCarrying);
  EXPECT_EQ(Stage.ActionFrames, 6);
  EXPECT_EQ(Stage.PoseCode, 3);
  EXPECT_EQ(Stage.PlayerPose, 20);
  contacts_ = 0;
  // Six frames of the extended rise take the player exactly one cell further, to PY − 3.
  for (int f = 1; f <= 6; ++f) Step();
  EXPECT_FLOAT_EQ(Stage.PlayerY, PY - 3);
  // Inside the updraft now: the contact check takes over.
  EXPECT_EQ(contacts_, 1);
}

TEST_F(RiseLaunchTest, BoundaryRules) {
  struct BoundaryCase {
    const char* name;
    TCells cells;
    std::uint8_t poseCode;
    int frames;  // frames of the rise run
    std::uint8_t wantAction;
    float wantY;
  };
  // frames counts the Steps after Launch. A block two above ends the rise in frame 1 at PY; a goal
  // or cloud there lets it reach PY − 1 by frame 5.
  const BoundaryCase cases[] = {
      {"block two above the start ends in frame 1", {{{0, -2}, "##"}}, 0, 1, paRise, PY},
      {"goal above at frame 5", {{{0, -2}, "GL"}}, 0, 5, paRise, PY - 1},
      {"cloud above at frame 5", {{{0, -2}, "Cl"}}, 0, 5, paRise, PY - 1},
      {"steered right, wall beside: drift", {{{1, -2}, "##"}}, 1, 11, paRiseToDriftRight, PY - 2},
      {"steered right, free beside: hop", {}, 1, 11, paRiseToHopRight, PY - 2},
      {"steered left, blocked above beside: straight", {{{-1, -3}, "##"}}, 2, 11, paRise, PY - 2},
  };
  for (const BoundaryCase& c : cases) {
    SCOPED_TRACE(c.name);
    Launch("Js", c.cells);
    Stage.PoseCode = c.poseCode;
    // Facing follows the steering, so the left case faces left.
    Stage.PlayerFacing = c.poseCode == 2 ? fcLeft : fcRight;
    for (int f = 0; f < c.frames; ++f) Step();
    EXPECT_EQ(Stage.PlayerAction, c.wantAction);
    EXPECT_FLOAT_EQ(Stage.PlayerY, c.wantY);
  }
}

TEST_F(RiseLaunchTest, StopUnderARestingBalloonBecomesAShortRise) {
  // (Resting there before the launch, it would have refused the launch.)
  Launch("Js", {{{-5, 0}, "Bl"}});
  // The balloon is moved in after the launch and given its work cell, as if it had just come to
  // rest three rows above.
  Stage.BalloonObjects.X[1] = PX;
  Stage.BalloonObjects.Y[1] = PY - 3;
  SetWork(PX, PY - 3, tcBalloon);
  Step();
  EXPECT_EQ(Stage.PlayerAction, paRiseCarrying);
  Step();
  EXPECT_EQ(Stage.PlayerAction, paRise);
  // The short rise that takes over has 5 frames and PoseCode 3.
  EXPECT_EQ(Stage.ActionFrames, 5);
  EXPECT_EQ(Stage.PoseCode, 3);
}

TEST_F(RiseLaunchTest, StopFinishesTheCellInFramesOfItsOwn) {
  Launch("Js", {{{-5, 0}, "Bl"}});
  int draws = 0;
  Screens.DrawStageFrame = [&] { ++draws; };
  for (int f = 1; f <= 5; ++f) Step();
  ASSERT_EQ(Stage.PlayerAction, paRiseCarrying);
  // A balloon comes to rest two rows above the rounded row.
  auto& B = Stage.BalloonObjects;
  B.X[1] = PX;
  B.Y[1] = PY - 3;
  SetWork(PX, PY - 3, tcBalloon);
  Step();
  // The total draw count is 5 by then, while the player has reached PY − 2 and is handed to a full
  // paRise.
  EXPECT_EQ(draws, 5);
  EXPECT_FLOAT_EQ(Stage.PlayerY, PY - 2);
  EXPECT_EQ(Stage.PlayerAction, paRise);
  EXPECT_EQ(Stage.ActionFrames, 8);
}

// No stand here: a straight jump into an updraft alone starts paRiseCarrying, which climbs one
// cell in 6 frames.
TEST_F(RiseLaunchTest, JumpIntoAnUpdraftRisesOneCell) {
  TRows rows = Walled();
  Put(rows, PX, PY - 1, "^^");
  Put(rows, PX, PY + 1, "##");
  Build(rows);
  PlacePlayer(PX, PY);
  Start(paCloudPress3, 1);
  Step();
  ASSERT_EQ(Stage.PlayerAction, paRiseCarrying);
  for (int f = 0; f < 6; ++f) Step();
  EXPECT_FLOAT_EQ(Stage.PlayerY, PY - 1);
  // Inside the updraft: the contact check decides.
  EXPECT_EQ(contacts_, 1);
}

}  // namespace
}  // namespace actions_test
