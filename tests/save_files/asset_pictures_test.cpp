#include "save_fixture.h"

#include "content/scramble/scramble.h"
#include "files/asset_pictures.h"

#include <algorithm>
#include <cstdlib>

#include "services/asset_sheets.h"
#include "services/surfaces.h"
#include "support/needs.h"

namespace {

TIndexedPicture RandomPicture(int w, int h, int paletteSize, std::uint64_t seed) {
  TFuzzRandom rnd{seed};
  TIndexedPicture p;
  p.width = w;
  p.height = h;
  p.pixels.resize(static_cast<std::size_t>(w) * h);
  for (auto& v : p.pixels) v = static_cast<std::uint8_t>(rnd.Below(paletteSize));
  p.palette.resize(paletteSize);
  for (auto& e : p.palette) e = {std::uint8_t(rnd.Next()), std::uint8_t(rnd.Next()), std::uint8_t(rnd.Next()), 0};
  return p;
}

bool Same(const TIndexedPicture& a, const TIndexedPicture& b) {
  return a.width == b.width && a.height == b.height && a.pixels == b.pixels && a.palette == b.palette;
}

struct SizeCase {
  int W, H, Palette;
};

class ScrambleRoundTrip : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ScrambleRoundTrip, DecodingRestoresTheScrambledPicture) {
  const SizeCase c = GetParam();
  const TIndexedPicture plain = RandomPicture(c.W, c.H, c.Palette, c.W * 1000 + c.H);
  TIndexedPicture p = plain;
  ScrambleAssetPicture(p);
  EXPECT_NE(p.palette, plain.palette);
  // Pictures with a whole block in both directions really move their pixels.
  if (c.W >= 16 && c.H >= 16) {
    EXPECT_NE(p.pixels, plain.pixels);
  }
  // Through the file, as the game reads it.
  const auto file = plat::EncodeBmp8(p);
  TIndexedPicture loaded;
  ASSERT_EQ(plat::ReadBmp8(file, loaded), plat::BmpStatus::Ok);
  DecodeAssetBitmap(loaded);
  EXPECT_TRUE(Same(loaded, plain));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScrambleRoundTrip,
                         ::testing::Values(SizeCase{7, 5, 256}, SizeCase{15, 40, 16}, SizeCase{16, 16, 256},
                                           SizeCase{20, 17, 2}, SizeCase{63, 64, 256}, SizeCase{300, 70, 256},
                                           SizeCase{257, 3, 100}, SizeCase{640, 480, 256}, SizeCase{1, 300, 256}),
                         [](const auto& info) {
                           return std::to_string(info.param.W) + "x" + std::to_string(info.param.H);
                         });

TEST(AssetPictureTest, SmallSidesAreLeftInPlace) {
  // Fewer than 16 columns: no column moves; fewer than 16 rows: no row moves
  // (row passes also change the bytes, so the pixels stay exactly as stored).
  TIndexedPicture p = RandomPicture(15, 15, 256, 9);
  const auto pixels = p.pixels;
  DecodeAssetBitmap(p);
  EXPECT_EQ(p.pixels, pixels);

  // 300 x 10: only columns move, and only within each row.
  TIndexedPicture wide = RandomPicture(300, 10, 256, 10);
  const TIndexedPicture before = wide;
  DecodeAssetBitmap(wide);
  for (int y = 0; y < 10; ++y) {
    std::vector<std::uint8_t> a(before.pixels.begin() + y * 300, before.pixels.begin() + y * 300 + 300);
    std::vector<std::uint8_t> b(wide.pixels.begin() + y * 300, wide.pixels.begin() + y * 300 + 300);
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b) << y;
  }
}

