#include "platform/raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "pixels.h"
#include "platform/cpu.h"
#include "support/pixel_paths.h"

using plat::Bitmap;
using plat::Colour;
using plat::Rop;

namespace {

Colour Apply(Colour d, Colour s, Rop rop) {
  switch (rop) {
    case Rop::SrcCopy: return s;
    case Rop::SrcAnd: return d & s;
    case Rop::SrcPaint: return d | s;
    case Rop::NotSrcErase: return ~(d | s) & 0xFFFFFF;
  }
  return d;
}

// Pixel-by-pixel model of a blit: a pixel is drawn when both its source and
// its destination lie inside their surfaces.
Bitmap ModelBlit(Bitmap dest, int dx, int dy, int w, int h, const Bitmap& src, int sx, int sy, Rop rop) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      if (dest.Contains(dx + i, dy + j) && src.Contains(sx + i, sy + j))
        dest.At(dx + i, dy + j) = Apply(dest.At(dx + i, dy + j), src.At(sx + i, sy + j), rop);
  return dest;
}

}  // namespace

TEST(Raster, EachOperationCombinesColoursBitwise) {
  struct Case {
    Rop rop;
    Colour dest, src, want;
  };
  const Case cases[] = {
      {Rop::SrcCopy, 0x123456, 0xABCDEF, 0xABCDEF},     {Rop::SrcAnd, 0xFF00FF, 0x0F0F0F, 0x0F000F},
      {Rop::SrcAnd, 0x123456, 0xFFFFFF, 0x123456},  // white mask keeps the picture
      {Rop::SrcAnd, 0x123456, 0x000000, 0x000000},  // black mask clears it
      {Rop::SrcPaint, 0x00FF00, 0x0000F0, 0x00FFF0},    {Rop::SrcPaint, 0x123456, 0x000000, 0x123456},
      {Rop::NotSrcErase, 0x000000, 0x000000, 0xFFFFFF}, {Rop::NotSrcErase, 0x00FF00, 0xFFFFFF, 0x000000},
      {Rop::NotSrcErase, 0x404040, 0x000000, 0xBFBFBF},  // top byte stays clear
  };
  for (const Case& c : cases) {
    Bitmap d(2, 1, c.dest), s(2, 1, c.src);
    plat::BitBlt(d, 0, 0, 2, 1, s, 0, 0, c.rop);
    EXPECT_EQ(d.At(0, 0), c.want) << static_cast<int>(c.rop) << " " << std::hex << c.dest;
    EXPECT_EQ(d.At(1, 0), c.want);
  }
}

TEST(Raster, BlitClipsSourceAndDestination) {
  const Bitmap src = gfxtest::Numbered(7, 5);
  struct Case {
    int dx, dy, w, h, sx, sy;
  };
  const Case cases[] = {
      {1, 1, 3, 2, 2, 1},         // wholly inside
      {-2, -1, 5, 4, 0, 0},       // destination off the top-left
      {6, 4, 5, 5, 0, 0},         // destination off the bottom-right
      {0, 0, 9, 9, -3, -2},       // source partly outside on the top-left
      {0, 0, 9, 9, 4, 3},         // source partly outside on the bottom-right
      {-5, -5, 700, 500, -1, 2},  // larger than both
      {2, 2, 3, 3, 7, 0},         // source wholly outside
      {2, 2, 0, 3, 0, 0},         // empty
      {2, 2, -3, 3, 0, 0},        // negative width draws nothing
      {-100, -100, 50, 50, 0, 0},
  };
  for (Rop rop : {Rop::SrcCopy, Rop::SrcPaint}) {
    for (const Case& c : cases) {
      Bitmap dest(6, 4, 0x000100);
      const Bitmap want = ModelBlit(dest, c.dx, c.dy, c.w, c.h, src, c.sx, c.sy, rop);
      plat::BitBlt(dest, c.dx, c.dy, c.w, c.h, src, c.sx, c.sy, rop);
      EXPECT_EQ(dest.pixels, want.pixels)
          << c.dx << "," << c.dy << " " << c.w << "x" << c.h << " from " << c.sx << "," << c.sy;
    }
  }
}

TEST(Raster, RandomBlitsMatchThePixelModel) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> pos(-12, 12), size(-2, 14);
  const Bitmap src = gfxtest::Numbered(9, 8);
  for (int n = 0; n < 400; ++n) {
    const int dx = pos(rng), dy = pos(rng), w = size(rng), h = size(rng), sx = pos(rng), sy = pos(rng);
    Bitmap dest = gfxtest::Numbered(8, 6, 0x200000);
    const Rop rop = static_cast<Rop>(n % 4);
    const Bitmap want = ModelBlit(dest, dx, dy, w, h, src, sx, sy, rop);
    plat::BitBlt(dest, dx, dy, w, h, src, sx, sy, rop);
    ASSERT_EQ(dest.pixels, want.pixels) << n;
  }
}

