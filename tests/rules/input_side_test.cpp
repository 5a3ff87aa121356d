// Left and Right: walks, turns, treading against conveyors, Shift turns,
// the carry guard, key doors and the held key during launches.
#include <gtest/gtest.h>

#include <functional>

#include "input_fixture.h"
#include "rules/input_frame.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/screens.h"

namespace rules {
namespace {

// Each test starts on the open field built after the base setup; tests that loop rebuild it per
// case, so cells and stage fields set by one case do not carry into the next.
class SideInputTest : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    BuildStage(OpenField());
  }
};

// The player stands at (9, 12) on the floor of row 13.
TEST_F(SideInputTest, WalksTurnsAndTreads) {
  struct Case {
    const char* name;
    std::function<void()> setup;
    TKeys keys;
    std::uint8_t action;
    std::uint8_t frames;
    std::uint8_t facing;
  };
  // In these rows a fresh walk runs 8 frames and treading against a conveyor runs 16. Both keys
  // together do nothing and the facing stays right. A wall, or a key door with no key, only turns
  // the player. Falling or a conveyor ride only turns, keeping action and frames, and a walk
  // already mid-step does not turn. With Shift the player turns on a block but walks on ice,
  // unless his own cell is a ladder or an updraft. Shift while animating does nothing at all.
  const Case cases[] = {
      {"left", [] {}, {.left = true}, paWalkLeft, 8, fcLeft},
      {"right", [] {}, {.right = true}, paWalkRight, 8, fcRight},
      {"both keys", [] {}, {.left = true, .right = true}, paNone, 0, fcRight},
      {"wall", [] { SetCell(8, 12, tcBlock); }, {.left = true}, paNone, 0, fcLeft},
      {"key door without a key", [] { SetCell(8, 12, tcKeyDoor); }, {.left = true}, paNone, 0, fcLeft},
      {"against a conveyor",
       [] { SetCell(9, 13, tcConveyorRight); },
       {.left = true},
       paWalkAgainstConveyor,
       16,
       fcLeft},
      {"with a conveyor", [] { SetCell(9, 13, tcConveyorLeft); }, {.left = true}, paWalkLeft, 8, fcLeft},
      {"right against a conveyor",
       [] { SetCell(9, 13, tcConveyorLeft); },
       {.right = true},
       paWalkAgainstConveyor,
       16,
       fcRight},
      {"held in a warp on a conveyor",
       [] {
         SetCell(9, 13, tcConveyorRight);
         // WarpHooked makes the right-running conveyor count for nothing, so Left starts a plain
         // 8-frame walk instead of a tread.
         Stage.WarpHooked = 1;
       },
       {.left = true},
       paWalkLeft,
       8,
       fcLeft},
      {"into an open gate", [] { SetCell(8, 12, tcGateOpen); }, {.left = true}, paWalkLeft, 8, fcLeft},
      {"off a ladder rest", [] { Stage.PlayerAction = paLadderBelow; }, {.left = true}, paWalkLeft, 8, fcLeft},
      {"conveyor ride goes on",
       [] {
         Stage.PlayerAction = paConveyRight;
         Stage.ActionFrames = 3;
       },
       {.left = true},
       paConveyRight,
       3,
       fcLeft},
      {"falling: turn only",
       [] {
         Stage.PlayerAction = paFall;
         Stage.ActionFrames = 4;
       },
       {.left = true},
       paFall,
       4,
       fcLeft},
      {"mid-walk: no turn",
       [] {
         Stage.PlayerAction = paWalkRight;
         Stage.ActionFrames = 4;
         // With ActionAnim set, the walk to the right is mid-step, so Left neither turns the
         // player nor restarts the walk.
         Stage.ActionAnim = 1;
       },
       {.left = true},
       paWalkRight,
       4,
       fcRight},
      {"shift on a block", [] {}, {.left = true, .shift = true}, paNone, 0, fcLeft},
      {"shift on ice", [] { SetCell(9, 13, tcIceBlock); }, {.left = true, .shift = true}, paWalkLeft, 8, fcLeft},
      {"shift on ice in a ladder",
       [] {
         SetCell(9, 13, tcIceBlock);
         SetCell(9, 12, tcLadder);
       },
       {.left = true, .shift = true},
       paNone,
       0,
       fcLeft},
      {"shift on ice in an updraft",
       [] {
         SetCell(9, 13, tcIceBlock);
         SetCell(9, 12, tcUpdraft);
       },
       {.left = true, .shift = true},
       paNone,
       0,
       fcLeft},
      {"shift while animating", [] { Stage.ActionAnim = 1; }, {.left = true, .shift = true}, paNone, 0, fcRight},
  };
  for (const Case& c : cases) {
    BuildStage(OpenField());
    c.setup();
    InputFrame(c.keys);
    EXPECT_EQ(Stage.PlayerAction, c.action) << c.name;
    EXPECT_EQ(Stage.ActionFrames, c.frames) << c.name;
    EXPECT_EQ(Stage.PlayerFacing, c.facing) << c.name;
    EXPECT_EQ(Stage.PlayerX, 9.0f) << c.name;
    if (c.action == paWalkLeft || c.action == paWalkRight) {
      EXPECT_EQ(Stage.ActionAnim, 1) << c.name;
      EXPECT_EQ(Stage.PlayerPose, 0) << c.name;
    }
  }
}

