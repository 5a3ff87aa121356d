// Shared set-up of the player-sprite tests: the game's real sheets loaded
// once from a temporary program folder, the stage and frame state reset
// before every test, and the draw-call records on the back buffer in a
// comparable form.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "support/needs.h"

namespace spritetest {

// The sheets could be loaded (false: the game data is not built).
bool SheetsLoaded();

// One drawing call on the back buffer. Blits: the sheet's AssetBitmaps
// entry and the arguments in call order; silhouettes leave out the picture
// row (they never read it) and carry their colour; ellipses carry their
// four rounded coordinates and colour (sheet 0).
struct Call {
  std::string primitive;
  int sheet = 0;
  std::vector<int> args;
  plat::Colour colour = 0;
  bool operator==(const Call&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Call& c);

Call Blit(int sheet, int sx, int py, int my, int w, int h, int dx, int dy);
// A 32 x 32 frame with its mask 32 rows below.
Call Blit32(int sheet, int sx, int py, int dx, int dy);
Call BlitX(int sheet, int px, int mx, int sy, int w, int h, int dx, int dy);
Call Sil(int sheet, int sx, int my, int w, int h, int dx, int dy, plat::Colour colour);
Call Ring(plat::Colour colour, int x1, int y1, int x2, int y2);

// The calls recorded on the back buffer since the last Forget().
std::vector<Call> Calls();
void Forget();

// 15 rows of 20 two-character cell tokens ("..", "##", "Bl", ...) into
// Stage.WorkMap and Stage.BaseMap.
void SetMap(const std::array<std::string, 15>& rows);

class SpriteTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;
  // Puts the player at cell (5, 7) (pixel (160, 224)) with the character,
  // facing and action given.
  void Place(int character, int facing, int action = 0, int actionFrames = 0);
};

inline constexpr int kX0 = 160;
inline constexpr int kY0 = 224;

// Skips the test when the game data is not built (fails it where the run
// needs the data: support/needs.h).
#define REQUIRE_SHEETS()             \
  if (!::spritetest::SheetsLoaded()) \
  BRIMAX_MISSING(harness::Need::Data) << "the game's sheets are not built (build the target gamedata)"

}  // namespace spritetest
