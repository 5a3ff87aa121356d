/*
 * Once per frame, ticks the player sprite's timers and then takes each movable object table slot
 * by slot. An object resting over an open cell that the player does not hold up starts a one-cell
 * fall: its code moves down one cell in WorkMap and its old cell is given back. If a moving lift
 * is about to take that lower cell, the fall is undone at once. A falling object that lands on a
 * code outside a fixed list gets a landing timer and, at most once per frame, the landing sound.
 */
#include "rules/settle.h"

#include "services/draw.h"
#include "services/music.h"
#include "services/wipes.h"

namespace {

// A fall starts with this FallTimer; SettleSlot leaves a slot alone until the timer is back at
// zero.
constexpr int kFallFrames = 6;
constexpr int kLandFrames = 12;

// Trunc of a sum formed in extended precision.
int TruncL(long double v) { return static_cast<int>(v); }

// Linear scan over the list; an empty list gives false.
bool InCodes(std::uint8_t code, std::initializer_list<std::uint8_t> codes) {
  for (std::uint8_t c : codes)
    if (c == code) return true;
  return false;
}

// Whether the player (and what he carries) holds up an object resting at
// (x, y): the column test and the row of the top of his stack.
bool PlayerSupports(int kind, int slot, float x, float y) {
  const auto& S = Stage;
  const float px = S.PlayerX;
  const float py = S.PlayerY;
  const int c = S.CarryFlag;
  // Extended-precision copies, so offsets such as 1.05 are added before truncating.
  const long double pxl = px;
  const long double pyl = py;
  const int below = static_cast<int>(y) + 1;
  const int ox = static_cast<int>(x);
  const std::uint8_t action = S.PlayerAction;

  bool wideFirstRow = true;  // paClimbUp, paLand and paLandSettle
  // A jump stand, and a one-shot stand not yet spent, use the narrow test while landing: they fall
  // through to the rounded test at the end.
  if (kind == mkJumpStand) wideFirstRow = false;
  if (kind == mkOneShotStand && S.OneShotStandObjects.StandSpent[slot] == 0) wideFirstRow = false;

  const bool columnHere = RoundToInt(px) == ox;
  // Row of the top of the player's stack: CarryFlag raises it by one while carrying. Example: py
  // 4.6 with c 1 rounds 3.6 to 4, which supports an object at y 3.
  const int rowRounded = RoundToInt(py - static_cast<float>(c));
  // Truncation counts the row only once the stack's top has fully reached it. With py 4.6 and c 1,
  // trunc(3.6) is 3, not 4.
  if (action == paClimbUp || (wideFirstRow && (action == paLand || action == paLandSettle)))
    return columnHere && TruncL(pyl - c) == below;
  // An updraft rise also accepts the row a quarter cell higher.
  if (action == paUpdraftRise) return columnHere && (TruncL(pyl - c) == below || TruncL(pyl - 0.25L - c) == below);
  // A rise counts only from its fourth frame on.
  if (action == paRise && S.ActionFrames >= 4) return columnHere && TruncL(pyl - c) == below;
  if (action == paWalkRight || action == paConveyRight) {
    // An object to his right counts once his front is close: px 2.96 gives trunc(4.01) = 4.
    const bool col = x > px ? TruncL(pxl + 1.05L) == ox : columnHere;
    return col && rowRounded == below;
  }
  if (InCodes(action, {paRiseToDriftRight, paDriftRight, paRiseRight, paRiseToHopRight, paHopRight})) {
    const bool col = x > px ? TruncL(pxl + 1.0L) == ox : columnHere;
    return col && TruncL(pyl + 0.08L - c) == below;
  }
  if (action == paWalkLeft || action == paConveyLeft) {
    // Mirror of the right-walk test: px 3.04 gives trunc(2.99) = 2, the column to his left.
    const bool col = x < px ? TruncL(pxl - 0.05L) == ox : columnHere;
    return col && rowRounded == below;
  }
  if (InCodes(action, {paRiseToDriftLeft, paDriftLeft, paRiseLeft, paRiseToHopLeft, paHopLeft})) {
    const bool col = x <= px ? TruncL(pxl - 0.0001L) == ox : columnHere;
    return col && TruncL(pyl + 0.08L - c) == below;
  }
  // Every other action: nearest column and rounded stack row.
  return columnHere && rowRounded == below;
}

// Whether lift j, moving, is about to take the cell under an object at
// (x, y) whose fall has just started.
bool LiftTakesCellBelow(int j, float x, float y) {
  const auto& L = Stage.LiftObjects;
  const float lx = L.X[j];
  const float ly = L.Y[j];
  const long double lxl = lx;
  const long double lyl = ly;
  // The lift's riders stack up above it, so its top is RiderCount rows above ly.
  const int r = Stage.RiderCount;
  const int ox = static_cast<int>(x);
  const int below = static_cast<int>(y) + 1;
  switch (L.LiftMotion[j]) {
    case lmLeft: {
      // Same column rules as the player walking left and right, applied to the lift's position.
      const bool col = x > lx ? RoundToInt(lx) == ox : TruncL(lxl - 0.05L) == ox;
      return col && RoundToInt(ly - static_cast<float>(r)) == below;
    }
    case lmRight: {
      const bool col = x > lx ? TruncL(lxl + 1.05L) == ox : RoundToInt(lx) == ox;
      return col && RoundToInt(ly - static_cast<float>(r)) == below;
    }
    case lmUp: return RoundToInt(lx) == ox && TruncL(lyl - r) == below;
    // Any other motion never claims the cell.
    default: return false;
  }
}

void SettleSlot(int kind, int slot) {
  auto& S = Stage;
  TMovableTable& T = MovableTable(kind);
  // Skip the slot while its fall is still running.
  if (T.FallTimer[slot] != 0) return;
  const bool carryable = MovableCarryKind(kind) != 0;
  // In state 2, only carryable kinds are snapped to whole cells; other kinds are left as they are.
  if (T.State[slot] == 2) {
    if (carryable) {
      T.X[slot] = static_cast<float>(RoundToInt(T.X[slot]));
      T.Y[slot] = static_cast<float>(RoundToInt(T.Y[slot]));
    }
    return;
  }
  // Snap to the nearest cell before reading the cell below.
  const int x = RoundToInt(T.X[slot]);
  const int y = RoundToInt(T.Y[slot]);
  T.X[slot] = static_cast<float>(x);
  T.Y[slot] = static_cast<float>(y);
  const std::uint8_t below = CellCode(x, y + 1);
  const std::uint8_t own = MovableOwnCode(kind, slot);

  // A carried object never falls.
  if (ObjectOpenCodes.Has(below) && !IsCarriedObject(kind, slot)) {
    const bool spent = kind == mkOneShotStand && S.OneShotStandObjects.StandSpent[slot] != 0;
    // A spent one-shot stand keeps its state.
    if (!spent) T.State[slot] = 0;
    // Held up by the player: no fall. The state stays 0, or unchanged for a spent stand.
    if (PlayerSupports(kind, slot, T.X[slot], T.Y[slot])) return;
    T.State[slot] = 1;
    T.FallTimer[slot] = kFallFrames;
    // The object's code moves down one cell; the cell it leaves gets its BaseMap code back where
    // that applies.
    GiveBackCell(x, y);
    SetCellCode(x, y + 1, own);
    if (T.State[slot] == 1 && T.FallTimer[slot] == kFallFrames) {
      // Lifts are slots 1..Count. Any lift about to take the cell below undoes the fall and puts
      // the code back in the upper cell.
      for (int j = 1; j <= S.LiftObjects.Count; ++j) {
        if (!LiftTakesCellBelow(j, T.X[slot], T.Y[slot])) continue;
        T.State[slot] = 0;
        T.FallTimer[slot] = 0;
        GiveBackCell(x, y + 1);
        SetCellCode(x, y, own);
      }
    }
    return;
  }

  // A landing: the object was falling and the cell below is not one of these codes.
  if (T.State[slot] == 1 && !InCodes(below, {0, 7, 10, 16, 21, 26, 32, 33})) {
    T.LandTimer[slot] = kLandFrames;
    // FrameEventFlags[0] limits the sound to one per frame; no sound plays once WipeCount has
    // reached 21.
    if (S.FrameEventFlags[0] == 0 && Wipes.WipeCount < 21) {
      S.FrameEventFlags[0] = 1;
      PlaySoundEffect(SoundEffect(SndLand));
    }
  }
  T.State[slot] = 0;
}

}  // namespace

