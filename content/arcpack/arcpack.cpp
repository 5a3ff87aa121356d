/*
 * Builds sound archives in memory and writes them to disk. PackMVAFiles reads each input into a
 * TArcPackEntry and hands the list to PackMVA, which lays out the header and directory, optionally
 * byte-pair encodes each entry through EncodeBytePairs, and appends the data in input order.
 * EncodeBytePairs cuts the input into blocks that EncodeBlock packs one by one. EncodeBlock
 * repeatedly replaces the most frequent adjacent pair with a code that does not occur in the
 * block, then writes the pair table and the packed bytes. Errors come back as exceptions from
 * PackMVA and as text from PackMVAFiles.
 */
#include "content/arcpack/arcpack.h"

#include "platform/sjis.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

constexpr std::size_t BlockSize = 8192;  // bytes of input per block
// Capping a block at 200 distinct bytes leaves at least 56 unused codes for pairs.
constexpr int MaxLiterals = 200;         // distinct bytes of a block, leaving codes for pairs
constexpr std::uint32_t MinPairCount = 3;
// A code's depth is how many pair expansions it nests. A pair whose new code would go past this
// limit is not counted.
constexpr int MaxDepth = 120;  // nesting of pairs (the reader's stack holds 256)

// Appends v as four little-endian bytes.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Overwrites four bytes at `at` in place. The caller must have sized `out` already.
void SetU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Packs one block: replaces the most frequent pair with an unused code
// until no pair repeats often enough or no code is left.
void EncodeBlock(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& out) {
  // The working copy shrinks each time a pair is replaced.
  std::vector<std::uint8_t> buf(input.begin(), input.end());
  std::array<std::uint8_t, 256> left{}, right{};
  std::array<int, 256> depth{};
  std::array<bool, 256> used{};
  // A code whose left entry is itself stands for its own byte. Every code starts that way.
  for (int i = 0; i < 256; ++i) left[i] = static_cast<std::uint8_t>(i);
  // A byte that occurs in the block can never be reused as a pair code.
  for (std::uint8_t b : buf) used[b] = true;
  // The counts are indexed by (a << 8) | b. After each pass only the keys it touched are reset, so
  // the whole table is not cleared every round.
  std::vector<std::uint32_t> counts(65536, 0);
  for (;;) {
    std::uint32_t best = 0;
    unsigned bestKey = 0;
    for (std::size_t i = 0; i + 1 < buf.size(); ++i) {
      const std::uint8_t a = buf[i], b = buf[i + 1];
      if (1 + std::max(depth[a], depth[b]) > MaxDepth) continue;
      const unsigned key = (unsigned(a) << 8) | b;
      if (++counts[key] > best) {
        best = counts[key];
        bestKey = key;
      }
    }
    for (std::size_t i = 0; i + 1 < buf.size(); ++i) counts[(unsigned(buf[i]) << 8) | buf[i + 1]] = 0;
    // Fewer than 3 occurrences of the best pair ends the packing.
    if (best < MinPairCount) break;
    int code = 0;
    while (code < 256 && used[code]) ++code;
    if (code == 256) break;
    const std::uint8_t a = static_cast<std::uint8_t>(bestKey >> 8), b = static_cast<std::uint8_t>(bestKey & 255);
    std::size_t w = 0;
    // Replaces the pair in one left-to-right pass, writing into the same buffer. Matches never
    // overlap, so "aaa" with pair (a, a) becomes code then a.
    for (std::size_t r = 0; r < buf.size();) {
      if (r + 1 < buf.size() && buf[r] == a && buf[r + 1] == b) {
        buf[w++] = static_cast<std::uint8_t>(code);
        r += 2;
      } else {
        buf[w++] = buf[r++];
      }
    }
    buf.resize(w);
    left[code] = a;
    right[code] = b;
    used[code] = true;
    // The new code nests one level deeper than the deeper of its two halves.
    depth[code] = 1 + std::max(depth[a], depth[b]);
  }
  // The pair table: a count byte above 127 skips that many minus 127 codes
  // that stand for themselves and is followed by one entry; a count c up to
  // 127 is followed by c + 1 entries.
  auto entry = [&](int code) {
    // A code that stands for itself is written as one byte, and a pair code as its left and right
    // bytes.
    out.push_back(left[code]);
    if (left[code] != code) out.push_back(right[code]);
  };
  int code = 0;
  while (code < 256) {
    if (left[code] == code) {
      int skip = 0;
      // A run is capped at 128 so that 127 + skip still fits in a byte. For example, codes 0 to 4
      // standing for themselves and code 5 as a pair are written as 132, then code 5's entry.
      while (code < 256 && left[code] == code && skip < 128) {
        ++skip;
        ++code;
      }
      out.push_back(static_cast<std::uint8_t>(127 + skip));
      // A skip that reaches the end of the table is written without a following entry.
      if (code == 256) break;
      entry(code++);
    } else {
      const int start = code;
      while (code < 256 && left[code] != code && code - start < 128) ++code;
      // A run of up to 128 pair codes is written as its length minus one, followed by one entry
      // for each code.
      out.push_back(static_cast<std::uint8_t>(code - start - 1));
      for (int k = start; k < code; ++k) entry(k);
    }
  }
  PutU32(out, static_cast<std::uint32_t>(buf.size()));
  out.insert(out.end(), buf.begin(), buf.end());
}

}  // namespace

