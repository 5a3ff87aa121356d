/*
 * Reads and writes BMP images from byte buffers and files. A Reader guards every little-endian
 * read, and ParseHeader fills a Header from it. ReadIndices, ReadBmp8 and ReadBmp then use that
 * Header, taking rows through RowOffset so that row 0 is always the top row whatever the file's
 * row order. Indexed pictures become IndexedBitmap values with their palette, and ToBitmap turns
 * them into 32-bit colours through a 256-entry lookup table. The encoders write a 40-byte
 * uncompressed header, then the palette if there is one, then bottom-up rows padded to four bytes.
 */
#include "platform/bmp.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>

#include "platform/regular_file.h"

namespace plat {
namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;

// Bounds-checked little-endian reader over a byte buffer: a read past the
// end fails the reader and returns 0.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> d) : data_(d) {}
  // This compares len with size - pos only after pos <= size holds, so the check cannot wrap
  // around even for huge pos or len values taken from a header.
  bool Has(std::uint64_t pos, std::uint64_t len) const { return pos <= data_.size() && len <= data_.size() - pos; }
  // A failed read returns 0 and leaves ok() false from then on. A caller can therefore do several
  // reads and test once, as ParseHeader does.
  std::uint32_t U16(std::uint64_t pos) {
    if (!Has(pos, 2)) return Fail();
    return data_[pos] | (data_[pos + 1] << 8);
  }
  std::uint32_t U32(std::uint64_t pos) {
    if (!Has(pos, 4)) return Fail();
    return std::uint32_t(data_[pos]) | (std::uint32_t(data_[pos + 1]) << 8) | (std::uint32_t(data_[pos + 2]) << 16) |
           (std::uint32_t(data_[pos + 3]) << 24);
  }
  std::int32_t I32(std::uint64_t pos) { return static_cast<std::int32_t>(U32(pos)); }
  bool ok() const { return ok_; }
  // No bounds check here: callers first test the span with Has or PixelsPresent.
  const std::uint8_t* At(std::uint64_t pos) const { return data_.data() + pos; }
  std::uint64_t size() const { return data_.size(); }

 private:
  std::uint32_t Fail() {
    ok_ = false;
    return 0;
  }
  std::span<const std::uint8_t> data_;
  bool ok_ = true;
};

struct Header {
  std::uint32_t headerSize = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;  // rows, always positive here
  bool topDown = false;
  std::uint32_t bitCount = 0;
  std::uint32_t compression = 0;
  std::uint32_t colorsUsed = 0;
  std::uint64_t pixelOffset = 0;
  std::uint64_t stride = 0;
  std::uint32_t masks[3] = {0, 0, 0};  // red, green, blue for bit fields
};

// Largest side accepted; pixel data must also be present in full.
constexpr std::int64_t kMaxSide = 1 << 15;

// Accepts only a file starting with "BM" whose info header is 40 to 1024 bytes, with one plane and
// sides of 1 to 32768. Bit depth and compression are left for the readers to judge.
bool ParseHeader(Reader& r, Header& h) {
  if (!r.Has(0, kFileHeaderSize + 4)) return false;
  if (r.U16(0) != 0x4D42) return false;  // "BM"
  h.pixelOffset = r.U32(10);
  h.headerSize = r.U32(kFileHeaderSize);
  if (h.headerSize < kInfoHeaderSize || h.headerSize > 1024) return false;
  const std::uint64_t ih = kFileHeaderSize;
  h.width = r.I32(ih + 4);
  // The height is held in 64 bits so that negating the smallest 32-bit height cannot overflow. A
  // negative height marks a top-down file.
  const std::int64_t rawHeight = r.I32(ih + 8);
  const std::uint32_t planes = r.U16(ih + 12);
  h.bitCount = r.U16(ih + 14);
  h.compression = r.U32(ih + 16);
  h.colorsUsed = r.U32(ih + 32);
  if (!r.ok()) return false;
  if (planes != 1) return false;
  h.topDown = rawHeight < 0;
  h.height = rawHeight < 0 ? -rawHeight : rawHeight;
  if (h.width <= 0 || h.height <= 0 || h.width > kMaxSide || h.height > kMaxSide) return false;
  // Rows are padded to whole 32-bit words. For example, 21 pixels at 8 bits give (168+31)/32 = 6
  // words, a stride of 24 bytes; 5 pixels at 4 bits give one word, 4 bytes.
  h.stride = ((static_cast<std::uint64_t>(h.width) * h.bitCount + 31) / 32) * 4;
  if (h.compression == kBiBitfields) {
    // Masks follow a 40-byte header, or are part of a longer one.
    h.masks[0] = r.U32(ih + 40);
    h.masks[1] = r.U32(ih + 44);
    h.masks[2] = r.U32(ih + 48);
    if (!r.ok()) return false;
  }
  return true;
}

