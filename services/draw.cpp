/*
 * Wraps the platform raster calls for the game's sprite blits, silhouettes and back-buffer shapes.
 * Each public routine first returns without drawing or logging while a replay seek runs, then
 * hands its arguments to the draw log when that is on, then calls the platform. Shapes set pen,
 * brush and mode on the back buffer through one helper, so each call leaves those settings for the
 * next. Silhouettes are built in ScratchBitmap's top-left corner and ORed from there, so two
 * silhouettes never overlap in time.
 */
#include "services/draw.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <utility>

#include "platform/draw_log.h"
#include "platform/raster.h"
#include "platform/shapes.h"
#include "services/replay_log_state.h"
#include "services/surfaces.h"

namespace {

// A nonzero ReplaySeek means frames are being run ahead without being shown, so drawing them would
// only cost time.
bool Seeking() { return ReplayLog.ReplaySeek != 0; }

// Every value other than pmMerge, pmCopy included, maps to the copy mode.
plat::PenMode PenModeOf(int penMode) { return penMode == pmMerge ? plat::PenMode::Merge : plat::PenMode::Copy; }

// Every value other than bsClear, bsSolid included, maps to a solid brush.
plat::BrushStyle BrushStyleOf(int brushStyle) {
  return brushStyle == bsClear ? plat::BrushStyle::Clear : plat::BrushStyle::Solid;
}

// The record is built only when the log is on, so drawing costs nothing extra otherwise. Blits
// pass no colour, pen mode or brush style, so their records hold 0 for all three.
void Record(const char* primitive, const plat::Bitmap* src, const plat::Bitmap* dest, std::initializer_list<int> args,
            plat::Colour colour = 0, int penMode = 0, int brushStyle = 0) {
  if (!plat::DrawLogOn()) return;
  plat::DrawRecord r;
  r.primitive = primitive;
  r.src = src;
  r.dest = dest;
  r.args.assign(args);
  r.colour = colour;
  r.penMode = penMode;
  r.brushStyle = brushStyle;
  plat::LogDraw(std::move(r));
}

// The first half of a silhouette: the top-left w x h of ScratchBitmap
// becomes NOT (mask OR colour), i.e. the complement of the colour inside
// the mask's shape and 0 elsewhere.
void BuildSilhouette(const plat::Bitmap& src, int maskX, int maskY, int w, int h, plat::Colour colour) {
  plat::Bitmap& scratch = Surfaces.ScratchBitmap;
  scratch.penColour = colour;
  scratch.brushColour = colour;
  scratch.penMode = plat::PenMode::Copy;
  scratch.brushStyle = plat::BrushStyle::Solid;
  // The colour must be filled in first: the raster op below reads the scratch contents as its
  // destination, so a stale scratch would leak the previous silhouette into this one.
  plat::Rectangle(scratch, 0, 0, w, h);
  plat::BitBlt(scratch, 0, 0, w, h, src, maskX, maskY, plat::Rop::NotSrcErase);
}

// Canvas settings of a shape on the back buffer; brushStyle < 0 leaves the
// brush style as it is (the line).
plat::Bitmap& ShapeCanvas(plat::Colour colour, int penMode, int brushStyle) {
  plat::Bitmap& b = Surfaces.BackBuffer;
  b.penColour = colour;
  b.brushColour = colour;
  b.penMode = PenModeOf(penMode);
  // DrawLine passes -1, so the brush style stays whatever the previous shape left.
  if (brushStyle >= 0) b.brushStyle = BrushStyleOf(brushStyle);
  return b;
}

}  // namespace

// The platform call takes the mask position before the picture position, while the log keeps this
// routine's own argument order.
void BlitMasked(const plat::Bitmap& src, int srcX, int pictureY, int maskY, int w, int h, plat::Bitmap& dest, int destX,
                int destY) {
  if (Seeking()) return;
  Record("BlitMasked", &src, &dest, {srcX, pictureY, maskY, w, h, destX, destY});
  plat::MaskedBlt(dest, destX, destY, w, h, src, srcX, maskY, srcX, pictureY);
}

