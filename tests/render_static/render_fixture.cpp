/*
 * Holds the shared helpers of the render tests: a flag for whether the real sheets loaded, map
 * builders that write Stage.WorkMap, and a filter over the global draw log. RenderTest loads the
 * sheets once per suite. Before each test it clears Stage, MainUnit and the replay seek, makes
 * sure the surfaces exist at screen size, and turns the draw log on. TearDown turns the log off
 * and empties it, so no record carries into the next test.
 */
#include "render_fixture.h"

#include <filesystem>
#include <map>
#include <memory>

#include "files/asset_pictures.h"
#include "files/paths.h"
#include "model/stage_model.h"
#include "services/main_unit.h"
#include "services/replay_log.h"
#include "services/surfaces.h"
#include "support/real_sheets.h"
#include "support/run_folder.h"
#include "support/stage_rows.h"

namespace fs = std::filesystem;

namespace rendertest {
namespace {

bool g_loaded = false;

}  // namespace

bool SheetsLoaded() { return g_loaded; }

void SetMap(const std::array<std::string, 15>& rows) {
  for (int y = 0; y < MapHeight; ++y) {
    ASSERT_EQ(rows[y].size(), 40u) << "row " << y;
    for (int x = 0; x < MapWidth; ++x) {
      // Cell x takes characters 2x and 2x+1 of its row, so "##" at the start of a row is cell 0.
      const std::uint8_t code = harness::TokenCode(rows[y].substr(2 * x, 2));
      Stage.WorkMap[CellIndex(x, y)] = code;
    }
  }
}

void SetWalledMap() {
  for (int x = 0; x < MapWidth; ++x)
    for (int y = 0; y < MapHeight; ++y) Stage.WorkMap[CellIndex(x, y)] = IsBorderCell(x, y) ? tcBlock : tcEmpty;
}

const plat::Bitmap* SheetPtr(int entry) { return &Surfaces.AssetBitmaps[entry]; }

std::vector<plat::DrawRecord> RecordsOn(const plat::Bitmap& dest, const std::string& primitive) {
  std::vector<plat::DrawRecord> out;
  for (const auto& r : plat::DrawLog.Records)
    if (r.dest == &dest && (primitive.empty() || r.primitive == primitive)) out.push_back(r);
  return out;
}

void RenderTest::SetUpTestSuite() { g_loaded = harness::LoadRealSheetsOnce(); }

void RenderTest::SetUp() {
  Stage = {};
  MainUnit = {};
  ReplayLog.ReplaySeek = 0;
  // The surfaces are created only once, judged by the layer's width; later tests just resize them
  // and fill them with black.
  if (Surfaces.StaticLayer.width != kScreenWidth) CreateSurfaces();
  Surfaces.StaticLayer.Resize(kScreenWidth, kScreenHeight, plat::kBlack);
  Surfaces.BackBuffer.Resize(kScreenWidth, kScreenHeight, plat::kBlack);
  plat::EnableDrawLog();
}

void RenderTest::TearDown() {
  plat::DisableDrawLog();
  plat::DrawLog.Records.clear();
  ReplayLog.ReplaySeek = 0;
}

}  // namespace rendertest
