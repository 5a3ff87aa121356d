// Drifts: the end of a launch that lifts the player straight up, then
// carries him one cell sideways on an almost flat path.
#include "actions/handlers.h"

namespace {

// A drift climbs 8 × 0.038 = 0.304 cell while moving 8 × 0.125 = 1.0 cell across.
constexpr long double RiseStep = 0.175L;
constexpr long double DriftClimb = 0.038L;
constexpr long double SideStep = 0.125L;

// The cell two below lets the drift float on (the drawing pose).
bool FloatsOver(std::uint8_t c) {
  // An updraft counts as open only while the player carries something.
  static constexpr TCodeSet Open{tcEmpty, tcKey, tcMagicBall, tcGoal, tcOffBlock, tcWarp, tcHandle, tcInertWarp};
  return Open.Has(c) || (c == tcUpdraft && Stage.CarryFlag != 0);
}

}  // namespace

// Looks for a falling object (State 1) whose X equals PlayerX + d exactly, with its rounded row on
// the player's row or the one above.
bool FindFallingObjectAhead(int d) {
  const auto& S = Stage;
  const long double aheadX = static_cast<long double>(S.PlayerX) + d;
  const int cy = PlayerCellY();
  for (int k = 0; k < MovableKinds; ++k) {
    const TMovableTable& t = MovableKind(k);
    for (int i = 1; i <= t.Count && i < ObjectSlots; ++i) {
      if (t.State[i] != 1) continue;
      if (static_cast<long double>(t.X[i]) != aheadX) continue;
      const int row = RoundCell(t.Y[i]);
      if (row == cy - 1 || row == cy) return true;
    }
  }
  return false;
}

TRiseEnd RiseThenTurnSideways(int d, std::uint8_t right, std::uint8_t left) {
  auto& S = Stage;
  StepPlayerY(-RiseStep);
  // Each frame rises 0.175; the check for a falling object ahead runs only when the counter
  // reaches 0.
  if (!CountDownFrames()) return TRiseEnd::Rising;
  // With an object falling ahead, the move becomes a plain 4-frame rise and the caller ends the
  // call at once.
  if (FindFallingObjectAhead(d)) {
    S.PlayerAction = paRise;
    ApplyRisePose();
    S.ActionFrames = 4;
    return TRiseEnd::TurnedToRise;
  }
  S.PlayerAction = d > 0 ? right : left;
  S.ActionFrames = 8;
  return TRiseEnd::TurnedSideways;
}

THandlerEnd RunRiseToDrift(int d) {
  const TRiseEnd end = RiseThenTurnSideways(d, paDriftRight, paDriftLeft);
  if (end == TRiseEnd::TurnedToRise) return THandlerEnd::ReturnsAtOnce;
  // Pose 4 is set when the cell two below lets the drift float on, otherwise 0; while still rising
  // the pose is left alone.
  if (end == TRiseEnd::TurnedSideways) Stage.PlayerPose = FloatsOver(Cell(0, 2)) ? 4 : 0;
  return THandlerEnd::GoesOn;
}

THandlerEnd RunDrift(int d) {
  auto& S = Stage;
  StepPlayerY(-DriftClimb);
  StepPlayerX(d * SideStep);
  if (!CountDownFrames()) return THandlerEnd::GoesOn;
  // Collects pickups in the column the drift just crossed, on the player's row.
  CheckPassedCellPickups(RoundCell(static_cast<long double>(S.PlayerX) - d), PlayerCellY());

  const std::uint8_t own = Cell(0, 0);
  const std::uint8_t below = Cell(0, 1);
  const std::uint8_t wayConveyor = d > 0 ? tcConveyorRight : tcConveyorLeft;
  const std::uint8_t otherConveyor = d > 0 ? tcConveyorLeft : tcConveyorRight;
  // A free player in an updraft ends the call at once, skipping the launch test and the closing
  // steps.
  if (own == tcUpdraft && S.CarryFlag == 0) {
    Contact();
    SettleSprite();
    return THandlerEnd::ReturnsAtOnce;
  }
  if (below == tcJumpStand) {
    Contact();
  } else if (below == tcUpdraft && S.CarryFlag == 0) {
    Contact();
    SettleSprite();
  } else if (below == tcOneShotStand) {
    OneShotStandRule();
  } else if (IsLadderCode(own)) {
    if (S.CarryFlag == 0) S.PlayerFacing = fcBack;
    Contact();
    SettleSprite();
  } else if (LandingCodes.Has(below) && below != tcIceBlock) {
    LandFromDescent();
    Pickups();
  } else if (below == tcIceBlock || below == wayConveyor) {
    ConveyorRule(d > 0 ? paConveyRight : paConveyLeft, d, true);
  } else if (below == otherConveyor) {
    ConveyorRule(d > 0 ? paConveyLeft : paConveyRight, -d, true);
  } else {
    // Nothing holds the player, so he falls for 6 frames.
    S.PlayerAction = paFall;
    S.ActionFrames = 6;
    Pickups();
  }
  return THandlerEnd::GoesOn;
}
