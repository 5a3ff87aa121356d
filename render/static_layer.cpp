/*
 * Builds StaticLayer from WorkMap. DrawStaticLayer walks every cell and gives it a wall tile, a
 * floor tile or a background tile from the ground sheet, chosen by the stage's style attributes.
 * It then paints the top border plates. The tile lookups return false for styles they do not know,
 * and the cell is then left unpainted.
 */
#include "render/static_layer.h"

#include "model/stage_model.h"
#include "render/layer_copy.h"
#include "render/top_border.h"
#include "services/surfaces.h"

namespace {

const plat::Bitmap& GroundSheet() { return AssetSheet(shGround); }

// Cell (3, 2) lands at pixel (96, 64). A masked tile is ANDed through its mask and then painted,
// so the pixels already there show through its gaps. An unmasked tile simply replaces the 32x32
// square.
void DrawTile(const TTileSource& t, int column, int row) {
  const int dx = 32 * column, dy = 32 * row;
  if (t.masked) {
    LayerAnd(GroundSheet(), t.maskX, t.maskY, 32, 32, dx, dy);
    LayerPaint(GroundSheet(), t.x, t.y, 32, 32, dx, dy);
  } else {
    LayerCopy(GroundSheet(), t.x, t.y, 32, 32, dx, dy);
  }
}

}  // namespace

void DrawBlockTile(int column, int row) {
  const auto& A = Stage.Attr;
  TTileSource t;
  if (!BlockTileSource(A.BlockType, A.BlockVariant, t)) return;
  // A masked wall tile needs the background painted under it first, otherwise its gaps would show
  // whatever the layer held before.
  if (t.masked) DrawBackTile(column, row);
  DrawTile(t, column, row);
}

void DrawBackTile(int column, int row) {
  const auto& A = Stage.Attr;
  TTileSource t;
  if (BackTileSource(A.BackType, A.BackVariant, t)) DrawTile(t, column, row);
}

void DrawStaticLayer() {
  const auto& S = Stage;
  for (int x = 0; x < MapWidth; ++x) {
    for (int y = 0; y < MapHeight; ++y) {
      const std::uint8_t code = S.WorkMap[CellIndex(x, y)];
      TTileSource floor;
      if (code == tcBlock) {
        DrawBlockTile(x, y);
      } else if (code == tcIceBlock || code == tcForbiddenFloor || code == tcSealedFloor) {
        const int v = code == tcIceBlock         ? S.Attr.IceVariant
                      : code == tcForbiddenFloor ? S.Attr.ForbiddenFloorVariant
                                                 : S.Attr.SealedFloorVariant;
        if (FloorTileSource(code, v, floor)) DrawTile(floor, x, y);
      } else {
        DrawBackTile(x, y);
      }
    }
  }
  // The plates come after the cells, so they cover part of the top row.
  DrawScenery();
}
