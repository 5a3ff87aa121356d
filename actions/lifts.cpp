// The closing steps of every frame that a move lets go on: a running lift
// move carries the lift and everything stacked on it one eighth of a cell,
// the grip on a handle is watched, and a carried object stays above the
// player's head.
#include "actions/handlers.h"
#include "services/music.h"

namespace {

constexpr long double LiftStep = 0.125L;
constexpr int FrontTimerLimit = 399;

// After a contact check while gripping a handle: the grip holds while the
// player rests in the handle cell; otherwise it is let go.
void KeepOrRelease() {
  auto& S = Stage;
  const std::uint8_t a = S.PlayerAction;
  if ((a == paNone || a == paLadderBelow || a == paHandleTurn) && Cell(0, 0) == tcHandle) {
    S.PlayerAction = paHandleTurn;
    return;
  }
  PlayReleaseSound();
  if (S.FrontTimer < FrontTimerLimit) S.FrontTimer = 0;
}

// The move ends: the lift stops, the player may rise in an updraft or be
// tested at the handle.
void EndLiftMove() {
  auto& S = Stage;
  S.LiftObjects.LiftMotion[S.ActiveLift] = lmStopped;
  Pickups();
  if (Cell(0, 0) == tcUpdraft && S.CarryFlag == 0) {
    if (OpenCodes.Has(Cell(0, -1))) {
      S.ActionAnim = 1;
      S.PlayerFacing = S.LastSideFacing;
      if (S.PlayerAction == paLiftControl || S.PlayerAction == paHandleTurn) PlayReleaseSound();
      S.PlayerAction = paUpdraftRise;
      if (S.FrameEventFlags[4] == 0) {
        S.FrameEventFlags[4] = 1;
        PlayEffect(SndUpdraft);
      }
      S.ActionFrames = 8;
      S.ForbiddenGlow = 0;
      S.SealedGlow = 0;
    }
    return;
  }
  if (S.PlayerAction == paHandleTurn) {
    const std::uint8_t below = Cell(0, 1);
    if (Cell(0, 0) != tcHandle || below == tcConveyorRight || below == tcConveyorLeft) {
      Contact();
      KeepOrRelease();
    }
  }
}

void ConveyLift() {
  auto& S = Stage;
  if (S.ActiveLift >= ObjectSlots) return;
  auto& L = S.LiftObjects;
  const int lift = S.ActiveLift;
  const std::uint8_t motion = L.LiftMotion[lift];
  if (motion < lmLeft || motion > lmDown) return;

  if (S.LiftSoundTimer == 0) {
    S.LiftSoundTimer = 10;
    PlayEffectAlt(SndLiftMove);
  }
  const bool sideways = motion == lmLeft || motion == lmRight;
  long double dx = 0;
  long double dy = 0;
  switch (motion) {
    case lmLeft: dx = -LiftStep; break;
    case lmRight: dx = LiftStep; break;
    case lmUp: dy = -LiftStep; break;
    default: dy = LiftStep; break;
  }
  StepFloat(L.X[lift], dx);
  StepFloat(L.Y[lift], dy);

  const int riders = S.RiderCount < MaxRiders ? S.RiderCount : MaxRiders;
  for (int k = 1; k <= riders; ++k) {
    const std::uint8_t kind = S.RiderKind[k - 1];
    const std::uint8_t slot = S.RiderIndex[k - 1];
    if (kind == rkPlayer) {
      StepPlayerX(dx);
      StepPlayerY(dy);
      continue;
    }
    if (kind < rkBalloon || kind > rkReverser || slot >= ObjectSlots) continue;
    // The carried object follows the player instead.
    if (kind <= rkOneShotStand && S.CarryFlag == 1 && S.CarryKind == kind - 1 && S.CarryIndex == slot) continue;
    TMovableTable& t = MovableKind(kind - rkBalloon);
    if (sideways) StepFloat(t.X[slot], dx);
    t.Y[slot] = static_cast<float>(static_cast<long double>(L.Y[lift]) - k);
    if (t.FallTimer[slot] > 0) --t.FallTimer[slot];
  }

  if (!CountDownFrames()) return;
  EndLiftMove();
}

}  // namespace

void RunClosingSteps() {
  auto& S = Stage;
  ConveyLift();
  // The handle watch.
  if (S.PlayerAction == paHandleTurn && S.ActionFrames == 0) {
    Contact();
    KeepOrRelease();
  }
  // The carried object stays above the player's head.
  if (S.CarryFlag == 1 && (S.PlayerAction < paUseStart || S.PlayerAction > paPutDownEnd) &&
      S.CarryIndex < ObjectSlots) {
    TMovableTable& t = CarriedTable();
    if (t.Count > 0) {
      t.X[S.CarryIndex] = S.PlayerX;
      t.Y[S.CarryIndex] = static_cast<float>(static_cast<long double>(S.PlayerY) - 1);
    }
  }
}
