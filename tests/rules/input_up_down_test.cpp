// Up and Down: warps and the warp lock, handles, climbs, drops off ladders,
// kicking clouds, riding off on conveyors and launches from stands.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "input_fixture.h"
#include "rules/input_frame.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/screens.h"

namespace rules {
namespace {

// Each test starts on the open field; tests that need warps, or that loop over cases, rebuild the
// stage themselves.
class UpDownInputTest : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    BuildStage(OpenField());
  }
};

// Two warps at (4, 12) and (14, 12); the player on the first.
const TRows kWarps = {
    "########################################", "##....................................##",
    "##....................................##", "##....................................##",
    "##....................................##", "##....................................##",
    "##....................................##", "##....................................##",
    "##....................................##", "##....................................##",
    "##....................................##", "##....................................##",
    "##......Wp..................Wp........##", "########################################",
    "########################################",
};

TEST_F(UpDownInputTest, UpOnAWarpRunsTheWarpAndEndsTheFrame) {
  BuildStage(kWarps);
  PutPlayer(4, 12);
  Stage.IdleTimer = 30;
  Stage.PoseCode = 0;
  // The hook checks the warp state from inside, so JustWarped and the target (the other warp at
  // (14, 12)) must be set before the sequence is played.
  Screens.PlayWarpSequence = [this] {
    calls.push_back("warp");
    EXPECT_EQ(Stage.JustWarped, 1);
    EXPECT_EQ(Stage.WarpTarget[0], 14);
    EXPECT_EQ(Stage.WarpTarget[1], 12);
  };
  InputFrame({.up = true, .esc = true});
  EXPECT_EQ(calls, std::vector<std::string>{"warp"});
  // Up on the warp also clears the idle count from 30 to 0 and sets pose code 3.
  EXPECT_EQ(Stage.IdleTimer, 0);
  EXPECT_EQ(Stage.PoseCode, 3);
  // The frame ended with the warp: Esc was not read.
  EXPECT_EQ(MainUnit.GameState, gsPlay);
  EXPECT_EQ(Input.KeyLatch, 0);
}

// Three frames of held Up warp only once. JustWarped stays 1 while Up is held, a frame with no
// keys clears it, and the next Up warps back.
TEST_F(UpDownInputTest, WarpLockHoldsUntilUpIsReleased) {
  BuildStage(kWarps);
  PutPlayer(4, 12);
  // The sequence puts the player on the other warp.
  Screens.PlayWarpSequence = [this] {
    calls.push_back("warp");
    // Moving the player onto the target is what puts a held Up on a live warp again; without it,
    // the lock would not be exercised.
    Stage.PlayerX = Stage.WarpTarget[0];
    Stage.PlayerY = Stage.WarpTarget[1];
  };
  InputFrame({.up = true});
  InputFrame({.up = true});
  InputFrame({.up = true});
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(Stage.JustWarped, 1);
  InputFrame({});
  EXPECT_EQ(Stage.JustWarped, 0);
  InputFrame({.up = true});
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_EQ(Stage.PlayerX, 4.0f);
}

TEST_F(UpDownInputTest, WhenUpDoesNotWarp) {
  struct Case {
    const char* name;
    std::function<void()> setup;
  };
  // None of these warp: a warp cell made inert, a walk under way, carrying with a ladder cell
  // overhead, and a player not squarely on the warp column.
  const Case cases[] = {
      {"inert warp",
       [] {
         // The warps field is replaced by the open field, so the only warp-like cell is the inert
         // one at (9, 12), where that field stands the player.
         BuildStage(OpenField());
         SetCell(9, 12, tcInertWarp);
       }},
      {"walking", [] { Stage.PlayerAction = paWalkRight; }},
      {"carrying under a ladder",
       [] {
         Stage.CarryFlag = 1;
         SetCell(4, 11, tcLadder);
       }},
      {"between cells", [] { Stage.PlayerX = 4.125f; }},
  };
  for (const Case& c : cases) {
    BuildStage(kWarps);
    PutPlayer(4, 12);
    c.setup();
    InputFrame({.up = true});
    // The fixture's default warp hook records "warp", as the carried-object test below shows, so
    // an empty list means no sequence ran.
    EXPECT_TRUE(calls.empty()) << c.name;
    EXPECT_EQ(Stage.JustWarped, 0) << c.name;
  }
}