// The whole pixel block, stride times rows, must lie inside the buffer before any row is read
// through the unchecked At().
bool PixelsPresent(const Reader& r, const Header& h) {
  return r.Has(h.pixelOffset, h.stride * static_cast<std::uint64_t>(h.height));
}

// File row holding picture row y (rows counted from the top).
std::uint64_t RowOffset(const Header& h, std::int64_t y) {
  // In a bottom-up file, picture row 0 is the last file row: with 15 rows, y = 0 reads file row
  // 14.
  const std::int64_t fileRow = h.topDown ? y : h.height - 1 - y;
  return h.pixelOffset + static_cast<std::uint64_t>(fileRow) * h.stride;
}

bool ReadPalette(Reader& r, const Header& h, std::vector<PaletteEntry>& palette) {
  std::uint64_t count = h.colorsUsed;
  // A zero colour count means the full table for the depth: 2, 16 or 256 entries for 1, 4 or 8
  // bits.
  if (count == 0) count = std::uint64_t(1) << h.bitCount;
  if (count > 256) return false;
  // The palette follows the info header. With bit fields and a bare 40-byte header, the three
  // 4-byte masks sit in between, hence the 12 extra bytes.
  const std::uint64_t at =
      kFileHeaderSize + h.headerSize + (h.compression == kBiBitfields && h.headerSize == kInfoHeaderSize ? 12 : 0);
  if (!r.Has(at, count * 4)) return false;
  palette.resize(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const std::uint8_t* p = r.At(at + i * 4);
    palette[i] = {p[0], p[1], p[2], p[3]};
  }
  return true;
}

// Indices of a 1-, 4- or 8-bit picture, rows from the top.
bool ReadIndices(Reader& r, const Header& h, IndexedBitmap& out) {
  if (h.compression != kBiRgb || !PixelsPresent(r, h)) return false;
  if (!ReadPalette(r, h, out.palette)) return false;
  out.width = static_cast<int>(h.width);
  out.height = static_cast<int>(h.height);
  const std::size_t count = static_cast<std::size_t>(h.width) * static_cast<std::size_t>(h.height);
  if (h.bitCount == 8) {
    // Row after row straight into room made beforehand: each byte written
    // once (no clearing pass first).
    out.pixels.clear();
    out.pixels.reserve(count);
    for (int y = 0; y < out.height; ++y) {
      const std::uint8_t* src = r.At(RowOffset(h, y));
      out.pixels.insert(out.pixels.end(), src, src + out.width);
    }
    return true;
  }
  // Lower depths need the buffer sized first, since each row is written through out.Row(y).
  out.pixels.assign(count, 0);
  for (int y = 0; y < out.height; ++y) {
    const std::uint8_t* src = r.At(RowOffset(h, y));
    std::uint8_t* dst = out.Row(y);
    switch (h.bitCount) {
      case 8: std::copy(src, src + out.width, dst); break;
      case 4:
        // Two pixels share each byte, the first in the high nibble: x = 0 takes bits 4-7 and x = 1
        // takes bits 0-3.
        for (int x = 0; x < out.width; ++x) dst[x] = (src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
        break;
      case 1:
        // Eight pixels share each byte, the leftmost in the top bit: x = 0 takes bit 7 of the
        // first byte, and x = 9 takes bit 6 of the second byte.
        for (int x = 0; x < out.width; ++x) dst[x] = (src[x >> 3] >> (7 - (x & 7))) & 1;
        break;
      default: return false;
    }
  }
  return true;
}

inline Colour EntryColour(const PaletteEntry& e) { return Rgb(e.red, e.green, e.blue); }

// Value of a bit field scaled to 0..255.
std::uint32_t FieldValue(std::uint32_t pixel, std::uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const std::uint32_t m = mask >> shift;
  const std::uint32_t v = (pixel & mask) >> shift;
  // Scales the field to 0-255 with rounding. For example, the 5-bit mask 0x7C00 has shift 10 and m
  // = 31, so field value 16 gives (16*255+15)/31 = 132 and value 31 gives 255.
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(v) * 255 + m / 2) / m);
}

void Put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
  b.push_back(v & 255);
  b.push_back((v >> 8) & 255);
}
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

