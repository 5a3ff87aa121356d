// The jump launch: in the last frame of the three-phase crouch, the jump
// becomes a straight rise, a sideways rise, a drift, the high rise into an
// updraft, or nothing when something blocks it.
#include "actions/handlers.h"
#include "services/music.h"

namespace {

// A movable object falling with its step ending in one of the rows.
bool FallingObjectAt(long double x, int rowA, int rowB) {
  for (int k = 0; k < MovableKinds; ++k) {
    const TMovableTable& t = MovableKind(k);
    for (int i = 1; i <= t.Count && i < ObjectSlots; ++i) {
      if (t.State[i] != 1 || static_cast<long double>(t.X[i]) != x) continue;
      const int row = RoundCell(static_cast<long double>(t.Y[i]) + 1);
      if (row == rowA || row == rowB) return true;
    }
  }
  return false;
}

void StartJumpRise() {
  auto& S = Stage;
  PlayEffect(SndJump);
  S.PlayerAction = paRise;
  ApplyRisePose();
  S.StandLaunched = 0;
  S.ActionFrames = 8;
}

void StartHighRise() {
  auto& S = Stage;
  PlayEffect(SndJump);
  S.PlayerAction = paRiseCarrying;
  S.PlayerPose = 1;
  S.StandLaunched = 0;
  S.StandKind = 0;
  S.ActionFrames = 6;
}

// Under an updraft: high into it when the cell above it lets him through.
THandlerEnd IntoUpdraft() {
  if (OpenCodes.Has(Cell(0, -2))) {
    StartHighRise();
  } else {
    StartJumpRise();
  }
  return THandlerEnd::ReturnsAtOnce;
}

}  // namespace

THandlerEnd RunJumpLaunch() {
  auto& S = Stage;
  const std::uint8_t own = Cell(0, 0);
  const std::uint8_t above = Cell(0, -1);
  const int upRow = RoundCell(static_cast<long double>(S.PlayerY) - 1);

  if (above == tcCloud && own != tcGateOpen) {
    PopCloudAbove();
    StartJumpRise();
    return THandlerEnd::ReturnsAtOnce;
  }
  if (ObjectOpenCodes.Has(above) && FallingObjectAt(S.PlayerX, upRow, upRow)) {
    S.PlayerAction = paNone;  // ActionFrames stays as it was
    Contact();
    return THandlerEnd::ReturnsAtOnce;
  }
  if (own == tcGateOpen || above == tcCloud || RiseBlockCodes.Has(above)) {
    S.PlayerAction = paNone;
    S.ActionFrames = 0;
    Contact();
    return THandlerEnd::GoesOn;
  }
  const int dir = S.PendingTurn;
  if (dir != 1 && dir != 2) {
    if (above == tcUpdraft) return IntoUpdraft();
    StartJumpRise();
    return THandlerEnd::GoesOn;
  }
  const int d = dir == 1 ? +1 : -1;
  const std::uint8_t ahead = Cell(d, 0);
  const std::uint8_t aboveAhead = Cell(d, -1);
  if (ObjectOpenCodes.Has(aboveAhead) &&
      FallingObjectAt(static_cast<long double>(S.PlayerX) + d, upRow, PlayerCellY())) {
    StartJumpRise();
    return THandlerEnd::ReturnsAtOnce;
  }
  if (OpenCodes.Has(ahead) && ahead != tcGateOpen) {
    PlayEffect(SndJump);
    S.PlayerAction = d > 0 ? paRiseRight : paRiseLeft;
    const bool climbable = IsLadderCode(aboveAhead) || aboveAhead == tcGoal ||
                           (aboveAhead == tcUpdraft && S.CarryFlag == 0) || IsLadderCode(ahead) ||
                           (ahead == tcUpdraft && S.CarryFlag == 0);
    S.PlayerPose = climbable ? 3 : 0;
    S.StandLaunched = 0;
    S.ActionFrames = 8;
    return THandlerEnd::GoesOn;
  }
  if (above == tcGoal) {
    StartJumpRise();
    return THandlerEnd::ReturnsAtOnce;
  }
  if (above == tcUpdraft) return IntoUpdraft();
  PlayEffect(SndJump);
  S.PlayerAction = d > 0 ? paRiseToDriftRight : paRiseToDriftLeft;
  S.StandLaunched = 0;
  S.ActionFrames = 4;
  return THandlerEnd::GoesOn;
}
