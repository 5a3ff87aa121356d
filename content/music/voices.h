// Instrument voices of the music synthesiser.
#pragma once

#include <cstdint>
#include <vector>

namespace music {

enum class Inst {
  Bell,    // glockenspiel
  EPiano,  // electric piano (FM)
  Flute,
  Square,  // chip-like square lead
  Saw,     // bright saw lead
  Pad,     // soft detuned pad
  Strings,
  Organ,
  Marimba,
  MusicBox,
  Pluck,      // plucked string
  BassTri,    // round bass
  BassPluck,  // plucked bass
  BassSynth,  // filtered saw bass
};

enum class Drum { Kick, Snare, Hat, Shaker, Rim };

// Renders one note: `hz` pitch, held `dur` seconds (the release follows),
// loudness `vel` 0..1. `seed` varies noisy parts deterministically.
std::vector<float> RenderNote(Inst inst, float hz, float dur, float vel, uint32_t seed);

std::vector<float> RenderDrum(Drum d, float vel, uint32_t seed);

}  // namespace music
