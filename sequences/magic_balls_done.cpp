#include "sequences/magic_balls_done.h"

#include "render/replay_end.h"
#include "sequences/barrier_vanish.h"
#include "sequences/seq_frame.h"
#include "shell/input.h"
#include "shell/main_unit.h"
#include "shell/music.h"
#include "stage/model/stage_model.h"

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

bool SparkleMenu() { return F() < kSparkleLimit; }
bool SparkleDone() { return F() > kSparkleLimit; }
bool RingMenu() { return F() < kRingLimit; }
bool RingsDone() { return F() > kRingLimit; }

// A sideways-facing player's walk cycle stands on its next standing frame:
// 1-3 become 4, 5-7 become 0.
void StandWalkFrame() {
  auto& S = Stage;
  if (S.PlayerFacing != fcRight && S.PlayerFacing != fcLeft) return;
  if (S.WalkFrame % 4 == 0) return;
  S.WalkFrame = static_cast<std::uint8_t>((S.WalkFrame / 4 + 1) * 4 % 8);
}

}  // namespace

void PlayMagicBallsDoneSequence() {
  auto& S = Stage;
  auto& M = MainUnit;

  // Esc taken earlier in the same play frame opened the menu (and set
  // gsPause): the frame just drawn is darkened under it.
  if (M.PauseMenuOpen == 1) DarkenForSequencePause();
  StandWalkFrame();
  F() = 1;
  S.SequencePhase = 0;

  if (M.QuitRequested == 0) {
    TSequenceLoop sparkles;
    sparkles.Script = Advance;
    sparkles.Layer = SparkleLayer;
    sparkles.MenuAllowed = SparkleMenu;
    sparkles.LimitPassed = SparkleDone;
    if (!SequenceGoesOn(RunSequenceLoop(sparkles))) return;
  }

  F() = 0;
  S.SequencePhase = 1;

  if (M.QuitRequested == 0) {
    TSequenceLoop rings;
    rings.Script = Advance;
    rings.Layer = RingLayer;
    rings.MenuAllowed = RingMenu;
    rings.LimitPassed = RingsDone;
    const TSequenceExit end = RunSequenceLoop(rings);
    if (!SequenceGoesOn(end)) return;
    if (end == sxNormal && M.GameState == gsPause) {
      M.GameState = gsPlay;
      if (!Input.InputZ && !Input.InputX && !Input.InputEsc) Input.KeyLatch = 0;
    }
  }

  PlayBarrierVanishSequence();
}
