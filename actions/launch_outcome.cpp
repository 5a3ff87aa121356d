// What a stand launch becomes in its last frame: a rise of several cells,
// a rise of one cell, a one-cell rise ending in a drift or a hop to the
// side the player steered to, or no launch at all.
#include "actions/handlers.h"
#include "services/music.h"

namespace {

constexpr long double SideRiseStep = 0.175L;

// Passable cells without the ladders and the open gate.
constexpr TCodeSet SideClearCodes{tcEmpty, tcKey,     tcMagicBall, tcGoal,     tcOffBlock,
                                  tcWarp,  tcUpdraft, tcHandle,    tcInertWarp};
// Passable cells without the open gate.
constexpr TCodeSet SideOpenCodes{tcEmpty,      tcLadder, tcKey,     tcMagicBall, tcGoal,     tcOffBlock,
                                 tcRopeLadder, tcWarp,   tcUpdraft, tcHandle,    tcInertWarp};
// Cells a rise passes under an object falling in the column (not carrying).
constexpr TCodeSet ColumnPassCodes{tcLadder, tcKey,     tcMagicBall, tcOffBlock, tcRopeLadder,
                                   tcWarp,   tcUpdraft, tcHandle,    tcInertWarp};
// The same while carrying.
constexpr TCodeSet ColumnPassCarryCodes{tcLadder, tcOffBlock, tcRopeLadder, tcUpdraft, tcHandle};

bool SameX(float objectX, long double x) { return static_cast<long double>(objectX) == x; }

// The launch's common end: the frame counts for the new action.
THandlerEnd CommonEnd() {
  CountDownFrames();
  return THandlerEnd::GoesOn;
}

// An object three rows up in the side column that will drop into the cell
// the carried object would pass.
bool FindDroppingObjectBeside(int d) {
  const auto& S = Stage;
  const long double sideX = static_cast<long double>(S.PlayerX) + d;
  const int row = RoundCell(static_cast<long double>(S.PlayerY) - 3);
  for (int k = 0; k < MovableKinds; ++k) {
    const TMovableTable& t = MovableKind(k);
    for (int i = 1; i <= t.Count && i < ObjectSlots; ++i) {
      if (!SameX(t.X[i], sideX) || RoundCell(t.Y[i]) != row) continue;
      if (ObjectOpenCodes.Has(CellCode(RoundCell(t.X[i]), RoundCell(t.Y[i]) + 1))) return true;
    }
  }
  return false;
}

// An object (any state) about to fall onto the player.
bool ObjectAboutToFallOn() {
  const auto& S = Stage;
  const int twoUp = RoundCell(static_cast<long double>(S.PlayerY) - 2);
  const int oneUp = RoundCell(static_cast<long double>(S.PlayerY) - 1);
  for (int k = 0; k < MovableKinds; ++k) {
    const TMovableTable& t = MovableKind(k);
    for (int i = 1; i <= t.Count && i < ObjectSlots; ++i) {
      if (!SameX(t.X[i], S.PlayerX)) continue;
      const int below = RoundCell(static_cast<long double>(t.Y[i]) + 1);
      if (below == twoUp && ObjectOpenCodes.Has(Cell(0, -2)) && ObjectOpenCodes.Has(Cell(0, -1))) return true;
      if (below == oneUp && ObjectOpenCodes.Has(Cell(0, -1))) return true;
    }
  }
  return false;
}

bool AllInFallSet(int kind, int fromDy, int toDy) {
  for (int dy = fromDy; dy >= toDy; --dy)
    if (!InFallSet(kind, Cell(0, dy))) return false;
  return true;
}

}  // namespace

void ResetStandPhase() {
  auto& S = Stage;
  if (S.StandIndex >= ObjectSlots) return;
  if (S.StandKind == 1) {
    S.JumpStandObjects.StandPhase[S.StandIndex] = 0;
  } else if (S.StandKind == 2) {
    auto& phase = S.OneShotStandObjects.StandPhase[S.StandIndex];
    if (phase < 6) phase = 0;  // a spent stand keeps its spent look
  }
}

void ApplyRisePose() {
  auto& S = Stage;
  const std::uint8_t own = Cell(0, 0);
  const std::uint8_t above = Cell(0, -1);
  const bool openAbove = !(IsLadderCode(above) || above == tcGoal || above == tcUpdraft);
  if (!IsLadderCode(own) && (openAbove || (above == tcUpdraft && S.CarryFlag == 1))) {
    if (S.PlayerPose < 10) S.PlayerPose = 1;
  } else if (S.PlayerPose < 10) {
    S.PlayerPose = 2;
  } else if (S.PlayerPose != 22) {
    S.PlayerPose = 17;
  }
}

void PopCloudAbove() {
  auto& S = Stage;
  auto& C = S.CloudObjects;
  const long double upY = static_cast<long double>(S.PlayerY) - 1;
  for (int i = 1; i <= C.Count && i < ObjectSlots; ++i) {
    if (C.X[i] == static_cast<long double>(S.PlayerX) && C.Y[i] == upY) {
      PlayEffect(SndVanish);
      C.CloudPressed[i] = 2;
    }
  }
}

