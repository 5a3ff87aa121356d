// The top border plates: for every pixel column of a plate, which sheet
// column and rows it was copied from, by wall style, play mode, stage
// number and the floors of the top row.
#include "render/top_border.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "model/stage_model.h"
#include "render/static_layer.h"
#include "render_fixture.h"
#include "services/main_unit.h"
#include "services/surfaces.h"

namespace rendertest {
namespace {

using Source = std::pair<int, int>;  // sheet column, first row

// Where each pixel column of row 5 finally came from, replaying the plate
// copies in order (a later copy overrides an earlier one).
std::map<int, Source> PlateColumns() {
  std::map<int, Source> cols;
  for (const auto& r : RecordsOn(Surfaces.StaticLayer)) {
    EXPECT_EQ(r.primitive, "BlitCopy");
    EXPECT_EQ(r.src, SheetPtr(shGround));
    EXPECT_EQ(r.args[3], 22);
    EXPECT_EQ(r.args[5], 5);
    EXPECT_LE(r.args[2], 32);
    // Each copy stays within one tile of the sheet.
    EXPECT_EQ(r.args[0] / 32, (r.args[0] + r.args[2] - 1) / 32) << r.args[0] << "+" << r.args[2];
    for (int i = 0; i < r.args[2]; ++i) cols[r.args[4] + i] = {r.args[0] + i, r.args[1]};
  }
  return cols;
}

// The wall-style texture of column x.
Source Wall(int tx, int sy, int phase, int x) { return {tx + (x + phase) % 32, sy}; }

class TopBorderTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    SetWalledMap();
  }
};

struct PlateCase {
  std::string name;
  int blockType, variant;
  std::uint8_t playMode, stageNo;
  int tx, sy, phase;
  bool replayPlate;
  int stageRight;
};

class PlateStyleTest : public TopBorderTest, public ::testing::WithParamInterface<PlateCase> {};

TEST_P(PlateStyleTest, EveryPlateColumnTakesTheStyleStrip) {
  const PlateCase& c = GetParam();
  Stage.Attr.BlockType = c.blockType;
  Stage.Attr.BlockVariant = c.variant;
  MainUnit.PlayMode = c.playMode;
  Stage.StageNo = c.stageNo;
  DrawScenery();
  const auto cols = PlateColumns();
  std::map<int, Source> want;
  auto plate = [&](int l, int r) {
    for (int x = l; x <= r; ++x) want[x] = Wall(c.tx, c.sy, c.phase, x);
  };
  if (c.replayPlate) plate(5, 91);
  plate(273, c.stageRight);
  plate(549, 637);
  EXPECT_EQ(cols, want);
}

INSTANTIATE_TEST_SUITE_P(Styles, PlateStyleTest,
                         ::testing::Values(
                             // Normal play and demos have no replay plate.
                             PlateCase{"Type0Normal", 0, 0, pmNormal, 0, 0, 5, 24, false, 360},
                             PlateCase{"Type0Replay", 0, 1, pmReplay, 3, 32, 5, 24, true, 360},
                             PlateCase{"Demo", 1, 2, pmDemo, 8, 64, 37, 0, false, 360},
                             // A two-digit stage number gets the 95-pixel stage plate.
                             PlateCase{"Stage10", 2, 5, pmNormal, 9, 320, 421, 0, false, 367},
                             PlateCase{"Stage55", 5, 1, pmReplay, 54, 32, 100, 0, true, 367},
                             PlateCase{"FileStage", 5, 4, pmReplay, FileStageNo, 32, 581, 0, true, 360},
                             PlateCase{"Type7v8", 7, 8, pmNormal, 20, 160, 357, 0, false, 367},
                             PlateCase{"Type12v0", 12, 0, pmNormal, 1, 256, 645, 0, false, 360},
                             PlateCase{"Type14v4", 14, 4, pmNormal, 1, 128, 37, 0, false, 360},
                             PlateCase{"Type15", 15, 6, pmNormal, 1, 192, 517, 0, false, 360},
                             PlateCase{"Type17v9", 17, 9, pmNormal, 1, 352, 357, 0, false, 360}),
                         [](const auto& info) { return info.param.name; });

// Every wall style's plate is a band of a background tile of the same type
// number (rows 5-26 of the tile, 4-25 for wall type 5 variants 0-2), except
// wall type 12 variant 0, which has its own strip.
TEST_F(TopBorderTest, PlateStripsAreBandsOfTheStyleBackgroundTiles) {
  for (int type = 0; type < static_cast<int>(BlockVariantMax.size()); ++type) {
    for (int v = 0; v <= BlockVariantMax[type]; ++v) {
      SCOPED_TRACE(std::to_string(type) + "." + std::to_string(v));
      int tx = -1, sy = -1;
      ASSERT_TRUE(PlateStripSource(type, v, tx, sy));
      if (type == 12 && v == 0) {
        EXPECT_EQ(Source(tx, sy), Source(256, 645));
        continue;
      }
      const int offset = type == 5 && v <= 2 ? 4 : 5;
      bool found = false;
      for (int bv = 0; bv <= BackVariantMax[type] && !found; ++bv) {
        TTileSource t;
        found = BackTileSource(type, bv, t) && t.x == tx && t.y + offset == sy;
      }
      EXPECT_TRUE(found) << tx << "," << sy;
    }
    int tx, sy;
    EXPECT_FALSE(PlateStripSource(type, BlockVariantMax[type] + 1, tx, sy));
  }
}