// Left and Z are held together. The walk is chosen first, StandLaunched is cleared to 0 and the
// key latch stays 0, so Z has no effect in this frame.
TEST_F(SideInputTest, WalkStartsBeforeTheJumpKeyIsRead) {
  Stage.StandLaunched = 1;
  InputFrame({.left = true, .z = true});
  EXPECT_EQ(Stage.PlayerAction, paWalkLeft);
  EXPECT_EQ(Stage.StandLaunched, 0);
  EXPECT_EQ(Input.KeyLatch, 0);
}

// While carrying, a sideways key is refused when an open gate lies ahead or something fills the
// diagonal cell above. The player still faces the key's side, no action starts, and the rest of
// the frame is skipped.
TEST_F(SideInputTest, CarryGuardStopsTheWholeFrame) {
  struct Case {
    const char* name;
    int dir;
    std::function<void()> setup;
  };
  const Case cases[] = {
      {"open gate left", -1, [] { SetCell(8, 12, tcGateOpen); }},
      {"block up-left", -1, [] { SetCell(8, 11, tcBlock); }},
      {"key up-right", 1, [] { SetCell(10, 11, tcKey); }},
  };
  for (const Case& c : cases) {
    BuildStage(OpenField());
    c.setup();
    Stage.CarryFlag = 1;
    Stage.IdleTimer = 50;
    Stage.DirectionDelay = 2;
    InputFrame({.left = c.dir<0, .right = c.dir> 0, .esc = true});
    EXPECT_EQ(Stage.PlayerAction, paNone) << c.name;
    EXPECT_EQ(Stage.PlayerFacing, c.dir < 0 ? fcLeft : fcRight) << c.name;
    // Nothing after the guard: no pause, no countdown.
    EXPECT_EQ(MainUnit.GameState, gsPlay) << c.name;
    EXPECT_EQ(Input.KeyLatch, 0) << c.name;
    EXPECT_EQ(Stage.DirectionDelay, 2) << c.name;
    // Left clears the idle count in the guard, Right in its turn.
    EXPECT_EQ(Stage.IdleTimer, 0) << c.name;
  }
  // Shift on ice reaches the guard without clearing the idle count.
  BuildStage(OpenField());
  SetCell(9, 13, tcIceBlock);
  SetCell(8, 11, tcBlock);
  Stage.CarryFlag = 1;
  Stage.IdleTimer = 50;
  // Shift on ice would otherwise start a walk, as in the sideways table. With a carried object and
  // a block up-left, the guard still refuses it.
  InputFrame({.left = true, .shift = true});
  EXPECT_EQ(Stage.IdleTimer, 50);
  EXPECT_EQ(Stage.PlayerAction, paNone);
}

TEST_F(SideInputTest, KeyDoorSpendsAKeyThenRunsTheContactCheck) {
  SetCell(8, 12, tcKeyDoor);
  Stage.KeyCount = 3;
  // The count is checked inside the contact hook, which proves the key is spent before the contact
  // check runs, not after it.
  Screens.UpdatePlayerContact = [this] {
    calls.push_back("contact");
    EXPECT_EQ(Stage.KeyCount, 2);
  };
  InputFrame({.left = true});
  EXPECT_EQ(Stage.KeyCount, 2);
  EXPECT_EQ(calls, (std::vector<std::string>{"door", "contact"}));
  EXPECT_EQ(Stage.PlayerFacing, fcLeft);

  // On a conveyor that runs towards the other side the door stays shut.
  calls.clear();
  // This hook only records. The earlier hook asserts a count of 2, which the later door case here,
  // ending at 0, would fail.
  Screens.UpdatePlayerContact = [this] { calls.push_back("contact"); };
  BuildStage(OpenField());
  SetCell(8, 12, tcKeyDoor);
  // A conveyor running right turns Left into treading against it, so the door is not spent and the
  // contact check is never called.
  SetCell(9, 13, tcConveyorRight);
  Stage.KeyCount = 3;
  InputFrame({.left = true});
  EXPECT_EQ(Stage.KeyCount, 3);
  EXPECT_TRUE(calls.empty());

  // Right opens a door on the right, also while riding the far conveyor.
  BuildStage(OpenField());
  SetCell(10, 12, tcKeyDoor);
  SetCell(9, 13, tcConveyorRight);
  Stage.PlayerAction = paConveyRight;
  Stage.KeyCount = 1;
  InputFrame({.right = true});
  EXPECT_EQ(Stage.KeyCount, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"door", "contact"}));
}

