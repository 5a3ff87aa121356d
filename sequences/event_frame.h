// The warp, switch and key-door sequences. Each of them takes control away
// from the player for a short scripted run of the sequence frame
// (sequences/seq_frame.h): it runs its prelude, then the loop with its own
// counter, per-frame step and end step, and returns into the play frame
// that started it.
//
// Their loops return when the end step has run, when the program quits
// (also before the first turn), at a replay seek, when a replay or
// demonstration is interrupted or runs out of input, or when the pause menu
// chose Retry, Stage select or Title.
#pragma once

#include <cstdint>

#include "sequences/seq_frame.h"

enum TEventSequence : std::uint8_t { esWarp = 0, esSwitch = 1, esKeyDoor = 2 };

// The stage as the sequence `kind` shows it, but for the warp's and the
// switch's own steps (WarpFrameOptions, SwitchFrameOptions): the sequence
// frame's drawing (no snap, each lift whole after the gates, the sparkle
// held) with the opening wipe, and: the switch and the key door show an
// opening door's flash; the key door adds the rings round the door and
// turns a player left on a vanished rope ladder to the side in every case.
TStageFrameOptions EventSequenceFrameOptions(TEventSequence kind);

// The loop of a sequence drawn with `frame` over its counter: Esc opens the
// pause menu (normal play only) while the counter is below `escLimit`.
TSequenceLoop EventSequenceLoop(const TStageFrameOptions& frame, std::int32_t* counter, std::int32_t escLimit);

// A sideways-facing player's walk cycle is brought to its next standing
// frame: WalkFrame rounded up to a multiple of 4, 8 becoming 0.
void RoundWalkFrameToStand();