// Mask and picture share the row srcY and differ only in x.
void BlitMaskedX(const plat::Bitmap& src, int pictureX, int maskX, int srcY, int w, int h, plat::Bitmap& dest,
                 int destX, int destY) {
  if (Seeking()) return;
  Record("BlitMaskedX", &src, &dest, {pictureX, maskX, srcY, w, h, destX, destY});
  plat::MaskedBlt(dest, destX, destY, w, h, src, maskX, srcY, pictureX, srcY);
}

void BlitCopy(const plat::Bitmap& src, int srcX, int srcY, int w, int h, plat::Bitmap& dest, int destX, int destY) {
  if (Seeking()) return;
  Record("BlitCopy", &src, &dest, {srcX, srcY, w, h, destX, destY});
  plat::BitBlt(dest, destX, destY, w, h, src, srcX, srcY, plat::Rop::SrcCopy);
}

// The platform call wants the source size last and the destination size before the source,
// matching this routine's parameters but not their order.
void StretchCopy(const plat::Bitmap& src, int srcX, int srcY, int destW, int destH, plat::Bitmap& dest, int destX,
                 int destY, int srcW, int srcH) {
  if (Seeking()) return;
  Record("StretchCopy", &src, &dest, {srcX, srcY, destW, destH, destX, destY, srcW, srcH});
  plat::StretchBlt(dest, destX, destY, destW, destH, src, srcX, srcY, srcW, srcH, plat::Rop::SrcCopy);
}

// As with BlitMasked, maskY goes to the platform before pictureY.
void StretchMasked(const plat::Bitmap& src, int srcX, int pictureY, int maskY, int destW, int destH, plat::Bitmap& dest,
                   int destX, int destY, int srcW, int srcH) {
  if (Seeking()) return;
  Record("StretchMasked", &src, &dest, {srcX, pictureY, maskY, destW, destH, destX, destY, srcW, srcH});
  plat::MaskedStretchBlt(dest, destX, destY, destW, destH, src, srcX, maskY, pictureY, srcW, srcH);
}

// pictureY is logged but not drawn from; the scratch is ORed onto dest with SrcPaint, so where the
// silhouette is 0 dest is unchanged.
void BlitSilhouette(const plat::Bitmap& src, int srcX, int pictureY, int maskY, int w, int h, plat::Bitmap& dest,
                    int destX, int destY, plat::Colour colour) {
  if (Seeking()) return;
  Record("BlitSilhouette", &src, &dest, {srcX, pictureY, maskY, w, h, destX, destY}, colour);
  BuildSilhouette(src, srcX, maskY, w, h, colour);
  plat::BitBlt(dest, destX, destY, w, h, Surfaces.ScratchBitmap, 0, 0, plat::Rop::SrcPaint);
}

// The mask is read at (maskX, srcY); pictureX is only logged.
void BlitSilhouetteAt(const plat::Bitmap& src, int pictureX, int maskX, int srcY, int w, int h, plat::Bitmap& dest,
                      int destX, int destY, plat::Colour colour) {
  if (Seeking()) return;
  Record("BlitSilhouetteAt", &src, &dest, {pictureX, maskX, srcY, w, h, destX, destY}, colour);
  BuildSilhouette(src, maskX, srcY, w, h, colour);
  plat::BitBlt(dest, destX, destY, w, h, Surfaces.ScratchBitmap, 0, 0, plat::Rop::SrcPaint);
}

