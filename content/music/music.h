// The game's music: 27 tracks composed as chord progressions, melodic
// phrase plans and accompaniment styles, rendered by a small synthesiser
// and written as Ogg Vorbis files, with the "VOVIVAVI" loop header in front
// of the tracks that repeat a section.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace music {

// The 27 file names without ".ogg", in a fixed order.
const std::vector<std::string>& TrackNames();

struct Rendered {
  std::vector<float> samples;  // interleaved stereo, 44100 Hz
  bool loops = false;          // the track repeats a section endlessly
  float loopFrom = 0;          // jump-to time, seconds
  float loopTrigger = 0;       // trigger time, seconds
};

// Renders the track of the given name; an unknown name gives no samples.
Rendered RenderTrack(const std::string& name);

// One loop point of the header.
struct LoopPoint {
  float jumpTo = 0;
  float trigger = 0;
  int32_t repeat = 0;  // -1 endless, 0 never
};

constexpr size_t LoopHeaderSize = 200;

// The 200-byte header: "VOVIVAVI" and 16 loop points (unused ones all zero).
std::vector<uint8_t> MakeLoopHeader(const std::vector<LoopPoint>& points);

// Encodes interleaved 44100 Hz stereo samples as Ogg Vorbis (fixed stream
// serial number, so the same samples give the same bytes).
std::vector<uint8_t> EncodeOgg(const std::vector<float>& samples, float quality);

// The whole file of a track: the loop header when it loops, then the Ogg data.
std::vector<uint8_t> TrackFile(const std::string& name);

}  // namespace music
