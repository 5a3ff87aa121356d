// The launched rise: after a stand launch the player rises two cells (one
// while carrying), after a jump into an updraft one cell; on the way the
// stand gets its released look, a one-shot stand is spent, pickups are
// collected at each whole cell, and at each cell boundary the rise goes
// on, is cut short or ends in a straight rise, a drift or a hop.
#include "actions/handlers.h"
#include "services/music.h"

namespace {

constexpr long double FirstStep = 0.2L;
constexpr long double RiseStep = 0.175L;

// Free cells with the ladders: the top of a column that hides the stand's
// released look.
constexpr TCodeSet FreeOrLadderCodes{tcEmpty, tcOffBlock, tcUpdraft, tcHandle, tcLadder, tcRopeLadder};

bool AnyColumn(int from, int to, const TCodeSet& top) {
  for (int k = from; k <= to; ++k)
    if (ObjectColumn(k, top)) return true;
  return false;
}

void ChooseRiseOutcome() {
  auto& S = Stage;
  if (S.PoseCode != 1 && S.PoseCode != 2) {
    if (S.PoseCode == 0 || S.PoseCode == 3) {
      S.ActionFrames = 8;
      S.PlayerAction = paRise;
      ApplyRisePose();
    }
    return;
  }
  const int d = S.PoseCode == 1 ? +1 : -1;
  const std::uint8_t besideAbove = Cell(d, -1);
  const std::uint8_t beside = Cell(d, 0);
  bool open = OpenCodes.Has(besideAbove);
  if (S.CarryFlag == 1) open = open && besideAbove != tcGateOpen && IsFreeOrLadder(Cell(d, -2));
  const std::uint8_t facing = d > 0 ? fcRight : fcLeft;
  if (open && (!OpenCodes.Has(beside) || beside == tcGateOpen)) {
    S.ActionFrames = 4;
    S.PlayerAction = d > 0 ? paRiseToDriftRight : paRiseToDriftLeft;
    S.ActionAnim = 1;
  } else if (open && S.PlayerFacing == facing) {
    S.ActionFrames = 4;
    S.PlayerAction = d > 0 ? paRiseToHopRight : paRiseToHopLeft;
    S.ActionAnim = 1;
  } else {
    S.ActionFrames = 8;
    S.PlayerAction = paRise;
    ApplyRisePose();
  }
}

// A movable object close above at a cell boundary; its kind, or -1.
int ObjectCloseAbove() {
  const auto& S = Stage;
  const long double y = S.PlayerY;
  for (int k = 0; k < MovableKinds; ++k) {
    const TMovableTable& t = MovableKind(k);
    for (int i = 1; i <= t.Count && i < ObjectSlots; ++i) {
      if (static_cast<long double>(t.X[i]) != static_cast<long double>(S.PlayerX)) continue;
      const long double below = RoundCell(static_cast<long double>(t.Y[i]) + 1);
      if (S.CarryFlag == 0) {
        if (below == y - 2 && ObjectOpenCodes.Has(Cell(0, -2))) return k;
      } else {
        if (below == y - 3 && ObjectOpenCodes.Has(Cell(0, -3)) && ObjectOpenCodes.Has(Cell(0, -2))) return k;
      }
    }
  }
  return -1;
}

THandlerEnd BoundaryRules() {
  auto& S = Stage;
  const bool carrying = S.CarryFlag != 0;
  if (Cell(0, 0) == tcUpdraft && !carrying) {
    ResetStandPhase();
    Contact();
    SettleSprite();
    return THandlerEnd::ReturnsAtOnce;
  }
  const int hit = ObjectCloseAbove();
  if (hit >= 0) {
    // A one-shot stand above resets only a launching one-shot stand.
    if (hit != 2 || S.StandKind == 2) ResetStandPhase();
    S.ActionFrames = 8;
    S.PlayerAction = paRise;
    ApplyRisePose();
    S.ActionAnim = 1;
    if (!carrying) PopCloudAbove();
    return THandlerEnd::ReturnsAtOnce;
  }
  if (Cell(0, -1) == tcCloud && !carrying) {
    PopCloudAbove();
    ResetStandPhase();
    S.PlayerAction = paRise;
    ApplyRisePose();
    S.ActionFrames = 8;
    return THandlerEnd::ReturnsAtOnce;
  }
  if (Cell(0, -1) == tcGoal) {
    S.ActionFrames = 8;
    S.PlayerAction = paRise;
    ApplyRisePose();
    return THandlerEnd::ReturnsAtOnce;
  }
  if (Cell(0, -1) == tcUpdraft && !carrying) S.PoseCode = 3;
  if (Cell(0, -1) == tcGateOpen || RiseBlockCodes.Has(Cell(0, -2))) {
    S.PlayerY = static_cast<float>(RoundCell(S.PlayerY));
    ResetStandPhase();
    const std::uint8_t own = Cell(0, 0);
    const std::uint8_t above = Cell(0, -1);
    if ((MovableCodes.Has(above) && own != tcGateOpen && own != tcBarrier) ||
        (MovableCodes.Has(Cell(0, -2)) && ObjectOpenCodes.Has(above) && own != tcGateOpen))
      S.PoseCode = 3;
    ChooseRiseOutcome();
    return THandlerEnd::GoesOn;
  }
  if (S.ActionFrames == 10 || S.ActionFrames == 6) return THandlerEnd::GoesOn;
  if (!carrying && Cell(0, -1) == tcUpdraft) {
    S.ActionFrames = 6;  // one more cell
    return THandlerEnd::ReturnsAtOnce;
  }
  ChooseRiseOutcome();
  return THandlerEnd::GoesOn;
}

}  // namespace

