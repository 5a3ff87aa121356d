/*
 * Applies what the player's cell does to the stage once his move is settled. CheckPickupsAndGoal
 * snaps him to whole cells, then compares clouds, gates, keys and magic balls with that cell and
 * ends with the goal. FrameEventFlags slots 5 and 6 limit the key and magic-ball sounds to one per
 * frame. FinishAndDrawFrame and ReachGoal can hand control to a screen sequence in the middle of a
 * call. ReverseConveyors swaps every conveyor's direction, and SnapMovableObjects rounds resting
 * objects to whole cells and keeps a carried one above the player.
 */
#include "rules/pickups.h"

#include <cmath>

#include "files/integrity.h"
#include "files/results.h"
#include "model/stage_model.h"
#include "platform/raster.h"
#include "services/draw.h"
#include "services/frame.h"
#include "services/game_saves.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/replay_log.h"
#include "services/screens.h"
#include "services/surfaces.h"
#include "services/wipes.h"

namespace {

constexpr std::uint8_t KeyCountMax = 99;

void PlaySound(int n) { PlaySoundEffect(SoundEffect(n)); }

// The magic-ball sound, once per frame however many checks run.
void PlayMagicBallSoundOnce() {
  if (Stage.FrameEventFlags[6] == 0) {
    Stage.FrameEventFlags[6] = 1;
    PlaySound(SndMagicBall);
  }
}

// Uses up the rest of the frame's time, then draws and presents the frame
// before a sequence takes over.
void FinishAndDrawFrame() {
  // The frame's time is used up first, then objects are snapped and the frame is drawn, so the
  // sequence starts from a finished picture.
  WaitForFrameEnd();
  SnapMovableObjects();
  CallScreen(Screens.DrawStageFrame);
}

void SnapToCell(float& x, float& y) {
  x = static_cast<float>(RoundToInt(x));
  y = static_cast<float>(RoundToInt(y));
}

void ReachGoal() {
  auto& S = Stage;
  auto& M = MainUnit;
  FinishAndDrawFrame();
  // A demo goes back to the title instead: the saved stage number returns, play state is reset and
  // the player position is zeroed.
  if (M.PlayMode == pmDemo) {
    M.GameState = gsTitle;
    WipeOut(1);
    UnlockAchievement(acDemoPlayed);
    PlayMusic(TitleTrack);
    plat::FillRect(Surfaces.StaticLayer, 0, 0, 646, 446, plat::kBlack);
    S.StageNo = M.SavedStageNo;
    ResetPlayState();
    CallScreen(Screens.RestoreDemoTitleCursor);
    M.PlayMode = pmNormal;
    S.PlayerX = 0.0f;
    S.PlayerY = 0.0f;
    return;
  }
  // The replay certificate is computed from the stage map before the clear screen runs.
  S.ReplayCert = ComputeReplayCert(S.StageMap);
  PlaySound(SndGoal);
  M.GameState = gsStartStage;
  if (M.PlayMode != pmNormal && ReplayLog.ReplayDeviceLatch == 1) Input.KeyLatch = 1;
  // RunStageClear may be unset; the clear then ends with GameState set to gsStartStage.
  if (Screens.RunStageClear) Screens.RunStageClear(S.CharacterNo);
}

}  // namespace

void CheckPickupsAndGoal() {
  auto& S = Stage;
  SnapToCell(S.PlayerX, S.PlayerY);
  const int x = static_cast<int>(S.PlayerX);
  const int y = static_cast<int>(S.PlayerY);

  // A cloud he stood on and has now left vanishes.
  auto& clouds = S.CloudObjects;
  for (int i = 1; i <= clouds.Count; ++i) {
    const bool under = clouds.X[i] == x && clouds.Y[i] == y + 1;
    // CloudPressed 1 becomes 2 once the player is no longer on the cell above it, and the cloud's
    // cell is emptied.
    if (!under && clouds.CloudPressed[i] == 1) {
      PlaySound(SndVanish);
      clouds.CloudPressed[i] = 2;
      SetCellCode(clouds.X[i], clouds.Y[i], tcEmpty);
    }
  }

  // An open gate notes the player inside and closes once he has left it.
  auto& gates = S.GateObjects;
  for (int i = 1; i <= gates.Count; ++i) {
    const bool inside = gates.X[i] == x && gates.Y[i] == y;
    // Gate State goes 0 to 1 to 2 and never back; at 2 the cell becomes a closed gate.
    if (inside && gates.State[i] == 0) {
      gates.State[i] = 1;
    } else if (!inside && gates.State[i] == 1) {
      PlaySound(SndGateClose);
      gates.State[i] = 2;
      SetCellCode(gates.X[i], gates.Y[i], tcGateClosed);
    }
  }

  auto& keys = S.KeyObjects;
  for (int i = 1; i <= keys.Count; ++i) {
    if (keys.X[i] != x || keys.Y[i] != y || keys.State[i] != 0) continue;
    if (S.FrameEventFlags[5] == 0) {
      S.FrameEventFlags[5] = 1;
      PlaySound(SndKey);
    }
    keys.State[i] = 1;
    // Every untaken key at his cell counts, up to 99, though the sound plays once per frame.
    if (S.KeyCount < KeyCountMax) ++S.KeyCount;
  }

  auto& balls = S.MagicBallObjects;
  for (int i = 1; i <= balls.Count; ++i) {
    if (balls.X[i] != x || balls.Y[i] != y || balls.State[i] != 0) continue;
    balls.State[i] = 1;
    ++S.MagicBallsTaken;
    PlayMagicBallSoundOnce();
    // The sequence starts only when the count reaches the total exactly, and never on a stage with
    // no balls.
    if (S.MagicBallsTaken == S.MagicBallTotal && S.MagicBallTotal != 0) {
      FinishAndDrawFrame();
      CallScreen(Screens.PlayMagicBallsDoneSequence);
    }
  }

  // Compared after the snap, so only a whole-cell match reaches the goal.
  if (S.GoalX == S.PlayerX && S.GoalY == S.PlayerY) ReachGoal();
}

