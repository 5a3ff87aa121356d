/*
 * Supports the helpers declared in sprite_fixture.h. The suite loads the real sheets once and
 * records whether that worked. Each SetUp restores the stage, the main unit and the replay flags,
 * then turns the draw log on, and TearDown turns it off and clears it. Calls() turns the log's
 * back-buffer records into Call values by mapping each source bitmap to its AssetBitmaps index, so
 * tests can compare them with what Blit, Blit32, BlitX, Sil and Ring build. Forget() clears the
 * records between draws inside one test.
 */
#include "sprite_fixture.h"

#include <filesystem>
#include <map>

#include "files/asset_pictures.h"
#include "files/paths.h"
#include "model/stage_model.h"
#include "platform/draw_log.h"
#include "services/main_unit.h"
#include "services/replay_log.h"
#include "services/screens.h"
#include "services/surfaces.h"
#include "support/real_sheets.h"
#include "support/run_folder.h"
#include "support/stage_rows.h"

namespace fs = std::filesystem;

namespace spritetest {
namespace {

bool g_loaded = false;

// Returns the slot of src in AssetBitmaps (1 to kAssetBitmapCount). It returns 0 when there is no
// source, as for ellipses, and -1 for any other bitmap, such as a surface that is not a sheet.
int SheetOf(const plat::Bitmap* src) {
  for (int i = 1; i <= kAssetBitmapCount; ++i)
    if (src == &Surfaces.AssetBitmaps[i]) return i;
  return src == nullptr ? 0 : -1;
}

}  // namespace

bool SheetsLoaded() { return g_loaded; }

std::ostream& operator<<(std::ostream& os, const Call& c) {
  os << c.primitive << " sheet " << c.sheet << " {";
  for (int a : c.args) os << a << ",";
  os << "}";
  if (c.colour != 0) os << " colour " << std::hex << c.colour << std::dec;
  return os;
}

Call Blit(int sheet, int sx, int py, int my, int w, int h, int dx, int dy) {
  return {"BlitMasked", sheet, {sx, py, my, w, h, dx, dy}};
}
// The mask row is py + 32. For example, Blit32(S0, 32, 448, ...) expects mask row 480, width 32
// and height 32.
Call Blit32(int sheet, int sx, int py, int dx, int dy) { return Blit(sheet, sx, py, py + 32, 32, 32, dx, dy); }
Call BlitX(int sheet, int px, int mx, int sy, int w, int h, int dx, int dy) {
  return {"BlitMaskedX", sheet, {px, mx, sy, w, h, dx, dy}};
}
Call Sil(int sheet, int sx, int my, int w, int h, int dx, int dy, plat::Colour colour) {
  return {"BlitSilhouette", sheet, {sx, my, w, h, dx, dy}, colour};
}
Call Ring(plat::Colour colour, int x1, int y1, int x2, int y2) { return {"DrawEllipse", 0, {x1, y1, x2, y2}, colour}; }

std::vector<Call> Calls() {
  std::vector<Call> out;
  for (const auto& r : plat::DrawLog.Records) {
    // Records aimed at other surfaces are dropped, so only what reaches the back buffer is
    // compared.
    if (r.dest != &Surfaces.BackBuffer) continue;
    Call c{r.primitive, SheetOf(r.src), r.args, 0};
    if (r.primitive == "BlitSilhouette") {
      c.args.erase(c.args.begin() + 1);  // the picture row is never read
      c.colour = r.colour;
    } else if (r.primitive == "DrawEllipse") {
      c.colour = r.colour;
      EXPECT_EQ(r.penMode, 10) << "rings are merged into the frame";
      EXPECT_EQ(r.brushStyle, 1) << "rings are outlines";
    }
    out.push_back(c);
  }
  return out;
}

void Forget() { plat::DrawLog.Records.clear(); }

void SetMap(const std::array<std::string, 15>& rows) {
  for (int y = 0; y < MapHeight; ++y) {
    ASSERT_EQ(rows[y].size(), 40u) << "row " << y;
    for (int x = 0; x < MapWidth; ++x) {
      const std::uint8_t code = harness::TokenCode(rows[y].substr(2 * x, 2));
      Stage.WorkMap[CellIndex(x, y)] = code;
      Stage.BaseMap[CellIndex(x, y)] = code;
    }
  }
}

void SpriteTest::SetUpTestSuite() { g_loaded = harness::LoadRealSheetsOnce(); }

void SpriteTest::SetUp() {
  // Copying a value-initialised stage resets every field, including the maps and object tables
  // that tests fill. The copy is static, so it is built only once.
  static const TStageState kCleanStage{};
  Stage = kCleanStage;
  MainUnit = {};
  ReplayLog.ReplaySeek = 0;
  ReplayLog.ReplayEnded = 0;
  // Surfaces are created only while the back buffer lacks the screen width. Resize then blanks it
  // to black for every test.
  if (Surfaces.BackBuffer.width != kScreenWidth) CreateSurfaces();
  Surfaces.BackBuffer.Resize(kScreenWidth, kScreenHeight, plat::kBlack);
  plat::EnableDrawLog();
}

void SpriteTest::TearDown() {
  plat::DisableDrawLog();
  plat::DrawLog.Records.clear();
  ReplayLog.ReplaySeek = 0;
  ReplayLog.ReplayEnded = 0;
  Screens.DrawPlayer = nullptr;
}

void SpriteTest::Place(int character, int facing, int action, int actionFrames) {
  Stage.CharacterNo = static_cast<std::uint8_t>(character);
  Stage.PlayerFacing = static_cast<std::uint8_t>(facing);
  // Only facings 0 and 1 are stored as the last side facing. Any other facing stores 0.
  Stage.LastSideFacing = facing <= 1 ? static_cast<std::uint8_t>(facing) : 0;
  Stage.PlayerAction = static_cast<std::uint8_t>(action);
  Stage.ActionFrames = static_cast<std::uint8_t>(actionFrames);
  Stage.PlayerX = 5.0f;
  Stage.PlayerY = 7.0f;
}

}  // namespace spritetest
