/*
 * Sets the player's next action after a move from the cell he stands in and its neighbours.
 * UpdatePlayerContact checks pickups and the goal, rounds the position to a cell, tidies the walk
 * frame, the warp hook and the facing, and handles ladder and updraft cells. Otherwise ApplyRules
 * runs a first-match chain over the cell below. The helpers write the action, the frame counts,
 * the glows, the settle timer and the stand-launch marks into Stage.
 */
#include "rules/contact.h"

#include "model/stage_model.h"
#include "rules/pickups.h"
#include "services/draw.h"
#include "services/music.h"

namespace {

// The player's cell after the snap.
struct TContact {
  // The rounded cell of PlayerX and PlayerY.
  int x = 0;
  int y = 0;
  // The code of the cell (x + dx, y + dy); outside the field counts as wall.
  std::uint8_t C(int dx, int dy) const { return CellCode(x + dx, y + dy); }
};

bool IsLadder(std::uint8_t c) { return c == tcLadder || c == tcRopeLadder; }
bool IsWarpCell(std::uint8_t c) { return c == tcWarp || c == tcInertWarp; }

bool SideFree(const TContact& p, int d) {
  const std::uint8_t c = p.C(d, 0);
  // A side cell must be open. A carrying player also needs headroom above that cell, and the cell
  // may not be an open gate.
  if (!OpenCodes.Has(c)) return false;
  if (Stage.CarryFlag == 1) return HeadroomCodes.Has(p.C(d, -1)) && c != tcGateOpen;
  return true;
}

void Landing(const TContact& p, bool anim) {
  auto& S = Stage;
  S.PlayerAction = paLand;
  S.LandAfterRise = 0;
  S.SparkleX = static_cast<std::uint8_t>(p.x);
  S.SparkleY = static_cast<std::uint8_t>(p.y);
  // Starts the eight-frame landing sparkle at his cell; the stage frame's sparkle step moves it
  // on.
  S.SparkleFrame = 1;
  S.ActionFrames = 6;
  if (anim) S.ActionAnim = 1;
}

// A player carrying an object is held in a warp or inert-warp cell.
void Hold(bool settle, bool clearLaunched) {
  auto& S = Stage;
  S.PlayerAction = paNone;
  S.WarpHooked = 1;
  S.ForbiddenGlow = 0;
  S.SealedGlow = 0;
  // A running settle countdown is not restarted, only a stopped one is started at 16.
  if (settle && S.SettleTimer == 0) S.SettleTimer = 16;
  if (clearLaunched) S.StandLaunched = 0;
}

void FloorGlows(const TContact& p) {
  auto& S = Stage;
  const std::uint8_t below = p.C(0, 1);
  // Both glows are rewritten on every call, so they clear as soon as he leaves those floors or is
  // hooked in a warp.
  S.ForbiddenGlow = (below == tcForbiddenFloor && S.WarpHooked == 0) ? 1 : 0;
  S.SealedGlow = (below == tcSealedFloor && S.WarpHooked == 0) ? 1 : 0;
}

void EndClimbDown(const TContact& p) {
  auto& S = Stage;
  S.PlayerAction = paNone;
  const auto& ropes = S.RopeLadderObjects;
  for (int i = 1; i <= ropes.Count; ++i) {
    // The rope ladder under him fell apart and its cell has been empty a while.
    if (ropes.X[i] == p.x && ropes.Y[i] == p.y && ropes.State[i] >= 20) {
      // Climbing down onto that cell ends as a landing, without the landing animation.
      Landing(p, false);
      return;
    }
  }
}

bool KeepsLadderRest(std::uint8_t action) {
  // These ladder states are kept by the default branches that would otherwise reset the action to
  // paNone.
  return action == paLadderOpenAbove || action == paLadderBelow || action == paLadderOpenBelow;
}

// The stand `index` of `t` lies right under the player (the test of a
// launch that has just happened from that stand).
bool IsStandUnder(const TMovableTable& t, int index, const TContact& p) {
  // Slot 0 and slots from ObjectSlots on are never a stand. X is compared exactly with PlayerX,
  // while Y is rounded.
  if (index < 1 || index >= ObjectSlots) return false;
  return t.X[index] == Stage.PlayerX && RoundToInt(t.Y[index]) == p.y + 1;
}

void LaunchFromStand(const TContact& p, std::uint8_t standKind) {
  auto& S = Stage;
  S.PlayerAction = paStandLaunch;
  if (S.PlayerFacing == fcHandle) S.PlayerFacing = S.LastSideFacing;
  // Pose 6 is used for a launch that is not blocked. A blocked launch uses pose 22 under a ladder
  // (or under an updraft when not carrying), and pose 21 otherwise.
  if (!StandLaunchBlocked(p.x, p.y, S.CarryFlag != 0)) {
    S.PlayerPose = 6;
  } else {
    const std::uint8_t above = p.C(0, -1);
    const bool ladderPose = IsLadder(above) || (S.CarryFlag == 0 && above == tcUpdraft);
    S.PlayerPose = ladderPose ? 22 : 21;
  }
  S.StandKind = standKind;
  S.ActionFrames = 20;
  FloorGlows(p);
}

// A falling player meets a conveyor (d = +1 right, -1 left).
void FallOntoConveyor(const TContact& p, int d) {
  auto& S = Stage;
  // A carrying player falling through a warp cell is held there instead of riding the conveyor.
  if (S.CarryFlag == 1 && IsWarpCell(p.C(0, 0))) {
    Hold(true, true);
    return;
  }
  S.PlayerAction = d > 0 ? paConveyRight : paConveyLeft;
  S.JustWarped = 0;
  S.StandLaunched = 0;
  if (S.SettleTimer == 0) S.SettleTimer = 16;
  // With the side free he slides one cell over 8 frames. A blocked side turns the fall into a
  // landing on the conveyor.
  if (SideFree(p, d)) {
    S.ActionFrames = 8;
    S.ActionAnim = 1;
  } else {
    Landing(p, false);
  }
}

void StandOnConveyor(const TContact& p, int d) {
  auto& S = Stage;
  S.PlayerAction = d > 0 ? paConveyRight : paConveyLeft;
  S.JustWarped = 0;
  // Unlike the fall onto a conveyor, standing on one starts no settle timer and keeps
  // StandLaunched. A blocked side just stops him.
  if (SideFree(p, d)) {
    S.ActionFrames = 8;
  } else {
    S.PlayerAction = paNone;
  }
  FloorGlows(p);
}

void OnIce(const TContact& p) {
  auto& S = Stage;
  const std::uint8_t a = S.PlayerAction;
  if (a == paWalkRight || a == paWalkLeft) {
    // A walk that ends on ice goes on as a one-cell slide.
    S.ActionFrames = 8;
    const int d = a == paWalkRight ? 1 : -1;
    // A player hooked in a warp does not slide either.
    if (SideFree(p, d) && S.WarpHooked == 0) {
      S.PlayerAction = d > 0 ? paConveyRight : paConveyLeft;
      S.JustWarped = 0;
    } else {
      S.PlayerAction = paNone;
      S.ActionFrames = 0;
    }
  } else if (a == paConveyRight || a == paConveyLeft) {
    // A conveyor slide that reaches ice goes on the same way while the side stays free.
    if (SideFree(p, a == paConveyRight ? 1 : -1)) {
      S.ActionFrames = 8;
    } else {
      S.PlayerAction = paNone;
    }
  } else if (a == paClimbDown) {
    EndClimbDown(p);
  }
  FloorGlows(p);
}

// The rules after the fixed steps; the first that matches decides.
void ApplyRules(const TContact& p) {
  auto& S = Stage;
  const std::uint8_t here = p.C(0, 0);
  const std::uint8_t below = p.C(0, 1);
  const bool falling = S.PlayerAction == paFall;
  const bool carrying = S.CarryFlag == 1;

  // The warp hold is tested before the landing, so a carrying player falling in a warp cell is
  // held even above ground.
  if (falling && carrying && IsWarpCell(here)) return Hold(true, true);
  if (falling && LandingCodes.Has(below)) return Landing(p, true);
  if (falling && below == tcConveyorRight) return FallOntoConveyor(p, 1);
  if (falling && below == tcConveyorLeft) return FallOntoConveyor(p, -1);
  if (falling && (below == tcJumpStand || below == tcOneShotStand) && carrying && IsWarpCell(here))
    return Hold(true, true);

  // Off the stand that launched him, the mark goes.
  if (S.StandLaunched == 1) {
    // The mark clears when the stand below is not the recorded stand of the same kind (1 jump, 2
    // one-shot), so another stand can launch him again.
    if (below == tcJumpStand && !(IsStandUnder(S.JumpStandObjects, S.StandIndex, p) && S.StandKind == 1))
      S.StandLaunched = 0;
    if (below == tcOneShotStand && !(IsStandUnder(S.OneShotStandObjects, S.StandIndex, p) && S.StandKind == 2))
      S.StandLaunched = 0;
  }

  // He falls through unless he is on a ladder. A carrying player in a warp cell is held instead,
  // without starting the settle timer.
  if (FallThroughCodes.Has(below) && !IsLadder(here)) {
    if (carrying && IsWarpCell(here)) return Hold(false, false);
    S.PlayerAction = paFall;
    S.ActionFrames = 6;
    return FloorGlows(p);
  }

  if (below == tcUpdraft) {
    S.ForbiddenGlow = 0;
    S.SealedGlow = 0;
    if (S.CarryFlag == 0) {
      // He stands on the updraft.
      if (S.PlayerAction == paFall && S.SettleTimer == 0) S.SettleTimer = 16;
      if (S.PlayerAction == paLadderOpenAbove || S.PlayerAction == paLadderOpenBelow) return;
      S.PlayerAction = paNone;
      S.StandLaunched = 0;
      return;
    }
    // Carrying on a ladder or in a warp cell above an updraft holds him and clears the launch
    // mark.
    if (IsLadder(here) || IsWarpCell(here)) return Hold(false, true);
    S.PlayerAction = paFall;  // carrying, he falls into it
    S.ActionFrames = 6;
    return;
  }

  if (IsLadder(below)) {
    // A ladder below allows climbing down, and both ways when the cell above was open too.
    S.PlayerAction = S.PlayerAction == paLadderOpenAbove ? paLadderBothWays : paLadderBelow;
    return FloorGlows(p);
  }

  // No launch while the mark from the last launch stands, while hooked, on a ladder, or while
  // carrying in a warp cell.
  const bool standMayLaunch =
      S.StandLaunched == 0 && S.WarpHooked == 0 && !IsLadder(here) && !(IsWarpCell(here) && S.CarryFlag != 0);
  if (below == tcJumpStand && standMayLaunch) {
    const auto& js = S.JumpStandObjects;
    // If no stand matches, StandIndex keeps its previous value.
    for (int i = 1; i <= js.Count; ++i) {
      if (js.X[i] == S.PlayerX && RoundToInt(js.Y[i]) == p.y + 1) {
        S.StandIndex = static_cast<std::uint8_t>(i);
        break;
      }
    }
    return LaunchFromStand(p, 1);
  }
  if (below == tcOneShotStand && standMayLaunch) {
    const auto& os = S.OneShotStandObjects;
    for (int i = 1; i <= os.Count; ++i) {
      if (RoundToInt(os.X[i]) == p.x && RoundToInt(os.Y[i]) == p.y + 1) {
        S.StandIndex = static_cast<std::uint8_t>(i);
        break;
      }
    }
    // The index is checked before StandSpent is read, so a stale or out-of-range index counts as
    // not spent.
    const bool spent = S.StandIndex < ObjectSlots && os.StandSpent[S.StandIndex] != 0;
    if (spent) {
      // A spent stand is ground.
      if (S.PlayerAction == paFall) return Landing(p, true);
      if (!KeepsLadderRest(S.PlayerAction)) S.PlayerAction = paNone;
      return FloorGlows(p);
    }
    return LaunchFromStand(p, 2);
  }

  if (below == tcIceBlock && !IsLadder(here)) return OnIce(p);

  if (below == tcCloud && !IsLadder(here)) {
    auto& clouds = S.CloudObjects;
    if (S.WarpHooked == 0) {
      // Only an unhooked player presses the cloud under him, but he rests 8 frames either way.
      for (int i = 1; i <= clouds.Count; ++i)
        if (clouds.X[i] == p.x && clouds.Y[i] == p.y + 1) clouds.CloudPressed[i] = 1;
    }
    S.ActionFrames = 8;
    S.PlayerAction = paNone;
    return FloorGlows(p);
  }

  if (below == tcConveyorRight && S.WarpHooked == 0 && !IsLadder(here)) return StandOnConveyor(p, 1);
  if (below == tcConveyorLeft && S.WarpHooked == 0 && !IsLadder(here)) return StandOnConveyor(p, -1);

  if (S.PlayerAction == paClimbDown) {
    EndClimbDown(p);
    return FloorGlows(p);
  }

  // The default: no action, unless a ladder rest state was set earlier in this call.
  if (!KeepsLadderRest(S.PlayerAction)) S.PlayerAction = paNone;
  FloorGlows(p);
}

}  // namespace

