// Z and X: the jump wind-up, lift control and the handle turn, use and
// put-down; one action per press.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "input_fixture.h"
#include "rules/input_frame.h"
#include "services/input.h"
#include "services/main_unit.h"

namespace rules {
namespace {

// Every test starts on the open field: the player at (9, 12) facing right, on the floor of row 13.
class KeysInputTest : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    BuildStage(OpenField());
  }
};

// A jump press moves to paCloudPress1 for 6 frames, clears PendingTurn and sets the latch; each
// case below either allows or refuses it from the player's place and state.
TEST_F(KeysInputTest, JumpKeyStartsTheWindUpWhereThePlayerStands) {
  struct Case {
    const char* name;
    std::function<void()> setup;
    bool jumps;
  };
  const Case cases[] = {
      {"plain ground", [] {}, true},
      {"facing left", [] { Stage.PlayerFacing = fcLeft; }, true},
      {"carrying", [] { Stage.CarryFlag = 1; }, false},
      {"forbidden floor", [] { Stage.ForbiddenGlow = 1; }, false},
      {"facing front", [] { Stage.PlayerFacing = fcFront; }, false},
      {"facing back", [] { Stage.PlayerFacing = fcBack; }, false},
      {"key latched", [] { Input.KeyLatch = 1; }, false},
      {"walking",
       [] {
         Stage.PlayerAction = paWalkRight;
         Stage.ActionFrames = 3;
       },
       false},
      {"on top of a ladder", [] { Stage.PlayerAction = paLadderBelow; }, true},
      {"in a ladder cell",
       [] {
         Stage.PlayerAction = paLadderBelow;
         SetCell(9, 12, tcLadder);
       },
       false},
      {"ladder over ground", [] { Stage.PlayerAction = paLadderOpenAbove; }, true},
      {"ladder over a hole",
       [] {
         Stage.PlayerAction = paLadderOpenAbove;
         SetCell(9, 13, tcEmpty);
       },
       false},
      {"ladder over an updraft",
       [] {
         Stage.PlayerAction = paLadderOpenAbove;
         SetCell(9, 13, tcUpdraft);
       },
       false},
      {"updraft over a hole",
       [] {
         SetCell(9, 12, tcUpdraft);
         SetCell(9, 13, tcEmpty);
       },
       false},
      {"updraft over ground", [] { SetCell(9, 12, tcUpdraft); }, true},
      {"on a lift facing sideways", [] { SetCell(9, 13, tcLift); }, true},
  };
  for (const Case& c : cases) {
    BuildStage(OpenField());
    Input = {};
    // A nonzero PendingTurn lets the test see a jump clear it.
    Stage.PendingTurn = 2;
    c.setup();
    // A refused press must leave the action exactly as the setup left it.
    const std::uint8_t before = Stage.PlayerAction;
    InputFrame({.z = true});
    EXPECT_EQ(Stage.PlayerAction, c.jumps ? std::uint8_t{paCloudPress1} : before) << c.name;
    if (c.jumps) {
      EXPECT_EQ(Stage.ActionFrames, 6) << c.name;
      EXPECT_EQ(Stage.PendingTurn, 0) << c.name;
      EXPECT_EQ(Input.KeyLatch, 1) << c.name;
    }
  }
}

TEST_F(KeysInputTest, JumpFromACloudMarksIt) {
  // Two clouds at (8, 13) and (9, 13); only object 2, under the player, is marked pressed, and not
  // at all while WarpHooked is set. Objects are numbered from 1.
  for (std::uint8_t hooked : {0, 1}) {
    BuildStage(OpenField());
    SetCell(9, 13, tcCloud);
    Stage.CloudObjects.Count = 2;
    Stage.CloudObjects.X[1] = 8;
    Stage.CloudObjects.Y[1] = 13;
    Stage.CloudObjects.X[2] = 9;
    Stage.CloudObjects.Y[2] = 13;
    Stage.WarpHooked = hooked;
    Input = {};
    InputFrame({.z = true});
    EXPECT_EQ(Stage.PlayerAction, paCloudPress1);
    EXPECT_EQ(Stage.CloudObjects.CloudPressed[1], 0);
    EXPECT_EQ(Stage.CloudObjects.CloudPressed[2], hooked ? 0 : 1);
  }
}

