/*
 * Tests the BMP reader and writer. Pictures with palettes make the round trip from both bottom-up
 * and top-down files. Indices are converted through the palette, and damaged files are refused by
 * both readers. 24- and 32-bit files are reported as such and read into surfaces, and files are
 * written to and read from a temporary folder. The helpers build sample pictures and patch
 * little-endian fields of an encoded file.
 */
#include "platform/bmp.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

using plat::BmpStatus;
using plat::IndexedBitmap;
using plat::PaletteEntry;

namespace {

// Palette entry i is (i, 2i, 255 - i, i & 1), with 2i wrapping past 255. Pixel (x, y) holds (7x +
// 3y) mod paletteSize; for example, (1, 1) with 4 entries gives 10 mod 4 = 2.
IndexedBitmap Sample(int w, int h, int paletteSize) {
  IndexedBitmap p;
  p.width = w;
  p.height = h;
  for (int i = 0; i < paletteSize; ++i)
    p.palette.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(2 * i),
                         static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i & 1)});
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.pixels.push_back(static_cast<std::uint8_t>((x * 7 + y * 3) % paletteSize));
  return p;
}

void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  // Writes v little-endian at `at`. The caller must keep at + 3 inside the buffer.
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A top-down copy of a bottom-up 8-bit file.
std::vector<std::uint8_t> TopDown(const IndexedBitmap& p) {
  std::vector<std::uint8_t> b = plat::EncodeBmp8(p);
  // BMP bytes 10 to 13 hold the offset of the pixel data.
  const std::uint32_t offset = b[10] | (b[11] << 8) | (b[12] << 16) | (b[13] << 24);
  // Rows are padded to a multiple of 4 bytes: width 5 gives 8, and width 33 gives 36.
  const std::size_t stride = (p.width + 3) / 4 * 4;
  // The pixel area is copied first, so that writing rows back in reverse order reads from
  // unchanged data.
  std::vector<std::uint8_t> rows(b.begin() + offset, b.end());
  for (int y = 0; y < p.height; ++y)
    std::copy(rows.begin() + (p.height - 1 - y) * stride, rows.begin() + (p.height - y) * stride,
              b.begin() + offset + y * stride);
  // Byte 22 is the height field. A negative height marks the rows as stored top-down.
  Put32(b, 22, static_cast<std::uint32_t>(-p.height));
  return b;
}

}  // namespace

TEST(Bmp, EightBitPicturesRoundTripWithTheirPalettes) {
  // These sizes cover row padding, a single pixel and palettes from 2 to 256 entries.
  for (auto [w, h, n] : {std::tuple{5, 3, 256}, std::tuple{16, 16, 16}, std::tuple{1, 1, 2}, std::tuple{33, 7, 200}}) {
    const IndexedBitmap p = Sample(w, h, n);
    IndexedBitmap back;
    ASSERT_EQ(plat::ReadBmp8(plat::EncodeBmp8(p), back), BmpStatus::Ok) << w;
    EXPECT_EQ(back.width, w);
    EXPECT_EQ(back.height, h);
    EXPECT_EQ(back.pixels, p.pixels);
    EXPECT_EQ(back.palette, p.palette);
    IndexedBitmap fromTopDown;
    ASSERT_EQ(plat::ReadBmp8(TopDown(p), fromTopDown), BmpStatus::Ok);
    EXPECT_EQ(fromTopDown.pixels, p.pixels);
  }
}

TEST(Bmp, ConversionUsesThePaletteAndBlackBeyondIt) {
  IndexedBitmap p = Sample(3, 2, 4);
  p.At(0, 0) = 1;
  // Index 9 has no palette entry, so the conversion must make it black.
  p.At(1, 0) = 9;  // beyond the four entries
  plat::Bitmap b;
  b.penColour = 0x123;
  ASSERT_EQ(plat::ReadBmp8(plat::EncodeBmp8(p), p), BmpStatus::Ok);
  plat::ToBitmap(p, b);
  // Entry 1 is {1, 2, 254, 1} and becomes Rgb(254, 2, 1), so an entry's bytes run blue, green,
  // red, as in a BMP colour table.
  EXPECT_EQ(b.At(0, 0), plat::Rgb(254, 2, 1));
  EXPECT_EQ(b.At(1, 0), 0u);
  EXPECT_EQ(b.penColour, 0x123u);  // canvas settings kept
}

