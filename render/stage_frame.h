// The stage frame: one complete picture of the stage in play, drawn into the
// back buffer and presented, in a fixed order of steps (the static layer,
// the fixed objects, the lifts, the movable objects, the hidden creature,
// the player, the gates, the lift tops, the landing rings, the stand pops,
// the head-up display, the replay tag, the demonstration overlay, the
// opening wipe, the frame overlay, the present and the landing-sparkle
// step). The event, clear and intro sequences draw their frames with these
// same steps, so each is callable on its own.
//
// The frame is also a play rule: several passes advance vanish animations
// and clear cells of WorkMap, and they do so even while a replay seek
// suppresses all drawing.
#pragma once

#include <cstdint>

#include "platform/bitmap.h"

// The sprite sheets of the stage by their file names: "datam1" and
// "dataN" (N 0-18 and 20-60) in the loading order of AssetBitmaps.
inline constexpr int kSheetDataM1 = 4;
constexpr int DataSheetEntry(int n) { return n <= 18 ? n + 5 : n + 4; }

// AssetBitmaps entry of "dataN" / "datam1".
const plat::Bitmap& DataSheet(int n);
const plat::Bitmap& DataM1Sheet();

// Grey g: RGB(g, g, g), each channel taken as a byte.
constexpr plat::Colour Grey(int g) { return plat::Rgb(g & 255, g & 255, g & 255); }

// A fixed object's or a float position's pixel: 32 * cell, rounded.
int CellPixel(float cell);

// The whole frame, steps 1 to 18.
void DrawStageFrame();

// Step 12: the key icon, the key count and the stage caption.
void DrawStageHud();
// Step 13: the "replay" tag at the top left (replays only; the caller tests).
void DrawReplayTag();
// Step 18: the landing sparkle runs 1 to 8 and then stops at 0.
void AdvanceSparkle();

// Sets the screen table's entries of the stage frame, the replay-end frame
// and the player during a warp.
void InstallStageFrameScreens();
