/*
 * Loads every sprite sheet file, then decodes each one into its surface bitmap.
 */
#include "services/asset_sheets.h"

#include "files/asset_pictures.h"
#include "services/surfaces.h"

bool LoadAssetBitmaps() {
  std::uint8_t failed = 0;
  std::array<TIndexedPicture, kAssetBitmapCount + 1> pictures;
  for (int i = 1; i <= kAssetBitmapCount; ++i) LoadBitmapAsset(pictures[i], kAssetFileNames[i], failed);
  // No sheet is converted unless all of them loaded.
  if (failed) return false;
  for (int i = 1; i <= kAssetBitmapCount; ++i) {
    DecodeAssetBitmap(pictures[i]);
    plat::ToBitmap(pictures[i], Surfaces.AssetBitmaps[i]);
    pictures[i] = {};
  }
  return true;
}
