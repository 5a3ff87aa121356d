#include "platform/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace plat {
namespace {

inline void Plot(Colour* p, Colour c, PenMode mode) {
  if (mode == PenMode::Merge)
    *p |= c;
  else
    *p = c;
}

void HorizontalRun(Bitmap& b, int y, int xa, int xb, Colour c, PenMode mode) {
  // Pixels xa..xb inclusive, clipped.
  if (y < 0 || y >= b.height) return;
  xa = std::max(xa, 0);
  xb = std::min(xb, b.width - 1);
  if (xa > xb) return;
  Colour* row = b.Row(y);
  if (mode == PenMode::Merge) {
    for (int x = xa; x <= xb; ++x) row[x] |= c;
  } else {
    std::fill(row + xa, row + xb + 1, c);
  }
}

inline void PutPixel(Bitmap& b, int x, int y, Colour c, PenMode mode) {
  if (b.Contains(x, y)) Plot(&b.At(x, y), c, mode);
}

// A shape given as one horizontal span [left, right] (inclusive) per row
// from `top`; an empty row has left > right. The outline is every pixel of
// the shape with a side neighbour outside it; the rest is the interior.
struct TSpanShape {
  int top = 0;
  std::vector<int> left;
  std::vector<int> right;
  int Rows() const { return static_cast<int>(left.size()); }
  bool Inside(int r, int x) const { return r >= 0 && r < Rows() && x >= left[r] && x <= right[r]; }
};

struct TShapeScratch {
  TSpanShape shape;
  std::vector<double> crossings;
};
TShapeScratch Scratch;

void DrawSpanShape(Bitmap& b, const TSpanShape& s) {
  const bool fill = b.brushStyle == BrushStyle::Solid;
  for (int r = 0; r < s.Rows(); ++r) {
    const int y = s.top + r;
    if (y < 0 || y >= b.height) continue;
    const int l = s.left[r], rt = s.right[r];
    if (l > rt) continue;
    const int xa = std::max(l, -1), xb = std::min(rt, b.width);
    // The interior of a row is one run: the row without its two ends, where
    // the rows above and below are also inside (spans intersect in a span).
    // Everything else of the row is outline.
    int il = l + 1, ir = rt - 1;
    for (const int n : {r - 1, r + 1}) {
      if (n < 0 || n >= s.Rows()) {
        ir = il - 1;
        break;
      }
      il = std::max(il, s.left[n]);
      ir = std::min(ir, s.right[n]);
    }
    il = std::max(il, xa);
    ir = std::min(ir, xb);
    if (il > ir) {
      HorizontalRun(b, y, xa, xb, b.penColour, b.penMode);
      continue;
    }
    HorizontalRun(b, y, xa, il - 1, b.penColour, b.penMode);
    if (fill) HorizontalRun(b, y, il, ir, b.brushColour, b.penMode);
    HorizontalRun(b, y, ir + 1, xb, b.penColour, b.penMode);
  }
}

void Normalise(int& x1, int& y1, int& x2, int& y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
}

// Rows of a shape are only needed where the surface has them (plus one row
// either side, for the outline test).
bool VisibleRows(const Bitmap& b, int y1, int y2, int& from, int& to) {
  from = std::max(y1, -1);
  to = std::min(y2, b.height + 1);
  return from < to;
}

// A span end as an int: ends beyond the surface (width w) are pulled in to
// just outside it, which keeps every comparison with a visible pixel.
int SpanEnd(double x, int w) {
  if (x < -2.0) return -2;
  if (x > w + 1.0) return w + 1;
  return static_cast<int>(x);
}

// Span of the ellipse inscribed in the box [x1, x2) x [y1, y2) on row y,
// taking the pixels whose centres lie inside it; the box may be as wide as
// the whole int range, so everything is computed in double.
void EllipseSpan(double x1, double y1, double x2, double y2, int y, int w, int& l, int& r) {
  const double cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0;
  const double ra = (x2 - x1) / 2.0, rb = (y2 - y1) / 2.0;
  const double t = (y + 0.5 - cy) / rb;
  const double q = 1.0 - t * t;
  if (q < 0) {
    l = 1;
    r = 0;
    return;
  }
  const double hw = ra * std::sqrt(q);
  l = SpanEnd(std::ceil(cx - 0.5 - hw - 1e-9), w);
  r = SpanEnd(std::floor(cx - 0.5 + hw + 1e-9), w);
}

// Bresenham walk from (x1, y1) to (x2, y2), the end point included when
// `withEnd`, calling plot(x, y) for the points inside a width x height
// surface only. The point at step i along the major axis has the minor
// offset round(i * minor / major), halves towards the start, so the walk
// can begin where the line enters the surface.
template <class F>
void WalkLine(int x1, int y1, int x2, int y2, bool withEnd, int width, int height, F&& plot) {
  const long long ddx = std::llabs(static_cast<long long>(x2) - x1);
  const long long ddy = std::llabs(static_cast<long long>(y2) - y1);
  const int stepX = x2 >= x1 ? 1 : -1, stepY = y2 >= y1 ? 1 : -1;
  const bool xMajor = ddx >= ddy;
  const long long major = xMajor ? ddx : ddy, minor = xMajor ? ddy : ddx;
  const long long last = withEnd ? major : major - 1;
  if (last < 0) return;
  // Steps whose major coordinate lies inside the surface.
  const long long start = xMajor ? x1 : y1;
  const int step = xMajor ? stepX : stepY;
  const long long limit = xMajor ? width : height;
  long long lo, hi;
  if (step > 0) {
    lo = -start;
    hi = limit - 1 - start;
  } else {
    lo = start - (limit - 1);
    hi = start;
  }
  lo = std::max(lo, 0LL);
  hi = std::min(hi, last);
  for (long long i = lo; i <= hi; ++i) {
    long long off = 0;
    if (major > 0)
      off = static_cast<long long>((static_cast<__int128>(2) * i * minor + major - 1) /
                                   (static_cast<__int128>(2) * major));
    const long long x = xMajor ? x1 + stepX * i : x1 + stepX * off;
    const long long y = xMajor ? y1 + stepY * off : y1 + stepY * i;
    if (x >= 0 && y >= 0 && x < width && y < height) plot(static_cast<int>(x), static_cast<int>(y));
  }
}

}  // namespace

