#pragma once
// The game's 64 sprite sheets as the build made them, for the drawing tests
// that check real pictures.

namespace harness {

// Reads the sheets into Surfaces.AssetBitmaps once per test program, from a
// copy in a temporary program folder (the program folder is left unset
// afterwards). True when they were read; false when the game data has not
// been built or a sheet could not be read.
bool LoadRealSheetsOnce();

}  // namespace harness
