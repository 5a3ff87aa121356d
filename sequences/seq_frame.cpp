#include "sequences/seq_frame.h"

#include <cassert>

#include "platform/clock.h"
#include "platform/keys.h"
#include "render/anim_counters.h"
#include "services/form.h"
#include "services/frame.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/pause_menu.h"
#include "services/replay_interrupt.h"
#include "services/replay_log.h"
#include "services/wipes.h"

namespace {

bool LeftTheStage(std::uint8_t state) {
  return state == gsStartStage || state == gsStageMenu || state == gsFileStage || state == gsTitle;
}

// Esc while the loop may still be paused: the latch, and the pause menu
// over the darkened frame (shown from the next frame on) where the mode
// allows it.
void EscStep(const TSequenceLoop& loop) {
  auto& in = Input;
  auto& M = MainUnit;
  if (!in.InputEsc || in.KeyLatch != 0) return;
  if (loop.Counter && *loop.Counter >= loop.EscLimit) return;
  if (loop.MenuInReplay && M.PlayMode == pmDemo) return;
  in.KeyLatch = 1;
  const bool menu = M.PlayMode == pmNormal || (loop.MenuInReplay && M.PlayMode == pmReplay);
  if (!menu) return;
  PlaySoundEffect(SoundEffect(SndPause));
  M.PauseMenuOpen = 1;
  M.MenuFrame = 0;
  DarkenForPauseMenu();
}

bool InReplayOrDemo() { return MainUnit.PlayMode == pmReplay || MainUnit.PlayMode == pmDemo; }

// The drawn frame after the script: true with `exit` set when the loop
// must return.
bool DrawnFrame(const TSequenceLoop& loop, TSequenceExit& exit) {
  auto& in = Input;
  DrawStage(loop.Frame);
  exit = sxNormal;
  if (loop.AfterPresent && loop.AfterPresent()) return true;
  TickAnimationCounters();
  if (loop.PerFrameStep && loop.PerFrameStep()) return true;
  EscStep(loop);
  if (loop.Interrupts == siDemoOnly && MainUnit.PlayMode == pmDemo && CheckReplayInterrupt()) {
    exit = sxInterrupt;
    return true;
  }
  if (in.KeyLatch == 1 && !in.InputZ && !in.InputX && !in.InputEsc) in.KeyLatch = 0;
  FlushKeyStates();
  if (loop.Interrupts != siReplayAndDemo) return false;
  if (InReplayOrDemo() && CheckReplayInterrupt()) {
    exit = sxInterrupt;
    return true;
  }
  if (ReplayLog.ReplayEnded == 1) {
    exit = sxReplayEnd;
    return true;
  }
  return false;
}

}  // namespace

bool SequencePauseMenuFrame() {
  auto& M = MainUnit;
  auto& in = Input;
  DrawPauseMenu();
  const std::uint8_t before = M.GameState;
  HandlePauseMenuInput();
  if (LeftTheStage(M.GameState)) return true;
  // Resume and close go back to the sequence, not to play.
  M.GameState = before;
  if (in.KeyLatch == 1 && !PauseMenuKeyHeld()) in.KeyLatch = 0;
  FlushKeyStates();
  return false;
}

TSequenceExit RunSequenceLoop(const TSequenceLoop& loop) {
  auto& M = MainUnit;
  // The loops run inside the stage (play, its pause or the stage intro):
  // the pause menu's Resume puts back the state the loop was entered with,
  // and sxMenu is told from it by that state not being one that leaves the
  // stage. A loop entered in such a state would read a Resume as Retry,
  // Stage select or Title.
  assert(!LeftTheStage(M.GameState) && "a sequence loop runs inside the stage");
  while (M.QuitRequested == 0) {
    M.FrameStart = plat::BeginFrame();
    PollInput();
    if (loop.SeekExit && ReplayLog.ReplaySeek == 1) {
      ReplayLog.ReplaySeek = 2;
      return sxSeek;
    }
    if (M.Suspended == 0) {
      if (M.PauseMenuOpen == 0) {
        if (loop.Advance) loop.Advance();
        TSequenceExit exit;
        if (DrawnFrame(loop, exit)) return exit;
      } else if (M.PauseMenuOpen == 1) {
        if (SequencePauseMenuFrame()) return sxMenu;
      }
    }
    KeepMusicLooping();
    TrackWindowFocus();
    ProcessMessages();
    if (loop.EndStep && loop.EndStep()) return sxNormal;
    WaitForFrameEnd();
  }
  return sxQuit;
}
