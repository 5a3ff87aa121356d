// Song sheets of the game's music.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "voices.h"

namespace music {

enum class Mode { Major, Minor, Dorian, Lydian, Mixolydian };
enum class Accomp { Pad, Arp, Waltz, March, Pop, Ballad, Bossa };
enum class Drums { None, Light, Pop, Four, March, Waltz, Shuffle, Brush };

struct Song {
  const char* name;  // file name without ".ogg"
  float bpm;
  int beats;  // beats per bar: 3 or 4
  int key;    // MIDI note of the tonic, 55..66
  Mode mode;
  const char* chords;  // scale degree per bar ("5M": major triad, "27": seventh), repeated to fill
  std::string plan;    // four-bar phrases; a repeated letter repeats its phrase
  Inst lead, chord, bass, pad, counterInst;
  Accomp accomp;
  Drums drums;
  float density;  // 0 sparse .. 1 busy melody
  bool swing;
  bool counter;    // a second voice under the longer melody notes
  int leadCentre;  // MIDI note of the melody's middle tonic
  uint32_t seed;   // chooses the melody's rhythms and contours
  bool loops;      // repeat the body endlessly (else the track ends)
  float room;      // reverb feedback
  // A written melody ("E5:1 G5:0.5 R:1 ...": note or rest R, then beats)
  // used instead of a composed one; empty for composed melodies.
  const char* melody = "";
};

const std::vector<Song>& Songs();

}  // namespace music
