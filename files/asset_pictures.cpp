/*
 * Restores the game's scrambled 8-bit pictures. LoadBitmapAsset reads and parses a file, then
 * DecodeAssetBitmap undoes the scrambling in place: column passes, row passes, then the palette.
 * Each pixel pass reads from a copy `c` and writes into the picture, so the copy is refreshed
 * after every pass. When a side is not a multiple of its block size, that side gets two passes:
 * one starting at the remainder and one from 0. The permutation tables, row turns, byte offsets
 * and palette slopes all come from the check table.
 */
#include "files/asset_pictures.h"

#include <array>
#include <string>
#include <vector>

#include "files/check_table.h"
#include "files/paths.h"
#include "files/save_io.h"

namespace {

// No picture of the game comes near this; a bigger file is not read whole.
constexpr std::size_t kMaxFileBytes = std::size_t(1) << 28;

// Scatters each block of `s` pixels of a row so that input j goes to `to[j]`. Only the `n` columns
// from `start` are touched.
void UnscrambleColumns(TIndexedPicture& b, const std::vector<std::uint8_t>& c, int start) {
  const int w = b.width;
  const int s = AssetBlockSize(w);
  const auto table = AssetColumnTable(s);
  // `n` holds whole blocks only. With width 100 the block size is 64, so `n` is 64: the pass from
  // 36 covers columns 36 to 99 and the pass from 0 covers 0 to 63.
  const int n = w - w % s;
  // Each row turns the table by its own amount: the row's permutation is
  // made once, then every block of the row is moved by it.
  std::array<int, 256> to{};
  for (int y = 0; y < b.height; ++y) {
    // `to` has 256 entries, enough for the largest block size. A single subtraction wraps
    // `table[j] + turn` back below `s`.
    const int turn = AssetRowOffset(y) % s;
    for (int j = 0; j < s; ++j) {
      const int t = table[j] + turn;
      to[j] = t >= s ? t - s : t;
    }
    const std::size_t row = static_cast<std::size_t>(y) * w + start;
    for (int block = 0; block < n; block += s) {
      std::uint8_t* __restrict out = b.pixels.data() + row + block;
      const std::uint8_t* __restrict in = c.data() + row + block;
      for (int j = 0; j < s; ++j) out[to[j]] = in[j];
    }
  }
}

// Output row `start + i` takes a row from the same block of `s` rows, chosen through the row
// table. Each byte then loses a position-dependent offset, taken modulo 256.
void UnscrambleRows(TIndexedPicture& b, const std::vector<std::uint8_t>& c, int start) {
  const int w = b.width;
  const int h = b.height;
  const int s = AssetBlockSize(h);
  const auto table = AssetRowTable(s);
  const int n = h - h % s;
  for (int i = 0; i < n; ++i) {
    std::uint8_t* __restrict to = b.pixels.data() + static_cast<std::size_t>(start + i) * w;
    const std::uint8_t* __restrict from = c.data() + static_cast<std::size_t>(start + (i / s) * s + table[i % s]) * w;
    for (int x = 0; x < w; ++x) to[x] = std::uint8_t((from[x] - AssetRowByteOffset(w, h, i, x)) & 255);
  }
}

// Each palette channel has its table entry and `slope * i` taken off, modulo 256. At most 256
// entries are touched.
void RestorePalette(TIndexedPicture& b) {
  const int slope[3] = {AssetPaletteSlope(0, b.width, b.height), AssetPaletteSlope(1, b.width, b.height),
                        AssetPaletteSlope(2, b.width, b.height)};
  const std::array<std::int32_t, 256>* tables[3] = {&AssetScrambleTables.PaletteRed, &AssetScrambleTables.PaletteGreen,
                                                    &AssetScrambleTables.PaletteBlue};
  for (std::size_t i = 0; i < b.palette.size() && i < 256; ++i) {
    for (int ch = 0; ch < 3; ++ch) {
      std::uint8_t& v = AssetPaletteChannel(b.palette[i], ch);
      v = std::uint8_t((v - (*tables[ch])[i] - slope[ch] * static_cast<int>(i)) & 255);
    }
  }
}

}  // namespace

std::uint8_t& AssetPaletteChannel(plat::PaletteEntry& e, int channel) {
  // Any channel number other than 0 or 1 selects blue.
  return channel == 0 ? e.red : channel == 1 ? e.green : e.blue;
}

// Indexed by sheet number. Numbers that kSheetFiles does not name keep an empty string.
const std::array<std::string, 65> kAssetFileNames = [] {
  std::array<std::string, 65> names;
  for (const TSheetFile& s : kSheetFiles) names[s.Sheet] = s.File;
  return names;
}();

std::span<const std::int32_t> AssetColumnTable(int blockSize) {
  switch (blockSize) {
    case 256: return AssetScrambleTables.Columns256;
    case 64: return AssetScrambleTables.Columns64;
    // Any block size other than 256 or 64 gets the 16 tables, as AssetBlockSize never yields
    // another value.
    default: return AssetScrambleTables.Columns16;
  }
}

std::span<const std::int32_t> AssetRowTable(int blockSize) {
  switch (blockSize) {
    case 256: return AssetScrambleTables.Rows256;
    case 64: return AssetScrambleTables.Rows64;
    default: return AssetScrambleTables.Rows16;
  }
}

void LoadBitmapAsset(TIndexedPicture& picture, const std::string& name, std::uint8_t& failed,
                     const std::string& caption) {
  std::vector<std::uint8_t> bytes;
  // The size limit keeps an oversized file from being read whole.
  const TSaveReadResult r = ReadSaveFile(Paths.DataFolder + name, kMaxFileBytes, bytes);
  if (r == TSaveReadResult::Missing) {
    ShowFileError(caption, name + "ファイルがbrimaxdataフォルダ内に存在しません。");
    failed = 1;
    return;
  }
  // An unreadable or broken file cannot be an 8-bit picture either.
  if (r != TSaveReadResult::Read || plat::ReadBmp8(bytes, picture) != plat::BmpStatus::Ok) {
    ShowFileError(caption, name + "ファイルが8bitBMP以外のファイルです。");
    failed = 1;
  }
}

void DecodeAssetBitmap(TIndexedPicture& b) {
  // A picture whose pixel count does not match its size is left as it is, since the passes index
  // it by width times height.
  if (b.width < 0 || b.height < 0 ||
      b.pixels.size() != static_cast<std::size_t>(b.width) * static_cast<std::size_t>(b.height)) {
    return;
  }
  // One copy buffer for every picture: start-up restores 64 of them, and a
  // fresh buffer each time would be fresh memory to fault in each time.
  static std::vector<std::uint8_t> c;
  c.assign(b.pixels.begin(), b.pixels.end());
  const int cs = AssetBlockSize(b.width);
  if (b.width % cs != 0) {
    // The remainder pass comes first and overlaps the pass from 0, so the order of the two
    // matters.
    UnscrambleColumns(b, c, b.width % cs);
    c.assign(b.pixels.begin(), b.pixels.end());
  }
  UnscrambleColumns(b, c, 0);
  c.assign(b.pixels.begin(), b.pixels.end());
  const int rs = AssetBlockSize(b.height);
  if (b.height % rs != 0) {
    UnscrambleRows(b, c, b.height % rs);
    c.assign(b.pixels.begin(), b.pixels.end());
  }
  UnscrambleRows(b, c, 0);
  RestorePalette(b);
}
