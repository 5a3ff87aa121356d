// The 27 tracks. Each line is a song sheet: tempo, metre, key and mode,
// the chord of every bar, the phrase plan, the voices and the groove.
#include "songs.h"

namespace music {

// The static vector is built once, on the first call (thread-safe under C++11 rules), and each
// brace entry fills the Song fields in declaration order. Entries with 21 values leave melody at
// its default "" and get a composed melody; only "brimax" and "fun" give a 22nd value, and those
// two are also the only ones with loops false. Chord strings differ in length (16, 8 or 4 bars),
// and the "5M" chords appear only in Minor-mode songs.
const std::vector<Song>& Songs() {
  using I = Inst;
  using A = Accomp;
  using D = Drums;
  using M = Mode;
  // name, bpm, beats, key, mode, chords, plan,
  //   lead, chord, bass, pad, counter voice, accompaniment, drums,
  //   density, swing, counter, lead centre, seed, loops, room[, written melody]
  static const std::vector<Song> songs{
      // Title: bright and hopeful; it ends on a held tonic chord.
      {"brimax",
       112,
       4,
       60,
       M::Major,
       "1 5 6 3 4 1 27 5 4 5 3 6 4 5 1 1",
       "AABA",
       I::Bell,
       I::EPiano,
       I::BassTri,
       I::Pad,
       I::Flute,
       A::Arp,
       D::Light,
       0.45f,
       false,
       true,
       72,
       101,
       false,
       0.8f,
       "E5:1 G5:1 C6:1.5 B5:0.5 D6:1 B5:1 G5:2 A5:1 C6:1 E6:1.5 D6:0.5 B5:3 R:1 "
       "A5:1 C6:1 F6:1.5 E6:0.5 E6:1 D6:0.5 C6:0.5 G5:2 F5:1 A5:1 C6:1 D6:1 B5:3 R:1 "
       "C6:1.5 A5:0.5 F5:1 A5:1 B5:1.5 G5:0.5 D6:2 E6:1.5 D6:0.5 B5:1 G5:1 A5:3 R:1 "
       "F5:1 A5:1 C6:1 F6:1 E6:1 D6:1 B5:1 G5:1 C6:4 R:2 G5:1 B5:1"},
      // Stage menu: light and friendly.
      {"s_select", 104,        4,         65,           M::Major, "1 6 2 5 1 6 4 5 4 5 3 6 2 5 1 1",
       "AABA",     I::Marimba, I::EPiano, I::BassPluck, I::Pad,   I::Flute,
       A::Bossa,   D::Brush,   0.5f,      false,        false,    77,
       202,        true,       0.75f},
      // Ending: broad and warm.
      {"chihei",  80,         4,         62,         M::Major, "1 5 6 3 4 1 4 5 1 5 6 3 4 5 1 1",
       "AABA",    I::Strings, I::EPiano, I::BassTri, I::Pad,   I::Flute,
       A::Ballad, D::Brush,   0.35f,     false,      true,     74,
       303,       true,       0.82f},
      // Stage-clear fanfare, played once.
      {"fun",
       140,
       4,
       60,
       M::Major,
       "1 4 5 1",
       "A",
       I::Square,
       I::Organ,
       I::BassTri,
       I::Pad,
       I::Saw,
       A::March,
       D::March,
       0.7f,
       false,
       true,
       72,
       404,
       false,
       0.7f,
       "G4:0.5 C5:0.5 E5:0.5 G5:0.5 C6:1 G5:1 A5:1 F5:0.5 A5:0.5 C6:2 "
       "B5:0.5 A5:0.5 G5:0.5 F5:0.5 E5:1 D5:1 C5:0.5 E5:0.5 G5:0.5 B5:0.5 C6:2"},
      // Character track: an easy-going stroll with detours.
      {"michikusa", 116,        4,         55,           M::Mixolydian, "1 7 4 1 1 7 4 5 4 4 1 6 2 7 1 1",
       "AABA",      I::Pluck,   I::EPiano, I::BassPluck, I::Pad,        I::Flute,
       A::Pop,      D::Shuffle, 0.55f,     true,         false,         67,
       505,         true,       0.7f},
      // 0: a mysterious silver bell.
      {"hushigina", 96,         4,      64,       M::Lydian, "1 2 1 2 6 3 2 5", "AABA", I::Bell,
       I::MusicBox, I::BassTri, I::Pad, I::Flute, A::Arp,    D::Light,          0.45f,  false,
       false,       76,         606,    true,     0.8f},
      // 1: clear, tender feelings.
      {"omoi",    78,       4,         57,         M::Major, "1 5 6 3 4 1 2 5 4 5 3 6 2 5 1 1",
       "ABA",     I::Flute, I::EPiano, I::BassTri, I::Pad,   I::Strings,
       A::Ballad, D::Brush, 0.4f,      false,      true,     69,
       707,       true,     0.82f},
      // 2: cheerful days.
      {"fanciful", 128,       4,        58,           M::Major, "1 6 4 5 1 6 2 5 4 5 3 6 4 2 5 5",
       "AABA",     I::Square, I::Pluck, I::BassSynth, I::Pad,   I::Saw,
       A::Pop,     D::Pop,    0.6f,     false,        false,    70,
       808,        true,      0.7f},
      // 3: twinkling.
      {"matataki", 108,          4,      63,       M::Major, "1 4 1 5 6 4 2 5", "AABA", I::MusicBox,
       I::Bell,    I::BassPluck, I::Pad, I::Flute, A::Arp,   D::Light,          0.5f,   false,
       true,       75,           909,    true,     0.78f},
      // 4: marching on, even after a tumble.
      {"koushin", 120,      4,        65,         M::Major, "1 1 4 1 5 5 1 5 4 4 1 6 2 5 1 1",
       "AABA",    I::Saw,   I::Organ, I::BassTri, I::Pad,   I::Flute,
       A::March,  D::March, 0.6f,     false,      true,     65,
       1010,      true,     0.65f},
      // 5: a waltz.
      {"waltz",    150,        3,         57,           M::Minor, "1 4 5M 1 6 4 2 5M 1 4 5M 1 6 2 5M 1",
       "AABACCBA", I::Strings, I::EPiano, I::BassPluck, I::Pad,   I::Flute,
       A::Waltz,   D::Waltz,   0.5f,      false,        true,     69,
       1111,       true,       0.8f},
      // 6: where things sparkle.
      {"kirameki", 120,       4,       55,           M::Lydian, "1 2 3 6 1 2 5 5",
       "AABA",     I::EPiano, I::Bell, I::BassSynth, I::Pad,    I::MusicBox,
       A::Arp,     D::Pop,    0.55f,   false,        false,     67,
       1212,       true,      0.75f},
      // 7: and the seasons come round again.
      {"kisetsu", 92,       4,         64,         M::Minor,   "1 6 3 7 4 6 5M 5M 1 6 3 7 4 5M 1 1",
       "AABA",    I::Flute, I::EPiano, I::BassTri, I::Strings, I::Strings,
       A::Ballad, D::Brush, 0.45f,     false,      true,       76,
       1313,      true,     0.82f},
      // 8: a room floating in the sky.
      {"sorano", 76,       4,           65,         M::Lydian, "1 2 1 2 6 3 2 2 1 2 3 6 2 5 1 1",
       "ABA",    I::Flute, I::MusicBox, I::BassTri, I::Pad,    I::Strings,
       A::Arp,   D::None,  0.35f,       false,      true,      77,
       1414,     true,     0.86f},
      // 9: stairs to the blue summer sky.
      {"natsuiro", 136,       4,        62,           M::Major, "1 5 6 4 1 5 4 5 6 4 1 5 6 4 5 5",
       "AABA",     I::Square, I::Pluck, I::BassSynth, I::Pad,   I::Saw,
       A::Pop,     D::Four,   0.6f,     false,        true,     74,
       1515,       true,      0.7f},
      // 10: jumping star.
      {"jumping_star", 144,      4,         57,           M::Major, "1 4 5 1 6 4 5 5 4 5 3 6 4 5 1 1",
       "AABACA",       I::Pluck, I::Square, I::BassSynth, I::Pad,   I::MusicBox,
       A::Pop,         D::Pop,   0.65f,     false,        false,    69,
       1616,           true,     0.7f},
      // 11: tea time.
      {"orange_pekoe", 100,      4,         65,           M::Major, "17 67 27 57 37 67 27 57",
       "AABA",         I::Flute, I::EPiano, I::BassPluck, I::Pad,   I::Organ,
       A::Bossa,       D::Brush, 0.55f,     true,         false,    77,
       1717,           true,     0.75f},
      // 12: one quiet moment.
      {"hitotunojikan",
       108,
       3,
       55,
       M::Major,
       "1 5 6 3 4 1 2 5 1 5 6 3 4 5 1 1",
       "AABACA",
       I::Marimba,
       I::EPiano,
       I::BassTri,
       I::Pad,
       I::Flute,
       A::Arp,
       D::Waltz,
       0.5f,
       false,
       true,
       67,
       1818,
       true,
       0.8f},
      // 13: mist.
      {"mist", 84,         4,          62,      M::Dorian, "1 4 1 7 3 4 5 1", "ABA", I::Flute,
       I::Pad, I::BassTri, I::Strings, I::Bell, A::Pad,    D::Brush,          0.4f,  false,
       true,   74,         1919,       true,    0.86f},
      // 14: sunny and carefree.
      {"sunshine", 126,      4,        60,         M::Major, "1 4 1 5 1 4 5 1 4 4 1 1 2 5 1 5",
       "AABA",     I::Organ, I::Pluck, I::BassTri, I::Pad,   I::Flute,
       A::Pop,     D::Pop,   0.6f,     false,      false,    72,
       2020,       true,     0.7f},
      // 15: a soft, fluffy feeling.
      {"huwahuwairo", 100,         4,         58,         M::Major, "1 4 6 5 1 4 2 5 4 5 6 3 4 2 5 1",
       "AABA",        I::MusicBox, I::EPiano, I::BassTri, I::Pad,   I::Flute,
       A::Arp,        D::Brush,    0.45f,     false,      true,     70,
       2121,          true,        0.8f},
      // 16: a view through frosted glass.
      {"simotuki", 90,       4,           59,         M::Minor,   "1 6 4 5M 1 3 7 5M 6 7 1 1 4 6 5M 5M",
       "AABA",     I::Bell,  I::MusicBox, I::BassTri, I::Strings, I::Flute,
       A::Arp,     D::Light, 0.45f,       false,      true,       71,
       2222,       true,     0.84f},
      // 17: through the magic lane.
      {"mahou", 112,      4,       60,           M::Minor, "1 6 4 5M 1 6 27 5M 4 1 6 5M 4 6 5M 1",
       "AABA",  I::Pluck, I::Bell, I::BassPluck, I::Pad,   I::Flute,
       A::Arp,  D::Pop,   0.55f,   false,        true,     72,
       2323,    true,     0.78f},
      // 18: lured out by the fine weather.
      {"youkini", 132,        4,         65,           M::Major, "1 1 4 4 1 6 2 5 4 4 1 6 2 5 1 1",
       "AABA",    I::Square,  I::EPiano, I::BassSynth, I::Pad,   I::Organ,
       A::Pop,    D::Shuffle, 0.6f,      true,         false,    77,
       2424,      true,       0.7f},
      // 19: the eager wind calls.
      {"kaze",   152,     4,        64,           M::Minor, "1 6 7 1 1 6 4 5M 6 7 1 1 4 6 5M 5M",
       "AABACA", I::Saw,  I::Pluck, I::BassSynth, I::Pad,   I::Square,
       A::Arp,   D::Four, 0.65f,    false,        false,    76,
       2525,     true,    0.7f},
      // 20: a heart like light snow.
      {"awayuki", 96,          3,         57,         M::Minor,   "1 4 7 3 6 2 5M 1",
       "AABA",    I::MusicBox, I::EPiano, I::BassTri, I::Strings, I::Flute,
       A::Waltz,  D::None,     0.45f,     false,      true,       69,
       2626,      true,        0.85f},
      // 21: polka dots and the sky.
      {"mizutama", 118,        4,        62,           M::Major, "1 3 4 5 1 3 2 5 4 5 3 6 2 5 1 1",
       "AABA",     I::Marimba, I::Pluck, I::BassPluck, I::Pad,   I::MusicBox,
       A::Pop,     D::Pop,     0.6f,     false,        true,     74,
       2727,       true,       0.72f},
  };
  // The returned reference stays valid until program exit because it refers to the function-local
  // static, so callers may keep it.
  return songs;
}

}  // namespace music
