#include "platform/raster.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace plat {
namespace {

constexpr Colour kColourBits = 0xFFFFFF;

// The part of a span that starts at `start`, `len` long, lying in [0, limit):
// returns the first offset inside and the end offset (exclusive) relative
// to start. Computed in 64 bits so that huge rectangles cannot overflow.
struct Range {
  long long first;
  long long end;
};
Range ClipSpan(long long start, long long len, long long limit) {
  long long first = std::max(0LL, -start);
  long long end = std::min(len, limit - start);
  return {first, end};
}

// d and s never overlap (a blit within one surface goes through a copy).
void RowOp(Colour* __restrict d, const Colour* __restrict s, int n, Rop rop) {
  switch (rop) {
    case Rop::SrcCopy:
      std::memcpy(d, s, sizeof(Colour) * static_cast<std::size_t>(n));
      break;
    case Rop::SrcAnd:
      for (int i = 0; i < n; ++i) d[i] &= s[i];
      break;
    case Rop::SrcPaint:
      for (int i = 0; i < n; ++i) d[i] |= s[i];
      break;
    case Rop::NotSrcErase:
      for (int i = 0; i < n; ++i) d[i] = ~(d[i] | s[i]) & kColourBits;
      break;
  }
}

inline Colour PixelOp(Colour d, Colour s, Rop rop) {
  switch (rop) {
    case Rop::SrcCopy: return s;
    case Rop::SrcAnd: return d & s;
    case Rop::SrcPaint: return d | s;
    case Rop::NotSrcErase: return ~(d | s) & kColourBits;
  }
  return d;
}

// Work buffers reused from call to call, so that the steady state does not
// allocate.
struct TRasterScratch {
  std::vector<int> columns;
  std::vector<Colour> copy;
};
TRasterScratch Scratch;

}  // namespace

void BitBlt(Bitmap& dest, int dx, int dy, int w, int h, const Bitmap& src, int sx, int sy, Rop rop) {
  if (w <= 0 || h <= 0) return;
  // Clip against the destination and the source together.
  Range cx = ClipSpan(dx, w, dest.width);
  Range sxr = ClipSpan(sx, w, src.width);
  Range cy = ClipSpan(dy, h, dest.height);
  Range syr = ClipSpan(sy, h, src.height);
  long long x0 = std::max(cx.first, sxr.first), x1 = std::min(cx.end, sxr.end);
  long long y0 = std::max(cy.first, syr.first), y1 = std::min(cy.end, syr.end);
  if (x0 >= x1 || y0 >= y1) return;
  const int n = static_cast<int>(x1 - x0);
  const int rows = static_cast<int>(y1 - y0);
  const int ddx = static_cast<int>(dx + x0), sdx = static_cast<int>(sx + x0);
  const int ddy = static_cast<int>(dy + y0), sdy = static_cast<int>(sy + y0);

  if (&src == &dest) {
    // Same surface: go through a copy of the source rectangle so that
    // overlapping rectangles read the pixels as they were before the call.
    Scratch.copy.resize(static_cast<std::size_t>(n) * rows);
    for (int r = 0; r < rows; ++r)
      std::memcpy(Scratch.copy.data() + static_cast<std::size_t>(r) * n, src.Row(sdy + r) + sdx,
                  sizeof(Colour) * static_cast<std::size_t>(n));
    for (int r = 0; r < rows; ++r)
      RowOp(dest.Row(ddy + r) + ddx, Scratch.copy.data() + static_cast<std::size_t>(r) * n, n, rop);
    return;
  }
  for (int r = 0; r < rows; ++r) RowOp(dest.Row(ddy + r) + ddx, src.Row(sdy + r) + sdx, n, rop);
}

