/*
 * Draws the player during a warp, choosing the picture by WarpFrame: standing up to frame 2, a
 * shrinking silhouette for frames 3 to 8, nothing on 9 and 10, a growing silhouette for 11 to 16,
 * and standing at the target after that. kWarpPictures gives each character its sheet and the
 * positions of the four pictures.
 */
#include "render/warp_player.h"

#include "model/stage_model.h"
#include "render/movable_passes.h"
#include "services/draw.h"
#include "services/surfaces.h"

namespace {

struct TWarpPictures {
  TSheet sheet;  // the character's sheet
  // X is the sheet column, Y the picture row and MaskY the mask row. The silhouette phases pass
  // only the mask row.
  int departX, departY, departMaskY;
  int shrinkX, shrinkMaskY;
  int growX, growMaskY;
  int arriveX, arriveY, arriveMaskY;
};

// By CharacterNo (0-4).
constexpr TWarpPictures kWarpPictures[5] = {
    {shChara0, 64, 192, 224, 64, 224, 0, 704, 0, 640, 704},  {shChara1, 64, 576, 608, 64, 608, 0, 608, 0, 576, 608},
    {shChara2Front, 64, 0, 32, 64, 32, 0, 228, 0, 196, 228}, {shChara3, 32, 448, 480, 32, 480, 160, 480, 160, 448, 480},
    {shChara4, 64, 736, 768, 64, 768, 0, 768, 0, 736, 768},
};

}  // namespace

void DrawPlayerWarp() {
  const auto& S = Stage;
  // Characters above 4 draw nothing, which keeps the table index in range.
  if (S.CharacterNo > 4) return;
  const TWarpPictures& p = kWarpPictures[S.CharacterNo];
  const plat::Bitmap& sheet = AssetSheet(p.sheet);
  plat::Bitmap& dest = Surfaces.BackBuffer;
  const int px = CellPixel(S.PlayerX), py = CellPixel(S.PlayerY);
  const int w = S.WarpFrame;
  if (w <= 2) {
    BlitMasked(sheet, p.departX, p.departY, p.departMaskY, 32, 32, dest, px, py);
  } else if (w <= 8) {
    // Narrowing and stretching upward into the warp.
    const int k = w - 3;
    const float kf = static_cast<float>(k);
    const int grow = RoundToInt(5.33f * kf);
    StretchSilhouette(sheet, p.shrinkX, p.shrinkMaskY, p.shrinkMaskY, 32 - grow, 32 + grow, dest,
                      px + RoundToInt(2.36f * kf), py - RoundToInt(4.4f * kf), 32, 32,
                      plat::Rgb(255, 24 + 30 * k, 140 + 14 * k));
  } else if (w <= 10) {
    // Inside the warp: nothing.
  } else if (w <= 16) {
    // Growing back out of the target warp.
    const int m = 16 - w;
    const float mf = static_cast<float>(m);
    StretchSilhouette(sheet, p.growX, p.growMaskY, p.growMaskY, 32 - 5 * m, 32 + 5 * m, dest,
                      px + RoundToInt(2.36f * mf), py - RoundToInt(4.4f * mf), 32, 32,
                      plat::Rgb(255, 174 - 30 * (w - 11), 210 - 14 * (w - 11)));
  } else {
    BlitMasked(sheet, p.arriveX, p.arriveY, p.arriveMaskY, 32, 32, dest, px, py);
  }
}
