// Putting the pictures together: every region drawn into its sheet with its
// mask, the 28-pixel previews reduced from the full-size sheets, then the
// sheet turned into an 8-bit palette picture and written as a BMP file (and,
// for review, as a PNG with every region outlined).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/art/canvas.h"
#include "content/art/inventory.h"

namespace art {

struct Image {
  int w = 0, h = 0;
  std::vector<Rgb> px;
  Rgb At(int x, int y) const { return px[std::size_t(y) * w + x]; }
  Rgb& At(int x, int y) { return px[std::size_t(y) * w + x]; }
};

// Draws one region's picture into a canvas of the region's size (covered
// pixels are the opaque ones). Defined by the drawing code.
void DrawRegion(const Region& r, Canvas& c);

// All sheets in table order, full colour. Preview sheets are reduced from
// the sheets before them, so the whole set is made in one go.
std::vector<Image> ComposeAll();

struct Indexed {
  int w = 0, h = 0;
  std::vector<Rgb> palette;         // 256 entries; 0 is black, 255 is white
  std::vector<std::uint8_t> index;  // row-major, top row first
};

// At most 256 colours; exact black and white are always in the palette and
// keep their exact values.
Indexed Quantise(const Image& img);

// An uncompressed 8-bit BMP (BITMAPINFOHEADER, 256-entry palette).
std::vector<std::uint8_t> EncodeBmp8(const Indexed& img);

// The review picture: the sheet with every region (green) and mask (red) outlined.
bool WriteReviewPng(const std::string& path, const Image& img, int sheet, int zoom = 1);

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace art
