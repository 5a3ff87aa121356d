/*
 * Tests the shape calls of plat (Rectangle, Ellipse, RoundRect, Line, Polygon) by drawing on small
 * Bitmaps and reading the pixels back. Each shape call takes its outline colour, fill colour, fill
 * style and pen mode from fields of the Bitmap, so Canvas sets those fields before any drawing.
 * Expected results are written as rows of characters and compared through gfxtest::Picture with
 * kNames. Other checks test properties instead of exact pictures: symmetry, corner order, clipping
 * by the surface, and coordinates at the int limits.
 */
#include "platform/shapes.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "pixels.h"

using plat::Bitmap;
using plat::BrushStyle;
using plat::Colour;
using plat::PenMode;
using Rows = std::vector<std::string>;

namespace {

// kPen and kBrush differ so a picture can tell outline from interior; any colour missing from
// kNames, including a blend of the two, shows as '?' and fails the row comparison.
constexpr Colour kPen = 0x0000FF;
constexpr Colour kBrush = 0x00FF00;
const std::map<Colour, char> kNames = {{0, '.'}, {kPen, 'o'}, {kBrush, '+'}};

// Returns a black w x h surface with both colours, the brush style and the pen mode set; shape
// calls read these fields from the bitmap at draw time.
Bitmap Canvas(int w, int h, BrushStyle brush, PenMode mode = PenMode::Copy) {
  Bitmap b(w, h);
  b.penColour = kPen;
  b.brushColour = kBrush;
  b.brushStyle = brush;
  b.penMode = mode;
  return b;
}

}  // namespace

