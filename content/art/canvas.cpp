/*
 * Renders the game's art into a Canvas, which is a colour array plus a coverage array of the same
 * size. Shape calls map their coordinates through the canvas's origin, scale and widen, then cover
 * each pixel whose centre lies inside. Every shape ends in Set, which clips to the canvas and
 * marks coverage, and Outline, Blit and FlipX work on that coverage. Pixel-space helpers skip the
 * transform. Text draws FreeType glyphs from one lazily opened font face. FitText and BoxText
 * build sized, centred labels on a temporary canvas that is then blitted.
 */
#include "content/art/canvas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#ifndef BRIMAX_ART_FONT
#define BRIMAX_ART_FONT "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"
#endif

namespace art {

Rgb Mix(Rgb a, Rgb b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  auto m = [t](int p, int q) { return int(std::lround(p + (q - p) * t)); };
  return RGB(m(R(a), R(b)), m(G(a), G(b)), m(B(a), B(b)));
}

Rgb Shade(Rgb c, float f) {
  // Factors up to 1 scale each channel and truncate it. Above 1 the colour mixes towards white by
  // f - 1, so 1.5 lands halfway to white.
  if (f <= 1) return RGB(int(R(c) * f), int(G(c) * f), int(B(c) * f));
  return Mix(c, kWhite, f - 1);
}

// The hue is wrapped into 0 to 360 first, so negative or large angles still pick one of the six
// 60-degree sectors. For example, h 120, s 1 and v 1 fall in sector 2 and give pure green.
Rgb Hsv(float h, float s, float v) {
  h = std::fmod(h, 360.0f);
  if (h < 0) h += 360;
  float c = v * s, x = c * (1 - std::fabs(std::fmod(h / 60, 2.0f) - 1)), m = v - c;
  float r = 0, g = 0, b = 0;
  switch (int(h / 60)) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
  }
  return RGB(int(std::lround((r + m) * 255)), int(std::lround((g + m) * 255)), int(std::lround((b + m) * 255)));
}

float Noise(int x, int y, int seed) {
  std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u + std::uint32_t(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return float(h & 0xFFFF) / 65535.0f;
}

// A new canvas is all black and uncovered.
Canvas::Canvas(int width, int height)
    : w(width), h(height), px(std::size_t(width) * height, kBlack), on(std::size_t(width) * height, 0) {}

void Canvas::Span(float fx0, float fx1, int y, Rgb c) {
  if (fx0 > fx1) std::swap(fx0, fx1);
  // pixel x is covered when its centre x + 0.5 lies in [fx0, fx1)
  int x0 = int(std::ceil(fx0 - 0.5f)), x1 = int(std::ceil(fx1 - 0.5f));
  // For example, fx0 1.2 and fx1 3.7 give x0 = 1 and x1 = 4, so pixels 1, 2 and 3 are covered,
  // whose centres 1.5, 2.5 and 3.5 lie in the range.
  for (int x = x0; x < x1; ++x) Set(x, y, c);
}

void Canvas::Rect(float x, float y, float rw, float rh, Rgb c) {
  Poly({x, y, x + rw, y, x + rw, y + rh, x, y + rh}, c);
}

void Canvas::Ellipse(float cx, float cy, float rx, float ry, Rgb col) {
  // The centre and radii are mapped to pixels, and widen stretches only the x radius. A radius
  // that comes to 0 draws nothing.
  float pcx = TX(cx), pcy = TY(cy), prx = std::fabs(rx * scale * widen), pry = std::fabs(ry * scale);
  if (prx <= 0 || pry <= 0) return;
  int y0 = int(std::floor(pcy - pry)), y1 = int(std::ceil(pcy + pry));
  for (int y = y0; y <= y1; ++y) {
    // Each row is tested at its pixel centre, and the span half-width comes from x² + y² = 1
    // scaled by the radii.
    float dy = (y + 0.5f - pcy) / pry;
    if (dy * dy >= 1) continue;
    float dx = prx * std::sqrt(1 - dy * dy);
    Span(pcx - dx, pcx + dx, y, col);
  }
}

void Canvas::Ring(float cx, float cy, float r, float thick, Rgb col) {
  // Ring ignores widen. Every pixel in the bounding box whose centre lies at a distance in [r -
  // thick, r) is covered.
  float pcx = TX(cx), pcy = TY(cy), pr = r * scale, pt = thick * scale;
  int y0 = int(std::floor(pcy - pr - 1)), y1 = int(std::ceil(pcy + pr + 1));
  int x0 = int(std::floor(pcx - pr - 1)), x1 = int(std::ceil(pcx + pr + 1));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      float d = std::hypot(x + 0.5f - pcx, y + 0.5f - pcy);
      if (d < pr && d >= pr - pt) Set(x, y, col);
    }
}

