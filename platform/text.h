// Text drawn through FreeType with the two Japanese faces the game uses.
// "ＭＳ 明朝" (and any name containing 明朝 or Mincho) maps to IPAMincho,
// every other name to IPAGothic; when one face's file is missing the other
// stands in. Both faces are fixed-pitch: a character that is one byte in the
// Shift-JIS code page (ASCII, half-width katakana) takes a cell half the
// font height wide (rounded up), every other character a cell twice that.
// Glyphs are rendered without anti-aliasing, so that outlines built from
// several offset draws compose exactly, and cached.
#pragma once

#include <string_view>

#include "platform/bitmap.h"

namespace plat {

enum class FontFace { Mincho, Gothic };

FontFace FaceForName(std::string_view fontName);

// True when at least one of the font files could be opened.
bool FontsAvailable();

struct TextExtent {
  int width = 0;
  int height = 0;
};

// Draws UTF-8 text with the canvas font of dest (fontName, fontHeight,
// fontColour) on a transparent background; (x, y) is the top-left corner of
// the text's cell, the cell being fontHeight pixels high.
void TextOut(Bitmap& dest, int x, int y, std::string_view text);

// Size of the text's cells in the canvas font of `canvas`.
TextExtent MeasureText(const Bitmap& canvas, std::string_view text);

// The same with the font given directly.
void DrawTextWith(Bitmap& dest, int x, int y, std::string_view text, FontFace face, int height, Colour colour);
TextExtent MeasureTextWith(std::string_view text, FontFace face, int height);

// Width of one half-width cell at a font height.
int HalfCellWidth(int height);

}  // namespace plat
