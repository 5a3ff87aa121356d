#include "sequences/barrier_vanish.h"

#include "model/stage_model.h"
#include "render/movable_passes.h"
#include "render/object_passes.h"
#include "render/replay_end.h"
#include "render/stage_frame.h"
#include "sequences/seq_frame.h"
#include "services/draw.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/surfaces.h"

namespace {

// Frame 50 empties the barrier cells and reopens the gates; frame 51 is the
// last. Esc opens the menu in frames 1 to 49.
constexpr int kVanishFrame = 50;
constexpr int kLastFrame = 51;

// Gate states (the renderer's): 0 open, 1 player inside, 2-21 closing,
// 22 closed, 23-42 reopening, 43 open for good.
constexpr std::uint8_t kGateReopening = 23;
constexpr std::uint8_t kGateOpenForGood = 43;

// Each sound plays once per run.
struct TVanishRun {
  bool BarrierSoundPlayed = false;
  bool GateSoundPlayed = false;
};
TVanishRun Run;

std::int32_t& F() { return Stage.MagicBallsDoneFrame; }

void Advance() {
  auto& S = Stage;
  F() += 1;
  if (F() != kVanishFrame) return;
  auto& g = S.GateObjects;
  for (int i = 1; i <= g.Count; ++i) {
    const int s = g.State[i];
    if (s <= 1)
      g.State[i] = kGateOpenForGood;
    else if (s <= 22)
      g.State[i] = kGateReopening;
    const int x = g.X[i], y = g.Y[i];
    SetCellCode(x, y, tcGateOpen);
  }
  S.MagicBallsTaken = 0;
  S.MagicBallTotal = 0;
}

// The barriers whiten under a growing grey box, then only the box is left
// and fades; from frame 50 they are gone for the rest of the stage.
void BarrierPass() {
  auto& S = Stage;
  const auto& t = S.BarrierObjects;
  if (S.BarriersGone != 0 || t.Count == 0) return;
  if (F() < 30 && !Run.BarrierSoundPlayed) {
    PlaySoundEffect(SoundEffect(SndBarrierVanish));
    Run.BarrierSoundPlayed = true;
  }
  DrawBarrierVanishEffect();
  if (F() >= kVanishFrame) {
    S.BarriersGone = 1;
    for (int i = 1; i <= t.Count; ++i) ClearVanishedCell(t.X[i], t.Y[i]);
  }
}

// The gates over the player: open and closed ones flash through four greys;
// the first gate to start reopening sounds the gate once.
void GatePass() {
  auto& t = Stage.GateObjects;
  const plat::Colour flash = Grey(255 - 35 * (F() % 4));
  for (int i = 1; i <= t.Count; ++i) {
    const int s = t.State[i];
    const int x = 32 * t.X[i], y = 32 * t.Y[i];
    if (s == kGateReopening && !Run.GateSoundPlayed) {
      PlaySoundEffect(SoundEffect(SndGateClose));
      Run.GateSoundPlayed = true;
    }
    DrawGate(x, y, s, MainUnit.FrameCounter);
    if (s <= 1 || s == 22)
      BlitSilhouette(AssetSheet(shFixtures), s <= 1 ? 128 : 96, 0, 32, 32, 32, Surfaces.BackBuffer, x, y, flash);
    if ((s >= 2 && s <= 21) || (s >= kGateReopening && s < kGateOpenForGood))
      t.State[i] = static_cast<std::uint8_t>(s + 1);
  }
}

// After the last frame the counters are reset; a loop left any other way,
// or never entered because the program is quitting, leaves them standing.
bool Done() {
  if (F() < kLastFrame) return false;
  F() = 0;
  Stage.SequencePhase = spSparkles;
  return true;
}

}  // namespace

void PlayBarrierVanishSequence() {
  auto& S = Stage;
  F() = 0;
  S.SequencePhase = spBarrierVanish;
  Run = {};

  if (MainUnit.QuitRequested == 0) {
    TSequenceLoop loop;
    loop.Frame.WipeIn = false;
    loop.Frame.Fixed.MagicBallBursts = false;
    loop.Frame.Fixed.BarrierPass = BarrierPass;
    loop.Frame.GatePass = GatePass;
    loop.Counter = &F();
    loop.EscLimit = kVanishFrame;
    loop.Advance = Advance;
    loop.EndStep = Done;
    if (!SequenceGoesOn(RunSequenceLoop(loop))) return;
  }

  // A drift of character 3 ends at once when play resumes.
  if (S.CharacterNo == 3 && (S.PlayerAction == paDriftRight || S.PlayerAction == paDriftLeft)) S.ActionFrames = 0;
}
