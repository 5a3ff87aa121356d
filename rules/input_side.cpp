/*
 * Handles Left or Right by picking kLeft or kRight and taking one of three paths. BusyPath runs
 * during a launch, cloud press, rise, lift control or handle turn. PlainPath runs when Shift is
 * up. With Shift held and no action animation, the player only turns, except on ice away from
 * ladders, warp hooks and updrafts, where PlainPath runs as well. A false from PlainPath's carry
 * guard returns before the lift part; otherwise HandleLiftKey always gets the side's key and
 * decides itself whether lift control applies.
 */
#include "rules/input_side.h"

#include "model/stage_model.h"
#include "rules/input_lift.h"
#include "rules/input_shared.h"
#include "services/input.h"
#include "services/screens.h"

namespace {

struct TSide {
  int dir;                       // -1 left, +1 right
  std::uint8_t facing;           // fcLeft or fcRight
  std::uint8_t walk;             // paWalkLeft or paWalkRight
  std::uint8_t againstConveyor;  // the conveyor below that runs the other way
  std::uint8_t pendingTurn;      // drift asked for during a jump wind-up
  std::uint8_t launchPose;       // PoseCode of a launch already facing this way
  TLiftKey liftKey;
};

// pendingTurn 1 is the rightward drift and 2 the leftward one, as ClearBlockedJumpDrift checks
// them.
constexpr TSide kLeft{-1, fcLeft, paWalkLeft, tcConveyorRight, 2, 2, lkLeft};
constexpr TSide kRight{1, fcRight, paWalkRight, tcConveyorLeft, 1, 1, lkRight};

void TurnTo(const TSide& side) {
  auto& S = Stage;
  S.PlayerFacing = side.facing;
  S.LastSideFacing = side.facing;
  S.PoseCode = 3;
}

void StartSettleAnimation() {
  auto& S = Stage;
  // A landing pose or a timer of 16 to 20 jumps to 25; a timer of 0 or 21 to 24 restarts at 1; any
  // other value, such as 10, keeps running.
  if (S.LandingPoseTimer > 1 || (S.SettleTimer >= 16 && S.SettleTimer <= 20)) {
    S.SettleTimer = 25;
  } else if (S.SettleTimer == 0 || (S.SettleTimer >= 21 && S.SettleTimer <= 24)) {
    S.SettleTimer = 1;
  }
}

// The plain path; false when the carry guard stops the frame.
// `guardClearsIdle`: the Left carry guard clears IdleTimer, except when
// Shift on ice led here.
bool PlainPath(const TSide& side, bool guardClearsIdle) {
  auto& S = Stage;
  // The turn happens only with no action animation running or during an updraft rise; only Right
  // clears IdleTimer at this point.
  if (S.ActionAnim == 0 || S.PlayerAction == paUpdraftRise) {
    TurnTo(side);
    if (side.dir > 0) S.IdleTimer = 0;
  }
  // Carry guard: the object above his head needs headroom in front, and an open gate in front also
  // stops him.
  if (S.CarryFlag == 1 &&
      (!HeadroomCodes.Has(PlayerCellCode(side.dir, -1)) || PlayerCellCode(side.dir, 0) == tcGateOpen)) {
    if (side.dir < 0 && guardClearsIdle) S.IdleTimer = 0;
    S.LastSideFacing = S.PlayerFacing;
    return false;
  }
  // A walk starts only from standing, a conveyor or one of the ladder actions.
  const std::uint8_t action = S.PlayerAction;
  if (action == paNone || action == paConveyRight || action == paConveyLeft || action == paLadderOpenAbove ||
      action == paLadderBelow || action == paLadderBothWays || action == paLadderOpenBelow) {
    const std::uint8_t front = PlayerCellCode(side.dir, 0);
    const std::uint8_t below = PlayerCellCode(0, 1);
    if (OpenCodes.Has(front)) {
      S.ActionAnim = 1;
      StartSettleAnimation();
      // On a conveyor, the animation and settle timer start but the conveyor action is kept.
      if (S.PlayerAction != paConveyRight && S.PlayerAction != paConveyLeft) {
        // Walking against a conveyor below gets the treading action with 16 frames instead of 8,
        // unless he is hooked to a warp.
        if (below != side.againstConveyor || S.WarpHooked == 1) {
          S.PlayerAction = side.walk;
          S.PlayerPose = 0;
          S.ActionFrames = 8;
        } else {
          S.PlayerAction = paWalkAgainstConveyor;
          S.ActionFrames = 16;
        }
        S.StandLaunched = 0;
      }
    }
    if (front == tcKeyDoor && below != side.againstConveyor && S.KeyCount > 0 &&
        (S.ActionFrames == 0 || S.ActionFrames == 8)) {
      // One key is spent, then the door sequence and the contact update run in that order.
      S.KeyCount -= 1;
      CallScreen(Screens.PlayKeyDoorSequence);
      CallScreen(Screens.UpdatePlayerContact);
    }
    S.LastSideFacing = S.PlayerFacing;
  }
  return true;
}

void BusyPath(const TSide& side) {
  auto& S = Stage;
  const std::uint8_t action = S.PlayerAction;
  if (action >= paCloudPress1 && action <= paCloudPress3) {
    // Holding the key he already faces during a cloud press stores the drift for the coming jump.
    if (S.PlayerFacing == side.facing) S.PendingTurn = side.pendingTurn;
    S.LastSideFacing = S.PlayerFacing;
  } else if (action == paStandLaunch || action == paRiseCarrying) {
    // Only while PoseCode is 0: facing this way sets the launch pose, facing the other side turns
    // him, and any other facing is left.
    if (S.PoseCode == 0) {
      if (S.PlayerFacing == side.facing) {
        S.PoseCode = side.launchPose;
      } else if (S.PlayerFacing == (side.facing == fcLeft ? fcRight : fcLeft)) {
        TurnTo(side);
      }
      S.LastSideFacing = S.PlayerFacing;
    }
  }
  // Lift control and the handle: the lift part steers or selects.
}

}  // namespace

bool HandleSideInput(int dir) {
  auto& S = Stage;
  const TSide& side = dir < 0 ? kLeft : kRight;
  const std::uint8_t action = S.PlayerAction;
  const bool busy = action == paStandLaunch || (action >= paCloudPress1 && action <= paCloudPress3) ||
                    action == paRiseCarrying || action == paLiftControl || action == paHandleTurn;
  if (busy) {
    BusyPath(side);
  } else if (Input.InputShift == 0) {
    if (!PlainPath(side, true)) return false;
  } else if (S.ActionAnim == 0) {
    const std::uint8_t here = PlayerCellCode(0, 0);
    if (PlayerCellCode(0, 1) != tcIceBlock || IsLadderCode(here) || S.WarpHooked == 1 ||
        (here == tcUpdraft && S.CarryFlag == 0)) {
      TurnTo(side);
    } else if (!PlainPath(side, false)) {
      return false;
    }
  }
  // An updraft rise turns him whichever path ran.
  if (S.PlayerAction == paUpdraftRise) TurnTo(side);
  HandleLiftKey(side.liftKey);
  return true;
}
