// What the ending's cut-scene (frontend/ending_scene.h), its epilogue
// (frontend/epilogue.h), the staff roll and the ending's loop share: the
// cycle of the corner sprites, the actors and the drawing helpers.
//
// The actors live in variables that are free while the ending runs and
// that the play-state reset clears at its exit: the main actor in the
// player's position, three more actors A1..A3 in the X and Y of slots 1..3
// of the jump-stand table, and two counters K0 and K2 in its phase bytes
// of slots 1 and 3.
#pragma once

#include <cstdint>
#include <string_view>

#include "files/sheet_names.h"
#include "platform/bitmap.h"

struct TEndingState {
  // 0..39, 21 at entry, +1 after each drawn frame; animates the corner
  // sprites of the cut-scene.
  std::uint8_t EndingCycle = 0;
};
extern TEndingState Ending;

// The actors' storage (see above).
float& EndingActorX(int n);  // n = 1..3
float& EndingActorY(int n);
std::uint8_t& EndingK0();
std::uint8_t& EndingK2();

// Shared helpers of the scene and the epilogue.
namespace ending_draw {
// Halves away from zero, on the extended-precision value.
std::int32_t RoundL(long double v);
// The pixel of a cell coordinate.
inline std::int32_t Px(float cells) { return RoundL(32.0L * cells); }
// v := v + step, computed in extended precision and stored as 32 bits.
inline void Step(float& v, long double step) { v = static_cast<float>(v + step); }
// Masked sprite: picture at (sx, sy), mask at (sx, maskY) of sheet `sheet`.
void Sprite(TSheet sheet, int sx, int sy, int maskY, int w, int h, int x, int y);
// Opaque copy.
void Copy(TSheet sheet, int sx, int sy, int w, int h, int x, int y);
// A solid black box in pen mode copy.
void BlackBox(long double x1, long double y1, long double x2, long double y2);
// Text at the rounded position.
void Text(int size, plat::Colour colour, std::string_view text, long double x, long double y);
// A solid black triangle in pen mode copy, its corners rounded.
void Triangle(long double x1, long double y1, long double x2, long double y2, long double x3, long double y3);
}  // namespace ending_draw
