// Settling of the movable objects: falls start and end, cells follow the
// objects, landings, the player and moving lifts holding objects up.
#include <gtest/gtest.h>

#include "input_fixture.h"
#include "rules/settle.h"
#include "services/wipes.h"

namespace rules {
namespace {

// The fall step the action runner and the sequences run after SettleObjects.
void FallStep() {
  // Only slots with both a fall timer and a nonzero State advance, each by one timer tick and
  // 0.175 rows. Slots run from 1 to Count, as in every table here.
  for (int kind = 0; kind < MovableKindCount; ++kind) {
    TMovableTable& t = MovableTable(kind);
    for (int i = 1; i <= t.Count; ++i) {
      if (t.FallTimer[i] != 0 && t.State[i] != 0) {
        t.FallTimer[i] -= 1;
        // The sum is formed in long double and rounded once to float. Six steps from Y 1 give
        // about 2.05, which the test compares with a 1e-5 tolerance.
        t.Y[i] = static_cast<float>(static_cast<long double>(t.Y[i]) + 0.175L);
      }
    }
  }
}

// Whole frames: the per-frame marks cleared, settle, then the fall step.
void Frames(int n) {
  for (int f = 0; f < n; ++f) {
    // Cleared each frame so a test sees only the landing mark set by the last settle.
    Stage.FrameEventFlags[0] = 0;
    SettleObjects();
    FallStep();
  }
}

// Fixture for SettleObjects. Each test builds its own stage of 15 rows of 20 two-character cells.
class SettleTest : public RulesTest {};

// One object of every kind over open cells; the floor is row 13.
const TRows kDropColumns = {
    "########################################", "##..Bl..Js..J1..Sa..Rv..Sb............##",
    "##....................................##", "##....................................##",
    "##....................................##", "##....................................##",
    "##....................................##", "##....................................##",
    "##....................................##", "##....................................##",
    "##....................................##", "##....................................##",
    "##..............................P>....##", "########################################",
    "########################################",
};

// One object over the player's head in column 4.
TRows OverThePlayer(const char* objectRow) {
  // The object row becomes row 11 and the player starts at column 4, row 12, so an object in
  // column 4 rests right over his head.
  return {
      "########################################", "##....................................##",
      "##....................................##", "##....................................##",
      "##....................................##", "##....................................##",
      "##....................................##", "##....................................##",
      "##....................................##", "##....................................##",
      "##....................................##", objectRow,
      "##......P>............................##", "########################################",
      "########################################",
  };
}

// Every kind in kDropColumns falls from row 1 to row 12 at six fall steps per cell, and all six
// objects land in the same settle.
TEST_F(SettleTest, EveryKindFallsCellByCellAndLandsWithOneSound) {
  BuildStage(kDropColumns);
  const std::array<std::pair<int, std::uint8_t>, 6> columns = {{{2, tcBalloon},
                                                                {4, tcJumpStand},
                                                                {6, tcOneShotStand},
                                                                {8, tcSwitchA},
                                                                {10, tcConveyorReverser},
                                                                {12, tcSwitchB}}};
  // The first settle starts each fall: State 1 and FallTimer 6. The cell code moves one row down
  // at once while Y stays at 1.
  SettleObjects();
  for (auto [x, code] : columns) {
    EXPECT_EQ(Cell(x, 1), tcEmpty) << x;
    EXPECT_EQ(Cell(x, 2), code) << x;
  }
  EXPECT_EQ(Stage.BalloonObjects.State[1], 1);
  EXPECT_EQ(Stage.BalloonObjects.FallTimer[1], 6);
  // This fall step plus five more in Frames(5) make six: Y = 1 + 6 × 0.175 = 2.05.
  FallStep();
  // Six fall steps carry an object 1.05 cells; the next settle snaps it to
  // the whole cell and goes on falling without a landing.
  Frames(5);
  EXPECT_NEAR(Stage.BalloonObjects.Y[1], 2.05f, 1e-5);
  // With the timer at 0, this settle snaps Y to 2 and, with row 3 open, starts the next cell's
  // fall. LandTimer stays 0 because nothing landed.
  Frames(1);
  EXPECT_EQ(Stage.BalloonObjects.LandTimer[1], 0);
  EXPECT_EQ(Cell(2, 3), tcBalloon);
  EXPECT_EQ(Cell(2, 2), tcEmpty);
  // Nine more cells down to row 12.
  Frames(5 + 6 * 9);
  for (auto [x, code] : columns) {
    EXPECT_EQ(Cell(x, 12), code) << x;
    EXPECT_EQ(Cell(x, 11), tcEmpty) << x;
  }
  // Row 13 is wall, so this settle ends every fall with State 0, LandTimer 12 and Y snapped to 12,
  // and it sets the single landing mark in FrameEventFlags[0].
  Stage.FrameEventFlags[0] = 0;
  SettleObjects();
  for (int kind = 0; kind < MovableKindCount; ++kind) {
    const TMovableTable& t = MovableTable(kind);
    for (int i = 1; i <= t.Count; ++i) {
      EXPECT_EQ(t.State[i], 0) << kind;
      EXPECT_EQ(t.LandTimer[i], 12) << kind;
      EXPECT_EQ(t.Y[i], 12.0f) << kind;
    }
  }
  EXPECT_EQ(Stage.FrameEventFlags[0], 1);
}

// Balloons over an off block, an updraft and a handle fall into those cells, covering them, and
// land on the wall in row 3. Once the balloons fall on, each cell gets its old code back. The
// balloon over the key stays where it is.
TEST_F(SettleTest, CellsLeftBehindTakeBackOffBlocksUpdraftsAndHandles) {
  BuildStage({
      "########################################",
      "##..Bl..Bl..Bl..Bl....................##",
      "##..of..^^..Hd..k.....................##",
      "##..##..##..##..##....................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##..............................P>....##",
      "########################################",
      "########################################",
  });
  // Seven frames: the settle that starts the fall, six steps to reach row 2, and the landing
  // settle at the start of the seventh frame.
  Frames(7);
  for (int x : {2, 4, 6}) {
    EXPECT_EQ(Cell(x, 1), tcEmpty) << x;
    EXPECT_EQ(Cell(x, 2), tcBalloon) << x;
  }
  EXPECT_EQ(Stage.BalloonObjects.LandTimer[1], 12);
  // The balloon over the key never moves.
  EXPECT_EQ(Cell(8, 1), tcBalloon);
  EXPECT_EQ(Stage.BalloonObjects.State[4], 0);
  EXPECT_EQ(Stage.BalloonObjects.LandTimer[4], 0);
  // Opening the wall under them lets the next frame carry them down into row 3.
  for (int x : {2, 4, 6}) SetCell(x, 3, tcEmpty);
  Frames(1);
  EXPECT_EQ(Cell(2, 2), tcOffBlock);
  EXPECT_EQ(Cell(4, 2), tcUpdraft);
  EXPECT_EQ(Cell(6, 2), tcHandle);
  for (int x : {2, 4, 6}) EXPECT_EQ(Cell(x, 3), tcBalloon) << x;
}

// Above k, o, GL, Wp and Wi, a fall that has run out ends with no landing timer. The balloon over
// Ic lands with LandTimer 12 and sets the mark.
TEST_F(SettleTest, FallEndsSilentlyAbovePickupsGoalAndWarps) {
  BuildStage({
      "########################################",
      "##Bl..Bl..Bl..Bl..Bl..Bl..............##",
      "##k...o...GL..Wp..Wi..Ic..............##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##..............................P>....##",
      "########################################",
      "########################################",
  });
  // As if a fall into row 1 had just run out.
  for (int i = 1; i <= 6; ++i) Stage.BalloonObjects.State[i] = 1;
  SettleObjects();
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(Stage.BalloonObjects.State[i], 0) << i;
    EXPECT_EQ(Stage.BalloonObjects.LandTimer[i], 0) << i;
  }
  EXPECT_EQ(Stage.BalloonObjects.LandTimer[6], 12);
  EXPECT_EQ(Stage.FrameEventFlags[0], 1);
}

// A balloon with a block right under it lands on the first settle, and LandTimer is 12 every time.
// Of the wipe counts tried, 20 still sets the mark and 21 alone stops it, and a mark already set
// stays 1.
TEST_F(SettleTest, LandingSoundMarkRespectsEarlierSoundAndClosingWipe) {
  struct Case {
    std::uint8_t flagBefore;
    int wipeCount;
    std::uint8_t flagAfter;
  };
  for (const Case c : {Case{0, 0, 1}, Case{1, 0, 1}, Case{0, 20, 1}, Case{0, 21, 0}}) {
    BuildStage(kDropColumns);
    // (2, 2) is the cell right under the balloon at (2, 1).
    SetCell(2, 2, tcBlock);
    Stage.BalloonObjects.State[1] = 1;
    Stage.FrameEventFlags[0] = c.flagBefore;
    Wipes.WipeCount = c.wipeCount;
    SettleObjects();
    EXPECT_EQ(Stage.BalloonObjects.LandTimer[1], 12);
    EXPECT_EQ(Stage.FrameEventFlags[0], c.flagAfter) << c.wipeCount;
  }
}

TEST_F(SettleTest, PlayerWalkingUnderAnObjectHoldsItByTheWalksColumnRule) {
  struct Case {
    int objectX;
    std::uint8_t action;
    float playerX;
    bool held;
  };
  const Case cases[] = {
      {4, paNone, 4.0f, true},         {4, paWalkRight, 4.375f, true},  // rounds to 4
      {4, paWalkRight, 4.5f, false},                                    // rounds to 5
      {5, paWalkRight, 4.0f, true},                                     // ahead of him: Trunc(4 + 1.05) = 5
      {5, paWalkRight, 3.875f, false},                                  // Trunc(4.925) = 4
      {5, paConveyRight, 4.0f, true},  {5, paWalkLeft, 4.5f, true},     // behind him: rounds to 5
      {5, paWalkLeft, 4.375f, false},  {3, paWalkLeft, 4.0f, true},     // ahead: Trunc(4 - 0.05) = 3
      {3, paWalkLeft, 4.125f, false},  {5, paDriftRight, 4.0f, true},   // Trunc(4 + 1.0) = 5
      {3, paDriftLeft, 4.0f, true},                                     // Trunc(4 - 0.0001) = 3
      {4, paDriftLeft, 4.0f, false},                                    // X <= PX: Trunc(3.9999) = 3
  };
  for (const Case& c : cases) {
    BuildStage(OverThePlayer("##....................................##"));
    SetCell(c.objectX, 11, tcBalloon);
    // The stage was built with row 11 empty, so the table slot is filled in by hand to match the
    // cell set above.
    Stage.BalloonObjects.Count = 1;
    Stage.BalloonObjects.X[1] = static_cast<float>(c.objectX);
    Stage.BalloonObjects.Y[1] = 11.0f;
    Stage.PlayerAction = c.action;
    Stage.PlayerX = c.playerX;
    SettleObjects();
    EXPECT_EQ(Stage.BalloonObjects.State[1] == 0, c.held) << c.objectX << " " << int(c.action) << " " << c.playerX;
    EXPECT_EQ(Cell(c.objectX, 11), c.held ? tcBalloon : tcEmpty);
  }
}

// Whether the player's row is found with Trunc or Round depends on the action and, for the landing
// actions, on the kind. A rising player counts by Trunc with ActionFrames 4 and by Round with 3.
// An updraft rise holds the object when Trunc(Y) or Trunc(Y - 0.25) is 12. With CarryFlag set, a
// player in row 13 still holds it; without it, he does not.
TEST_F(SettleTest, SupportRowsDependOnActionAndKind) {
  // The object rests in row 11 over the player in column 4; the row value
  // must be 12.
  struct Case {
    const char* objectRow;
    std::uint8_t action;
    std::uint8_t frames;
    float playerY;
    std::uint8_t carry;
    bool held;
  };
  // The kind is picked later by comparing these pointers, which works because the cases store
  // these same pointers.
  const char* balloon = "##......Bl............................##";
  const char* stand = "##......Js............................##";
  const Case cases[] = {
      {balloon, paLand, 0, 11.6f, 0, false},  // Trunc 11
      {stand, paLand, 0, 11.6f, 0, true},     // Round 12
      {balloon, paLand, 0, 12.4f, 0, true},         {stand, paLand, 0, 12.4f, 0, true},
      {balloon, paLandSettle, 0, 12.6f, 0, true},    // Trunc 12
      {stand, paLandSettle, 0, 12.6f, 0, false},     // Round 13
      {stand, paClimbUp, 0, 12.6f, 0, true},         // Trunc 12
      {balloon, paUpdraftRise, 0, 13.2f, 0, true},   // Trunc(12.95)
      {balloon, paUpdraftRise, 0, 13.3f, 0, false},  // Trunc 13 and 13
      {balloon, paRise, 4, 12.6f, 0, true},          // Trunc 12
      {balloon, paRise, 3, 12.6f, 0, false},         // Round 13
      {balloon, paNone, 0, 13.0f, 1, true},          // on the carried object
      {balloon, paNone, 0, 13.0f, 0, false},
  };
  for (const Case& c : cases) {
    BuildStage(OverThePlayer(c.objectRow));
    Stage.PlayerAction = c.action;
    Stage.ActionFrames = c.frames;
    Stage.PlayerY = c.playerY;
    Stage.CarryFlag = c.carry;
    SettleObjects();
    const TMovableTable& t = MovableTable(c.objectRow == balloon ? mkBalloon : mkJumpStand);
    EXPECT_EQ(t.State[1] == 0, c.held) << c.objectRow << " " << int(c.action) << " " << c.playerY;
  }
}

// A player below holds the one-shot stand either way: FallTimer stays 0 and the cell stays at (4,
// 11). Only a stand not yet spent goes back to State 0; a spent one keeps State 1.
TEST_F(SettleTest, SpentOneShotStandKeepsItsFallingState) {
  for (std::uint8_t spent : {0, 1}) {
    BuildStage(OverThePlayer("##......J1............................##"));
    auto& O = Stage.OneShotStandObjects;
    O.StandSpent[1] = spent;
    O.State[1] = 1;
    Stage.PlayerAction = paLand;
    Stage.PlayerY = 12.4f;
    SettleObjects();
    EXPECT_EQ(O.State[1], spent ? 1 : 0);
    EXPECT_EQ(O.FallTimer[1], 0);
    EXPECT_EQ(Cell(4, 11), tcOneShotStand);
  }
}

// A lift moving into the cell under the balloon, (4, 4), cancels its fall: State 0, FallTimer 0
// and the cell kept. The column comes from Trunc with an offset in the direction of motion, or
// from Round(X) once a left-moving lift has passed the column. An up-moving lift counts by
// Trunc(Y). Down-moving and stopped lifts cancel nothing here, and a balloon whose fall is not
// cancelled starts falling into (4, 4).
TEST_F(SettleTest, MovingLiftUnderTheColumnCancelsTheFall) {
  struct Case {
    std::uint8_t motion;
    float liftX, liftY;
    bool cancelled;
  };
  // The balloon rests at (4, 3); the lift would take (4, 4).
  const Case cases[] = {
      {lmLeft, 4.4f, 4.0f, true},                              // Trunc(4.4 - 0.05) = 4
      {lmLeft, 3.6f, 4.0f, true},                              // past the column: Round(3.6) = 4
      {lmLeft, 5.5f, 4.0f, false},                             // Trunc(5.45) = 5
      {lmRight, 3.5f, 4.0f, true},                             // Trunc(3.5 + 1.05) = 4
      {lmRight, 2.5f, 4.0f, false}, {lmUp, 4.0f, 4.5f, true},  // Trunc(4.5) = 4
      {lmUp, 4.0f, 5.5f, false},    {lmDown, 4.0f, 4.0f, false}, {lmStopped, 4.0f, 4.0f, false},
  };
  for (const Case& c : cases) {
    BuildStage({
        "########################################",
        "##....................................##",
        "##....................................##",
        "##......Bl............................##",
        "##....................................##",
        "##....................................##",
        "##....................................##",
        "##....................................##",
        "##....................................##",
        "##....................................##",
        "##....................................##",
        "##....................................##",
        "##..............................P>....##",
        "########################################",
        "########################################",
    });
    // Count is set by hand because the built stage has no lift.
    Stage.LiftObjects.Count = 1;
    Stage.LiftObjects.X[1] = c.liftX;
    Stage.LiftObjects.Y[1] = c.liftY;
    Stage.LiftObjects.LiftMotion[1] = c.motion;
    SettleObjects();
    EXPECT_EQ(Stage.BalloonObjects.State[1] == 0, c.cancelled) << int(c.motion) << " " << c.liftX;
    EXPECT_EQ(Stage.BalloonObjects.FallTimer[1], c.cancelled ? 0 : 6);
    EXPECT_EQ(Cell(4, 3), c.cancelled ? tcBalloon : tcEmpty);
    EXPECT_EQ(Cell(4, 4), c.cancelled ? tcEmpty : tcBalloon);
  }
}

// The lift's reach is its row minus RiderCount, 7 - 3 = 4, which is the row under the balloon. Its
// column is Trunc(3.25 + 1.05) = 4.
TEST_F(SettleTest, RiderStackHeightRaisesTheLiftsReach) {
  BuildStage({
      "########################################",
      "##....................................##",
      "##....................................##",
      "##......Bl............................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##..............................P>....##",
      "########################################",
      "########################################",
  });
  // A lift in row 7 moving right into column 4 with three riders: their
  // top reaches row 4, right under the balloon.
  Stage.LiftObjects.Count = 1;
  Stage.LiftObjects.X[1] = 3.25f;
  Stage.LiftObjects.Y[1] = 7.0f;
  Stage.LiftObjects.LiftMotion[1] = lmRight;
  Stage.RiderCount = 3;
  SettleObjects();
  EXPECT_EQ(Stage.BalloonObjects.State[1], 0);
  EXPECT_EQ(Cell(4, 3), tcBalloon);
  // With two riders the reach is row 5, so on the same stage the balloon now starts to fall.
  Stage.RiderCount = 2;
  SettleObjects();
  EXPECT_EQ(Stage.BalloonObjects.State[1], 1);
}

// Neither the carried object nor one in State 2 starts a fall. The held jump stand is put on the
// whole cell (4, 4) from (4.4, 3.6), while the switch in State 2 keeps X 6.4 and gets no cell
// below it.
TEST_F(SettleTest, CarriedAndHeldObjectsNeverFall) {
  BuildStage({
      "########################################",
      "##....................................##",
      "##....................................##",
      "##..Bl..Js..Sa........................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##..............................P>....##",
      "########################################",
      "########################################",
  });
  // The balloon is the carried one (its State left 0: the carry test alone
  // keeps it), the stand is held between cells, the switch is in use.
  Stage.CarryFlag = 1;
  Stage.CarryKind = 1;
  Stage.CarryIndex = 1;
  Stage.JumpStandObjects.State[1] = 2;
  Stage.JumpStandObjects.X[1] = 4.4f;
  Stage.JumpStandObjects.Y[1] = 3.6f;
  Stage.SwitchObjects.State[1] = 2;
  Stage.SwitchObjects.X[1] = 6.4f;
  SettleObjects();
  EXPECT_EQ(Stage.BalloonObjects.State[1], 0);
  EXPECT_EQ(Cell(2, 3), tcBalloon);
  EXPECT_EQ(Cell(2, 4), tcEmpty);
  EXPECT_EQ(Stage.JumpStandObjects.State[1], 2);
  EXPECT_EQ(Stage.JumpStandObjects.X[1], 4.0f);
  EXPECT_EQ(Stage.JumpStandObjects.Y[1], 4.0f);
  EXPECT_EQ(Stage.SwitchObjects.X[1], 6.4f);
  EXPECT_EQ(Stage.SwitchObjects.State[1], 2);
  EXPECT_EQ(Cell(6, 4), tcEmpty);
}

TEST_F(SettleTest, StackedObjectsStartInPassOrder) {
  // Column 2: two balloons, the upper one slot 1, so it waits one frame.
  // Column 5: a balloon over a jump stand: balloons settle first, it waits.
  // Column 8: a jump stand over a balloon: the balloon falls first and the
  // stand follows in the same pass.
  BuildStage({
      "########################################",
      "##....................................##",
      "##..Bl....Bl....Js....................##",
      "##..Bl....Js....Bl....................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##..............................P>....##",
      "########################################",
      "########################################",
  });
  // This pass starts the lower balloon in column 2 and both objects in column 8. The column-8
  // cells show the stand already following the balloon down.
  SettleObjects();
  EXPECT_EQ(Stage.BalloonObjects.State[1], 0);    // (2, 2)
  EXPECT_EQ(Stage.BalloonObjects.State[2], 1);    // (2, 3)
  EXPECT_EQ(Stage.BalloonObjects.State[3], 0);    // (5, 2)
  EXPECT_EQ(Stage.BalloonObjects.State[4], 1);    // (8, 3)
  EXPECT_EQ(Stage.JumpStandObjects.State[1], 1);  // (5, 3)
  EXPECT_EQ(Stage.JumpStandObjects.State[2], 1);  // (8, 2)
  EXPECT_EQ(Cell(8, 2), tcEmpty);
  EXPECT_EQ(Cell(8, 3), tcJumpStand);
  EXPECT_EQ(Cell(8, 4), tcBalloon);
  // The second pass starts the upper balloons that waited, in columns 2 and 5, and column 2's pair
  // now fills rows 3 and 4.
  SettleObjects();
  EXPECT_EQ(Stage.BalloonObjects.State[1], 1);
  EXPECT_EQ(Stage.BalloonObjects.State[3], 1);
  EXPECT_EQ(Cell(2, 2), tcEmpty);
  EXPECT_EQ(Cell(2, 3), tcBalloon);
  EXPECT_EQ(Cell(2, 4), tcBalloon);
}

// SettleObjects steps three timers even on an empty stage. SpriteHoldTimer and LandingPoseTimer
// count down to 0 and stay there. SettleTimer counts up from a nonzero value, 27 going to 28,
// while the case that starts at 28 ends at 0.
TEST_F(SettleTest, SpriteTimersStepFirst) {
  struct Case {
    std::int32_t hold, settle, landing;
    std::int32_t holdAfter, settleAfter, landingAfter;
  };
  const Case cases[] = {
      {3, 5, 2, 2, 6, 1},
      {0, 0, 0, 0, 0, 0},
      {1, 28, 1, 0, 0, 0},
      {0, 27, 0, 0, 28, 0},
  };
  for (const Case& c : cases) {
    // Resetting the whole stage leaves no objects, so only the timers act.
    Stage = {};
    Stage.SpriteHoldTimer = c.hold;
    Stage.SettleTimer = c.settle;
    Stage.LandingPoseTimer = c.landing;
    SettleObjects();
    EXPECT_EQ(Stage.SpriteHoldTimer, c.holdAfter);
    EXPECT_EQ(Stage.SettleTimer, c.settleAfter);
    EXPECT_EQ(Stage.LandingPoseTimer, c.landingAfter);
  }
}

}  // namespace
}  // namespace rules
