// The game's drawing primitives: masked sprite blits, plain and stretched
// copies, single-colour silhouettes of a sprite's mask, and shapes on the
// back buffer. Every routine but RoundToInt returns at once, drawing
// nothing, while a replay seek fast-forwards (ReplayLog.ReplaySeek != 0).
//
// Sprite sheets hold each picture with a mask of the same size: the mask is
// white where the picture is transparent and black where it is opaque, and
// the picture is black where it is transparent.
#pragma once

#include <cstdint>

#include "files/round_to_int.h"
#include "platform/bitmap.h"
#include "services/surfaces.h"

// Brush styles and pen modes of the shape routines (the values the canvas
// uses: solid 0, clear 1; copy 4, merge 10).
inline constexpr int bsSolid = 0;
inline constexpr int bsClear = 1;
inline constexpr int pmCopy = 4;
inline constexpr int pmMerge = 10;

// Grey g: RGB(g, g, g), each channel taken as a byte.
constexpr plat::Colour Grey(int g) { return plat::Rgb(g, g, g); }
// The back buffer, where every frame is drawn.
inline plat::Bitmap& Back() { return Surfaces.BackBuffer; }
// lo <= v <= hi: a frame window, a code range.
constexpr bool In(int v, int lo, int hi) { return v >= lo && v <= hi; }

// w x h at (destX, destY): the mask at (srcX, maskY) ANDed, then the picture
// at (srcX, pictureY) ORed.
void BlitMasked(const plat::Bitmap& src, int srcX, int pictureY, int maskY, int w, int h, plat::Bitmap& dest, int destX,
                int destY);
// The same with picture and mask side by side: mask at (maskX, srcY),
// picture at (pictureX, srcY).
void BlitMaskedX(const plat::Bitmap& src, int pictureX, int maskX, int srcY, int w, int h, plat::Bitmap& dest,
                 int destX, int destY);
// w x h from (srcX, srcY) to (destX, destY), copied.
void BlitCopy(const plat::Bitmap& src, int srcX, int srcY, int w, int h, plat::Bitmap& dest, int destX, int destY);
// srcW x srcH from (srcX, srcY) stretched onto destW x destH at
// (destX, destY), nearest pixel; a negative destination size mirrors.
void StretchCopy(const plat::Bitmap& src, int srcX, int srcY, int destW, int destH, plat::Bitmap& dest, int destX,
                 int destY, int srcW, int srcH);
// The masked blit stretched: mask at (srcX, maskY) ANDed, then picture at
// (srcX, pictureY) ORed, both srcW x srcH onto destW x destH.
void StretchMasked(const plat::Bitmap& src, int srcX, int pictureY, int maskY, int destW, int destH, plat::Bitmap& dest,
                   int destX, int destY, int srcW, int srcH);

// Silhouettes: the destination is ORed with NOT (mask OR colour), so white
// draws nothing, black ORs white into the shape and grey g ORs grey 255 - g.
// They take the very arguments of the masked blit that drew the sprite; the
// picture position is not read. ScratchBitmap (300 x 250) is their work
// surface: a silhouette larger than it is cut to its size.
void BlitSilhouette(const plat::Bitmap& src, int srcX, int pictureY, int maskY, int w, int h, plat::Bitmap& dest,
                    int destX, int destY, plat::Colour colour);
void BlitSilhouetteAt(const plat::Bitmap& src, int pictureX, int maskX, int srcY, int w, int h, plat::Bitmap& dest,
                      int destX, int destY, plat::Colour colour);
void StretchSilhouette(const plat::Bitmap& src, int srcX, int pictureY, int maskY, int destW, int destH,
                       plat::Bitmap& dest, int destX, int destY, int srcW, int srcH, plat::Colour colour);

// Shapes on BackBuffer. Pen and brush take the colour; coordinates are
// rounded with RoundToInt; boxes cover (x1, y1) up to but not including
// (x2, y2); a line stops before its second point.
void DrawEllipse(plat::Colour colour, int brushStyle, int penMode, float x1, float y1, float x2, float y2);
void DrawLine(plat::Colour colour, int penMode, float x1, float y1, float x2, float y2);
// Filled polygon through the four points in order (two equal points give a
// triangle); the brush is always solid.
void FillTriangle(plat::Colour colour, int penMode, float x1, float y1, float x2, float y2, float x3, float y3,
                  float x4, float y4);
void DrawBox(plat::Colour colour, int brushStyle, int penMode, float x1, float y1, float x2, float y2);
// Rectangle whose corners are quarter ellipses of cornerW x cornerH.
void DrawRoundBox(plat::Colour colour, int brushStyle, int penMode, float x1, float y1, float x2, float y2,
                  float cornerW, float cornerH);
