// The frame loop: one 25 ms frame per turn, dispatched on GameState. The
// frame services every nested loop shares are in services/frame.h.
#pragma once

#include "services/frame.h"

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
