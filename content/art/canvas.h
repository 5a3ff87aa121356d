// A small drawing surface for making the game's pictures: 24-bit colour
// plus a coverage flag per pixel. Everything is drawn without smoothing
// (sprites are blitted with masks and stretched nearest-neighbour), so a
// pixel is either covered or not.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace art {

// Colours as the game stores them: red + 256 * green + 65536 * blue.
using Rgb = std::uint32_t;

constexpr Rgb RGB(int r, int g, int b) {
  auto c = [](int v) { return std::uint32_t(v < 0 ? 0 : v > 255 ? 255 : v); };
  return c(r) | (c(g) << 8) | (c(b) << 16);
}
inline int R(Rgb c) { return int(c & 255); }
inline int G(Rgb c) { return int((c >> 8) & 255); }
inline int B(Rgb c) { return int((c >> 16) & 255); }

constexpr Rgb kBlack = 0x000000;
constexpr Rgb kWhite = 0xFFFFFF;
constexpr Rgb kInk = RGB(40, 28, 48);  // the outline colour of every sprite

Rgb Mix(Rgb a, Rgb b, float t);           // a..b, t in 0..1
Rgb Shade(Rgb c, float f);                // f < 1 darker, > 1 lighter (towards white)
Rgb Hsv(float hueDeg, float s, float v);  // s, v in 0..1

struct Canvas {
  int w = 0, h = 0;
  std::vector<Rgb> px;
  std::vector<std::uint8_t> on;  // 1 where the pixel is covered

  Canvas() = default;
  Canvas(int width, int height);
  bool In(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
  Rgb At(int x, int y) const { return px[std::size_t(y) * w + x]; }
  bool Covered(int x, int y) const { return In(x, y) && on[std::size_t(y) * w + x]; }
  void Set(int x, int y, Rgb c) {
    if (In(x, y)) {
      px[std::size_t(y) * w + x] = c;
      on[std::size_t(y) * w + x] = 1;
    }
  }
  void Clear(int x, int y) {
    if (In(x, y)) {
      px[std::size_t(y) * w + x] = kBlack;
      on[std::size_t(y) * w + x] = 0;
    }
  }

  // Drawing origin and scale: shape coordinates are multiplied by `scale`
  // and moved by (ox, oy), so one figure can be drawn at any size.
  float ox = 0, oy = 0, scale = 1;
  float widen = 1;  // extra horizontal stretch of shapes (chibi figures are drawn a little wide)

  // Shapes (in shape coordinates). A pixel is covered when its centre lies inside.
  void Rect(float x, float y, float rw, float rh, Rgb c);
  void Ellipse(float cx, float cy, float rx, float ry, Rgb c);
  void Circle(float cx, float cy, float r, Rgb c) { Ellipse(cx, cy, r, r, c); }
  void Ring(float cx, float cy, float r, float thick, Rgb c);
  void Poly(const std::vector<float>& xy, Rgb c);  // x0, y0, x1, y1, ...
  void Line(float x1, float y1, float x2, float y2, float thick, Rgb c);
  void RoundRect(float x, float y, float rw, float rh, float rad, Rgb c);

  // Pixel-space helpers.
  void Fill(Rgb c);  // covers everything
  void FillPx(int x, int y, int rw, int rh, Rgb c);
  void VGradient(int x, int y, int rw, int rh, Rgb top, Rgb bottom);
  void Outline(Rgb c);                           // a 1-pixel ring around the covered area
  void FlipX();                                  // mirror the whole canvas
  void Blit(const Canvas& src, int dx, int dy);  // covered pixels only

 private:
  void Span(float fx0, float fx1, int y, Rgb c);
  float TX(float x) const { return ox + x * scale * widen; }
  float TY(float y) const { return oy + y * scale; }
};

// Text through FreeType with the game's Gothic font. Pixels are covered
// where the glyph's coverage reaches half; `px` is the pixel size. Returns
// the drawn width. With `measure` set nothing is drawn.
int Text(Canvas& c, const std::string& utf8, int x, int baseline, int pxSize, Rgb colour, bool measure = false);
// The largest pixel size (at most `maxPx`) at which the text fits `width`.
int FitText(const std::string& utf8, int width, int maxPx);
// Text centred in a box, with a 1-pixel outline ring when `outline` is not black.
void BoxText(Canvas& c, const std::string& utf8, int x, int y, int bw, int bh, int maxPx, Rgb fill, Rgb outline);

// Deterministic hash noise in 0..1 for pattern variation.
float Noise(int x, int y, int seed);

}  // namespace art
