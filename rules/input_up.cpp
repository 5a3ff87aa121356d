/*
 * Handles Up: TryWarp runs first, and a warp returns false so the caller skips the rest of the
 * frame's input. Otherwise the player may face a handle or start a climb, and Up always reaches
 * the lift part. TryWarp sets JustWarped, which blocks another warp until ReleaseWarpLock clears
 * it. ClearBlockedJumpDrift drops a pending drift (1 right, 2 left) when the cell diagonally above
 * on that side is not open.
 */
#include "rules/input_up.h"

#include "model/stage_model.h"
#include "rules/input_lift.h"
#include "rules/input_shared.h"
#include "rules/settle.h"
#include "services/draw.h"
#include "services/input.h"
#include "services/music.h"
#include "services/screens.h"

namespace {

// Sets the carried object down in the cell above the player, who stands in
// a warp cell: it stays behind.
void LeaveCarriedObjectAbove() {
  auto& S = Stage;
  S.CarryFlag = 0;
  // CarryFlag is cleared even when the kind or index is out of range and nothing is placed.
  if (S.CarryKind < 1 || S.CarryKind > 3 || S.CarryIndex > MaxObjects) return;
  const int kind = S.CarryKind - 1;
  TMovableTable& T = MovableTable(kind);
  T.X[S.CarryIndex] = static_cast<float>(RoundToInt(T.X[S.CarryIndex]));
  T.Y[S.CarryIndex] = static_cast<float>(RoundToInt(T.Y[S.CarryIndex]));
  const TCell p = PlayerCell();
  SetCellCode(p.x, p.y - 1, MovableOwnCode(kind, S.CarryIndex));
}

// True when the player warped.
bool TryWarp() {
  auto& S = Stage;
  if (S.JustWarped != 0 || (S.PlayerAction != paNone && S.PlayerAction != paLadderBelow)) return false;
  // While carrying, a ladder above the player stops the warp.
  if (S.CarryFlag == 1 && IsLadderCode(PlayerCellCode(0, -1))) return false;
  const auto& W = S.WarpObjects;
  // Only the first two warp objects form the pair: standing on warp 2 sends him to warp 1's cell,
  // and the other way round.
  for (int i = 1; i <= W.Count && i <= 2; ++i) {
    // Exact float match, so only a player on a whole cell warps.
    if (static_cast<float>(W.X[i]) != S.PlayerX || static_cast<float>(W.Y[i]) != S.PlayerY) continue;
    S.PoseCode = 3;
    if (S.CarryFlag == 1) LeaveCarriedObjectAbove();
    S.JustWarped = 1;
    S.IdleTimer = 0;
    const int other = i == 1 ? 2 : 1;
    S.WarpTarget = {static_cast<std::uint8_t>(W.X[other]), static_cast<std::uint8_t>(W.Y[other])};
    CallScreen(Screens.PlayWarpSequence);
    return true;
  }
  return false;
}

}  // namespace

void ClearBlockedJumpDrift() {
  auto& S = Stage;
  if (S.PendingTurn == 1 && !OpenCodes.Has(PlayerCellCode(1, -1))) S.PendingTurn = 0;
  if (S.PendingTurn == 2 && !OpenCodes.Has(PlayerCellCode(-1, -1))) S.PendingTurn = 0;
}

bool HandleUpInput() {
  auto& S = Stage;
  if (TryWarp()) return false;
  if (PlayerCellCode(0, 0) == tcHandle && (S.PlayerAction == paNone || S.PlayerAction == paLadderBelow)) {
    S.PlayerFacing = fcHandle;
    S.PoseCode = 3;
  }
  const std::uint8_t above = PlayerCellCode(0, -1);
  // A climb needs empty hands, Down not held, a ladder action with an opening above, and an open
  // or barrier cell above.
  if (S.CarryFlag == 0 && Input.InputDown == 0 &&
      (S.PlayerAction == paLadderOpenAbove || S.PlayerAction == paLadderBothWays) &&
      (OpenCodes.Has(above) || above == tcBarrier)) {
    S.ActionAnim = 1;
    S.PlayerAction = paClimbUp;
    S.StandLaunched = 0;
    S.ActionFrames = 8;
    // The side facing is kept before he turns his back, so it can be restored later.
    if (S.PlayerFacing == fcRight || S.PlayerFacing == fcLeft) S.LastSideFacing = S.PlayerFacing;
    S.PlayerFacing = fcBack;
    S.PoseCode = 3;
    GrabRopeLadderHere();
  }
  HandleLiftKey(lkUp);
  return true;
}

void ReleaseWarpLock() {
  auto& S = Stage;
  if (S.JustWarped == 1 && (Input.InputUp == 0 || PlayerCellCode(0, 0) != tcWarp)) S.JustWarped = 0;
}
