// Shared helpers of the sound tests: WAV files made in memory, a component
// that renders its output on request, and a halt hook that throws.
#pragma once

#include "media/component_load.h"
#include "media/pelnix9.h"
#include "media/sorvel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace soundtest {

// What the halt hook throws instead of ending the program.
struct Halted : std::runtime_error {
  using std::runtime_error::runtime_error;
};
inline void ThrowOnHalt(const std::string& message) { throw Halted(message); }

inline void PutU16(std::vector<std::uint8_t>& b, std::uint32_t v) {
  b.push_back(std::uint8_t(v));
  b.push_back(std::uint8_t(v >> 8));
}
inline void PutU32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}
inline void PutTag(std::vector<std::uint8_t>& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(tag[i]));
}

struct Chunk {
  std::string Tag;
  std::vector<std::uint8_t> Body;
  std::uint32_t SizeOverride = 0xFFFFFFFF;  // the size written in the header, when set
};

// A "fmt " chunk body of `size` bytes (16 or 18 for a plain PCM record).
inline std::vector<std::uint8_t> FmtBody(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                                         std::uint16_t bits, std::size_t size = 16) {
  std::vector<std::uint8_t> b;
  const std::uint16_t align = std::uint16_t(channels * bits / 8);
  PutU16(b, tag);
  PutU16(b, channels);
  PutU32(b, rate);
  PutU32(b, rate * align);
  PutU16(b, align);
  PutU16(b, bits);
  b.resize(size, 0);
  return b;
}

// RIFF "WAVE" made of the given chunks.
inline std::vector<std::uint8_t> Riff(const std::vector<Chunk>& chunks, const char* form = "WAVE") {
  std::vector<std::uint8_t> body;
  PutTag(body, form);
  for (const Chunk& c : chunks) {
    PutTag(body, c.Tag.c_str());
    PutU32(body, c.SizeOverride != 0xFFFFFFFF ? c.SizeOverride : std::uint32_t(c.Body.size()));
    body.insert(body.end(), c.Body.begin(), c.Body.end());
    if (c.Body.size() & 1) body.push_back(0);
  }
  std::vector<std::uint8_t> file;
  PutTag(file, "RIFF");
  PutU32(file, std::uint32_t(body.size()));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

// 16-bit stereo samples (left, right, left, right, ...) as data bytes.
inline std::vector<std::uint8_t> Pcm16(const std::vector<std::int16_t>& samples) {
  std::vector<std::uint8_t> b;
  for (std::int16_t s : samples) PutU16(b, std::uint16_t(s));
  return b;
}

inline std::vector<std::uint8_t> Wave16Stereo(const std::vector<std::int16_t>& samples, std::uint32_t rate = 44100) {
  return Riff({{"fmt ", FmtBody(1, 2, rate, 16)}, {"data", Pcm16(samples)}});
}

// A component that mixes on request and whose notification threads are
// polled by the test, with the game's halt option and a throwing halt hook.
class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SorvelUnit = {};
    ComponentLoad = {};
    ComponentLoad.HaltHook = ThrowOnHalt;
    Sorvel.Name = "Sorvel1";
    Sorvel.ManualOutput = true;
    Sorvel.ManualNotify = true;
    Sorvel.SetDebugOption(svoHaltOnError);
    LoadComponent(Sorvel);
  }
  void TearDown() override { ComponentLoad = {}; }

  std::vector<std::int16_t> Render(int frames) {
    std::vector<std::int16_t> out(std::size_t(frames) * 2);
    Sorvel.RenderAudio(out.data(), frames);
    return out;
  }

  TSorvel Sorvel;
};

}  // namespace soundtest
