// The game's pictures as the build makes them: every region of the table
// inside its sheet, masks of pure black and white that match their
// pictures exactly, the cells that serve particular uses, the same bytes on
// every run, and files that the game's own loader reads back unchanged.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "content/art/inventory.h"
#include "content/art/sheets.h"
#include "content/scramble/scramble.h"
#include "files/asset_pictures.h"
#include "files/paths.h"
#include "platform/bmp.h"
#include "support/needs.h"

namespace {

using art::Image;
using art::Indexed;
using art::Region;
using art::Rgb;

struct Built {
  std::vector<Image> full;
  std::vector<Indexed> indexed;
  std::vector<Image> shipped;  // the colours the 8-bit files hold
};

const Built& Sheets() {
  static const Built b = [] {
    Built out;
    out.full = art::ComposeAll();
    for (const Image& img : out.full) {
      out.indexed.push_back(art::Quantise(img));
      const Indexed& ix = out.indexed.back();
      Image s;
      s.w = ix.w, s.h = ix.h;
      for (std::uint8_t i : ix.index) s.px.push_back(ix.palette[i]);
      out.shipped.push_back(std::move(s));
    }
    return out;
  }();
  return b;
}

const Image& Shipped(const std::string& name) { return Sheets().shipped[std::size_t(art::SheetIndex(name))]; }

struct Rect {
  int x, y, w, h;
  bool Overlaps(const Rect& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};

std::string Where(const Region& r) {
  return art::Sheets()[std::size_t(r.sheet)].name + " (" + std::to_string(r.x) + "," + std::to_string(r.y) + ")";
}

TEST(ArtInventory, SheetListIsTheGamesLoadingOrderPlusThePalette) {
  const auto& sheets = art::Sheets();
  ASSERT_EQ(sheets.size(), 65u);
  std::set<int> assets;
  for (const auto& s : sheets) {
    if (s.asset == 0) {
      EXPECT_EQ(s.name, "dataep");
      continue;
    }
    EXPECT_EQ(s.name + ".dat", kAssetFileNames[std::size_t(s.asset)]);
    assets.insert(s.asset);
    EXPECT_NE(s.name, "data19");
  }
  EXPECT_EQ(assets.size(), 64u);
}

TEST(ArtInventory, EveryRegionAndMaskLiesInsideItsSheet) {
  for (const Region& r : art::Regions()) {
    const auto& s = art::Sheets()[std::size_t(r.sheet)];
    auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x + r.w <= s.w && y + r.h <= s.h; };
    EXPECT_TRUE(inside(r.x, r.y)) << Where(r);
    if (r.Masked()) {
      EXPECT_TRUE(inside(r.mx, r.my)) << Where(r) << " mask";
    }
    if (r.mx2 >= 0) {
      EXPECT_TRUE(inside(r.mx2, r.my2)) << Where(r) << " second mask";
    }
  }
}

TEST(ArtInventory, PicturesNeverOverlapMasksOrEachOther) {
  // The divider and the counts panel of the bottom bar share their top two rows.
  const std::set<std::string> sharedEdges = {"data18"};
  for (std::size_t s = 0; s < art::Sheets().size(); ++s) {
    auto regions = art::RegionsOf(int(s));
    std::set<std::tuple<int, int, int, int>> maskSet;
    for (const Region* r : regions)
      if (r->Masked()) maskSet.insert({r->mx, r->my, r->w, r->h});
    for (std::size_t i = 0; i < regions.size(); ++i) {
      Rect a{regions[i]->x, regions[i]->y, regions[i]->w, regions[i]->h};
      for (auto [mx, my, mw, mh] : maskSet) EXPECT_FALSE(a.Overlaps({mx, my, mw, mh})) << Where(*regions[i]);
      if (sharedEdges.count(art::Sheets()[s].name)) continue;
      for (std::size_t j = i + 1; j < regions.size(); ++j) {
        Rect b{regions[j]->x, regions[j]->y, regions[j]->w, regions[j]->h};
        EXPECT_FALSE(a.Overlaps(b)) << Where(*regions[i]) << " and " << Where(*regions[j]);
      }
    }
  }
}

// Masks hold only black and white; a picture is black exactly where its mask
// is white, so silhouettes and glows drawn from a mask match the sprite, and
// rows that share one mask share one outline.
TEST(ArtSheets, MasksAreBlackAndWhiteAndMatchTheirPictures) {
  int checked = 0;
  for (const Region& r : art::Regions()) {
    if (!r.Masked()) continue;
    const Image& img = Sheets().shipped[std::size_t(r.sheet)];
    int bad = 0, opaque = 0;
    for (int y = 0; y < r.h; ++y)
      for (int x = 0; x < r.w; ++x) {
        Rgb m = img.At(r.mx + x, r.my + y), p = img.At(r.x + x, r.y + y);
        if (m != art::kBlack && m != art::kWhite)
          ++bad;
        else if ((m == art::kWhite) != (p == art::kBlack))
          ++bad;
        if (m == art::kBlack) ++opaque;
        if (r.mx2 >= 0 && img.At(r.mx2 + x, r.my2 + y) != m) ++bad;
      }
    EXPECT_EQ(bad, 0) << Where(r);
    EXPECT_GT(opaque, 0) << Where(r) << " is empty";
    ++checked;
  }
  EXPECT_GT(checked, 1000);
}

// Variants of one object (the same frame of the same kind) must be told
// apart: no two variants may come out as the same picture.
TEST(ArtSheets, VariantsOfAnObjectDiffer) {
  using art::Art;
  const std::set<Art> byFirst = {Art::Ladder,   Art::Balloon,  Art::Key,     Art::MagicBall, Art::Cloud,
                                 Art::Conveyor, Art::Barrier,  Art::Updraft, Art::OnOff,     Art::RopeLadder,
                                 Art::Switch,   Art::Reverser, Art::Lift,    Art::Warp,      Art::Firework};
  const std::set<Art> bySecond = {Art::BackTile, Art::WallTile, Art::WallSprite, Art::Floor, Art::Plate};
  std::map<std::vector<int>, std::vector<const Region*>> groups;
  for (const Region& r : art::Regions()) {
    int v;
    if (byFirst.count(r.art))
      v = 0;
    else if (bySecond.count(r.art))
      v = 1;
    else
      continue;
    std::vector<int> key = {int(r.art), r.w, r.h};
    for (int i = 0; i < 6; ++i)
      if (i != v) key.push_back(r.p[i]);
    groups[key].push_back(&r);
  }
  int compared = 0;
  for (const auto& [key, members] : groups)
    for (std::size_t i = 0; i < members.size(); ++i)
      for (std::size_t j = i + 1; j < members.size(); ++j) {
        const Region& a = *members[i];
        const Region& b = *members[j];
        const Image& ia = Sheets().shipped[std::size_t(a.sheet)];
        const Image& ib = Sheets().shipped[std::size_t(b.sheet)];
        bool same = true;
        for (int y = 0; y < a.h && same; ++y)
          for (int x = 0; x < a.w && same; ++x) same = ia.At(a.x + x, a.y + y) == ib.At(b.x + x, b.y + y);
        EXPECT_FALSE(same) << Where(a) << " and " << Where(b) << " look the same";
        ++compared;
      }
  EXPECT_GT(compared, 500);
}

TEST(ArtSheets, EveryPaletteHoldsExactBlackAndWhite) {
  for (const Indexed& ix : Sheets().indexed) {
    ASSERT_EQ(ix.palette.size(), 256u);
    EXPECT_EQ(ix.palette[0], art::kBlack);
    EXPECT_EQ(ix.palette[255], art::kWhite);
  }
}

TEST(ArtSheets, ShadeStripDarkensStepByStepWithBlackWhiteDither) {
  const Image& an = Shipped("dataan");
  ASSERT_EQ(an.w, 288);
  int lastWhite = 32 * 32 + 1;
  for (int k = 0; k < 9; ++k) {
    int white = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        Rgb c = an.At(32 * k + x, y);
        ASSERT_TRUE(c == art::kBlack || c == art::kWhite) << "tile " << k;
        white += c == art::kWhite;
        if (k == 8) {
          EXPECT_EQ(c, an.At(224 + x, y));
        }
      }
    if (k < 8) {
      EXPECT_LT(white, lastWhite) << "tile " << k;
    }
    if (k == 0) {
      EXPECT_GT(white, 32 * 32 * 3 / 4);
    }
    if (k == 7) {
      EXPECT_EQ(white, 0);
    }
    if (k < 8) lastWhite = white;
  }
}

