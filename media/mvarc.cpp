/*
 * Reads MVA0 archives: a header whose first word flags byte-pair compression and whose word at
 * offset 8 counts entries, a table of fixed-size entries (offset, stored size, expanded size,
 * Cp932 id), then the data. Archives in memory (SpanReader) and on disk (TArchiveFile) both feed a
 * TArchiveRead callback into ReadDirectory and ReadEntry, so they share one set of bounds checks.
 * Ids match after LowerMVAId folds case, and malformed input raises EMVAError through Damaged.
 */
#include "media/mvarc.h"

#include "platform/regular_file.h"
#include "platform/sjis.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string_view>

namespace {

// Little-endian: bytes 01 02 00 00 read as 513; the caller keeps at + 3 inside bytes.
std::uint32_t ReadU32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return std::uint32_t(bytes[at]) | (std::uint32_t(bytes[at + 1]) << 8) | (std::uint32_t(bytes[at + 2]) << 16) |
         (std::uint32_t(bytes[at + 3]) << 24);
}

[[noreturn]] void Damaged() { throw EMVAError(mvarc::MsgDamaged); }

// Puts id in place of the first %s of MsgIdMissing, which must contain one.
std::string FormatIdMissing(const std::string& id) {
  const std::string_view format = mvarc::MsgIdMissing;
  const auto at = format.find("%s");
  std::string text(format.substr(0, at));
  text += id;
  text += format.substr(at + 2);
  return text;
}

// Appends the UTF-8 form of code point cp.
void PutUtf8(std::string& out, char32_t cp) {
  // For cp = 0x451 the two-byte branch gives 0xD1 0x91.
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// A byte reader over one block sequence; every read past the end is a fault.
class TByteReader {
 public:
  // Byte and U32 call Damaged instead of reading past the span, so truncated input raises
  // EMVAError.
  explicit TByteReader(std::span<const std::uint8_t> bytes) : FBytes(bytes) {}
  bool AtEnd() const { return FPos >= FBytes.size(); }
  std::size_t Left() const { return FBytes.size() - FPos; }
  std::uint8_t Byte() {
    if (FPos >= FBytes.size()) Damaged();
    return FBytes[FPos++];
  }
  std::uint32_t U32() {
    if (Left() < 4) Damaged();
    const std::uint32_t v = ReadU32(FBytes, FPos);
    FPos += 4;
    return v;
  }

 private:
  std::span<const std::uint8_t> FBytes;
  std::size_t FPos = 0;
};

}  // namespace

// Folds an id for comparison: ASCII A–Z and the listed full-width Latin, Greek and Cyrillic
// capitals become lower case; everything else is copied byte for byte.
std::string LowerMVAId(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const unsigned char b = static_cast<unsigned char>(utf8[i]);
    // The lead byte gives the length (110xxxxx two, 1110xxxx three, 11110xxx four); any other
    // byte, or a sequence running past the end, is taken as one byte.
    std::size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    if (i + len > utf8.size()) len = 1;
    if (len == 1) {
      out += (b >= 'A' && b <= 'Z') ? char(b + 32) : char(b);
      ++i;
      continue;
    }
    char32_t cp = b & (0xFF >> (len + 1));
    bool valid = true;
    for (std::size_t k = 1; k < len; ++k) {
      const unsigned char c = static_cast<unsigned char>(utf8[i + k]);
      if ((c & 0xC0) != 0x80) valid = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    // A sequence with a bad continuation byte is not decoded: only its lead byte is copied, and
    // the bytes after it are read afresh as new leads.
    if (!valid) {
      out += char(b);
      ++i;
      continue;
    }
    if (cp >= 0xFF21 && cp <= 0xFF3A)
      cp += 0x20;  // full-width Latin
    else if (cp >= 0x0391 && cp <= 0x03A9 && cp != 0x03A2)
      cp += 0x20;  // Greek
    else if (cp >= 0x0410 && cp <= 0x042F)
      cp += 0x20;  // Cyrillic
    else if (cp == 0x0401)
      cp = 0x0451;  // Ё
    PutUtf8(out, cp);
    i += len;
  }
  return out;
}

bool IsMVAHeader(std::span<const std::uint8_t> header) {
  return header.size() >= 8 && header[4] == 'M' && header[5] == 'V' && header[6] == 'A' && header[7] == '0';
}

