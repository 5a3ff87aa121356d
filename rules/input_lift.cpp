/*
 * Handles a direction key while the player is in lift control or turning a handle. HandleLiftKey
 * checks the input window, the action, the other direction keys and the active slot, then either
 * moves the selection to another lift (SelectLift's wrapping scan) or steers the active lift along
 * its axis. Each steer function calls BuildRiderStack, which fills RiderKind, RiderIndex and
 * RiderCount and leaves LiftMode at kLiftFree; the checks that follow can only set it to
 * kLiftBlocked. A blocked move may flip the lift's LiftType between 2 and 3. Otherwise the lift's
 * and riders' cell codes move and StartLiftMove sets the motion and eight action frames.
 */
#include "rules/input_lift.h"

#include "model/stage_model.h"
#include "rules/input_shared.h"
#include "rules/settle.h"
#include "services/draw.h"
#include "services/input.h"
#include "services/music.h"

namespace {

// The lift mode values while a move is being prepared.
constexpr std::uint8_t kLiftFree = 1;
constexpr std::uint8_t kLiftBlocked = 0;
// Only BuildRiderStack uses this: each level starts as kNothingFound, and a level where nothing is
// added ends the stack.
constexpr std::uint8_t kNothingFound = 2;

// One entry per key: axis is compared with LiftType & 1, dx/dy give SelectLift its first scan
// cell, and motion is what SteerSideways passes to StartLiftMove.
struct TKeyRule {
  int axis;    // the LiftType bit 0 the lift must have
  int dx, dy;  // step to the destination cell
  // The LiftMotion value stored for the active lift when the move starts.
  std::uint8_t motion;
};
// Indexed directly by TLiftKey, so the order must stay Left, Right, Up, Down as in the enum.
constexpr TKeyRule kRules[4] = {
    {0, -1, 0, lmLeft},
    {0, 1, 0, lmRight},
    {1, 0, -1, lmUp},
    {1, 0, 1, lmDown},
};

// The other direction keys that must be up for `key`.
bool OtherKeysUp(TLiftKey key) {
  const auto& I = Input;
  // Left and Right ignore each other; Up also needs Down up, while Down does not check Up.
  switch (key) {
    case lkLeft:
    case lkRight: return I.InputUp == 0 && I.InputDown == 0;
    case lkUp: return I.InputLeft == 0 && I.InputRight == 0 && I.InputDown == 0;
    default: return I.InputLeft == 0 && I.InputRight == 0;
  }
}

int ActiveSlot() { return Stage.ActiveLift; }

// Lift slots start at 1; the float position is rounded to the nearest cell.
TCell LiftCell(int j) { return {RoundToInt(Stage.LiftObjects.X[j]), RoundToInt(Stage.LiftObjects.Y[j])}; }

TCell ObjectCell(int kind, int slot) {
  const TMovableTable& T = MovableTable(kind);
  return {RoundToInt(T.X[slot]), RoundToInt(T.Y[slot])};
}

// The movable kind of a rider entry (-1 for the player).
int RiderMovableKind(std::uint8_t riderKind) { return riderKind >= rkBalloon ? riderKind - 2 : -1; }

// CarryKind is 1-based (1 to 3), so CarryKind 2 is looked up as movable kind 1.
bool CarriedCellIs(TCell c) {
  const auto& S = Stage;
  if (S.CarryFlag != 1 || S.CarryKind < 1 || S.CarryKind > 3) return false;
  return ObjectCell(S.CarryKind - 1, S.CarryIndex) == c;
}

// The switch that happens when a lift that can change its axis is blocked.
void SwitchAxisWhenBlocked(TLiftKey key) {
  auto& S = Stage;
  const int a = ActiveSlot();
  // Horizontal keys act only on LiftType 2 and vertical keys only on 3; any other type stays.
  const std::uint8_t from = (key == lkLeft || key == lkRight) ? 2 : 3;
  if (S.LiftObjects.LiftType[a] != from) return;
  PlayLiftStartSound();
  ResetFrontTimerForLift();
  // The flip changes bit 0: a blocked Left on type 2 gives type 3, which then accepts only Up and
  // Down.
  S.LiftObjects.LiftType[a] = from == 2 ? 3 : 2;
}

// Moves one rider object dx, dy cells with the lift; the player, the
// carried object and a switch or reverser in use stay for the runner.
void MoveRiderObject(int entry, int dx, int dy) {
  auto& S = Stage;
  const int kind = RiderMovableKind(S.RiderKind[entry]);
  // The player's entry maps to -1 and is skipped here.
  if (kind < 0) return;
  const int slot = S.RiderIndex[entry];
  if (IsCarriedObject(kind, slot)) return;
  TMovableTable& T = MovableTable(kind);
  if ((kind == mkSwitch || kind == mkReverser) && T.State[slot] > 1) return;
  const TCell c = ObjectCell(kind, slot);
  // Only the map codes move; the float position is left as it was. The FallTimer value is (State +
  // 1) * 8, so State 0 gives 8.
  GiveBackCell(c.x, c.y);
  SetCellCode(c.x + dx, c.y + dy, MovableOwnCode(kind, slot));
  T.FallTimer[slot] = static_cast<std::uint8_t>((T.State[slot] + 1) * 8);
}

void StartLiftMove(std::uint8_t motion) {
  auto& S = Stage;
  S.LiftObjects.LiftMotion[ActiveSlot()] = motion;
  ResetFrontTimerForLift();
  // Eight frames close InputWindowOpen, so the next lift key waits until the move has run.
  S.ActionFrames = 8;
}

void SteerSideways(TLiftKey key) {
  auto& S = Stage;
  const int a = ActiveSlot();
  const int dir = key == lkLeft ? -1 : 1;
  const TCell lift = LiftCell(a);
  const TCell dest{lift.x + dir, lift.y};
  // A blocked destination tries the axis flip without building the rider stack.
  if (!ObjectOpenCodes.Has(CellCode(dest))) {
    SwitchAxisWhenBlocked(key);
    return;
  }
  // The stack is rebuilt with LiftMode reset to kLiftFree; everything below can only mark it
  // blocked.
  BuildRiderStack(true);
  const TCell player = PlayerCell();
  // A player standing in the destination without riding also blocks.
  if (player == dest) S.LiftMode = kLiftBlocked;
  if (CarriedCellIs(dest)) S.LiftMode = kLiftBlocked;
  for (int k = 1; k <= S.RiderCount; ++k) {
    const std::uint8_t rider = S.RiderKind[k - 1];
    if (rider == rkPlayer) {
      const std::uint8_t side = CellCode(player.x + dir, player.y);
      // The player's side cell must be open, and an open gate there blocks when anything rides
      // above him (RiderCount > k).
      if (!OpenCodes.Has(side) || (side == tcGateOpen && S.RiderCount > k)) S.LiftMode = kLiftBlocked;
      continue;
    }
    const int kind = RiderMovableKind(rider);
    if (kind < 0) continue;
    const int slot = S.RiderIndex[k - 1];
    const TCell o = ObjectCell(kind, slot);
    const TCell c{o.x + dir, o.y};
    const std::uint8_t code = CellCode(c);
    // A carried object only needs headroom beside it; other objects need an object-open cell that
    // is not the player's.
    if (IsCarriedObject(kind, slot)) {
      if (!HeadroomCodes.Has(code)) S.LiftMode = kLiftBlocked;
    } else if (!ObjectOpenCodes.Has(code) || c == player) {
      S.LiftMode = kLiftBlocked;
    }
    if (CarriedCellIs(c)) S.LiftMode = kLiftBlocked;
  }
  if (S.LiftMode != kLiftFree) {
    SwitchAxisWhenBlocked(key);
    return;
  }
  // The map changes only after every check passed; each rider moves into its own new column, so
  // bottom-first order is harmless.
  GiveBackCell(lift.x, lift.y);
  SetCellCode(dest.x, dest.y, tcLift);
  for (int k = 0; k < S.RiderCount; ++k) MoveRiderObject(k, dir, 0);
  StartLiftMove(kRules[key].motion);
}

void SteerUp() {
  auto& S = Stage;
  const int a = ActiveSlot();
  const TCell lift = LiftCell(a);
  // No carried-object stop here: the whole column above the lift is lifted.
  BuildRiderStack(false);
  const TCell player = PlayerCell();
  // With riders, the cell above the lift is the bottom rider's cell, which it leaves, so only an
  // empty lift checks it.
  if (S.RiderCount == 0 && !ObjectOpenCodes.Has(CellCode(lift.x, lift.y - 1))) S.LiftMode = kLiftBlocked;
  for (int k = 1; k <= S.RiderCount; ++k) {
    const std::uint8_t rider = S.RiderKind[k - 1];
    const bool top = k == S.RiderCount;
    if (rider == rkPlayer) {
      // The lift moves into the bottom rider's cell, so a player at any level must stand in an
      // object-open code.
      if (!ObjectOpenCodes.Has(CellCode(player))) S.LiftMode = kLiftBlocked;
      if (top && !OpenCodes.Has(CellCode(player.x, player.y - 1))) S.LiftMode = kLiftBlocked;
      continue;
    }
    // Lower objects move into the cell their upper neighbour leaves, so only the top rider needs
    // room above.
    if (!top) continue;
    const int kind = RiderMovableKind(rider);
    if (kind < 0) continue;
    const int slot = S.RiderIndex[k - 1];
    const TCell o = ObjectCell(kind, slot);
    const std::uint8_t above = CellCode(o.x, o.y - 1);
    if (IsCarriedObject(kind, slot) ? !HeadroomCodes.Has(above) : !ObjectOpenCodes.Has(above))
      S.LiftMode = kLiftBlocked;
  }
  if (S.LiftMode != kLiftFree) {
    SwitchAxisWhenBlocked(lkUp);
    return;
  }
  // Top first: moving bottom first would write a lower object's code into a cell whose owner then
  // gives it back, erasing it.
  for (int k = S.RiderCount - 1; k >= 0; --k) MoveRiderObject(k, 0, -1);
  // The lift goes last, into the cell its bottom rider has just left.
  GiveBackCell(lift.x, lift.y);
  SetCellCode(lift.x, lift.y - 1, tcLift);
  StartLiftMove(lmUp);
}

void SteerDown() {
  auto& S = Stage;
  const int a = ActiveSlot();
  const TCell lift = LiftCell(a);
  const TCell dest{lift.x, lift.y + 1};
  if (!ObjectOpenCodes.Has(CellCode(dest))) {
    SwitchAxisWhenBlocked(lkDown);
    return;
  }
  BuildRiderStack(true);
  const TCell player = PlayerCell();
  if (player == dest) S.LiftMode = kLiftBlocked;
  if (CarriedCellIs(dest)) S.LiftMode = kLiftBlocked;
  // Only the player is checked; objects move down into cells the rider or lift below them has just
  // left.
  for (int k = 1; k <= S.RiderCount; ++k) {
    if (S.RiderKind[k - 1] != rkPlayer) continue;
    const std::uint8_t here = CellCode(player);
    if (S.CarryFlag == 1 && (here == tcKey || here == tcMagicBall || here == tcWarp || here == tcInertWarp))
      S.LiftMode = kLiftBlocked;
  }
  if (S.LiftMode != kLiftFree) {
    SwitchAxisWhenBlocked(lkDown);
    return;
  }
  GiveBackCell(lift.x, lift.y);
  SetCellCode(dest.x, dest.y, tcLift);
  // Bottom first: the lift's old cell was given back above, and each rider then drops into the
  // cell the rider below it left.
  for (int k = 0; k < S.RiderCount; ++k) MoveRiderObject(k, 0, 1);
  StartLiftMove(lmDown);
}

// One step of the selection scan from cell (c, r) in the key's direction.
void ScanStep(TLiftKey key, int& c, int& r) {
  // Left from (0, 5) gives (18, 4); Right from (18, 13) gives (1, 1). Up and Down wrap the same
  // way by columns.
  switch (key) {
    case lkLeft:
      c -= 1;
      if (c < 0) {
        c = 18;
        r -= 1;
        if (r < 1) r = 13;
      }
      break;
    case lkRight:
      if (c >= 18) {
        c = 1;
        r += 1;
        if (r > 13) r = 1;
      } else {
        c += 1;
      }
      break;
    case lkUp:
      r -= 1;
      if (r < 0) {
        r = 13;
        c -= 1;
        if (c < 1) c = 18;
      }
      break;
    case lkDown:
      if (r >= 14) {
        r = 1;
        c += 1;
        if (c > 18) c = 1;
      } else {
        r += 1;
      }
      break;
  }
}

void SelectLift(TLiftKey key) {
  auto& S = Stage;
  // DirectionDelay must be 0, and it is set to 4 here so a held key does not select every frame.
  if (S.DirectionDelay != 0 || S.LiftObjects.Count <= 1) return;
  S.DirectionDelay = 4;
  const TCell lift = LiftCell(ActiveSlot());
  // The scan starts one step past the active lift so the active lift's own cell is not found
  // first.
  int c = lift.x + kRules[key].dx;
  int r = lift.y + kRules[key].dy;
  // Every lift at rest holds 28, so the scan ends within one round of the
  // field; the bound only guards a map without any.
  bool found = false;
  for (int n = 0; n < 2 * MapCells && !found; ++n) {
    if (CellCode(c, r) == tcLift) {
      found = true;
    } else {
      ScanStep(key, c, r);
    }
  }
  if (!found) return;
  const auto& L = S.LiftObjects;
  // The match uses exact float equality, so only a lift at a whole-cell position can become
  // active; with no match ActiveLift stays.
  for (int j = 1; j <= L.Count && j <= MaxObjects; ++j) {
    if (L.X[j] == static_cast<float>(c) && L.Y[j] == static_cast<float>(r)) {
      S.ActiveLift = static_cast<std::uint8_t>(j);
      return;
    }
  }
}

}  // namespace

