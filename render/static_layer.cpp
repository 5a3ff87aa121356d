#include "render/static_layer.h"

#include <utility>

#include "platform/draw_log.h"
#include "platform/raster.h"
#include "render/anim_counters.h"
#include "render/preview.h"
#include "render/top_border.h"
#include "shell/screens.h"
#include "shell/surfaces.h"
#include "stage/model/stage_model.h"

namespace {

void LayerBlt(const char* name, plat::Rop rop, const plat::Bitmap& src, int srcX, int srcY, int w,
              int h, int destX, int destY) {
  plat::Bitmap& layer = Surfaces.StaticLayer;
  if (plat::DrawLogOn()) {
    plat::DrawRecord r;
    r.primitive = name;
    r.src = &src;
    r.dest = &layer;
    r.args = {srcX, srcY, w, h, destX, destY};
    plat::LogDraw(std::move(r));
  }
  plat::BitBlt(layer, destX, destY, w, h, src, srcX, srcY, rop);
}

TTileSource At(int x, int y) { return TTileSource{x, y, false, 0, 0}; }
TTileSource Masked(int x, int y, int maskX, int maskY) {
  return TTileSource{x, y, true, maskX, maskY};
}

const plat::Bitmap& GroundSheet() { return AssetSheet(shGround); }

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

void LayerCopy(const plat::Bitmap& src, int srcX, int srcY, int w, int h, int destX, int destY) {
  LayerBlt("BlitCopy", plat::Rop::SrcCopy, src, srcX, srcY, w, h, destX, destY);
}
void LayerAnd(const plat::Bitmap& src, int srcX, int srcY, int w, int h, int destX, int destY) {
  LayerBlt("BlitAnd", plat::Rop::SrcAnd, src, srcX, srcY, w, h, destX, destY);
}
void LayerPaint(const plat::Bitmap& src, int srcX, int srcY, int w, int h, int destX, int destY) {
  LayerBlt("BlitPaint", plat::Rop::SrcPaint, src, srcX, srcY, w, h, destX, destY);
}

bool BlockTileSource(int type, int v, TTileSource& t) {
  if (type < 0 || type >= static_cast<int>(BlockVariantMax.size())) return false;
  if (v < 0 || v > BlockVariantMax[type]) return false;
  switch (type) {
    case 0:
      t = At(32 * v + 96, 0);
      break;
    case 1:
      t = At(32 * v + 160, 32);
      break;
    case 2:
      t = v <= 3 ? At(32 * v + 128, 64) : At(32 * v + 160, 384);
      break;
    case 3:
      t = v <= 2 ? At(32 * v + 288, 96) : At(32 * v, 128);
      break;
    case 4:
      t = v <= 2 ? At(32 * v + 288, 128) : At(32 * v, 160);
      break;
    case 5:
      t = v <= 2 ? At(32 * v + 96, 96) : At(32 * v - 96, 544);
      break;
    case 6:
      t = At(32 * v + 256, 64);
      break;
    case 7:
      if (v == 0)
        t = At(192, 0);
      else if (v == 1)
        t = At(128, 320);
      else if (v <= 7)
        t = At(32 * v - 64, 736);
      else
        t = At(32 * v - 96, 320);
      break;
    case 8:
      t = At(64 * v + 32, 192);
      break;
    case 9:
      t = v <= 3 ? At(32 * v, 320) : At(32 * v - 128, 672);
      break;
    case 10:
      if (v <= 2)
        t = At(32 * v + 128, 256);
      else if (v == 3)
        t = At(288, 256);
      else
        t = At(256, 160);
      break;
    case 11:
      t = At(32 * v + 256, 480);
      break;
    case 12:
      t = v <= 1 ? At(32 * v + 192, 160) : At(224, 256);
      break;
    case 13:
      t = At(32 * v, 608);
      break;
    case 14: {
      static constexpr int xs[] = {32, 96, 256, 320, 288};
      static constexpr int ys[] = {256, 256, 256, 320, 32};
      t = At(xs[v], ys[v]);
      break;
    }
    case 15:
      t = Masked(32 * v, 480, 384, 448);
      break;
    case 16:
      if (v <= 1)
        t = At(32 * v + 320, 256);
      else if (v <= 4)
        t = At(32 * v + 160, 320);
      else
        t = At(384, 320);
      break;
    case 17:
      t = v <= 8 ? Masked(32 * v, 384, 32 * v, 448) : Masked(352, 320, 352, 448);
      break;
  }
  return true;
}

bool BackTileSource(int type, int v, TTileSource& t) {
  if (type < 0 || type >= static_cast<int>(BackVariantMax.size())) return false;
  if (v < 0 || v > BackVariantMax[type]) return false;
  switch (type) {
    case 0:
      t = At(32 * v, 0);
      break;
    case 1:
      t = At(32 * v, 32);
      break;
    case 2:
      t = v <= 3 ? At(32 * v, 64) : At(32 * v + 160, 416);
      break;
    case 3:
      t = v <= 2 ? At(32 * v + 192, 96) : At(32 * v - 96, 128);
      break;
    case 4:
      t = v <= 2 ? At(32 * v + 192, 128) : At(32 * v - 96, 160);
      break;
    case 5:
      t = v <= 2 ? At(32 * v, 96) : At(32 * v - 96, 576);
      break;
    case 6:
      t = v <= 1 ? At(32 * v + 352, 64) : At(384, 96);
      break;
    case 7:
      if (v == 0)
        t = At(128, 352);
      else if (v <= 6)
        t = At(32 * v - 32, 768);
      else
        t = At(32 * v - 64, 352);
      break;
    case 8:
      t = At(64 * v + 32, 224);
      break;
    case 9:
      t = v <= 3 ? At(32 * v, 352) : At(32 * v - 128, 704);
      break;
    case 10:
      if (v <= 2)
        t = At(32 * v + 128, 288);
      else if (v == 3)
        t = At(288, 288);
      else
        t = At(352, 160);
      break;
    case 11:
      t = At(32 * v + 256, 512);
      break;
    case 12:
      t = v <= 1 ? At(32 * v + 288, 160) : At(224, 288);
      break;
    case 13:
      t = At(32 * v, 640);
      break;
    case 14: {
      static constexpr int xs[] = {32, 96, 256, 320, 128, 0, 64};
      static constexpr int ys[] = {288, 288, 288, 352, 32, 288, 288};
      t = At(xs[v], ys[v]);
      break;
    }
    case 15:
      t = At(32 * v, 512);
      break;
    case 16:
      if (v <= 1)
        t = At(32 * v + 320, 288);
      else if (v <= 4)
        t = At(32 * v + 160, 352);
      else
        t = At(384, 352);
      break;
    case 17:
      t = v <= 8 ? At(32 * v, 416) : At(352, 352);
      break;
    case 18:
      t = At(64 * v, 224);
      break;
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
    default:
      return false;
  }
}

void DrawBlockTile(int column, int row) {
  const auto& A = Stage.Attr;
  TTileSource t;
  if (!BlockTileSource(A.BlockType, A.BlockVariant, t)) return;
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
  DrawScenery();
}

void InstallStaticRenderScreens() {
  Screens.DrawStaticLayer = DrawStaticLayer;
  Screens.DrawBlockTile = DrawBlockTile;
  Screens.DrawBackTile = DrawBackTile;
  Screens.DrawScenery = DrawScenery;
  Screens.DrawStagePreview = DrawStagePreview;
  Screens.TickAnimationCounters = TickAnimationCounters;
}
