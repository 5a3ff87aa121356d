// Writes sound archives: a 256-byte header (compression flag, "MVA0",
// entry count), 268-byte directory entries (data offset, stored size,
// expanded size, 256-byte ID in Shift-JIS) and the data of every entry,
// either stored as is or byte-pair encoded.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct TArcPackEntry {
  std::string Id;                  // UTF-8; at most 255 bytes once in Shift-JIS
  std::vector<std::uint8_t> Data;  // the file's bytes
};

// Byte-pair encodes `data` as a sequence of blocks (pair table, 32-bit
// packed length, packed bytes). Pairs nest no deeper than the reader's
// expansion stack allows.
std::vector<std::uint8_t> EncodeBytePairs(std::span<const std::uint8_t> data);

// The whole archive. Raises std::invalid_argument for an ID that is empty,
// too long or has no Shift-JIS form, and for an archive over 4 GiB.
std::vector<std::uint8_t> PackMVA(const std::vector<TArcPackEntry>& entries, bool compress);

// Reads the input files (each "path", or "id=path" to name the entry) and
// writes the archive to `output`. Returns an error text, empty on success.
std::string PackMVAFiles(const std::string& output, const std::vector<std::string>& inputs, bool compress);
