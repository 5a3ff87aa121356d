// The game's drawing surfaces: the 640 x 480 back buffer that is presented
// once per frame, the static stage layer, the silhouette work surface and
// the 64 sprite sheets.
#pragma once

#include <array>

#include "files/sheet_names.h"
#include "platform/bitmap.h"

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;
inline constexpr int kScratchWidth = 300;
inline constexpr int kScratchHeight = 250;
inline constexpr int kAssetBitmapCount = 64;

struct TSurfacesState {
  plat::Bitmap BackBuffer;
  plat::Bitmap StaticLayer;
  plat::Bitmap ScratchBitmap;
  // 100 x 100: the lower right corner of the back buffer as it was before
  // the frame overlay was drawn over it.
  plat::Bitmap OverlaySaveUnder;
  // Sprite sheets 1..64; entry 0 is never used.
  std::array<plat::Bitmap, kAssetBitmapCount + 1> AssetBitmaps;
};
extern TSurfacesState Surfaces;
static_assert(kSheetCount == kAssetBitmapCount);

// A sprite sheet by its name.
inline const plat::Bitmap& AssetSheet(TSheet sheet) { return Surfaces.AssetBitmaps[sheet]; }

inline constexpr int kOverlaySaveUnderSize = 100;
// The font start-up sets on BackBuffer and ScratchBitmap.
inline constexpr const char* kGameFontName = "ＭＳ 明朝";

// Makes BackBuffer and StaticLayer 640 x 480, ScratchBitmap 300 x 250 and
// OverlaySaveUnder 100 x 100, all black with default canvas settings, and
// sets the game's font on BackBuffer and ScratchBitmap. The sprite sheets
// are left as they are (they are loaded from the asset files).
void CreateSurfaces();