// Warping while carrying a jump stand drops it. The carry flag is cleared while kind and index
// stay, and the stand is put down on a whole cell.
TEST_F(UpDownInputTest, WarpLeavesTheCarriedObjectBehind) {
  BuildStage(kWarps);
  PutPlayer(4, 12);
  Stage.PlayerAction = paLadderBelow;
  Stage.JumpStandObjects.Count = 1;
  // The stand sits just off the cell: 3.98 and 11.03 are expected to snap to (4, 11), the cell
  // above the warp, which then holds the jump stand.
  Stage.JumpStandObjects.X[1] = 3.98f;
  Stage.JumpStandObjects.Y[1] = 11.03f;
  Stage.JumpStandObjects.State[1] = 2;
  Stage.CarryFlag = 1;
  Stage.CarryKind = 2;
  Stage.CarryIndex = 1;
  InputFrame({.up = true});
  EXPECT_EQ(calls, std::vector<std::string>{"warp"});
  EXPECT_EQ(Stage.CarryFlag, 0);
  EXPECT_EQ(Stage.CarryKind, 2);
  EXPECT_EQ(Stage.CarryIndex, 1);
  EXPECT_EQ(Stage.JumpStandObjects.X[1], 4.0f);
  EXPECT_EQ(Stage.JumpStandObjects.Y[1], 11.0f);
  EXPECT_EQ(Cell(4, 11), tcJumpStand);
}

// A climb starts with 8 frames, faces back and stores the old side facing. A barrier above does
// not stop it, but a block does. A ladder top, both keys or carrying leave the ladder state as it
// is. A handle cell turns the player to the handle even with Down held, but not during a walk.
TEST_F(UpDownInputTest, UpClimbsFacesHandlesAndGrabsRopeLadders) {
  struct Case {
    const char* name;
    std::function<void()> setup;
    TKeys keys;
    std::uint8_t action;
    std::uint8_t facing;
  };
  const Case cases[] = {
      {"ladder open above", [] { Stage.PlayerAction = paLadderOpenAbove; }, {.up = true}, paClimbUp, fcBack},
      {"ladder both ways", [] { Stage.PlayerAction = paLadderBothWays; }, {.up = true}, paClimbUp, fcBack},
      {"barrier above",
       [] {
         Stage.PlayerAction = paLadderOpenAbove;
         SetCell(9, 11, tcBarrier);
       },
       {.up = true},
       paClimbUp,
       fcBack},
      {"block above",
       [] {
         Stage.PlayerAction = paLadderOpenAbove;
         SetCell(9, 11, tcBlock);
       },
       {.up = true},
       paLadderOpenAbove,
       fcRight},
      {"on top of a ladder", [] { Stage.PlayerAction = paLadderBelow; }, {.up = true}, paLadderBelow, fcRight},
      {"up and down",
       [] { Stage.PlayerAction = paLadderOpenAbove; },
       {.up = true, .down = true},
       paLadderOpenAbove,
       fcRight},
      {"carrying",
       [] {
         Stage.PlayerAction = paLadderOpenAbove;
         Stage.CarryFlag = 1;
       },
       {.up = true},
       paLadderOpenAbove,
       fcRight},
      {"handle", [] { SetCell(9, 12, tcHandle); }, {.up = true}, paNone, fcHandle},
      {"handle with up and down", [] { SetCell(9, 12, tcHandle); }, {.up = true, .down = true}, paNone, fcHandle},
      {"handle while walking",
       [] {
         SetCell(9, 12, tcHandle);
         Stage.PlayerAction = paWalkRight;
       },
       {.up = true},
       paWalkRight,
       fcRight},
  };
  for (const Case& c : cases) {
    BuildStage(OpenField());
    PutPlayer(9, 12, fcRight);
    // This is set to left so that a climb overwriting it with the current right facing can be
    // seen.
    Stage.LastSideFacing = fcLeft;
    c.setup();
    InputFrame(c.keys);
    EXPECT_EQ(Stage.PlayerAction, c.action) << c.name;
    EXPECT_EQ(Stage.PlayerFacing, c.facing) << c.name;
    if (c.action == paClimbUp) {
      EXPECT_EQ(Stage.ActionFrames, 8) << c.name;
      EXPECT_EQ(Stage.LastSideFacing, fcRight) << c.name;
    }
  }

  // A rope ladder falls apart once climbed.
  BuildStage(OpenField());
  SetCell(9, 12, tcRopeLadder);
  Stage.RopeLadderObjects.Count = 2;
  Stage.RopeLadderObjects.X[1] = 9;
  Stage.RopeLadderObjects.Y[1] = 11;
  Stage.RopeLadderObjects.X[2] = 9;
  Stage.RopeLadderObjects.Y[2] = 12;
  Stage.PlayerAction = paLadderOpenAbove;
  InputFrame({.up = true});
  EXPECT_EQ(Stage.PlayerAction, paClimbUp);
  // Climbing from (9, 12) sets state 1 only on the rope ladder slot in the player's cell; slot 1
  // at (9, 11) stays 0.
  EXPECT_EQ(Stage.RopeLadderObjects.State[1], 0);
  EXPECT_EQ(Stage.RopeLadderObjects.State[2], 1);
}

