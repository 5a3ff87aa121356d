/*
 * Holds the shape helpers shared by the picture families, plus the dispatcher that sends each
 * region to the figure, tile, screen or object drawer according to its art kind. A figure takes
 * its arguments from the region's first five parameters. A sixth parameter of 1 then blends every
 * pixel flagged in the canvas's on array 40% towards a warm yellow.
 */
#include "content/art/draw.h"

#include <cmath>

#include "content/art/sheets.h"

namespace art {

Rgb VariantHue(int v, float s, float val) {
  // twelve hues ordered so that neighbouring variants differ clearly
  static const float kHue[12] = {0, 210, 120, 48, 280, 25, 180, 325, 90, 250, 155, 15};
  // Variants 12 and up reuse the wheel, shifted 8 degrees, at half saturation and 80% value; e.g.
  // v = 14 takes kHue[2] = 120 and draws hue 128.
  if (v >= 12) return Hsv(kHue[v % 12] + 8, s * 0.5f, val * 0.8f);
  return Hsv(kHue[v], s, val);
}

void Star(Canvas& c, float cx, float cy, float rOut, float rIn, int points, float rotDeg, Rgb col) {
  std::vector<float> xy;
  for (int i = 0; i < points * 2; ++i) {
    // Starting at rotDeg - 90 puts the first outer point straight up at rotation 0. Each step then
    // adds pi/points, so outer and inner radii alternate; 5 points give 10 vertices 36 degrees
    // apart.
    float a = (rotDeg - 90) * kPi / 180 + float(i) * kPi / float(points);
    float r = i % 2 ? rIn : rOut;
    xy.push_back(cx + r * std::cos(a));
    xy.push_back(cy + r * std::sin(a));
  }
  c.Poly(xy, col);
}

void Sparkle4(Canvas& c, float cx, float cy, float r, Rgb col) { Star(c, cx, cy, r, r * 0.28f, 4, 0, col); }

void Heart(Canvas& c, float cx, float cy, float r, Rgb col) {
  // Each lobe has radius 0.55r and sits 0.5r to the side, so its outer edge is at 1.05r. The
  // triangle's top corners at ±1.02r fall just inside those edges, and its tip reaches r below the
  // centre.
  c.Circle(cx - r * 0.5f, cy - r * 0.2f, r * 0.55f, col);
  c.Circle(cx + r * 0.5f, cy - r * 0.2f, r * 0.55f, col);
  c.Poly({cx - r * 1.02f, cy - r * 0.05f, cx + r * 1.02f, cy - r * 0.05f, cx, cy + r}, col);
}

void DrawRegion(const Region& r, Canvas& c) {
  switch (r.art) {
    case Art::None:
    case Art::Reduce:
    // These kinds produce no picture here and leave the canvas as it is.
    case Art::Palette: return;
    case Art::Figure:
      DrawFigure(c, r.p[0], r.p[1], r.p[2], r.p[3], r.p[4]);
      if (r.p[5] == 1) {  // the golden look of a second set: same outline, warmer colours
        for (std::size_t k = 0; k < c.px.size(); ++k)
          if (c.on[k]) c.px[k] = Mix(c.px[k], RGB(255, 236, 140), 0.4f);
      }
      return;
    case Art::Title:
    case Art::Shade:
    case Art::BackTile:
    case Art::WallTile:
    case Art::WallSprite:
    case Art::Floor:
    case Art::Plate: DrawTile(c, r); return;
    case Art::Logo:
    case Art::BottomBar:
    case Art::Label:
    case Art::TitleItem:
    case Art::PausePanel:
    case Art::HudTag:
    case Art::Medal:
    case Art::AchBanner:
    case Art::Locked:
    case Art::Portrait:
    case Art::LogoChara:
    case Art::Digit:
    case Art::Badge: DrawScreen(c, r); return;
    default: DrawObject(c, r); return;
  }
}

}  // namespace art