TEST(AssetPictureTest, BmpReaderSurvivesCorruptFiles) {
  TFuzzRandom rnd{5};
  const auto good = plat::EncodeBmp8(RandomPicture(33, 21, 256, 12));
  for (int round = 0; round < 3000; ++round) {
    auto f = good;
    if (rnd.Below(3) == 0) f.resize(rnd.Below(static_cast<std::uint32_t>(good.size()) + 1));
    for (int n = 1 + rnd.Below(3); n > 0 && !f.empty(); --n) {
      // Mostly the headers, where sizes and offsets live.
      const std::size_t at = rnd.Below(2) ? rnd.Below(std::min<std::size_t>(f.size(), 60)) : rnd.Below(f.size());
      f[at] = static_cast<std::uint8_t>(rnd.Next());
    }
    TIndexedPicture p;
    if (plat::ReadBmp8(f, p) == plat::BmpStatus::Ok) {
      ASSERT_EQ(p.pixels.size(), static_cast<std::size_t>(p.width) * p.height);
      ASSERT_LE(p.palette.size(), 256u);
      DecodeAssetBitmap(p);
      plat::Bitmap b;
      plat::ToBitmap(p, b);
    }
  }
}

TEST_F(SaveFilesTest, LoadingAssetsReportsEachBadFile) {
  TIndexedPicture good = RandomPicture(20, 20, 256, 13);
  ScrambleAssetPicture(good);
  WriteBytes(Root / "brimaxdata" / "datatt.dat", plat::EncodeBmp8(good));
  auto deep = plat::EncodeBmp8(good);
  deep[28] = 24;
  WriteBytes(Root / "brimaxdata" / "data0.dat", deep);

  std::uint8_t failed = 0;
  TIndexedPicture p;
  LoadBitmapAsset(p, "datatt.dat", failed);
  EXPECT_EQ(failed, 0);
  LoadBitmapAsset(p, "dataan.dat", failed);
  LoadBitmapAsset(p, "datam0.dat", failed);
  LoadBitmapAsset(p, "data0.dat", failed);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(Recorder.Texts(), (std::vector<std::string>{"dataan.datファイルがbrimaxdataフォルダ内に存在しません。",
                                                        "datam0.datファイルがbrimaxdataフォルダ内に存在しません。",
                                                        "data0.datファイルが8bitBMP以外のファイルです。"}));
  for (const auto& m : Recorder.Messages) {
    EXPECT_EQ(m.Caption, "Tovarinelle ver.Brimax");
    EXPECT_EQ(m.Icon, plat::MsgIcon::Error);
  }
  // A good load after a failure leaves the flag set.
  LoadBitmapAsset(p, "datatt.dat", failed);
  EXPECT_EQ(failed, 1);
  DecodeAssetBitmap(p);
  EXPECT_TRUE(Same(p, RandomPicture(20, 20, 256, 13)));
}

TEST(AssetPictureTest, SheetNamesSkipData19) {
  EXPECT_EQ(kAssetFileNames[1], "datatt.dat");
  EXPECT_EQ(kAssetFileNames[4], "datam1.dat");
  EXPECT_EQ(kAssetFileNames[5], "data0.dat");
  EXPECT_EQ(kAssetFileNames[23], "data18.dat");
  EXPECT_EQ(kAssetFileNames[24], "data20.dat");
  EXPECT_EQ(kAssetFileNames[59], "data55.dat");
  EXPECT_EQ(kAssetFileNames[64], "data60.dat");
}

TEST(AssetPictureTest, ScramblerFileFunctionRoundTrips) {
  const TIndexedPicture plain = RandomPicture(70, 33, 256, 14);
  const auto in = plat::EncodeBmp8(plain);
  std::vector<std::uint8_t> scrambled, restored;
  std::string error;
  ASSERT_TRUE(ScrambleBmpFile(in, scrambled, false, error));
  ASSERT_TRUE(ScrambleBmpFile(scrambled, restored, true, error));
  EXPECT_EQ(restored, in);
  auto deep = in;
  deep[28] = 32;
  EXPECT_FALSE(ScrambleBmpFile(deep, scrambled, false, error));
  EXPECT_EQ(error, "not an 8-bit BMP file");
}

}  // namespace