THandlerEnd RefuseLaunch() {
  auto& S = Stage;
  S.StandLaunched = 1;
  S.PlayerAction = paNone;
  Contact();
  return THandlerEnd::ReturnsAtOnce;
}

THandlerEnd StartOneCellRise() {
  auto& S = Stage;
  S.ActionFrames = 8;
  S.PlayerAction = paRise;
  ApplyRisePose();
  S.ActionAnim = 1;
  return THandlerEnd::ReturnsAtOnce;
}

THandlerEnd StartLaunchRise() {
  auto& S = Stage;
  S.WalkFrame = 0;
  S.PlayerAction = paRiseCarrying;
  const std::uint8_t above = Cell(0, -1);
  if (S.CarryFlag == 0 && above == tcUpdraft) {
    if (OpenCodes.Has(Cell(0, -2))) S.PlayerPose = 18;
  } else if (above == tcGoal) {
    S.PlayerPose = 22;
  } else if (S.PlayerPose != 21 && S.PlayerPose != 22) {
    S.PlayerPose = 10;
  }
  S.ActionFrames = S.CarryFlag == 0 ? 12 : 7;
  return CommonEnd();
}

THandlerEnd StartSideRise(int d) {
  auto& S = Stage;
  const bool clearPath =
      SideClearCodes.Has(Cell(d, 0)) && SideClearCodes.Has(Cell(d, -1)) && IsFreeOrLadder(Cell(d, -2));
  const bool openAbove = SideOpenCodes.Has(Cell(d, -1)) && IsFreeOrLadder(Cell(d, -2));
  if (!clearPath && !openAbove) return StartOneCellRise();
  if (FindDroppingObjectBeside(d)) return StartOneCellRise();
  StepPlayerY(-SideRiseStep);
  S.ActionFrames = 4;
  const bool drift = !clearPath || (ObjectOpenCodes.Has(Cell(d, -2)) && MovableCodes.Has(Cell(d, -3)));
  if (drift) {
    S.PlayerAction = d > 0 ? paRiseToDriftRight : paRiseToDriftLeft;
  } else {
    S.PlayerAction = d > 0 ? paRiseToHopRight : paRiseToHopLeft;
  }
  S.ActionAnim = 1;
  return CommonEnd();
}

THandlerEnd ChooseLaunchOutcome() {
  auto& S = Stage;
  ResetStandPhase();
  const long double y = S.PlayerY;
  const std::uint8_t own = Cell(0, 0);
  const std::uint8_t above = Cell(0, -1);

  // A cloud right above bursts and the player rises into it.
  if (above == tcCloud && own != tcGateOpen) {
    PopCloudAbove();
    S.PlayerAction = paRise;
    ApplyRisePose();
    S.ActionFrames = 8;
    return THandlerEnd::ReturnsAtOnce;
  }
  if (y > 1 && ObjectAboutToFallOn()) return RefuseLaunch();
  if (y == 1) return RefuseLaunch();
  if (y == 2 && S.CarryFlag == 1) return RefuseLaunch();
  if (S.CarryFlag == 0 && (own == tcGateOpen || RiseBlockCodes.Has(above) || above == tcCloud)) return RefuseLaunch();
  if (y == 2) return StartLaunchRise();
  if (S.CarryFlag == 1 && !IsFreeOrLadder(Cell(0, -2))) return RefuseLaunch();
  if (S.CarryFlag == 1 && !IsFreeOrLadder(Cell(0, -3))) {
    switch (S.PoseCode) {
      case 1: return StartSideRise(+1);
      case 2: return StartSideRise(-1);
      default: return StartOneCellRise();
    }
  }

  // Objects falling in the player's column, above him.
  const int column = PlayerCellX();
  for (int k = 0; k < MovableKinds; ++k) {
    const TMovableTable& t = MovableKind(k);
    for (int i = 1; i <= t.Count && i < ObjectSlots; ++i) {
      if (RoundCell(t.X[i]) != column || !(y > t.Y[i]) || t.State[i] == 0) continue;
      const long double gap = y - static_cast<long double>(t.Y[i]);
      if (gap < 4 && S.CarryFlag == 0 && ColumnPassCodes.Has(Cell(0, -1)) && AllInFallSet(k, -2, -3))
        return StartOneCellRise();
      if (gap < 6 && S.CarryFlag == 0 && ColumnPassCodes.Has(Cell(0, -2)) && AllInFallSet(k, -3, -5)) {
        S.WalkFrame = 0;
        S.PlayerAction = paRiseCarrying;
        S.ActionFrames = 7;
        if (Cell(0, -1) == tcUpdraft) {
          S.PlayerPose = 18;
          S.ActionFrames = 12;
        }
      }
      if (gap < 5 && S.CarryFlag == 1 && ColumnPassCarryCodes.Has(Cell(0, -1)) && AllInFallSet(k, -2, -4))
        return StartOneCellRise();
      if (gap < 5 && S.CarryFlag == 1 && ColumnPassCarryCodes.Has(Cell(0, -2)) && AllInFallSet(k, -3, -4))
        return StartOneCellRise();
    }
  }
  return StartLaunchRise();
}