std::uint8_t MovableOwnCode(int kind, int slot) {
  switch (kind) {
    case mkBalloon: return tcBalloon;
    case mkJumpStand: return tcJumpStand;
    case mkOneShotStand: return tcOneShotStand;
    case mkSwitch: return Stage.SwitchObjects.SwitchIsA[slot] == 1 ? tcSwitchA : tcSwitchB;
    // Conveyor reversers and any other kind.
    default: return tcConveyorReverser;
  }
}

bool IsCarriedObject(int kind, int slot) {
  const std::uint8_t ck = MovableCarryKind(kind);
  // True only for a carryable kind whose CarryKind and CarryIndex match and while CarryFlag is 1.
  return ck != 0 && Stage.CarryFlag == 1 && Stage.CarryKind == ck && Stage.CarryIndex == slot;
}

void GiveBackCell(int x, int y) {
  // Cells outside the field are ignored.
  if (!InField(x, y)) return;
  const std::uint8_t base = Stage.BaseMap[CellIndex(x, y)];
  Stage.WorkMap[CellIndex(x, y)] =
      (base == tcOffBlock || base == tcUpdraft || base == tcHandle) ? base : std::uint8_t{tcEmpty};
}

void SettleObjects() {
  auto& S = Stage;
  if (S.SpriteHoldTimer > 0) S.SpriteHoldTimer -= 1;
  if (S.SettleTimer > 0) {
    // Once started, SettleTimer counts up and wraps to 0 after passing 28: 28 becomes 29, then 0.
    S.SettleTimer += 1;
    if (S.SettleTimer > 28) S.SettleTimer = 0;
  }
  if (S.LandingPoseTimer > 0) S.LandingPoseTimer -= 1;

  for (int kind = 0; kind < MovableKindCount; ++kind) {
    const int count = MovableTable(kind).Count;
    // Slots are bounded by MaxObjects as well as by Count.
    for (int slot = 1; slot <= count && slot <= MaxObjects; ++slot) SettleSlot(kind, slot);
  }
}
