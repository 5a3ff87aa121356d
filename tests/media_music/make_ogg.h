// Test music made at run time: PCM synthesised by a function and encoded to
// Ogg Vorbis with libvorbisenc, optionally behind a loop header.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testogg {

// sample(frame, channel) in -1 ... 1.
using SampleFn = std::function<float(long frame, int channel)>;

std::string EncodeOgg(int channels, long rate, long frames, const SampleFn& sample, float quality = 0.3f);

// A steady sine tone of the given amplitude (0 ... 1), the same on every channel.
std::string ToneOgg(int channels, long rate, double seconds, double hz = 441.0, float amp = 0.5f);

struct LoopPointSpec {
  float jumpTo;
  float trigger;
  std::int32_t repeat;
};

// The 200-byte loop header followed by the Ogg data.
std::string WithLoopHeader(const std::vector<LoopPointSpec>& points, const std::string& ogg);

}  // namespace testogg
