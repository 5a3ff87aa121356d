// Sound-effect recipes. Each effect is built from a few layers (tones with
// pitch sweeps, bells, filtered noise) mixed into one mono buffer and
// brought to a common peak level.
#include "effects.h"

#include <array>
#include <cmath>
#include <functional>

#include "dsp.h"

namespace sfx {
namespace {

using dsp::Rate;
using Buf = std::vector<float>;

enum class Wave { Sine, Tri, Square, Saw, Pulse25 };

float Shape(Wave w, double ph) {
  switch (w) {
    case Wave::Sine: return dsp::Sine(ph);
    case Wave::Tri: return dsp::Tri(ph);
    case Wave::Square: return dsp::Pulse(ph, 0.5) * 0.6f;
    case Wave::Saw: return dsp::Saw(ph) * 0.6f;
    case Wave::Pulse25: return dsp::Pulse(ph, 0.25) * 0.6f;
  }
  return 0;
}

void Fit(Buf& b, size_t n) {
  if (b.size() < n) b.resize(n, 0.0f);
}

size_t Samples(float seconds) { return static_cast<size_t>(seconds * Rate); }

// A tone whose pitch glides exponentially from f0 to f1 over its length,
// with an optional vibrato, under a struck or held envelope.
struct Tone {
  Wave wave = Wave::Sine;
  float start = 0, length = 0.1f;
  float f0 = 440, f1 = 440;
  float gain = 0.5f;
  float attack = 0.003f, decay = 0.1f;  // struck envelope
  bool held = false;                    // held: linear fade over the last 30%
  float vibRate = 0, vibDepth = 0;      // vibrato in Hz and in semitones
};

void AddTone(Buf& b, const Tone& t) {
  size_t s0 = Samples(t.start), n = Samples(t.length);
  Fit(b, s0 + n);
  double ph = 0;
  for (size_t i = 0; i < n; ++i) {
    float u = static_cast<float>(i) / Rate;
    float k = u / t.length;
    float f = t.f0 * std::pow(t.f1 / t.f0, k);
    if (t.vibDepth > 0) f *= std::pow(2.0f, t.vibDepth / 12.0f * dsp::Sine(t.vibRate * u));
    ph += f / Rate;
    float env;
    if (t.held) {
      env = std::min(1.0f, u / t.attack);
      if (k > 0.7f) env *= (1.0f - k) / 0.3f;
    } else {
      env = dsp::Strike(u, t.attack, t.decay);
      if (k > 0.9f) env *= (1.0f - k) / 0.1f;
    }
    b[s0 + i] += t.gain * env * Shape(t.wave, ph);
  }
}

// A bell: two-operator FM with a decaying index, plus a soft octave partial.
void AddBell(Buf& b, float start, float hz, float gain, float decay, float ratio = 3.5f, float index = 2.0f) {
  size_t s0 = Samples(start), n = Samples(decay * 5.0f);
  Fit(b, s0 + n);
  for (size_t i = 0; i < n; ++i) {
    float u = static_cast<float>(i) / Rate;
    float env = dsp::Strike(u, 0.002f, decay);
    float idx = index * std::exp(-u / (decay * 0.4f));
    float m = dsp::Sine(hz * ratio * u);
    float v = static_cast<float>(std::sin(dsp::TwoPi * hz * u + idx * m));
    v += 0.25f * dsp::Sine(2.0 * hz * u) * std::exp(-u / (decay * 0.5f));
    if (i + Samples(0.01f) > n) env *= static_cast<float>(n - i) / Samples(0.01f);
    b[s0 + i] += gain * env * v;
  }
}

// Noise through a state-variable band pass whose centre glides from c0 to c1.
struct Hiss {
  float start = 0, length = 0.2f;
  float c0 = 1000, c1 = 1000, q = 1.0f;
  float gain = 0.5f;
  float attack = 0.005f, decay = 0.1f;
  bool low = false;  // take the low-pass output instead of the band
  uint32_t seed = 7;
};

void AddHiss(Buf& b, const Hiss& h) {
  size_t s0 = Samples(h.start), n = Samples(h.length);
  Fit(b, s0 + n);
  dsp::Rng rng(h.seed);
  dsp::Svf f;
  for (size_t i = 0; i < n; ++i) {
    float u = static_cast<float>(i) / Rate;
    float k = u / h.length;
    float c = h.c0 * std::pow(h.c1 / h.c0, k);
    f.Step(rng.Noise(), c, h.q);
    float env = dsp::Strike(u, h.attack, h.decay);
    if (k > 0.85f) env *= (1.0f - k) / 0.15f;
    b[s0 + i] += h.gain * env * (h.low ? f.low : f.band);
  }
}

// A short pitched thump (falling sine), as of something soft landing.
void AddThump(Buf& b, float start, float f0, float f1, float length, float gain) {
  AddTone(b, {Wave::Sine, start, length, f0, f1, gain, 0.002f, length * 0.35f});
}

float Note(float midi) { return dsp::MidiHz(midi); }

Buf Make(int n) {
  Buf b;
  switch (n) {
    case 1:  // updraft: a rising gust
      AddHiss(b, {0, 0.55f, 300, 2600, 0.8f, 0.9f, 0.12f, 0.35f, false, 11});
      AddTone(b, {Wave::Sine, 0, 0.5f, 220, 660, 0.2f, 0.1f, 0.3f, true, 6, 0.3f});
      break;
    case 2:  // magic ball: sparkling arpeggio
      for (int i = 0; i < 4; ++i) AddBell(b, 0.05f * i, Note(88 + std::array{0, 4, 7, 12}[i]), 0.3f, 0.12f);
      AddHiss(b, {0.0f, 0.4f, 6000, 9000, 1.5f, 0.15f, 0.01f, 0.15f, false, 21});
      break;
    case 3:  // cursor: short blip
      AddTone(b, {Wave::Square, 0, 0.045f, 1320, 1320, 0.5f, 0.001f, 0.03f});
      break;
    case 4:  // select: rising two-step blip
      AddTone(b, {Wave::Square, 0, 0.05f, 880, 880, 0.45f, 0.001f, 0.05f});
      AddTone(b, {Wave::Square, 0.05f, 0.07f, 1320, 1320, 0.45f, 0.001f, 0.05f});
      break;
    case 5:  // vanish: soft puff
      AddHiss(b, {0, 0.3f, 2500, 400, 0.9f, 0.8f, 0.004f, 0.09f, true, 5});
      AddTone(b, {Wave::Tri, 0, 0.25f, 900, 300, 0.25f, 0.002f, 0.08f});
      break;
    case 6:  // key door opens: clunk, then a rising chime
      AddThump(b, 0, 180, 70, 0.15f, 0.7f);
      AddHiss(b, {0, 0.08f, 1800, 900, 1.0f, 0.3f, 0.001f, 0.02f, false, 6});
      for (int i = 0; i < 3; ++i) AddBell(b, 0.1f + 0.08f * i, Note(76 + std::array{0, 7, 12}[i]), 0.3f, 0.15f);
      break;
    case 7:  // goal: little fanfare
      for (int i = 0; i < 4; ++i) {
        float m = 72.0f + std::array{0, 4, 7, 12}[i];
        AddTone(b, {Wave::Pulse25, 0.09f * i, i == 3 ? 0.6f : 0.12f, Note(m), Note(m), 0.35f, 0.003f,
                    i == 3 ? 0.3f : 0.1f});
        AddBell(b, 0.09f * i, Note(m + 12), 0.15f, 0.15f);
      }
      break;
    case 8:  // land: a soft thud
      AddThump(b, 0, 150, 55, 0.1f, 0.9f);
      AddHiss(b, {0, 0.06f, 700, 300, 1.0f, 0.3f, 0.001f, 0.02f, true, 8});
      break;
    case 9:  // grab: a quick rising bloop
      AddTone(b, {Wave::Tri, 0, 0.12f, 300, 750, 0.7f, 0.004f, 0.08f});
      break;
    case 10:  // jump
      AddTone(b, {Wave::Square, 0, 0.16f, 330, 990, 0.45f, 0.002f, 0.1f});
      break;
    case 11:  // jump stand: a springy boing
      AddTone(b, {Wave::Sine, 0, 0.4f, 180, 720, 0.8f, 0.002f, 0.2f, false, 18, 0.8f});
      AddTone(b, {Wave::Tri, 0, 0.3f, 360, 1440, 0.2f, 0.002f, 0.12f, false, 18, 0.8f});
      break;
    case 12:  // key: two bright notes
      AddBell(b, 0, Note(83), 0.45f, 0.1f);
      AddBell(b, 0.07f, Note(88), 0.45f, 0.18f);
      break;
    case 13:  // saved / use chime
      AddBell(b, 0, Note(79), 0.35f, 0.12f, 2.0f, 1.2f);
      AddBell(b, 0.08f, Note(84), 0.35f, 0.2f, 2.0f, 1.2f);
      break;
    case 14:  // confirm
      AddTone(b, {Wave::Pulse25, 0, 0.07f, 660, 660, 0.45f, 0.002f, 0.06f});
      AddTone(b, {Wave::Pulse25, 0.07f, 0.14f, 990, 990, 0.45f, 0.002f, 0.08f});
      break;
    case 15:  // gate closes: metallic clank
      AddThump(b, 0, 120, 60, 0.2f, 0.6f);
      for (float r : {1.0f, 2.76f, 5.4f}) AddTone(b, {Wave::Sine, 0, 0.3f, 420 * r, 410 * r, 0.2f, 0.001f, 0.08f});
      AddHiss(b, {0, 0.12f, 3500, 2000, 1.2f, 0.35f, 0.001f, 0.03f, false, 15});
      break;
    case 16:  // pause: falling two-step
      AddTone(b, {Wave::Tri, 0, 0.07f, 990, 990, 0.6f, 0.002f, 0.06f});
      AddTone(b, {Wave::Tri, 0.07f, 0.1f, 660, 660, 0.6f, 0.002f, 0.07f});
      break;
    case 17:  // barriers vanish: a falling shower of bells over a sweep
      for (int i = 0; i < 10; ++i) AddBell(b, 0.06f * i, Note(96.0f - 2.0f * i - (i % 2) * 3.0f), 0.2f, 0.15f);
      AddHiss(b, {0, 1.0f, 5000, 500, 0.7f, 0.35f, 0.05f, 0.5f, false, 17});
      break;
    case 18:  // banner hit: punchy thump and crash
      AddThump(b, 0, 160, 45, 0.3f, 0.9f);
      AddHiss(b, {0, 0.45f, 6000, 3000, 0.5f, 0.5f, 0.001f, 0.15f, false, 18});
      break;
    case 19:  // sliding on ice: a short swish
      AddHiss(b, {0, 0.18f, 2500, 4500, 1.4f, 0.7f, 0.03f, 0.1f, false, 19});
      break;
    case 20:  // firework: whistle, then a crackling pop
      AddTone(b, {Wave::Sine, 0, 0.3f, 900, 2200, 0.25f, 0.02f, 0.3f, true});
      AddThump(b, 0.3f, 200, 50, 0.25f, 0.7f);
      AddHiss(b, {0.3f, 0.5f, 4000, 1500, 0.6f, 0.7f, 0.001f, 0.12f, false, 20});
      break;
    case 21:  // warp: wobbling sweep up and back
      AddTone(b, {Wave::Tri, 0, 0.7f, 300, 1800, 0.45f, 0.05f, 0.5f, true, 14, 1.5f});
      AddTone(b, {Wave::Sine, 0.1f, 0.6f, 1800, 450, 0.25f, 0.05f, 0.4f, true, 9, 1.0f});
      break;
    case 22:  // switch: click and toggle
      AddHiss(b, {0, 0.03f, 4000, 4000, 1.0f, 0.5f, 0.0005f, 0.008f, false, 22});
      AddTone(b, {Wave::Square, 0.02f, 0.1f, 520, 520, 0.35f, 0.002f, 0.05f});
      AddTone(b, {Wave::Square, 0.06f, 0.1f, 780, 780, 0.35f, 0.002f, 0.05f});
      break;
    case 23:  // conveyor reverser: alternating two tones
      for (int i = 0; i < 4; ++i) {
        float f = i % 2 ? 900.0f : 600.0f;
        AddTone(b, {Wave::Pulse25, 0.07f * i, 0.08f, f, f, 0.4f, 0.002f, 0.05f});
      }
      break;
    case 24:  // rope ladder: a creak and a pluck
      AddHiss(b, {0, 0.2f, 500, 350, 4.0f, 0.8f, 0.02f, 0.1f, false, 24});
      AddTone(b, {Wave::Saw, 0.02f, 0.2f, 196, 190, 0.35f, 0.002f, 0.07f});
      break;
    case 25:  // lift moving: a motor hum
      AddTone(b, {Wave::Saw, 0, 0.24f, 82, 86, 0.35f, 0.02f, 0.2f, true});
      AddTone(b, {Wave::Square, 0, 0.24f, 164, 170, 0.12f, 0.02f, 0.2f, true});
      break;
    case 26:  // lift control: clunk and a short beep
      AddThump(b, 0, 220, 90, 0.12f, 0.6f);
      AddTone(b, {Wave::Square, 0.05f, 0.1f, 1100, 1100, 0.3f, 0.002f, 0.05f});
      break;
    case 27:  // makers' logo, four chimes climbing a pentatonic chord
    case 28:
    case 29:
      AddBell(b, 0, Note(std::array{72, 76, 79}[n - 27]), 0.5f, 0.35f, 2.0f, 1.5f);
      AddBell(b, 0, Note(std::array{84, 88, 91}[n - 27]), 0.15f, 0.25f);
      break;
    case 30:
      for (int i = 0; i < 4; ++i)
        AddBell(b, 0.02f * i, Note(72.0f + std::array{0, 7, 12, 16}[i]), 0.3f, 0.5f, 2.0f, 1.5f);
      AddHiss(b, {0.0f, 1.0f, 7000, 9000, 1.5f, 0.1f, 0.05f, 0.4f, false, 30});
      break;
    case 31:  // achievement: fanfare with sparkle
      for (int i = 0; i < 5; ++i) {
        float m = 79.0f + std::array{0, 4, 7, 12, 16}[i];
        AddBell(b, 0.07f * i, Note(m), 0.3f, i == 4 ? 0.35f : 0.12f);
        AddTone(b, {Wave::Pulse25, 0.07f * i, i == 4 ? 0.5f : 0.08f, Note(m - 12), Note(m - 12), 0.2f, 0.002f,
                    i == 4 ? 0.25f : 0.06f});
      }
      AddHiss(b, {0.28f, 0.7f, 7000, 9000, 1.5f, 0.12f, 0.02f, 0.3f, false, 31});
      break;
    default: return {};
  }
  // Every effect ends on true silence, with a short fade against clicks.
  size_t fade = std::min<size_t>(b.size(), Samples(0.004f));
  for (size_t i = 0; i < fade; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / fade;
  // Frequent small sounds (menu blips, the lift motor, the ice slide) sit
  // lower than the events they accompany.
  float peak = 0.7f;
  switch (n) {
    case 3:
    case 4:
    case 14:
    case 16: peak = 0.5f; break;
    case 19:
    case 25: peak = 0.45f; break;
    default: break;
  }
  dsp::Normalise(b, peak);
  return b;
}

}  // namespace

std::vector<float> RenderEffect(int n) { return Make(n); }

std::vector<uint8_t> EffectWav(int n) { return dsp::MakeWav(Make(n), 1); }

std::string EffectName(int n) {
  static const std::array<const char*, EffectCount> names{
      "updraft",        "magic_ball", "cursor",       "select",   "vanish",   "door_open", "goal",       "land",
      "grab",           "jump",       "stand_launch", "key",      "saved",    "confirm",   "gate_close", "pause",
      "barrier_vanish", "banner_hit", "ice_slide",    "firework", "warp",     "switch",    "reverse",    "rope_ladder",
      "lift_move",      "lift_start", "opening1",     "opening2", "opening3", "opening4",  "achievement"};
  if (n < 1 || n > EffectCount) return {};
  return names[static_cast<size_t>(n - 1)];
}

}  // namespace sfx
