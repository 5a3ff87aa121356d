// Helpers of the drawing tests: pictures written as rows of characters.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/bitmap.h"

namespace gfxtest {

// The rectangle (x, y, w, h) of b as text: each pixel's colour is looked up
// in `names` ('?' when missing).
inline std::vector<std::string> Picture(const plat::Bitmap& b, int x, int y, int w, int h,
                                        const std::map<plat::Colour, char>& names) {
  std::vector<std::string> rows;
  for (int j = y; j < y + h; ++j) {
    std::string row;
    for (int i = x; i < x + w; ++i) {
      auto it = names.find(b.At(i, j));
      row += it == names.end() ? '?' : it->second;
    }
    rows.push_back(row);
  }
  return rows;
}

// Black '.', anything else '#'.
inline std::vector<std::string> Ink(const plat::Bitmap& b, int x, int y, int w, int h) {
  std::vector<std::string> rows;
  for (int j = y; j < y + h; ++j) {
    std::string row;
    for (int i = x; i < x + w; ++i) row += b.At(i, j) == 0 ? '.' : '#';
    rows.push_back(row);
  }
  return rows;
}

// A surface filled from rows of characters through `colours`.
inline plat::Bitmap FromPicture(const std::vector<std::string>& rows, const std::map<char, plat::Colour>& colours) {
  plat::Bitmap b(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) b.At(x, y) = colours.at(rows[y][x]);
  return b;
}

// Every pixel of the surface holds a distinct value built from its position.
inline plat::Bitmap Numbered(int w, int h, plat::Colour base = 0x010000) {
  plat::Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.At(x, y) = base + static_cast<plat::Colour>(y * 256 + x);
  return b;
}

}  // namespace gfxtest
