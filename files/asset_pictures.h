// The game's pictures: 8-bit BMP files in the data folder whose pixel order
// and palette are stored scrambled. They are loaded with LoadBitmapAsset
// and restored in memory with DecodeAssetBitmap; the stage editor uses the
// same two routines for its sheets.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "files/save_io.h"
#include "files/sheet_names.h"
#include "platform/bitmap.h"
#include "platform/bmp.h"

// The pictures are plat::IndexedBitmap (platform/bmp.h): palette indices,
// rows from the top, the palette as the file holds it.
using TIndexedPicture = plat::IndexedBitmap;

// The 64 sheets in loading order (kSheetFiles): kAssetFileNames[i] for
// AssetBitmaps[i] (entry 0 unused).
extern const std::array<std::string, 65> kAssetFileNames;

// Loads Paths.DataFolder + name. A missing file shows name +
// "ファイルがbrimaxdataフォルダ内に存在しません。", a file that is not an 8-bit
// BMP name + "ファイルが8bitBMP以外のファイルです。" (error icon, the given
// caption); both set failed := 1. Success leaves failed unchanged.
void LoadBitmapAsset(TIndexedPicture& picture, const std::string& name, std::uint8_t& failed,
                     const std::string& caption = kGameCaption);

// Restores a loaded picture in place: column passes, row passes, palette.
void DecodeAssetBitmap(TIndexedPicture& picture);

// Block size of the column or row passes for a side of n pixels.
constexpr int AssetBlockSize(int n) { return n >= 256 ? 256 : n >= 64 ? 64 : 16; }
// The column and row tables of a block size (256, 64 or 16).
std::span<const std::int32_t> AssetColumnTable(int blockSize);
std::span<const std::int32_t> AssetRowTable(int blockSize);
// Channel 0 (red), 1 (green) or 2 (blue) of a palette entry.
std::uint8_t& AssetPaletteChannel(plat::PaletteEntry& entry, int channel);
