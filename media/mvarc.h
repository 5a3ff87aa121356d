// The sound archive: a 256-byte header (compression flag, "MVA0", entry
// count), a directory of 268-byte entries (data offset, stored size,
// expanded size, 256-byte ID) and the entries' data, stored as is or
// byte-pair encoded. The game keeps its sound effects in one such archive.
//
// Every offset, size, count and pair table read from an archive is checked
// against the bytes that are there; anything that does not fit raises
// EMVAError, so a damaged archive never reads outside its data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

class EMVAError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace mvarc {
inline constexpr std::size_t HeaderSize = 256;
inline constexpr std::size_t EntrySize = 268;
inline constexpr std::size_t IdSize = 256;
inline constexpr std::uint32_t CompressedFlag = 1;
// No entry expands beyond this (the effects are a few hundred kilobytes).
inline constexpr std::uint32_t MaxExpandedSize = 64u * 1024u * 1024u;
// Depth of the expansion stack of a byte-pair block.
inline constexpr std::size_t PairStackSize = 256;

// The messages of the reader.
inline constexpr const char* MsgNotArchive = "Marvane Archiveの扱えるデータではありません";
inline constexpr const char* MsgIdMissing = "アーカイブ内には指定されたID '%s' を持つデータが見つかりません";
inline constexpr const char* MsgDamaged = "Marvane Archiveのデータが壊れています";
}  // namespace mvarc

// One directory entry as read from the archive; Id is UTF-8.
struct TMVAEntry {
  std::uint32_t Offset = 0;
  std::uint32_t StoredSize = 0;
  std::uint32_t ExpandedSize = 0;
  std::string Id;
};

// Extracts the entry `id` (UTF-8) of the archive file, reading only its
// header, directory and that entry. A file that cannot be opened or read
// raises std::runtime_error; archive faults raise EMVAError.
std::vector<std::uint8_t> ExtractFromMVA(const std::string& archiveFile, const std::string& id);

// Extracts the entry `id` from the archive bytes (the archive starts at
// archive[0]); IDs are compared after lower-casing both.
std::vector<std::uint8_t> ExtractFromMVAStream(std::span<const std::uint8_t> archive, const std::string& id);

// True when bytes 4-7 of the header are "MVA0" (false for a short header).
bool IsMVAHeader(std::span<const std::uint8_t> header);

// Expands every byte-pair block of `input` to its end. The result must come
// to exactly `expandedSize` bytes; anything else (a malformed table, a block
// cut short, too deep a pair nesting, more or fewer bytes) raises EMVAError.
std::vector<std::uint8_t> DecodeBytePairs(std::span<const std::uint8_t> input, std::uint32_t expandedSize);

// The header and directory of an archive, checked: every entry's data lies
// inside the archive. Raises EMVAError otherwise.
std::vector<TMVAEntry> ReadMVADirectory(std::span<const std::uint8_t> archive, bool* compressed = nullptr);

// Reads every entry of the archive file once: true when the archive is whole
// (so loading its entries cannot fail on the archive itself).
bool IsUsableMVAArchive(const std::string& archiveFile);

// Lower-cases an ID the way the archive compares them (ASCII, full-width
// Latin, Greek and Cyrillic capitals).
std::string LowerMVAId(const std::string& utf8);
