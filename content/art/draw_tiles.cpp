// Ground tiles: backgrounds (quiet, darker patterns that repeat every 32
// pixels), walls (bright bevelled blocks), the floors, the top-border plate
// strips, the shade strip and the title background.
#include <algorithm>
#include <cmath>

#include "content/art/draw.h"

namespace art {

namespace {

// Returns a threshold from 0 to 63 taken from the low three bits of x and y, so the pattern
// repeats every 8 px.
int Bayer(int x, int y) {
  static const int k[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                              {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
                              {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
                              {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};
  return k[y & 7][x & 7];
}

Rgb BackBase(int t, int v) {
  // The hue is (67t + 41v) mod 360; for example t = 2, v = 1 gives 175. Saturation ranges over
  // 0.38..0.46 and value over 0.34..0.43, which keeps backgrounds dark.
  float hue = float((t * 67 + v * 41) % 360);
  return Hsv(hue, 0.38f + 0.04f * float(v % 3), 0.34f + 0.03f * float((t + v) % 4));
}

Rgb WallBase(int t, int v) {
  // The hue comes from t % 18 plus 37° per variant. A value of 0.86 makes walls far brighter than
  // backgrounds.
  static const float kHue[18] = {28, 8, 210, 100, 220, 30, 190, 330, 200, 45, 120, 270, 0, 160, 140, 300, 260, 90};
  return Hsv(kHue[t % 18] + float(v) * 37, 0.55f, 0.86f);
}

// A background pixel by type.
Rgb BackPixel(int t, int v, int x, int y) {
  Rgb base = BackBase(t, v), dark = Shade(base, 0.72f), light = Shade(base, 1.18f);
  // Coordinates wrap to 32, so every pattern repeats every 32 px wherever the tile is drawn.
  int sx = x % 32, sy = y % 32;
  switch (t) {
    // Rare noise above 0.93 becomes light specks. Otherwise the tile darkens downward, but only by
    // sy/48, so the bottom row reaches about 0.65 of the way to dark.
    case 0: return Noise(sx, sy, 7 + v) > 0.93f ? light : Mix(base, dark, float(sy) / 48);
    case 1: {  // bricks
      // Odd courses are shifted 8 px. Mortar runs along the last row of each 8-row course and
      // every 16th column.
      int row = sy / 8, ox = row % 2 ? 8 : 0;
      bool mortar = sy % 8 == 7 || (sx + ox) % 16 == 15;
      // Noise is keyed on the brick index, not the pixel, so each 16-px brick gets one flat tone.
      return mortar ? dark : (Noise((sx + ox) / 16, row, v) > 0.5f ? base : Shade(base, 0.92f));
    }
    case 2: {  // planks
      bool seam = sx % 8 == 0;
      // Knots sit in the middle of a plank, at column 4, on rows 10 and 26.
      bool knot = (sx % 8 == 4) && (sy == 10 || sy == 26);
      return seam ? dark : knot ? Shade(dark, 0.9f) : Mix(base, light, Noise(sx / 2, sy / 6, 3) * 0.3f);
    }
    case 3: {  // large stones
      // 16 × 16 stones, with each 16-row band offset by 8 px. The dark edge is tested first, so it
      // wins over the highlight where both apply.
      bool edge = sy % 16 == 15 || (sx + (sy / 16) * 8) % 16 == 15;
      bool hi = sy % 16 == 0 || (sx + (sy / 16) * 8) % 16 == 0;
      return edge ? dark : hi ? light : base;
    }
    case 4: return ((sx / 8) + (sy / 8)) % 2 ? base : Shade(base, 0.85f);
    case 5: {  // night with stars
      float n = Noise(sx, sy, 11 + v);
      return n > 0.985f ? RGB(250, 250, 220) : n > 0.96f ? light : Mix(Shade(base, 0.7f), base, float(sy) / 32);
    }
    // Both diagonals repeat every 16 px. The +32 keeps sx − sy from going negative before the %.
    case 6: return ((sx + sy) % 16 == 0 || (sx - sy + 32) % 16 == 0) ? light : base;
    case 7: {  // waves
      // One sine period spans 32 px, so the waves join across tiles. The +32 keeps the value
      // positive before the int cast and %. For example, sx = 24 gives w = −2.5.
      float w = std::sin((float(sx) / 32) * 2 * kPi) * 2.5f;
      return int(float(sy) + w + 32) % 8 < 2 ? light : base;
    }
    case 8: {  // soft cloud puffs
      float d1 = std::hypot(float(sx) - 10, float(sy) - 12), d2 = std::hypot(float(sx) - 24, float(sy) - 26);
      return d1 < 7 || d2 < 5 ? light : base;
    }
    // Two-pixel diamond rings by Manhattan distance from the tile centre, one every 16 px.
    case 9: return (std::abs(sx - 16) + std::abs(sy - 16)) % 16 < 2 ? dark : base;
    case 10: return sx % 8 < 4 ? base : Shade(base, 0.88f);
    case 11: return std::hypot(float(sx % 16) - 7.5f, float(sy % 16) - 7.5f) < 4 ? light : base;
    case 12:
      return ((sx % 16 == 8 && sy % 16 > 4 && sy % 16 < 12) || (sy % 16 == 8 && sx % 16 > 4 && sx % 16 < 12)) ? light
                                                                                                              : base;
    case 13: {  // scales
      // Alternate 8-row bands shift 4 px. Pixels 3.3 to 4.5 px from the top-middle of each cell
      // form dark arcs.
      int row = sy / 8, cx = (sx + (row % 2) * 4) % 8;
      return std::hypot(float(cx) - 4, float(sy % 8)) < 4.5f && std::hypot(float(cx) - 4, float(sy % 8)) > 3.3f ? dark
                                                                                                                : base;
    }
    case 14: {  // leaves
      float a = std::fabs(float((sx + sy / 2) % 16) - 8) + std::fabs(float(sy % 8) - 4) * 1.5f;
      return a < 4 ? light : a < 5 ? dark : base;
    }
    case 15: return (sx * 3 + sy * 5) % 29 < 3 ? light : ((sx * 7 + sy * 2) % 31 < 2 ? dark : base);
    case 16: {  // cobbles
      // Cells of 11 × 9 px. Pixels more than 4.6 px from a cell centre are dark joints.
      float d = std::hypot(float(sx % 11) - 5, float(sy % 9) - 4);
      return d > 4.6f ? dark : base;
    }
    case 17: {  // little flowers
      float d = std::hypot(float(sx % 16) - 8, float(sy % 16) - 8);
      // A yellow centre inside a petal ring whose hue moves 60° per variant.
      return d < 1.5f ? RGB(250, 230, 120) : d < 3.5f ? Shade(Hsv(float(v * 60 + 330), 0.4f, 0.9f), 0.75f) : base;
    }
    case 18: return (sy + std::abs((sx % 8) - 4)) % 8 < 2 ? light : base;
    case 19: return (sx % 8 == 4 && sy % 8 == 4) ? light : base;
    default: return base;
  }
}

// A wall tile: a bevelled block with a pattern by type.
void Wall(Canvas& c, int t, int v) {
  // The pattern is chosen by t % 9. Types from 9 up add an overlay chosen by t % 3, and the bevel
  // is drawn last over the outer two rows and columns. For example, t = 12 is grass on earth with
  // a checker darkening.
  Rgb base = WallBase(t, v), light = Shade(base, 1.35f), dark = Shade(base, 0.6f);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      Rgb p = base;
      switch (t % 9) {
        case 1: {  // bricks
          int row = y / 8, ox = row % 2 ? 8 : 0;
          if (y % 8 == 7 || (x + ox) % 16 == 15)
            p = dark;
          else if (y % 8 == 0 || (x + ox) % 16 == 0)
            p = Shade(base, 1.15f);
          break;
        }
        case 2: p = Noise(x / 3, y / 3, t * 31 + v) > 0.6f ? Shade(base, 0.9f) : base; break;
        case 3:  // grass on top of earth
          // The grass is 7 rows deep, plus up to 3 more from noise that changes every 3 columns.
          if (y < 7 + int(Noise(x / 3, 0, v) * 3))
            p = Hsv(110 + float(v) * 12, 0.65f, 0.78f);
          else
            p = Noise(x / 2, y / 2, 5) > 0.85f ? Shade(base, 0.8f) : Shade(base, 0.92f);
          break;
        case 4:  // metal with rivets
          p = Mix(light, base, float(y) / 40);
          if ((x == 5 || x == 26) && (y == 5 || y == 26)) p = dark;
          break;
        case 5:  // crate
          // A 4-px frame plus a diagonal band where |x − y| < 2.
          if (x < 4 || x > 27 || y < 4 || y > 27 || std::abs(x - y) < 2) p = Shade(base, 0.8f);
          break;
        case 6: p = ((x + y) % 12 < 2) ? light : Mix(base, light, float(x) / 64); break;
        case 7: p = ((x + y) % 16 < 8) ? base : Shade(Hsv(float(v) * 40, 0.2f, 1.0f), 1.0f); break;
        case 8: p = (std::hypot(float(x) - 16, float(y) - 16) < 8) ? Shade(base, 1.15f) : base; break;
        default:  // a plain block with an inner frame and a shine
          if ((x == 5 || x == 26) && y >= 5 && y <= 26) p = Shade(base, 0.8f);
          if ((y == 5 || y == 26) && x >= 5 && x <= 26) p = Shade(base, 0.8f);
          if (x >= 7 && x <= 10 && y >= 7 && y <= 8) p = Shade(base, 1.4f);
          break;
      }
      if (t >= 9) {  // the later types add a second motif
        if (t % 3 == 0 && (x / 8 + y / 8) % 2) p = Shade(p, 0.9f);
        if (t % 3 == 1 && std::abs((x % 16) - 8) + std::abs((y % 16) - 8) < 3) p = Shade(p, 1.2f);
        if (t % 3 == 2 && y % 8 == 0) p = Shade(p, 0.85f);
      }
      c.Set(x, y, p);
    }
  // bevel
  for (int i = 0; i < 32; ++i) {
    // Later passes overwrite earlier ones, so the top-right and bottom-left corner pixels end
    // light and the bottom-right ends dark.
    c.Set(i, 0, light), c.Set(0, i, light), c.Set(i, 1, Mix(light, base, 0.5f)), c.Set(1, i, Mix(light, base, 0.5f));
    c.Set(i, 31, dark), c.Set(31, i, dark), c.Set(i, 30, Mix(dark, base, 0.5f)), c.Set(30, i, Mix(dark, base, 0.5f));
  }
}

void Floor(Canvas& c, int kind, int v) {
  if (kind == 0) {  // ice
    static const float kHue[5] = {190, 215, 170, 265, 200};
    // The hue comes from v % 5. Variant 4 is almost white, with saturation 0.1.
    Rgb base = Hsv(kHue[v % 5], v == 4 ? 0.1f : 0.35f, 0.95f);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        Rgb p = Mix(Shade(base, 1.1f), Shade(base, 0.85f), float(x + y) / 64);
        // The highlight streaks are the three diagonals x − y = −7..−5 plus the single diagonal x
        // − y = 10.
        if (std::abs(x - y + 6) < 2 || std::abs(x - y - 10) < 1) p = Shade(base, 1.5f);
        c.Set(x, y, p);
      }
    for (int i = 0; i < 32; ++i) {
      c.Set(i, 0, kWhite), c.Set(0, i, Shade(base, 1.4f));
      c.Set(i, 31, Shade(base, 0.6f)), c.Set(31, i, Shade(base, 0.65f));
    }
  } else if (kind == 1) {  // forbidden: hazard stripes and a cross
    // A nonzero v gives purple stripes instead of red. Stripes alternate every 6 steps of x + y.
    Rgb a = v ? RGB(150, 60, 200) : RGB(220, 50, 50), b = RGB(40, 24, 30);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) c.Set(x, y, ((x + y) / 6) % 2 ? a : b);
    c.Line(8, 8, 24, 24, 3.5f, RGB(255, 230, 80));
    c.Line(24, 8, 8, 24, 3.5f, RGB(255, 230, 80));
    for (int i = 0; i < 32; ++i) c.Set(i, 0, Shade(a, 1.3f)), c.Set(i, 31, b);
  } else {  // sealed: a plate with a seal
    Rgb base = v ? RGB(150, 120, 90) : RGB(140, 146, 160);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) c.Set(x, y, Mix(Shade(base, 1.15f), Shade(base, 0.85f), float(y) / 32));
    c.Circle(16, 16, 8, RGB(200, 40, 60));
    c.Circle(16, 16, 5.5f, RGB(235, 80, 90));
    Star(c, 16, 16, 4, 1.8f, 5, 0, RGB(255, 220, 120));
    for (int i = 0; i < 32; ++i) {
      c.Set(i, 0, Shade(base, 1.4f)), c.Set(0, i, Shade(base, 1.3f));
      c.Set(i, 31, Shade(base, 0.55f)), c.Set(31, i, Shade(base, 0.6f));
    }
  }
}

// Masked wall sprites. Type 15 shares one outline across its variants.
void WallSprite(Canvas& c, int t, int v) {
  Rgb base = WallBase(t, v);
  // Type 15 draws the same cushion for every v. Any other t falls to the switch below, where only
  // v % 5 picks the shape and WallBase(t, v) still sets the colour.
  if (t == 15) {  // rounded cushion block
    c.RoundRect(1, 1, 30, 30, 7, Shade(base, 0.6f));
    c.RoundRect(2, 2, 27, 27, 6, base);
    c.RoundRect(5, 4, 14, 6, 3, Shade(base, 1.4f));
    c.Outline(kInk);
    return;
  }
  // type 17: a different rounded shape for each variant
  switch (v % 5) {
    case 0:  // bush
      c.Circle(10, 18, 9, base), c.Circle(22, 18, 9, base), c.Circle(16, 11, 9, base);
      c.Rect(4, 18, 24, 13, base);
      c.Circle(13, 10, 3, Shade(base, 1.3f));
      break;
    case 1:  // rock
      c.Poly({3, 30, 5, 12, 14, 3, 26, 6, 30, 20, 29, 30}, base);
      c.Poly({8, 12, 14, 6, 18, 8, 10, 16}, Shade(base, 1.3f));
      break;
    case 2:  // mushroom
      c.Rect(11, 16, 10, 15, RGB(245, 235, 210));
      c.Ellipse(16, 14, 15, 11, base);
      // A bar across the bottom of the cap makes a flat brim.
      c.Rect(1, 14, 30, 3, base);
      c.Circle(10, 10, 2.5f, kWhite), c.Circle(21, 9, 2, kWhite);
      break;
    case 3:  // crystal
      c.Poly({16, 1, 28, 12, 24, 31, 8, 31, 4, 12}, base);
      c.Poly({16, 3, 20, 12, 16, 29, 12, 12}, Shade(base, 1.35f));
      break;
    default:  // round stone
      c.Circle(16, 17, 14, base);
      c.Circle(11, 11, 4, Shade(base, 1.3f));
      break;
  }
  c.Outline(kInk);
}

void TitleBackground(Canvas& c) {
  c.VGradient(0, 0, 640, 480, RGB(24, 30, 92), RGB(250, 170, 150));
  // Stars appear only in the top 300 rows. Noise above 0.9975 gives bright ones; 0.994..0.9975
  // gives dim ones, and only above y = 220.
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 640; ++x) {
      float n = Noise(x, y, 99);
      if (n > 0.9975f)
        c.Set(x, y, RGB(255, 255, 230));
      else if (n > 0.994f && y < 220)
        c.Set(x, y, RGB(190, 200, 240));
    }
  // A moon with two craters.
  c.Circle(90, 80, 34, RGB(255, 248, 210));
  c.Circle(78, 72, 6, RGB(240, 230, 190));
  c.Circle(100, 96, 4, RGB(240, 230, 190));
  // Each cloud is a flat oval with two puffs on top, all scaled by s.
  auto cloud = [&](float x, float y, float s, Rgb col) {
    c.Ellipse(x, y, 40 * s, 12 * s, col);
    c.Circle(x - 14 * s, y - 8 * s, 13 * s, col);
    c.Circle(x + 10 * s, y - 12 * s, 16 * s, col);
  };
  cloud(220, 170, 1.2f, RGB(255, 214, 210));
  cloud(520, 120, 1.0f, RGB(255, 226, 220));
  cloud(400, 260, 0.8f, RGB(255, 200, 190));
  // far hills, near hills
  for (int x = 0; x < 640; ++x) {
    // The far hills' tops wander between about y = 290 and 370, the near ones between 362 and 418.
    // Near hills are drawn after far ones in each column, so they cover them.
    float h1 = 330 + 26 * std::sin(float(x) / 70) + 14 * std::sin(float(x) / 23 + 1);
    float h2 = 390 + 20 * std::sin(float(x) / 55 + 2) + 8 * std::sin(float(x) / 17);
    for (int y = int(h1); y < 480; ++y) c.Set(x, y, Mix(RGB(110, 100, 170), RGB(80, 70, 140), float(y - 330) / 150));
    for (int y = int(h2); y < 480; ++y) c.Set(x, y, Mix(RGB(90, 160, 110), RGB(40, 96, 70), float(y - 390) / 90));
  }
  // a floating island of blocks
  for (int k = 0; k < 5; ++k) {
    Canvas tile(32, 32);
    // Wall fills all 32 × 32 pixels, so each fresh tile is fully drawn before the blit. The grass
    // type sits at x = 470 and the plain blocks at x = 30.
    Wall(tile, 3, 0);
    c.Blit(tile, 470 + 32 * k - (k > 2 ? 0 : 0), 420);
  }
  for (int k = 0; k < 3; ++k) {
    Canvas tile(32, 32);
    Wall(tile, 0, 1);
    c.Blit(tile, 30 + 32 * k, 440);
  }
  // little stars scattered
  for (int k = 0; k < 14; ++k) {
    // Fourteen sparkles at x 20..620 and y 20..250, sized 3 to 7 by noise.
    float x = 20 + Noise(k, 1, 5) * 600, y = 20 + Noise(k, 2, 5) * 230;
    Sparkle4(c, x, y, 3 + Noise(k, 3, 5) * 4, RGB(255, 250, 200));
  }
}

}  // namespace