void MaskedBlt(Bitmap& dest, int dx, int dy, int w, int h, const Bitmap& src, int maskX, int maskY,
               int pictureX, int pictureY) {
  if (w <= 0 || h <= 0) return;
  const bool inside = maskX >= 0 && maskY >= 0 && pictureX >= 0 && pictureY >= 0 &&
                      static_cast<long long>(maskX) + w <= src.width &&
                      static_cast<long long>(pictureX) + w <= src.width &&
                      static_cast<long long>(maskY) + h <= src.height &&
                      static_cast<long long>(pictureY) + h <= src.height;
  if (!inside || &src == &dest) {
    BitBlt(dest, dx, dy, w, h, src, maskX, maskY, Rop::SrcAnd);
    BitBlt(dest, dx, dy, w, h, src, pictureX, pictureY, Rop::SrcPaint);
    return;
  }
  // Both source rectangles lie inside the sheet: one pass does the two
  // operations, clipped against the destination only.
  Range cx = ClipSpan(dx, w, dest.width);
  Range cy = ClipSpan(dy, h, dest.height);
  if (cx.first >= cx.end || cy.first >= cy.end) return;
  const int n = static_cast<int>(cx.end - cx.first);
  const int ox = static_cast<int>(cx.first);
  for (long long r = cy.first; r < cy.end; ++r) {
    Colour* __restrict d = dest.Row(static_cast<int>(dy + r)) + dx + ox;
    const Colour* __restrict m = src.Row(static_cast<int>(maskY + r)) + maskX + ox;
    const Colour* __restrict p = src.Row(static_cast<int>(pictureY + r)) + pictureX + ox;
    for (int i = 0; i < n; ++i) d[i] = (d[i] & m[i]) | p[i];
  }
}

void StretchBlt(Bitmap& dest, int dx, int dy, int dw, int dh, const Bitmap& src, int sx, int sy,
                int sw, int sh, Rop rop) {
  if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return;
  // Normalise negative extents: a rectangle of negative width w at x covers
  // x + w + 1 .. x; mirroring follows from the signs of the two widths.
  const bool mirrorX = (dw < 0) != (sw < 0);
  const bool mirrorY = (dh < 0) != (sh < 0);
  const long long dLeft = dw < 0 ? 1LL + dx + dw : dx;
  const long long dTop = dh < 0 ? 1LL + dy + dh : dy;
  const long long sLeft = sw < 0 ? 1LL + sx + sw : sx;
  const long long sTop = sh < 0 ? 1LL + sy + sh : sy;
  const long long dW = dw < 0 ? -static_cast<long long>(dw) : dw;
  const long long dH = dh < 0 ? -static_cast<long long>(dh) : dh;
  const long long sW = sw < 0 ? -static_cast<long long>(sw) : sw;
  const long long sH = sh < 0 ? -static_cast<long long>(sh) : sh;

  Range cx = ClipSpan(dLeft, dW, dest.width);
  Range cy = ClipSpan(dTop, dH, dest.height);
  if (cx.first >= cx.end || cy.first >= cy.end) return;

  // Nearest source pixel of destination offset i: the one under the centre
  // of the destination pixel.
  auto sample = [](long long i, long long dSize, long long sSize, bool mirror) {
    long long t = mirror ? dSize - 1 - i : i;
    return ((2 * t + 1) * sSize) / (2 * dSize);
  };

  const Bitmap* from = &src;
  Bitmap copy;
  if (&src == &dest) {
    copy = src;  // rare: stretching a surface onto itself
    from = &copy;
  }

  const int n = static_cast<int>(cx.end - cx.first);
  Scratch.columns.resize(static_cast<std::size_t>(n));
  bool anyColumn = false;
  for (int k = 0; k < n; ++k) {
    long long scol = sLeft + sample(cx.first + k, dW, sW, mirrorX);
    Scratch.columns[k] = (scol >= 0 && scol < from->width) ? static_cast<int>(scol) : -1;
    anyColumn = anyColumn || Scratch.columns[k] >= 0;
  }
  if (!anyColumn) return;
  const int* columns = Scratch.columns.data();
  const int destX0 = static_cast<int>(dLeft + cx.first);

  for (long long i = cy.first; i < cy.end; ++i) {
    long long srow = sTop + sample(i, dH, sH, mirrorY);
    if (srow < 0 || srow >= from->height) continue;
    const Colour* s = from->Row(static_cast<int>(srow));
    Colour* d = dest.Row(static_cast<int>(dTop + i)) + destX0;
    for (int k = 0; k < n; ++k) {
      int c = columns[k];
      if (c >= 0) d[k] = PixelOp(d[k], s[c], rop);
    }
  }
}

void FillRect(Bitmap& dest, int x1, int y1, int x2, int y2, Colour colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, dest.width);
  y2 = std::min(y2, dest.height);
  if (x1 >= x2) return;
  for (int y = y1; y < y2; ++y) std::fill(dest.Row(y) + x1, dest.Row(y) + x2, colour);
}

}  // namespace plat
