// Where the ground tiles lie on the ground sheet "datam0": the wall tile of
// each block style, the background tile of each background style and the
// floor tiles, the same for the game's static layer and the stage editor.
#pragma once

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
