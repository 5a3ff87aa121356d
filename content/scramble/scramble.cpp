/*
 * Scrambles an 8-bit indexed picture in place, or restores one through DecodeAssetBitmap, and
 * wraps both in BMP reading and writing. The palette is shifted first. Then rows are moved and
 * shifted within blocks, and then columns are permuted within blocks; each pass reads a copy of
 * what the pass before left.
 */
#include "content/scramble/scramble.h"

#include "files/check_table.h"

namespace {

// Within each block of s columns, stored column k takes plain column table[k % s], rotated by the
// row's turn. Only n = w - w % s columns fit whole blocks, so a second call starting at w % s
// covers the tail: w = 10, s = 4 does columns 0-7, then 2-9.
void ScrambleColumns(TIndexedPicture& p, int start) {
  // The copy keeps the source intact while pixels are overwritten in permuted order.
  const std::vector<std::uint8_t> b = p.pixels;
  const int w = p.width;
  const int s = AssetBlockSize(w);
  const auto table = AssetColumnTable(s);
  const int n = w - w % s;
  for (int y = 0; y < p.height; ++y) {
    const int turn = AssetRowOffset(y);
    const std::size_t row = static_cast<std::size_t>(y) * w;
    for (int k = 0; k < n; ++k) {
      p.pixels[row + start + k] = b[row + start + (k / s) * s + (table[k % s] + turn) % s];
    }
  }
}

void ScrambleRows(TIndexedPicture& p, int start) {
  const std::vector<std::uint8_t> b = p.pixels;
  const int w = p.width;
  const int h = p.height;
  const int s = AssetBlockSize(h);
  const auto table = AssetRowTable(s);
  const int n = h - h % s;
  for (int i = 0; i < n; ++i) {
    const std::size_t plain = static_cast<std::size_t>(start + i) * w;
    // Row i moves to position table[i % s] within its block, and each of its bytes is raised by an
    // offset, wrapping mod 256.
    const std::size_t stored = static_cast<std::size_t>(start + (i / s) * s + table[i % s]) * w;
    for (int x = 0; x < w; ++x) {
      p.pixels[stored + x] = std::uint8_t((b[plain + x] + AssetRowByteOffset(w, h, i, x)) & 255);
    }
  }
}

void ScramblePalette(TIndexedPicture& p) {
  const int slope[3] = {AssetPaletteSlope(0, p.width, p.height), AssetPaletteSlope(1, p.width, p.height),
                        AssetPaletteSlope(2, p.width, p.height)};
  const std::array<std::int32_t, 256>* tables[3] = {&AssetScrambleTables.PaletteRed, &AssetScrambleTables.PaletteGreen,
                                                    &AssetScrambleTables.PaletteBlue};
  for (std::size_t i = 0; i < p.palette.size() && i < 256; ++i) {
    for (int ch = 0; ch < 3; ++ch) {
      std::uint8_t& v = AssetPaletteChannel(p.palette[i], ch);
      v = std::uint8_t((v + (*tables[ch])[i] + slope[ch] * static_cast<int>(i)) & 255);
    }
  }
}

}  // namespace

void ScrambleAssetPicture(TIndexedPicture& p) {
  // A size mismatch leaves the picture untouched, with no error reported.
  if (p.width < 0 || p.height < 0 ||
      p.pixels.size() != static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height)) {
    return;
  }
  ScramblePalette(p);
  ScrambleRows(p, 0);
  const int rs = AssetBlockSize(p.height);
  if (p.height % rs != 0) ScrambleRows(p, p.height % rs);
  ScrambleColumns(p, 0);
  const int cs = AssetBlockSize(p.width);
  if (p.width % cs != 0) ScrambleColumns(p, p.width % cs);
}

bool ScrambleBmpFile(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out, bool decode,
                     std::string& error) {
  TIndexedPicture picture;
  switch (plat::ReadBmp8(in, picture)) {
    case plat::BmpStatus::Unreadable: error = "not an uncompressed BMP file"; return false;
    case plat::BmpStatus::NotEightBit: error = "not an 8-bit BMP file"; return false;
    case plat::BmpStatus::Ok: break;
  }
  if (decode) {
    DecodeAssetBitmap(picture);
  } else {
    ScrambleAssetPicture(picture);
  }
  out = plat::EncodeBmp8(picture);
  return true;
}
