// Whole play frames: the contact check chaining falls and conveyor moves
// frame by frame, with a small stand-in for the player-action runner that
// moves the player and runs the check when an action's last frame has run.
#include <gtest/gtest.h>

#include "model/stage_model.h"
#include "program/main_loop.h"
#include "rules/contact.h"
#include "rules/setup.h"
#include "services/main_unit.h"
#include "services/screens.h"
#include "setup_stage_fixture.h"
#include "support/session.h"

namespace rules_a {
namespace {

// Falls move 0.175 cell a frame, conveyor moves and slides 0.125.
void StandInPlayerAction() {
  auto& S = Stage;
  if (S.ActionFrames == 0) return;
  switch (S.PlayerAction) {
    case paFall: S.PlayerY += 0.175f; break;
    case paConveyRight: S.PlayerX += 0.125f; break;
    case paConveyLeft: S.PlayerX -= 0.125f; break;
    default: break;
  }
  if (--S.ActionFrames == 0) UpdatePlayerContact();
}

class ContactFramesTest : public StageRulesTest {
 protected:
  harness::TestClockScope clock_;
  harness::KeyboardScope keyboard_;
};

TEST_F(ContactFramesTest, FallsThroughAKeyRidesTheConveyorsAndReachesTheGoal) {
  TRows rows = Walled();
  Put(rows, 5, 3, "P>");
  Put(rows, 5, 6, "k.");
  Put(rows, 5, 12, ">>");
  Put(rows, 6, 12, ">>");
  Put(rows, 7, 12, ">>");
  Put(rows, 8, 12, "##");
  Put(rows, 8, 11, "GL");
  InstallStageRulesScreens();
  Screens.RunPlayerAction = StandInPlayerAction;
  int clearedAt = -1;
  int frame = 0;
  Screens.RunStageClear = [&](int) { clearedAt = frame; };
  Build(rows);
  EXPECT_EQ(Stage.PlayerAction, paFall) << "the start is above empty cells";
  MainUnit.GameState = gsPlay;
  for (frame = 1; frame <= 200 && MainUnit.GameState == gsPlay; ++frame) {
    PlayFrame();
    if (frame == 6 * 3) {
      EXPECT_EQ(Stage.PlayerY, 6.0f) << "snapped at the end of each one-cell fall";
    }
  }
  // Eight cells of falling, then three conveyor moves.
  EXPECT_EQ(clearedAt, 8 * 6 + 3 * 8);
  EXPECT_EQ(Stage.KeyCount, 1);
  EXPECT_EQ(Stage.PlayerX, 8.0f);
  EXPECT_EQ(Stage.PlayerY, 11.0f);
  EXPECT_EQ(MainUnit.GameState, gsStartStage);
}

TEST_F(ContactFramesTest, AWalkOntoIceSlidesUntilAWall) {
  TRows rows = Walled();
  Put(rows, 3, 12, "P>");
  for (int x = 3; x <= 9; ++x) Put(rows, x, 13, "Ic");
  Put(rows, 8, 12, "##");
  InstallStageRulesScreens();
  Build(rows);
  MainUnit.GameState = gsPlay;
  // A one-cell walk right, as the input handler starts it.
  Stage.PlayerAction = paWalkRight;
  Stage.ActionFrames = 8;
  Screens.RunPlayerAction = [] {
    if (Stage.PlayerAction == paWalkRight) Stage.PlayerX += 0.125f;
    StandInPlayerAction();
  };
  for (int frame = 0; frame < 100; ++frame) PlayFrame();
  // Walked to column 4, then slid on to the wall in column 8.
  EXPECT_EQ(Stage.PlayerX, 7.0f);
  EXPECT_EQ(Stage.PlayerAction, paNone);
}

}  // namespace
}  // namespace rules_a
