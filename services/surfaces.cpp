/*
 * Replaces each working surface with a new blank bitmap of its fixed size, then sets the font on
 * two of them.
 */
#include "services/surfaces.h"

TSurfacesState Surfaces;

void CreateSurfaces() {
  Surfaces.BackBuffer = plat::Bitmap(kScreenWidth, kScreenHeight);
  Surfaces.StaticLayer = plat::Bitmap(kScreenWidth, kScreenHeight);
  Surfaces.ScratchBitmap = plat::Bitmap(kScratchWidth, kScratchHeight);
  Surfaces.OverlaySaveUnder = plat::Bitmap(kOverlaySaveUnderSize, kOverlaySaveUnderSize);
  // The font is set after the assignments, which would otherwise discard it.
  Surfaces.BackBuffer.fontName = kGameFontName;
  Surfaces.ScratchBitmap.fontName = kGameFontName;
}