TEST(Raster, OverlappingBlitOnOneSurfaceReadsTheOldPixels) {
  for (int shift : {-2, -1, 1, 2}) {
    Bitmap b = gfxtest::Numbered(8, 8);
    const Bitmap before = b;
    plat::BitBlt(b, shift, shift, 6, 6, b, 1, 1, Rop::SrcCopy);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 6; ++x)
        if (b.Contains(shift + x, shift + y)) {
          EXPECT_EQ(b.At(shift + x, shift + y), before.At(1 + x, 1 + y)) << shift;
        }
  }
}

TEST(Raster, StretchRepeatsAndMirrorsPixels) {
  const std::map<char, Colour> colours = {{'a', 1}, {'b', 2}, {'c', 3}, {'d', 4}, {'.', 0}};
  const std::map<Colour, char> names = {{1, 'a'}, {2, 'b'}, {3, 'c'}, {4, 'd'}, {0, '.'}};
  const Bitmap src = gfxtest::FromPicture({"ab", "cd"}, colours);
  struct Case {
    const char* what;
    int dx, dy, dw, dh, sx, sy, sw, sh;
    std::vector<std::string> want;
  };
  const std::vector<Case> cases = {
      {"double", 1, 0, 4, 4, 0, 0, 2, 2, {".aabb.", ".aabb.", ".ccdd.", ".ccdd."}},
      {"same size", 0, 0, 2, 2, 0, 0, 2, 2, {"ab....", "cd....", "......", "......"}},
      // A negative width covers x + w + 1 .. x and mirrors.
      {"mirror x", 4, 0, -4, 2, 0, 0, 2, 2, {".bbaa.", ".ddcc.", "......", "......"}},
      {"mirror y", 0, 3, 2, -4, 0, 0, 2, 2, {"cd....", "cd....", "ab....", "ab...."}},
      {"one row", 0, 0, 6, 4, 0, 1, 2, 1, {"cccddd", "cccddd", "cccddd", "cccddd"}},
      {"shrink", 0, 0, 1, 1, 0, 0, 2, 2, {"d.....", "......", "......", "......"}},
      // Source columns outside the sheet leave their pixels untouched.
      {"source outside", 0, 0, 4, 2, 1, 0, 2, 1, {"bb....", "bb....", "......", "......"}},
      {"clipped dest", -2, -1, 8, 4, 0, 0, 2, 2, {"aabbbb", "ccdddd", "ccdddd", "......"}},
      {"zero", 0, 0, 0, 4, 0, 0, 2, 2, {"......", "......", "......", "......"}},
  };
  for (const Case& c : cases) {
    Bitmap dest(6, 4);
    plat::StretchBlt(dest, c.dx, c.dy, c.dw, c.dh, src, c.sx, c.sy, c.sw, c.sh, Rop::SrcCopy);
    EXPECT_EQ(gfxtest::Picture(dest, 0, 0, 6, 4, names), c.want) << c.what;
  }
}

TEST(Raster, StretchOfOddRatiosSamplesNearestPixels) {
  // 3 -> 7 columns: every source column appears, in order, 2 or 3 times.
  Bitmap src(3, 1);
  src.pixels = {1, 2, 3};
  Bitmap dest(7, 1);
  plat::StretchBlt(dest, 0, 0, 7, 1, src, 0, 0, 3, 1, Rop::SrcCopy);
  EXPECT_EQ(dest.pixels, (std::vector<Colour>{1, 1, 2, 2, 2, 3, 3}));
  // 32 -> 28: order kept, four columns dropped.
  Bitmap wide = gfxtest::Numbered(32, 1);
  Bitmap small(28, 1);
  plat::StretchBlt(small, 0, 0, 28, 1, wide, 0, 0, 32, 1, Rop::SrcCopy);
  for (int x = 1; x < 28; ++x) EXPECT_GT(small.At(x, 0), small.At(x - 1, 0));
  EXPECT_EQ(small.At(0, 0), wide.At(0, 0));
  EXPECT_EQ(small.At(27, 0), wide.At(31, 0));
}

TEST(Raster, StretchAppliesTheOperation) {
  Bitmap src(1, 1, 0x0000F0);
  Bitmap dest(3, 2, 0x00000F);
  plat::StretchBlt(dest, 0, 0, 3, 2, src, 0, 0, 1, 1, Rop::SrcPaint);
  for (Colour c : dest.pixels) EXPECT_EQ(c, 0x0000FFu);
}

TEST(Raster, FillRectExcludesRightAndBottomEdges) {
  Bitmap b(5, 4);
  plat::FillRect(b, 4, 3, 1, 1, 9);  // corners in any order
  EXPECT_EQ(gfxtest::Ink(b, 0, 0, 5, 4), (std::vector<std::string>{".....", ".###.", ".###.", "....."}));
  plat::FillRect(b, 7, 7, 50, 50, 9);  // wholly outside
  plat::FillRect(b, -9, -9, -5, 2, 9);
  EXPECT_EQ(b.At(0, 0), 0u);
}