TEST(ArtSheets, CellsWithParticularUses) {
  // the game's name in the logo: columns 306-307 add nothing (mask white, picture black)
  const Image& logo = Shipped("data13");
  for (int y = 0; y < 104; ++y)
    for (int x = 306; x < 308; ++x) {
      EXPECT_EQ(logo.At(x, y + 104), art::kWhite);
      EXPECT_EQ(logo.At(x, y), art::kBlack);
      EXPECT_EQ(logo.At(x, y + 312), art::kWhite);
    }
  // the counts panel's top two rows equal the divider
  const Image& bar = Shipped("data18");
  for (int y = 0; y < 2; ++y)
    for (int x = 500; x < 640; ++x) EXPECT_EQ(bar.At(x, y), bar.At(x - 400, y));
  // the barrier mask is in row 96 and, for the editor, at (0,128)
  const Image& bar10 = Shipped("data10");
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) EXPECT_EQ(bar10.At(x, 96 + y), bar10.At(x, 128 + y));
  // the 28-pixel type-15 wall sprites are drawn with the shared mask of data44
  const Image& p50 = Shipped("data50");
  const Image& p44 = Shipped("data44");
  for (int v = 0; v < 8; ++v)
    for (int y = 0; y < 28; ++y)
      for (int x = 0; x < 28; ++x) {
        bool clear = p44.At(336 + x, 392 + y) == art::kWhite;
        EXPECT_EQ(clear, p50.At(28 * v + x, y) == art::kBlack) << "variant " << v << " at " << x << "," << y;
      }
  // the parts palette: grid lines, and a picture in every used cell
  const Image& ep = Shipped("dataep");
  Rgb grid = ep.At(0, 0);
  for (int k = 0; k <= 18; ++k) EXPECT_EQ(ep.At(32 * k, 40), grid);
  for (int x = 0; x < 577; ++x) EXPECT_EQ(ep.At(x, 64), grid);
  for (int code = 1; code < 34; ++code) {
    std::set<Rgb> colours;
    for (int y = 1; y < 32; ++y)
      for (int x = 1; x < 32; ++x) colours.insert(ep.At(32 * (code % 18) + x, 32 * (code / 18) + y));
    EXPECT_GT(colours.size(), 2u) << "part " << code;
  }
}

