/*
 * Small media helpers for tests: a halt hook that throws, and a builder for a minimal PCM wave
 * file in memory.
 */
#include "support/media_fixtures.h"

#include <stdexcept>

namespace harness {

void ThrowOnHalt(const std::string& message) { throw std::runtime_error("media halt: " + message); }

std::vector<std::uint8_t> TinyWave(std::int16_t value, int frames) {
  if (frames < 0) frames = 0;
  std::vector<std::uint8_t> b;
  b.reserve(44 + static_cast<std::size_t>(frames) * 4);
  auto u16 = [&](std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  auto u32 = [&](std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
  const std::uint32_t data = static_cast<std::uint32_t>(frames) * 4;
  // RIFF size is 36 + data, the 44-byte header less the 8 bytes of RIFF tag and size; 64 frames
  // give 256 data bytes and 292.
  tag("RIFF"), u32(36 + data), tag("WAVE");
  // PCM, 2 channels, 44100 Hz, byte rate 44100*4 = 176400, block align 4, 16 bits.
  tag("fmt "), u32(16), u16(1), u16(2), u32(44100), u32(176400), u16(4), u16(16);
  tag("data"), u32(data);
  // Two samples per frame, one per channel; a negative value goes in as two's complement.
  for (int i = 0; i < frames * 2; ++i) u16(static_cast<std::uint16_t>(value));
  return b;
}

}  // namespace harness