TEST(Raster, MaskedBlitEqualsMaskAndThenPicture) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> pos(-10, 14), size(-1, 12);
  const Bitmap sheet = gfxtest::Numbered(12, 10, 0x0F0F0F);
  for (int n = 0; n < 400; ++n) {
    const int dx = pos(rng), dy = pos(rng), w = size(rng), h = size(rng);
    const int mx = pos(rng), my = pos(rng), px = pos(rng), py = pos(rng);
    Bitmap fused = gfxtest::Numbered(9, 7, 0x302010), twice = fused;
    plat::MaskedBlt(fused, dx, dy, w, h, sheet, mx, my, px, py);
    plat::BitBlt(twice, dx, dy, w, h, sheet, mx, my, Rop::SrcAnd);
    plat::BitBlt(twice, dx, dy, w, h, sheet, px, py, Rop::SrcPaint);
    ASSERT_EQ(fused.pixels, twice.pixels) << n;
  }
}

// The one-pass masked stretch gives what the mask stretch ANDed and then the
// picture stretch ORed give, also mirrored, clipped on either surface and
// with one of the two source rectangles partly off the sheet.
TEST(Raster, MaskedStretchEqualsMaskAndThenPicture) {
  std::mt19937 rng(23);
  std::uniform_int_distribution<int> pos(-12, 16), size(-14, 14);
  const Bitmap sheet = gfxtest::Numbered(12, 10, 0x0F0F0F);
  for (int n = 0; n < 600; ++n) {
    const int dx = pos(rng), dy = pos(rng), dw = size(rng), dh = size(rng);
    const int sx = pos(rng), my = pos(rng), py = pos(rng), sw = size(rng), sh = size(rng);
    Bitmap fused = gfxtest::Numbered(9, 7, 0x302010), twice = fused;
    plat::MaskedStretchBlt(fused, dx, dy, dw, dh, sheet, sx, my, py, sw, sh);
    plat::StretchBlt(twice, dx, dy, dw, dh, sheet, sx, my, sw, sh, Rop::SrcAnd);
    plat::StretchBlt(twice, dx, dy, dw, dh, sheet, sx, py, sw, sh, Rop::SrcPaint);
    ASSERT_EQ(fused.pixels, twice.pixels) << n;
  }
}

// The row loops exist twice on x86 (plain, and AVX2 where the processor has
// it): both draw what the pixel model draws, on rows long enough for whole
// blocks of eight pixels and with every length of tail, at every offset.
TEST(Raster, PlainAndAvx2RowLoopsDrawTheSamePixels) {
  const harness::PixelPaths pixelPaths;
  const std::vector<bool>& paths = pixelPaths.Avx2;
  const Bitmap sheet = gfxtest::Numbered(90, 8, 0x0F0F0F);
  std::vector<std::vector<Colour>> drawn(paths.size());
  for (std::size_t p = 0; p < paths.size(); ++p) {
    plat::Cpu.avx2 = paths[p];
    SCOPED_TRACE(paths[p] ? "AVX2 loops" : "plain loops");
    std::mt19937 rng(31);
    std::uniform_int_distribution<int> x(-4, 40), y(-2, 5), width(0, 80), height(1, 6);
    Bitmap dest = gfxtest::Numbered(84, 6, 0x302010);
    for (int n = 0; n < 300; ++n) {
      const int dx = x(rng), dy = y(rng), w = width(rng), h = height(rng), sx = x(rng), sy = y(rng);
      const Rop rop = n % 2 ? Rop::SrcAnd : Rop::SrcPaint;
      const Bitmap want = ModelBlit(dest, dx, dy, w, h, sheet, sx, sy, rop);
      plat::BitBlt(dest, dx, dy, w, h, sheet, sx, sy, rop);
      ASSERT_EQ(dest.pixels, want.pixels) << n;
      // The one-pass masked blit (both rectangles inside the sheet).
      const int mx = std::clamp(sx, 0, 10), px = mx, py = std::clamp(sy, 0, 2);
      const int mw = std::min(w, 80);
      Bitmap twice = dest;
      plat::BitBlt(twice, dx, dy, mw, 2, sheet, mx, 0, Rop::SrcAnd);
      plat::BitBlt(twice, dx, dy, mw, 2, sheet, px, py + 4, Rop::SrcPaint);
      plat::MaskedBlt(dest, dx, dy, mw, 2, sheet, mx, 0, px, py + 4);
      ASSERT_EQ(dest.pixels, twice.pixels) << n;
    }
    drawn[p] = dest.pixels;
  }
  if (paths.size() == 2) {
    EXPECT_EQ(drawn[0], drawn[1]);
  }
}
