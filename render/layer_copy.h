// Raster copies into the static stage layer (StaticLayer) that run also
// while a replay seek fast-forwards; each appends a draw record
// ("BlitCopy" with srcX, srcY, w, h, destX, destY; "BlitAnd" and "BlitPaint"
// with the same arguments) while the draw-call recorder is on.
#pragma once

#include "platform/bitmap.h"

void LayerCopy(const plat::Bitmap& src, int srcX, int srcY, int w, int h, int destX, int destY);
void LayerAnd(const plat::Bitmap& src, int srcX, int srcY, int w, int h, int destX, int destY);
void LayerPaint(const plat::Bitmap& src, int srcX, int srcY, int w, int h, int destX, int destY);
