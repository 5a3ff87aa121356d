// The jump launch in the last crouch frame: straight, sideways, drift, high
// rise into an updraft, or a silent cancel.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "action_fixture.h"
#include "actions/action_cells.h"
#include "model/stage_model.h"
#include "services/music.h"

namespace actions_test {
namespace {

// The player's start cell; every case places its tokens at offsets from it, and the wanted
// falling-object rows are given relative to PY.
constexpr int PX = 9;
constexpr int PY = 13;

// One map token to put at (PX + dx, PY + dy) before the stage is built.
struct TCell {
  int dx, dy;
  const char* token;
};

// One launch scenario. direction is written to Stage.PendingTurn, and 2 also makes the player face
// left. fallingBalloon, when set, moves the built balloon to column PX + first and row second in
// state 1. wantSounds leaves out the lift-move sound. closingStepsRun says whether the active lift
// should have moved in the same Step.
struct LaunchCase {
  const char* name;
  std::vector<TCell> cells;
  std::uint8_t direction;                               // 0 up, 1 right, 2 left
  std::optional<std::pair<int, float>> fallingBalloon;  // column offset, Y
  std::uint8_t wantAction;
  std::uint8_t wantFrames;
  std::vector<int> wantSounds;
  bool closingStepsRun;
};

// Each case runs exactly one Step from the last crouch frame (paCloudPress3 with one frame left),
// so the launch, or its cancel, and any closing steps all happen in that single call.
TEST_F(ActionsTest, JumpLaunchOutcomes) {
  const LaunchCase cases[] = {
      {"straight up", {}, 0, {}, paRise, 8, {SndJump}, true},
      {"cloud above bursts", {{0, -1, "Cl"}}, 0, {}, paRise, 8, {SndVanish, SndJump}, false},
      {"cloud above from an open gate", {{0, -1, "Cl"}, {0, 0, "G."}}, 0, {}, paNone, 0, {}, true},
      {"block above", {{0, -1, "##"}}, 2, {}, paNone, 0, {}, true},
      {"lift above", {{0, -1, "L0"}}, 0, {}, paNone, 0, {}, true},
      {"balloon above", {{0, -1, "Bl"}}, 0, {}, paNone, 0, {}, true},
      {"updraft above, room", {{0, -1, "^^"}}, 0, {}, paRiseCarrying, 6, {SndJump}, false},
      {"updraft above, blocked", {{0, -1, "^^"}, {0, -2, "##"}}, 0, {}, paRise, 8, {SndJump}, false},
      {"right, way free", {}, 1, {}, paRiseRight, 8, {SndJump}, true},
      {"left, way free", {}, 2, {}, paRiseLeft, 8, {SndJump}, true},
      {"right into a wall: drift", {{1, 0, "##"}}, 1, {}, paRiseToDriftRight, 4, {SndJump}, true},
      {"left into an open gate: drift", {{-1, 0, "G."}}, 2, {}, paRiseToDriftLeft, 4, {SndJump}, true},
      {"right, wall, goal above", {{1, 0, "##"}, {0, -1, "GL"}}, 1, {}, paRise, 8, {SndJump}, false},
      {"right, wall, updraft above", {{1, 0, "##"}, {0, -1, "^^"}}, 1, {}, paRiseCarrying, 6, {SndJump}, false},
      {"object falling into the cell above", {}, 0, {{0, PY - 2.0f}}, paNone, 6, {}, false},
      {"object falling ahead", {}, 1, {{1, PY - 1.0f}}, paRise, 8, {SndJump}, false},
      {"object falling ahead, higher", {}, 1, {{1, PY - 2.0f}}, paRise, 8, {SndJump}, false},
      {"object falling ahead, too high", {}, 1, {{1, PY - 3.0f}}, paRiseRight, 8, {SndJump}, true},
  };
  for (const LaunchCase& c : cases) {
    SCOPED_TRACE(c.name);
    TRows rows = Walled();
    // A lift moving up, far from the player, whose Y reveals whether the closing steps ran after
    // the launch.
    Put(rows, 3, 13, "L0");  // a lift to watch the closing steps
    for (const TCell& cell : c.cells) Put(rows, PX + cell.dx, PY + cell.dy, cell.token);
    // This token only creates a balloon object; its position and state are overwritten below.
    if (c.fallingBalloon) Put(rows, 15, 13, "Bl");
    Build(rows);
    PlacePlayer(PX, PY, c.direction == 2 ? fcLeft : fcRight);
    if (c.fallingBalloon) {
      auto& B = Stage.BalloonObjects;
      // Objects are numbered from 1, so B.Count is the balloon that was just built.
      B.X[B.Count] = static_cast<float>(PX + c.fallingBalloon->first);
      B.Y[B.Count] = c.fallingBalloon->second;
      B.State[B.Count] = 1;
    }
    Stage.PendingTurn = c.direction;
    // The stand latch and kind are both set so that the checks below can see a launch clear them
    // and a cancel keep the latch.
    Stage.StandLaunched = 1;
    Stage.StandKind = 2;
    Start(paCloudPress3, 1);
    Stage.ActiveLift = 1;
    Stage.LiftObjects.LiftMotion[Stage.LiftObjects.Count] = lmUp;
    // The lift's motion is written to the last lift slot, and that slot is made the active lift.
    Stage.ActiveLift = Stage.LiftObjects.Count;
    contacts_ = 0;
    sounds_.clear();
    // Y is taken before the Step, so any change shows the lift step ran.
    const float liftY = Stage.LiftObjects.Y[Stage.ActiveLift];
    Step();
    EXPECT_EQ(Stage.PlayerAction, c.wantAction);
    std::vector<int> effects;
    for (const TSound& s : sounds_)
      if (s.effect != SndLiftMove) effects.push_back(s.effect);
    EXPECT_EQ(effects, c.wantSounds);
    const bool liftMoved = Stage.LiftObjects.Y[Stage.ActiveLift] != liftY;
    EXPECT_EQ(liftMoved, c.closingStepsRun);
    // A cancel runs the contact check once. Otherwise the lift step also counts a frame: "right,
    // way free" wants 8 and ends at 7, while "cloud above bursts" skips the closing steps and
    // stays at 8.
    if (c.wantAction == paNone) {
      EXPECT_EQ(contacts_, 1);
      EXPECT_EQ(Stage.StandLaunched, 1);  // a cancel leaves the latch
    } else {
      // The lift step counted the frames down too when it ran.
      EXPECT_EQ(Stage.ActionFrames, c.wantFrames - (c.closingStepsRun ? 1 : 0));
      EXPECT_EQ(Stage.StandLaunched, 0);
    }
    // A rise into an updraft also sets pose 1 and clears StandKind.
    if (c.wantAction == paRiseCarrying) {
      EXPECT_EQ(Stage.PlayerPose, 1);
      EXPECT_EQ(Stage.StandKind, 0);
    }
  }
}

// A sideways launch picks its pose from the cells ahead: the listed tokens up-ahead or level-ahead
// give 3, a key or nothing ahead gives 0.
TEST_F(ActionsTest, SidewaysJumpPose) {
  struct PoseCase {
    std::vector<TCell> cells;
    std::uint8_t want;
  };
  const PoseCase cases[] = {
      {{}, 0},
      {{{1, -1, "H="}}, 3},
      {{{1, -1, "GL"}}, 3},
      {{{1, -1, "^^"}}, 3},
      {{{1, 0, "H~"}}, 3},
      {{{1, 0, "^^"}}, 3},
      {{{1, 0, "k."}}, 0},
  };
  for (const PoseCase& c : cases) {
    TRows rows = Walled();
    for (const TCell& cell : c.cells) Put(rows, PX + cell.dx, PY + cell.dy, cell.token);
    Build(rows);
    PlacePlayer(PX, PY, fcRight);
    // Pose 12 beforehand shows that the sideways launch overwrites it in every case.
    Stage.PlayerPose = 12;
    Stage.PendingTurn = 1;
    Start(paCloudPress3, 1);
    Step();
    EXPECT_EQ(Stage.PlayerAction, paRiseRight);
    EXPECT_EQ(Stage.PlayerPose, c.want);
  }
}

TEST_F(ActionsTest, StraightRisePoseFromTheCellsAndThePoseBefore) {
  struct PoseCase {
    std::vector<TCell> cells;
    std::uint8_t before;
    std::uint8_t want;
  };
  // Open above gives 1 but keeps 12, a goal above gives 2, a ladder above turns 14 into 17 and
  // keeps 22 under "H~", and a ladder in the player's own cell gives 2.
  const PoseCase cases[] = {
      {{}, 0, 1},               // open above
      {{}, 12, 12},             // an airborne pose is kept
      {{{0, -1, "GL"}}, 5, 2},  // goal above
      {{{0, -1, "H="}}, 14, 17},
      {{{0, -1, "H~"}}, 22, 22},
      {{{0, 0, "H="}}, 0, 2},  // standing in a ladder
  };
  for (const PoseCase& c : cases) {
    TRows rows = Walled();
    for (const TCell& cell : c.cells) Put(rows, PX + cell.dx, PY + cell.dy, cell.token);
    Build(rows);
    PlacePlayer(PX, PY);
    Stage.PlayerPose = c.before;
    Start(paCloudPress3, 1);
    Step();
    EXPECT_EQ(Stage.PlayerAction, paRise);
    EXPECT_EQ(Stage.PlayerPose, c.want);
  }
}

// Only the cloud in the player's column is marked with CloudPressed 2; the cloud at (4, 4) stays
// 0.
TEST_F(ActionsTest, CloudBurstMarksEveryCloudAbove) {
  TRows rows = Walled();
  Put(rows, PX, PY - 1, "Cl");
  Put(rows, 4, 4, "Cl");
  Build(rows);
  ASSERT_EQ(Stage.CloudObjects.Count, 2);
  PlacePlayer(PX, PY);
  Start(paCloudPress3, 1);
  Step();
  const auto& C = Stage.CloudObjects;
  // The expected mark follows from each cloud's column, so the check does not rely on the order
  // the clouds were built in.
  for (int i = 1; i <= 2; ++i) EXPECT_EQ(C.CloudPressed[i], C.X[i] == PX ? 2 : 0);
  // The cloud keeps its code while it vanishes.
  EXPECT_EQ(Work(PX, PY - 1), tcCloud);
}

}  // namespace
}  // namespace actions_test
