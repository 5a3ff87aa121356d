#include "sequences/seq_frame.h"

#include "platform/clock.h"
#include "platform/keys.h"
#include "render/anim_counters.h"
#include "render/demo_overlay.h"
#include "render/movable_passes.h"
#include "render/object_passes.h"
#include "render/stage_frame.h"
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

constexpr int kPauseShadeTile = 2;  // the tile at (64, 0) of the shade strip
constexpr std::uint8_t kBurstHidden = 255;

// The magic balls without their pick-up bursts: a bursting ball is hidden
// from the pass (which draws nothing above state 20) while the lying ones
// are drawn; its state and its cell then run on as the pass runs them.
void DrawMagicBallsWithoutBursts() {
  auto& t = Stage.MagicBallObjects;
  const auto saved = t.State;
  for (int i = 1; i <= t.Count; ++i)
    if (saved[i] >= 1 && saved[i] <= 20) t.State[i] = kBurstHidden;
  DrawMagicBalls();
  for (int i = 1; i <= t.Count; ++i) {
    const int s = saved[i];
    if (s < 1 || s > 20) continue;
    t.State[i] = static_cast<std::uint8_t>(s + 1);
    if (s + 1 >= 20) ClearVanishedCell(t.X[i], t.Y[i]);
  }
}

// The fixed objects in the play frame's order, with the loop's variants.
void DrawFixedPasses(const TSequenceLoop& loop) {
  if (loop.Intro) {
    DrawKeyDoors();
    DrawKeys();
    DrawMagicBalls();
  } else {
    DrawKeyDoors();
    DrawKeys();
    DrawMagicBallsWithoutBursts();
  }
  DrawClouds();
  DrawConveyors();
  if (loop.BarrierPass)
    loop.BarrierPass();
  else
    DrawBarriers();
  DrawOnOffBlocks();
  DrawRopeLadders();
  DrawWarps();
  DrawInertWarps();
  DrawUpdrafts();
  DrawHandles();
  DrawGoal();
}

// Esc opens the pause menu while the loop allows it.
void EscStep(const TSequenceLoop& loop) {
  auto& in = Input;
  auto& M = MainUnit;
  if (!in.InputEsc || in.KeyLatch != 0) return;
  if (loop.MenuAllowed && !loop.MenuAllowed()) return;
  if (loop.Intro) {
    if (M.PlayMode == pmDemo) return;
    PlaySoundEffect(SoundEffect(SndPause));
    in.KeyLatch = 1;
    M.PauseMenuOpen = 1;
    M.MenuFrame = 0;
    DarkenForSequencePause();
    return;
  }
  // In a replay or a demonstration the press only sets the latch.
  in.KeyLatch = 1;
  if (M.PlayMode != pmNormal) return;
  PlaySoundEffect(SoundEffect(SndPause));
  M.PauseMenuOpen = 1;
  M.MenuFrame = 0;
  DarkenForSequencePause();
}

bool LeftTheStage(std::uint8_t state) {
  return state == gsStartStage || state == gsStageMenu || state == gsFileStage || state == gsTitle;
}

}  // namespace

void DarkenForSequencePause() { DarkenBackBuffer(kPauseShadeTile); }

void DrawSequenceFrame(const TSequenceLoop& loop) {
  BlitCopy(Surfaces.StaticLayer, 0, 0, kScreenWidth, kScreenHeight, Surfaces.BackBuffer, 0, 0);
  DrawFixedPasses(loop);
  // No lift bodies here: each lift is drawn whole after the gates.
  DrawMovableObjects();
  DrawHiddenCreature();
  CallScreen(Screens.DrawPlayer);
  if (loop.GatePass)
    loop.GatePass();
  else
    DrawGates();
  DrawLiftsWhole();
  DrawLandingRings();
  DrawStandPops();
  if (loop.Layer) loop.Layer();

  DrawStageHud();
  if (loop.HudLayer) loop.HudLayer();
  if (MainUnit.PlayMode == pmReplay) DrawReplayTag();
  DrawDemoOverlay();
  DrawFrameOverlay();
  PresentBackBuffer();
}

bool SequencePauseMenuFrame() {
  auto& M = MainUnit;
  auto& in = Input;
  DrawPauseMenu();
  const std::uint8_t before = M.GameState;
  HandlePauseMenuInput();
  if (M.GameState != before && LeftTheStage(M.GameState)) return true;
  // Resume and close go back to the sequence, not to play.
  M.GameState = before;
  if (in.KeyLatch == 1 && !PauseMenuKeyHeld()) in.KeyLatch = 0;
  FlushKeyStates();
  return false;
}

TSequenceExit RunSequenceLoop(const TSequenceLoop& loop) {
  auto& M = MainUnit;
  auto& in = Input;
  if (M.QuitRequested != 0) return sxQuit;
  for (;;) {
    M.FrameStart = plat::BeginFrame();
    PollInput();
    if (!loop.Intro && ReplayLog.ReplaySeek == 1) {
      ReplayLog.ReplaySeek = 2;
      return sxSeek;
    }
    if (M.Suspended == 0) {
      if (M.PauseMenuOpen == 0) {
        if (loop.Script) loop.Script();
        DrawSequenceFrame(loop);
        if (loop.AfterPresent && loop.AfterPresent()) return sxNormal;
        TickAnimationCounters();
        EscStep(loop);
        if (loop.Intro && M.PlayMode == pmDemo && CheckReplayInterrupt()) return sxInterrupt;
        if (in.KeyLatch == 1 && !in.InputZ && !in.InputX && !in.InputEsc) in.KeyLatch = 0;
        FlushKeyStates();
        if (!loop.Intro && (M.PlayMode == pmReplay || M.PlayMode == pmDemo)) {
          if (CheckReplayInterrupt()) return sxInterrupt;
          if (ReplayLog.ReplayEnded == 1) return sxReplayEnd;
        }
      } else if (M.PauseMenuOpen == 1) {
        if (SequencePauseMenuFrame()) return sxMenu;
      }
    }
    KeepMusicLooping();
    TrackWindowFocus();
    ProcessMessages();
    if (loop.LimitPassed && loop.LimitPassed()) return sxNormal;
    WaitForFrameEnd();
    if (M.QuitRequested != 0) return sxQuit;
  }
}