void Canvas::Poly(const std::vector<float>& xy, Rgb col) {
  std::size_t n = xy.size() / 2;
  if (n < 3) return;
  std::vector<float> X(n), Y(n);
  float ymin = 1e9f, ymax = -1e9f;
  for (std::size_t i = 0; i < n; ++i) {
    X[i] = TX(xy[2 * i]);
    Y[i] = TY(xy[2 * i + 1]);
    ymin = std::min(ymin, Y[i]);
    ymax = std::max(ymax, Y[i]);
  }
  for (int y = int(std::floor(ymin)); y <= int(std::ceil(ymax)); ++y) {
    float sy = y + 0.5f;
    std::vector<float> xs;
    for (std::size_t i = 0; i < n; ++i) {
      std::size_t j = (i + 1) % n;
      float ya = Y[i], yb = Y[j];
      // The half-open test counts a vertex shared by two edges only once, and horizontal edges
      // never count. Crossings are paired after sorting, which gives even-odd filling.
      if ((ya <= sy && yb > sy) || (yb <= sy && ya > sy)) xs.push_back(X[i] + (sy - ya) / (yb - ya) * (X[j] - X[i]));
    }
    std::sort(xs.begin(), xs.end());
    for (std::size_t k = 0; k + 1 < xs.size(); k += 2) Span(xs[k], xs[k + 1], y, col);
  }
}

void Canvas::Line(float x1, float y1, float x2, float y2, float thick, Rgb col) {
  float dx = x2 - x1, dy = y2 - y1, len = std::hypot(dx, dy);
  float t = thick / 2;
  // A zero-length line becomes a round dot of the line's thickness.
  if (len < 1e-4f) {
    Ellipse(x1, y1, t, t, col);
    return;
  }
  // The normal scaled to half the thickness turns the segment into a quadrilateral. Round end caps
  // are added only when the line is at least 2 units thick.
  float nx = -dy / len * t, ny = dx / len * t;
  Poly({x1 + nx, y1 + ny, x2 + nx, y2 + ny, x2 - nx, y2 - ny, x1 - nx, y1 - ny}, col);
  if (thick >= 2) {
    Ellipse(x1, y1, t, t, col);
    Ellipse(x2, y2, t, t, col);
  }
}

void Canvas::RoundRect(float x, float y, float rw, float rh, float rad, Rgb col) {
  // The radius is capped at half the smaller side, so the two crossing rectangles never get a
  // negative size.
  rad = std::min({rad, rw / 2, rh / 2});
  Rect(x + rad, y, rw - 2 * rad, rh, col);
  Rect(x, y + rad, rw, rh - 2 * rad, col);
  Ellipse(x + rad, y + rad, rad, rad, col);
  Ellipse(x + rw - rad, y + rad, rad, rad, col);
  Ellipse(x + rad, y + rh - rad, rad, rad, col);
  Ellipse(x + rw - rad, y + rh - rad, rad, rad, col);
}

void Canvas::Fill(Rgb c) { FillPx(0, 0, w, h, c); }

// Pixel coordinates ignore origin, scale and widen. Set clips whatever falls outside.
void Canvas::FillPx(int x, int y, int rw, int rh, Rgb c) {
  for (int j = y; j < y + rh; ++j)
    for (int i = x; i < x + rw; ++i) Set(i, j, c);
}

void Canvas::VGradient(int x, int y, int rw, int rh, Rgb top, Rgb bottom) {
  for (int j = 0; j < rh; ++j) {
    // Dividing by rh - 1 makes the last row exactly `bottom`. A one-row gradient is all `top`.
    Rgb c = Mix(top, bottom, rh > 1 ? float(j) / float(rh - 1) : 0);
    for (int i = 0; i < rw; ++i) Set(x + i, y + j, c);
  }
}

void Canvas::Outline(Rgb c) {
  // The new pixels are gathered first and set afterwards, so pixels added in this pass cannot feed
  // the neighbour test and the ring stays 1 pixel wide. Only the four edge neighbours count.
  std::vector<std::uint8_t> add(on.size(), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (on[std::size_t(y) * w + x]) continue;
      if (Covered(x - 1, y) || Covered(x + 1, y) || Covered(x, y - 1) || Covered(x, y + 1))
        add[std::size_t(y) * w + x] = 1;
    }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (add[std::size_t(y) * w + x]) Set(x, y, c);
}

