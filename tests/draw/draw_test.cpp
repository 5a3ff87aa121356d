/*
 * Checks the drawing primitives against small hand-drawn pictures: RoundToInt's rounding and
 * clamping, masked, copied, stretched and silhouette blits, shapes on the back buffer, the replay
 * seek that turns every primitive off, the draw recorder, and the shared surfaces' sizes. The Draw
 * fixture empties the global Surfaces, ReplayLog and plat::DrawLog and builds the surfaces again
 * before each test, so no test sees another's drawing, seek or records. Pictures are written as
 * rows of letters through gfxtest::FromPicture and read back with gfxtest::Picture and the kNames
 * letters.
 */
#include "services/draw.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/draw_log.h"
#include "platform_gfx/pixels.h"
#include "services/replay_log.h"
#include "services/surfaces.h"

using plat::Bitmap;
using plat::Colour;
using Rows = std::vector<std::string>;

namespace {

constexpr Colour W = 0xFFFFFF;
constexpr Colour kRed = plat::Rgb(255, 0, 0);
constexpr Colour kBlue = plat::Rgb(0, 0, 255);
constexpr Colour kBack = plat::Rgb(0, 128, 0);

// A 4 x 8 sheet: picture rows 0-3 above mask rows 4-7, and the same shape
// with the mask beside the picture at columns 4-7 of rows 0-3. The shape is
// a 2 x 2 block with one more pixel.
Bitmap Sheet() {
  // '.' is colour 0, which in the mask rows marks the shape (the silhouette test reads mask 0 as
  // "in shape"), while W marks what is left out. The mask therefore selects (1,1), (2,1), (1,2),
  // (2,2) and (2,3).
  const std::map<char, Colour> c = {{'.', 0}, {'r', kRed}, {'b', kBlue}, {'W', W}};
  return gfxtest::FromPicture({"....WWWW",  //
                               ".rb.W..W",  //
                               ".rr.W..W",  //
                               "..b.WW.W",  //
                               "WWWWWWWW",  //
                               "W..WWWWW",  //
                               "W..WWWWW",  //
                               "WW.WWWWW"},
                              c);
}

// kBack gets its own letter so a test can tell pixels left untouched from ones drawn black ('.').
const std::map<Colour, char> kNames = {{kBack, '-'}, {kRed, 'r'}, {kBlue, 'b'}, {W, 'W'}, {0, '.'}};

class Draw : public ::testing::Test {
 protected:
  // Surfaces is emptied before CreateSurfaces, so the surfaces are built fresh each time and not
  // on top of the last test's state.
  void SetUp() override {
    Surfaces = {};
    ReplayLog = {};
    plat::DrawLog = {};
    CreateSurfaces();
  }
  void TearDown() override {
    ReplayLog = {};
    plat::DrawLog = {};
  }
};

}  // namespace

TEST(RoundToInt, HalvesGoAwayFromZero) {
  struct Case {
    float x;
    int want;
  };
  // 0.49999997f + 0.5f rounds up to 1.0f in float arithmetic, yet the expected result is 0, so
  // adding a half and truncating in float would not pass. Out-of-range values clamp: 1e10f gives
  // INT_MAX and -1e10f gives INT_MIN.
  const Case cases[] = {{2.5f, 3},       {-2.5f, -3},      {0.49f, 0},          {-0.4f, 0},
                        {-0.5f, -1},     {0.0f, 0},        {-0.0f, 0},          {0.5f, 1},
                        {1.4999999f, 1}, {0.49999997f, 0}, {-0.49999997f, 0},   {5.33f * 3, 16},
                        {31.5f, 32},     {-31.5f, -32},    {1e10f, 2147483647}, {-1e10f, -2147483647 - 1}};
  for (const Case& c : cases) EXPECT_EQ(RoundToInt(c.x), c.want) << c.x;
  // Where the half added meets a float's last bit, the edge of the range,
  // and the smallest values.
  const Case edges[] = {{8388607.5f, 8388608},
                        {-8388607.5f, -8388608},
                        {16777215.0f, 16777215},
                        {1e-45f, 0},
                        {-1e-45f, 0},
                        {0.50000006f, 1},
                        {-0.50000006f, -1},
                        {2147483520.0f, 2147483520},
                        {2147483648.0f, 2147483647},
                        {-2147483520.0f, -2147483520},
                        {-2147483648.0f, -2147483647 - 1}};
  for (const Case& c : edges) EXPECT_EQ(RoundToInt(c.x), c.want) << c.x;
}

