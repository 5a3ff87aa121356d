// The static layer as the stage set-up leaves it, for every built-in stage
// of the game's own data: each cell below the top row shows its wall,
// floor or background tile (a masked wall over the background), and the top
// row carries the plates over its tiles.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/builtin_stages.h"
#include "model/stage_model.h"
#include "program/main_loop.h"
#include "render/static_layer.h"
#include "render/static_screens.h"
#include "render/top_border.h"
#include "render_fixture.h"
#include "rules/setup.h"
#include "services/screens.h"
#include "services/surfaces.h"
#include "support/run_folder.h"

namespace rendertest {
namespace {

class SetupLayerTest : public RenderTest {
 protected:
  void TearDown() override {
    Screens = {};
    RenderTest::TearDown();
  }
};

// The pixel the first pass puts at (x, y) of cell code `code`.
plat::Colour CellPixel(std::uint8_t code, int x, int y) {
  const auto& g = AssetSheet(shGround);
  const auto& A = Stage.Attr;
  TTileSource back, tile;
  const bool hasBack = BackTileSource(A.BackType, A.BackVariant, back);
  const plat::Colour backPixel = hasBack ? g.At(back.x + x, back.y + y) : plat::kWhite;
  if (code == tcBlock) {
    if (!BlockTileSource(A.BlockType, A.BlockVariant, tile)) return plat::kWhite;
    if (!tile.masked) return g.At(tile.x + x, tile.y + y);
    return (backPixel & g.At(tile.maskX + x, tile.maskY + y)) | g.At(tile.x + x, tile.y + y);
  }
  if (code == tcIceBlock || code == tcForbiddenFloor || code == tcSealedFloor) {
    const int v = code == tcIceBlock         ? A.IceVariant
                  : code == tcForbiddenFloor ? A.ForbiddenFloorVariant
                                             : A.SealedFloorVariant;
    if (!FloorTileSource(code, v, tile)) return plat::kWhite;
    return g.At(tile.x + x, tile.y + y);
  }
  return backPixel;
}

TEST_F(SetupLayerTest, EveryBuiltinStageGetsItsTilesAndPlates) {
  REQUIRE_SHEETS();
  std::ifstream in(harness::BinaryPath("brimaxdata/map.dat"), std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  TBuiltinStageData data;
  ASSERT_TRUE(DecodeMapData(bytes, data));

  InstallStaticRenderScreens();
  plat::DisableDrawLog();
  const auto& g = AssetSheet(shGround);
  const auto& layer = Surfaces.StaticLayer;
  for (int n = 0; n < BuiltinStagesChecked; ++n) {
    SCOPED_TRACE("stage " + std::to_string(n));
    Stage = {};
    Stage.BuiltinStages = data.Stages;
    Stage.BuiltinStageAttrs = data.Attrs;
    Stage.StageNo = static_cast<std::uint8_t>(n);
    Surfaces.StaticLayer.Resize(kScreenWidth, kScreenHeight, plat::kWhite);
    ResetPlayState();
    LoadBuiltinStage();
    const TCellMap codes = Stage.WorkMap;
    SetupStage();

    int tx = 0, sy = 0;
    const bool plates = PlateStripSource(Stage.Attr.BlockType, Stage.Attr.BlockVariant, tx, sy);
    const int phase = Stage.Attr.BlockType == 0 ? 24 : 0;
    const int stageRight = n >= 9 ? 367 : 360;
    for (int cx = 0; cx < MapWidth; ++cx) {
      for (int cy = 0; cy < MapHeight; ++cy) {
        const std::uint8_t code = codes[CellIndex(cx, cy)];
        if (code == tcLadder) continue;  // the set-up draws the ladder over it
        for (int y = 0; y < 32; ++y) {
          for (int x = 0; x < 32; ++x) {
            const int px = 32 * cx + x, py = 32 * cy + y;
            plat::Colour want = CellPixel(code, x, y);
            const bool inPlate =
                cy == 0 && py >= 5 && py <= 26 && ((px >= 273 && px <= stageRight) || (px >= 549 && px <= 637));
            if (inPlate && plates) want = g.At(tx + (px + phase) % 32, sy + py - 5);
            if (inPlate && code != tcBlock) continue;  // a floor's own strip
            ASSERT_EQ(layer.At(px, py), want) << "pixel " << px << "," << py;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace rendertest
