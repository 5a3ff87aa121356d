/*
 * Draws and measures text on a Bitmap through FreeType. The library and both faces are opened on
 * first use into the file-wide Text state, and stay open from then on. DrawTextWith decodes the
 * UTF-8 one code point at a time and gives each one a fixed cell from CellWidth. It takes the
 * rendered glyph from a cache keyed by face, height and code point, and writes only ink pixels,
 * clipped to the surface. MeasureTextWith adds up the same cell widths without opening any font,
 * so a measured width equals the pen travel of a draw.
 */
#include "platform/text.h"

#include <algorithm>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/draw_log.h"

namespace plat {
namespace {

// Tried in order by OpenFirst; the first path FreeType opens is used.
constexpr std::array<const char*, 2> kMinchoFiles = {
    "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf",
    "/usr/share/fonts/truetype/ipafont-mincho/ipam.ttf",
};
constexpr std::array<const char*, 2> kGothicFiles = {
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/truetype/ipafont-gothic/ipag.ttf",
};

// Heights beyond this are drawn at this height (no caller comes near it).
constexpr int kMaxHeight = 512;

struct LibraryCloser {
  void operator()(FT_Library lib) const { FT_Done_FreeType(lib); }
};
struct FaceCloser {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using LibraryPtr = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryCloser>;
using FacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceCloser>;

struct Glyph {
  int left = 0;  // from the pen position to the first column
  int top = 0;   // from the baseline up to the first row
  int width = 0;
  int rows = 0;
  int advance = 0;                 // the face's own advance in pixels
  std::vector<std::uint8_t> bits;  // one byte per pixel, 1 = ink
};

struct TTextState {
  bool initialised = false;
  LibraryPtr library;
  std::array<FacePtr, 2> faces;  // Mincho, Gothic
  std::unordered_map<std::uint64_t, Glyph> glyphs;
};
TTextState Text;

FT_Face OpenFirst(FT_Library lib, const std::array<const char*, 2>& files) {
  for (const char* path : files) {
    FT_Face face = nullptr;
    if (FT_New_Face(lib, path, 0, &face) == 0) return face;
  }
  return nullptr;
}

void Initialise() {
  if (Text.initialised) return;
  // Set before any attempt, so a failed FreeType start or missing font files are not retried on
  // every draw. The faces then stay null, and FaceIndexFor returns -1.
  Text.initialised = true;
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) return;
  Text.library.reset(lib);
  Text.faces[0].reset(OpenFirst(lib, kMinchoFiles));
  Text.faces[1].reset(OpenFirst(lib, kGothicFiles));
}

// Index of the face that draws `face` (the other one when its file is
// missing), or -1 when neither could be opened.
int FaceIndexFor(FontFace face) {
  Initialise();
  const int want = face == FontFace::Mincho ? 0 : 1;
  if (Text.faces[want]) return want;
  if (Text.faces[1 - want]) return 1 - want;
  return -1;
}

// Next code point of UTF-8 text; a malformed sequence gives U+FFFD and
// consumes one byte.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  // The bounds check in cont makes a sequence cut short at the end of the text decode as U+FFFD,
  // one byte at a time.
  auto cont = [&](std::size_t k) { return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80; };
  auto byte = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[i + k]) & 0x3F); };
  if (b0 < 0x80) {
    i += 1;
    return b0;
  }
  if ((b0 & 0xE0) == 0xC0 && cont(1)) {
    // Example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9. The minimum test rejects overlong forms such
    // as C0 80; each of their bytes then becomes U+FFFD.
    char32_t c = (static_cast<char32_t>(b0 & 0x1F) << 6) | byte(1);
    if (c >= 0x80) {
      i += 2;
      return c;
    }
  } else if ((b0 & 0xF0) == 0xE0 && cont(1) && cont(2)) {
    char32_t c = (static_cast<char32_t>(b0 & 0x0F) << 12) | (byte(1) << 6) | byte(2);
    if (c >= 0x800) {
      i += 3;
      return c;
    }
  } else if ((b0 & 0xF8) == 0xF0 && cont(1) && cont(2) && cont(3)) {
    char32_t c = (static_cast<char32_t>(b0 & 0x07) << 18) | (byte(1) << 12) | (byte(2) << 6) | byte(3);
    if (c >= 0x10000 && c <= 0x10FFFF) {
      i += 4;
      return c;
    }
  }
  i += 1;
  return 0xFFFD;
}

// One byte in Shift-JIS: ASCII and the half-width katakana.
bool IsHalfWidth(char32_t c) { return c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F); }

int CellWidth(char32_t c, int height) {
  // Example: height 15 gives a half-width cell of 8 and a full-width cell of 16.
  const int half = HalfCellWidth(height);
  return IsHalfWidth(c) ? half : 2 * half;
}