TEST_F(Draw, MaskedBlitKeepsTransparentPixels) {
  const Bitmap sheet = Sheet();
  Bitmap dest(5, 4, kBack);
  // Drawn at destination column 1, so every shape pixel moves one column right: the red at sheet
  // (1,1) lands at (2,1), and the mask's white leaves kBack showing.
  BlitMasked(sheet, 0, 0, 4, 4, 4, dest, 1, 0);
  const Rows want = {"-----", "--rb-", "--rr-", "---b-"};
  EXPECT_EQ(gfxtest::Picture(dest, 0, 0, 5, 4, kNames), want);
  // Side by side: picture at column 0, mask at column 4.
  Bitmap side(5, 4, kBack);
  BlitMaskedX(sheet, 0, 4, 0, 4, 4, side, 1, 0);
  EXPECT_EQ(gfxtest::Picture(side, 0, 0, 5, 4, kNames), want);
  // Clipped at the surface's edge.
  Bitmap edge(3, 3, kBack);
  // At (-1,-1), sheet (1,1) lands at (0,0) and the blue at (2,3) at (1,2); whatever would fall at
  // negative coordinates is dropped.
  BlitMasked(sheet, 0, 0, 4, 4, 4, edge, -1, -1);
  EXPECT_EQ(gfxtest::Picture(edge, 0, 0, 3, 3, kNames), (Rows{"rb-", "rr-", "-b-"}));
}

TEST_F(Draw, CopiesAndStretches) {
  const Bitmap sheet = Sheet();
  Bitmap dest(6, 4, kBack);
  BlitCopy(sheet, 1, 1, 2, 2, dest, 0, 0);
  EXPECT_EQ(gfxtest::Picture(dest, 0, 0, 2, 2, kNames), (Rows{"rb", "rr"}));
  // The single source row "rb" at (1,1) is doubled in both directions into columns 2-5 of rows
  // 0-1. The BlitCopy block already in columns 0-1 stays.
  StretchCopy(sheet, 1, 1, 4, 2, dest, 2, 0, 2, 1);
  EXPECT_EQ(gfxtest::Picture(dest, 0, 0, 6, 4, kNames), (Rows{"rbrrbb", "rrrrbb", "------", "------"}));
  // Masked stretch, mirrored by a negative width: covers x + w + 1 .. x.
  Bitmap mirror(6, 4, kBack);
  // The width of -4 at x 4 covers columns 1-4 mirrored: source column 1 (red) lands at column 3
  // and column 2 (blue) at column 2, giving "--br--" in row 1.
  StretchMasked(sheet, 0, 0, 4, -4, 4, mirror, 4, 0, 4, 4);
  EXPECT_EQ(gfxtest::Picture(mirror, 0, 0, 6, 4, kNames), (Rows{"------", "--br--", "--rr--", "--b---"}));
}

TEST_F(Draw, SilhouetteOrsTheComplementOfItsColourIntoTheShape) {
  const Bitmap sheet = Sheet();
  struct Case {
    Colour colour;
    Colour shapeWant;
  };
  // The colour's complement is ORed into the shape. For grey 200 it is 55, and kBack (0,128,0) OR
  // (55,55,55) gives (55,183,55), because 128 | 55 = 183.
  const Case cases[] = {
      {W, kBack},                                          // white: nothing
      {0, W},                                              // black: white
      {plat::Rgb(200, 200, 200), plat::Rgb(55, 183, 55)},  // grey 200: ORs grey 55
  };
  for (const Case& c : cases) {
    // The three forms must agree: mask below, mask beside, and a stretch at 1:1 scale.
    for (int form = 0; form < 3; ++form) {
      Bitmap dest(6, 4, kBack);
      if (form == 0) BlitSilhouette(sheet, 0, 0, 4, 4, 4, dest, 1, 0, c.colour);
      if (form == 1) BlitSilhouetteAt(sheet, 0, 4, 0, 4, 4, dest, 1, 0, c.colour);
      if (form == 2) StretchSilhouette(sheet, 0, 0, 4, 4, 4, dest, 1, 0, 4, 4, c.colour);
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
          const bool inShape = x >= 1 && x <= 4 && sheet.At(x - 1, 4 + y) == 0;
          EXPECT_EQ(dest.At(x, y), inShape ? c.shapeWant : kBack)
              << "form " << form << " colour " << std::hex << c.colour << " at " << x << "," << y;
        }
    }
  }
  // A stretched silhouette doubles the shape.
  Bitmap big(8, 8);
  // A 4 x 4 source stretched to 8 x 8 turns each shape pixel into a 2 x 2 block: (2,3) becomes
  // columns 4-5 of rows 6-7.
  StretchSilhouette(sheet, 0, 0, 4, 8, 8, big, 0, 0, 4, 4, 0);
  EXPECT_EQ(gfxtest::Ink(big, 0, 0, 8, 8),
            (Rows{"........", "........", "..####..", "..####..", "..####..", "..####..", "....##..", "....##.."}));
}

