// Shapes drawn with the canvas settings of a surface, as GDI draws them with
// a one-pixel solid pen: the outline in the pen colour, the interior in the
// brush colour unless the brush is clear. The pen mode applies to outline
// and interior alike: copy sets the pixel to the colour, merge ORs the
// colour into it.
#pragma once

#include <span>

#include "platform/bitmap.h"

namespace plat {

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// The box shapes cover the pixels from (x1, y1) up to but not including
// (x2, y2); corners may come in any order, and an empty box draws nothing.
void Rectangle(Bitmap& b, int x1, int y1, int x2, int y2);
void Ellipse(Bitmap& b, int x1, int y1, int x2, int y2);
// Rectangle whose corners are quarter ellipses of width cw and height ch.
void RoundRect(Bitmap& b, int x1, int y1, int x2, int y2, int cw, int ch);
// Line from (x1, y1) towards (x2, y2) in the pen; the end point itself is
// not drawn (move-to then line-to).
void Line(Bitmap& b, int x1, int y1, int x2, int y2);
// Closed polygon: interior (even-odd) in the brush, edges in the pen.
void Polygon(Bitmap& b, std::span<const Point> points);

}  // namespace plat