bool ObjectColumn(int k, const TCodeSet& top) {
  if (!MovableCodes.Has(Cell(0, -k))) return false;
  for (int j = 2; j < k; ++j)
    if (!ObjectOpenCodes.Has(Cell(0, -j))) return false;
  return top.Has(Cell(0, -1));
}

THandlerEnd RunLaunchRise() {
  auto& S = Stage;
  const bool carrying = S.CarryFlag != 0;
  StepPlayerY(S.ActionFrames > 6 ? -FirstStep : -RiseStep);
  CountDownFrames();
  const int af = S.ActionFrames;

  // The stand's released look in the first frame of a stand launch.
  if ((af % 12 == 10 && !carrying) || (af % 7 == 5 && carrying)) {
    const bool hidden = carrying
                            ? AnyColumn(3, 6, FreeOrLadderCodes)
                            : AnyColumn(2, 5, FreeOrLadderCodes) || Cell(0, -1) == tcUpdraft || Cell(0, -1) == tcGoal;
    if (!hidden && S.StandIndex < ObjectSlots) {
      if (S.StandKind == 1) S.JumpStandObjects.StandPhase[S.StandIndex] = 3;
      if (S.StandKind == 2) S.OneShotStandObjects.StandPhase[S.StandIndex] = 5;
    }
  }
  // A one-shot stand is spent.
  if (S.StandKind == 2 && af % 7 == 5 && S.StandIndex < ObjectSlots) {
    const bool kept = (!carrying && Cell(0, -1) == tcUpdraft) ||
                      (carrying ? AnyColumn(4, 7, ObjectOpenCodes) : AnyColumn(3, 5, ObjectOpenCodes));
    if (!kept) {
      S.OneShotStandObjects.PopFrame[S.StandIndex] = 2;
      S.OneShotStandObjects.StandSpent[S.StandIndex] = 1;
    }
  }
  if ((af == 5 && !carrying) || (af == 0 && carrying)) ResetStandPhase();
  if (af % 6 == 0) {
    Pickups();
    if (!carrying && Cell(0, -1) == tcUpdraft) {
      if (af == 6) S.PlayerPose = 19;
      if (af == 0) S.PlayerPose = 20;
    }
  }
  if (af % 6 == 0 || af % 12 == 10) return BoundaryRules();
  return RunStopUnderObject();
}
