// Shared set-up of the stage-frame tests: the game's real sheets loaded once
// from a temporary program folder, every module the frame touches reset
// before each test, a walled field with objects placed in it (cell code and
// object table together), a sound component whose effects can be told
// apart, and readers of the draw-call records.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/sheet_names.h"
#include "media/sorvel.h"
#include "platform/bitmap.h"
#include "platform/draw_log.h"
#include "support/needs.h"
#include "support/session.h"

namespace frametest {

bool SheetsLoaded();

// A sheet as the records name their source.
const plat::Bitmap* Sheet(TSheet sheet);
// The sheet of the file "dataN.dat".
const plat::Bitmap* SheetOfFile(int n);
const plat::Bitmap* SheetM1();

// A walled field: blocks round the border, empty inside.
void SetWalledField();
// Puts an object of tile code `code` in cell (x, y): the cell's code and a
// new slot of the kind's table (float cells for the movable kinds and the
// lifts). Returns the slot. Warps fill slots 1 and 2; the goal sets GoalX/Y.
int Place(std::uint8_t code, int x, int y);

// Records on the back buffer (of one primitive when given), and those of
// them whose source is `src`.
std::vector<plat::DrawRecord> BackRecords(const std::string& primitive = {});
std::vector<plat::DrawRecord> RecordsFrom(const plat::Bitmap* src, const std::string& primitive = {});
// A record's arguments as "Primitive a,b,c,..." for compact comparisons.
std::string Describe(const plat::DrawRecord& r);
std::vector<std::string> Describe(const std::vector<plat::DrawRecord>& rs);
// Clears the records gathered so far.
void ForgetDraws();

class FrameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Effects (1..31) now on the three effect channels, in channel order,
  // zeros left out; ForgetEffects empties the channels.
  std::vector<int> EffectsOnChannels() const;
  void ForgetEffects();
  // Builds a shown window for the present (false when none can be made).
  bool MakeWindow();

  std::unique_ptr<harness::Session> session;
  TSorvel sound;
};

#define REQUIRE_SHEETS()            \
  if (!::frametest::SheetsLoaded()) \
  BRIMAX_MISSING(harness::Need::Data) << "the game's sheets are not built (build the target gamedata)"

}  // namespace frametest
