/*
 * Loads every built sprite sheet once per process by copying them into a temporary run folder,
 * pointing the program folder there, creating surfaces and loading the bitmaps.
 */
#include "support/real_sheets.h"

#include <filesystem>
#include <string>

#include "files/asset_pictures.h"
#include "files/paths.h"
#include "services/asset_sheets.h"
#include "services/surfaces.h"
#include "support/run_folder.h"

namespace harness {

bool LoadRealSheetsOnce() {
  static bool tried = false;
  static bool loaded = false;
  // The first result is kept, including false, so a missing build is not checked again.
  if (tried) return loaded;
  tried = true;
  const std::string data = BinaryPath("brimaxdata/");
  for (int i = 1; i <= kAssetBitmapCount; ++i)
    if (!std::filesystem::exists(data + kAssetFileNames[i])) return false;
  RunFolder folder;
  for (int i = 1; i <= kAssetBitmapCount; ++i)
    folder.CopyIn(data + kAssetFileNames[i], "brimaxdata/" + kAssetFileNames[i]);
  SetProgramFolder(folder.Path());
  CreateSurfaces();
  // The bitmaps are read here, before `folder` deletes its copies at return.
  loaded = LoadAssetBitmaps();
  Paths = {};
  return loaded;
}

}  // namespace harness
