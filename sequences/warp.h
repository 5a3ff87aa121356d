// The warp: the player shrinks away into one warp zone, is moved to the
// other at the end of frame 9, grows back out of it and stands there at
// frame 17, with a facing chosen from the cell below him. The stage stays
// live meanwhile: movable objects settle and fall and the hidden creature
// moves.
#pragma once

#include <cstdint>

#include "render/stage_frame.h"

// Called by the Up handling with WarpTarget (column, row) already set to
// the other warp cell and JustWarped set.
void PlayWarpSequence();

// The row (0-3) of the warp-zone picture shown for the warp's tick
// (WarpAnimTick), or -1 while both zones are hidden (ticks 9 and 10).
int WarpZoneRowDuringWarp(int tick);

// The facing the player takes at the end of a warp, from the code of the
// cell below his position.
std::uint8_t WarpArrivalFacing();

// The warp's part of its frames: the warp zones by the warp's own tick
// table, and the launch phases of the stands cut off after they are drawn.
void DrawWarpZonesDuringWarp();
void CutStandLaunchesAfterDraw();
// The warp's frame: the event sequences' frame with these two steps, the
// player drawn through DrawPlayerWarp.
TStageFrameOptions WarpFrameOptions();
