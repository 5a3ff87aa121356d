#include "platform/raster.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/cpu.h"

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

// The row loops the frame spends its time in. Each body is built twice on
// x86, for AVX2 and for the plain instruction set; Cpu.avx2 picks one.
[[gnu::always_inline]] inline void AndRowBody(Colour* __restrict d, const Colour* __restrict s, int n) {
  for (int i = 0; i < n; ++i) d[i] &= s[i];
}
[[gnu::always_inline]] inline void OrRowBody(Colour* __restrict d, const Colour* __restrict s, int n) {
  for (int i = 0; i < n; ++i) d[i] |= s[i];
}
[[gnu::always_inline]] inline void MaskedRowBody(Colour* __restrict d, const Colour* __restrict m,
                                                 const Colour* __restrict p, int n) {
  for (int i = 0; i < n; ++i) d[i] = (d[i] & m[i]) | p[i];
}

#if BRIMAX_X86_AVX2
BRIMAX_TARGET_AVX2 void AndRowAvx2(Colour* __restrict d, const Colour* __restrict s, int n) { AndRowBody(d, s, n); }
BRIMAX_TARGET_AVX2 void OrRowAvx2(Colour* __restrict d, const Colour* __restrict s, int n) { OrRowBody(d, s, n); }
BRIMAX_TARGET_AVX2 void MaskedRowAvx2(Colour* __restrict d, const Colour* __restrict m, const Colour* __restrict p,
                                      int n) {
  MaskedRowBody(d, m, p, n);
}
#endif

void AndRow(Colour* __restrict d, const Colour* __restrict s, int n) {
#if BRIMAX_X86_AVX2
  if (Cpu.avx2) return AndRowAvx2(d, s, n);
#endif
  AndRowBody(d, s, n);
}
void OrRow(Colour* __restrict d, const Colour* __restrict s, int n) {
#if BRIMAX_X86_AVX2
  if (Cpu.avx2) return OrRowAvx2(d, s, n);
#endif
  OrRowBody(d, s, n);
}
void MaskedRow(Colour* __restrict d, const Colour* __restrict m, const Colour* __restrict p, int n) {
#if BRIMAX_X86_AVX2
  if (Cpu.avx2) return MaskedRowAvx2(d, m, p, n);
#endif
  MaskedRowBody(d, m, p, n);
}