TEST_F(Draw, ShapesOnTheBackBuffer) {
  Bitmap& bb = Surfaces.BackBuffer;
  // Clear brush: only the one-pixel outline.
  DrawBox(kRed, bsClear, pmCopy, 1.4f, 1.0f, 5.0f, 4.5f);  // corners rounded: (1,1)-(5,5)
  EXPECT_EQ(gfxtest::Picture(bb, 0, 0, 6, 6, kNames),
            (Rows{"......", ".rrrr.", ".r..r.", ".r..r.", ".rrrr.", "......"}));
  EXPECT_EQ(bb.brushStyle, plat::BrushStyle::Clear);  // settings stay on the canvas
  // Merge: white turns the covered pixels white, black changes nothing.
  DrawBox(kBlue, bsSolid, pmCopy, 0, 0, 6, 6);
  // In merge mode the colour is ORed in, so black changes nothing and white turns pixels white.
  DrawEllipse(0, bsSolid, pmMerge, 0, 0, 6, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(bb.At(x, y), kBlue);
  DrawRoundBox(W, bsSolid, pmMerge, 0, 0, 6, 6, 18, 18);
  EXPECT_EQ(bb.At(3, 3), W);
  // With 18 x 18 corner rounding on a 6 x 6 box, the corner pixel lies outside the curve and stays
  // blue.
  EXPECT_EQ(bb.At(0, 0), kBlue);
  // The line leaves out its end point and the brush style as it was.
  DrawLine(kRed, pmCopy, 10, 10, 14, 10);
  // Read from x 9: the line paints columns 10-13, and its end point at 14 stays black.
  EXPECT_EQ(gfxtest::Picture(bb, 9, 10, 7, 1, kNames), (Rows{".rrrr.."}));
  // Solid is left over from DrawRoundBox; DrawLine neither sets nor resets the style.
  EXPECT_EQ(bb.brushStyle, plat::BrushStyle::Solid);
  DrawBox(0, bsClear, pmCopy, 0, 0, 1, 1);
  DrawLine(kRed, pmCopy, 20, 20, 21, 20);
  EXPECT_EQ(bb.brushStyle, plat::BrushStyle::Clear);
  // FillTriangle fills with a solid brush whatever the canvas had: two
  // equal points make a triangle, four points a quadrilateral.
  FillTriangle(W, pmCopy, 30, 30, 36, 30, 30, 36, 30, 36);
  EXPECT_EQ(bb.At(31, 31), W);
  EXPECT_EQ(bb.At(35, 35), 0u);
  EXPECT_EQ(bb.brushStyle, plat::BrushStyle::Solid);
  // Four different points: the square 40-46 x 30-36 is filled up to its far corner.
  FillTriangle(W, pmCopy, 40, 30, 46, 30, 46, 36, 40, 36);
  EXPECT_EQ(bb.At(45, 35), W);
}

TEST_F(Draw, NothingIsDrawnWhileSeeking) {
  const Bitmap sheet = Sheet();
  Bitmap target(20, 20, kBack);
  Surfaces.BackBuffer.pixels.assign(Surfaces.BackBuffer.pixels.size(), kBack);
  const std::vector<std::function<void()>> calls = {
      [&] { BlitMasked(sheet, 0, 0, 4, 4, 4, target, 0, 0); },
      [&] { BlitMaskedX(sheet, 0, 4, 0, 4, 4, target, 0, 0); },
      [&] { BlitCopy(sheet, 0, 0, 8, 8, target, 0, 0); },
      [&] { StretchCopy(sheet, 0, 0, 16, 16, target, 0, 0, 8, 8); },
      [&] { StretchMasked(sheet, 0, 0, 4, 8, 8, target, 0, 0, 4, 4); },
      [&] { BlitSilhouette(sheet, 0, 0, 4, 4, 4, target, 0, 0, 0); },
      [&] { BlitSilhouetteAt(sheet, 0, 4, 0, 4, 4, target, 0, 0, 0); },
      [&] { StretchSilhouette(sheet, 0, 0, 4, 8, 8, target, 0, 0, 4, 4, 0); },
      [&] { DrawEllipse(W, bsSolid, pmCopy, 0, 0, 20, 20); },
      [&] { DrawLine(W, pmCopy, 0, 0, 20, 20); },
      [&] { FillTriangle(W, pmCopy, 0, 0, 20, 0, 0, 20, 0, 20); },
      [&] { DrawBox(W, bsSolid, pmCopy, 0, 0, 20, 20); },
      [&] { DrawRoundBox(W, bsSolid, pmMerge, 0, 0, 20, 20, 8, 8); },
  };
  const Bitmap before = target, backBefore = Surfaces.BackBuffer;
  plat::EnableDrawLog();
  // Both seek values non-zero must suppress every primitive and every record. RoundToInt still
  // computes as usual, since it draws nothing.
  for (std::uint8_t seek : {1, 2}) {
    ReplayLog.ReplaySeek = seek;
    for (const auto& call : calls) call();
    EXPECT_EQ(target.pixels, before.pixels);
    EXPECT_EQ(Surfaces.BackBuffer.pixels, backBefore.pixels);
    EXPECT_TRUE(plat::DrawLog.Records.empty());
    EXPECT_EQ(RoundToInt(2.5f), 3);
  }
  // Once the seek is over every call draws again.
  ReplayLog.ReplaySeek = 0;
  for (const auto& call : calls) call();
  EXPECT_NE(target.pixels, before.pixels);
  EXPECT_NE(Surfaces.BackBuffer.pixels, backBefore.pixels);
  // Each call adds exactly one record once drawing is back.
  EXPECT_EQ(plat::DrawLog.Records.size(), calls.size());
}

TEST_F(Draw, RecorderListsEachCallWithItsSurfacesAndArguments) {
  const Bitmap sheet = Sheet();
  // Made before the log is enabled, so it leaves no record; the same holds for the call after
  // DisableDrawLog.
  BlitCopy(sheet, 0, 0, 1, 1, Surfaces.StaticLayer, 0, 0);  // off: not recorded
  plat::EnableDrawLog();
  BlitMasked(sheet, 1, 2, 3, 4, 5, Surfaces.BackBuffer, 6, 7);
  BlitSilhouette(sheet, 0, 0, 4, 4, 4, Surfaces.StaticLayer, 9, 8, kRed);
  DrawBox(kBlue, bsClear, pmMerge, 1.5f, 2.4f, 3, 4);
  plat::DisableDrawLog();
  BlitCopy(sheet, 0, 0, 1, 1, Surfaces.StaticLayer, 0, 0);
  const auto& r = plat::DrawLog.Records;
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].primitive, "BlitMasked");
  EXPECT_EQ(r[0].src, &sheet);
  EXPECT_EQ(r[0].dest, &Surfaces.BackBuffer);
  EXPECT_EQ(r[0].args, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(r[1].primitive, "BlitSilhouette");
  EXPECT_EQ(r[1].dest, &Surfaces.StaticLayer);
  EXPECT_EQ(r[1].colour, kRed);
  EXPECT_EQ(r[2].primitive, "DrawBox");
  EXPECT_EQ(r[2].dest, &Surfaces.BackBuffer);
  // DrawBox's float corners are recorded rounded: 1.5 becomes 2 and 2.4 becomes 2. It names the
  // back buffer as its destination without being passed one.
  EXPECT_EQ(r[2].args, (std::vector<int>{2, 2, 3, 4}));
  EXPECT_EQ(r[2].colour, kBlue);
  EXPECT_EQ(r[2].penMode, pmMerge);
  EXPECT_EQ(r[2].brushStyle, bsClear);
}

TEST_F(Draw, SurfacesHaveTheirSizesAndFont) {
  EXPECT_EQ(Surfaces.BackBuffer.width, 640);
  EXPECT_EQ(Surfaces.BackBuffer.height, 480);
  EXPECT_EQ(Surfaces.StaticLayer.width, 640);
  EXPECT_EQ(Surfaces.ScratchBitmap.width, 300);
  EXPECT_EQ(Surfaces.ScratchBitmap.height, 250);
  EXPECT_EQ(Surfaces.OverlaySaveUnder.width, 100);
  EXPECT_EQ(Surfaces.BackBuffer.fontName, "ＭＳ 明朝");
  EXPECT_EQ(Surfaces.AssetBitmaps.size(), 65u);
}
