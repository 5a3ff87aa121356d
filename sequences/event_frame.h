// The frame shared by the warp, switch and key-door sequences. Each of them
// takes control away from the player for a short scripted run of 25 ms
// frames: the stage goes on being drawn and animated, the event is shown,
// and the in-stage pause menu stays available. A sequence runs its prelude,
// then RunEventSequenceLoop with its own counter, per-frame step and end
// step, and returns into the play frame that started it; the caller learns
// the outcome only from the shared state (GameState, QuitRequested,
// ReplaySeek, ReplayEnded, the maps, the object tables, the player).
//
// A sequence returns when its end step has run, when the program quits
// (also before the first turn), when a replay seek asks every loop to
// return (ReplaySeek 1 becomes 2), when a replay or demonstration is
// interrupted or runs out of input, or when its pause menu chose Retry,
// Stage select or Title. The turn that returns does not wait: the caller's
// frame ends with its own wait from the same FrameStart.
#pragma once

#include <cstdint>

enum TEventSequence : std::uint8_t { esWarp = 0, esSwitch = 1, esKeyDoor = 2 };

struct TEventSequenceSpec {
  TEventSequence Kind = esWarp;
  // The sequence's frame counter (WarpFrame, SwitchFrame or DoorFrame).
  std::int32_t* Counter = nullptr;
  // Esc opens the pause menu while the counter is below this.
  std::int32_t EscLimit = 0;
  // Advances the counter (and whatever moves with it) in a drawn turn.
  void (*Advance)() = nullptr;
  // The step after the animation counters of a drawn turn; true when it has
  // ended the sequence (the turn stops there).
  bool (*PerFrameStep)() = nullptr;
  // The step after the message processing of every turn; true when it has
  // ended the sequence.
  bool (*EndStep)() = nullptr;
};

// The loop of turns; returns as the header comment says. Returns at once,
// without a turn, when QuitRequested is already set.
void RunEventSequenceLoop(const TEventSequenceSpec& spec);

// One frame of the stage as the sequence `kind` shows it, drawn into the
// back buffer and presented. It is the stage frame's passes in their order
// with these differences: the movable objects are not snapped (the sequence
// snapped them once), each lift is drawn once and whole after the gates,
// the landing sparkle does not advance; the switch and the key door show an
// opening door's flash; the key door adds the rings round the door and
// turns a player left on a vanished rope ladder to the side in every case;
// the warp draws the warp zones from its own tick, cuts off stand launches
// and draws the player through DrawPlayerWarp; the switch flips the ON/OFF
// blocks.
void DrawEventSequenceFrame(TEventSequence kind);

// Darkens the back buffer under the pause menu (every cell ANDed with the
// pause shade tile).
void DarkenForPauseMenu();

// A sideways-facing player's walk cycle is brought to its next standing
// frame: WalkFrame rounded up to a multiple of 4, 8 becoming 0.
void RoundWalkFrameToStand();

// Sets the screen table's entries of the warp, switch and key-door
// sequences (and the warp's player picture).
void InstallEventSequenceScreens();
