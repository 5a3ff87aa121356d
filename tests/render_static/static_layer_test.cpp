// The static layer: which ground tile each wall, background and floor cell
// takes from the real "datam0" sheet, what a masked wall shows, and that the
// layer is rebuilt also while a replay seek skips drawing.
#include "render/static_layer.h"
#include "render/static_screens.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>

#include "model/stage_model.h"
#include "render_fixture.h"
#include "services/main_unit.h"
#include "services/replay_log.h"
#include "services/screens.h"
#include "services/surfaces.h"
#include "support/ground_cells.h"

namespace rendertest {
namespace {

using Pos = std::pair<int, int>;

// Shorthands for the ground sheet, which every tile and plate is copied from, and the static layer
// surface that the drawing under test writes to.
const plat::Bitmap& Ground() { return AssetSheet(shGround); }
const plat::Bitmap& Layer() { return Surfaces.StaticLayer; }

// The 32 x 32 block of the layer at cell (c, r) equals f(x, y) pixel by pixel.
template <typename F>
void ExpectCell(int c, int r, F f) {
  // Cell (c, r) starts at pixel (32c, 32r). ASSERT_EQ leaves the function at the first wrong
  // pixel, so a wrong tile reports one pixel instead of 1024.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(Layer().At(32 * c + x, 32 * r + y), f(x, y)) << "pixel " << x << "," << y;
}

class StaticLayerTest : public RenderTest {};

// Every style variant takes its tile from the sheet's cell map, each one
// exactly once; the masked walls take their masks from row 448.
TEST_F(StaticLayerTest, EveryStyleVariantTakesItsCellOfTheSheet) {
  // Maps (kind, type, variant) to the sheet position expected for it. Each run lays variants
  // first..last along one row, step pixels apart, so variant v sits at x0 + step*(v - first). For
  // example, x0 128, step 32 and first 2 put variant 4 at x 192.
  std::map<std::tuple<char, int, int>, Pos> cells;
  for (const harness::TGroundCellRun& r : harness::GroundCellMap)
    for (int v = r.first; v <= r.last; ++v)
      ASSERT_TRUE(cells.emplace(std::tuple(r.kind, r.type, v), Pos(r.x0 + r.step * (v - r.first), r.y)).second);
  int checked = 0;
  // Walks every type below the table size and every variant 0..maxTable[type]. Each must resolve,
  // match the map, and be masked only for wall types 15 and 17. The variant one past the maximum
  // must be refused; checked counts the matches.
  auto check = [&](char kind, auto source, const auto& maxTable) {
    for (int type = 0; type < static_cast<int>(maxTable.size()); ++type) {
      for (int v = 0; v <= maxTable[type]; ++v) {
        SCOPED_TRACE(std::string(1, kind) + std::to_string(type) + "." + std::to_string(v));
        TTileSource t;
        ASSERT_TRUE(source(type, v, t));
        const auto it = cells.find(std::tuple(kind, type, v));
        ASSERT_NE(it, cells.end());
        EXPECT_EQ(Pos(t.x, t.y), it->second);
        EXPECT_EQ(t.masked, kind == 'B' && (type == 15 || type == 17));
        if (t.masked) {
          // Type 15 always takes its mask from (384, 448); type 17 takes it from row 448 in its
          // own tile's column.
          const Pos mask = type == 15 ? Pos(384, 448) : Pos(t.x, 448);
          EXPECT_EQ(Pos(t.maskX, t.maskY), mask);
        }
        ++checked;
      }
      TTileSource t;
      EXPECT_FALSE(source(type, maxTable[type] + 1, t));
    }
  };
  check('B', BlockTileSource, BlockVariantMax);
  check('K', BackTileSource, BackVariantMax);
  // Every lookup was found and the counts are equal, so the sources and the cell map cover exactly
  // the same cells.
  EXPECT_EQ(checked, static_cast<int>(cells.size()));
  TTileSource t;
  // Types past either table, and negative types, are refused rather than read out of range.
  EXPECT_FALSE(BlockTileSource(18, 0, t));
  EXPECT_FALSE(BackTileSource(20, 0, t));
  EXPECT_FALSE(BlockTileSource(-1, 0, t));
}

// The floors' own tiles.
TEST_F(StaticLayerTest, FloorTilesByVariant) {
  struct Case {
    int code, v;
    Pos at;
  };
  for (const Case& c :
       {Case{tcIceBlock, 0, {224, 0}}, Case{tcIceBlock, 1, {256, 0}}, Case{tcIceBlock, 2, {384, 192}},
        Case{tcIceBlock, 3, {384, 160}}, Case{tcIceBlock, 4, {320, 32}}, Case{tcForbiddenFloor, 1, {320, 0}},
        Case{tcSealedFloor, 0, {352, 0}}, Case{tcSealedFloor, 1, {384, 0}}}) {
    TTileSource t;
    ASSERT_TRUE(FloorTileSource(c.code, c.v, t));
    EXPECT_EQ(Pos(t.x, t.y), c.at) << c.code << "." << c.v;
  }
  TTileSource t;
  // Ice takes variants 0-4 and the sealed floor 0-1; a code that is not a floor, such as tcBlock,
  // has no floor tile at all.
  EXPECT_FALSE(FloorTileSource(tcIceBlock, 5, t));
  EXPECT_FALSE(FloorTileSource(tcSealedFloor, 2, t));
  EXPECT_FALSE(FloorTileSource(tcBlock, 0, t));
}

TEST_F(StaticLayerTest, OpaqueWallCoversTheCellWithItsTile) {
  REQUIRE_SHEETS();
  Stage.Attr.BlockType = 0;
  // Wall type 0 variant 2 is the tile at (160, 0). The background style is set only to show that
  // an opaque wall draws nothing of it.
  Stage.Attr.BlockVariant = 2;
  Stage.Attr.BackType = 1;
  DrawBlockTile(3, 4);
  ExpectCell(3, 4, [](int x, int y) { return Ground().At(160 + x, y); });
  const auto recs = RecordsOn(Layer());
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0].primitive, "BlitCopy");
  // Arguments are source x, source y, width, height, destination x and destination y; cell (3, 4)
  // lands at (96, 128).
  EXPECT_EQ(recs[0].args, (std::vector<int>{160, 0, 32, 32, 96, 128}));
}