// d and s never overlap (a blit within one surface goes through a copy).
void RowOp(Colour* __restrict d, const Colour* __restrict s, int n, Rop rop) {
  switch (rop) {
    case Rop::SrcCopy: std::memcpy(d, s, sizeof(Colour) * static_cast<std::size_t>(n)); break;
    case Rop::SrcAnd: AndRow(d, s, n); break;
    case Rop::SrcPaint: OrRow(d, s, n); break;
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

void MaskedBlt(Bitmap& dest, int dx, int dy, int w, int h, const Bitmap& src, int maskX, int maskY, int pictureX,
               int pictureY) {
  if (w <= 0 || h <= 0) return;
  const bool inside =
      maskX >= 0 && maskY >= 0 && pictureX >= 0 && pictureY >= 0 && static_cast<long long>(maskX) + w <= src.width &&
      static_cast<long long>(pictureX) + w <= src.width && static_cast<long long>(maskY) + h <= src.height &&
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
    MaskedRow(d, m, p, n);
  }
}

namespace {

// Where a stretch lands: the destination rectangle clipped to the
// destination, and for every destination column inside it the source
// column it takes (-1 where that lies outside the source).
struct TStretchPlan {
  bool any = false;
  bool mirrorY = false;
  bool allColumns = true;  // no column reads outside the source
  long long dTop = 0, dH = 0, sH = 0, sTopOffset = 0;
  Range cy{};
  int destX0 = 0;
  int n = 0;
};

// Nearest source pixel of destination offset i: the one under the centre
// of the destination pixel.
inline long long Sample(long long i, long long dSize, long long sSize, bool mirror) {
  const long long t = mirror ? dSize - 1 - i : i;
  return ((2 * t + 1) * sSize) / (2 * dSize);
}

// Normalises negative extents (a rectangle of negative width w at x covers
// x + w + 1 .. x; mirroring follows from the signs of the two widths) and
// fills Scratch.columns. The source rows are left to the caller: each
// source rectangle of a masked stretch has its own top.
TStretchPlan PlanStretch(const Bitmap& dest, int dx, int dy, int dw, int dh, int srcWidth, int sx, int sw, int sh) {
  TStretchPlan plan;
  if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return plan;
  const bool mirrorX = (dw < 0) != (sw < 0);
  plan.mirrorY = (dh < 0) != (sh < 0);
  const long long dLeft = dw < 0 ? 1LL + dx + dw : dx;
  plan.dTop = dh < 0 ? 1LL + dy + dh : dy;
  const long long sLeft = sw < 0 ? 1LL + sx + sw : sx;
  const long long dW = dw < 0 ? -static_cast<long long>(dw) : dw;
  plan.dH = dh < 0 ? -static_cast<long long>(dh) : dh;
  const long long sW = sw < 0 ? -static_cast<long long>(sw) : sw;
  plan.sH = sh < 0 ? -static_cast<long long>(sh) : sh;
  // The source top relative to the y given: a negative height starts below.
  plan.sTopOffset = sh < 0 ? 1LL + sh : 0;

  const Range cx = ClipSpan(dLeft, dW, dest.width);
  plan.cy = ClipSpan(plan.dTop, plan.dH, dest.height);
  if (cx.first >= cx.end || plan.cy.first >= plan.cy.end) return plan;

  plan.n = static_cast<int>(cx.end - cx.first);
  Scratch.columns.resize(static_cast<std::size_t>(plan.n));
  bool anyColumn = false;
  for (int k = 0; k < plan.n; ++k) {
    const long long scol = sLeft + Sample(cx.first + k, dW, sW, mirrorX);
    const bool inside = scol >= 0 && scol < srcWidth;
    Scratch.columns[k] = inside ? static_cast<int>(scol) : -1;
    anyColumn = anyColumn || inside;
    plan.allColumns = plan.allColumns && inside;
  }
  plan.any = anyColumn;
  plan.destX0 = static_cast<int>(dLeft + cx.first);
  return plan;
}

// The source row of destination row offset i for a source rectangle whose
// given top is sy, or null when it lies outside the source.
inline const Colour* SourceRow(const TStretchPlan& plan, const Bitmap& src, int sy, long long i) {
  const long long srow = sy + plan.sTopOffset + Sample(i, plan.dH, plan.sH, plan.mirrorY);
  return srow >= 0 && srow < src.height ? src.Row(static_cast<int>(srow)) : nullptr;
}

template <Rop rop>
void StretchRow(Colour* __restrict d, const Colour* __restrict s, const int* __restrict columns, int n,
                bool allColumns) {
  if (allColumns) {
    for (int k = 0; k < n; ++k) d[k] = PixelOp(d[k], s[columns[k]], rop);
  } else {
    for (int k = 0; k < n; ++k)
      if (columns[k] >= 0) d[k] = PixelOp(d[k], s[columns[k]], rop);
  }
}

}  // namespace

void StretchBlt(Bitmap& dest, int dx, int dy, int dw, int dh, const Bitmap& src, int sx, int sy, int sw, int sh,
                Rop rop) {
  const Bitmap* from = &src;
  Bitmap copy;
  if (&src == &dest) {
    copy = src;  // rare: stretching a surface onto itself
    from = &copy;
  }
  const TStretchPlan plan = PlanStretch(dest, dx, dy, dw, dh, from->width, sx, sw, sh);
  if (!plan.any) return;
  const int* columns = Scratch.columns.data();
  for (long long i = plan.cy.first; i < plan.cy.end; ++i) {
    const Colour* s = SourceRow(plan, *from, sy, i);
    if (s == nullptr) continue;
    Colour* d = dest.Row(static_cast<int>(plan.dTop + i)) + plan.destX0;
    switch (rop) {
      case Rop::SrcCopy: StretchRow<Rop::SrcCopy>(d, s, columns, plan.n, plan.allColumns); break;
      case Rop::SrcAnd: StretchRow<Rop::SrcAnd>(d, s, columns, plan.n, plan.allColumns); break;
      case Rop::SrcPaint: StretchRow<Rop::SrcPaint>(d, s, columns, plan.n, plan.allColumns); break;
      case Rop::NotSrcErase: StretchRow<Rop::NotSrcErase>(d, s, columns, plan.n, plan.allColumns); break;
    }
  }
}

void MaskedStretchBlt(Bitmap& dest, int dx, int dy, int dw, int dh, const Bitmap& src, int sx, int maskY, int pictureY,
                      int sw, int sh) {
  if (&src == &dest) {
    StretchBlt(dest, dx, dy, dw, dh, src, sx, maskY, sw, sh, Rop::SrcAnd);
    StretchBlt(dest, dx, dy, dw, dh, src, sx, pictureY, sw, sh, Rop::SrcPaint);
    return;
  }
  const TStretchPlan plan = PlanStretch(dest, dx, dy, dw, dh, src.width, sx, sw, sh);
  if (!plan.any) return;
  const int* __restrict columns = Scratch.columns.data();
  for (long long i = plan.cy.first; i < plan.cy.end; ++i) {
    const Colour* m = SourceRow(plan, src, maskY, i);
    const Colour* p = SourceRow(plan, src, pictureY, i);
    Colour* __restrict d = dest.Row(static_cast<int>(plan.dTop + i)) + plan.destX0;
    if (m != nullptr && p != nullptr && plan.allColumns) {
      for (int k = 0; k < plan.n; ++k) {
        const int c = columns[k];
        d[k] = (d[k] & m[c]) | p[c];
      }
      continue;
    }
    // A row or column of one source rectangle outside the sheet: each
    // operation where its own source lies inside.
    if (m != nullptr) StretchRow<Rop::SrcAnd>(d, m, columns, plan.n, plan.allColumns);
    if (p != nullptr) StretchRow<Rop::SrcPaint>(d, p, columns, plan.n, plan.allColumns);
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
