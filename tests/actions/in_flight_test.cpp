// Diagonal rises and descents, and the pickups in the cell a move passes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "action_fixture.h"
#include "actions/action_cells.h"
#include "actions/handlers.h"
#include "model/stage_model.h"
#include "platform/clock.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/screens.h"

namespace actions_test {
namespace {

constexpr int PX = 9;
constexpr int PY = 13;

TEST_F(ActionsTest, DiagonalArcOverFreeCellsLandsTwoColumnsOver) {
  Build(Walled());
  PlacePlayer(PX, PY);
  Start(paRiseRight, 8);
  // Rounded cells of the rise: (x, y) in frames 1-2, (x, y-1) in 3, then
  // (x+1, y-1).
  const int wantX[] = {9, 9, 9, 10, 10, 10, 10, 10};
  const int wantY[] = {13, 13, 12, 12, 12, 12, 12, 12};
  for (int f = 0; f < 8; ++f) {
    Step();
    EXPECT_EQ(PlayerCellX(), wantX[f]) << f;
    EXPECT_EQ(PlayerCellY(), wantY[f]) << f;
  }
  EXPECT_EQ(Stage.PlayerAction, paDescendRight);
  for (int f = 0; f < 8; ++f) Step();
  EXPECT_FLOAT_EQ(Stage.PlayerX, PX + 2.0f);
  EXPECT_FLOAT_EQ(Stage.PlayerY, PY);
  EXPECT_EQ(Stage.PlayerAction, paLand);
}

struct SideRiseCase {
  const char* name;
  std::vector<std::pair<std::pair<int, int>, const char*>> cells;  // offsets from the start
  std::uint8_t wantAction;
};

TEST_F(ActionsTest, EndOfADiagonalRise) {
  // The rise to the right ends at (PX+1, PY-1); "ahead" is PX+2.
  const SideRiseCase cases[] = {
      {"ahead free: descent", {}, paDescendRight},
      {"gate ahead below: straight down", {{{2, 0}, "G."}}, paDescend},
      {"wall ahead: straight down", {{{2, -1}, "##"}}, paDescend},
      {"ladder top below lands", {{{1, 0}, "H="}, {{2, -1}, "##"}}, paLand},
      {"updraft below stops", {{{1, 0}, "^^"}, {{2, -1}, "##"}}, paNone},
  };
  for (const SideRiseCase& c : cases) {
    SCOPED_TRACE(c.name);
    TRows rows = Walled();
    for (const auto& [at, token] : c.cells) Put(rows, PX + at.first, PY + at.second, token);
    Build(rows);
    PlacePlayer(PX, PY);
    Start(paRiseRight, 8);
    for (int f = 0; f < 8; ++f) Step();
    EXPECT_EQ(Stage.PlayerAction, c.wantAction);
  }
}

TEST_F(ActionsTest, SideDescentOnIceRidesOnButStraightDescentLands) {
  TRows rows = Walled();
  for (int x = 5; x <= 14; ++x) Put(rows, x, 12, "Ic");
  Build(rows);
  PlacePlayer(PX, 10);
  Start(paDescendLeft, 8);
  for (int f = 0; f < 8; ++f) Step();
  EXPECT_EQ(Stage.PlayerAction, paConveyLeft);
  EXPECT_EQ(Stage.ActionFrames, 8);
  PlacePlayer(PX, 10);
  Start(paDescend, 8);
  for (int f = 0; f < 8; ++f) Step();
  EXPECT_EQ(Stage.PlayerAction, paLand);
  // The other conveyor carries him back.
  for (int x = 5; x <= 14; ++x) SetWork(x, 12, tcConveyorRight);
  PlacePlayer(PX, 10);
  Start(paDescendLeft, 8);
  for (int f = 0; f < 8; ++f) Step();
  EXPECT_EQ(Stage.PlayerAction, paConveyRight);
}

TEST_F(ActionsTest, PassedCellKeyIsCountedAfterALadderTopLanding) {
  TRows rows = Walled();
  Put(rows, PX, PY - 1, "k.");      // the cell passed
  Put(rows, PX + 1, PY, "H=");      // lands on the ladder top
  Put(rows, PX + 2, PY - 1, "##");  // no way on
  Build(rows);
  Stage.KeyCount = 99;
  PlacePlayer(PX, PY);
  Start(paRiseRight, 8);
  for (int f = 0; f < 8; ++f) Step();
  EXPECT_EQ(Stage.PlayerAction, paLand);
  EXPECT_EQ(Stage.KeyObjects.State[1], 1);
  EXPECT_EQ(Stage.KeyCount, 99);
  EXPECT_EQ(sounds_, (std::vector<TSound>{{SndKey, 0}}));
}

TEST_F(ActionsTest, PassedCellGatesKeysAndBalls) {
  TRows rows = Walled();
  Put(rows, 5, 5, "G.");
  Put(rows, 6, 5, "k.");
  Put(rows, 7, 5, "o.");
  Put(rows, 8, 5, "o.");
  Build(rows);
  Stage.GateObjects.State[1] = 1;  // player inside
  CheckPassedCellPickups(5, 5);
  EXPECT_EQ(Stage.GateObjects.State[1], 2);
  EXPECT_EQ(Work(5, 5), tcGateClosed);
  Stage.FrameEventFlags[5] = 1;  // a key sound already this frame
  CheckPassedCellPickups(6, 5);
  EXPECT_EQ(Stage.KeyCount, 1);
  EXPECT_EQ(Stage.KeyObjects.State[1], 1);
  CheckPassedCellPickups(6, 5);  // taken already
  EXPECT_EQ(Stage.KeyCount, 1);
  EXPECT_EQ(sounds_, (std::vector<TSound>{{SndGateClose, 0}}));

  // The first ball: sound only; the last: the frame is finished, snapped,
  // drawn, then the sequence runs.
  std::vector<std::string> calls;
  Screens.SnapMovableObjects = [&] { calls.push_back("snap"); };
  Screens.DrawStageFrame = [&] { calls.push_back("draw"); };
  Screens.PlayMagicBallsDoneSequence = [&] {
    calls.push_back("sequence");
    Stage.MagicBallTotal = 0;
  };
  ASSERT_EQ(Stage.MagicBallTotal, 2);
  sounds_.clear();
  CheckPassedCellPickups(7, 5);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(Stage.MagicBallsTaken, 1);
  CheckPassedCellPickups(8, 5);  // the sound flag is still set this frame
  EXPECT_EQ(calls, (std::vector<std::string>{"snap", "draw", "sequence"}));
  EXPECT_EQ(sounds_, (std::vector<TSound>{{SndMagicBall, 0}}));
}

TEST_F(ActionsTest, GateFlownThroughClosesAtOnce) {
  TRows rows = Walled();
  Put(rows, PX, PY - 1, "G.");
  Put(rows, PX + 1, PY, "H=");
  Put(rows, PX + 2, PY - 1, "##");
  Build(rows);
  PlacePlayer(PX, PY);
  Start(paRiseRight, 8);
  for (int f = 0; f < 8; ++f) Step();
  EXPECT_EQ(Stage.GateObjects.State[1], 2);
  EXPECT_EQ(Work(PX, PY - 1), tcGateClosed);
}

TEST_F(ActionsTest, MagicBallHandOverWaitsOutTheFrame) {
  TRows rows = Walled();
  Put(rows, 7, 5, "o.");
  Build(rows);
  MainUnit.FrameStart = plat::TimeMs();
  std::uint32_t drawnAt = 0;
  Screens.DrawStageFrame = [&] { drawnAt = plat::TimeMs(); };
  CheckPassedCellPickups(7, 5);
  EXPECT_GE(drawnAt - MainUnit.FrameStart, 25u);
}

}  // namespace
}  // namespace actions_test