// Wall types 15 and 17 show the background of the current style through the
// wall tile's mask.
TEST_F(StaticLayerTest, MaskedWallTypesShowTheBackgroundThroughTheMask) {
  REQUIRE_SHEETS();
  struct Case {
    int type, v, spriteX, spriteY, maskX, maskY;
  };
  const Case cases[] = {
      {15, 0, 0, 480, 384, 448},
      {15, 7, 224, 480, 384, 448},
      {17, 3, 96, 384, 96, 448},
      {17, 9, 352, 320, 352, 448},  // not from row 384
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type * 100 + c.v);
    // Each case starts from a white layer and an empty log, so the pixels and records checked
    // belong to that case only.
    Surfaces.StaticLayer.Resize(kScreenWidth, kScreenHeight, plat::kWhite);
    plat::DrawLog.Records.clear();
    Stage.Attr.BlockType = c.type;
    Stage.Attr.BlockVariant = c.v;
    Stage.Attr.BackType = 14;
    Stage.Attr.BackVariant = 5;  // (0, 288)
    DrawBlockTile(2, 1);
    // Background AND mask, then OR sprite: this mirrors the three records below, which are a copy,
    // an AND and a paint in that order, all at cell (2, 1), i.e. (64, 32).
    ExpectCell(2, 1, [&](int x, int y) {
      return (Ground().At(x, 288 + y) & Ground().At(c.maskX + x, c.maskY + y)) |
             Ground().At(c.spriteX + x, c.spriteY + y);
    });
    const auto recs = RecordsOn(Layer());
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_EQ(recs[0].primitive, "BlitCopy");
    EXPECT_EQ(recs[0].args, (std::vector<int>{0, 288, 32, 32, 64, 32}));
    EXPECT_EQ(recs[1].primitive, "BlitAnd");
    EXPECT_EQ(recs[1].args, (std::vector<int>{c.maskX, c.maskY, 32, 32, 64, 32}));
    EXPECT_EQ(recs[2].primitive, "BlitPaint");
    EXPECT_EQ(recs[2].args, (std::vector<int>{c.spriteX, c.spriteY, 32, 32, 64, 32}));
  }
  // The sheet's masks are not all black, so the background really shows.
  bool someBackground = false;
  // The outer loop stops at the first mask pixel that is not 0.
  for (int y = 0; y < 32 && !someBackground; ++y)
    for (int x = 0; x < 32; ++x) someBackground |= Ground().At(384 + x, 448 + y) != 0;
  EXPECT_TRUE(someBackground);
}