void Rectangle(Bitmap& b, int x1, int y1, int x2, int y2) {
  Normalise(x1, y1, x2, y2);
  if (x1 >= x2 || y1 >= y2) return;
  const int last = y2 - 1;
  for (int y = std::max(y1, 0); y <= std::min(last, b.height - 1); ++y) {
    if (y == y1 || y == last) {
      HorizontalRun(b, y, x1, x2 - 1, b.penColour, b.penMode);
      continue;
    }
    PutPixel(b, x1, y, b.penColour, b.penMode);
    if (x2 - 1 != x1) PutPixel(b, x2 - 1, y, b.penColour, b.penMode);
    // (Compared as x2 - 1 > x1 + 1, which cannot overflow at the int limits.)
    if (b.brushStyle == BrushStyle::Solid && x2 - 1 > x1 + 1)
      HorizontalRun(b, y, x1 + 1, x2 - 2, b.brushColour, b.penMode);
  }
}

void Ellipse(Bitmap& b, int x1, int y1, int x2, int y2) {
  Normalise(x1, y1, x2, y2);
  if (x1 >= x2 || y1 >= y2) return;
  int from, to;
  if (!VisibleRows(b, y1, y2, from, to)) return;
  TSpanShape& s = Scratch.shape;
  s.top = from;
  s.left.resize(static_cast<std::size_t>(to - from));
  s.right.resize(static_cast<std::size_t>(to - from));
  for (int y = from; y < to; ++y) EllipseSpan(x1, y1, x2, y2, y, b.width, s.left[y - from], s.right[y - from]);
  DrawSpanShape(b, s);
}

