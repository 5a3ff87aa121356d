// Lift steering from the lift and from a handle: the rider stack, block
// tests, the cells a move reserves, axis switches and lift selection.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "input_fixture.h"
#include "rules/input_frame.h"
#include "rules/input_lift.h"
#include "rules/settle.h"
#include "services/main_unit.h"

namespace rules {
namespace {

class LiftInputTest : public RulesTest {
 protected:
  // The player rides the lift in slot 1 at (9, 8), operating it.
  void Ride(const char* liftToken, float playerX = 9.0f, float playerY = 7.0f) {
    TRows rows = OpenField();
    std::string row8 = "##....................................##";
    row8.replace(2 * 9, 2, liftToken);
    row8_ = row8;
    rows[8] = row8_.c_str();
    BuildStage(rows);
    Stage.PlayerX = playerX;
    Stage.PlayerY = playerY;
    Stage.PlayerFacing = fcFront;
    Stage.PlayerAction = paLiftControl;
  }
  // Puts a movable object of `code` at (x, y) into its table.
  static int Place(std::uint8_t code, int x, int y) {
    SetCell(x, y, code);
    const int kind = code == tcBalloon            ? mkBalloon
                     : code == tcJumpStand        ? mkJumpStand
                     : code == tcOneShotStand     ? mkOneShotStand
                     : code == tcConveyorReverser ? mkReverser
                                                  : mkSwitch;
    TMovableTable* t = &MovableTable(kind);
    const int i = ++t->Count;
    t->X[i] = static_cast<float>(x);
    t->Y[i] = static_cast<float>(y);
    if (code == tcSwitchA) Stage.SwitchObjects.SwitchIsA[i] = 1;
    return i;
  }

