// Pickups, gates, clouds, the goal, the conveyor reversal and the snapping
// of movable objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/integrity.h"
#include "files/results.h"
#include "model/stage_model.h"
#include "rules/contact.h"
#include "rules/pickups.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/replay_log.h"
#include "services/screens.h"
#include "services/surfaces.h"
#include "setup_stage_fixture.h"
#include "support/session.h"

namespace rules_a {
namespace {

// Rules tests for pickups, gates, the goal and conveyors. The clock and keyboard scope members are
// built with the fixture and destroyed with it, so they are in place for every call a test makes.
class PickupsTest : public StageRulesTest {
 protected:
  void SetUp() override {
    StageRulesTest::SetUp();
    // Set after the base SetUp has run, so this is the value each test starts with.
    MainUnit.SoundMode = 2;  // no music system in these tests
  }
  // A walled stage with the start at (2, 13) and the tokens placed.
  void BuildWith(const std::vector<std::pair<std::pair<int, int>, const char*>>& cells) {
    // Each entry is ((column, row), two-character token) and is put after the start token, on top
    // of the walled rows.
    TRows rows = Walled();
    Put(rows, 2, 13, "P>");
    for (const auto& c : cells) Put(rows, c.first.first, c.first.second, c.second);
    Build(rows);
  }
  // Sets the position directly and runs no movement rule, so only the next rules call sees the new
  // place.
  void MoveTo(float x, float y) {
    Stage.PlayerX = x;
    Stage.PlayerY = y;
  }