// The second corner is excluded: "filled" (1,1)-(5,4) covers columns 1..4 and rows 1..3, so only
// (2,2) and (3,2) are interior. "clipped" (-2,-2)-(3,3) draws outline only at x = 2 and y = 2,
// because its left and top edges fall off the surface.
TEST(Shapes, RectangleCoversUpToButNotIncludingTheSecondCorner) {
  struct Case {
    const char* what;
    BrushStyle brush;
    int x1, y1, x2, y2;
    Rows want;
  };
  const std::vector<Case> cases = {
      {"filled", BrushStyle::Solid, 1, 1, 5, 4, {"......", ".oooo.", ".o++o.", ".oooo.", "......"}},
      {"outline", BrushStyle::Clear, 1, 1, 5, 5, {"......", ".oooo.", ".o..o.", ".o..o.", ".oooo."}},
      {"swapped", BrushStyle::Solid, 5, 4, 1, 1, {"......", ".oooo.", ".o++o.", ".oooo.", "......"}},
      {"one column", BrushStyle::Solid, 2, 0, 3, 3, {"..o...", "..o...", "..o...", "......", "......"}},
      {"empty", BrushStyle::Solid, 2, 2, 2, 5, {"......", "......", "......", "......", "......"}},
      {"clipped", BrushStyle::Solid, -2, -2, 3, 3, {"++o...", "++o...", "ooo...", "......", "......"}},
  };
  for (const Case& c : cases) {
    Bitmap b = Canvas(6, 5, c.brush);
    plat::Rectangle(b, c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(gfxtest::Picture(b, 0, 0, 6, 5, kNames), c.want) << c.what;
  }
}

// In Merge mode, pixels are ORed onto what is there: 0x102030 | 0x0F0F0F = 0x1F2F3F, both at the
// centre (interior) and at (4,0) (outline).
TEST(Shapes, MergeModeOrsOutlineAndInterior) {
  for (bool ellipse : {false, true}) {
    Bitmap b(8, 8, 0x102030);
    b.penMode = PenMode::Merge;
    b.brushStyle = BrushStyle::Solid;
    b.penColour = b.brushColour = 0x0F0F0F;
    ellipse ? plat::Ellipse(b, 0, 0, 8, 8) : plat::Rectangle(b, 0, 0, 8, 8);
    EXPECT_EQ(b.At(4, 4), 0x1F2F3Fu);
    EXPECT_EQ(b.At(4, 0), 0x1F2F3Fu);
    // Black changes nothing.
    Bitmap c(8, 8, 0x102030);
    c.penMode = PenMode::Merge;
    c.penColour = c.brushColour = 0;
    ellipse ? plat::Ellipse(c, 0, 0, 8, 8) : plat::Rectangle(c, 0, 0, 8, 8);
    // ORing with 0 keeps every pixel, whatever the shape covers.
    for (Colour p : c.pixels) EXPECT_EQ(p, 0x102030u);
  }
}

// ref uses the box (1,2)-(11,9); each entry of orders swaps one or both coordinate pairs and must
// give identical pixels.
TEST(Shapes, EllipseStaysInItsBoxWithAnyCornerOrder) {
  Bitmap ref = Canvas(12, 10, BrushStyle::Solid);
  plat::Ellipse(ref, 1, 2, 11, 9);
  const std::array<std::array<int, 4>, 3> orders = {{{11, 9, 1, 2}, {1, 9, 11, 2}, {11, 2, 1, 9}}};
  for (const auto& o : orders) {
    Bitmap b = Canvas(12, 10, BrushStyle::Solid);
    plat::Ellipse(b, o[0], o[1], o[2], o[3]);
    EXPECT_EQ(b.pixels, ref.pixels);
  }
  // Touches all four sides of the box (1..10 x 2..8) and nothing outside.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 12; ++x)
      if (x < 1 || x > 10 || y < 2 || y > 8) {
        // The box is inclusive 1..10 by 2..8 because the second corner (11,9) is excluded.
        EXPECT_EQ(ref.At(x, y), 0u) << x << "," << y;
      }
  bool left = false, right = false, top = false, bottom = false;
  // The comma operator updates both flags in a single loop body.
  for (int y = 2; y <= 8; ++y) left |= ref.At(1, y) == kPen, right |= ref.At(10, y) == kPen;
  for (int x = 1; x <= 10; ++x) top |= ref.At(x, 2) == kPen, bottom |= ref.At(x, 8) == kPen;
  EXPECT_TRUE(left && right && top && bottom);
  // Symmetric left to right and top to bottom of its box.
  for (int y = 2; y <= 8; ++y)
    for (int x = 1; x <= 10; ++x) {
      // 11 - x maps column 1 to 10, and 10 - y maps row 2 to 8, the inclusive edges of the box.
      EXPECT_EQ(ref.At(x, y), ref.At(11 - x, y));
      EXPECT_EQ(ref.At(x, y), ref.At(x, 10 - y));
    }
  EXPECT_EQ(ref.At(6, 5), kBrush);
  // (1,2) is the box's top-left corner, which the curve cuts off.
  EXPECT_EQ(ref.At(1, 2), 0u);  // corners stay out
}

TEST(Shapes, SmallAndEmptyEllipses) {
  struct Case {
    int x1, y1, x2, y2;
    Rows want;
  };
  // A box of zero width or height draws nothing. (1,1)-(2,2) is one pen pixel, and a one-row box
  // is all outline. The 6 x 6 box loses its four corners, and rows 1..4 have brush between outline
  // pixels.
  const std::vector<Case> cases = {
      {2, 2, 2, 2, {"......", "......", "......", "......", "......", "......"}},
      {1, 1, 5, 1, {"......", "......", "......", "......", "......", "......"}},
      {1, 1, 2, 2, {"......", ".o....", "......", "......", "......", "......"}},
      {1, 1, 5, 2, {"......", ".oooo.", "......", "......", "......", "......"}},
      {0, 0, 6, 6, {".oooo.", "o++++o", "o++++o", "o++++o", "o++++o", ".oooo."}},
  };
  for (const Case& c : cases) {
    Bitmap b = Canvas(6, 6, BrushStyle::Solid);
    plat::Ellipse(b, c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(gfxtest::Picture(b, 0, 0, 6, 6, kNames), c.want) << c.x1 << "," << c.y1;
  }
}

TEST(Shapes, ClearEllipseIsAClosedRing) {
  // The brush is Clear, so only the outline is drawn and the centre (20,20) stays black.
  Bitmap b = Canvas(40, 40, BrushStyle::Clear);
  plat::Ellipse(b, 5, 5, 35, 35);
  // Walking any row from outside to the centre meets the ring.
  for (int y = 8; y < 32; ++y) {
    bool met = false;
    for (int x = 0; x <= 20; ++x) met |= b.At(x, y) == kPen;
    EXPECT_TRUE(met) << y;
  }
  EXPECT_EQ(b.At(20, 20), 0u);
  // The extremes lie on rows and columns 5 and 34, since the second corner 35 is excluded.
  EXPECT_EQ(b.At(20, 5), kPen);
  EXPECT_EQ(b.At(20, 34), kPen);
  EXPECT_EQ(b.At(5, 20), kPen);
  EXPECT_EQ(b.At(34, 20), kPen);
  // An ellipse clipped by the surface keeps its ring shape: no outline along
  // the surface's edge.
  Bitmap c = Canvas(20, 20, BrushStyle::Clear);
  // The box (-10,-10)-(30,30) contains the whole surface, so the surface's edge pixels lie inside
  // the shape but off its outline, and with a Clear brush they stay black.
  plat::Ellipse(c, -10, -10, 30, 30);
  EXPECT_EQ(c.At(10, 0), 0u);
  EXPECT_EQ(c.At(0, 10), 0u);
}

// Pixel by pixel: a pixel of the shape is outline exactly when one of its
// four side neighbours lies outside the shape; the rest is brush. The shape
// itself is taken from the same call drawn with one colour for both.
TEST(Shapes, OutlineIsEveryShapePixelWithANeighbourOutside) {
  struct Case {
    bool ellipse;
    int x1, y1, x2, y2, corner;
  };
  const Case cases[] = {{true, 4, 4, 52, 51, 0},   {true, 6, 5, 10, 47, 0}, {true, 3, 20, 55, 24, 0},
                        {true, 5, 5, 8, 8, 0},     {true, 7, 9, 36, 50, 0}, {false, 4, 4, 50, 46, 14},
                        {false, 6, 3, 20, 50, 30}, {false, 5, 5, 40, 9, 4}};
  for (const Case& c : cases) {
    auto draw = [&](Bitmap& b) {
      c.ellipse ? plat::Ellipse(b, c.x1, c.y1, c.x2, c.y2)
                : plat::RoundRect(b, c.x1, c.y1, c.x2, c.y2, c.corner, c.corner);
    };
    Bitmap shape = Canvas(60, 60, BrushStyle::Solid);
    // Outline and fill share one colour here, so every pixel of the shape reads kPen and `in` can
    // test whether a pixel belongs to the shape.
    shape.penColour = shape.brushColour = kPen;
    draw(shape);
    // Pixels off the surface count as outside the shape. The cases all lie within 60 x 60, so this
    // never marks a pixel as edge only because of the surface border.
    auto in = [&](int x, int y) { return shape.Contains(x, y) && shape.At(x, y) == kPen; };
    for (const BrushStyle brush : {BrushStyle::Solid, BrushStyle::Clear}) {
      Bitmap b = Canvas(60, 60, brush);
      draw(b);
      for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
          Colour want = 0;
          if (in(x, y)) {
            const bool edge = !in(x - 1, y) || !in(x + 1, y) || !in(x, y - 1) || !in(x, y + 1);
            // A shape pixel is outline when any of its four side neighbours is outside the shape;
            // other shape pixels are brush, or black with a Clear brush.
            want = edge ? kPen : brush == BrushStyle::Solid ? kBrush : 0;
          }
          ASSERT_EQ(b.At(x, y), want) << c.x1 << "," << c.y1 << " " << x << "," << y;
        }
      // Cut by the surface's edges, the part inside is the same.
      Bitmap part = Canvas(30, 28, brush);
      // The same shape moved by (-20,-17) onto a 30 x 28 surface is cut on several sides, e.g. x1
      // = 4 becomes -16. part(x,y) must equal b(x+20, y+17).
      c.ellipse ? plat::Ellipse(part, c.x1 - 20, c.y1 - 17, c.x2 - 20, c.y2 - 17)
                : plat::RoundRect(part, c.x1 - 20, c.y1 - 17, c.x2 - 20, c.y2 - 17, c.corner, c.corner);
      for (int y = 0; y < 28; ++y)
        for (int x = 0; x < 30; ++x) ASSERT_EQ(part.At(x, y), b.At(x + 20, y + 17)) << x << "," << y;
    }
  }
}

TEST(Shapes, LineLeavesOutItsEndPoint) {
  struct Case {
    int x1, y1, x2, y2;
    Rows want;
  };
  // The end point is never drawn. (3,3)-(0,0) marks (3,3), (2,2) and (1,1) but not (0,0), and a
  // zero-length line draws nothing.
  const std::vector<Case> cases = {
      {0, 0, 4, 0, {"oooo..", "......", "......", "......"}}, {4, 1, 0, 1, {"......", ".oooo.", "......", "......"}},
      {1, 0, 1, 3, {".o....", ".o....", ".o....", "......"}}, {0, 0, 3, 3, {"o.....", ".o....", "..o...", "......"}},
      {3, 3, 0, 0, {"......", ".o....", "..o...", "...o.."}}, {0, 0, 6, 2, {"oo....", "..ooo.", ".....o", "......"}},
      {2, 2, 2, 2, {"......", "......", "......", "......"}},
  };
  for (const Case& c : cases) {
    Bitmap b = Canvas(6, 4, BrushStyle::Solid);
    plat::Line(b, c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(gfxtest::Picture(b, 0, 0, 6, 4, kNames), c.want) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
  }
}

// Outline and fill share kPen, so the picture shows a shape's full coverage as '#'.
TEST(Shapes, PolygonTriangleAndQuadrilateral) {
  const std::map<Colour, char> one = {{0, '.'}, {kPen, '#'}};
  Bitmap tri(7, 7);
  tri.penColour = tri.brushColour = kPen;
  // The fourth point repeats (0,6), leaving a triangle. Its hypotenuse pixels are drawn down to
  // (0,6).
  const std::array<plat::Point, 4> t = {{{0, 0}, {6, 0}, {0, 6}, {0, 6}}};
  plat::Polygon(tri, t);
  EXPECT_EQ(gfxtest::Picture(tri, 0, 0, 7, 7, one),
            (Rows{"#######", "######.", "#####..", "####...", "###....", "##.....", "#......"}));
  Bitmap quad(7, 7);
  quad.penColour = quad.brushColour = kPen;
  const std::array<plat::Point, 4> q = {{{1, 1}, {5, 1}, {5, 5}, {1, 5}}};
  // Unlike Rectangle, the far edges x = 5 and y = 5 are covered: rows 1..5 and columns 1..5.
  plat::Polygon(quad, q);
  EXPECT_EQ(gfxtest::Picture(quad, 0, 0, 7, 7, one),
            (Rows{".......", ".#####.", ".#####.", ".#####.", ".#####.", ".#####.", "......."}));
  // Points far outside the surface are clipped.
  Bitmap big(7, 7);
  big.penColour = big.brushColour = kPen;
  const std::array<plat::Point, 4> huge = {{{-500, -500}, {500, -500}, {500, 500}, {500, 500}}};
  plat::Polygon(big, huge);
  EXPECT_EQ(big.At(6, 0), kPen);
  EXPECT_EQ(big.At(6, 6), kPen);
}

TEST(Shapes, RoundRectCutsItsCorners) {
  Bitmap b = Canvas(12, 12, BrushStyle::Solid);
  // The box is (1,1)-(11,11), so row and column 0 and 11 lie outside it and stay black.
  plat::RoundRect(b, 1, 1, 11, 11, 6, 6);
  EXPECT_EQ(b.At(1, 1), 0u);
  EXPECT_EQ(b.At(10, 10), 0u);
  EXPECT_EQ(b.At(6, 1), kPen);  // straight top edge
  EXPECT_EQ(b.At(1, 6), kPen);  // straight left edge
  EXPECT_EQ(b.At(6, 6), kBrush);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      // Left-to-right mirror of the inclusive columns 1..10.
      EXPECT_EQ(b.At(x, y), b.At(11 - x, y));
      if (x == 0 || y == 0 || x == 11 || y == 11) {
        EXPECT_EQ(b.At(x, y), 0u);
      }
    }
  // Corner size 0 is a plain rectangle.
  Bitmap r = Canvas(12, 12, BrushStyle::Solid), p = Canvas(12, 12, BrushStyle::Solid);
  // With corner size 0 the output matches Rectangle pixel for pixel.
  plat::RoundRect(r, 1, 1, 11, 11, 0, 0);
  plat::Rectangle(p, 1, 1, 11, 11);
  EXPECT_EQ(r.pixels, p.pixels);
}

TEST(Shapes, LinesReachingFarOutsideDrawOnlyTheirVisiblePart) {
  Bitmap b = Canvas(6, 4, BrushStyle::Solid);
  // The diagonal passes through (0,0)..(3,3). The vertical line covers column 5 on every row.
  plat::Line(b, -1000000000, -1000000000, 1000000000, 1000000000);
  plat::Line(b, 5, -2000000000, 5, 2000000000);
  EXPECT_EQ(gfxtest::Picture(b, 0, 0, 6, 4, kNames), (Rows{"o....o", ".o...o", "..o..o", "...o.o"}));
  // The same pixels as a short line along the same course.
  Bitmap longLine = Canvas(40, 20, BrushStyle::Solid), shortLine = Canvas(40, 20, BrushStyle::Solid);
  // (-30,-10)-(90,50) has slope 1/2 and passes through (0,5) and (30,20), the ends of shortLine.
  // The loop compares the first pen row in each column x < 30; a column with no pen gives 20 on
  // both.
  plat::Line(longLine, -30, -10, 90, 50);
  plat::Line(shortLine, 0, 5, 30, 20);
  for (int x = 0; x < 30; ++x) {
    int y = 0;
    while (y < 20 && longLine.At(x, y) != kPen) ++y;
    int y2 = 0;
    while (y2 < 20 && shortLine.At(x, y2) != kPen) ++y2;
    EXPECT_EQ(y, y2) << x;
  }
}

TEST(Shapes, CoordinatesAtTheIntegerLimits) {
  // RoundToInt gives the int limits for far-off positions; a shape reaching
  // them is drawn, over the surface, as the visible part of that shape.
  constexpr int kMin = std::numeric_limits<int>::min();
  constexpr int kMax = std::numeric_limits<int>::max();
  // Outline rows 0 and 4, interior rows 1..3, and row 5 outside, matching shapes that span rows
  // 0..4.
  const Rows band = {"oooooo", "++++++", "++++++", "++++++", "oooooo", "......"};
  // An ellipse (and a round box) this wide is flat over the surface: its
  // top and bottom rows are outline, the rows between interior.
  Bitmap e = Canvas(6, 6, BrushStyle::Solid);
  plat::Ellipse(e, kMin, 0, kMax, 5);
  EXPECT_EQ(gfxtest::Picture(e, 0, 0, 6, 6, kNames), band);
  for (const int corner : {kMin, 0, 7, kMax}) {
    Bitmap r = Canvas(6, 6, BrushStyle::Solid);
    // Corners are given in reverse x order, with corner sizes up to both int limits; every case
    // gives the same band.
    plat::RoundRect(r, kMax, 0, kMin, 5, corner, corner);
    EXPECT_EQ(gfxtest::Picture(r, 0, 0, 6, 6, kNames), band) << corner;
  }
  // A quadrilateral with edges from limit to limit.
  Bitmap p = Canvas(6, 6, BrushStyle::Solid);
  // Polygon corners at y = 0 and 4 are included, giving the same rows 0..4 as the ellipse with
  // second corner 5.
  const plat::Point quad[4] = {{kMin, 0}, {kMax, 0}, {kMax, 4}, {kMin, 4}};
  plat::Polygon(p, quad);
  EXPECT_EQ(gfxtest::Picture(p, 0, 0, 6, 6, kNames), band);
  const plat::Point slanted[4] = {{kMin, kMin}, {kMax, 2}, {kMax, 2}, {kMin, kMax}};
  Bitmap q = Canvas(6, 6, BrushStyle::Solid);
  // Only checks that the call returns; nothing is compared.
  plat::Polygon(q, slanted);  // draws without overflowing
  // Far off to the left or right: nothing shows.
  for (const int x : {kMin, kMax - 5}) {
    Bitmap off = Canvas(6, 6, BrushStyle::Solid);
    const plat::Point away[4] = {{x, 0}, {x + 5, 0}, {x + 5, 4}, {x, 4}};
    plat::Polygon(off, away);
    plat::Ellipse(off, x, 0, x + 5, 4);
    const plat::Point sliver[4] = {{x, 0}, {x, 0}, {x, 4}, {x, 4}};  // no width at all
    plat::Polygon(off, sliver);
    plat::Rectangle(off, x, 0, x + 1, 4);  // one column wide
    EXPECT_EQ(gfxtest::Picture(off, 0, 0, 6, 6, kNames), Rows(6, "......")) << x;
  }
}
