// Shared helpers of the drawing code (one file per family of pictures).
#pragma once

#include "content/art/canvas.h"
#include "content/art/inventory.h"

namespace art {

constexpr float kPi = 3.14159265f;

// The colour of an object variant: a friendly hue wheel, then greys.
Rgb VariantHue(int v, float s = 0.62f, float val = 0.92f);

void Star(Canvas& c, float cx, float cy, float rOut, float rIn, int points, float rotDeg, Rgb col);
void Sparkle4(Canvas& c, float cx, float cy, float r, Rgb col);  // four-pointed twinkle
void Heart(Canvas& c, float cx, float cy, float r, Rgb col);

// Figures: the five characters (0-4), the companion (5) and the mount (6).
// Drawn into the whole canvas: 32-unit design scaled to fit the cell,
// feet on the bottom edge.
void DrawFigure(Canvas& c, int ch, int pose, int facing, int frame, int count);
// The same figure at any place and size (design units: 32 = one cell).
void DrawFigureAt(Canvas& c, int ch, int pose, int facing, int frame, int count, float ox, float oy, float scale,
                  bool outline = true);

void DrawTile(Canvas& c, const Region& r);    // tiles, floors, plates, the title background
void DrawObject(Canvas& c, const Region& r);  // stage objects, effects and props
void DrawScreen(Canvas& c, const Region& r);  // logos, labels, panels, title pictures

}  // namespace art