TEST_F(KeysInputTest, LiftControlStartsFacingFrontAndEndsWithTheNextPress) {
  BuildStage({
      "########################################",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##......P>..................P>........##",
      "##......L0..................L1........##",
      "########################################",
      "########################################",
  });
  // Facing front above the second lift (column 14) selects lift 2; the X press also raises
  // AltChannel from 4 to 5 and restarts FrontTimer, which the same call then counts to 1.
  PutPlayer(14, 11, fcFront);
  MainUnit.AltChannel = 4;
  Stage.FrontTimer = 50;
  InputFrame({.x = true});
  EXPECT_EQ(Stage.PlayerAction, paLiftControl);
  EXPECT_EQ(Stage.ActiveLift, 2);
  EXPECT_EQ(Input.KeyLatch, 1);
  EXPECT_EQ(Stage.ActionFrames, 0);
  EXPECT_EQ(MainUnit.AltChannel, 5);
  EXPECT_EQ(Stage.FrontTimer, 1);  // restarted, then counted
  // Held on: nothing more until every key is up.
  InputFrame({.x = true});
  EXPECT_EQ(Stage.PlayerAction, paLiftControl);
  EXPECT_TRUE(calls.empty());
  // A new press leaves, and the contact check chooses what comes next.
  Input.KeyLatch = 0;
  InputFrame({.z = true});
  EXPECT_EQ(Stage.PlayerAction, paNone);
  EXPECT_EQ(Input.KeyLatch, 1);
  EXPECT_EQ(calls, std::vector<std::string>{"contact"});
  EXPECT_EQ(MainUnit.AltChannel, 4);
  // Not while the lift is moving.
  Stage.PlayerAction = paLiftControl;
  // A nonzero ActionFrames means the lift is still moving, so the press is ignored.
  Stage.ActionFrames = 5;
  Input.KeyLatch = 0;
  InputFrame({.z = true});
  EXPECT_EQ(Stage.PlayerAction, paLiftControl);

  // On a lift, Down faces front; then Z starts lift control.
  PutPlayer(4, 11, fcRight);
  Stage.PlayerAction = paNone;
  Stage.ActionFrames = 0;
  Input.KeyLatch = 0;
  InputFrame({.down = true});
  EXPECT_EQ(Stage.PlayerFacing, fcFront);
  InputFrame({.z = true});
  EXPECT_EQ(Stage.PlayerAction, paLiftControl);
  EXPECT_EQ(Stage.ActiveLift, 1);
}

TEST_F(KeysInputTest, HandleTurnNeedsALiftAndAnIntactRopeLadderBelow) {
  struct Case {
    const char* name;
    std::function<void()> setup;
    bool turns;
  };
  // The turn needs the player facing fcHandle, at least one lift, and, when the cell below is a
  // rope ladder, that ladder not in state 3. A refused press leaves the latch at 0.
  const Case cases[] = {
      {"handle over ground", [] {}, true},
      {"no lift in the stage", [] { Stage.LiftObjects.Count = 0; }, false},
      {"intact rope ladder below", [] { SetCell(9, 13, tcRopeLadder); }, true},
      {"rope ladder falling apart below",
       [] {
         SetCell(9, 13, tcRopeLadder);
         // State 3 of the rope ladder under the handle refuses the turn; the state left by the
         // build allows it.
         Stage.RopeLadderObjects.State[1] = 3;
       },
       false},
      {"not gripping", [] { Stage.PlayerFacing = fcFront; }, false},
  };
  for (const Case& c : cases) {
    BuildStage(OpenField());
    SetCell(9, 12, tcHandle);
    SetCell(3, 5, tcLift);
    Stage.LiftObjects.Count = 1;
    Stage.LiftObjects.X[1] = 3.0f;
    Stage.LiftObjects.Y[1] = 5.0f;
    Stage.RopeLadderObjects.Count = 1;
    Stage.RopeLadderObjects.X[1] = 9;
    Stage.RopeLadderObjects.Y[1] = 13;
    Stage.PlayerFacing = fcHandle;
    Input = {};
    c.setup();
    InputFrame({.x = true});
    EXPECT_EQ(Stage.PlayerAction, c.turns ? paHandleTurn : paNone) << c.name;
    EXPECT_EQ(Input.KeyLatch, c.turns ? 1 : 0) << c.name;
  }
}