void RoundRect(Bitmap& b, int x1, int y1, int x2, int y2, int cw, int ch) {
  Normalise(x1, y1, x2, y2);
  if (x1 >= x2 || y1 >= y2) return;
  // Sizes in 64 bits: a box can span the whole int range.
  const long long boxW = static_cast<long long>(x2) - x1, boxH = static_cast<long long>(y2) - y1;
  const long long cornerW = std::min(std::llabs(static_cast<long long>(cw)), boxW);
  const long long cornerH = std::min(std::llabs(static_cast<long long>(ch)), boxH);
  int from, to;
  if (!VisibleRows(b, y1, y2, from, to)) return;
  TSpanShape& s = Scratch.shape;
  s.top = from;
  s.left.resize(static_cast<std::size_t>(to - from));
  s.right.resize(static_cast<std::size_t>(to - from));
  for (int y = from; y < to; ++y) {
    int& l = s.left[y - from];
    int& r = s.right[y - from];
    if (y < y1 || y >= y2) {
      l = 1;
      r = 0;
      continue;
    }
    l = SpanEnd(x1, b.width);
    r = SpanEnd(x2 - 1.0, b.width);
    if (cornerW == 0 || cornerH == 0) continue;
    // In the top or bottom band the row is a row of the corner ellipse,
    // its left half at the left edge and its right half at the right edge.
    long long cornerTop;
    if (y < y1 + cornerH / 2)
      cornerTop = y1;
    else if (y >= y2 - cornerH / 2)
      cornerTop = y2 - cornerH;
    else
      continue;
    // The corner ellipse's own span, placed at both edges (no pulling in:
    // the ellipse starts at 0 and is at most the box wide).
    const double cx = cornerW / 2.0, cy = cornerTop + cornerH / 2.0;
    const double t = (y + 0.5 - cy) / (cornerH / 2.0);
    const double q = 1.0 - t * t;
    if (q < 0) {
      l = 1;
      r = 0;
      continue;
    }
    const double hw = cx * std::sqrt(q);
    const double el = std::ceil(cx - 0.5 - hw - 1e-9), er = std::floor(cx - 0.5 + hw + 1e-9);
    if (el > er) {
      l = 1;
      r = 0;
      continue;
    }
    l = SpanEnd(x1 + el, b.width);
    r = SpanEnd(static_cast<double>(x2) - static_cast<double>(cornerW) + er, b.width);
  }
  DrawSpanShape(b, s);
}

void Line(Bitmap& b, int x1, int y1, int x2, int y2) {
  const Colour c = b.penColour;
  const PenMode mode = b.penMode;
  if (y1 == y2) {
    // The common horizontal line: one run.
    if (x1 == x2) return;
    if (x1 < x2)
      HorizontalRun(b, y1, x1, x2 - 1, c, mode);
    else
      HorizontalRun(b, y1, x2 + 1, x1, c, mode);
    return;
  }
  WalkLine(x1, y1, x2, y2, false, b.width, b.height, [&](int x, int y) { Plot(&b.At(x, y), c, mode); });
}

void Polygon(Bitmap& b, std::span<const Point> points) {
  const std::size_t n = points.size();
  if (n < 2) return;
  if (b.brushStyle == BrushStyle::Solid && n >= 3) {
    int minY = points[0].y, maxY = points[0].y;
    for (const Point& p : points) {
      minY = std::min(minY, p.y);
      maxY = std::max(maxY, p.y);
    }
    minY = std::max(minY, 0);
    maxY = std::min(maxY, b.height - 1);
    std::vector<double>& xs = Scratch.crossings;
    for (int y = minY; y <= maxY; ++y) {
      // Even-odd fill of the pixels whose points lie inside, as the pen
      // draws them: a pixel stands at its integer point, edges on the left
      // belong to the polygon and edges on the right do not.
      const double yc = y;
      xs.clear();
      for (std::size_t i = 0; i < n; ++i) {
        const Point& p = points[i];
        const Point& q = points[(i + 1) % n];
        if ((p.y <= yc) == (q.y <= yc)) continue;
        xs.push_back(p.x + (yc - p.y) * (static_cast<double>(q.x) - p.x) / (static_cast<double>(q.y) - p.y));
      }
      std::sort(xs.begin(), xs.end());
      for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
        const double xa = std::clamp(xs[k], -1.0, b.width + 1.0);
        const double xb = std::clamp(xs[k + 1], -1.0, b.width + 1.0);
        HorizontalRun(b, y, static_cast<int>(std::ceil(xa)), static_cast<int>(std::ceil(xb)) - 1, b.brushColour,
                      b.penMode);
      }
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    const Point& p = points[i];
    const Point& q = points[(i + 1) % n];
    WalkLine(p.x, p.y, q.x, q.y, true, b.width, b.height,
             [&](int x, int y) { Plot(&b.At(x, y), b.penColour, b.penMode); });
  }
}

}  // namespace plat