// Expands input made of blocks, each a pair table, a 32-bit count of packed bytes and those bytes;
// the total output must equal expandedSize exactly.
std::vector<std::uint8_t> DecodeBytePairs(std::span<const std::uint8_t> input, std::uint32_t expandedSize) {
  if (expandedSize > mvarc::MaxExpandedSize) Damaged();
  std::vector<std::uint8_t> out;
  // The reserve is capped at 2^20 bytes, so a large declared size reserves no more before the data
  // bears it out.
  out.reserve(std::min<std::uint32_t>(expandedSize, 1u << 20));
  TByteReader in(input);
  std::array<std::uint8_t, 256> left{};
  std::array<std::uint8_t, 256> right{};
  std::array<std::uint8_t, mvarc::PairStackSize> stack{};
  while (!in.AtEnd()) {
    // The pair table: runs of codes that stand for themselves are skipped,
    // the others carry their left (and, for a pair, right) byte.
    for (int i = 0; i < 256; ++i) left[i] = static_cast<std::uint8_t>(i);
    // A control byte above 127 skips c − 127 codes that stand for themselves, then reads one
    // entry; otherwise c + 1 entries follow. E.g. 130 skips codes 0–2 and reads code 3: a left
    // byte, plus a right byte only when left differs from 3.
    unsigned c = in.Byte();
    unsigned code = 0;
    for (;;) {
      if (c > 127) {
        code += c - 127;
        c = 0;
      }
      if (code > 256) Damaged();
      if (code == 256) break;
      if (code + c + 1 > 256) Damaged();
      for (unsigned k = 0; k <= c; ++k) {
        left[code] = in.Byte();
        if (left[code] != code) right[code] = in.Byte();
        ++code;
      }
      if (code == 256) break;
      c = in.Byte();
    }
    std::uint32_t packed = in.U32();
    // A packed count larger than the bytes left is damage, not a short read.
    if (packed > in.Left()) Damaged();
    std::size_t depth = 0;
    // Pairs expand on a stack, right pushed before left so left comes out first: with left[0x80] =
    // 'a' and right[0x80] = 'b', byte 0x80 yields "ab"; nesting deeper than PairStackSize is
    // damage.
    for (;;) {
      std::uint8_t ch;
      if (depth > 0) {
        ch = stack[--depth];
      } else {
        if (packed == 0) break;
        --packed;
        ch = in.Byte();
      }
      if (left[ch] == ch) {
        if (out.size() >= expandedSize) Damaged();
        out.push_back(ch);
      } else {
        if (depth + 2 > stack.size()) Damaged();
        stack[depth++] = right[ch];
        stack[depth++] = left[ch];
      }
    }
  }
  if (out.size() != expandedSize) Damaged();
  return out;
}

