// The static stage layer: every wall, background and floor cell of the
// stage drawn once into StaticLayer (with the top border plates over it),
// which the stage frame copies into the back buffer at its start. The tiles
// come from the ground sheet "datam0" (shGround) by the stage's
// wall style (BlockType, BlockVariant) and background style (BackType,
// BackVariant).
//
// These copies do not stop while a replay seek fast-forwards: the layer is
// rebuilt with the stage even when nothing is shown.
#pragma once

#include "platform/bitmap.h"

// Where a 32 x 32 tile lies on "datam0". A masked wall tile has its mask at
// (maskX, maskY) and is drawn over the background tile of its cell.
struct TTileSource {
  int x = 0;
  int y = 0;
  bool masked = false;
  int maskX = 0;
  int maskY = 0;
};

// The wall tile of block type 0-17 and the background tile of background
// type 0-19 for a variant within the type's range; false (nothing to draw)
// for any other type or variant.
bool BlockTileSource(int blockType, int variant, TTileSource& tile);
bool BackTileSource(int backType, int variant, TTileSource& tile);
// The 32 x 32 floor tile of an ice block (variant 0-4), a forbidden floor
// (0-1) or a sealed floor (0-1) by tile code 8, 9 or 25; false otherwise.
bool FloorTileSource(int code, int variant, TTileSource& tile);

// The wall tile of the current style at (32 column, 32 row) of StaticLayer;
// for block types 15 and 17 the background tile first, then the wall tile
// through its mask.
void DrawBlockTile(int column, int row);
// The background tile of the current style at (32 column, 32 row).
void DrawBackTile(int column, int row);

// The first pass of the stage set-up over WorkMap (walls, floors and
// backgrounds, column by column) followed by the top border plates
// (DrawScenery). Ladders and objects are not part of it.
void DrawStaticLayer();

// Sets Screens.DrawStaticLayer, DrawBlockTile, DrawBackTile, DrawScenery,
// DrawStagePreview and TickAnimationCounters.
void InstallStaticRenderScreens();

// Raster copies into StaticLayer that run also while a replay seek
// fast-forwards; each appends a draw record ("BlitCopy" with srcX, srcY, w,
// h, destX, destY; "BlitAnd" and "BlitPaint" with the same arguments) while
// the draw-call recorder is on.
void LayerCopy(const plat::Bitmap& src, int srcX, int srcY, int w, int h, int destX, int destY);
void LayerAnd(const plat::Bitmap& src, int srcX, int srcY, int w, int h, int destX, int destY);
void LayerPaint(const plat::Bitmap& src, int srcX, int srcY, int w, int h, int destX, int destY);