// Walked into a handle's cell the player still faces the way he came: Z
// starts a jump there. Up grips the handle; only then does Z take it.
TEST_F(KeysInputTest, AHandleIsTakenOnlyOnceUpHasGrippedIt) {
  SetCell(9, 12, tcHandle);
  SetCell(3, 5, tcLift);
  Stage.LiftObjects.Count = 1;
  Stage.LiftObjects.X[1] = 3.0f;
  Stage.LiftObjects.Y[1] = 5.0f;
  ASSERT_EQ(Stage.PlayerFacing, fcRight);
  InputFrame({.z = true});
  EXPECT_EQ(Stage.PlayerAction, paCloudPress1);
  // Undoes the jump so the Up press starts from standing with no latch.
  Stage.PlayerAction = paNone;
  Stage.ActionFrames = 0;
  Input.KeyLatch = 0;
  InputFrame({.up = true});
  EXPECT_EQ(Stage.PlayerFacing, fcHandle);
  EXPECT_EQ(Stage.PlayerAction, paNone);
  InputFrame({.z = true});
  EXPECT_EQ(Stage.PlayerAction, paHandleTurn);
}

TEST_F(KeysInputTest, UseKeyReachesOrPutsDown) {
  struct Case {
    const char* name;
    std::function<void()> setup;
    std::uint8_t action;
    std::uint8_t latch;
  };
  // X starts a use (paUseStart) or, when carrying, a put-down (paPutDownStart), each for 6 frames
  // with the latch set. A put-down needs the front cell empty or an OFF block, and the cell above
  // it free.
  const Case cases[] = {
      {"use", [] {}, paUseStart, 1},
      {"use from a ladder rest", [] { Stage.PlayerAction = paLadderOpenBelow; }, paUseStart, 1},
      {"sealed floor", [] { Stage.SealedGlow = 1; }, paNone, 0},
      {"facing front", [] { Stage.PlayerFacing = fcFront; }, paNone, 0},
      {"put down", [] { Stage.CarryFlag = 1; }, paPutDownStart, 1},
      {"put down onto an OFF block",
       [] {
         Stage.CarryFlag = 1;
         SetCell(10, 12, tcOffBlock);
       },
       paPutDownStart, 1},
      {"put down, front taken",
       [] {
         Stage.CarryFlag = 1;
         SetCell(10, 12, tcKey);
       },
       paNone, 0},
      {"put down, no room above the front",
       [] {
         Stage.CarryFlag = 1;
         SetCell(10, 11, tcBlock);
       },
       paNone, 0},
      {"put down left",
       [] {
         // Facing left the front cell is (8, 12), so the block above (10, 12) no longer matters.
         Stage.CarryFlag = 1;
         Stage.PlayerFacing = fcLeft;
         SetCell(10, 11, tcBlock);
       },
       paPutDownStart, 1},
  };
  for (const Case& c : cases) {
    BuildStage(OpenField());
    Input = {};
    c.setup();
    InputFrame({.x = true});
    EXPECT_EQ(Stage.PlayerAction, c.action) << c.name;
    EXPECT_EQ(Input.KeyLatch, c.latch) << c.name;
    // A refused press leaves ActionFrames at 0 and the latch clear, so the next frame may try
    // again.
    EXPECT_EQ(Stage.ActionFrames, c.action != paNone ? 6 : 0) << c.name;
  }
}

}  // namespace
}  // namespace rules
