#include "render_fixture.h"

#include <filesystem>
#include <map>
#include <memory>

#include "shell/files/asset_pictures.h"
#include "shell/files/paths.h"
#include "shell/main_unit.h"
#include "shell/replay_log.h"
#include "shell/surfaces.h"
#include "stage/stage_model.h"
#include "support/real_sheets.h"
#include "support/run_folder.h"

namespace fs = std::filesystem;

namespace rendertest {
namespace {

bool g_loaded = false;

const std::map<std::string, std::uint8_t>& Tokens() {
  static const std::map<std::string, std::uint8_t> tokens = {
      {"..", 0},  {"##", 1},  {"H=", 2},  {"KD", 3},  {"P>", 4},  {"Bl", 5},  {"Js", 6},
      {"k.", 7},  {"Ic", 8},  {"Fb", 9},  {"o.", 10}, {"G#", 11}, {"G.", 12}, {"Cl", 13},
      {">>", 14}, {"<<", 15}, {"GL", 16}, {"Br", 17}, {"of", 18}, {"ON", 19}, {"H~", 20},
      {"Wp", 21}, {"Sa", 22}, {"Sb", 23}, {"J1", 24}, {"Sf", 25}, {"^^", 26}, {"Rv", 27},
      {"L0", 28}, {"L1", 29}, {"L2", 30}, {"L3", 31}, {"Hd", 32}, {"Wi", 33}};
  return tokens;
}

}  // namespace

bool SheetsLoaded() { return g_loaded; }

void SetMap(const std::array<std::string, 15>& rows) {
  for (int y = 0; y < MapHeight; ++y) {
    ASSERT_EQ(rows[y].size(), 40u) << "row " << y;
    for (int x = 0; x < MapWidth; ++x) {
      const auto it = Tokens().find(rows[y].substr(2 * x, 2));
      ASSERT_NE(it, Tokens().end()) << "cell " << x << "," << y;
      Stage.WorkMap[CellIndex(x, y)] = it->second;
    }
  }
}

void SetWalledMap() {
  for (int x = 0; x < MapWidth; ++x)
    for (int y = 0; y < MapHeight; ++y)
      Stage.WorkMap[CellIndex(x, y)] = IsBorderCell(x, y) ? tcBlock : tcEmpty;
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
