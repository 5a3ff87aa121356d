// The ending's cut-scene: a side-scrolling journey of character 0 over a
// strip of ground in the middle of the screen, the other characters,
// objects and effects coming in on cue, and after "Fin." the epilogue
// (frontend/epilogue.h). Every element is tied to windows of the ending's
// frame number (MainUnit.FrameCounter) and moved by fixed steps per frame,
// so the same frame always gives the same picture (only the rising symbols
// draw random colours).
//
// The actors and the drawing helpers it shares with the epilogue are in
// frontend/ending_actors.h.
#pragma once

#include "frontend/ending_actors.h"

// Draws frame F = FrameCounter of the scene into the back buffer and
// advances the actors by one frame. Called once per drawn frame.
void DrawEndingScene();

// The ground's scroll offset in pixels for frame f.
int EndingGroundOffset(int f);
