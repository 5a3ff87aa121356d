// Using what stands in front, grabbing and lifting an object overhead, and
// putting it down again.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "action_fixture.h"
#include "actions/action_cells.h"
#include "model/stage_model.h"
#include "services/music.h"
#include "services/screens.h"

namespace actions_test {
namespace {

constexpr int PX = 9;
constexpr int PY = 13;

class UseTest : public ActionsTest {
 protected:
  // A stage with `front` in front of the player (facing right) and extra
  // cells; the player stands at (PX, PY).
  void Scene(const char* front, std::vector<std::pair<std::pair<int, int>, const char*>> cells = {}) {
    TRows rows = Walled();
    Put(rows, PX + 1, PY, front);
    for (const auto& [at, token] : cells) Put(rows, PX + at.first, PY + at.second, token);
    Build(rows);
    PlacePlayer(PX, PY, fcRight);
  }
  // The 12 frames of the gesture up to the use decision.
  void UseUpToDecision() {
    Start(paUseStart, 6);
    for (int f = 0; f < 12; ++f) Step();
  }
};

TEST_F(UseTest, GrabLiftAndPutDownABalloon) {
  Scene("Bl");
  UseUpToDecision();
  auto& B = Stage.BalloonObjects;
  ASSERT_EQ(Stage.PlayerAction, paGrab);
  EXPECT_EQ(Stage.ActionFrames, 12);
  EXPECT_EQ(B.State[1], 2);
  EXPECT_EQ(Stage.CarryKind, 1);
  EXPECT_EQ(Stage.CarryIndex, 1);
  EXPECT_EQ(Stage.CarryFlag, 0);
  for (int f = 0; f < 12; ++f) Step();
  ASSERT_EQ(Stage.PlayerAction, paLiftOverhead);
  EXPECT_EQ(Stage.CarryFlag, 1);
  EXPECT_EQ(B.State[1], 0);

  // The lifting arc, angle k x 11 in units of pi / 172.
  const double liftDx[] = {0.9799, 0.9203, 0.8238, 0.6941, 0.5364, 0.3572, 0.1636};
  const double liftDy[] = {0.1996, 0.3911, 0.5669, 0.7199, 0.8439, 0.9340, 0.9865};
  sounds_.clear();
  for (int k = 1; k <= 7; ++k) {
    Step();
    EXPECT_NEAR(B.X[1], PX + liftDx[k - 1], 1e-4) << k;
    EXPECT_NEAR(B.Y[1], PY - liftDy[k - 1], 1e-4) << k;
    EXPECT_EQ(Work(PX + 1, PY), tcEmpty);
  }
  EXPECT_EQ(sounds_, (std::vector<TSound>{{SndGrab, 6}}));
  contacts_ = 0;
  Step();
  EXPECT_EQ(Stage.PlayerAction, paNone);
  EXPECT_EQ(contacts_, 1);
  // The closing steps hold it over the head at once.
  EXPECT_FLOAT_EQ(B.X[1], PX);
  EXPECT_FLOAT_EQ(B.Y[1], PY - 1);

  // Put it down again: 6 frames, then the lowering arc.
  Start(paPutDownStart, 6);
  for (int f = 0; f < 6; ++f) Step();
  ASSERT_EQ(Stage.PlayerAction, paPutDown);
  for (int k = 1; k <= 7; ++k) {
    Step();
    EXPECT_NEAR(B.X[1], PX + liftDy[k - 1], 1e-4) << k;
    EXPECT_NEAR(B.Y[1], PY - liftDx[k - 1], 1e-4) << k;
    EXPECT_EQ(Work(PX + 1, PY), tcBalloon);
    EXPECT_EQ(Stage.CarryFlag, 1);
  }
  Step();
  EXPECT_EQ(Stage.PlayerAction, paPutDownEnd);
  EXPECT_EQ(Stage.ActionFrames, 12);
  EXPECT_EQ(Stage.CarryFlag, 0);
  EXPECT_FLOAT_EQ(B.X[1], PX + 1);
  EXPECT_FLOAT_EQ(B.Y[1], PY);
  for (int f = 0; f < 12; ++f) Step();
  EXPECT_EQ(Stage.PlayerAction, paNone);
  EXPECT_EQ(Stage.CarryKind, 1);  // still names the object
}

TEST_F(UseTest, LiftingGivesTheFrontCellBackFromTheSetUpMap) {
  for (const char* under : {"of", "^^", "Hd"}) {
    SCOPED_TRACE(under);
    Scene("Bl");
    Stage.BaseMap[CellIndex(PX + 1, PY)] = TokenCode(under);
    UseUpToDecision();
    for (int f = 0; f < 13; ++f) Step();
    EXPECT_EQ(Work(PX + 1, PY), TokenCode(under));
  }
}

struct ReachCase {
  const char* name;
  std::vector<std::pair<std::pair<int, int>, const char*>> cells;
  bool taken;
};

TEST_F(UseTest, ReachNeedsRoomAboveAndNoObjectComingDown) {
  const ReachCase cases[] = {
      {"free", {}, true},
      {"ladders and updraft above", {{{0, -1}, "H="}, {{1, -1}, "^^"}}, true},
      {"block above the player", {{{0, -1}, "##"}}, false},
      {"key above the balloon", {{{1, -1}, "k."}}, false},
      {"goal above the player", {{{0, -1}, "GL"}}, false},
      {"standing in an open gate", {{{0, 0}, "G."}}, false},
      {"an open gate behind", {{{-1, 0}, "G."}}, true},
  };
  for (const ReachCase& c : cases) {
    SCOPED_TRACE(c.name);
    Scene("Bl", c.cells);
    UseUpToDecision();
    EXPECT_EQ(Stage.PlayerAction, c.taken ? paGrab : paUseEnd);
    EXPECT_EQ(Stage.ActionFrames, 12);
    EXPECT_EQ(Stage.BalloonObjects.State[1], c.taken ? 2 : 0);
  }
}

TEST_F(UseTest, FallingObjectAboveRefusesTheReach) {
  struct FallCase {
    int column;  // 0 the player's, 1 the front
    float y;     // of the falling object
    std::uint8_t fallTimer;
    bool refused;
  };
  const FallCase cases[] = {
      // Y as the decision frame sees it (after this frame's fall step).
      {0, PY - 1.0f, 0, true},                            // already in the row above
      {1, PY - 1.2f, 0, true},  {1, PY - 3.0f, 0, true},  // three up over two free cells
      {1, PY - 5.0f, 0, false},                           // too far up
      {0, PY - 1.9f, 6, true},                            // upper half of a step: no cell left
      {1, PY - 0.4f, 0, false},                           // ends in the front cell: taken
  };
  for (const FallCase& c : cases) {
    SCOPED_TRACE(c.y);
    Scene("Bl", {{{5, 0}, "Bl"}});
    auto& B = Stage.BalloonObjects;
    ASSERT_EQ(B.Count, 2);
    const int moving = c.column == 1 && c.y > PY - 1 ? 1 : 2;
    Start(paUseStart, 6);
    for (int f = 0; f < 11; ++f) Step();
    B.X[moving] = static_cast<float>(PX + c.column);
    B.Y[moving] = c.fallTimer != 0 ? c.y - 0.175f : c.y;
    B.State[moving] = 1;
    B.FallTimer[moving] = c.fallTimer;
    // A fall step under way has reserved the cell below with its own code.
    if (c.fallTimer != 0) SetWork(PX + c.column, static_cast<int>(std::lround(c.y)) + 1, tcBalloon);
    Step();
    EXPECT_EQ(Stage.PlayerAction, c.refused ? paUseEnd : paGrab);
  }
}

TEST_F(UseTest, SwitchReverserAndNothing) {
  int switches = 0;
  int reversals = 0;
  auto hooks = [&] {
    Screens.PlaySwitchSequence = [&] { ++switches; };
    Screens.ReverseConveyors = [&] { ++reversals; };
  };
  Scene("Sa");
  hooks();
  UseUpToDecision();
  EXPECT_EQ(switches, 1);
  EXPECT_EQ(Stage.PlayerAction, paUseEnd);

  Scene("Rv");
  hooks();
  UseUpToDecision();
  EXPECT_EQ(reversals, 1);

  // A code in front with no object standing there flips nothing.
  Scene("Sb");
  hooks();
  Stage.SwitchObjects.Y[1] = PY + 0.3f;
  UseUpToDecision();
  EXPECT_EQ(switches, 1);
  EXPECT_EQ(Stage.PlayerAction, paUseEnd);

  Scene("k.");
  hooks();
  UseUpToDecision();
  EXPECT_EQ(Stage.PlayerAction, paUseEnd);
  contacts_ = 0;
  for (int f = 0; f < 12; ++f) Step();
  EXPECT_EQ(Stage.PlayerAction, paNone);
  EXPECT_EQ(contacts_, 1);
}

TEST_F(UseTest, ReachPrefersTheBalloonTable) {
  Scene("Js", {{{4, 0}, "Bl"}});
  Stage.BalloonObjects.X[1] = PX + 1;  // both stand in the front cell
  UseUpToDecision();
  EXPECT_EQ(Stage.CarryKind, 1);
  EXPECT_EQ(Stage.JumpStandObjects.State[1], 0);
}

TEST_F(UseTest, PutDownIsRefusedUnderAnObjectFallingInFront) {
  const float ys[] = {PY - 2.5f, PY - 1.0f, PY - 0.6f, PY - 0.5f, PY - 2.6f};
  const bool refused[] = {true, true, true, false, false};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(ys[i]);
    Scene("..", {{{5, 0}, "Bl"}, {{6, 0}, "Js"}});
    Stage.CarryFlag = 1;
    Stage.CarryKind = 2;
    Stage.CarryIndex = 1;
    auto& B = Stage.BalloonObjects;
    B.X[1] = PX + 1;
    B.Y[1] = ys[i];
    B.State[1] = 1;
    Start(paPutDownStart, 6);
    for (int f = 0; f < 6; ++f) Step();
    EXPECT_EQ(Stage.PlayerAction, refused[i] ? paNone : paPutDown);
    EXPECT_EQ(Stage.CarryFlag, 1);
  }
}

}  // namespace
}  // namespace actions_test
