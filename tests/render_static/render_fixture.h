// Shared set-up of the static-layer, border-plate, preview and counter
// tests: the game's real sheets loaded once from a temporary program
// folder, the stage and frame state reset before every test, a map built
// from rows of cell tokens, and readers of the draw-call records.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/draw_log.h"
#include "support/needs.h"

namespace rendertest {

// The sheets could be loaded (false: the game data is not built).
bool SheetsLoaded();

// 15 rows of 20 two-character cell tokens ("..", "##", "Ic", ...) into
// Stage.WorkMap.
void SetMap(const std::array<std::string, 15>& rows);
// A map of walls around an empty field.
void SetWalledMap();

// The sheet of AssetBitmaps entry i.
const plat::Bitmap* SheetPtr(int entry);

// Records of one primitive (all when empty) whose destination is dest.
std::vector<plat::DrawRecord> RecordsOn(const plat::Bitmap& dest, const std::string& primitive = {});

class RenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;
};

// Skips the test when the game data is not built (fails it where the run
// needs the data: support/needs.h).
#define REQUIRE_SHEETS()             \
  if (!::rendertest::SheetsLoaded()) \
  BRIMAX_MISSING(harness::Need::Data) << "the game's sheets are not built (build the target gamedata)"

}  // namespace rendertest
