#include "sequences/event_frame.h"

#include "platform/clock.h"
#include "platform/keys.h"
#include "render/anim_counters.h"
#include "render/demo_overlay.h"
#include "render/movable_passes.h"
#include "render/object_passes.h"
#include "render/replay_end.h"
#include "render/stage_frame.h"
#include "render/warp_player.h"
#include "sequences/key_door.h"
#include "sequences/switch_seq.h"
#include "sequences/warp.h"
#include "shell/draw.h"
#include "shell/input.h"
#include "shell/form.h"
#include "shell/frame.h"
#include "shell/main_unit.h"
#include "shell/music.h"
#include "shell/overlay.h"
#include "shell/pause_menu.h"
#include "shell/replay_log.h"
#include "shell/screens.h"
#include "shell/surfaces.h"
#include "shell/wipes.h"
#include "stage/creature.h"
#include "stage/model/stage_model.h"

namespace {

constexpr int kPauseShadeTile = 2;

bool LeftTheStage(std::uint8_t state) {
  return state == gsStartStage || state == gsStageMenu || state == gsFileStage ||
         state == gsTitle;
}

// Esc while the sequence may still be paused: the latch, and in normal play
// the pause menu over the darkened frame (shown from the next turn on). In a
// replay or demonstration the press only sets the latch.
void EscStep(std::int32_t counter, std::int32_t limit) {
  auto& in = Input;
  auto& M = MainUnit;
  if (!in.InputEsc || in.KeyLatch != 0 || counter >= limit) return;
  in.KeyLatch = 1;
  if (M.PlayMode != pmNormal) return;
  PlaySoundEffect(SoundEffect(SndPause));
  M.PauseMenuOpen = 1;
  M.MenuFrame = 0;
  DarkenForPauseMenu();
}

// One turn of the open pause menu; true when a choice left the stage
// (Retry, Stage select, Title), and the sequence must return.
bool PauseMenuTurn() {
  auto& M = MainUnit;
  auto& in = Input;
  DrawPauseMenu();
  const std::uint8_t before = M.GameState;
  HandlePauseMenuInput();
  if (LeftTheStage(M.GameState)) return true;
  // Closing the menu goes back to the sequence, not to play.
  M.GameState = before;
  if (in.KeyLatch == 1 && !PauseMenuKeyHeld()) in.KeyLatch = 0;
  FlushKeyStates();
  return false;
}

// The drawn turn after the present: true when the sequence must return.
bool DrawnTurn(const TEventSequenceSpec& spec) {
  auto& in = Input;
  auto& M = MainUnit;
  TickAnimationCounters();
  if (spec.PerFrameStep && spec.PerFrameStep()) return true;
  EscStep(*spec.Counter, spec.EscLimit);
  if (in.KeyLatch == 1 && !in.InputZ && !in.InputX && !in.InputEsc) in.KeyLatch = 0;
  FlushKeyStates();
  if (M.PlayMode == pmReplay || M.PlayMode == pmDemo) {
    if (CheckReplayInterrupt()) return true;
  }
  return ReplayLog.ReplayEnded == 1;
}

}  // namespace

void DarkenForPauseMenu() { DarkenBackBuffer(kPauseShadeTile); }

void RoundWalkFrameToStand() {
  auto& S = Stage;
  if (S.PlayerFacing != fcRight && S.PlayerFacing != fcLeft) return;
  const int rest = S.WalkFrame % 4;
  if (rest == 0) return;
  int frame = S.WalkFrame + 4 - rest;
  if (frame == 8) frame = 0;
  S.WalkFrame = static_cast<std::uint8_t>(frame);
}

void RunEventSequenceLoop(const TEventSequenceSpec& spec) {
  auto& M = MainUnit;
  while (M.QuitRequested == 0) {
    M.FrameStart = plat::BeginFrame();
    PollInput();
    if (ReplayLog.ReplaySeek == 1) {
      ReplayLog.ReplaySeek = 2;
      return;
    }
    if (M.Suspended == 0) {
      if (M.PauseMenuOpen == 0) {
        if (spec.Advance) spec.Advance();
        DrawEventSequenceFrame(spec.Kind);
        if (DrawnTurn(spec)) return;
      } else if (PauseMenuTurn()) {
        return;
      }
    }
    KeepMusicLooping();
    TrackWindowFocus();
    ProcessMessages();
    if (spec.EndStep && spec.EndStep()) return;
    WaitForFrameEnd();
  }
}

void DrawEventSequenceFrame(TEventSequence kind) {
  const bool warp = kind == esWarp;
  const bool door = kind == esKeyDoor;

  BlitCopy(Surfaces.StaticLayer, 0, 0, kScreenWidth, kScreenHeight, Surfaces.BackBuffer, 0, 0);

  // The fixed objects, pass by pass in the stage frame's order.
  TFixedPassOptions fixed;
  fixed.EventLayers = !warp;  // the opening door's flash
  fixed.LadderFacingAlways = door;
  DrawKeyDoors(fixed);
  DrawKeys(fixed);
  DrawMagicBalls(fixed);
  DrawClouds(fixed);
  DrawConveyors();
  DrawBarriers();
  DrawOnOffBlocks();
  if (kind == esSwitch) AdvanceOnOffBlocks();
  DrawRopeLadders(fixed);
  if (warp)
    DrawWarpZonesDuringWarp();
  else
    DrawWarps();
  DrawInertWarps();
  DrawUpdrafts();
  DrawHandles();
  DrawGoal();

  // No lift bodies here: each lift is drawn whole after the gates.
  DrawMovableObjects();
  if (warp) CutStandLaunchesAfterDraw();
  DrawHiddenCreature();
  if (warp)
    CallScreen(Screens.DrawPlayerWarp);
  else
    CallScreen(Screens.DrawPlayer);
  DrawGates();
  DrawLiftsWhole();
  DrawLandingRings();
  DrawStandPops();
  if (door) DrawKeyDoorRings();

  DrawStageHud();
  if (MainUnit.PlayMode == pmReplay) DrawReplayTag();
  DrawDemoOverlay();
  if (Wipes.WipeInPending == 1) WipeInStep();
  DrawFrameOverlay();
  PresentBackBuffer();
}

void InstallEventSequenceScreens() {
  Screens.PlayWarpSequence = PlayWarpSequence;
  Screens.PlaySwitchSequence = PlaySwitchSequence;
  Screens.PlayKeyDoorSequence = PlayKeyDoorSequence;
  Screens.DrawPlayerWarp = DrawPlayerWarp;
}
