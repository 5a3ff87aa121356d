// The frame services every screen's loop shares: the frame wait, the focus
// check, the random generator and the play-state reset.
#pragma once

#include <cstdint>

// Clears the per-stage play state.
void ResetPlayState();
// Waits ms milliseconds while serving messages; nothing while seeking.
void WaitMs(int ms);
// Suspends the game while another window is active.
void TrackWindowFocus();
// Seeds the random generator from the clock; NextRandom gives 0..1.
void SeedRandom();
float NextRandom();
// The generator's state for a stored seed: (seed * 37 + 9) mod 256. A seed
// read from a replay may be any 32-bit value; the sum is taken modulo 256
// so that it never overflows and never goes negative.
std::int32_t RandomStateFromSeed(std::int32_t seed);
// Restarts the generator from RandomSeed (replays and demonstration plays).
void RestartRandomFromSeed();
// Ends a nested frame: waits for the rest of the 25 ms from FrameStart.
void WaitForFrameEnd();