  std::string row8_;
};

TEST_F(LiftInputTest, RiderStackIsTheUnbrokenColumnAboveTheLift) {
  Ride("L0");
  Place(tcBalloon, 9, 6);
  Place(tcBalloon, 9, 5);
  Place(tcJumpStand, 9, 4);
  Place(tcBalloon, 9, 2);  // above a gap
  BuildRiderStack(true);
  EXPECT_EQ(Stage.RiderCount, 4);
  EXPECT_EQ(Stage.RiderKind[0], rkPlayer);
  EXPECT_EQ(Stage.RiderKind[1], rkBalloon);
  EXPECT_EQ(Stage.RiderKind[2], rkBalloon);
  EXPECT_EQ(Stage.RiderKind[3], rkJumpStand);
  EXPECT_EQ(Stage.RiderIndex[0], 0);
  EXPECT_EQ(Stage.RiderIndex[1], 1);
  EXPECT_EQ(Stage.RiderIndex[2], 2);
  EXPECT_EQ(Stage.RiderIndex[3], 1);
  EXPECT_EQ(Stage.RiderKind[4], 0);
  EXPECT_EQ(Stage.LiftMode, 1);

  // Standing in a ladder cell he is the top of the stack.
  SetCell(9, 7, tcLadder);
  BuildRiderStack(true);
  EXPECT_EQ(Stage.RiderCount, 1);
  EXPECT_EQ(Stage.RiderKind[1], 0);

  // A carried object in a ladder cell ends the stack when asked.
  SetCell(9, 7, tcEmpty);
  Stage.CarryFlag = 1;
  Stage.CarryKind = 1;
  Stage.CarryIndex = 1;
  SetCell(9, 6, tcLadder);
  BuildRiderStack(true);
  EXPECT_EQ(Stage.RiderCount, 2);
  BuildRiderStack(false);
  EXPECT_EQ(Stage.RiderCount, 4);
}

TEST_F(LiftInputTest, SidewaysMoveReservesTheCellsOfLiftAndRiders) {
  Ride("L0");
  const int balloon = Place(tcBalloon, 9, 6);
  const int sw = Place(tcSwitchB, 9, 5);
  Stage.FrontTimer = 100;
  InputFrame({.left = true});
  EXPECT_EQ(Cell(9, 8), tcEmpty);
  EXPECT_EQ(Cell(8, 8), tcLift);
  EXPECT_EQ(Cell(9, 6), tcEmpty);
  EXPECT_EQ(Cell(8, 6), tcBalloon);
  EXPECT_EQ(Cell(9, 5), tcEmpty);
  EXPECT_EQ(Cell(8, 5), tcSwitchB);  // keeps its face
  EXPECT_EQ(Stage.BalloonObjects.FallTimer[balloon], 8);
  EXPECT_EQ(Stage.SwitchObjects.FallTimer[sw], 8);
  EXPECT_EQ(Stage.LiftObjects.LiftMotion[1], lmLeft);
  EXPECT_EQ(Stage.ActionFrames, 8);
  EXPECT_EQ(Stage.PlayerAction, paLiftControl);
  // Restarted by the move, then counted on by the front-facing counter.
  EXPECT_EQ(Stage.FrontTimer, 1);
  EXPECT_EQ(Stage.RiderCount, 3);
  // The runner holds the window shut while it moves: no second move.
  InputFrame({.left = true});
  EXPECT_EQ(Cell(7, 8), tcEmpty);

  // Right; a gag already under way keeps its front count.
  Ride("L0");
  Place(tcBalloon, 9, 6);
  Stage.FrontTimer = 400;
  InputFrame({.right = true});
  EXPECT_EQ(Cell(10, 8), tcLift);
  EXPECT_EQ(Cell(10, 6), tcBalloon);
  EXPECT_EQ(Stage.LiftObjects.LiftMotion[1], lmRight);
  EXPECT_GT(Stage.FrontTimer, 399);
}

TEST_F(LiftInputTest, BlockedSidewaysMoveMovesNothingAndSwitchesAxis) {
  struct Case {
    const char* name;
    const char* lift;
    std::function<void()> setup;
    std::uint8_t typeAfter;
  };
  const Case cases[] = {
      {"wall beside the second rider", "L0", [] { SetCell(8, 6, tcBlock); }, 0},
      {"wall beside the second rider, switching lift", "L2", [] { SetCell(8, 6, tcBlock); }, 3},
      {"destination taken", "L2", [] { SetCell(8, 8, tcKey); }, 3},
      {"gate beside the player with a rider above", "L0", [] { SetCell(8, 7, tcGateOpen); }, 0},
      {"the player beside a rider (steering from elsewhere)", "L0",
       [] {
         Place(tcBalloon, 9, 7);
         Stage.PlayerX = 8.0f;
         Stage.PlayerY = 7.0f;
       },
       0},
  };
  for (const Case& c : cases) {
    Ride(c.lift);
    Place(tcBalloon, 9, 6);
    c.setup();
    const TCellMap before = Stage.WorkMap;
    MainUnit.AltChannel = 4;
    InputFrame({.left = true});
    EXPECT_EQ(Stage.WorkMap, before) << c.name;
    EXPECT_EQ(Stage.LiftObjects.LiftMotion[1], lmStopped) << c.name;
    EXPECT_EQ(Stage.ActionFrames, 0) << c.name;
    EXPECT_EQ(Stage.LiftObjects.LiftType[1], c.typeAfter) << c.name;
    EXPECT_EQ(MainUnit.AltChannel, c.typeAfter == 3 ? 5 : 4) << c.name;
  }
  // The switched lift no longer takes the key: held on, nothing repeats.
  Ride("L2");
  SetCell(8, 8, tcBlock);
  MainUnit.AltChannel = 4;
  for (int f = 0; f < 3; ++f) InputFrame({.left = true});
  EXPECT_EQ(Stage.LiftObjects.LiftType[1], 3);
  EXPECT_EQ(MainUnit.AltChannel, 5);

  // An open gate beside the player alone does not block.
  Ride("L0");
  SetCell(8, 7, tcGateOpen);
  InputFrame({.left = true});
  EXPECT_EQ(Cell(8, 8), tcLift);
}

TEST_F(LiftInputTest, UpMoveChecksTheTopOfTheStack) {
  struct Case {
    const char* name;
    const char* lift;
    std::function<void()> setup;
    bool moves;
    std::uint8_t typeAfter;
  };
  const Case cases[] = {
      {"free", "L1", [] {}, true, 1},
      {"block over the player", "L1", [] { SetCell(9, 6, tcBlock); }, false, 1},
      {"block over the player, switching lift", "L3", [] { SetCell(9, 6, tcBlock); }, false, 2},
      {"standing in a key cell", "L1", [] { SetCell(9, 7, tcKey); }, false, 1},
      {"balloon on top, room above it", "L1", [] { Place(tcBalloon, 9, 6); }, true, 1},
      {"balloon on top, ladder above it", "L1",
       [] {
         Place(tcBalloon, 9, 6);
         SetCell(9, 5, tcLadder);
       },
       false, 1},
      {"carried balloon, ladder above it", "L1",
       [] {
         Place(tcBalloon, 9, 6);
         Stage.CarryFlag = 1;
         Stage.CarryKind = 1;
         Stage.CarryIndex = 1;
         SetCell(9, 5, tcLadder);
       },
       true, 1},
  };
  for (const Case& c : cases) {
    Ride(c.lift);
    c.setup();
    InputFrame({.up = true});
    EXPECT_EQ(Stage.LiftObjects.LiftMotion[1], c.moves ? lmUp : lmStopped) << c.name;
    EXPECT_EQ(Stage.LiftObjects.LiftType[1], c.typeAfter) << c.name;
    EXPECT_EQ(Cell(9, 7) == tcLift, c.moves) << c.name;
    EXPECT_EQ(Cell(9, 8) == tcEmpty, c.moves) << c.name;
    if (c.moves && Stage.BalloonObjects.Count > 0 && Stage.CarryFlag == 0) {
      EXPECT_EQ(Cell(9, 5), tcBalloon) << c.name;
      EXPECT_EQ(Stage.BalloonObjects.FallTimer[1], 8) << c.name;
    }
  }
  // An empty lift moves up only into a free cell.
  Ride("L1", 14.0f, 12.0f);
  Stage.PlayerFacing = fcHandle;
  Stage.PlayerAction = paHandleTurn;
  SetCell(9, 7, tcBlock);
  InputFrame({.up = true, .shift = true});
  EXPECT_EQ(Stage.LiftObjects.LiftMotion[1], lmStopped);
  SetCell(9, 7, tcOffBlock);
  InputFrame({.up = true, .shift = true});
  EXPECT_EQ(Stage.LiftObjects.LiftMotion[1], lmUp);
  EXPECT_EQ(Stage.RiderCount, 0);
}

TEST_F(LiftInputTest, DownMoveRefusesACarrierInAPickupCell) {
  Ride("L1");
  Place(tcBalloon, 9, 6);
  Stage.CarryFlag = 1;
  Stage.CarryKind = 1;
  Stage.CarryIndex = 1;
  Stage.BalloonObjects.State[1] = 2;
  SetCell(9, 7, tcKey);
  InputFrame({.down = true});
  EXPECT_EQ(Stage.LiftObjects.LiftMotion[1], lmStopped);
  EXPECT_EQ(Cell(9, 9), tcEmpty);

  // Not carrying: the lift goes down first, then the riders bottom up; the
  // carried object is left to the runner.
  Ride("L1");
  Place(tcBalloon, 9, 6);
  Place(tcBalloon, 9, 5);
  InputFrame({.down = true});
  EXPECT_EQ(Stage.LiftObjects.LiftMotion[1], lmDown);
  EXPECT_EQ(Cell(9, 9), tcLift);
  EXPECT_EQ(Cell(9, 8), tcEmpty);
  EXPECT_EQ(Cell(9, 7), tcBalloon);
  EXPECT_EQ(Cell(9, 6), tcBalloon);
  EXPECT_EQ(Cell(9, 5), tcEmpty);

  // A blocked switching lift changes axis.
  Ride("L3");
  SetCell(9, 9, tcBlock);
  InputFrame({.down = true});
  EXPECT_EQ(Stage.LiftObjects.LiftType[1], 2);
}

TEST_F(LiftInputTest, WrongAxisOrOtherKeysDoNothing) {
  for (const TKeys keys : {TKeys{.left = true}, TKeys{.left = true, .up = true}}) {
    Ride("L1");
    const TCellMap before = Stage.WorkMap;
    InputFrame(keys);
    EXPECT_EQ(Stage.WorkMap, before);
    EXPECT_EQ(Stage.ActionFrames, 0);
  }
  Ride("L0");
  InputFrame({.left = true, .up = true});
  EXPECT_EQ(Cell(8, 8), tcEmpty);
}

TEST_F(LiftInputTest, HandleSelectsLiftsInReadingOrderAndWraps) {
  // A (4, 3), B (10, 3), C (6, 8): slots in column order A 1, C 2, B 3.
  BuildStage({
      "########################################",
      "##....................................##",
      "##....................................##",
      "##......L0..........L0................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##..........L0........................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##................Hd..................##",
      "########################################",
      "########################################",
  });
  Stage.PlayerFacing = fcHandle;
  Stage.PlayerAction = paHandleTurn;
  Stage.ActiveLift = 3;  // B
  InputFrame({.left = true});
  EXPECT_EQ(Stage.ActiveLift, 1);
  EXPECT_EQ(Stage.DirectionDelay, 3);

  Stage.DirectionDelay = 0;
  Stage.ActiveLift = 3;
  InputFrame({.right = true});
  EXPECT_EQ(Stage.ActiveLift, 2);
  // Held on: the next selection comes four calls later, and wraps to A.
  for (int call = 2; call <= 4; ++call) {
    InputFrame({.right = true});
    EXPECT_EQ(Stage.ActiveLift, 2) << call;
  }
  InputFrame({.right = true});
  EXPECT_EQ(Stage.ActiveLift, 1);

  // Up and Down scan the columns.
  Stage.DirectionDelay = 0;
  Stage.ActiveLift = 2;  // C
  InputFrame({.up = true});
  EXPECT_EQ(Stage.ActiveLift, 1);  // up column 6, then column 5, then column 4
  Stage.DirectionDelay = 0;
  InputFrame({.down = true});
  EXPECT_EQ(Stage.ActiveLift, 2);

  // Shift steers the active lift instead.
  Stage.DirectionDelay = 0;
  Stage.ActiveLift = 1;
  InputFrame({.right = true, .shift = true});
  EXPECT_EQ(Cell(5, 3), tcLift);
  EXPECT_EQ(Stage.LiftObjects.LiftMotion[1], lmRight);
  EXPECT_EQ(Stage.DirectionDelay, 0);
}

}  // namespace
}  // namespace rules