// The first pass over a small stage: walls, the three floors by their
// variants, backgrounds everywhere else (objects included), then the plates.
TEST_F(StaticLayerTest, StaticLayerPassDrawsEveryCellByItsCode) {
  // Twenty two-character cells per row and fifteen rows, with a wall border.
  SetMap({
      "########################################",
      "##..................................Ic##",
      "##..P>..k.............................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##......................GL............##",
      "##FbSf..................Bl..H=........##",
      "########################################",
  });
  auto& A = Stage.Attr;
  A.BlockType = 1;
  A.BlockVariant = 3;  // (256, 32)
  A.BackType = 0;
  A.BackVariant = 1;            // (32, 0)
  A.IceVariant = 3;             // (384, 160)
  A.ForbiddenFloorVariant = 1;  // (320, 0)
  A.SealedFloorVariant = 0;     // (352, 0)
  // While a replay seek fast-forwards the layer is still rebuilt.
  ReplayLog.ReplaySeek = 1;
  DrawStaticLayer();

  std::map<Pos, Pos> tileOfCell;
  std::vector<plat::DrawRecord> plates;
  const auto all = RecordsOn(Layer());
  // 32 x 32 copies are cell tiles, keyed by destination / 32; anything else is a plate. A tile
  // that comes after a plate, or a second tile for the same cell, fails.
  for (const auto& r : all) {
    ASSERT_EQ(r.primitive, "BlitCopy");
    if (r.args[2] == 32 && r.args[3] == 32) {
      ASSERT_TRUE(plates.empty()) << "a tile after the plates";
      ASSERT_EQ(r.src, SheetPtr(shGround));
      ASSERT_TRUE(tileOfCell.emplace(Pos(r.args[4] / 32, r.args[5] / 32), Pos(r.args[0], r.args[1])).second);
    } else {
      plates.push_back(r);
    }
  }
  // 20 x 15 = 300, so every cell gets exactly one tile.
  ASSERT_EQ(tileOfCell.size(), 300u);
  for (int x = 0; x < 20; ++x) {
    for (int y = 0; y < 15; ++y) {
      // Any code that is not a wall or one of the three floors, including the player, key, gate
      // and ladder cells, gets the background tile (32, 0).
      Pos want{32, 0};
      switch (Stage.WorkMap[CellIndex(x, y)]) {
        case tcBlock: want = {256, 32}; break;
        case tcIceBlock: want = {384, 160}; break;
        case tcForbiddenFloor: want = {320, 0}; break;
        case tcSealedFloor: want = {352, 0}; break;
      }
      EXPECT_EQ(tileOfCell[Pos(x, y)], want) << x << "," << y;
    }
  }
  // Then the stage and key plates: 22 rows at y 5.
  ASSERT_FALSE(plates.empty());
  for (const auto& r : plates) {
    EXPECT_EQ(r.args[3], 22);
    EXPECT_EQ(r.args[5], 5);
  }
  if (SheetsLoaded()) {
    // The pixels are there too, despite the seek.
    EXPECT_EQ(Layer().At(32 * 5 + 7, 32 * 7 + 9), Ground().At(32 + 7, 9));
  }
}

// Wall type 18, background variant 6 for type 3 and ice variant 5 are each out of range, so
// nothing at all is recorded on the layer, neither tiles nor plates.
TEST_F(StaticLayerTest, StyleOutsideItsRangeDrawsNothing) {
  SetWalledMap();
  Stage.Attr.BlockType = 18;
  Stage.Attr.BackType = 3;
  Stage.Attr.BackVariant = 6;
  Stage.Attr.IceVariant = 5;
  Stage.WorkMap[CellIndex(3, 3)] = tcIceBlock;
  DrawStaticLayer();
  EXPECT_TRUE(RecordsOn(Layer()).empty());
}

}  // namespace
}  // namespace rendertest

namespace rendertest {
namespace {

TEST_F(StaticLayerTest, InstalledStepsReachTheStaticDrawing) {
  // The screens table is cleared before installing and again at the end, so only the installed
  // steps are present here and none of them stays set for later tests.
  Screens = {};
  InstallStaticRenderScreens();
  ASSERT_TRUE(Screens.DrawStaticLayer && Screens.DrawBlockTile && Screens.DrawBackTile && Screens.DrawScenery &&
              Screens.DrawStagePreview && Screens.TickAnimationCounters);
  Stage.Attr.BlockType = 0;
  Stage.Attr.BackType = 0;
  Screens.DrawBlockTile(1, 1);
  Screens.DrawBackTile(2, 1);
  Screens.DrawScenery();
  Screens.TickAnimationCounters();
  const auto recs = RecordsOn(Surfaces.StaticLayer);
  ASSERT_GE(recs.size(), 3u);
  // The wall tile at (1, 1) lands at (32, 32) and the background tile of cell (2, 1) lands at (64,
  // 32); the third record is a plate at y 5.
  EXPECT_EQ(recs[0].args, (std::vector<int>{96, 0, 32, 32, 32, 32}));
  EXPECT_EQ(recs[1].args, (std::vector<int>{0, 0, 32, 32, 64, 32}));
  EXPECT_EQ(recs[2].args[5], 5);
  // One tick of the animation counters counts one frame.
  EXPECT_EQ(MainUnit.FrameCounter, 1);
  Screens = {};
}

}  // namespace
}  // namespace rendertest