// During a cloud wind-up with no key held, a pending turn of 1 is dropped when the up-right cell
// (10, 11) is taken, and 2 when the up-left cell (8, 11) is. A taken cell on the other side leaves
// the pending turn as it is.
TEST_F(UpDownInputTest, JumpDriftIsDroppedWhenItsCellCloses) {
  struct Case {
    std::uint8_t pending;
    int blockX;
    std::uint8_t after;
  };
  for (const Case c : {Case{1, 10, 0}, Case{1, 8, 1}, Case{2, 8, 0}, Case{2, 10, 2}}) {
    BuildStage(OpenField());
    Stage.PlayerAction = paCloudPress2;
    Stage.ActionFrames = 3;
    Stage.PendingTurn = c.pending;
    SetCell(c.blockX, 11, tcBalloon);
    InputFrame({});
    EXPECT_EQ(Stage.PendingTurn, c.after) << int(c.pending) << " " << c.blockX;
  }
}

// Down on a lift faces the player front unless a warp hook holds him. A ladder below starts an
// 8-frame climb down facing back. An empty cell, a ladder cell over a ladder, or a key under the
// foot of a ladder start a 6-frame fall. Carrying, an updraft below or a plain block change
// nothing.
TEST_F(UpDownInputTest, DownOnALadderClimbsDropsOrStays) {
  struct Case {
    const char* name;
    std::function<void()> setup;
    std::uint8_t action;
    std::uint8_t frames;
    std::uint8_t facing;
  };
  const Case cases[] = {
      {"on a lift", [] { SetCell(9, 13, tcLift); }, paNone, 0, fcFront},
      {"on a lift, held in a warp",
       [] {
         SetCell(9, 13, tcLift);
         Stage.WarpHooked = 1;
       },
       paNone, 0, fcRight},
      {"ladder below", [] { Stage.PlayerAction = paLadderBelow; }, paClimbDown, 8, fcBack},
      {"ladder below, carrying",
       [] {
         Stage.PlayerAction = paLadderBelow;
         Stage.CarryFlag = 1;
       },
       paLadderBelow, 0, fcRight},
      {"open below",
       [] {
         Stage.PlayerAction = paLadderOpenAbove;
         Stage.PlayerFacing = fcBack;
         SetCell(9, 13, tcEmpty);
       },
       paFall, 6, fcLeft},
      {"open below, carrying",
       [] {
         Stage.PlayerAction = paLadderOpenAbove;
         Stage.CarryFlag = 1;
         SetCell(9, 13, tcEmpty);
       },
       paLadderOpenAbove, 0, fcRight},
      {"ladder cell over a ladder",
       [] {
         SetCell(9, 12, tcLadder);
         SetCell(9, 13, tcLadder);
       },
       paFall, 6, fcLeft},
      {"over an updraft",
       [] {
         Stage.PlayerAction = paLadderOpenBelow;
         SetCell(9, 13, tcUpdraft);
       },
       paLadderOpenBelow, 0, fcRight},
      {"open below from the foot of a ladder",
       [] {
         Stage.PlayerAction = paLadderOpenBelow;
         SetCell(9, 13, tcKey);
       },
       paFall, 6, fcLeft},
      {"standing on a block", [] {}, paNone, 0, fcRight},
  };
  for (const Case& c : cases) {
    BuildStage(OpenField());
    PutPlayer(9, 12, fcRight);
    // Every fall case ends facing left, the value set here, so a fall takes its facing from
    // LastSideFacing.
    Stage.LastSideFacing = fcLeft;
    c.setup();
    InputFrame({.down = true});
    EXPECT_EQ(Stage.PlayerAction, c.action) << c.name;
    EXPECT_EQ(Stage.ActionFrames, c.frames) << c.name;
    EXPECT_EQ(Stage.PlayerFacing, c.facing) << c.name;
  }
}

