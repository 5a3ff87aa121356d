// The frame shared by the stage intro and the two sequences that follow the
// last magic ball (the magic-balls-done rings and the barrier vanish). Each
// of their loops is a blocking run of 25 ms frames over the live stage: it
// polls input, draws the stage with the renderer's passes and lays its own
// layers over it, presents, keeps the in-stage pause menu available, keeps
// the music and the window alive and waits out the frame. Nothing settles,
// no player action runs and the hidden creature stands still; only the
// animation counters and the states the passes advance move on.
//
// The stage drawing differs from the play frame's: the movable objects are
// not snapped first, each lift is drawn once and whole after the gates, there
// is no opening-wipe step and the landing sparkle holds its frame. In the
// magic-ball loops a magic ball's pick-up burst is not drawn (its state and
// its cell still run on).
#pragma once

#include <cstdint>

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

struct TSequenceLoop {
  // The intro's variant of the frame: no seek exit, the counters and end
  // test right after the present (AfterPresent), Esc opens the menu in a
  // replay too but never in a demonstration, the interrupt check only in a
  // demonstration and no replay-end exit; the magic-ball bursts are drawn.
  bool Intro = false;

  // The frame script before drawing (advances the loop's counter).
  void (*Script)() = nullptr;
  // In place of the barrier pass / the gate pass (null: the play frame's).
  void (*BarrierPass)() = nullptr;
  void (*GatePass)() = nullptr;
  // The loop's own layer after the last object pass, under the HUD.
  void (*Layer)() = nullptr;
  // The intro's own layer inside the HUD: after its texts, before the
  // replay tag.
  void (*HudLayer)() = nullptr;
  // The intro's counters and end test after the present; true ends the
  // loop there (the rest of that frame, its wait included, is skipped).
  bool (*AfterPresent)() = nullptr;
  // Esc may open the pause menu while this holds.
  bool (*MenuAllowed)() = nullptr;
  // The event loops' end test after the message processing; true ends the
  // loop without waiting out that frame.
  bool (*LimitPassed)() = nullptr;
};

// Runs the loop until one of its ways out.
TSequenceExit RunSequenceLoop(const TSequenceLoop& loop);

// One drawn frame: the stage as the loop shows it, its layers, the HUD, the
// demonstration overlay and the frame overlay, then the present.
void DrawSequenceFrame(const TSequenceLoop& loop);

// The in-stage pause menu as these loops run it, one frame: the panel, then
// the keys. Resume and the X/Esc close go back to the sequence (GameState is
// left as it was); the key latch is released here. True when Retry, Stage
// select or Title left the stage.
bool SequencePauseMenuFrame();

// Darkens the whole back buffer for the pause menu (every cell ANDed with
// the pause shade tile).
void DarkenForSequencePause();