void UpdatePlayerContact() {
  auto& S = Stage;
  // Pickups and the goal are checked before the action changes.
  CheckPickupsAndGoal();
  TContact p;
  p.x = RoundToInt(S.PlayerX);
  p.y = RoundToInt(S.PlayerY);

  S.ActionAnim = 0;
  // A partial walk frame is rounded up to the next multiple of 4, and 8 wraps to 0: 2 becomes 4,
  // and 5 becomes 8 and then 0.
  if (S.WalkFrame % 4 != 0) {
    S.WalkFrame = static_cast<std::uint8_t>(S.WalkFrame + 4 - S.WalkFrame % 4);
    if (S.WalkFrame == 8) S.WalkFrame = 0;
  }
  const std::uint8_t here = p.C(0, 0);
  // The hook holds only a carrying player in a warp cell; anything else releases it.
  if (S.WarpHooked == 1 && (S.CarryFlag != 1 || !IsWarpCell(here))) S.WarpHooked = 0;
  // Facing the back ends off a ladder: on a handle cell he faces the handle, anywhere else his
  // last side.
  if (S.PlayerFacing == fcBack && !IsLadder(here))
    S.PlayerFacing = here == tcHandle ? static_cast<std::uint8_t>(fcHandle) : S.LastSideFacing;

  // Resting on a ladder: which climbs the cell allows.
  if (IsLadder(here)) {
    // An open cell above wins over an open cell below. If neither is open, the action stays as it
    // was.
    if (OpenCodes.Has(p.C(0, -1))) {
      S.PlayerAction = paLadderOpenAbove;
    } else if (OpenCodes.Has(p.C(0, 1)) && p.C(0, 1) != tcGateOpen) {
      S.PlayerAction = paLadderOpenBelow;
    }
  }

  // In an updraft a player who carries nothing rises while the way up is open.
  if (here == tcUpdraft && S.CarryFlag == 0) {
    if (OpenCodes.Has(p.C(0, -1))) {
      S.ActionAnim = 1;
      S.PlayerAction = paUpdraftRise;
      if (S.PlayerFacing == fcHandle) S.PlayerFacing = S.LastSideFacing;
      // While the flag stays set the updraft sound does not play again.
      if (S.FrameEventFlags[4] == 0) {
        S.FrameEventFlags[4] = 1;
        PlaySoundEffect(SoundEffect(SndUpdraft));
      }
      S.ActionFrames = 8;
      S.ForbiddenGlow = 0;
      S.SealedGlow = 0;
    } else {
      S.PlayerAction = paNone;
      FloorGlows(p);
    }
    // An empty-handed player in an updraft cell never reaches ApplyRules.
    return;
  }

  ApplyRules(p);
}
