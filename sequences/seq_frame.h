// The frame of every scripted loop inside a stage: the warp, switch and
// key-door sequences, the stage intro and the two sequences that follow the
// last magic ball (the magic-balls-done rings and the barrier vanish). Each
// loop is a blocking run of 25 ms frames over the live stage: it polls
// input, runs its script, draws the stage with the stage renderer and its
// own layers, presents, keeps the in-stage pause menu available, keeps the
// music and the window alive and waits out the frame. The caller learns the
// outcome from the exit and from the shared state (GameState, QuitRequested,
// ReplaySeek, ReplayEnded, the maps, the object tables, the player).
//
// The loops differ only in the fields of TSequenceLoop. A turn that returns
// does not wait: the caller's frame ends with its own wait from the same
// FrameStart.
#pragma once

#include <cstdint>

#include "render/stage_frame.h"

// How a loop ended.
enum TSequenceExit : std::uint8_t {
  sxNormal = 0,     // the loop's own end test
  sxQuit = 1,       // QuitRequested (also when set before the first frame)
  sxSeek = 2,       // a replay seek asked every loop to return (1 became 2)
  sxInterrupt = 3,  // CheckReplayInterrupt changed the screen
  sxReplayEnd = 4,  // the recorded input ran out
  sxMenu = 5,       // the pause menu chose Retry, Stage select or Title
};

// The routine that ran the loop goes on after these only.
inline bool SequenceGoesOn(TSequenceExit e) { return e == sxNormal || e == sxQuit; }

// Where the replay checks stand in a drawn frame.
enum TSequenceInterrupts : std::uint8_t {
  // In a replay or a demonstration, after the key latch release: the
  // interrupt check, then the replay-end exit.
  siReplayAndDemo = 0,
  // In a demonstration only, before the key latch release; no replay-end
  // exit (the stage intro).
  siDemoOnly = 1,
};

struct TSequenceLoop {
  // The stage drawing of each drawn frame (no wipe-in step unless asked).
  TStageFrameOptions Frame = SequenceFrameOptions();
  // The loop's counter: Esc opens the pause menu while it is below EscLimit.
  const std::int32_t* Counter = nullptr;
  std::int32_t EscLimit = 0;
  // Esc opens the menu in a replay as well (but never in a demonstration);
  // otherwise in a replay or a demonstration Esc only sets the key latch.
  bool MenuInReplay = false;
  // A replay seek (ReplaySeek 1) leaves the loop at the start of a frame.
  bool SeekExit = true;
  TSequenceInterrupts Interrupts = siReplayAndDemo;

  // The frame script before drawing (advances the loop's counter).
  void (*Advance)() = nullptr;
  // Right after the present; true ends the loop there (the rest of that
  // frame, its wait included, is skipped).
  bool (*AfterPresent)() = nullptr;
  // After the animation counters of a drawn frame; true ends the loop there.
  bool (*PerFrameStep)() = nullptr;
  // After the message processing of every frame, drawn, paused or idle;
  // true ends the loop without waiting out that frame.
  bool (*EndStep)() = nullptr;
};

// Runs the loop until one of its ways out. Returns sxQuit at once, without
// a frame, when QuitRequested is already set. Entered inside the stage
// only: GameState must not be one that leaves it (gsStartStage,
// gsStageMenu, gsFileStage, gsTitle), which the pause menu's sxMenu exit
// is told by (checked by an assertion).
TSequenceExit RunSequenceLoop(const TSequenceLoop& loop);

// The in-stage pause menu as these loops run it, one frame: the panel, then
// the keys. Resume and the X/Esc close go back to the sequence (GameState is
// left as it was); the key latch is released here. True when Retry, Stage
// select or Title left the stage.
bool SequencePauseMenuFrame();