TEST(ArtSheets, PreviewCellsAreSevenEighthsOfTheFullSizeCells) {
  // data44 is datam0 reduced; a preview cell of data45 is its source cell reduced
  const auto& full = Sheets().full;
  const Image& m0 = full[std::size_t(art::SheetIndex("datam0"))];
  const Image& p44 = full[std::size_t(art::SheetIndex("data44"))];
  ASSERT_EQ(p44.w, 364);
  ASSERT_EQ(p44.h, 700);
  for (int y : {0, 27, 28, 391, 699})
    for (int x : {0, 13, 335, 363}) EXPECT_EQ(p44.At(x, y), m0.At(x * 8 / 7, y * 8 / 7)) << x << "," << y;
  const Image& goal = full[std::size_t(art::SheetIndex("data5"))];
  const Image& p45 = full[std::size_t(art::SheetIndex("data45"))];
  for (int y = 0; y < 28; ++y)
    for (int x = 0; x < 28; ++x) EXPECT_EQ(p45.At(28 + x, y), goal.At(x * 8 / 7, 64 + y * 8 / 7));
}

TEST(ArtSheets, TheToolIsDeterministic) {
  std::vector<Image> again = art::ComposeAll();
  ASSERT_EQ(again.size(), Sheets().full.size());
  for (std::size_t s = 0; s < again.size(); ++s)
    EXPECT_EQ(art::EncodeBmp8(art::Quantise(again[s])), art::EncodeBmp8(Sheets().indexed[s])) << art::Sheets()[s].name;
}