// The player in a ladder cell at (9, 12) with `below` under him.
void OnLadderOver(std::uint8_t below) {
  BuildStage(OpenField());
  SetCell(9, 12, tcLadder);
  SetCell(9, 13, below);
  PutPlayer(9, 12, fcRight);
}

// Down kicks a cloud under a ladder: a pressed value of 1 becomes 2, and the player gets an
// 8-frame open-above ladder state instead of falling.
TEST_F(UpDownInputTest, DownKicksACloudAwayAndKeepsTheWindowOpen) {
  OnLadderOver(tcCloud);
  Stage.CloudObjects.Count = 1;
  Stage.CloudObjects.X[1] = 9;
  Stage.CloudObjects.Y[1] = 13;
  Stage.CloudObjects.CloudPressed[1] = 1;
  InputFrame({.down = true});
  EXPECT_EQ(Stage.CloudObjects.CloudPressed[1], 2);
  EXPECT_EQ(Stage.PlayerAction, paLadderOpenAbove);
  EXPECT_EQ(Stage.ActionFrames, 8);
  // A vanishing cloud is not kicked again.
  Stage.CloudObjects.CloudPressed[1] = 5;
  InputFrame({.down = true});
  EXPECT_EQ(Stage.CloudObjects.CloudPressed[1], 5);
  // Once it has gone, Down drops him.
  SetCell(9, 13, tcEmpty);
  InputFrame({.down = true});
  EXPECT_EQ(Stage.PlayerAction, paFall);
}