const Glyph* GlyphFor(FT_Face face, int faceIndex, int height, char32_t c) {
  // The face index goes from bit 48, the height (at most kMaxHeight) in bits 32 to 47, and the
  // code point (at most 0x10FFFF) in the low 32 bits, so no two keys collide.
  const std::uint64_t key =
      (static_cast<std::uint64_t>(faceIndex) << 48) | (static_cast<std::uint64_t>(height) << 32) | c;
  auto found = Text.glyphs.find(key);
  if (found != Text.glyphs.end()) return &found->second;
  Glyph g;
  // The size is set on each cache miss because one face serves every height. When rendering fails,
  // an empty glyph with advance 0 is cached, so the failure is not retried; the character still
  // takes its cell.
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(height)) == 0 &&
      FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) == 0) {
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    // The advance is in 26.6 fixed point; shifting by 6 gives whole pixels.
    g.advance = static_cast<int>(slot->advance.x >> 6);
    g.width = static_cast<int>(bm.width);
    g.rows = static_cast<int>(bm.rows);
    g.bits.assign(static_cast<std::size_t>(g.width) * g.rows, 0);
    for (int y = 0; y < g.rows; ++y) {
      const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
      for (int x = 0; x < g.width; ++x) {
        // Mono bitmaps pack eight pixels per byte, highest bit first; any other pixel mode is
        // thresholded at half intensity.
        const bool ink = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1) : row[x] >= 128;
        g.bits[static_cast<std::size_t>(y) * g.width + x] = ink ? 1 : 0;
      }
    }
  }
  // References to unordered_map elements survive rehashing, so pointers already returned stay
  // valid as more glyphs are inserted.
  return &Text.glyphs.emplace(key, std::move(g)).first->second;
}

int Ascent(FT_Face face, int height) {
  const long span = face->ascender - face->descender;
  if (span <= 0) return height;
  // This is height × ascender / (ascender − descender), rounded to nearest. Example: height 16,
  // ascender 880, descender −120 gives (28160 + 1000) / 2000 = 14.
  return static_cast<int>((static_cast<long>(height) * face->ascender * 2 + span) / (2 * span));
}

}  // namespace

FontFace FaceForName(std::string_view fontName) {
  // An empty name also gives Mincho.
  if (fontName.find("明朝") != std::string_view::npos || fontName.find("Mincho") != std::string_view::npos ||
      fontName.find("MINCHO") != std::string_view::npos || fontName.empty())
    return FontFace::Mincho;
  return FontFace::Gothic;
}

bool FontsAvailable() {
  Initialise();
  return Text.faces[0] || Text.faces[1];
}

int HalfCellWidth(int height) { return (height + 1) / 2; }

void DrawTextWith(Bitmap& dest, int x, int y, std::string_view text, FontFace face, int height, Colour colour) {
  // The draw is logged before the height is normalised, so the record keeps the height the caller
  // asked for.
  if (DrawLogOn()) {
    DrawRecord r;
    r.primitive = "TextOut";
    r.dest = &dest;
    r.args = {x, y};
    r.colour = colour;
    r.text = std::string(text);
    r.size = height;
    LogDraw(std::move(r));
  }
  // A negative height counts as its magnitude; zero draws nothing.
  if (height < 0) height = -height;
  if (height == 0) return;
  if (height > kMaxHeight) height = kMaxHeight;
  const int faceIndex = FaceIndexFor(face);
  if (faceIndex < 0) return;
  FT_Face ft = Text.faces[faceIndex].get();
  // The arithmetic is in long long so that y plus the ascent, and the pen after many cells, cannot
  // overflow int.
  const long long baseline = static_cast<long long>(y) + Ascent(ft, height);
  long long pen = x;
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = NextCodePoint(text, i);
    const int cell = CellWidth(c, height);
    const Glyph* g = GlyphFor(ft, faceIndex, height, c);
    // The glyph sits centred in its cell when its own advance differs.
    const long long gx = pen + (cell - g->advance) / 2 + g->left;
    const long long gy = baseline - g->top;
    // The glyph's columns that land inside the surface.
    const int colFrom = static_cast<int>(std::clamp(-gx, 0LL, static_cast<long long>(g->width)));
    const int colTo =
        static_cast<int>(std::clamp(static_cast<long long>(dest.width) - gx, 0LL, static_cast<long long>(g->width)));
    // When colFrom is not below colTo, the glyph lies wholly left or right of the surface, and no
    // rows are visited.
    for (int row = 0; row < g->rows && colFrom < colTo; ++row) {
      const long long py = gy + row;
      if (py < 0 || py >= dest.height) continue;
      const std::uint8_t* bits = g->bits.data() + static_cast<std::size_t>(row) * g->width;
      Colour* d = dest.Row(static_cast<int>(py));
      for (int col = colFrom; col < colTo; ++col)
        if (bits[col]) d[gx + col] = colour;
    }
    pen += cell;
  }
}

// The face is unused, because widths depend only on the code points and the height. Height 0 is
// not rejected here and yields width 0.
TextExtent MeasureTextWith(std::string_view text, FontFace, int height) {
  if (height < 0) height = -height;
  if (height > kMaxHeight) height = kMaxHeight;
  TextExtent e;
  e.height = height;
  // Example: "Aあ" at height 16 gives 8 + 16 = 24.
  for (std::size_t i = 0; i < text.size();) e.width += CellWidth(NextCodePoint(text, i), height);
  return e;
}

void TextOut(Bitmap& dest, int x, int y, std::string_view text) {
  // The canvas's font settings pick the face, the height and the colour.
  DrawTextWith(dest, x, y, text, FaceForName(dest.fontName), dest.fontHeight, dest.fontColour);
}

TextExtent MeasureText(const Bitmap& canvas, std::string_view text) {
  return MeasureTextWith(text, FaceForName(canvas.fontName), canvas.fontHeight);
}

}  // namespace plat