// Each sheet as the build ships it (8-bit BMP, scrambled) goes through the
// game's loader and descrambler and comes back with the same colours.
TEST(ArtSheets, GamesLoaderReadsEveryShippedSheetBack) {
  char tmpl[] = "/tmp/content_art_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string root = tmpl;
  SetProgramFolder(root);
  std::filesystem::create_directories(Paths.DataFolder);
  for (std::size_t s = 0; s < art::Sheets().size(); ++s) {
    const auto& info = art::Sheets()[s];
    std::vector<std::uint8_t> bmp = art::EncodeBmp8(Sheets().indexed[s]), dat;
    std::string error;
    ASSERT_TRUE(ScrambleBmpFile(bmp, dat, false, error)) << info.name << ": " << error;
    ASSERT_TRUE(art::WriteFile(Paths.DataFolder + info.name + ".dat", dat));
    TIndexedPicture pic;
    std::uint8_t failed = 0;
    LoadBitmapAsset(pic, info.name + ".dat", failed);
    ASSERT_EQ(failed, 0) << info.name;
    DecodeAssetBitmap(pic);
    ASSERT_EQ(pic.width, info.w) << info.name;
    ASSERT_EQ(pic.height, info.h) << info.name;
    plat::Bitmap colours = plat::ToBitmap(pic);
    const Image& want = Sheets().shipped[s];
    int diff = 0;
    for (int y = 0; y < info.h; ++y)
      for (int x = 0; x < info.w; ++x) diff += colours.At(x, y) != want.At(x, y);
    EXPECT_EQ(diff, 0) << info.name;
  }
  std::filesystem::remove_all(root);
}

}  // namespace

namespace {

// The files the build put beside the programs (when the data has been made):
// every sheet present, data19 absent, and each one the same picture as drawn.
TEST(ArtSheets, BuildsDataFolderHoldsTheSameSheets) {
  const char* bin = std::getenv("BRIMAX_BINARY_DIR");
  if (!bin || !std::filesystem::exists(std::string(bin) + "/brimaxdata/datatt.dat"))
    BRIMAX_MISSING(harness::Need::Data) << "the game data has not been built";
  SetProgramFolder(bin);
  EXPECT_FALSE(std::filesystem::exists(Paths.DataFolder + "data19.dat"));
  for (std::size_t s = 0; s < art::Sheets().size(); ++s) {
    const auto& info = art::Sheets()[s];
    TIndexedPicture pic;
    std::uint8_t failed = 0;
    LoadBitmapAsset(pic, info.name + ".dat", failed);
    ASSERT_EQ(failed, 0) << info.name;
    DecodeAssetBitmap(pic);
    ASSERT_EQ(pic.width, info.w) << info.name;
    ASSERT_EQ(pic.height, info.h) << info.name;
    plat::Bitmap colours = plat::ToBitmap(pic);
    const Image& want = Sheets().shipped[s];
    int diff = 0;
    for (int y = 0; y < info.h; ++y)
      for (int x = 0; x < info.w; ++x) diff += colours.At(x, y) != want.At(x, y);
    EXPECT_EQ(diff, 0) << info.name << " differs from what the drawing code makes now";
  }
}

}  // namespace
