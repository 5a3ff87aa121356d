/*
 * Paints the top border plates into StaticLayer, in rows 5 to 26. DrawScenery looks up the wall
 * style's plate texture with PlateStripSource and tiles it across each plate with DrawStrip.
 * DrawFloorParts then repaints, piece by piece from kParts, the parts over top-row cells that hold
 * ice, forbidden or sealed floor. The replay plate is drawn only in replay mode, and the stage
 * plate widens for two-digit stage numbers.
 */
#include "render/top_border.h"

#include <algorithm>

#include "files/progress.h"
#include "model/stage_model.h"
#include "render/layer_copy.h"
#include "services/main_unit.h"
#include "services/surfaces.h"

namespace {

constexpr int kPlateTop = 5;
constexpr int kPlateRows = 22;

// firstColumn and lastColumn pick which kParts entries belong to a plate; left and right bound its
// wall texture.
struct TPlate {
  int left, right;              // pixel columns, inclusive
  int firstColumn, lastColumn;  // top border cells under it
};

// The part of a plate over top border cell c.
struct TPart {
  int column, left, right;
};
// The pixel span of a plate over each top-row cell. The end cells are cut to the plate edges: cell
// 0 starts at 5 and cell 11 ends at 360.
constexpr TPart kParts[] = {
    {0, 5, 31},     {1, 32, 63},    {2, 64, 91},    {8, 273, 287},  {9, 288, 319},
    {10, 320, 351}, {11, 352, 360}, {17, 549, 575}, {18, 576, 607}, {19, 608, 637},
};

// Pixel columns left..right of the plate: column x takes sheet column
// tx + ((x + phase) mod 32), copied in runs that stay within one tile.
void DrawStrip(int tx, int sy, int phase, int left, int right) {
  const plat::Bitmap& sheet = AssetSheet(shGround);
  // Copies run up to the next tile edge. With phase 24 and left 273, the first run starts at sheet
  // column tx + 9 and is 23 pixels wide (273 to 295), then full 32-pixel runs follow from 296.
  for (int x = left; x <= right;) {
    const int col = (x + phase) % 32;
    const int run = std::min(32 - col, right - x + 1);
    LayerCopy(sheet, tx + col, sy, run, kPlateRows, x, kPlateTop);
    x += run;
  }
}

void DrawFloorParts(const TPlate& plate) {
  const auto& S = Stage;
  for (const TPart& part : kParts) {
    if (part.column < plate.firstColumn || part.column > plate.lastColumn) continue;
    int tx, sy;
    // Only the plate part over top-row cell (column, 0) changes; other codes keep the wall
    // texture.
    switch (S.WorkMap[CellIndex(part.column, 0)]) {
      case tcIceBlock:
        tx = 192 + 32 * S.Attr.IceVariant;
        sy = 613;
        break;
      case tcForbiddenFloor:
        tx = 352 + 32 * S.Attr.ForbiddenFloorVariant;
        sy = 613;
        break;
      case tcSealedFloor:
        tx = 192 + 32 * S.Attr.SealedFloorVariant;
        sy = 645;
        break;
      default: continue;
    }
    // Phase 0 lines the floor texture up with the 32-pixel cells below it.
    DrawStrip(tx, sy, 0, part.left, part.right);
  }
}

}  // namespace

bool PlateStripSource(int type, int v, int& tx, int& sy) {
  // Both the type and the variant must fall inside BlockVariantMax, so every table index below,
  // including case 14's arrays, stays in range.
  if (type < 0 || type >= static_cast<int>(BlockVariantMax.size())) return false;
  if (v < 0 || v > BlockVariantMax[type]) return false;
  auto set = [&](int x, int y) {
    tx = x;
    sy = y;
  };
  switch (type) {
    case 0: set(32 * v, 5); break;
    case 1: set(32 * v, 37); break;
    case 2: v <= 3 ? set(32 * v, 69) : set(32 * v + 160, 421); break;
    case 3: v <= 2 ? set(32 * v + 192, 101) : set(32 * v - 96, 133); break;
    case 4: v <= 2 ? set(32 * v + 192, 133) : set(32 * v - 96, 165); break;
    // The first three start one row higher than the other tiles' plates.
    case 5: v <= 2 ? set(32 * v, 100) : set(32 * v - 96, 581); break;
    case 6: v <= 1 ? set(32 * v + 352, 69) : set(384, 101); break;
    case 7:
      if (v <= 1)
        set(128, 357);
      else if (v <= 6)
        set(32 * v - 64, 773);
      else
        set(32 * v - 96, 357);
      break;
    case 8: set(64 * v + 32, 229); break;
    case 9: v <= 3 ? set(32 * v, 357) : set(32 * v - 128, 709); break;
    case 10:
      if (v <= 2)
        set(32 * v + 128, 293);
      else if (v == 3)
        set(288, 293);
      else
        set(352, 165);
      break;
    case 11: set(32 * v + 256, 517); break;
    case 12:
      if (v == 0)
        set(256, 645);
      else if (v == 1)
        set(320, 165);
      else
        set(224, 293);
      break;
    case 13: set(32 * v, 645); break;
    case 14: {
      static constexpr int xs[] = {32, 96, 256, 320, 128};
      static constexpr int ys[] = {293, 293, 293, 357, 37};
      set(xs[v], ys[v]);
      break;
    }
    case 15: set(32 * v, 517); break;
    case 16:
      if (v <= 1)
        set(32 * v + 320, 293);
      else if (v <= 4)
        set(32 * v + 160, 357);
      else
        set(384, 357);
      break;
    case 17: v <= 8 ? set(32 * v, 421) : set(352, 357); break;
  }
  return true;
}

void DrawScenery() {
  const auto& S = Stage;
  const bool replay = MainUnit.PlayMode == pmReplay;
  // A two-digit stage number (10-55) needs the wider stage plate.
  const bool wide = S.StageNo >= 9 && S.StageNo <= kLastBuiltinStage;
  const TPlate replayPlate{5, 91, 0, 2};
  const TPlate stagePlate{273, wide ? 367 : 360, 8, 11};
  const TPlate keyPlate{549, 637, 17, 19};

  int tx, sy;
  if (PlateStripSource(S.Attr.BlockType, S.Attr.BlockVariant, tx, sy)) {
    // Only block type 0 shifts its texture: pixel x takes sheet column (x + 24) mod 32.
    const int phase = S.Attr.BlockType == 0 ? 24 : 0;
    if (replay) DrawStrip(tx, sy, phase, replayPlate.left, replayPlate.right);
    DrawStrip(tx, sy, phase, stagePlate.left, stagePlate.right);
    DrawStrip(tx, sy, phase, keyPlate.left, keyPlate.right);
  }
  // Floor parts are drawn after the wall strips so they replace them. They are drawn even when the
  // wall style has no plate source.
  if (replay) DrawFloorParts(replayPlate);
  DrawFloorParts(stagePlate);
  DrawFloorParts(keyPlate);
}