// Down over a conveyor rides off in its direction for 8 frames, facing that way, without calling
// the contact check.
TEST_F(UpDownInputTest, DownRidesOffOnAConveyor) {
  OnLadderOver(tcConveyorLeft);
  InputFrame({.down = true});
  EXPECT_EQ(Stage.PlayerAction, paConveyLeft);
  EXPECT_EQ(Stage.ActionFrames, 8);
  EXPECT_EQ(Stage.PlayerFacing, fcLeft);
  EXPECT_TRUE(calls.empty());

  OnLadderOver(tcConveyorRight);
  // A JustWarped of 1 is cleared by the ride, which releases the warp lock.
  Stage.JustWarped = 1;
  InputFrame({.down = true});
  EXPECT_EQ(Stage.PlayerAction, paConveyRight);
  EXPECT_EQ(Stage.PlayerFacing, fcRight);
  EXPECT_EQ(Stage.JustWarped, 0);

  // A wall, or a carried object with no room: the contact check decides.
  for (const std::function<void()>& blocked :
       {std::function<void()>([] { SetCell(8, 12, tcBlock); }), std::function<void()>([] {
          Stage.CarryFlag = 1;
          SetCell(8, 12, tcGateOpen);
        })}) {
    // This is cleared on each pass, or the second case would also see the contact entry the first
    // one recorded.
    calls.clear();
    OnLadderOver(tcConveyorLeft);
    blocked();
    InputFrame({.down = true});
    EXPECT_EQ(Stage.PlayerAction, paConveyLeft);
    // When blocked, the conveyor action is still set but with 0 frames, and the contact check is
    // called once instead of a move.
    EXPECT_EQ(Stage.ActionFrames, 0);
    EXPECT_EQ(calls, std::vector<std::string>{"contact"});
  }
}

TEST_F(UpDownInputTest, DownLaunchesFromAStandAtTheFootOfALadder) {
  struct Case {
    const char* name;
    std::uint8_t stand;
    std::uint8_t spent;
    std::uint8_t carry;
    int blockRow;
    std::uint8_t action;
    std::uint8_t pose;
  };
  // Pose 6 with room above, and 22 with a block two rows above the player at row 10. Carrying
  // moves the test one row higher, so row 10 gives 6 and row 9 gives 22. A spent one-shot stand
  // launches nothing, but the facing still becomes left.
  const Case cases[] = {
      {"jump stand, room above", tcJumpStand, 0, 0, 0, paStandLaunch, 6},
      {"jump stand, block two above", tcJumpStand, 0, 0, 10, paStandLaunch, 22},
      {"jump stand, carrying, block two above", tcJumpStand, 0, 1, 10, paStandLaunch, 6},
      {"jump stand, carrying, block three above", tcJumpStand, 0, 1, 9, paStandLaunch, 22},
      {"one-shot stand", tcOneShotStand, 0, 0, 0, paStandLaunch, 6},
      {"spent one-shot stand", tcOneShotStand, 1, 0, 0, paNone, 0},
  };
  for (const Case& c : cases) {
    OnLadderOver(c.stand);
    Stage.PlayerFacing = fcBack;
    Stage.LastSideFacing = fcLeft;
    if (c.blockRow != 0) SetCell(9, c.blockRow, tcBlock);
    Stage.CarryFlag = c.carry;
    // Slot 2 stands under the player; slot 1 elsewhere.
    TMovableTable& t = c.stand == tcJumpStand ? static_cast<TMovableTable&>(Stage.JumpStandObjects)
                                              : static_cast<TMovableTable&>(Stage.OneShotStandObjects);
    // The stand under the player is slot 2, so the StandIndex check shows the stand is found by
    // its position, not taken as the first slot.
    t.Count = 2;
    t.X[1] = 3.0f;
    t.Y[1] = 12.0f;
    t.X[2] = 9.0f;
    t.Y[2] = 13.0f;
    Stage.OneShotStandObjects.StandSpent[2] = c.spent;
    InputFrame({.down = true});
    EXPECT_EQ(Stage.PlayerAction, c.action) << c.name;
    EXPECT_EQ(Stage.PlayerFacing, fcLeft) << c.name;
    if (c.action == paStandLaunch) {
      EXPECT_EQ(Stage.ActionFrames, 20) << c.name;
      EXPECT_EQ(Stage.PlayerPose, c.pose) << c.name;
      // StandKind is 1 for a jump stand and 2 for a one-shot stand.
      EXPECT_EQ(Stage.StandKind, c.stand == tcJumpStand ? 1 : 2) << c.name;
      EXPECT_EQ(Stage.StandIndex, 2) << c.name;
    }
  }
}

}  // namespace
}  // namespace rules
