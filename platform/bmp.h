// Windows BMP files: 8-bit pictures with their palettes (the format of the
// game's pictures), read from memory or a file and written back; 24- and
// 32-bit pictures read into a surface; surfaces written as 24-bit BMP.
// Every read checks each length and offset against the data it has.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/bitmap.h"

namespace plat {

// One palette entry in the file's order (blue, green, red, flags).
struct PaletteEntry {
  std::uint8_t blue = 0;
  std::uint8_t green = 0;
  std::uint8_t red = 0;
  std::uint8_t flags = 0;
  friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};

// An 8-bit picture: one palette index per pixel, rows from the top, each
// row exactly `width` bytes (no padding).
struct IndexedBitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;   // width * height
  std::vector<PaletteEntry> palette;  // 0..256 entries, as the file holds them

  std::uint8_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  std::uint8_t& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  std::uint8_t* Row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width; }
  const std::uint8_t* Row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * width; }
};

enum class BmpStatus {
  Ok,
  Unreadable,   // missing file, not a BMP, truncated, or a form not supported
  NotEightBit,  // a well-formed BMP of another colour depth
};

// Reads an uncompressed 8-bit BMP (bottom-up or top-down, BITMAPINFOHEADER
// or a later header version, palette of up to 256 entries).
BmpStatus ReadBmp8(std::span<const std::uint8_t> data, IndexedBitmap& out);
BmpStatus ReadBmp8File(const std::string& path, IndexedBitmap& out);

// The 8-bit picture as a BMP file (bottom-up, BITMAPINFOHEADER, the
// palette's entries as they are).
std::vector<std::uint8_t> EncodeBmp8(const IndexedBitmap& picture);
bool WriteBmp8File(const std::string& path, const IndexedBitmap& picture);

// Colours of an 8-bit picture as a drawing surface; an index beyond the
// palette gives black. The surface's canvas settings are kept.
void ToBitmap(const IndexedBitmap& picture, Bitmap& out);
Bitmap ToBitmap(const IndexedBitmap& picture);

// Reads a 1-, 4-, 8-, 24- or 32-bit uncompressed BMP (32-bit also with
// bit-field masks) into a surface.
bool ReadBmp(std::span<const std::uint8_t> data, Bitmap& out);

// The surface as a 24-bit bottom-up BMP.
std::vector<std::uint8_t> EncodeBmp24(const Bitmap& picture);

// Whole file into memory; false when it cannot be read or is not a regular
// file.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out);

}  // namespace plat