// The silhouette is built at source size, srcW x srcH, and only the final OR stretches it to destW
// x destH.
void StretchSilhouette(const plat::Bitmap& src, int srcX, int pictureY, int maskY, int destW, int destH,
                       plat::Bitmap& dest, int destX, int destY, int srcW, int srcH, plat::Colour colour) {
  if (Seeking()) return;
  Record("StretchSilhouette", &src, &dest, {srcX, pictureY, maskY, destW, destH, destX, destY, srcW, srcH}, colour);
  BuildSilhouette(src, srcX, maskY, srcW, srcH, colour);
  plat::StretchBlt(dest, destX, destY, destW, destH, Surfaces.ScratchBitmap, 0, 0, srcW, srcH, plat::Rop::SrcPaint);
}

// Coordinates are rounded before the log and the draw, so the record holds exactly the integers
// the ellipse gets.
void DrawEllipse(plat::Colour colour, int brushStyle, int penMode, float x1, float y1, float x2, float y2) {
  if (Seeking()) return;
  const int a = RoundToInt(x1), b = RoundToInt(y1), c = RoundToInt(x2), d = RoundToInt(y2);
  plat::Bitmap& canvas = ShapeCanvas(colour, penMode, brushStyle);
  Record("DrawEllipse", nullptr, &canvas, {a, b, c, d}, colour, penMode, brushStyle);
  plat::Ellipse(canvas, a, b, c, d);
}

// A line has no fill, so its brush style is neither set nor logged (the record's brush style is
// 0).
void DrawLine(plat::Colour colour, int penMode, float x1, float y1, float x2, float y2) {
  if (Seeking()) return;
  const int a = RoundToInt(x1), b = RoundToInt(y1), c = RoundToInt(x2), d = RoundToInt(y2);
  plat::Bitmap& canvas = ShapeCanvas(colour, penMode, -1);
  Record("DrawLine", nullptr, &canvas, {a, b, c, d}, colour, penMode);
  plat::Line(canvas, a, b, c, d);
}

// The brush is forced solid and logged as bsSolid, whatever the previous shape left.
void FillTriangle(plat::Colour colour, int penMode, float x1, float y1, float x2, float y2, float x3, float y3,
                  float x4, float y4) {
  if (Seeking()) return;
  const plat::Point pts[4] = {{RoundToInt(x1), RoundToInt(y1)},
                              {RoundToInt(x2), RoundToInt(y2)},
                              {RoundToInt(x3), RoundToInt(y3)},
                              {RoundToInt(x4), RoundToInt(y4)}};
  plat::Bitmap& canvas = ShapeCanvas(colour, penMode, bsSolid);
  Record("FillTriangle", nullptr, &canvas,
         {pts[0].x, pts[0].y, pts[1].x, pts[1].y, pts[2].x, pts[2].y, pts[3].x, pts[3].y}, colour, penMode, bsSolid);
  plat::Polygon(canvas, pts);
}

void DrawBox(plat::Colour colour, int brushStyle, int penMode, float x1, float y1, float x2, float y2) {
  if (Seeking()) return;
  const int a = RoundToInt(x1), b = RoundToInt(y1), c = RoundToInt(x2), d = RoundToInt(y2);
  plat::Bitmap& canvas = ShapeCanvas(colour, penMode, brushStyle);
  Record("DrawBox", nullptr, &canvas, {a, b, c, d}, colour, penMode, brushStyle);
  plat::Rectangle(canvas, a, b, c, d);
}

// The corner sizes are rounded like the corners and logged after them.
void DrawRoundBox(plat::Colour colour, int brushStyle, int penMode, float x1, float y1, float x2, float y2,
                  float cornerW, float cornerH) {
  if (Seeking()) return;
  const int a = RoundToInt(x1), b = RoundToInt(y1), c = RoundToInt(x2), d = RoundToInt(y2);
  const int cw = RoundToInt(cornerW), ch = RoundToInt(cornerH);
  plat::Bitmap& canvas = ShapeCanvas(colour, penMode, brushStyle);
  Record("DrawRoundBox", nullptr, &canvas, {a, b, c, d, cw, ch}, colour, penMode, brushStyle);
  plat::RoundRect(canvas, a, b, c, d, cw, ch);
}
