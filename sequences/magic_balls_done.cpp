#include "sequences/magic_balls_done.h"

#include "model/stage_model.h"
#include "render/replay_end.h"
#include "sequences/barrier_vanish.h"
#include "sequences/event_frame.h"
#include "sequences/seq_frame.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/wipes.h"

namespace {

// Frames of the phases and the last frames in which Esc opens the menu.
constexpr int kSparkleLimit = 30;
constexpr int kRingLimit = 77;
// Chimes one frame before the first and the third ring show.
constexpr int kFirstChime = 7;
constexpr int kSecondChime = 40;

std::int32_t& F() { return Stage.MagicBallsDoneFrame; }

void Advance() { F() += 1; }

void SparkleLayer() { DrawMagicBallsDoneRings(); }

void RingLayer() {
  DrawMagicBallsDoneRings();
  if (F() == kFirstChime || F() == kSecondChime) PlaySoundEffect(SoundEffect(SndConfirm));
}

bool SparkleDone() { return F() > kSparkleLimit; }
bool RingsDone() { return F() > kRingLimit; }

// The loops of this sequence and of the barrier vanish: a bursting magic
// ball is left out of the picture, and Esc opens the menu while the counter
// is below `escLimit`.
TSequenceLoop MagicBallLoop(void (*layer)(), int escLimit, bool (*done)()) {
  TSequenceLoop loop;
  loop.Frame.WipeIn = false;
  loop.Frame.Fixed.MagicBallBursts = false;
  loop.Frame.Layer = layer;
  loop.Counter = &F();
  loop.EscLimit = escLimit;
  loop.Advance = Advance;
  loop.EndStep = done;
  return loop;
}

}  // namespace

void PlayMagicBallsDoneSequence() {
  auto& S = Stage;
  auto& M = MainUnit;

  // Esc taken earlier in the same play frame opened the menu (and set
  // gsPause): the frame just drawn is darkened under it.
  if (M.PauseMenuOpen == 1) DarkenForPauseMenu();
  RoundWalkFrameToStand();
  F() = 1;
  S.SequencePhase = spSparkles;

  if (M.QuitRequested == 0) {
    const TSequenceLoop sparkles = MagicBallLoop(SparkleLayer, kSparkleLimit, SparkleDone);
    if (!SequenceGoesOn(RunSequenceLoop(sparkles))) return;
  }

  F() = 0;
  S.SequencePhase = spRings;

  if (M.QuitRequested == 0) {
    const TSequenceLoop rings = MagicBallLoop(RingLayer, kRingLimit, RingsDone);
    const TSequenceExit end = RunSequenceLoop(rings);
    if (!SequenceGoesOn(end)) return;
    if (end == sxNormal && M.GameState == gsPause) {
      M.GameState = gsPlay;
      if (!Input.InputZ && !Input.InputX && !Input.InputEsc) Input.KeyLatch = 0;
    }
  }

  PlayBarrierVanishSequence();
}
