/*
 * Maps a block style, background style or floor tile code and a variant to the 32 x 32 tile's
 * pixel position on the ground sheet. Each function checks the type and variant first and returns
 * false without touching the output tile when either is out of range. Otherwise it picks the
 * position by a per-type formula, usually x = 32 * v plus an offset along a row, with a jump to
 * another row for the higher variants. A few types use small lookup tables instead. Only some
 * block types produce masked tiles.
 */
#include "model/ground_tiles.h"

#include "model/stage_types.h"

namespace {

// Unmasked tile: the mask fields stay 0.
TTileSource At(int x, int y) { return TTileSource{x, y, false, 0, 0}; }
TTileSource Masked(int x, int y, int maskX, int maskY) { return TTileSource{x, y, true, maskX, maskY}; }

}  // namespace

// Block types at or above BlockVariantMax's size, and variants above that type's maximum, give
// false.
bool BlockTileSource(int type, int v, TTileSource& t) {
  if (type < 0 || type >= static_cast<int>(BlockVariantMax.size())) return false;
  if (v < 0 || v > BlockVariantMax[type]) return false;
  switch (type) {
    case 0: t = At(32 * v + 96, 0); break;
    case 1: t = At(32 * v + 160, 32); break;
    // Variants 0-3 run along row 64 and the rest jump to row 384; for example, v = 3 gives (224,
    // 64) and v = 4 gives (288, 384).
    case 2: t = v <= 3 ? At(32 * v + 128, 64) : At(32 * v + 160, 384); break;
    case 3: t = v <= 2 ? At(32 * v + 288, 96) : At(32 * v, 128); break;
    case 4: t = v <= 2 ? At(32 * v + 288, 128) : At(32 * v, 160); break;
    // For v = 3 the second formula gives x = 32 * 3 - 96 = 0, so the later variants start at the
    // left edge of row 544.
    case 5: t = v <= 2 ? At(32 * v + 96, 96) : At(32 * v - 96, 544); break;
    case 6: t = At(32 * v + 256, 64); break;
    case 7:
      // Variant 0 and variant 1 each have a fixed tile, 2-7 step along row 736 (v = 2 gives x =
      // 0), and 8 and above continue on row 320 (v = 8 gives x = 160).
      if (v == 0)
        t = At(192, 0);
      else if (v == 1)
        t = At(128, 320);
      else if (v <= 7)
        t = At(32 * v - 64, 736);
      else
        t = At(32 * v - 96, 320);
      break;
    // Stride of 64, not 32: v = 1 gives (96, 192).
    case 8: t = At(64 * v + 32, 192); break;
    case 9: t = v <= 3 ? At(32 * v, 320) : At(32 * v - 128, 672); break;
    case 10:
      if (v <= 2)
        t = At(32 * v + 128, 256);
      else if (v == 3)
        t = At(288, 256);
      else
        t = At(256, 160);
      break;
    case 11: t = At(32 * v + 256, 480); break;
    case 12: t = v <= 1 ? At(32 * v + 192, 160) : At(224, 256); break;
    case 13: t = At(32 * v, 608); break;
    case 14: {
      static constexpr int xs[] = {32, 96, 256, 320, 288};
      static constexpr int ys[] = {256, 256, 256, 320, 32};
      t = At(xs[v], ys[v]);
      break;
    }
    // Every variant shares the one mask at (384, 448).
    case 15: t = Masked(32 * v, 480, 384, 448); break;
    case 16:
      if (v <= 1)
        t = At(32 * v + 320, 256);
      else if (v <= 4)
        t = At(32 * v + 160, 320);
      else
        t = At(384, 320);
      break;
    // Variants 0-8 each take the mask directly below them at the same x on row 448; variant 9 and
    // above use the tile at (352, 320) with its mask at (352, 448).
    case 17: t = v <= 8 ? Masked(32 * v, 384, 32 * v, 448) : Masked(352, 320, 352, 448); break;
  }
  return true;
}

// Same range checks as the block version, against BackVariantMax.
bool BackTileSource(int type, int v, TTileSource& t) {
  if (type < 0 || type >= static_cast<int>(BackVariantMax.size())) return false;
  if (v < 0 || v > BackVariantMax[type]) return false;
  switch (type) {
    case 0: t = At(32 * v, 0); break;
    case 1: t = At(32 * v, 32); break;
    case 2: t = v <= 3 ? At(32 * v, 64) : At(32 * v + 160, 416); break;
    case 3: t = v <= 2 ? At(32 * v + 192, 96) : At(32 * v - 96, 128); break;
    case 4: t = v <= 2 ? At(32 * v + 192, 128) : At(32 * v - 96, 160); break;
    case 5: t = v <= 2 ? At(32 * v, 96) : At(32 * v - 96, 576); break;
    case 6: t = v <= 1 ? At(32 * v + 352, 64) : At(384, 96); break;
    // v = 1 gives (0, 768) and v = 7 gives (160, 352).
    case 7:
      if (v == 0)
        t = At(128, 352);
      else if (v <= 6)
        t = At(32 * v - 32, 768);
      else
        t = At(32 * v - 64, 352);
      break;
    case 8: t = At(64 * v + 32, 224); break;
    case 9: t = v <= 3 ? At(32 * v, 352) : At(32 * v - 128, 704); break;
    case 10:
      if (v <= 2)
        t = At(32 * v + 128, 288);
      else if (v == 3)
        t = At(288, 288);
      else
        t = At(352, 160);
      break;
    case 11: t = At(32 * v + 256, 512); break;
    case 12: t = v <= 1 ? At(32 * v + 288, 160) : At(224, 288); break;
    case 13: t = At(32 * v, 640); break;
    case 14: {
      static constexpr int xs[] = {32, 96, 256, 320, 128, 0, 64};
      static constexpr int ys[] = {288, 288, 288, 352, 32, 288, 288};
      t = At(xs[v], ys[v]);
      break;
    }
    case 15: t = At(32 * v, 512); break;
    case 16:
      if (v <= 1)
        t = At(32 * v + 320, 288);
      else if (v <= 4)
        t = At(32 * v + 160, 352);
      else
        t = At(384, 352);
      break;
    case 17: t = v <= 8 ? At(32 * v, 416) : At(352, 352); break;
    // Stride of 64 from x = 0, so v = 1 gives (64, 224).
    case 18: t = At(64 * v, 224); break;
    case 19:
      if (v <= 1)
        t = At(32 * v + 352, 32);
      else if (v == 2)
        t = At(384, 128);
      else
        t = At(320, 448);
      break;
  }
  return true;
}

// Checks the variant range per code, since there is no variant table. For example, ice block v = 2
// gives (384, 192) and forbidden floor v = 1 gives (320, 0). Any other code gives false.
bool FloorTileSource(int code, int v, TTileSource& t) {
  switch (code) {
    case tcIceBlock: {
      static constexpr int xs[] = {224, 256, 384, 384, 320};
      static constexpr int ys[] = {0, 0, 192, 160, 32};
      if (v < 0 || v > 4) return false;
      t = At(xs[v], ys[v]);
      return true;
    }
    case tcForbiddenFloor:
      if (v < 0 || v > 1) return false;
      t = At(288 + 32 * v, 0);
      return true;
    case tcSealedFloor:
      if (v < 0 || v > 1) return false;
      t = At(352 + 32 * v, 0);
      return true;
    default: return false;
  }
}