void PutHeaders(std::vector<std::uint8_t>& b, int width, int height, int bitCount, std::uint32_t paletteCount,
                std::uint32_t imageSize) {
  // Pixel data starts right after both headers and the 4-byte palette entries: 14 + 40 + 256*4 =
  // 1078 for a full palette.
  const std::uint32_t offset = kFileHeaderSize + kInfoHeaderSize + paletteCount * 4;
  b.push_back('B');
  b.push_back('M');
  Put32(b, offset + imageSize);
  Put32(b, 0);
  Put32(b, offset);
  Put32(b, kInfoHeaderSize);
  Put32(b, static_cast<std::uint32_t>(width));
  // The height is written as positive, so readers take rows bottom-up, which is the order both
  // encoders write them in.
  Put32(b, static_cast<std::uint32_t>(height));
  Put16(b, 1);
  Put16(b, static_cast<std::uint32_t>(bitCount));
  Put32(b, kBiRgb);
  Put32(b, imageSize);
  Put32(b, 3780);  // 96 dpi
  Put32(b, 3780);
  Put32(b, paletteCount);
  Put32(b, 0);
}

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Returns false when the file cannot be opened or the write fails.
  return static_cast<bool>(f);
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out) {
  // No size limit is passed, and any result other than FileReadResult::Read counts as failure.
  return ReadRegularFile(path, std::numeric_limits<std::size_t>::max(), out) == FileReadResult::Read;
}

BmpStatus ReadBmp8(std::span<const std::uint8_t> data, IndexedBitmap& out) {
  Reader r(data);
  Header h;
  if (!ParseHeader(r, h)) return BmpStatus::Unreadable;
  // Depths that ParseHeader passes but this reader does not take are told apart: a known BMP depth
  // gives NotEightBit, and any other value gives Unreadable.
  if (h.bitCount != 8) {
    const bool known = h.bitCount == 1 || h.bitCount == 4 || h.bitCount == 16 || h.bitCount == 24 || h.bitCount == 32;
    return known ? BmpStatus::NotEightBit : BmpStatus::Unreadable;
  }
  // Decoding goes into a local first, so out is left as it was on any failure.
  IndexedBitmap result;
  if (!ReadIndices(r, h, result)) return BmpStatus::Unreadable;
  out = std::move(result);
  return BmpStatus::Ok;
}

BmpStatus ReadBmp8File(const std::string& path, IndexedBitmap& out) {
  std::vector<std::uint8_t> bytes;
  if (!ReadWholeFile(path, bytes)) return BmpStatus::Unreadable;
  return ReadBmp8(bytes, out);
}

std::vector<std::uint8_t> EncodeBmp8(const IndexedBitmap& picture) {
  // Eight-bit rows are padded to a multiple of four bytes: width 21 gives a 24-byte stride and
  // three zero bytes per row.
  const std::uint32_t stride = static_cast<std::uint32_t>((picture.width + 3) / 4 * 4);
  const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(picture.height);
  // At most 256 palette entries are written, and the header's colour count matches exactly what
  // follows.
  const std::uint32_t count = static_cast<std::uint32_t>(std::min<std::size_t>(picture.palette.size(), 256));
  std::vector<std::uint8_t> b;
  b.reserve(kFileHeaderSize + kInfoHeaderSize + count * 4 + imageSize);
  PutHeaders(b, picture.width, picture.height, 8, count, imageSize);
  for (std::uint32_t i = 0; i < count; ++i) {
    const PaletteEntry& e = picture.palette[i];
    // BMP palette entries are stored blue, green, red, then the flags byte.
    b.insert(b.end(), {e.blue, e.green, e.red, e.flags});
  }
  // Rows go bottom row first, matching the positive height in the header.
  for (int y = picture.height - 1; y >= 0; --y) {
    const std::uint8_t* row = picture.Row(y);
    b.insert(b.end(), row, row + picture.width);
    b.insert(b.end(), stride - static_cast<std::uint32_t>(picture.width), 0);
  }
  return b;
}

bool WriteBmp8File(const std::string& path, const IndexedBitmap& picture) {
  return WriteBytes(path, EncodeBmp8(picture));
}

namespace {

// Walks the indices of a picture giving each one's colour: building the
// pixel vector from it writes every pixel once, where sizing the vector
// first would clear it all and then write it again (a sheet is megabytes).
struct TColourWalk {
  using iterator_category = std::random_access_iterator_tag;
  using value_type = Colour;
  using difference_type = std::ptrdiff_t;
  using pointer = const Colour*;
  using reference = const Colour&;

  const std::uint8_t* index;
  const std::array<Colour, 256>* colours;