std::vector<std::uint8_t> EncodeBytePairs(std::span<const std::uint8_t> data) {
  std::vector<std::uint8_t> out;
  std::size_t pos = 0;
  // Empty data produces no blocks and an empty result.
  while (pos < data.size()) {
    std::array<bool, 256> seen{};
    int distinct = 0;
    const std::size_t start = pos;
    while (pos < data.size() && pos - start < BlockSize) {
      const std::uint8_t b = data[pos];
      if (!seen[b]) {
        // A block ends just before its 201st distinct byte or after 8192 bytes, whichever comes
        // first.
        if (distinct == MaxLiterals) break;
        seen[b] = true;
        ++distinct;
      }
      ++pos;
    }
    EncodeBlock(data.subspan(start, pos - start), out);
  }
  return out;
}

std::vector<std::uint8_t> PackMVA(const std::vector<TArcPackEntry>& entries, bool compress) {
  constexpr std::size_t HeaderSize = 256, EntrySize = 268, IdSize = 256;
  // The header and every directory entry start out zeroed, so each ID stays padded with zero
  // bytes.
  std::vector<std::uint8_t> out(HeaderSize + EntrySize * entries.size(), 0);
  // Bytes 0 to 3 hold the compression flag, bytes 4 to 7 "MVA0", and bytes 8 to 11 the entry
  // count.
  SetU32(out, 0, compress ? 1 : 0);
  out[4] = 'M';
  out[5] = 'V';
  out[6] = 'A';
  out[7] = '0';
  SetU32(out, 8, static_cast<std::uint32_t>(entries.size()));
  for (std::size_t n = 0; n < entries.size(); ++n) {
    const TArcPackEntry& e = entries[n];
    const std::optional<std::string> id = plat::Utf8ToCp932(e.Id);
    // The ID must be shorter than 256 bytes in Shift-JIS, so at least one zero byte always follows
    // it.
    if (e.Id.empty() || !id || id->size() >= IdSize) throw std::invalid_argument("unusable entry ID: " + e.Id);
    const std::vector<std::uint8_t> packed = compress ? EncodeBytePairs(e.Data) : e.Data;
    // The size is checked before the data is appended, so no offset or size above 32 bits is ever
    // stored.
    if (out.size() + packed.size() > 0xFFFFFFFFu || e.Data.size() > 0xFFFFFFFFu)
      throw std::invalid_argument("archive too large");
    const std::size_t at = HeaderSize + n * EntrySize;
    // Data offsets are simply the archive's length before each append. For example, with two
    // entries the directory ends at 256 + 2 * 268 = 792, so the first entry's data starts at 792.
    SetU32(out, at, static_cast<std::uint32_t>(out.size()));
    SetU32(out, at + 4, static_cast<std::uint32_t>(packed.size()));
    SetU32(out, at + 8, static_cast<std::uint32_t>(e.Data.size()));
    std::copy(id->begin(), id->end(), out.begin() + static_cast<std::ptrdiff_t>(at + 12));
    out.insert(out.end(), packed.begin(), packed.end());
  }
  return out;
}

std::string PackMVAFiles(const std::string& output, const std::vector<std::string>& inputs, bool compress) {
  std::vector<TArcPackEntry> entries;
  for (const std::string& arg : inputs) {
    TArcPackEntry e;
    std::string path = arg;
    const auto eq = arg.find('=');
    // "id=path" is split at the first '=', so a path may contain further '=' characters. Without
    // '=', the ID is the text after the last '/'.
    if (eq != std::string::npos) {
      e.Id = arg.substr(0, eq);
      path = arg.substr(eq + 1);
    } else {
      const auto slash = arg.find_last_of('/');
      e.Id = slash == std::string::npos ? arg : arg.substr(slash + 1);
    }
    std::ifstream file(path, std::ios::binary);
    // A missing input stops before anything is written.
    if (!file) return "cannot read " + path;
    e.Data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    entries.push_back(std::move(e));
  }
  std::vector<std::uint8_t> archive;
  try {
    archive = PackMVA(entries, compress);
  } catch (const std::exception& ex) {
    return ex.what();
  }
  std::ofstream file(output, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
  file.close();
  // Checking the stream after close also catches a write that failed.
  if (!file) return "cannot write " + output;
  return {};
}