void ReverseConveyors() {
  auto& S = Stage;
  PlaySound(SndReverse);
  S.FrameEventFlags[1] = 1;

  int frontX = 0;
  int frontY = 0;
  // Facing neither side leaves the front cell at (0, 0).
  if (S.PlayerFacing == fcRight || S.PlayerFacing == fcLeft) {
    frontX = RoundToInt(S.PlayerFacing == fcRight ? S.PlayerX + 1.0f : S.PlayerX - 1.0f);
    frontY = RoundToInt(S.PlayerY);
  }
  auto& rev = S.ConveyorReverserObjects;
  for (int i = 1; i <= rev.Count; ++i) {
    // A reverser that has begun to fall counts for the row it falls into.
    const auto row = static_cast<std::int64_t>(std::trunc(static_cast<long double>(rev.Y[i]) + 0.95L));
    if (RoundToInt(rev.X[i]) == frontX && row == frontY) {
      rev.ReverserFlash[i] = 13;
      break;
    }
  }
  S.ConveyorFlash = 13;

  // One pass that rewrites each cell in place; every cell is visited once, so nothing is swapped
  // back.
  for (int cx = 1; cx <= MapWidth - 2; ++cx) {
    for (int cy = 1; cy <= MapHeight - 1; ++cy) {
      std::uint8_t& c = S.WorkMap[CellIndex(cx, cy)];
      if (c == tcConveyorRight) {
        c = tcConveyorLeft;
      } else if (c == tcConveyorLeft) {
        c = tcConveyorRight;
      }
    }
  }
}

void SnapMovableObjects() {
  auto& S = Stage;
  // Index k + 1 matches CarryKind: balloons 1, jump stands 2, one-shot stands 3.
  TMovableTable* carryable[3] = {&S.BalloonObjects, &S.JumpStandObjects, &S.OneShotStandObjects};
  for (int k = 0; k < 3; ++k) {
    TMovableTable& t = *carryable[k];
    const auto kind = static_cast<std::uint8_t>(k + 1);
    const bool carriesThisKind = S.CarryFlag != 0 && S.CarryKind == kind;
    for (int i = 1; i <= t.Count; ++i) {
      const bool carried = carriesThisKind && S.CarryIndex == i;
      // Objects with a running FallTimer, in State 2, or being carried keep their float positions.
      if (t.FallTimer[i] == 0 && t.State[i] != 2 && !carried) SnapToCell(t.X[i], t.Y[i]);
    }
    // The player-action runner moves it itself while using or putting down.
    const bool handled = S.PlayerAction >= paUseStart && S.PlayerAction <= paPutDownEnd;
    // The carried object sits exactly one cell above the player's float position, so it follows
    // him mid-move.
    if (t.Count > 0 && S.CarryFlag == 1 && S.CarryKind == kind && !handled && S.CarryIndex < ObjectSlots) {
      t.X[S.CarryIndex] = S.PlayerX;
      t.Y[S.CarryIndex] = S.PlayerY - 1.0f;
    }
  }
  for (TMovableTable* t :
       {static_cast<TMovableTable*>(&S.SwitchObjects), static_cast<TMovableTable*>(&S.ConveyorReverserObjects)}) {
    // Switches and reversers are snapped by the same rule but are never placed as carried.
    for (int i = 1; i <= t->Count; ++i)
      if (t->FallTimer[i] == 0 && t->State[i] != 2) SnapToCell(t->X[i], t->Y[i]);
  }
}