namespace {

TEST_F(SaveFilesTest, StartUpLoadsAndRestoresAllSheetsOrReportsEveryMissingOne) {
  // Each sheet a small picture of its own colour, stored scrambled.
  auto sheet = [](int i) {
    TIndexedPicture p;
    p.width = 17 + i;
    p.height = 3;
    p.pixels.assign(static_cast<std::size_t>(p.width) * p.height, 1);
    p.palette = {{0, 0, 0, 0}, {std::uint8_t(i), 0, 7, 0}};
    return p;
  };
  for (int i = 1; i <= 64; ++i) {
    if (i == 10 || i == 40) continue;
    TIndexedPicture p = sheet(i);
    ScrambleAssetPicture(p);
    WriteBytes(Root / "brimaxdata" / kAssetFileNames[i], plat::EncodeBmp8(p));
  }
  EXPECT_FALSE(LoadAssetBitmaps());
  EXPECT_EQ(Recorder.Texts(), (std::vector<std::string>{"data5.datファイルがbrimaxdataフォルダ内に存在しません。",
                                                        "data36.datファイルがbrimaxdataフォルダ内に存在しません。"}));

  for (int i : {10, 40}) {
    TIndexedPicture p = sheet(i);
    ScrambleAssetPicture(p);
    WriteBytes(Root / "brimaxdata" / kAssetFileNames[i], plat::EncodeBmp8(p));
  }
  Recorder.Messages.clear();
  ASSERT_TRUE(LoadAssetBitmaps());
  EXPECT_TRUE(Recorder.Messages.empty());
  for (int i = 1; i <= 64; ++i) {
    const plat::Bitmap& b = Surfaces.AssetBitmaps[i];
    ASSERT_EQ(b.width, 17 + i);
    EXPECT_EQ(b.At(16 + i, 2), plat::Rgb(7, 0, i)) << i;
    Surfaces.AssetBitmaps[i] = {};
  }
}

TEST(ScrambleToolTest, ScramblesAndDecodesFiles) {
  const char* bin = std::getenv("BRIMAX_BINARY_DIR");
  if (!bin) BRIMAX_MISSING(harness::Need::Data) << "run through CTest to find the tool";
  const std::string tool = std::string(bin) + "/brimax_scramble";
  if (!std::filesystem::exists(tool)) BRIMAX_MISSING(harness::Need::Data) << "tool not built";
  const auto dir = std::filesystem::temp_directory_path() / ("brimax_scramble_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  TIndexedPicture plain = RandomPicture(40, 30, 256, 15);
  const auto plainFile = plat::EncodeBmp8(plain);
  SaveFilesTest::WriteBytes(dir / "in.bmp", plainFile);
  const std::string q = "'" + dir.string() + "/";
  EXPECT_EQ(std::system((tool + " " + q + "in.bmp' " + q + "out.dat'").c_str()), 0);
  EXPECT_EQ(std::system((tool + " --decode " + q + "out.dat' " + q + "back.bmp'").c_str()), 0);
  EXPECT_EQ(SaveFilesTest::ReadBytes(dir / "back.bmp"), plainFile);
  TIndexedPicture stored;
  ASSERT_EQ(plat::ReadBmp8(SaveFilesTest::ReadBytes(dir / "out.dat"), stored), plat::BmpStatus::Ok);
  DecodeAssetBitmap(stored);
  EXPECT_TRUE(Same(stored, plain));
  EXPECT_NE(std::system((tool + " " + q + "missing.bmp' " + q + "x.dat' 2>/dev/null").c_str()), 0);
  EXPECT_NE(std::system((tool + " 2>/dev/null").c_str()), 0);
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// FNV-1a over bytes, to pin a whole picture in one number.
std::uint64_t Fnv(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t h = 1469598103934665603ull;
  for (std::uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

TIndexedPicture PatternPicture(int w, int h) {
  TIndexedPicture p;
  p.width = w;
  p.height = h;
  p.pixels.resize(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p.pixels[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>(x * 7 + y * 13);
  p.palette.resize(256);
  for (int i = 0; i < 256; ++i)
    p.palette[i] = {std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 3), 0};  // blue, green, red
  return p;
}

std::vector<std::uint8_t> PaletteBytes(const TIndexedPicture& p) {
  std::vector<std::uint8_t> out;
  for (const auto& e : p.palette) out.insert(out.end(), {e.blue, e.green, e.red, e.flags});
  return out;
}

}  // namespace

// The shipped pictures were scrambled once with the tables of today: a change
// to the descrambler that the scrambler follows still passes the round trip,
// but no longer reads a single data file already made. Fixed pictures in,
// fixed results out, pinned for the sizes the game's sheets have.
TEST(AssetPictureTest, DescramblerGivesThePinnedResults) {
  struct Pin {
    int W, H;
    std::uint64_t Pixels, Palette;
  };
  const Pin pins[] = {
      {17, 17, 0x5959ff4dc498875dull, 0xe3086f537873f81eull},
      {300, 70, 0x8f62725008e9cdedull, 0xb21cb25eaa6cb5ccull},
      {640, 480, 0x2c6d7781919760b7ull, 0x052ceb09fddc295cull},
  };
  for (const Pin& pin : pins) {
    TIndexedPicture p = PatternPicture(pin.W, pin.H);
    DecodeAssetBitmap(p);
    EXPECT_EQ(Fnv(p.pixels), pin.Pixels) << pin.W << " x " << pin.H;
    EXPECT_EQ(Fnv(PaletteBytes(p)), pin.Palette) << pin.W << " x " << pin.H;
  }
}

// One small picture worked out by hand beside the pinned hashes. 16 x 2
// pixels: one column block of 16 and no whole row block, so only the column
// pass and the palette act. The stored row y holds 16y .. 16y + 15. Today's
// column table of block 16 is {13, 10, 15, 12, 6, 4, 9, 8, 1, 5, 7, 14, 0, 3,
// 11, 2}; row 0 turns it by 5 and row 1 by 42 mod 16 = 10, so stored column
// k of row y lands in column (table[k] + turn) mod 16. The palette slopes of
// 16 x 2 are 3 (red), 7 (green) and 3 (blue); the channel tables start with
// red 200, 213, green 211, 121, blue 171, 169; entry i loses table[i] +
// slope * i.
TEST(AssetPictureTest, SixteenByTwoWorkedOutByHand) {
  TIndexedPicture p;
  p.width = 16;
  p.height = 2;
  for (int v = 0; v < 32; ++v) p.pixels.push_back(static_cast<std::uint8_t>(v));
  p.palette = {{30, 20, 10, 0}, {50, 100, 200, 0}};  // blue, green, red, flags
  DecodeAssetBitmap(p);
  const std::vector<std::uint8_t> want = {
      14, 3,  0,  11, 2,  12, 8,  15, 13, 5,  9,  4,  10, 7,  6,  1,   // row 0
      20, 26, 23, 22, 17, 30, 19, 16, 27, 18, 28, 24, 31, 29, 21, 25,  // row 1
  };
  EXPECT_EQ(p.pixels, want);
  ASSERT_EQ(p.palette.size(), 2u);
  // Red 10 - 200 = 66, green 20 - 211 = 65, blue 30 - 171 = 115 (mod 256).
  EXPECT_EQ(p.palette[0].red, 66);
  EXPECT_EQ(p.palette[0].green, 65);
  EXPECT_EQ(p.palette[0].blue, 115);
  // Red 200 - 213 - 3 = 240, green 100 - 121 - 7 = 228, blue 50 - 169 - 3 = 134.
  EXPECT_EQ(p.palette[1].red, 240);
  EXPECT_EQ(p.palette[1].green, 228);
  EXPECT_EQ(p.palette[1].blue, 134);
  EXPECT_EQ(p.palette[1].flags, 0);
}
