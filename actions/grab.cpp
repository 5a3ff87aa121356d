// Grabbing, lifting overhead and putting down: the reached object is held
// beside the player, swung on a quarter arc over his head and carried; X
// with room in front swings it back down into the front cell.
#include <cmath>

#include "actions/handlers.h"
#include "platform/pi.h"
#include "services/music.h"

namespace {

// π/2, the end angle of the lift arc and the start angle of the put-down arc.
constexpr long double QuarterTurn = 1.57079632675L;

// Any facing but left, fcBack included, counts as +1.
int FacingStep() { return Stage.PlayerFacing == fcLeft ? -1 : +1; }

int FrontX() { return RoundCell(static_cast<long double>(Stage.PlayerX) + FacingStep()); }
int FrontY() { return RoundCell(Stage.PlayerY); }

// The object at angle a (radians) on the arc around the player.
void PlaceOnArc(long double a) {
  auto& S = Stage;
  // A CarryIndex at or beyond ObjectSlots is ignored. The object sits cos(a) across toward the
  // facing and sin(a) up: a = 0 is the front cell at the player's height, a = π/2 is straight
  // overhead.
  if (S.CarryIndex >= ObjectSlots) return;
  TMovableTable& t = CarriedTable();
  t.X[S.CarryIndex] = static_cast<float>(static_cast<long double>(S.PlayerX) + FacingStep() * std::cos(a));
  t.Y[S.CarryIndex] = static_cast<float>(static_cast<long double>(S.PlayerY) - std::sin(a));
}

// Mirrors CarriedTable: 2 and 3 are the stands, and any other CarryKind gives a balloon.
std::uint8_t CarriedCode() {
  switch (Stage.CarryKind) {
    case 2: return tcJumpStand;
    case 3: return tcOneShotStand;
    default: return tcBalloon;
  }
}

}  // namespace

THandlerEnd RunGrab() {
  auto& S = Stage;
  // When the grab counter expires the object becomes carried. Its State and FallTimer are cleared
  // so that ObjectFallStep no longer moves it.
  if (!CountDownFrames()) return THandlerEnd::GoesOn;
  S.ActionFrames = 8;
  S.CarryFlag = 1;
  S.PlayerAction = paLiftOverhead;
  if (S.CarryIndex < ObjectSlots) {
    TMovableTable& t = CarriedTable();
    t.State[S.CarryIndex] = 0;
    t.FallTimer[S.CarryIndex] = 0;
  }
  return THandlerEnd::GoesOn;
}

THandlerEnd RunLiftOverhead() {
  auto& S = Stage;
  // The grab sound plays only on the first lift frame, while ActionFrames is still 8, on channel
  // 6.
  if (S.ActionFrames == 8) PlayEffectOn(SndGrab, 6);
  CountDownFrames();
  // After the countdown k runs from 1 to 8, so the angle is k × 11π/172; at k = 8 it is 88π/172 ≈
  // 1.607 rad, just past the quarter turn.
  const int k = 8 - S.ActionFrames;
  // The object leaves the front cell, which gets back what lay under it.
  const int fx = FrontX();
  const int fy = FrontY();
  // Runs on every lift frame: the base map's off block, updraft or handle is restored, and any
  // other base code leaves the cell empty.
  const std::uint8_t base = MapCode(S.BaseMap, fx, fy);
  SetCellCode(
      fx, fy,
      (base == tcOffBlock || base == tcUpdraft || base == tcHandle) ? base : static_cast<std::uint8_t>(tcEmpty));
  PlaceOnArc(static_cast<long double>(k * 11) * kPi / 172);
  if (S.ActionFrames == 0) {
    S.PlayerAction = paNone;
    Contact();
  }
  return THandlerEnd::GoesOn;
}

THandlerEnd RunPutDownStart() {
  auto& S = Stage;
  // Once the counter expires, the put-down is cancelled if an object falling in the front column
  // has its row, or the row under it, rounding to PlayerY - 1; the player then keeps carrying.
  if (!CountDownFrames()) return THandlerEnd::GoesOn;
  const int d = FacingStep();
  const long double frontX = static_cast<long double>(S.PlayerX) + d;
  const long double upRow = static_cast<long double>(S.PlayerY) - 1;
  for (int kind = 0; kind < MovableKinds; ++kind) {
    const TMovableTable& t = MovableKind(kind);
    for (int i = 1; i <= t.Count && i < ObjectSlots; ++i) {
      if (t.State[i] != 1 || static_cast<long double>(t.X[i]) != frontX) continue;
      if (RoundCell(t.Y[i]) == upRow || RoundCell(static_cast<long double>(t.Y[i]) + 1) == upRow) {
        S.PlayerAction = paNone;  // keeps carrying
        Contact();
        return THandlerEnd::ReturnsAtOnce;
      }
    }
  }
  S.ActionFrames = 8;
  S.PlayerAction = paPutDown;
  return THandlerEnd::GoesOn;
}

THandlerEnd RunPutDown() {
  auto& S = Stage;
  CountDownFrames();
  // Runs the lift arc backwards, from π/2 - 11π/172 at k = 1 down to π/2 - 88π/172 ≈ -0.037 rad at
  // k = 8.
  const int k = 8 - S.ActionFrames;
  // The front cell takes the carried object's code on every frame of the swing.
  SetCellCode(FrontX(), FrontY(), CarriedCode());
  PlaceOnArc(QuarterTurn - static_cast<long double>(k * 11) * kPi / 172);
  if (S.ActionFrames == 0) {
    if (S.CarryIndex < ObjectSlots) {
      TMovableTable& t = CarriedTable();
      // On the last frame the object snaps to whole cell coordinates.
      t.X[S.CarryIndex] = static_cast<float>(RoundCell(t.X[S.CarryIndex]));
      t.Y[S.CarryIndex] = static_cast<float>(RoundCell(t.Y[S.CarryIndex]));
    }
    S.CarryFlag = 0;
    // The player stays in paPutDownEnd for 12 frames before returning to no action.
    S.ActionFrames = 12;
    S.PlayerAction = paPutDownEnd;
  }
  return THandlerEnd::GoesOn;
}

THandlerEnd RunPutDownEnd() {
  if (CountDownFrames()) {
    Stage.PlayerAction = paNone;
    Contact();
  }
  return THandlerEnd::GoesOn;
}
