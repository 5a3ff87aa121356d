// Instrument voices: each note is rendered on its own into a mono buffer
// that the sequencer mixes into the track.
#include "voices.h"

#include <algorithm>
#include <cmath>

#include "../sfx/dsp.h"

namespace music {
namespace {

using dsp::Rate;

// Converts seconds to a sample count at dsp::Rate; clamping to zero first keeps a negative
// duration from turning into an out-of-range size_t.
size_t Len(float seconds) { return static_cast<size_t>(std::max(0.0f, seconds) * Rate); }

// Vibrato factor that fades in after `delay` seconds.
float Vibrato(float t, float delay, float rate, float semis) {
  if (t < delay) return 1.0f;
  // Depth ramps linearly from 0 to `semis` over the 0.3 s after the delay; for example, with semis
  // 0.18, 0.15 s past the delay gives 0.09 semitones.
  float depth = std::min(1.0f, (t - delay) / 0.3f) * semis;
  // exp2(x/12) turns a semitone offset into a frequency ratio, so the result multiplies the note's
  // pitch.
  return std::exp2(depth / 12.0f * dsp::Sine(rate * (t - delay)));
}

// Release ramp after the held time.
float Release(float t, float dur, float rel) {
  // Full level through dur, then a linear fall to zero over rel seconds; for example, dur 1 and
  // rel 0.1 give 0.5 at t = 1.05, held at 0 afterwards.
  if (t <= dur) return 1.0f;
  return std::max(0.0f, 1.0f - (t - dur) / rel);
}

// Additive synthesis: each partial is a sine at hz*ratios[p], weighted by amps[p], with decay time
// decay*decays[p]; all three arrays must hold at least `partials` values. The buffer length is
// capped at five base decay times: for a Bell (decay 0.7) with dur 2 it is 2.15 s, but with dur 4
// it is cut to 3.5 s.
std::vector<float> Struck(float hz, float dur, float vel, float decay, const float* ratios, const float* amps,
                          const float* decays, int partials) {
  float total = std::min(dur + 0.15f, decay * 5.0f);
  std::vector<float> out(Len(total + 0.01f));
  for (int p = 0; p < partials; ++p) {
    float f = hz * ratios[p];
    // Partials above 0.45 of the sample rate are dropped so that none lands near or past the
    // Nyquist frequency and aliases.
    if (f > Rate * 0.45f) continue;
    double ph = 0, inc = f / Rate;
    float d = decay * decays[p];
    for (size_t i = 0; i < out.size(); ++i) {
      float t = static_cast<float>(i) / Rate;
      // The release begins 0.05 s after dur and takes 0.1 s, so it finishes at dur + 0.15, the
      // uncapped buffer end.
      float env = dsp::Strike(t, 0.002f, d) * Release(t, dur + 0.05f, 0.1f);
      // Partials are summed with += into the one buffer that the vector constructor zeroed.
      out[i] += vel * amps[p] * env * static_cast<float>(std::sin(dsp::TwoPi * ph));
      ph += inc;
      if (ph >= 1.0) ph -= 1.0;
    }
  }
  return out;
}

}  // namespace

// Each call seeds its own Rng, so the same arguments always give the same samples. Every buffer
// runs for the held time plus that voice's release tail, and Struck voices may be cut short by
// their decay cap.
std::vector<float> RenderNote(Inst inst, float hz, float dur, float vel, uint32_t seed) {
  dsp::Rng rng(seed);
  switch (inst) {
    case Inst::Bell: {
      // The non-integer ratios give the bell its inharmonic partials; the music box below uses
      // whole multiples of the pitch.
      static const float r[] = {1.0f, 2.76f, 5.4f, 8.93f};
      static const float a[] = {0.6f, 0.25f, 0.12f, 0.05f};
      static const float d[] = {1.0f, 0.5f, 0.25f, 0.12f};
      return Struck(hz, dur, vel, 0.7f, r, a, d, 4);
    }
    case Inst::MusicBox: {
      static const float r[] = {1.0f, 2.0f, 4.0f, 6.0f};
      static const float a[] = {0.6f, 0.15f, 0.15f, 0.04f};
      static const float d[] = {1.0f, 0.6f, 0.3f, 0.15f};
      return Struck(hz, dur, vel, 0.55f, r, a, d, 4);
    }
    case Inst::Marimba: {
      static const float r[] = {1.0f, 3.93f, 9.2f};
      static const float a[] = {0.7f, 0.18f, 0.05f};
      static const float d[] = {1.0f, 0.3f, 0.1f};
      return Struck(hz, dur, vel, 0.3f, r, a, d, 3);
    }
    case Inst::EPiano: {
      float total = dur + 0.3f;
      std::vector<float> out(Len(total));
      double ph = 0, inc = hz / static_cast<double>(Rate);
      for (size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / Rate;
        float env = dsp::Strike(t, 0.003f, 1.2f) * Release(t, dur, 0.3f);
        // The FM index falls from 1.8 toward 0.2 with a 0.35 s time constant, so the attack is
        // bright and the sustain mellow.
        float idx = 1.6f * std::exp(-t / 0.35f) + 0.2f;
        float mod = static_cast<float>(std::sin(dsp::TwoPi * ph));
        // Because 14 is an integer, sin(2π·14·ph) stays continuous when ph wraps from 1 to 0; the
        // tine fades with a 50 ms time constant.
        float tine = 0.06f * std::exp(-t / 0.05f) * static_cast<float>(std::sin(dsp::TwoPi * ph * 14.0));
        out[i] = vel * 0.6f * env * (static_cast<float>(std::sin(dsp::TwoPi * ph + idx * mod)) + tine);
        ph += inc;
        if (ph >= 1.0) ph -= 1.0;
      }
      return out;
    }
    case Inst::Flute:
    case Inst::Square:
    case Inst::Saw:
    case Inst::Organ:
    case Inst::Strings:
    case Inst::Pad: {
      // The six sustained voices share this path: defaults first, then per-instrument overrides,
      // where each comma expression assigns every listed parameter. Square keeps all the defaults.
      float attack = 0.01f, rel = 0.06f, sus = 0.8f, decay = 0.15f;
      float cutoff = 4000;
      if (inst == Inst::Flute) attack = 0.05f, rel = 0.08f, sus = 0.85f, cutoff = 5000;
      if (inst == Inst::Strings) attack = 0.12f, rel = 0.3f, sus = 0.9f, cutoff = 2400;
      if (inst == Inst::Pad) attack = 0.35f, rel = 0.5f, sus = 1.0f, cutoff = 1300;
      if (inst == Inst::Organ) attack = 0.008f, rel = 0.05f, sus = 0.95f;
      if (inst == Inst::Saw) cutoff = 3000, sus = 0.7f;
      float total = dur + rel;
      std::vector<float> out(Len(total));
      // Random starting phases keep the detuned oscillators from starting in step. ph[1] and ph[2]
      // run at 1.004 and 0.996 of the pitch, about ±7 cents, because 1200·log2(1.004) ≈ 6.9.
      std::array<double, 3> ph{rng.Unit(), rng.Unit(), rng.Unit()};
      dsp::OnePole lp1, lp2;
      float breathZ = 0;
      for (size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / Rate;
        float vib = 1.0f;
        if (inst == Inst::Flute || inst == Inst::Square || inst == Inst::Saw) vib = Vibrato(t, 0.25f, 5.2f, 0.18f);
        if (inst == Inst::Strings) vib = Vibrato(t, 0.1f, 5.5f, 0.12f);
        double f = hz * vib;
        float v = 0;
        switch (inst) {
          case Inst::Flute: {
            v = dsp::Sine(ph[0]) + 0.18f * dsp::Sine(2 * ph[0]) + 0.05f * dsp::Sine(3 * ph[0]);
            // The breath noise is smoothed by a one-pole step with coefficient 0.1; it is loud at
            // the onset (0.15 s decay) and keeps a small steady floor.
            breathZ += 0.1f * (rng.Noise() - breathZ);
            v += 0.25f * breathZ * std::exp(-t / 0.15f) + 0.05f * breathZ;
            break;
          }
          case Inst::Square: v = 0.5f * dsp::Pulse(ph[0], 0.5) + 0.25f * dsp::Pulse(ph[1], 0.25); break;
          case Inst::Saw: v = 0.4f * dsp::Saw(ph[0]) + 0.4f * dsp::Saw(ph[1]); break;
          case Inst::Organ:
            v = 0.5f * dsp::Sine(ph[0]) + 0.3f * dsp::Sine(2 * ph[0]) + 0.15f * dsp::Sine(3 * ph[0]) +
                0.1f * dsp::Sine(4 * ph[0]);
            break;
          case Inst::Strings: v = 0.45f * dsp::Saw(ph[0]) + 0.45f * dsp::Saw(ph[1]); break;
          // Only Pad reaches the default case, since the other five sustained voices have their
          // own cases.
          default: v = 0.3f * (dsp::Saw(ph[0]) + dsp::Saw(ph[1]) + dsp::Saw(ph[2])); break;
        }
        ph[0] += f / Rate;
        ph[1] += f * 1.004 / Rate;
        ph[2] += f * 0.996 / Rate;
        for (double& p : ph)
          if (p >= 1.0) p -= 1.0;
        // Two cascaded one-pole low-passes give a steeper roll-off above cutoff; Flute and Organ
        // are left unfiltered.
        if (inst != Inst::Flute && inst != Inst::Organ) v = lp2.Low(lp1.Low(v, cutoff), cutoff);
        // Linear attack to 1, then a linear fall to sus over `decay` seconds; for example, Strings
        // at 0.075 s past the attack give 1 - 0.1·0.5 = 0.95. For Pad, sus 1 makes the decay stage
        // flat.
        float env = t < attack ? t / attack : std::max(sus, 1.0f - (1.0f - sus) * (t - attack) / decay);
        if (t > attack + decay) env = sus;
        out[i] = vel * 0.7f * env * Release(t, dur, rel) * v;
      }
      return out;
    }
    case Inst::Pluck:
    case Inst::BassPluck: {
      // Karplus-Strong string: a noise burst circulating in a damped delay.
      bool bass = inst == Inst::BassPluck;
      float total = dur + (bass ? 0.08f : 0.15f);
      std::vector<float> out(Len(total));
      // The delay-line length sets the pitch, truncated to whole samples: at 44100 Hz, 440 Hz
      // gives 100 samples and so sounds at 441 Hz. The minimum of 2 keeps very high pitches from
      // yielding an empty line.
      size_t period = std::max<size_t>(2, static_cast<size_t>(Rate / hz));
      std::vector<float> line(period);
      dsp::OnePole shape;
      // The initial noise burst is pre-filtered, at 900 Hz for bass and 3500 Hz otherwise, which
      // darkens the string's tone.
      for (float& s : line) s = shape.Low(rng.Noise(), bass ? 900.0f : 3500.0f);
      float damp = bass ? 0.994f : 0.996f;
      size_t p = 0;
      float prev = 0;
      for (size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / Rate;
        float cur = line[p];
        // Averaging with the previous sample is the string's low-pass loss, and damp below 1 makes
        // the whole tone die away; the lower bass value decays faster.
        float nxt = 0.5f * (cur + prev) * damp;
        prev = cur;
        line[p] = nxt;
        if (++p >= period) p = 0;
        out[i] = vel * (bass ? 1.6f : 1.2f) * cur * Release(t, dur, bass ? 0.08f : 0.15f);
      }
      return out;
    }
    case Inst::BassTri:
    case Inst::BassSynth: {
      float total = dur + 0.06f;
      std::vector<float> out(Len(total));
      double ph = 0;
      dsp::OnePole lp1, lp2;
      for (size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / Rate;
        float v;
        if (inst == Inst::BassTri) {
          v = 0.7f * dsp::Tri(ph) + 0.5f * dsp::Sine(ph);
        } else {
          // BassSynth's cutoff sweeps from 1800 Hz down to 300 Hz with an 80 ms time constant,
          // giving a plucky attack.
          float cut = 300 + 1500 * std::exp(-t / 0.08f);
          v = lp2.Low(lp1.Low(dsp::Saw(ph), cut), cut) * 1.4f;
        }
        ph += hz / static_cast<double>(Rate);
        if (ph >= 1.0) ph -= 1.0;
        // A 5 ms linear attack, after which the level eases from 1 toward 0.75 with a 0.2 s time
        // constant.
        float env = std::min(1.0f, t / 0.005f) * (0.75f + 0.25f * std::exp(-t / 0.2f));
        out[i] = vel * 0.8f * env * Release(t, dur, 0.06f) * v;
      }
      return out;
    }
  }
  // Reached only for a value outside the enumerators, because every listed Inst returns inside the
  // switch; it yields an empty buffer.
  return {};
}

std::vector<float> RenderDrum(Drum d, float vel, uint32_t seed) {
  dsp::Rng rng(seed);
  std::vector<float> out;
  switch (d) {
    case Drum::Kick: {
      out.resize(Len(0.3f));
      double ph = 0;
      for (size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / Rate;
        // The kick's pitch falls from 135 Hz toward 45 Hz with a 30 ms time constant; the phase
        // accumulates without wrapping.
        float f = 45.0f + 90.0f * std::exp(-t / 0.03f);
        ph += f / Rate;
        out[i] = vel * std::exp(-t / 0.09f) * dsp::Sine(ph);
        // The first 40 samples add a noise click that fades linearly to zero.
        if (i < 40) out[i] += vel * 0.3f * rng.Noise() * (1.0f - i / 40.0f);
      }
      break;
    }
    case Drum::Snare: {
      out.resize(Len(0.22f));
      dsp::Svf f;
      for (size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / Rate;
        f.Step(rng.Noise(), 3000, 0.8f);
        // The 190 Hz body's phase is time times frequency, and it decays faster (40 ms) than the 3
        // kHz band-passed noise (60 ms).
        float body = 0.4f * std::exp(-t / 0.04f) * dsp::Sine(190.0 * t);
        out[i] = vel * (0.7f * std::exp(-t / 0.06f) * f.band + body);
      }
      break;
    }
    case Drum::Hat: {
      out.resize(Len(0.06f));
      dsp::OnePole lp;
      for (size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / Rate;
        float n = rng.Noise();
        // Subtracting the low-passed noise from the raw noise leaves mostly content above about 7
        // kHz, so this works as a high-pass.
        out[i] = vel * 0.35f * std::exp(-t / 0.015f) * (n - lp.Low(n, 7000));
      }
      break;
    }
    case Drum::Shaker: {
      out.resize(Len(0.08f));
      dsp::Svf f;
      for (size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / Rate;
        f.Step(rng.Noise(), 6500, 1.2f);
        // A 15 ms linear fade-in and a 30 ms decay soften the shaker's onset compared with the
        // hat.
        float env = std::min(1.0f, t / 0.015f) * std::exp(-t / 0.03f);
        out[i] = vel * 0.4f * env * f.band;
      }
      break;
    }
    case Drum::Rim: {
      out.resize(Len(0.05f));
      for (size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / Rate;
        out[i] = vel * 0.5f * std::exp(-t / 0.008f) * (dsp::Sine(1700.0 * t) + 0.5f * rng.Noise());
      }
      break;
    }
  }
  // An out-of-range Drum value matches no case and returns an empty buffer.
  return out;
}

}  // namespace music
