/*
 * Handles the action keys on a standing player: Z jumps and presses a cloud underfoot, Z or X
 * starts lift control or a handle turn and leaves it again, and X starts use or puts a carried
 * object down. Each action sets KeyLatch, so a held key acts only once.
 */
#include "rules/input_keys.h"

#include "model/stage_model.h"
#include "rules/input_shared.h"
#include "services/input.h"
#include "services/music.h"
#include "services/screens.h"

namespace {

bool FacingSideways() { return Stage.PlayerFacing == fcRight || Stage.PlayerFacing == fcLeft; }

bool ZOrXPressed() { return (Input.InputZ != 0 || Input.InputX != 0) && Input.KeyLatch == 0; }

// The lift under the player's feet, by exact position.
void ChooseLiftUnderPlayer() {
  auto& S = Stage;
  const auto& L = S.LiftObjects;
  for (int j = 1; j <= L.Count && j <= MaxObjects; ++j) {
    // The lift is matched by exact position one cell below; with no match ActiveLift stays as it
    // was.
    if (L.X[j] == S.PlayerX && L.Y[j] == static_cast<double>(S.PlayerY) + 1.0) {
      S.ActiveLift = static_cast<std::uint8_t>(j);
      return;
    }
  }
}

}  // namespace

void HandleJumpKey() {
  auto& S = Stage;
  auto& I = Input;
  const std::uint8_t here = PlayerCellCode(0, 0);
  const std::uint8_t below = PlayerCellCode(0, 1);
  // Counts as standing: no action, a ladder-below action off a ladder cell, or an open-above
  // action with solid ground beneath that is not an updraft.
  const bool standing = S.PlayerAction == paNone || (S.PlayerAction == paLadderBelow && !IsLadderCode(here)) ||
                        (S.PlayerAction == paLadderOpenAbove && !FallThroughCodes.Has(below) && below != tcUpdraft);
  if (!standing) return;
  // Inside an updraft with nothing solid below, the jump key does nothing.
  if (here == tcUpdraft && (FallThroughCodes.Has(below) || below == tcUpdraft)) return;
  if (S.ForbiddenGlow != 0 || S.CarryFlag != 0 || I.InputZ == 0 || !FacingSideways() || I.KeyLatch != 0) return;
  if (below == tcCloud && S.WarpHooked == 0) {
    auto& C = S.CloudObjects;
    for (int i = 1; i <= C.Count && i <= MaxObjects; ++i) {
      if (C.X[i] == S.PlayerX && C.Y[i] == static_cast<double>(S.PlayerY) + 1.0) C.CloudPressed[i] = 1;
    }
  }
  I.KeyLatch = 1;
  S.ActionAnim = 1;
  S.PendingTurn = 0;
  // The press action starts whether or not a cloud was found.
  S.PlayerAction = paCloudPress1;
  S.ActionFrames = 6;
  S.PoseCode = 3;
}

void HandleLiftStartKeys() {
  auto& S = Stage;
  auto& I = Input;
  const std::uint8_t below = PlayerCellCode(0, 1);
  if (below == tcLift && S.PlayerFacing == fcFront &&
      (S.PlayerAction == paNone || S.PlayerAction == paLadderOpenAbove)) {
    if (!ZOrXPressed()) return;
    PlayLiftStartSound();
    ResetFrontTimerForLift();
    S.PlayerAction = paLiftControl;
    S.PoseCode = 3;
    ChooseLiftUnderPlayer();
    I.KeyLatch = 1;
    return;
  }
  if (PlayerCellCode(0, 0) != tcHandle || S.PlayerFacing != fcHandle ||
      (S.PlayerAction != paNone && S.PlayerAction != paLadderBelow))
    return;
  bool ropeIntact = true;
  if (below == tcRopeLadder) {
    const auto& R = S.RopeLadderObjects;
    for (int i = 1; i <= R.Count && i <= MaxObjects; ++i) {
      if (R.X[i] == S.PlayerX && R.Y[i] == static_cast<double>(S.PlayerY) + 1.0) {
        // A rope ladder below that is not in state 0 blocks the handle, and the handle needs at
        // least one lift.
        ropeIntact = R.State[i] == 0;
        break;
      }
    }
  }
  if (!ropeIntact || !ZOrXPressed() || S.LiftObjects.Count == 0) return;
  PlayLiftStartSound();
  ResetFrontTimerForLift();
  S.PlayerAction = paHandleTurn;
  I.KeyLatch = 1;
}

void HandleUseKey() {
  auto& S = Stage;
  auto& I = Input;
  const std::uint8_t action = S.PlayerAction;
  if (action != paNone && action != paLadderOpenAbove && action != paLadderBelow && action != paLadderBothWays &&
      action != paLadderOpenBelow)
    return;
  if (!FacingSideways() || S.SealedGlow != 0 || I.InputX == 0 || I.KeyLatch != 0) return;
  S.PoseCode = 3;
  if (S.CarryFlag == 0) {
    S.ActionAnim = 1;
    I.KeyLatch = 1;
    S.PlayerAction = paUseStart;
    S.ActionFrames = 6;
    return;
  }
  const int dir = S.PlayerFacing == fcRight ? 1 : -1;
  // Putting down needs an open cell for the object ahead and headroom above it.
  if (ObjectOpenCodes.Has(PlayerCellCode(dir, 0)) && HeadroomCodes.Has(PlayerCellCode(dir, -1))) {
    S.ActionAnim = 1;
    I.KeyLatch = 1;
    S.PlayerAction = paPutDownStart;
    S.ActionFrames = 6;
  }
}

void HandleLiftLeaveKeys() {
  auto& S = Stage;
  if (S.PlayerAction != paLiftControl && S.PlayerAction != paHandleTurn) return;
  if (!InputWindowOpen() || !ZOrXPressed()) return;
  PlayLiftStartSound();
  ResetFrontTimerForLift();
  S.PlayerAction = paNone;
  // The contact update runs now, so the player's next action is chosen in this same frame.
  CallScreen(Screens.UpdatePlayerContact);
  Input.KeyLatch = 1;
}
