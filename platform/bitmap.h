// 32-bit drawing surfaces. A pixel holds a colour value as the game writes
// colours: red + 256 * green + 65536 * blue (the top byte is always zero),
// so raster operations combine colours bit by bit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

using Colour = std::uint32_t;

inline constexpr Colour kBlack = 0x000000;
inline constexpr Colour kWhite = 0xFFFFFF;

constexpr Colour Rgb(int r, int g, int b) { return Colour(r & 255) | (Colour(g & 255) << 8) | (Colour(b & 255) << 16); }

enum class PenMode : int { Copy = 4, Merge = 10 };
enum class BrushStyle : int { Solid = 0, Clear = 1 };

// A surface with the drawing settings of its canvas (pen, brush), which a
// drawing call sets before it draws and never restores.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<Colour> pixels;  // row-major, width * height

  Colour penColour = kBlack;
  PenMode penMode = PenMode::Copy;
  Colour brushColour = kWhite;
  BrushStyle brushStyle = BrushStyle::Solid;

  // Canvas font (platform/text.h): face name as the game names it (UTF-8,
  // e.g. "ＭＳ 明朝"), cell height in pixels, colour. Text is always drawn
  // with a transparent background.
  std::string fontName;
  int fontHeight = 12;
  Colour fontColour = kBlack;

  Bitmap() = default;
  Bitmap(int w, int h, Colour fill = kBlack) { Resize(w, h, fill); }

  void Resize(int w, int h, Colour fill = kBlack) {
    width = w > 0 ? w : 0;
    height = h > 0 ? h : 0;
    pixels.assign(static_cast<std::size_t>(width) * height, fill);
  }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  Colour At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  Colour& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  Colour* Row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width; }
  const Colour* Row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * width; }
};

}  // namespace plat
