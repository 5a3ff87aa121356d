// The frame loop: one 25 ms frame per turn, dispatched on GameState, with
// the shared frame services every nested loop uses (the frame wait, the
// focus check, the random generator and the play-state reset).
#pragma once

#include <cstdint>

// Runs frames until QuitRequested is set.
void RunMainLoop();
// One frame of the whole game: input, the current screen's step, then the
// housekeeping and the wait to fill 25 ms.
void RunOneFrame();
// One frame of gsStageIntro.
void StepStageIntro();
// The start-stage step: reset, load and set up the stage, restart the log.
void StartStageStep();
// One frame of play.
void PlayFrame();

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
