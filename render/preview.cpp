/*
 * Draws a reduced preview of the stage onto the static layer, with 28-pixel cells shifted 32
 * pixels to the right. DrawStagePreview empties the object tables and counters and blacks out the
 * back buffer and layer. It then paints each WorkMap cell as a block, floor or background tile.
 * BuildTables scans the map a second time: it draws ladders at once, records the start and goal,
 * and files every other object into its table's next slot. DrawObjects then draws those tables in
 * a fixed order, ending with the goal and the player. Tiles come either from prepared 28-pixel
 * copies on the preview sheets or from 32-pixel ground tiles shrunk to fit.
 */
#include "render/preview.h"

#include "model/ground_tiles.h"
#include "model/stage_model.h"
#include "platform/raster.h"
#include "render/layer_copy.h"
#include "services/draw.h"
#include "services/main_unit.h"
#include "services/replay_log.h"
#include "services/surfaces.h"

namespace {

constexpr int kCell = 28;

// Every draw in this file goes to the static layer, never straight to the back buffer.
plat::Bitmap& Layer() { return Surfaces.StaticLayer; }

// Column 3 lands at x = 32 + 84 = 116, and row 3 at y = 84.
int CellX(int column) { return 32 + kCell * column; }
int CellY(int row) { return kCell * row; }

// A 28 x 28 copy.
void Copy(TSheet sheet, int sx, int sy, int column, int row) {
  BlitCopy(AssetSheet(sheet), sx, sy, kCell, kCell, Layer(), CellX(column), CellY(row));
}
// A 28 x 28 masked sprite, the mask in the same column.
void Masked(TSheet sheet, int sx, int pictureY, int maskY, int dx, int dy) {
  BlitMasked(AssetSheet(sheet), sx, pictureY, maskY, kCell, kCell, Layer(), dx, dy);
}
void MaskedAtCell(TSheet sheet, int sx, int pictureY, int maskY, int column, int row) {
  Masked(sheet, sx, pictureY, maskY, CellX(column), CellY(row));
}
// The 32-pixel ground tile reduced to 28 pixels.
void Stretched(const TTileSource& t, int column, int row) {
  StretchCopy(AssetSheet(shGround), t.x, t.y, kCell, kCell, Layer(), CellX(column), CellY(row), 32, 32);
}
// The prepared 28-pixel copy of a ground tile, at 7/8 of its place.
void Prepared(const TTileSource& t, int column, int row) {
  // Integer scaling maps a 32-pixel grid onto the 28-pixel one: a tile at (64, 96) in the ground
  // sheet is read from (56, 84).
  Copy(shPreviewGround, 7 * t.x / 8, 7 * t.y / 8, column, row);
}

// A new slot of a table, or 0 when the table is full (the extra cells of
// that kind are left out of the preview).
template <typename Table>
int NewSlot(Table& table) {
  // Slots are numbered from 1 and Count is the last one used, so 0 can mean "full"; callers test
  // it as false and write nothing.
  if (table.Count >= MaxObjects) return 0;
  return ++table.Count;
}
template <typename Table>
void AddCell(Table& table, int x, int y) {
  if (const int k = NewSlot(table)) {
    table.X[k] = x;
    table.Y[k] = y;
  }
}

// Must run before BuildTables; otherwise the tables would keep the slots of the previous preview
// and new cells would be appended after them.
void ClearTables() {
  auto& S = Stage;
  MainUnit.HintShown = 0;
  S.ConveyorFlash = 0;
  ClearObjectSlotBytes();
  S.BarriersGone = 0;
  S.WarpAnimTick = 0;
  ClearObjectCounts();
}

void DrawFloorPreview(int code, int column, int row) {
  const auto& A = Stage.Attr;
  switch (code) {
    case tcIceBlock: {
      // Indexed by IceVariant; a variant above 4 draws nothing, so the cell stays black because no
      // background tile is drawn under floors either.
      static constexpr int xs[] = {196, 224, 336, 336, 280};
      static constexpr int ys[] = {0, 0, 168, 140, 28};
      if (A.IceVariant <= 4) Copy(shPreviewGround, xs[A.IceVariant], ys[A.IceVariant], column, row);
      break;
    }
    // Variants sit side by side one cell apart, e.g. ForbiddenFloorVariant 1 reads from x = 280.
    case tcForbiddenFloor: Copy(shPreviewGround, 252 + kCell * A.ForbiddenFloorVariant, 0, column, row); break;
    case tcSealedFloor: Copy(shPreviewGround, 308 + kCell * A.SealedFloorVariant, 0, column, row); break;
  }
}

// Second pass: ladders drawn at once, every other object into its table.
void BuildTables() {
  auto& S = Stage;
  for (int x = 0; x < MapWidth; ++x) {
    for (int y = 0; y < MapHeight; ++y) {
      const std::uint8_t c = S.WorkMap[CellIndex(x, y)];
      switch (c) {
        case tcLadder: MaskedAtCell(shPreviewObjects, kCell * S.Attr.LadderVariant, 392, 420, x, y); break;
        case tcStart:
          // Stored as floats like the play position; DrawObjects rounds them back to a cell.
          S.PlayerX = static_cast<float>(x);
          S.PlayerY = static_cast<float>(y);
          break;
        case tcGoal:
          S.GoalX = x;
          S.GoalY = y;
          break;
        case tcKeyDoor: AddCell(S.KeyDoorObjects, x, y); break;
        case tcKey: AddCell(S.KeyObjects, x, y); break;
        case tcMagicBall: AddCell(S.MagicBallObjects, x, y); break;
        case tcGateClosed:
        case tcGateOpen:
          if (const int k = NewSlot(S.GateObjects)) {
            S.GateObjects.X[k] = x;
            S.GateObjects.Y[k] = y;
            // State 22 marks a closed gate; DrawObjects draws picture column 56 for it and 84 for
            // any other state.
            if (c == tcGateClosed) S.GateObjects.State[k] = 22;
          }
          break;
        case tcCloud: AddCell(S.CloudObjects, x, y); break;
        case tcConveyorRight: AddCell(S.ConveyorRightObjects, x, y); break;
        case tcConveyorLeft: AddCell(S.ConveyorLeftObjects, x, y); break;
        case tcBarrier: AddCell(S.BarrierObjects, x, y); break;
        case tcOffBlock:
        case tcOnBlock:
          if (const int k = NewSlot(S.OnOffBlockObjects)) {
            S.OnOffBlockObjects.X[k] = x;
            S.OnOffBlockObjects.Y[k] = y;
            // On blocks get State 7; DrawObjects draws State 0 from the off rows (56/84) and any
            // other value from the on rows (0/28).
            if (c == tcOnBlock) S.OnOffBlockObjects.State[k] = 7;
          }
          break;
        case tcRopeLadder: AddCell(S.RopeLadderObjects, x, y); break;
        case tcWarp: AddCell(S.WarpObjects, x, y); break;
        case tcUpdraft: AddCell(S.UpdraftObjects, x, y); break;
        case tcHandle: AddCell(S.HandleObjects, x, y); break;
        case tcInertWarp: AddCell(S.InertWarpObjects, x, y); break;
        case tcBalloon: AddCell(S.BalloonObjects, x, y); break;
        case tcJumpStand: AddCell(S.JumpStandObjects, x, y); break;
        case tcOneShotStand: AddCell(S.OneShotStandObjects, x, y); break;
        case tcConveyorReverser: AddCell(S.ConveyorReverserObjects, x, y); break;
        case tcSwitchA:
        case tcSwitchB:
          if (const int k = NewSlot(S.SwitchObjects)) {
            S.SwitchObjects.X[k] = static_cast<float>(x);
            S.SwitchObjects.Y[k] = static_cast<float>(y);
            if (c == tcSwitchA) S.SwitchObjects.SwitchIsA[k] = 1;
          }
          break;
        case tcLift:
        case tcLift1:
        case tcLift2:
        case tcLift3:
          if (const int k = NewSlot(S.LiftObjects)) {
            S.LiftObjects.X[k] = static_cast<float>(x);
            S.LiftObjects.Y[k] = static_cast<float>(y);
            // The offset of the code from tcLift; DrawObjects uses it to pick column 168 + 28 ×
            // LiftType.
            S.LiftObjects.LiftType[k] = c - tcLift;
          }
          break;
        default: break;
      }
    }
  }
}

// Every slot of a cell table, masked at its cell.
template <typename Table>
void DrawCells(const Table& table, TSheet sheet, int sx, int pictureY, int maskY) {
  // Slots 1 to Count inclusive, matching how NewSlot hands them out.
  for (int k = 1; k <= table.Count; ++k) MaskedAtCell(sheet, sx, pictureY, maskY, table.X[k], table.Y[k]);
}
// Every slot of a float table, at its rounded cell.
template <typename Table>
void DrawMovables(const Table& table, TSheet sheet, int sx, int pictureY, int maskY) {
  for (int k = 1; k <= table.Count; ++k)
    MaskedAtCell(sheet, sx, pictureY, maskY, RoundToInt(table.X[k]), RoundToInt(table.Y[k]));
}

void DrawConveyors(const TCellObjectTable& table, int pictureY) {
  const int v = Stage.Attr.ConveyorVariant;
  // These variants are copied opaque; the rest are masked with the mask one cell below the
  // picture, e.g. right conveyors at row 112 with mask 140.
  const bool copied = v <= 2 || v == 7 || v == 8;
  for (int k = 1; k <= table.Count; ++k) {
    if (copied)
      Copy(shPreviewObjects, kCell * v, pictureY, table.X[k], table.Y[k]);
    else
      MaskedAtCell(shPreviewObjects, kCell * v, pictureY, pictureY + kCell, table.X[k], table.Y[k]);
  }
}

void DrawObjects() {
  const auto& S = Stage;
  const auto& A = S.Attr;
  // Later draws land on top in a shared cell, so the goal and player, drawn last, are never hidden
  // by an object.
  DrawMovables(S.BalloonObjects, shPreviewItems, kCell * A.BalloonVariant, 56, 84);
  DrawMovables(S.JumpStandObjects, shPreviewFixed, 28, 0, 28);
  DrawMovables(S.OneShotStandObjects, shPreviewFixed, 140, 0, 28);
  DrawCells(S.KeyObjects, shPreviewObjects, kCell * A.KeyVariant, 224, 252);
  DrawCells(S.KeyDoorObjects, shPreviewFixed, 0, 0, 28);
  DrawCells(S.MagicBallObjects, shPreviewItems, kCell * A.MagicBallVariant, 0, 28);
  for (int k = 1; k <= S.GateObjects.Count; ++k)
    MaskedAtCell(shPreviewFixed, S.GateObjects.State[k] == 22 ? 56 : 84, 0, 28, S.GateObjects.X[k], S.GateObjects.Y[k]);
  DrawCells(S.CloudObjects, shPreviewClouds, kCell * A.CloudVariant, 0, 28);
  DrawConveyors(S.ConveyorRightObjects, 112);
  DrawConveyors(S.ConveyorLeftObjects, 168);
  DrawCells(S.BarrierObjects, shPreviewObjects, kCell * A.BarrierVariant, 336, 364);
  for (int k = 1; k <= S.OnOffBlockObjects.Count; ++k) {
    const bool off = S.OnOffBlockObjects.State[k] == 0;
    MaskedAtCell(shPreviewOnOff, kCell * A.OnOffVariant, off ? 56 : 0, off ? 84 : 28, S.OnOffBlockObjects.X[k],
                 S.OnOffBlockObjects.Y[k]);
  }
  DrawCells(S.RopeLadderObjects, shPreviewObjects, kCell * A.RopeLadderVariant, 448, 476);
  DrawCells(S.WarpObjects, shPreviewFixed, 112, 0, 28);
  for (int k = 1; k <= S.SwitchObjects.Count; ++k) {
    const bool a = S.SwitchObjects.SwitchIsA[k] == 1;
    MaskedAtCell(shPreviewObjects, kCell * A.SwitchVariant, a ? 560 : 616, a ? 588 : 644,
                 RoundToInt(S.SwitchObjects.X[k]), RoundToInt(S.SwitchObjects.Y[k]));
  }
  DrawCells(S.UpdraftObjects, shPreviewObjects, kCell * A.UpdraftVariant, 784, 812);
  DrawMovables(S.ConveyorReverserObjects, shPreviewObjects, kCell * A.ConveyorReverserVariant, 840, 868);
  for (int k = 1; k <= S.LiftObjects.Count; ++k)
    Masked(shPreviewFixed, 168 + kCell * S.LiftObjects.LiftType[k], 0, 28, CellX(RoundToInt(S.LiftObjects.X[k])),
           RoundToInt(kCell * S.LiftObjects.Y[k] - 2.625f));
  DrawCells(S.HandleObjects, shPreviewFixed, 280, 0, 28);
  DrawCells(S.InertWarpObjects, shPreviewFixed, 308, 0, 28);
  // The goal picture depends only on whether StageCharacter is 0 (column 28) or not (column 0).
  MaskedAtCell(shPreviewObjects, A.StageCharacter == 0 ? 28 : 0, 0, 28, S.GoalX, S.GoalY);
  // Each character has two facing columns: StageCharacter 1 with StartFacing 1 reads column 28 +
  // 56 = 84.
  MaskedAtCell(shPreviewCharacters, kCell * A.StartFacing + 56 * A.StageCharacter, 0, 28, RoundToInt(S.PlayerX),
               RoundToInt(S.PlayerY));
}

}  // namespace

