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

#include "model/ground_tiles.h"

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
