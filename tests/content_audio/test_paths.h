// Where the tests find the sources and the built game data.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// An unset variable falls back to ".", so every path built from it is then relative to the working
// directory.
inline std::string EnvDir(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string(".");
}
inline std::string SourceDir() { return EnvDir("BRIMAX_SOURCE_DIR"); }
inline std::string DataDir() { return EnvDir("BRIMAX_BINARY_DIR") + "/brimaxdata"; }
inline std::string OggDir() { return EnvDir("BRIMAX_BINARY_DIR") + "/brimaxogg"; }

// Returns false only when the file cannot be opened; otherwise out is replaced by the whole file,
// and an empty file leaves it empty.
inline bool ReadAll(const std::string& path, std::vector<uint8_t>& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return true;
}

// Little-endian, with no bounds check: the caller needs at + 3 < b.size(). Bytes 01 02 00 00 give
// 513. The top byte is widened before its shift so that a byte of 0x80 or more does not shift into
// the sign bit of int.
inline uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
inline uint16_t Le16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