void BuildRiderStack(bool carriedStops) {
  auto& S = Stage;
  const int a = ActiveSlot();
  const double lx = S.LiftObjects.X[a];
  const double ly = S.LiftObjects.Y[a];
  // Rows are searched only while level < top: a lift at y = 5 looks at levels 1 to 4, rows 4 down
  // to 1.
  const int top = static_cast<int>(S.LiftObjects.Y[a]);
  int level = 1;
  S.LiftMode = kLiftFree;
  S.RiderKind.fill(0);
  S.RiderIndex.fill(0);
  S.RiderCount = 0;
  // Each added rider raises level, so in one pass the object loop already looks one cell above
  // what was just added.
  auto add = [&](std::uint8_t kind, int slot) {
    S.RiderKind[S.RiderCount] = kind;
    S.RiderIndex[S.RiderCount] = static_cast<std::uint8_t>(slot);
    S.RiderCount += 1;
    level += 1;
    S.LiftMode = kLiftFree;
  };
  // At MaxRiders entries the stack stops growing, even if more riders stand above.
  auto full = [&] { return S.RiderCount >= MaxRiders; };
  while (level < top && !full()) {
    S.LiftMode = kNothingFound;
    if (static_cast<double>(S.PlayerX) == lx && static_cast<double>(S.PlayerY) == ly - level) {
      add(rkPlayer, 0);
      const std::uint8_t here = PlayerCellCode(0, 0);
      // An empty-handed player on one of these cell codes ends the stack at him.
      if (S.CarryFlag == 0 &&
          (here == 2 || here == 7 || here == 10 || here == 12 || here == 20 || here == 21 || here == 33))
        level = top;
    }
    for (int kind = 0; kind < MovableKindCount; ++kind) {
      const TMovableTable& T = MovableTable(kind);
      for (int slot = 1; slot <= T.Count && slot <= MaxObjects && !full(); ++slot) {
        if (static_cast<double>(T.X[slot]) != lx || static_cast<double>(T.Y[slot]) != ly - level) continue;
        add(MovableRiderKind(kind), slot);
        if (carriedStops && IsCarriedObject(kind, slot) && IsLadderCode(CellCode(ObjectCell(kind, slot)))) level = top;
      }
    }
    if (S.LiftMode == kNothingFound) level = top;
  }
  // Callers start their checks from kLiftFree, whatever the last pass left.
  S.LiftMode = kLiftFree;
}

void HandleLiftKey(TLiftKey key) {
  auto& S = Stage;
  if (!InputWindowOpen()) return;
  // A handle turn with Shift held steers; without Shift it selects another lift.
  const bool steer = S.PlayerAction == paLiftControl || (S.PlayerAction == paHandleTurn && Input.InputShift != 0);
  const bool select = S.PlayerAction == paHandleTurn && Input.InputShift == 0;
  if (!steer && !select) return;
  if (!OtherKeysUp(key)) return;
  const int a = ActiveSlot();
  // Lift slots are 1-based; an active slot outside 1..Count is ignored.
  if (a < 1 || a > S.LiftObjects.Count || a > MaxObjects) return;
  if (select) {
    SelectLift(key);
    return;
  }
  // LiftType bit 0 must match the key's axis: type 2 takes Left and Right, type 3 takes Up and
  // Down. Selection does not check the axis.
  if ((S.LiftObjects.LiftType[a] & 1) != kRules[key].axis) return;
  switch (key) {
    case lkLeft:
    case lkRight: SteerSideways(key); break;
    case lkUp: SteerUp(); break;
    case lkDown: SteerDown(); break;
  }
}
