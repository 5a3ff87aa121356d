// Screen wipes: the picture darkens cell by cell through the eight AND
// tiles of the shade strip (row 0 of dataan.dat) and the next screen opens
// through the same tiles in reverse.
#pragma once

#include <cstdint>

#include "services/wipes_state.h"

// Blocking close: 0 keeps the music; 1 and 3 fade it out over 0.675 s, 2
// over 0.75 s; 1 and 2 also stop its looping.
void WipeOut(std::uint8_t type);
// The whole screen at the darkest tile in one presented frame.
void WipeOutInstant();
// One step of the opening wipe on the freshly drawn back buffer.
void WipeInStep();
// One step of the 24-step closing on the back buffer.
void WipeOutStep();
// One step of the 16-step darkening of the dialog area.
void WipeOutStepDialog();

// ANDs every 32 x 32 cell of the back buffer with shade tile `tile`
// (0 keeps the most, 7 is the darkest).
void DarkenBackBuffer(int tile);
// The shade under the pause menu, and the whole back buffer darkened with it
// as Esc opens the menu.
inline constexpr int kPauseShadeTile = 2;
inline void DarkenForPauseMenu() { DarkenBackBuffer(kPauseShadeTile); }
// ANDs the cells of columns c0..c1 and rows r0..r1 with shade tile `tile`.
void DarkenCells(int c0, int r0, int c1, int r1, int tile);