TEST(Bmp, DamagedOrForeignFilesAreRefused) {
  const std::vector<std::uint8_t> good = plat::EncodeBmp8(Sample(6, 4, 256));
  // Returns a copy of the good file with one 32-bit field replaced.
  auto with = [&](std::size_t at, std::uint32_t v) {
    std::vector<std::uint8_t> b = good;
    Put32(b, at, v);
    return b;
  };
  auto cut = [&](std::size_t n) { return std::vector<std::uint8_t>(good.begin(), good.begin() + n); };
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  // The patched offsets are the standard BMP fields: 10 pixel offset, 14 header size, 18 width, 22
  // height, 30 compression and 46 colour count. A cut to 14 + 40 + 100 bytes ends inside the
  // 1024-byte table of 256 colours. Height 0x80000000 is the lowest 32-bit value, whose negation
  // overflows.
  const std::vector<Case> cases = {
      {"empty", {}},
      {"not BM", with(0, 0x12345678)},
      {"pixels cut short", cut(good.size() - 1)},
      {"header cut short", cut(30)},
      {"palette cut short", cut(14 + 40 + 100)},
      {"pixel offset beyond the end", with(10, 0x7FFFFFF0)},
      {"huge width", with(18, 0x7FFFFFFF)},
      {"zero height", with(22, 0)},
      {"lowest height", with(22, 0x80000000u)},
      {"palette of 300", with(46, 300)},
      {"compressed", with(30, 1)},
      {"header size 0", with(14, 0)},
  };
  for (const Case& c : cases) {
    IndexedBitmap out;
    // Both the 8-bit reader and the surface reader must refuse every case.
    EXPECT_EQ(plat::ReadBmp8(c.bytes, out), BmpStatus::Unreadable) << c.what;
    plat::Bitmap any;
    EXPECT_FALSE(plat::ReadBmp(c.bytes, any)) << c.what;
  }
}

TEST(Bmp, OtherDepthsAreReportedAndReadIntoSurfaces) {
  plat::Bitmap b(3, 2);
  b.pixels = {plat::Rgb(1, 2, 3), plat::Rgb(250, 0, 9), 0xFFFFFF, 0, plat::Rgb(9, 8, 7), 0x00FF00};
  const std::vector<std::uint8_t> file = plat::EncodeBmp24(b);
  IndexedBitmap eight;
  // A 24-bit file is reported as NotEightBit rather than Unreadable.
  EXPECT_EQ(plat::ReadBmp8(file, eight), BmpStatus::NotEightBit);
  plat::Bitmap back;
  ASSERT_TRUE(plat::ReadBmp(file, back));
  EXPECT_EQ(back.pixels, b.pixels);
  // The same picture as a 32-bit file.
  std::vector<std::uint8_t> f32(54);
  std::copy(file.begin(), file.begin() + 54, f32.begin());
  // Byte 28 is the bit depth.
  f32[28] = 32;
  // Rows go bottom-up. Each pixel is blue, green, red and a pad byte; c >> 16 is blue because red
  // is packed lowest.
  for (int y = 1; y >= 0; --y)
    for (int x = 0; x < 3; ++x) {
      const plat::Colour c = b.At(x, y);
      f32.insert(f32.end(), {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c), 0});
    }
  plat::Bitmap back32;
  ASSERT_TRUE(plat::ReadBmp(f32, back32));
  EXPECT_EQ(back32.pixels, b.pixels);
  // An 8-bit file read into a surface.
  plat::Bitmap fromEight;
  const IndexedBitmap p = Sample(4, 3, 16);
  ASSERT_TRUE(plat::ReadBmp(plat::EncodeBmp8(p), fromEight));
  EXPECT_EQ(fromEight.pixels, plat::ToBitmap(p).pixels);
}

TEST(Bmp, FilesAreWrittenAndRead) {
  // A per-process folder name keeps runs of this test at the same time apart.
  const auto dir = std::filesystem::temp_directory_path() / ("brimax_bmp_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const IndexedBitmap p = Sample(7, 5, 64);
  ASSERT_TRUE(plat::WriteBmp8File((dir / "a.bmp").string(), p));
  IndexedBitmap back;
  EXPECT_EQ(plat::ReadBmp8File((dir / "a.bmp").string(), back), BmpStatus::Ok);
  EXPECT_EQ(back.pixels, p.pixels);
  // A missing file is reported as Unreadable.
  EXPECT_EQ(plat::ReadBmp8File((dir / "missing.bmp").string(), back), BmpStatus::Unreadable);
  std::filesystem::remove_all(dir);
}