  harness::TestClockScope clock_;
  harness::KeyboardScope keyboard_;
};

// Gate slot 1 is the only gate. Entering sets its State to 1 with the open cell, leaving sets
// State 2 with the closed cell, and a further check leaves State 2 as it is.
TEST_F(PickupsTest, GateClosesBehindThePlayer) {
  BuildWith({{{5, 13}, "G."}});
  MoveTo(5, 13);
  CheckPickupsAndGoal();
  EXPECT_EQ(Stage.GateObjects.State[1], 1);
  CheckPickupsAndGoal();  // standing in it keeps it open
  EXPECT_EQ(Stage.GateObjects.State[1], 1);
  EXPECT_EQ(Work(5, 13), tcGateOpen);
  // X 6.0 is the next column, so he is no longer in the gate's cell.
  MoveTo(6.0f, 13.0f);
  CheckPickupsAndGoal();
  EXPECT_EQ(Stage.GateObjects.State[1], 2);
  EXPECT_EQ(Work(5, 13), tcGateClosed);
  // A closed gate stays as it is.
  CheckPickupsAndGoal();
  EXPECT_EQ(Stage.GateObjects.State[1], 2);
}

// Contact with the cloud under his feet sets CloudPressed to 1. The pickup check removes the cell
// only after he has moved off it, setting CloudPressed to 2.
TEST_F(PickupsTest, CloudVanishesOnceLeft) {
  BuildWith({{{5, 13}, "Cl"}, {{7, 13}, "Cl"}});
  // Row 12 is the cell just above the clouds in row 13.
  MoveTo(5, 12);
  Stage.PlayerAction = paWalkLeft;
  UpdatePlayerContact();  // he stands on the first one
  EXPECT_EQ(Stage.CloudObjects.CloudPressed[1], 1);
  CheckPickupsAndGoal();
  EXPECT_EQ(Work(5, 13), tcCloud);
  MoveTo(6.0f, 12.0f);  // walked off
  CheckPickupsAndGoal();
  EXPECT_EQ(Stage.CloudObjects.CloudPressed[1], 2);
  EXPECT_EQ(Work(5, 13), tcEmpty);
  // The one never stood on stays.
  EXPECT_EQ(Stage.CloudObjects.CloudPressed[2], 0);
  EXPECT_EQ(Work(7, 13), tcCloud);
}

// The player is 0.04 off the key's cell on each axis, and the check takes the key and snaps him
// onto that cell. FrameEventFlags[5] marks the pickup for this frame. A second check on the same
// cell adds nothing, because the slot's State is already 1.
TEST_F(PickupsTest, KeysAreCountedOnceAndUpToNinetyNine) {
  BuildWith({{{5, 13}, "k."}, {{6, 13}, "k."}});
  MoveTo(5.04f, 12.96f);  // snapped to (5, 13)
  CheckPickupsAndGoal();
  EXPECT_EQ(Stage.PlayerX, 5.0f);
  EXPECT_EQ(Stage.PlayerY, 13.0f);
  EXPECT_EQ(Stage.KeyCount, 1);
  EXPECT_EQ(Stage.KeyObjects.State[1], 1);
  EXPECT_EQ(Stage.FrameEventFlags[5], 1);
  CheckPickupsAndGoal();
  EXPECT_EQ(Stage.KeyCount, 1);

  // At the cap of 99 the key is still taken (State 1), but the count does not rise.
  Stage.KeyCount = 99;
  MoveTo(6, 13);
  CheckPickupsAndGoal();
  EXPECT_EQ(Stage.KeyCount, 99);
  EXPECT_EQ(Stage.KeyObjects.State[2], 1);
}

// There are two magic balls. The first only counts and sets FrameEventFlags[6]. Taking the last
// one runs the frame drawing and then the done sequence, in that order.
TEST_F(PickupsTest, LastMagicBallStartsItsSequenceAfterDrawingTheFrame) {
  BuildWith({{{5, 13}, "o."}, {{6, 6}, "o."}, {{9, 13}, "Bl"}});
  std::vector<std::string> calls;
  Screens.DrawStageFrame = [&] { calls.push_back("draw"); };
  Screens.PlayMagicBallsDoneSequence = [&] {
    calls.push_back("sequence");
    EXPECT_EQ(Stage.BalloonObjects.Y[1], 13.0f) << "objects are snapped before the frame";
  };

  MoveTo(5, 13);
  CheckPickupsAndGoal();
  EXPECT_EQ(Stage.MagicBallsTaken, 1);
  EXPECT_EQ(Stage.FrameEventFlags[6], 1);
  EXPECT_TRUE(calls.empty());

  // The last one, taken mid-fall.
  Stage.BalloonObjects.Y[1] = 12.9f;
  // Row 5.7, falling toward the ball at (6, 6). Here the pickup is reached through
  // UpdatePlayerContact, and the fall action is not interrupted.
  MoveTo(6.0f, 5.7f);
  Stage.PlayerAction = paFall;
  UpdatePlayerContact();
  EXPECT_EQ(Stage.MagicBallsTaken, 2);
  EXPECT_EQ(calls, (std::vector<std::string>{"draw", "sequence"}));
  EXPECT_EQ(Stage.PlayerAction, paFall) << "he falls on";
}

// For each mode and device latch, the goal clears the stage for CharacterNo. It draws the frame
// once, sets GameState to gsStartStage before RunStageClear is called, and computes ReplayCert
// from the map. KeyLatch ends at 1 only in a replay with the device latch set; the other two cases
// leave it at 0.
TEST_F(PickupsTest, GoalStartsTheCharactersClearSequence) {
  struct Case {
    std::uint8_t mode;
    std::uint8_t deviceLatch;
    std::uint8_t keyLatch;
  };
  // Each case rebuilds the stage and reassigns the callbacks, so the reference captures point at
  // this iteration's locals.
  for (const Case c : {Case{pmNormal, 1, 0}, Case{pmReplay, 1, 1}, Case{pmReplay, 0, 0}}) {
    BuildWith({{{5, 13}, "GL"}});
    MainUnit.PlayMode = c.mode;
    MainUnit.GameState = gsPlay;
    ReplayLog.ReplayDeviceLatch = c.deviceLatch;
    Input.KeyLatch = 0;
    Stage.CharacterNo = 3;
    int clearedBy = -1;
    int draws = 0;
    Screens.DrawStageFrame = [&] { ++draws; };
    Screens.RunStageClear = [&](int ch) {
      clearedBy = ch;
      EXPECT_EQ(MainUnit.GameState, gsStartStage);
    };
    // Y 12.9 is close enough to the goal cell in row 13 to reach it.
    MoveTo(5, 12.9f);
    CheckPickupsAndGoal();
    EXPECT_EQ(clearedBy, 3);
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(Stage.ReplayCert, ComputeReplayCert(Stage.StageMap));
    EXPECT_EQ(Input.KeyLatch, c.keyLatch) << int(c.mode);
  }
}

// A demonstration that reaches the goal skips the clear. It returns to the title in normal mode
// with the saved stage number, zeroes the player's position and ReplayCert, sets the demo
// achievement mark and paints the static layer black.
TEST_F(PickupsTest, GoalOfADemonstrationReturnsToTheTitle) {
  BuildWith({{{5, 13}, "GL"}});
  MainUnit.PlayMode = pmDemo;
  MainUnit.SavedStageNo = 17;
  Stage.StageNo = 40;
  bool cleared = false;
  bool restored = false;
  Screens.RunStageClear = [&](int) { cleared = true; };
  Screens.RestoreDemoTitleCursor = [&] { restored = true; };
  // Both pixels start white, so the test can see which of them the demo exit blackens.
  Surfaces.StaticLayer.At(10, 10) = plat::kWhite;
  Surfaces.StaticLayer.At(10, 450) = plat::kWhite;
  MoveTo(5, 13);
  // UpdatePlayerContact alone is enough to reach the goal handling here.
  UpdatePlayerContact();
  EXPECT_FALSE(cleared);
  EXPECT_TRUE(restored);
  EXPECT_EQ(MainUnit.GameState, gsTitle);
  EXPECT_EQ(MainUnit.PlayMode, pmNormal);
  EXPECT_EQ(Stage.StageNo, 17);
  EXPECT_EQ(Stage.PlayerX, 0.0f);
  EXPECT_EQ(Stage.PlayerY, 0.0f);
  EXPECT_EQ(Stage.ReplayCert, 0);
  EXPECT_TRUE(MarkIsSet(mlAchievement, acDemoPlayed));
  EXPECT_EQ(Surfaces.StaticLayer.At(10, 10), plat::kBlack);
  EXPECT_EQ(Surfaces.StaticLayer.At(10, 450), plat::kWhite) << "the black brush stops at row 446";
}

// Rows are 40 characters, two per cell, giving columns 0 to 19. Conveyors in row 0 and in columns
// 0 and 19 must not change, while those at (7, 3), (8, 3), (2, 14) and (3, 14) must swap.
TEST_F(PickupsTest, ReversalSwapsEveryConveyorButTheTopRowAndSideColumns) {
  TRows rows = Walled();
  rows[0] = ">>######################################";
  rows[14] = "<<##>><<################################";
  rows[5].replace(0, 2, ">>");
  rows[5].replace(38, 2, "<<");
  Put(rows, 2, 13, "P>");
  Put(rows, 7, 3, ">>");
  Put(rows, 8, 3, "<<");
  Put(rows, 1, 0, "<<");
  Build(rows);
  // Facing front keeps the reverser flash out of this test.
  Stage.PlayerFacing = fcFront;
  ReverseConveyors();
  EXPECT_EQ(Work(7, 3), tcConveyorLeft);
  EXPECT_EQ(Work(8, 3), tcConveyorRight);
  EXPECT_EQ(Work(2, 14), tcConveyorLeft);
  EXPECT_EQ(Work(3, 14), tcConveyorRight);
  EXPECT_EQ(Work(0, 14), tcConveyorLeft) << "column 0";
  EXPECT_EQ(Work(0, 5), tcConveyorRight) << "column 0";
  EXPECT_EQ(Work(19, 5), tcConveyorLeft) << "column 19";
  EXPECT_EQ(Work(1, 0), tcConveyorLeft) << "row 0";
  // Reversal also sets ConveyorFlash to 13 and marks FrameEventFlags[1].
  EXPECT_EQ(Stage.ConveyorFlash, 13);
  EXPECT_EQ(Stage.FrameEventFlags[1], 1);
  // The tables keep their slots.
  ASSERT_EQ(Stage.ConveyorRightObjects.Count, 4);
  // The right-conveyor table still holds (2, 14) in slot 3, although that cell now holds a left
  // conveyor. Only the cells are swapped.
  EXPECT_EQ(Stage.ConveyorRightObjects.X[3], 2);
  EXPECT_EQ(Stage.ConveyorRightObjects.Y[3], 14);
}

// Only the reverser in the cell the player faces gets ReverserFlash 13. A Y of 12.175 still counts
// as that cell and 13.175 does not, and facing front flashes neither reverser.
TEST_F(PickupsTest, ReversalFlashesTheReverserInFront) {
  struct Case {
    std::uint8_t facing;
    float reverserY;  // the reverser in column 6 (facing right) or 4 (left)
    std::uint8_t flash;
  };
  const std::vector<Case> cases = {
      {fcRight, 13.0f, 13},  {fcLeft, 13.0f, 13}, {fcRight, 12.175f, 13},  // falling into the front cell
      {fcRight, 13.175f, 0},                                               // falling out of it
      {fcFront, 13.0f, 0},
  };
  for (const Case& c : cases) {
    BuildWith({{{5, 13}, "P>"}, {{6, 13}, "Rv"}, {{4, 13}, "Rv"}});
    MoveTo(5, 13);
    Stage.PlayerFacing = c.facing;
    // Slot 1 is checked when facing left and slot 2 otherwise; the other slot, 3 - slot, must stay
    // unflashed.
    const int slot = c.facing == fcLeft ? 1 : 2;
    Stage.ConveyorReverserObjects.Y[slot] = c.reverserY;
    ReverseConveyors();
    EXPECT_EQ(Stage.ConveyorReverserObjects.ReverserFlash[slot], c.flash) << int(c.facing) << " " << c.reverserY;
    EXPECT_EQ(Stage.ConveyorReverserObjects.ReverserFlash[3 - slot], 0);
  }
}

// SnapMovableObjects puts resting objects onto whole cells. It leaves falling ones (nonzero
// FallTimer) and State 2 ones where they are, and moves the carried object onto the player at the
// same X and one row above. Here CarryKind 1 with CarryIndex 4 names balloon slot 4.
TEST_F(PickupsTest, SnapKeepsFallingHeldAndCarriedObjectsApart) {
  BuildWith({{{4, 13}, "Bl"}, {{5, 13}, "Bl"}, {{6, 13}, "Bl"}, {{7, 13}, "Bl"}, {{8, 13}, "Sa"}, {{9, 13}, "Rv"}});
  auto& b = Stage.BalloonObjects;
  for (int i = 1; i <= 4; ++i) b.Y[i] = 12.6f;
  b.FallTimer[2] = 3;  // falling
  b.State[3] = 2;      // left alone
  // The switch sits below its cell and is snapped up to 13, while the falling reverser keeps its
  // 12.65.
  Stage.SwitchObjects.Y[1] = 13.3f;
  Stage.ConveyorReverserObjects.Y[1] = 12.65f;
  Stage.ConveyorReverserObjects.FallTimer[1] = 2;
  Stage.CarryFlag = 1;
  Stage.CarryKind = 1;
  Stage.CarryIndex = 4;
  // The player is at Y 11, so the carried balloon goes to Y 10.
  MoveTo(10.25f, 11.0f);
  Stage.PlayerAction = paWalkRight;
  SnapMovableObjects();
  EXPECT_EQ(b.Y[1], 13.0f);
  EXPECT_EQ(b.Y[2], 12.6f);
  EXPECT_EQ(b.Y[3], 12.6f);
  EXPECT_EQ(b.X[4], 10.25f);
  EXPECT_EQ(b.Y[4], 10.0f);
  EXPECT_EQ(Stage.SwitchObjects.Y[1], 13.0f);
  EXPECT_EQ(Stage.ConveyorReverserObjects.Y[1], 12.65f);

  // While he uses or puts down, the action moves it itself.
  for (std::uint8_t a : {paUseStart, paPutDownEnd}) {
    b.X[4] = 7.5f;
    b.Y[4] = 9.5f;
    Stage.PlayerAction = a;
    SnapMovableObjects();
    EXPECT_EQ(b.X[4], 7.5f) << int(a);
    EXPECT_EQ(b.Y[4], 9.5f) << int(a);
  }
  // A carried stand of another kind does not move the balloons.
  Stage.CarryKind = 2;
  Stage.CarryIndex = 1;
  Stage.PlayerAction = paNone;
  SnapMovableObjects();
  EXPECT_EQ(b.Y[4], 10.0f);
}

}  // namespace
}  // namespace rules_a