namespace {

// Whether the preview sheet holds a prepared 28-pixel copy of a block
// (back false) or background tile (back true); the others are reduced from
// the 32-pixel tile. The walls of types 15-17 the callers draw themselves.
bool HasPreparedTile(int type, int v, bool back) {
  switch (type) {
    case 1:
    case 3:
    case 7:
    case 9:
    case 10:
    case 11: return true;
    case 12: return v == 1;
    // Type 14 has prepared copies for variants 2 and 3 in both layers, and for variant 6 only as a
    // background tile.
    case 14: return v == 2 || v == 3 || (back && v == 6);
    case 16: return v == 2;
    case 17: return back && (v == 1 || v == 2 || v == 9);
    case 19: return back && (v == 1 || v == 2);
    default: return false;  // 0, 2, 4, 5, 6, 8, 13, 18
  }
}

// Every tile that does not take a special wall path ends here, choosing between the prepared copy
// and the shrunk ground tile.
void GroundTile(const TTileSource& t, int type, int v, bool back, int column, int row) {
  if (HasPreparedTile(type, v, back))
    Prepared(t, column, row);
  else
    Stretched(t, column, row);
}

}  // namespace

void DrawBlockTilePreview(int column, int row) {
  const auto& A = Stage.Attr;
  const int type = A.BlockType, v = A.BlockVariant;
  TTileSource t;
  // With no source for this type and variant the cell is left as the black fill.
  if (!BlockTileSource(type, v, t)) return;
  switch (type) {
    case 15:
      // The background goes down first; the wall is then ANDed through the mask at (336, 392) and
      // painted over it.
      DrawBackTilePreview(column, row);
      // The wall's AND and paint go straight onto the layer; like every
      // other preview tile they are left out while a replay seeks.
      if (ReplayLog.ReplaySeek != 0) return;
      LayerAnd(AssetSheet(shPreviewGround), 336, 392, kCell, kCell, CellX(column), CellY(row));
      LayerPaint(AssetSheet(shPreviewWall15), kCell * v, 0, kCell, kCell, CellX(column), CellY(row));
      return;
    case 16:
      // Only variant 0 of type 16 has a wall picture; other variants fall through to GroundTile.
      if (v == 0) return Copy(shPreviewWall16, 0, 0, column, row);
      break;
    case 17:
      // Type 17 is an overlay: background first, then a masked picture chosen by variant, with
      // shrunk masked ground as the fallback.
      DrawBackTilePreview(column, row);
      if (v == 1 || v == 2) {
        MaskedAtCell(shPreviewGround, kCell * v, 336, 392, column, row);
      } else if (v == 4 || v == 5 || v == 8) {
        // Wall17 pictures sit in row 0 with their masks 56 rows lower; the background versions use
        // row 28 of the same columns.
        MaskedAtCell(shPreviewWall17, v == 4 ? 0 : v == 5 ? 28 : 56, 0, 56, column, row);
      } else if (v == 9) {
        MaskedAtCell(shPreviewGround, 308, 280, 392, column, row);
      } else {
        StretchMasked(AssetSheet(shGround), t.x, t.y, t.maskY, kCell, kCell, Layer(), CellX(column), CellY(row), 32,
                      32);
      }
      return;
  }
  GroundTile(t, type, v, false, column, row);
}