void Canvas::FlipX() {
  for (int y = 0; y < h; ++y) {
    // The colour row and the coverage row are reversed together, so they stay in step.
    std::reverse(px.begin() + std::ptrdiff_t(y) * w, px.begin() + std::ptrdiff_t(y + 1) * w);
    std::reverse(on.begin() + std::ptrdiff_t(y) * w, on.begin() + std::ptrdiff_t(y + 1) * w);
  }
}

void Canvas::Blit(const Canvas& s, int dx, int dy) {
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x)
      if (s.on[std::size_t(y) * s.w + x]) Set(dx + x, dy + y, s.px[std::size_t(y) * s.w + x]);
}

// ---- text ----

namespace {

struct FontLib {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  // Failing to start FreeType or to open the font throws std::runtime_error on the first text
  // call.
  FontLib() {
    if (FT_Init_FreeType(&lib) != 0) throw std::runtime_error("FreeType would not start");
    if (FT_New_Face(lib, BRIMAX_ART_FONT, 0, &face) != 0)
      throw std::runtime_error(std::string("font missing: ") + BRIMAX_ART_FONT);
  }
  ~FontLib() {
    if (face) FT_Done_Face(face);
    if (lib) FT_Done_FreeType(lib);
  }
};

FontLib& Font() {
  // The font is opened on first use and stays open for the rest of the program.
  static FontLib f;
  return f;
}

std::vector<std::uint32_t> Decode(const std::string& s) {
  std::vector<std::uint32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte alone decides the sequence length, and the continuation bytes contribute their
    // low 6 bits each.
    int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    std::uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
    out.push_back(cp);
    i += std::size_t(n);
  }
  return out;
}

}  // namespace

int Text(Canvas& c, const std::string& utf8, int x, int baseline, int pxSize, Rgb colour, bool measure) {
  FT_Face face = Font().face;
  // Glyph bitmaps are rendered at this pixel height. Characters the face cannot load are skipped
  // and add no width.
  FT_Set_Pixel_Sizes(face, 0, FT_UInt(pxSize));
  int pen = x;
  for (std::uint32_t cp : Decode(utf8)) {
    if (FT_Load_Char(face, cp, FT_LOAD_RENDER) != 0) continue;
    FT_GlyphSlot g = face->glyph;
    if (!measure) {
      for (unsigned row = 0; row < g->bitmap.rows; ++row)
        for (unsigned col = 0; col < g->bitmap.width; ++col) {
          unsigned char v = g->bitmap.buffer[row * unsigned(g->bitmap.pitch) + col];
          if (v >= 128) c.Set(pen + g->bitmap_left + int(col), baseline - g->bitmap_top + int(row), colour);
        }
    }
    // FreeType advances are in 26.6 fixed point, so shifting by 6 gives whole pixels.
    pen += int(g->advance.x >> 6);
  }
  return pen - x;
}

int FitText(const std::string& utf8, int width, int maxPx) {
  Canvas none(1, 1);
  // Sizes are tried from maxPx downwards, measuring on a 1 x 1 canvas. If nothing down to 7 fits,
  // 6 is returned even when it is still too wide.
  for (int s = maxPx; s > 6; --s)
    if (Text(none, utf8, 0, 0, s, kWhite, true) <= width) return s;
  return 6;
}

void BoxText(Canvas& c, const std::string& utf8, int x, int y, int bw, int bh, int maxPx, Rgb fill, Rgb outline) {
  // A 2-pixel pad keeps room for the outline ring inside the box, and the size is also capped by
  // the padded box height.
  int pad = outline != kBlack ? 2 : 0;
  int size = std::min(FitText(utf8, bw - 2 * pad, maxPx), bh - 2 * pad);
  Canvas t(bw, bh);
  int tw = Text(t, utf8, 0, 0, size, fill, true);
  // the Gothic font's capitals sit about 0.73 of the size above the baseline
  int base = (bh + int(size * 0.72f)) / 2;
  Text(t, utf8, (bw - tw) / 2, base, size, fill);
  if (outline != kBlack) t.Outline(outline);
  // Only the text and its ring are copied, because the blank parts of the temporary canvas stay
  // uncovered.
  c.Blit(t, x, y);
}

}  // namespace art
