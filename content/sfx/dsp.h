// Small deterministic sound-making kit shared by the effect and music tools:
// oscillators, envelopes, noise, filters, a room reverb and a WAV writer.
// Everything is plain float arithmetic in a fixed order, so the same sources
// give the same samples on every run.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace dsp {

constexpr int Rate = 44100;
constexpr double TwoPi = 6.283185307179586;

// Linear congruential generator of our own (no library randomness).
struct Rng {
  uint32_t s;
  explicit Rng(uint32_t seed = 1) : s(seed * 2654435761u + 12345u) {}
  uint32_t Next() {
    s = s * 1664525u + 1013904223u;
    return s;
  }
  // Uniform in [-1, 1).
  float Noise() { return static_cast<float>(static_cast<int32_t>(Next())) / 2147483648.0f; }
  // Uniform in [0, 1).
  float Unit() { return static_cast<float>(Next() >> 8) / 16777216.0f; }
  int Below(int n) { return static_cast<int>((Next() >> 8) % static_cast<uint32_t>(n)); }
};

inline float MidiHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

// Wave shapes of a phase in [0, 1).
inline float Sine(double ph) { return static_cast<float>(std::sin(TwoPi * ph)); }
inline float Tri(double ph) {
  double f = ph - std::floor(ph);
  return static_cast<float>(f < 0.5 ? 4.0 * f - 1.0 : 3.0 - 4.0 * f);
}
inline float Saw(double ph) {
  double f = ph - std::floor(ph);
  return static_cast<float>(2.0 * f - 1.0);
}
inline float Pulse(double ph, double width) {
  double f = ph - std::floor(ph);
  return f < width ? 1.0f : -1.0f;
}

// Exponential decay with a short linear attack, as of a struck sound.
inline float Strike(float t, float attack, float decay) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

// One-pole low pass.
struct OnePole {
  float z = 0;
  float Low(float x, float cutoffHz) {
    float a = 1.0f - std::exp(static_cast<float>(-TwoPi) * cutoffHz / Rate);
    z += a * (x - z);
    return z;
  }
};

// State-variable filter (Chamberlin), low, band and high outputs.
struct Svf {
  float low = 0, band = 0;
  float high = 0;
  void Step(float x, float cutoffHz, float q) {
    float f = 2.0f * std::sin(static_cast<float>(TwoPi / 2) * std::min(cutoffHz, Rate / 6.0f) / Rate);
    low += f * band;
    high = x - low - q * band;
    band += f * high;
  }
};

// A small Schroeder room: four combs and two all-passes per side.
class Reverb {
 public:
  explicit Reverb(float size = 1.0f, float damp = 0.3f, float feedback = 0.78f) : damp_(damp), fb_(feedback) {
    static constexpr std::array<int, 4> combL{1116, 1188, 1277, 1356};
    static constexpr std::array<int, 2> allL{556, 441};
    for (int i = 0; i < 4; ++i) {
      combs_[0][i].assign(static_cast<size_t>(combL[i] * size), 0.0f);
      combs_[1][i].assign(static_cast<size_t>((combL[i] + 23) * size), 0.0f);
    }
    for (int i = 0; i < 2; ++i) {
      alls_[0][i].assign(static_cast<size_t>(allL[i] * size), 0.0f);
      alls_[1][i].assign(static_cast<size_t>((allL[i] + 23) * size), 0.0f);
    }
  }
  // Returns the wet signal of one side.
  float Process(int side, float x) {
    float out = 0;
    for (int i = 0; i < 4; ++i) {
      auto& buf = combs_[side][i];
      size_t& p = combPos_[side][i];
      float y = buf[p];
      store_[side][i] = y * (1.0f - damp_) + store_[side][i] * damp_;
      buf[p] = x + store_[side][i] * fb_;
      if (++p >= buf.size()) p = 0;
      out += y;
    }
    for (int i = 0; i < 2; ++i) {
      auto& buf = alls_[side][i];
      size_t& p = allPos_[side][i];
      float b = buf[p];
      buf[p] = out + b * 0.5f;
      out = b - out;
      if (++p >= buf.size()) p = 0;
    }
    return out * 0.25f;
  }

 private:
  float damp_, fb_;
  std::array<std::array<std::vector<float>, 4>, 2> combs_;
  std::array<std::array<std::vector<float>, 2>, 2> alls_;
  std::array<std::array<size_t, 4>, 2> combPos_{};
  std::array<std::array<size_t, 2>, 2> allPos_{};
  std::array<std::array<float, 4>, 2> store_{};
};

// Scales the samples so that the loudest one reaches `peak`.
inline void Normalise(std::vector<float>& s, float peak) {
  float m = 0;
  for (float v : s) m = std::max(m, std::fabs(v));
  if (m <= 0) return;
  float g = peak / m;
  for (float& v : s) v *= g;
}

inline int16_t ToPcm(float v) {
  float c = std::clamp(v, -1.0f, 1.0f) * 32767.0f;
  return static_cast<int16_t>(std::lrint(c));
}

inline void PutLe(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A RIFF WAVE file: 16-bit PCM, "fmt " chunk of 16 bytes, then "data".
// `samples` holds interleaved frames of `channels` samples each.
inline std::vector<uint8_t> MakeWav(const std::vector<float>& samples, int channels) {
  std::vector<uint8_t> out;
  uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  out.reserve(44 + dataBytes);
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
  };
  tag("RIFF");
  PutLe(out, 36 + dataBytes, 4);
  tag("WAVE");
  tag("fmt ");
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);  // PCM
  PutLe(out, static_cast<uint32_t>(channels), 2);
  PutLe(out, Rate, 4);
  PutLe(out, static_cast<uint32_t>(Rate * channels * 2), 4);
  PutLe(out, static_cast<uint32_t>(channels * 2), 2);
  PutLe(out, 16, 2);
  tag("data");
  PutLe(out, dataBytes, 4);
  for (float v : samples) PutLe(out, static_cast<uint16_t>(ToPcm(v)), 2);
  return out;
}

inline bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = (std::fclose(f) == 0) && ok;
  return ok;
}

}  // namespace dsp