void DrawBackTilePreview(int column, int row) {
  const auto& A = Stage.Attr;
  const int type = A.BackType, v = A.BackVariant;
  TTileSource t;
  if (!BackTileSource(type, v, t)) return;
  switch (type) {
    // The background form of the type-15 wall is row 28 of its sheet, the block form row 0.
    case 15: return Copy(shPreviewWall15, kCell * v, 28, column, row);
    case 16:
      if (v == 0) return Copy(shPreviewWall16, 0, 28, column, row);
      break;
    case 17:
      if (v == 4 || v == 5 || v == 8) return Copy(shPreviewWall17, v == 4 ? 0 : v == 5 ? 28 : 56, 28, column, row);
      break;
  }
  GroundTile(t, type, v, true, column, row);
}

void DrawStagePreview() {
  auto& S = Stage;
  ClearTables();

  // Both surfaces start black so cells with no tile and areas outside the map stay black.
  plat::FillRect(Surfaces.BackBuffer, 0, 0, 646, 486, plat::kBlack);
  plat::FillRect(Surfaces.StaticLayer, 0, 0, 646, 446, plat::kBlack);
  DrawBox(plat::kBlack, bsSolid, pmCopy, 0, 0, 646, 446);

  // The tile pass comes before BuildTables, so ladders and objects are masked over finished tiles.
  for (int x = 0; x < MapWidth; ++x) {
    for (int y = 0; y < MapHeight; ++y) {
      const std::uint8_t c = S.WorkMap[CellIndex(x, y)];
      if (c == tcBlock)
        DrawBlockTilePreview(x, y);
      else if (c == tcIceBlock || c == tcForbiddenFloor || c == tcSealedFloor)
        DrawFloorPreview(c, x, y);
      else
        DrawBackTilePreview(x, y);
    }
  }
  BuildTables();
  DrawObjects();
}
