/*
 * Copies rectangles into Surfaces.StaticLayer with one of three raster operations. Every entry
 * point goes through LayerBlt, which appends a draw record when draw logging is on and then blits.
 */
#include "render/layer_copy.h"

#include <utility>

#include "platform/draw_log.h"
#include "platform/raster.h"
#include "services/surfaces.h"

namespace {

void LayerBlt(const char* name, plat::Rop rop, const plat::Bitmap& src, int srcX, int srcY, int w, int h, int destX,
              int destY) {
  plat::Bitmap& layer = Surfaces.StaticLayer;
  // The record is built only while logging is on, and before the blit, so the log follows the
  // order of drawing.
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