TEST_F(TopBorderTest, BlockType0PhaseStartsTheReplayPlateInTheTileSecondHalf) {
  Stage.Attr.BlockType = 0;
  Stage.Attr.BlockVariant = 1;
  MainUnit.PlayMode = pmReplay;
  DrawScenery();
  const auto cols = PlateColumns();
  EXPECT_EQ(cols.at(5), Source(61, 5));
  EXPECT_EQ(cols.at(7), Source(63, 5));
  EXPECT_EQ(cols.at(8), Source(32, 5));
  EXPECT_EQ(cols.at(39), Source(63, 5));
  EXPECT_EQ(cols.at(273), Source(32 + 9, 5));
}

// Floors in the top row replace their column's part of the plate, phase 0.
TEST_F(TopBorderTest, FloorsInTheTopRowShowTheirOwnStrip) {
  Stage.Attr.BlockType = 3;
  Stage.Attr.BlockVariant = 4;  // (32, 133)
  Stage.Attr.IceVariant = 2;
  Stage.Attr.ForbiddenFloorVariant = 1;
  Stage.Attr.SealedFloorVariant = 1;
  MainUnit.PlayMode = pmReplay;
  Stage.StageNo = 30;  // wide stage plate
  for (int c : {17, 18, 19}) Stage.WorkMap[CellIndex(c, 0)] = tcIceBlock;
  Stage.WorkMap[CellIndex(9, 0)] = tcIceBlock;
  Stage.WorkMap[CellIndex(11, 0)] = tcSealedFloor;
  Stage.WorkMap[CellIndex(1, 0)] = tcForbiddenFloor;
  Stage.WorkMap[CellIndex(5, 0)] = tcIceBlock;  // under no plate
  DrawScenery();
  const auto cols = PlateColumns();
  for (int x = 5; x <= 91; ++x) {
    const Source want = x >= 32 && x <= 63 ? Source(384 + x % 32, 613) : Wall(32, 133, 0, x);
    EXPECT_EQ(cols.at(x), want) << x;
  }
  for (int x = 273; x <= 367; ++x) {
    Source want = Wall(32, 133, 0, x);
    if (x >= 288 && x <= 319) want = {256 + x % 32, 613};
    if (x >= 352 && x <= 360) want = {224 + x % 32, 645};  // 361-367 keep the wall texture
    EXPECT_EQ(cols.at(x), want) << x;
  }
  EXPECT_EQ(cols.at(549), Source(261, 613));
  for (int x = 549; x <= 637; ++x) EXPECT_EQ(cols.at(x), Source(256 + x % 32, 613)) << x;
  EXPECT_EQ(cols.count(160), 0u);
}

TEST_F(TopBorderTest, PlatesLandOnTheLayerPixels) {
  REQUIRE_SHEETS();
  Surfaces.StaticLayer.Resize(kScreenWidth, kScreenHeight, plat::kWhite);
  Stage.Attr.BlockType = 0;
  Stage.Attr.BlockVariant = 2;
  Stage.WorkMap[CellIndex(18, 0)] = tcForbiddenFloor;
  DrawScenery();
  const auto& sheet = AssetSheet(shGround);
  const auto& layer = Surfaces.StaticLayer;
  for (int y = 0; y < 32; ++y) {
    for (int x : {273, 300, 360, 549, 580, 637}) {
      const bool inPlate = y >= 5 && y <= 26;
      plat::Colour want = plat::kWhite;
      if (inPlate) want = x >= 576 && x <= 607 ? sheet.At(352 + x % 32, 613 + y - 5) : sheet.At(64 + (x + 24) % 32, y);
      EXPECT_EQ(layer.At(x, y), want) << x << "," << y;
    }
    EXPECT_EQ(layer.At(361, y), plat::kWhite);  // one-digit stage plate ends at 360
    EXPECT_EQ(layer.At(50, y), plat::kWhite);   // no replay plate
  }
}

TEST_F(TopBorderTest, StyleOutsideItsRangeLeavesOnlyTheFloorParts) {
  Stage.Attr.BlockType = 4;
  Stage.Attr.BlockVariant = 6;
  Stage.WorkMap[CellIndex(10, 0)] = tcSealedFloor;
  DrawScenery();
  const auto cols = PlateColumns();
  ASSERT_EQ(cols.size(), 32u);
  EXPECT_EQ(cols.begin()->first, 320);
}

}  // namespace
}  // namespace rendertest
