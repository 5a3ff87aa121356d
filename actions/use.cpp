// Using what stands in front: a switch starts the switch sequence, a
// conveyor reverser swaps every conveyor, a balloon or stand is reached for
// when it can be lifted over the head safely; anything else is a gesture.
#include "actions/handlers.h"
#include "services/screens.h"

namespace {

// Any facing other than left, including back, counts as right.
int FacingStep() { return Stage.PlayerFacing == fcLeft ? -1 : +1; }

// Slot i stands (or ends its fall step) in the front cell.
bool FrontObjectMatch(const TMovableTable& t, int i, int d) {
  const auto& S = Stage;
  // The float comparison is exact, so an object off the column PlayerX + d by any fraction never
  // matches.
  if (static_cast<long double>(t.X[i]) != static_cast<long double>(S.PlayerX) + d) return false;
  if (t.State[i] == 0) return t.Y[i] == S.PlayerY;
  // A falling object matches the row it is coming into: Y 2.4 with PlayerY 3 gives trunc(3.4) = 3.
  // Any other state never matches, such as the 2 that Reach gives a grabbed slot.
  if (t.State[i] == 1) return TruncCell(static_cast<long double>(t.Y[i]) + 1) == S.PlayerY;
  return false;
}

// Slots count from 1, so 0 means no match.
int FirstFrontMatch(const TMovableTable& t, int d) {
  for (int i = 1; i <= t.Count && i < ObjectSlots; ++i)
    if (FrontObjectMatch(t, i, d)) return i;
  return 0;
}

// A falling object about to come down into the room above the player or
// above the front cell.
bool FallingObjectLookAhead(int d) {
  const auto& S = Stage;
  const long double px = S.PlayerX;
  for (int kind = 0; kind < MovableKinds; ++kind) {
    const TMovableTable& t = MovableKind(kind);
    for (int i = 1; i <= t.Count && i < ObjectSlots; ++i) {
      if (t.State[i] != 1) continue;
      const long double x = t.X[i];
      if (x != px && x != px + d) continue;
      const int c = RoundCell(x);
      const int r = RoundCell(t.Y[i]);
      // k is how far the player's row lies below the object. At 1 the object is already in the row
      // above the player. At 2 to 4 it blocks if every row between is open: with PlayerY 5 and
      // object row 2, k is 3 and rows 3 and 4 are checked.
      const long double k = static_cast<long double>(S.PlayerY) - r;
      if (k == 1) return true;
      if (k != 2 && k != 3 && k != 4) continue;
      int first = r + 1;
      const int last = r + static_cast<int>(k) - 1;
      if (TruncCell(t.Y[i]) == r && t.FallTimer[i] != 0) ++first;  // reserved already
      bool clear = true;
      for (int row = first; row <= last; ++row)
        if (!ObjectOpenCodes.Has(CellCode(c, row))) clear = false;
      if (clear) return true;
    }
  }
  return false;
}

THandlerEnd Reach(int d) {
  auto& S = Stage;
  const int px = RoundCell(S.PlayerX);
  const int fx = RoundCell(static_cast<long double>(S.PlayerX) + d);
  const int py = RoundCell(S.PlayerY);
  const int ay = RoundCell(static_cast<long double>(S.PlayerY) - 1);
  // Both the player's head cell and the one in front of it must give headroom for the object to go
  // overhead.
  if (!HeadroomCodes.Has(CellCode(px, ay))) return THandlerEnd::ReturnsAtOnce;
  if (!HeadroomCodes.Has(CellCode(fx, ay))) return THandlerEnd::ReturnsAtOnce;
  if (CellCode(px, py) == tcGateOpen) return THandlerEnd::ReturnsAtOnce;
  if (FallingObjectLookAhead(d)) return THandlerEnd::ReturnsAtOnce;
  // Only the first three movable kinds can be grabbed, and an earlier kind wins when two match.
  // Setting state 2 keeps the slot out of FrontObjectMatch, and CarryKind is stored as the kind
  // plus one.
  for (int kind = 0; kind < 3; ++kind) {
    TMovableTable& t = MovableKind(kind);
    const int slot = FirstFrontMatch(t, d);
    if (slot == 0) continue;
    S.PlayerAction = paGrab;
    t.State[slot] = 2;
    S.CarryKind = static_cast<std::uint8_t>(kind + 1);
    S.CarryIndex = static_cast<std::uint8_t>(slot);
    return THandlerEnd::ReturnsAtOnce;
  }
  // With nothing to grab in front, the use ends as a gesture through the paUseEnd that RunUse has
  // already set.
  return THandlerEnd::GoesOn;
}

}  // namespace

THandlerEnd RunUseStart() {
  auto& S = Stage;
  if (CountDownFrames()) {
    S.PlayerAction = paUse;
    S.ActionFrames = 6;
  }
  return THandlerEnd::GoesOn;
}

THandlerEnd RunUse() {
  auto& S = Stage;
  if (!CountDownFrames()) return THandlerEnd::GoesOn;
  const int d = FacingStep();
  const std::uint8_t front = CellCode(RoundCell(static_cast<long double>(S.PlayerX) + d), RoundCell(S.PlayerY));
  // The end action and its 12 frames are set before the front is examined, so any outcome that
  // does not replace them ends through RunUseEnd.
  S.PlayerAction = paUseEnd;
  S.ActionFrames = 12;
  if (!MovableCodes.Has(front)) return THandlerEnd::GoesOn;
  // A switch or reverser code alone is not enough: an object from that table must also stand in
  // front.
  if (front == tcSwitchA || front == tcSwitchB) {
    if (FirstFrontMatch(S.SwitchObjects, d) == 0) return THandlerEnd::GoesOn;
    CallScreen(Screens.PlaySwitchSequence);
    // ReturnsAtOnce skips the closing steps once the sequence has run.
    return THandlerEnd::ReturnsAtOnce;
  }
  if (front == tcConveyorReverser) {
    if (FirstFrontMatch(S.ConveyorReverserObjects, d) == 0) return THandlerEnd::GoesOn;
    CallScreen(Screens.ReverseConveyors);
    return THandlerEnd::ReturnsAtOnce;
  }
  return Reach(d);
}

THandlerEnd RunUseEnd() {
  if (CountDownFrames()) {
    Stage.PlayerAction = paNone;
    Contact();
  }
  return THandlerEnd::GoesOn;
}
