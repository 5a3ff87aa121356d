/*
 * Turns the down key into the player's next action by setting Stage's action fields (PlayerAction,
 * ActionFrames, PoseCode, facing) for the action runner. It faces a lift underfoot, starts a climb
 * down when the action shows a ladder below, and otherwise tries AtLadderFoot, which either drops
 * the player or acts on the cell under a ladder: it kicks a cloud, rides a conveyor or launches
 * from a stand. The lift handler for the down key always runs last.
 */
#include "rules/input_down.h"

#include "model/stage_model.h"
#include "rules/input_lift.h"
#include "rules/input_shared.h"
#include "services/draw.h"
#include "services/input.h"
#include "services/music.h"
#include "services/screens.h"

namespace {

// The pose of a launch from a stand at the foot of a ladder: 22 when the
// cells above leave no room for the full rise, else 6.
std::uint8_t LaunchPose() {
  const TCell p = PlayerCell();
  return StandLaunchBlocked(p.x, p.y, Stage.CarryFlag != 0) ? 22 : 6;
}

void StartStandLaunch(std::uint8_t standKind) {
  auto& S = Stage;
  S.PlayerAction = paStandLaunch;
  // A launch never starts while facing the handle; the last sideways facing is put back first.
  if (S.PlayerFacing == fcHandle) S.PlayerFacing = S.LastSideFacing;
  S.PlayerPose = LaunchPose();
  S.StandKind = standKind;
  // StandKind 1 is the jump stand and 2 the one-shot stand.
  S.ActionFrames = 20;
  S.PoseCode = 3;
}

// Riding off a ladder on the conveyor below (dir -1 runs left, +1 right).
void RideOffOnConveyor(int dir) {
  auto& S = Stage;
  S.PlayerAction = dir < 0 ? paConveyLeft : paConveyRight;
  S.JustWarped = 0;
  S.PoseCode = 3;
  const std::uint8_t side = PlayerCellCode(dir, 0);
  // The side cell must be open; when carrying, the cell above it must also leave headroom and the
  // side cell must not be an open gate.
  const bool fits =
      OpenCodes.Has(side) &&
      (S.CarryFlag == 0 || (HeadroomCodes.Has(PlayerCellCode(dir, -1)) && OpenCodes.Has(side) && side != tcGateOpen));
  if (fits) {
    S.ActionFrames = 8;
    S.PlayerFacing = dir < 0 ? fcLeft : fcRight;
    S.LastSideFacing = S.PlayerFacing;
    S.ActionAnim = 1;
  } else {
    // The conveyor action stays in PlayerAction, and the contact update runs at once and picks the
    // next action from it.
    CallScreen(Screens.UpdatePlayerContact);
  }
}

void AtLadderFoot() {
  auto& S = Stage;
  const std::uint8_t action = S.PlayerAction;
  const std::uint8_t here = PlayerCellCode(0, 0);
  const std::uint8_t below = PlayerCellCode(0, 1);

  const bool dropConsidered = (action == paLadderOpenBelow && below != tcUpdraft) ||
                              (action == paNone && IsLadderCode(here)) || action == paLadderOpenAbove;
  // While carrying, a drop is refused and the function returns, so no ladder-foot action is tried
  // either.
  if (dropConsidered && (FallThroughCodes.Has(below) || IsLadderCode(below))) {
    if (S.CarryFlag == 0) {
      S.PoseCode = 3;
      S.PlayerAction = paFall;
      S.ActionFrames = 6;
      S.PlayerFacing = S.LastSideFacing;
      GrabRopeLadderHere();
    }
    return;
  }

  if ((action != paNone && action != paLadderOpenAbove) || !IsLadderCode(here)) return;
  const TCell p = PlayerCell();
  switch (below) {
    case tcCloud: {
      auto& C = S.CloudObjects;
      for (int i = 1; i <= C.Count && i <= MaxObjects; ++i) {
        // Clouds are matched by exact position one cell below; every matching cloud with a press
        // of 1 or less vanishes.
        if (C.X[i] == S.PlayerX && C.Y[i] == static_cast<double>(S.PlayerY) + 1.0 && C.CloudPressed[i] <= 1) {
          PlaySoundEffect(SoundEffect(SndVanish));
          C.CloudPressed[i] = 2;
        }
      }
      S.ActionFrames = 8;
      S.PlayerAction = paLadderOpenAbove;
      S.PoseCode = 3;
      break;
    }
    case tcConveyorLeft: RideOffOnConveyor(-1); break;
    case tcConveyorRight: RideOffOnConveyor(1); break;
    case tcJumpStand: {
      if (S.PlayerFacing == fcBack) S.PlayerFacing = S.LastSideFacing;
      const auto& J = S.JumpStandObjects;
      for (int i = 1; i <= J.Count && i <= MaxObjects; ++i) {
        // If no stand matches, StandIndex keeps its earlier value.
        if (J.X[i] == S.PlayerX && RoundToInt(J.Y[i]) == static_cast<double>(S.PlayerY) + 1.0) {
          S.StandIndex = static_cast<std::uint8_t>(i);
          break;
        }
      }
      StartStandLaunch(1);
      break;
    }
    case tcOneShotStand: {
      if (S.PlayerFacing == fcBack) S.PlayerFacing = S.LastSideFacing;
      const auto& O = S.OneShotStandObjects;
      for (int i = 1; i <= O.Count && i <= MaxObjects; ++i) {
        if (RoundToInt(O.X[i]) == p.x && RoundToInt(O.Y[i]) == p.y + 1) {
          S.StandIndex = static_cast<std::uint8_t>(i);
          break;
        }
      }
      // The bound check keeps the index inside StandSpent; a spent stand gives no launch.
      if (S.StandIndex <= MaxObjects && O.StandSpent[S.StandIndex] != 0) break;
      StartStandLaunch(2);
      break;
    }
    default: break;
  }
}

}  // namespace

void HandleDownInput() {
  auto& S = Stage;
  if ((S.PlayerAction == paNone || S.PlayerAction == paLadderOpenAbove) && S.WarpHooked == 0 &&
      PlayerCellCode(0, 1) == tcLift) {
    S.PlayerFacing = fcFront;
    S.PoseCode = 3;
  }
  // Climbing down needs a ladder below and empty hands. The sideways facing is saved before the
  // player turns to face back.
  if (S.CarryFlag == 0 && (S.PlayerAction == paLadderBelow || S.PlayerAction == paLadderBothWays)) {
    S.ActionAnim = 1;
    S.PlayerAction = paClimbDown;
    S.ActionFrames = 8;
    if (S.PlayerFacing == fcRight || S.PlayerFacing == fcLeft) S.LastSideFacing = S.PlayerFacing;
    S.PlayerFacing = fcBack;
    S.PoseCode = 3;
    GrabRopeLadderHere();
  } else {
    AtLadderFoot();
  }
  HandleLiftKey(lkDown);
}
