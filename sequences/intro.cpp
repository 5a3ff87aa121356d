#include "sequences/intro.h"

#include "model/stage_model.h"
#include "sequences/intro_banner.h"
#include "sequences/magic_balls_done.h"
#include "sequences/seq_frame.h"
#include "services/draw.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/replay_log.h"
#include "services/screens.h"

TIntroState Intro;

namespace {

// Bits of a replay-log entry's input mask.
constexpr std::uint8_t kMaskZ = 1u << 4;
constexpr std::uint8_t kMaskX = 1u << 5;
constexpr std::uint8_t kMaskEsc = 1u << 7;

void BannerLayer() { DrawIntroBanner(Intro.IntroStep, Intro.IntroFrame); }

bool BannerCounters() {
  auto& I = Intro;
  I.IntroFrame += 1;
  if (I.IntroFrame == IntroFramesPerLetter) {
    I.IntroStep += 1;
    I.IntroFrame = 0;
  }
  return I.IntroStep == IntroLetterSteps;
}

void CaptionLayer() { DrawIntroCaptions(Intro.IntroFrame, Intro.RingSide); }

bool CaptionCounters() {
  auto& I = Intro;
  I.IntroFrame += 1;
  if (I.IntroFrame % 7 == 0) I.RingSide = static_cast<std::uint8_t>(1 - I.RingSide);
  return I.IntroFrame > IntroCaptionLastFrame;
}

// The intro's loops: no seek exit, the counters and end test right after
// the present, Esc opens the menu while the letters are still coming (in a
// replay too, never in a demonstration), the interrupt check only in a
// demonstration and no replay-end exit; the magic-ball bursts are drawn.
TSequenceLoop IntroLoop(void (*layer)(), bool (*counters)()) {
  TSequenceLoop loop;
  loop.Frame.WipeIn = false;
  loop.Frame.HudLayer = layer;
  loop.AfterPresent = counters;
  loop.Counter = &Intro.IntroStep;
  loop.EscLimit = IntroLetterSteps;
  loop.MenuInReplay = true;
  loop.SeekExit = false;
  loop.Interrupts = siDemoOnly;
  return loop;
}

}  // namespace

void HandOverToPlay() {
  auto& S = Stage;
  auto& L = ReplayLog;
  auto& in = Input;

  const int x = RoundToInt(S.PlayerX), y = RoundToInt(S.PlayerY);
  SetCellCode(x, y, tcEmpty);

  if (MainUnit.PlayMode == pmNormal) {
    // Recording starts from an empty entry 0: the first play frame extends
    // it (no key held) or opens entry 1.
    if (L.ReplayKeys.empty()) L.ReplayKeys.resize(1, 0);
    if (L.ReplayRuns.empty()) L.ReplayRuns.resize(1, 0);
    L.ReplayKeys[0] = 0;
    L.ReplayRuns[0] = 0;
    L.ReplayStartLatch = in.KeyLatch == 1 ? 1 : 0;
  } else {
    L.ReplayDeviceLatch = in.KeyLatch == 1 ? 1 : 0;
    // The first play frame's Z, X and Esc, which the main loop's key-release
    // check of this frame sees: from entry 1 when entry 0 runs no frames. A
    // log without an entry 1 gives none.
    std::uint8_t first = 0;
    if (!L.ReplayRuns.empty() && L.ReplayRuns[0] == 0 && L.ReplayKeys.size() > 1 && L.ReplayRuns.size() > 1)
      first = L.ReplayKeys[1];
    in.InputZ = (first & kMaskZ) ? 1 : 0;
    in.InputX = (first & kMaskX) ? 1 : 0;
    in.InputEsc = (first & kMaskEsc) ? 1 : 0;
    in.KeyLatch = L.ReplayStartLatch == 1 ? 1 : 0;
  }
  MainUnit.GameState = gsPlay;
}

void RunStageIntro() {
  auto& I = Intro;
  I.RingSide = 0;
  I.IntroFrame = 0;
  I.IntroStep = 0;

  const TSequenceExit banner = RunSequenceLoop(IntroLoop(BannerLayer, BannerCounters));
  if (!SequenceGoesOn(banner)) return;
  I.IntroFrame = 0;
  I.IntroStep = 0;

  if (MainUnit.QuitRequested == 0) {
    const TSequenceExit captions = RunSequenceLoop(IntroLoop(CaptionLayer, CaptionCounters));
    if (!SequenceGoesOn(captions)) return;
  }
  HandOverToPlay();
}

void InstallIntroSequenceScreens() {
  Screens.RunStageIntro = RunStageIntro;
  Screens.PlayMagicBallsDoneSequence = PlayMagicBallsDoneSequence;
}