namespace {

// Reads `len` bytes at `offset` of an archive whose size is known; callers
// have checked that the range lies inside it.
using TArchiveRead = std::function<std::vector<std::uint8_t>(std::uint64_t offset, std::size_t len)>;

struct TDirectory {
  bool Compressed = false;
  std::vector<TMVAEntry> Entries;
};

TDirectory ReadDirectory(std::uint64_t size, const TArchiveRead& read) {
  const std::vector<std::uint8_t> head =
      read(0, static_cast<std::size_t>(std::min<std::uint64_t>(size, mvarc::HeaderSize)));
  // The tag is checked before the size, so a short file that is not an archive reports
  // MsgNotArchive rather than damage.
  if (!IsMVAHeader(head)) throw EMVAError(mvarc::MsgNotArchive);
  if (size < mvarc::HeaderSize) Damaged();
  const std::uint64_t count = ReadU32(head, 8);
  // count is capped by the entries that fit after the header, so count × EntrySize cannot run past
  // the archive's end.
  if (count > (size - mvarc::HeaderSize) / mvarc::EntrySize) Damaged();
  TDirectory dir;
  dir.Compressed = ReadU32(head, 0) == mvarc::CompressedFlag;
  const std::vector<std::uint8_t> table = read(mvarc::HeaderSize, static_cast<std::size_t>(count * mvarc::EntrySize));
  dir.Entries.reserve(static_cast<std::size_t>(count));
  for (std::size_t n = 0; n < count; ++n) {
    const std::size_t at = n * mvarc::EntrySize;
    TMVAEntry e;
    e.Offset = ReadU32(table, at);
    e.StoredSize = ReadU32(table, at + 4);
    e.ExpandedSize = ReadU32(table, at + 8);
    e.Id = plat::Cp932ToUtf8(plat::FieldText(table.data() + at + 12, mvarc::IdSize));
    dir.Entries.push_back(std::move(e));
  }
  return dir;
}

// The expanded bytes of one entry, its sizes checked against the archive.
std::vector<std::uint8_t> ReadEntry(std::uint64_t size, const TArchiveRead& read, bool compressed, const TMVAEntry& e) {
  const std::uint64_t start = e.Offset;
  // The 32-bit offset and size are summed in 64 bits, so start + size cannot wrap around.
  if (compressed) {
    if (start + e.StoredSize > size) Damaged();
    return DecodeBytePairs(read(start, e.StoredSize), e.ExpandedSize);
  }
  // Stored as is: the expanded size is what is read.
  if (start + e.ExpandedSize > size) Damaged();
  return read(start, e.ExpandedSize);
}

std::vector<std::uint8_t> Extract(std::uint64_t size, const TArchiveRead& read, const std::string& id) {
  const TDirectory dir = ReadDirectory(size, read);
  const std::string wanted = LowerMVAId(id);
  for (const TMVAEntry& e : dir.Entries) {
    if (LowerMVAId(e.Id) != wanted) continue;
    // The first match wins; data at the archive's first byte counts as absent.
    if (e.Offset == 0) break;
    return ReadEntry(size, read, dir.Compressed, e);
  }
  throw EMVAError(FormatIdMissing(id));
}

// Captures the span, not its bytes: the archive memory must outlive the returned reader.
TArchiveRead SpanReader(std::span<const std::uint8_t> archive) {
  return [archive](std::uint64_t offset, std::size_t len) {
    const auto begin = archive.begin() + static_cast<std::ptrdiff_t>(offset);
    return std::vector<std::uint8_t>(begin, begin + static_cast<std::ptrdiff_t>(len));
  };
}

// An archive file opened for reading, with its size. Only a regular file
// is opened: a pipe or a device in its place cannot be read as an archive.
struct TArchiveFile {
  explicit TArchiveFile(const std::string& path) : Path(path) {
    if (File.Open(path) != plat::FileOpenResult::Opened) throw std::runtime_error("ファイル " + path + " を開けません");
    Size = File.Size();
  }
  // The reader keeps this, so it must not outlive the TArchiveFile or be used after it is moved.
  TArchiveRead Reader() {
    return [this](std::uint64_t offset, std::size_t len) {
      std::vector<std::uint8_t> bytes(len);
      if (!File.ReadAt(offset, bytes.data(), len)) throw std::runtime_error("ファイル " + Path + " を読めません");
      return bytes;
    };
  }
  std::string Path;
  plat::RegularFile File;
  std::uint64_t Size = 0;
};

}  // namespace

std::vector<TMVAEntry> ReadMVADirectory(std::span<const std::uint8_t> archive, bool* compressed) {
  TDirectory dir = ReadDirectory(archive.size(), SpanReader(archive));
  if (compressed) *compressed = dir.Compressed;
  return std::move(dir.Entries);
}

std::vector<std::uint8_t> ExtractFromMVAStream(std::span<const std::uint8_t> archive, const std::string& id) {
  return Extract(archive.size(), SpanReader(archive), id);
}

std::vector<std::uint8_t> ExtractFromMVA(const std::string& archiveFile, const std::string& id) {
  TArchiveFile file(archiveFile);
  return Extract(file.Size, file.Reader(), id);
}

// Reads and expands every entry whose offset is non-zero, the entries Extract would not treat as
// absent; any std::exception thrown on the way gives false.
bool IsUsableMVAArchive(const std::string& archiveFile) {
  try {
    TArchiveFile file(archiveFile);
    const TArchiveRead read = file.Reader();
    const TDirectory dir = ReadDirectory(file.Size, read);
    for (const TMVAEntry& e : dir.Entries) {
      if (e.Offset != 0) ReadEntry(file.Size, read, dir.Compressed, e);
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}