void DrawTile(Canvas& c, const Region& r) {
  switch (r.art) {
    case Art::Title: TitleBackground(c); break;
    case Art::Shade: {
      // keep = 56 − 8·p[0]. p[0] = 0 leaves 56 of the 64 cells white, 3 leaves 32, and 7 leaves
      // none.
      int keep = 56 - 8 * r.p[0];  // of 64 cells of the 8x8 pattern
      for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) c.Set(x, y, Bayer(x, y) < keep ? kWhite : kBlack);
      break;
    }
    case Art::BackTile:
      // Only the 32 × 32 corner is written, whatever the canvas size.
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) c.Set(x, y, BackPixel(r.p[0], r.p[1], x, y));
      break;
    case Art::WallTile: Wall(c, r.p[0], r.p[1]); break;
    case Art::WallSprite: WallSprite(c, r.p[0], r.p[1]); break;
    case Art::Floor: Floor(c, r.p[0], r.p[1]); break;
    case Art::Plate: {  // rows 5-26 of the matching tile
      Canvas full(32, 32);
      // p[0] == 3 takes its plate from wall type 12. Any other value passes on to Floor as the
      // floor kind.
      if (r.p[0] == 3)
        Wall(full, 12, r.p[1]);
      else
        Floor(full, r.p[0], r.p[1]);
      for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < 32; ++x) c.Set(x, y, full.At(x, y + 5));
      break;
    }
    default: break;
  }
}

}  // namespace art
