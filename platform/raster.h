// Raster operations between surfaces, with full clipping: rectangles may lie
// partly or wholly outside either surface; a pixel is drawn only where both
// its source and its destination lie inside their surfaces.
#pragma once

#include <cstdint>

#include "platform/bitmap.h"

namespace plat {

enum class Rop : std::uint8_t {
  SrcCopy,      // dest := src
  SrcAnd,       // dest := dest AND src
  SrcPaint,     // dest := dest OR src
  NotSrcErase,  // dest := NOT (dest OR src)
};

// Copies the w x h rectangle at (sx, sy) of src onto (dx, dy) of dest with
// the raster operation. Nothing is drawn for w <= 0 or h <= 0. src and dest
// may be the same surface, also with overlapping rectangles.
void BitBlt(Bitmap& dest, int dx, int dy, int w, int h, const Bitmap& src, int sx, int sy, Rop rop);

// The masked blit: the w x h mask at (maskX, maskY) of src ANDed onto
// (dx, dy), then the picture at (pictureX, pictureY) ORed; the same result
// as the two BitBlt calls, done in one pass when it can.
void MaskedBlt(Bitmap& dest, int dx, int dy, int w, int h, const Bitmap& src, int maskX, int maskY, int pictureX,
               int pictureY);

// Stretches the sw x sh rectangle at (sx, sy) of src onto dw x dh at
// (dx, dy) of dest, each destination pixel taking the nearest source pixel
// (colour-on-colour stretching). A negative width or height mirrors: the
// rectangle then covers x + w + 1 .. x (and likewise in y), as GDI's
// StretchBlt does. A zero size draws nothing.
void StretchBlt(Bitmap& dest, int dx, int dy, int dw, int dh, const Bitmap& src, int sx, int sy, int sw, int sh,
                Rop rop);

// The masked stretch: the mask at (sx, maskY) of src stretched and ANDed
// onto dest, then the picture at (sx, pictureY) stretched and ORed; the same
// result as the two StretchBlt calls, done in one pass.
void MaskedStretchBlt(Bitmap& dest, int dx, int dy, int dw, int dh, const Bitmap& src, int sx, int maskY, int pictureY,
                      int sw, int sh);

// Fills the rectangle (x1, y1)-(x2, y2), right and bottom edges exclusive,
// corners in any order, with the colour (a plain brush fill, no pen).
void FillRect(Bitmap& dest, int x1, int y1, int x2, int y2, Colour colour);

}  // namespace plat