  // Each index is looked up in the 256-colour table, so any byte value, even one past the
  // palette's end, yields a colour.
  reference operator*() const { return (*colours)[*index]; }
  TColourWalk& operator++() {
    ++index;
    return *this;
  }
  TColourWalk operator++(int) {
    TColourWalk was = *this;
    ++index;
    return was;
  }
  TColourWalk& operator+=(difference_type n) {
    index += n;
    return *this;
  }
  // std::distance uses this difference, letting the vector constructor size its storage once
  // before copying.
  difference_type operator-(const TColourWalk& o) const { return index - o.index; }
  bool operator==(const TColourWalk& o) const { return index == o.index; }
};

}  // namespace

void ToBitmap(const IndexedBitmap& picture, Bitmap& out) {
  std::array<Colour, 256> colours{};
  // Table slots past the palette stay 0, which is black.
  for (std::size_t i = 0; i < picture.palette.size() && i < 256; ++i) colours[i] = EntryColour(picture.palette[i]);
  const int w = std::max(picture.width, 0), h = std::max(picture.height, 0);
  const std::size_t n = static_cast<std::size_t>(w) * h;
  // A picture whose pixel vector is shorter than width times height gives an all-black bitmap of
  // that size instead of reading past the end.
  if (picture.pixels.size() < n) {
    out.Resize(w, h);
    return;
  }
  const std::uint8_t* first = picture.pixels.data();
  out.pixels = std::vector<Colour>(TColourWalk{first, &colours}, TColourWalk{first + n, &colours});
  // Only the pixels and size are set here; the pen, brush and font settings of out are kept.
  out.width = w;
  out.height = h;
}

Bitmap ToBitmap(const IndexedBitmap& picture) {
  Bitmap b;
  ToBitmap(picture, b);
  return b;
}

bool ReadBmp(std::span<const std::uint8_t> data, Bitmap& out) {
  Reader r(data);
  Header h;
  if (!ParseHeader(r, h)) return false;
  // Indexed depths go through the palette, and ReadIndices rejects compressed data.
  if (h.bitCount == 1 || h.bitCount == 4 || h.bitCount == 8) {
    IndexedBitmap indexed;
    if (!ReadIndices(r, h, indexed)) return false;
    ToBitmap(indexed, out);
    return true;
  }
  if (h.bitCount != 24 && h.bitCount != 32) return false;
  const bool fields = h.compression == kBiBitfields;
  // Bit fields are accepted only at 32 bits; 24-bit data must be uncompressed.
  if (h.compression != kBiRgb && !(fields && h.bitCount == 32)) return false;
  if (!PixelsPresent(r, h)) return false;
  out.Resize(static_cast<int>(h.width), static_cast<int>(h.height));
  const int bytes = static_cast<int>(h.bitCount / 8);
  for (int y = 0; y < out.height; ++y) {
    const std::uint8_t* s = r.At(RowOffset(h, y));
    Colour* d = out.Row(y);
    for (int x = 0; x < out.width; ++x, s += bytes) {
      if (fields) {
        // Each 32-bit pixel is assembled little-endian and split by the three masks. The fourth
        // byte counts only if a mask covers it.
        const std::uint32_t v = s[0] | (s[1] << 8) | (s[2] << 16) | (std::uint32_t(s[3]) << 24);
        d[x] = Rgb(static_cast<int>(FieldValue(v, h.masks[0])), static_cast<int>(FieldValue(v, h.masks[1])),
                   static_cast<int>(FieldValue(v, h.masks[2])));
      } else {
        // Plain pixels are stored blue, green, red. At 32 bits the fourth byte is skipped by
        // advancing s by bytes.
        d[x] = Rgb(s[2], s[1], s[0]);
      }
    }
  }
  return true;
}

std::vector<std::uint8_t> EncodeBmp24(const Bitmap& picture) {
  // Each row holds 3 bytes per pixel, padded to four: width 5 needs 15 bytes, giving a stride of
  // 16 and one padding byte.
  const std::uint32_t stride = static_cast<std::uint32_t>((picture.width * 3 + 3) / 4 * 4);
  const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(picture.height);
  std::vector<std::uint8_t> b;
  b.reserve(kFileHeaderSize + kInfoHeaderSize + imageSize);
  PutHeaders(b, picture.width, picture.height, 24, 0, imageSize);
  for (int y = picture.height - 1; y >= 0; --y) {
    const Colour* row = picture.Row(y);
    for (int x = 0; x < picture.width; ++x) {
      const Colour c = row[x];
      // Colour keeps red in the low byte, so c >> 16 is blue, which is written first as the BMP
      // pixel order requires.
      b.insert(b.end(),
               {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c)});
    }
    b.insert(b.end(), stride - static_cast<std::uint32_t>(picture.width) * 3, 0);
  }
  return b;
}

}  // namespace plat
