/*
 * Defines the ending's shared state and the drawing helpers that the scene, the epilogue and the
 * staff roll call. Each helper rounds its extended-precision coordinates with RoundL and draws to
 * the back buffer. The actor accessors return references into the stage's jump-stand table, so
 * writes through them land directly in those slots.
 */
#include "frontend/ending_actors.h"

#include <cmath>

#include "model/stage_model.h"
#include "services/draw.h"
#include "services/overlay.h"
#include "services/surfaces.h"

TEndingState Ending;

namespace ending_draw {

// std::lround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3; the result is then
// narrowed to 32 bits.
std::int32_t RoundL(long double v) { return static_cast<std::int32_t>(std::lround(v)); }

void Sprite(TSheet sheet, int sx, int sy, int maskY, int w, int h, int x, int y) {
  BlitMasked(AssetSheet(sheet), sx, sy, maskY, w, h, Surfaces.BackBuffer, x, y);
}

void Copy(TSheet sheet, int sx, int sy, int w, int h, int x, int y) {
  BlitCopy(AssetSheet(sheet), sx, sy, w, h, Surfaces.BackBuffer, x, y);
}

void Text(int size, plat::Colour colour, std::string_view text, long double x, long double y) {
  // The position is rounded to a whole pixel before it reaches DrawText as a float.
  DrawText(size, colour, text, static_cast<float>(RoundL(x)), static_cast<float>(RoundL(y)));
}

void Triangle(long double x1, long double y1, long double x2, long double y2, long double x3, long double y3) {
  auto r = [](long double v) { return static_cast<float>(RoundL(v)); };
  // FillTriangle takes four corners; repeating the third makes the shape a triangle.
  FillTriangle(plat::kBlack, pmCopy, r(x1), r(y1), r(x2), r(y2), r(x3), r(y3), r(x3), r(y3));
}

void BlackBox(long double x1, long double y1, long double x2, long double y2) {
  DrawBox(plat::kBlack, bsSolid, pmCopy, static_cast<float>(RoundL(x1)), static_cast<float>(RoundL(y1)),
          static_cast<float>(RoundL(x2)), static_cast<float>(RoundL(y2)));
}

}  // namespace ending_draw

float& EndingActorX(int n) { return Stage.JumpStandObjects.X[n]; }
float& EndingActorY(int n) { return Stage.JumpStandObjects.Y[n]; }
std::uint8_t& EndingK0() { return Stage.JumpStandObjects.StandPhase[1]; }
std::uint8_t& EndingK2() { return Stage.JumpStandObjects.StandPhase[3]; }