TEST_F(SideInputTest, HeldKeyDuringWindUpAndLaunches) {
  // Each case starts a running action with 5 frames left and its animation on, then holds one key.
  // The expected PendingTurn, facing and PoseCode show what the key did, while the action and its
  // frames must stay untouched.
  struct Case {
    const char* name;
    std::uint8_t action;
    std::uint8_t facing;
    std::uint8_t poseCode;
    TKeys keys;
    std::uint8_t pendingAfter;
    std::uint8_t facingAfter;
    std::uint8_t poseAfter;
  };
  // In a cloud wind-up the held key leaves facing and pose alone and only sets a pending turn: 2
  // for Left, 1 for Right, but 0 for Left against a right facing in the first press phase. In a
  // stand launch or carrying rise with pose code 0, a key on the facing side sets pose code 2 for
  // Left or 1 for Right, and a turn sets pose 3 with the new facing. A pose code of 1 already set,
  // or lift control, is left alone.
  const Case cases[] = {
      {"wind-up, against the facing", paCloudPress1, fcRight, 3, {.left = true}, 0, fcRight, 3},
      {"wind-up, left", paCloudPress2, fcLeft, 3, {.left = true}, 2, fcLeft, 3},
      {"wind-up, right", paCloudPress3, fcRight, 3, {.right = true}, 1, fcRight, 3},
      {"stand launch, same side", paStandLaunch, fcLeft, 0, {.left = true}, 0, fcLeft, 2},
      {"stand launch, right", paStandLaunch, fcRight, 0, {.right = true}, 0, fcRight, 1},
      {"stand launch, turning", paStandLaunch, fcRight, 0, {.left = true}, 0, fcLeft, 3},
      {"carrying rise, turning", paRiseCarrying, fcLeft, 0, {.right = true}, 0, fcRight, 3},
      {"launch already steered", paStandLaunch, fcRight, 1, {.left = true}, 0, fcRight, 1},
      {"lift control", paLiftControl, fcFront, 3, {.left = true}, 0, fcFront, 3},
  };
  for (const Case& c : cases) {
    BuildStage(OpenField());
    Stage.PlayerAction = c.action;
    Stage.ActionFrames = 5;
    Stage.ActionAnim = 1;
    Stage.PlayerFacing = c.facing;
    Stage.PoseCode = c.poseCode;
    InputFrame(c.keys);
    EXPECT_EQ(Stage.PendingTurn, c.pendingAfter) << c.name;
    EXPECT_EQ(Stage.PlayerFacing, c.facingAfter) << c.name;
    EXPECT_EQ(Stage.PoseCode, c.poseAfter) << c.name;
    EXPECT_EQ(Stage.PlayerAction, c.action) << c.name;
    EXPECT_EQ(Stage.ActionFrames, 5) << c.name;
  }
}

// Left and Right alternate over four frames. The updraft rise lets the player turn in each one,
// LastSideFacing follows the new side, and the rise itself goes on.
TEST_F(SideInputTest, UpdraftRiseTurnsInEveryFrame) {
  Stage.PlayerAction = paUpdraftRise;
  Stage.ActionFrames = 8;
  Stage.ActionAnim = 1;
  for (int f = 0; f < 4; ++f) {
    const bool left = f % 2 == 0;
    InputFrame({.left = left, .right = !left});
    EXPECT_EQ(Stage.PlayerFacing, left ? fcLeft : fcRight);
    EXPECT_EQ(Stage.LastSideFacing, left ? fcLeft : fcRight);
    EXPECT_EQ(Stage.PlayerAction, paUpdraftRise);
  }
}

TEST_F(SideInputTest, WalkStartsTheSettleAnimationByItsPhase) {
  struct Case {
    std::int32_t landingPose, settle, settleAfter;
  };
  // Worked cases for a walk to the right. Landing pose 2 with settle 0 gives 25, and settle 16 or
  // 20 with no landing pose also gives 25. Settle 0 with landing pose 0 or 1, or settle 21 or 24,
  // gives 1. Settle 10 and 25 stay as they are.
  const Case cases[] = {
      {2, 0, 25}, {0, 16, 25}, {0, 20, 25}, {0, 0, 1}, {1, 0, 1}, {0, 21, 1}, {0, 24, 1}, {0, 10, 10}, {0, 25, 25},
  };
  for (const Case& c : cases) {
    BuildStage(OpenField());
    Stage.LandingPoseTimer = c.landingPose;
    Stage.SettleTimer = c.settle;
    InputFrame({.right = true});
    EXPECT_EQ(Stage.SettleTimer, c.settleAfter) << c.landingPose << " " << c.settle;
  }
}

}  // namespace
}  // namespace rules
