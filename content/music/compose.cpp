// The composer: turns a song sheet (tempo, key, chord progression, phrase
// plan, voices, accompaniment and drum style) into timed notes, and the
// notes into stereo samples.
//
// Melodies follow the phrase plan: each letter is a four-bar phrase; a
// letter that comes back repeats its phrase's rhythm and contour over the
// new bars' chords, with a fresh answer in its second half. Notes on strong
// beats settle on chord tones, the others walk the scale, and the last
// phrase ends on the tonic.
#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "../sfx/dsp.h"
#include "music.h"
#include "songs.h"
#include "voices.h"

namespace music {
namespace {

using dsp::Rate;

const std::array<std::array<int, 7>, 5> ScaleSteps{{
    {0, 2, 4, 5, 7, 9, 11},  // major
    {0, 2, 3, 5, 7, 8, 10},  // minor
    {0, 2, 3, 5, 7, 9, 10},  // dorian
    {0, 2, 4, 6, 7, 9, 11},  // lydian
    {0, 2, 4, 5, 7, 9, 10},  // mixolydian
}};

struct Chord {
  int degree = 0;  // 0..6
  bool seventh = false;
  bool major = false;  // raise the third (a major V in a minor key)
};

struct Event {
  double beat;  // start, in beats from the start of the file
  double len;   // held, in beats
  int midi;     // pitch, or the drum kind for drum events
  float vel;
  int part;           // 0 lead, 1 chord, 2 bass, 3 drums, 4 pad layer, 5 counter line
  uint32_t id = 0;    // the note's place in the body: its copies sound the same
  int64_t shift = 0;  // whole samples added to its place on the file's timeline
};

class Composer {
 public:
  explicit Composer(const Song& s) : s_(s), rng_(s.seed) { ParseChords(); }

  // Chord of body bar b.
  const Chord& ChordAt(int b) const { return chords_[static_cast<size_t>(b) % chords_.size()]; }

  // Pitch (semitones above the key's tonic) of scale index i, any octave.
  int ScalePitch(int i) const {
    const auto& sc = ScaleSteps[static_cast<size_t>(s_.mode)];
    int oct = i >= 0 ? i / 7 : -((-i + 6) / 7);
    int k = i - oct * 7;
    return oct * 12 + sc[static_cast<size_t>(k)];
  }

  // Chord tones of chord c as pitches relative to the tonic (0..11 for the root octave).
  std::vector<int> ChordTones(const Chord& c) const {
    std::vector<int> t{ScalePitch(c.degree), ScalePitch(c.degree + 2), ScalePitch(c.degree + 4)};
    if (c.major) t[1] = t[0] + 4;
    if (c.seventh) t.push_back(ScalePitch(c.degree + 6));
    return t;
  }

  bool IsChordTone(int pitch, const Chord& c) const {
    for (int t : ChordTones(c))
      if (((pitch - t) % 12 + 12) % 12 == 0) return true;
    return false;
  }

  void Compose(std::vector<Event>& out) {
    if (*s_.melody)
      WrittenMelody(out);
    else
      ComposeMelody(out);
    ComposeAccompaniment(out);
    ComposeDrums(out);
  }

 private:
  struct ShapeNote {
    int step;  // eighth-note step within the phrase
    int len;   // in eighths
    int move;  // scale steps from the previous note
  };
  using Shape = std::vector<ShapeNote>;

  void ParseChords() {
    std::istringstream in(s_.chords);
    std::string tok;
    while (in >> tok) {
      Chord c;
      c.degree = tok[0] - '1';
      for (char ch : tok.substr(1)) {
        if (ch == '7') c.seventh = true;
        if (ch == 'M') c.major = true;
      }
      chords_.push_back(c);
    }
    if (chords_.empty()) chords_.push_back(Chord{});
  }

  int StepsPerBar() const { return s_.beats * 2; }

  // A phrase half (two bars) of rhythm and contour. The contour gives the
  // line a direction (rising, falling, an arch or a dip); steps are mostly
  // seconds and thirds, with now and then a leap, a turn or a repeat.
  Shape MakeHalf(int firstStep, bool closing) {
    Shape sh;
    int spb = StepsPerBar();
    int end = firstStep + 2 * spb;
    int step = firstStep;
    // Closing halves leave room for a held last note.
    int stopAt = closing ? end - std::max(2, spb / 2) - 1 : end;
    while (step < stopAt) {
      bool onBeat = step % 2 == 0;
      float p = onBeat ? 0.55f + 0.4f * s_.density : 0.1f + 0.55f * s_.density;
      if (step % spb == 0) p = 0.92f;
      if (rng_.Unit() < p || sh.empty()) sh.push_back({step, 1, 0});
      ++step;
    }
    const int contour = rng_.Below(4);  // 0 rising, 1 falling, 2 arch, 3 dip
    int repeats = 0;
    for (size_t i = 1; i < sh.size(); ++i) {
      bool firstHalf = i * 2 < sh.size();
      int dir = contour == 0 ? 1 : contour == 1 ? -1 : contour == 2 ? (firstHalf ? 1 : -1) : (firstHalf ? -1 : 1);
      float r = rng_.Unit();
      if (r < 0.18f) dir = -dir;  // a turn against the contour
      float size = rng_.Unit();
      int mv = size < 0.6f ? 1 : size < 0.88f ? 2 : size < 0.96f ? 3 : 4;
      if (rng_.Unit() < 0.1f && repeats == 0) {
        mv = 0;
        ++repeats;
      } else {
        repeats = 0;
      }
      // After a leap, step back the other way.
      if (i >= 2 && std::abs(sh[i - 1].move) >= 3) {
        mv = 1;
        dir = sh[i - 1].move > 0 ? -1 : 1;
      }
      sh[i].move = dir * mv;
    }
    // Lengths run to the next note; long gaps become rests after a held note.
    for (size_t i = 0; i < sh.size(); ++i) {
      int next = i + 1 < sh.size() ? sh[i + 1].step : end;
      int gap = next - sh[i].step;
      sh[i].len = gap > 4 ? std::max(2, gap - 1 - rng_.Below(2)) : gap;
      if (i + 1 == sh.size()) sh[i].len = closing ? end - sh[i].step - 1 : std::min(gap, 3);
    }
    return sh;
  }

  void ComposeMelody(std::vector<Event>& out) {
    std::map<char, std::pair<Shape, Shape>> shapes;
    std::map<char, int> startOf;  // scale index each phrase begins on
    int spb = StepsPerBar();
    int phrases = static_cast<int>(s_.plan.size());
    int idx = 0;  // scale index of the previous note
    const int lo = -3, hi = 8;
    for (int ph = 0; ph < phrases; ++ph) {
      char letter = s_.plan[static_cast<size_t>(ph)];
      bool last = ph == phrases - 1;
      auto it = shapes.find(letter);
      Shape first, second;
      if (it == shapes.end()) {
        first = MakeHalf(0, false);
        second = MakeHalf(2 * spb, true);
        shapes[letter] = {first, second};
        // The first phrase starts on the third or fifth, later ones higher.
        static constexpr std::array<int, 4> starts{2, 4, 5, 3};
        startOf[letter] = starts[startOf.size() % starts.size()] + (rng_.Unit() < 0.3f ? -2 : 0);
      } else {
        first = it->second.first;
        // A returning phrase keeps its opening and answers anew (the last one
        // answers with the cadence of its first appearance).
        second = last ? it->second.second : MakeHalf(2 * spb, true);
      }
      Shape notes = first;
      notes.insert(notes.end(), second.begin(), second.end());
      int barBase = ph * 4;
      for (size_t n = 0; n < notes.size(); ++n) {
        const ShapeNote& sn = notes[n];
        int bar = barBase + sn.step / spb;
        const Chord& ch = ChordAt(bar);
        int target = n == 0 ? startOf[letter] : idx + sn.move;
        // At the edges of the range the line turns back instead of jumping.
        if (target > hi) target = idx - std::max(1, std::abs(sn.move));
        if (target < lo) target = idx + std::max(1, std::abs(sn.move));
        bool strong = sn.step % (spb / (s_.beats == 3 ? 1 : 2)) == 0 || sn.len >= 3;
        bool finalNote = last && n + 1 == notes.size();
        if (finalNote) {
          // Settle on the tonic nearest the line.
          target = static_cast<int>(std::lround(target / 7.0)) * 7;
        } else if (strong && !IsChordTone(ScalePitch(target), ch)) {
          for (int d : {1, -1, 2, -2}) {
            if (IsChordTone(ScalePitch(target + d), ch)) {
              target += d;
              break;
            }
          }
        }
        int pitch = ScalePitch(target);
        // Over a major chord borrowed into a minor key, the scale's lowered
        // leading note is raised to the chord's third.
        if (ch.major && ((pitch - (ChordTones(ch)[1] - 1)) % 12 + 12) % 12 == 0) pitch += 1;
        idx = target;
        double beat = (barBase * spb + sn.step) / 2.0;
        if (s_.swing && sn.step % 2 == 1) beat += 0.16;
        float vel = 0.7f + 0.15f * (sn.step % spb == 0) + 0.08f * rng_.Unit();
        out.push_back({beat, sn.len / 2.0 * 0.95, s_.leadCentre + pitch, vel, 0});
        if (s_.counter && sn.len >= 2 && sn.step % 2 == 0) {
          // A counter voice a third or sixth below on the longer notes.
          int below = ScalePitch(target - 2);
          if (ch.major && ((below - (ChordTones(ch)[1] - 1)) % 12 + 12) % 12 == 0) below += 1;
          out.push_back(
              {beat, sn.len / 2.0 * 0.95, s_.leadCentre + below - (rng_.Unit() < 0.3f ? 12 : 0), vel * 0.6f, 5});
        }
      }
    }
  }

  // The song's written melody: note names with octaves (C4 is MIDI 60) or R
  // for a rest, each followed by its length in beats.
  void WrittenMelody(std::vector<Event>& out) {
    static const std::map<char, int> semitone{{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    std::istringstream in(s_.melody);
    std::string tok;
    double beat = 0;
    while (in >> tok) {
      size_t colon = tok.find(':');
      double len = colon == std::string::npos ? 1.0 : std::stod(tok.substr(colon + 1));
      std::string note = tok.substr(0, colon);
      if (note != "R" && semitone.count(note[0])) {
        int midi = semitone.at(note[0]);
        size_t i = 1;
        if (i < note.size() && note[i] == '#') ++midi, ++i;
        if (i < note.size() && note[i] == 'b') --midi, ++i;
        midi += 12 * (std::stoi(note.substr(i)) + 1);
        float vel = 0.72f + 0.12f * (std::fmod(beat, s_.beats) == 0.0) + 0.06f * rng_.Unit();
        out.push_back({beat, len * 0.95, midi, vel, 0});
      }
      beat += len;
    }
  }

  // Chord voicing near the middle of the keyboard.
  std::vector<int> Voicing(const Chord& c) const {
    std::vector<int> v;
    for (int t : ChordTones(c)) {
      int p = s_.key + t;
      while (p < 55) p += 12;
      while (p >= 67) p -= 12;
      v.push_back(p);
    }
    std::sort(v.begin(), v.end());
    return v;
  }

  int BassRoot(const Chord& c) const {
    int p = s_.key + ChordTones(c)[0];
    while (p < 36) p += 12;
    while (p >= 48) p -= 12;
    return p;
  }

  void ComposeAccompaniment(std::vector<Event>& out) {
    int bars = static_cast<int>(s_.plan.size()) * 4;
    double B = s_.beats;
    for (int b = 0; b < bars; ++b) {
      const Chord& c = ChordAt(b);
      std::vector<int> v = Voicing(c);
      int root = BassRoot(c);
      int fifth = root + 7;
      double t0 = b * B;
      auto chord = [&](double at, double len, float vel, int part = 1) {
        for (int p : v) out.push_back({t0 + at, len, p, vel, part});
      };
      auto bass = [&](double at, double len, int p, float vel = 0.8f) { out.push_back({t0 + at, len, p, vel, 2}); };
      switch (s_.accomp) {
        case Accomp::Pad:
          chord(0, B * 0.98, 0.5f);
          bass(0, B / 2 - 0.1, root);
          bass(B / 2, B / 2 - 0.1, B == 3 ? root : fifth, 0.7f);
          break;
        case Accomp::Arp: {
          std::vector<int> arp = v;
          arp.push_back(v[0] + 12);
          arp.push_back(v[1] + 12);
          int steps = static_cast<int>(B * (s_.bpm < 100 ? 4 : 2));
          double d = B / steps;
          for (int i = 0; i < steps; ++i) {
            int k = i % 8;
            int pick = k < 5 ? k : 8 - k;
            out.push_back(
                {t0 + i * d, d * 1.6, arp[static_cast<size_t>(pick) % arp.size()], 0.45f + 0.1f * (i % 4 == 0), 1});
          }
          chord(0, B * 0.98, 0.22f, 4);
          bass(0, B * 0.95, root);
          break;
        }
        case Accomp::Waltz:
          bass(0, 0.9, root);
          chord(1, 0.6, 0.45f);
          chord(2, 0.6, 0.4f);
          chord(0, B * 0.98, 0.15f, 4);
          break;
        case Accomp::March:
          bass(0, 0.9, root);
          bass(2, 0.9, fifth - 12 >= 33 ? fifth - 12 : fifth, 0.7f);
          chord(1, 0.45, 0.45f);
          chord(3, 0.45, 0.45f);
          break;
        case Accomp::Pop:
          chord(0, 1.4, 0.45f);
          chord(1.5, 2.4, 0.4f);
          for (int i = 0; i < 8; ++i)
            bass(i * 0.5, 0.42, i == 7 ? root + 12 : (i == 5 ? fifth : root), i % 2 ? 0.6f : 0.8f);
          break;
        case Accomp::Ballad: {
          std::vector<int> pat{v[0] - 12, v[1], v[2], v[0] + 12, v[2], v[1], v[0], v[1]};
          int steps = static_cast<int>(B * 2);
          for (int i = 0; i < steps; ++i)
            out.push_back({t0 + i * 0.5, 1.2, pat[static_cast<size_t>(i) % pat.size()], 0.42f + 0.1f * (i == 0), 1});
          bass(0, B * 0.95, root, 0.7f);
          chord(0, B * 0.98, 0.18f, 4);
          break;
        }
        case Accomp::Bossa:
          chord(0, 0.4, 0.4f);
          chord(1.5, 0.4, 0.4f);
          chord(3, 0.4, 0.4f);
          chord(2.5, 0.4, 0.35f);
          bass(0, 1.4, root);
          bass(1.5, 0.4, fifth - 12 >= 33 ? fifth - 12 : fifth, 0.65f);
          bass(2, 1.4, fifth - 12 >= 33 ? fifth - 12 : fifth, 0.7f);
          bass(3.5, 0.4, root, 0.6f);
          break;
      }
    }
  }

  void ComposeDrums(std::vector<Event>& out) {
    int bars = static_cast<int>(s_.plan.size()) * 4;
    double B = s_.beats;
    auto hit = [&](double at, Drum d, float vel) { out.push_back({at, 0.1, static_cast<int>(d), vel, 3}); };
    for (int b = 0; b < bars; ++b) {
      double t0 = b * B;
      double sw = s_.swing ? 0.16 : 0.0;
      switch (s_.drums) {
        case Drums::None: break;
        case Drums::Light:
          hit(t0, Drum::Kick, 0.6f);
          if (B == 4) hit(t0 + 2, Drum::Rim, 0.4f);
          for (int i = 0; i < B * 2; ++i) hit(t0 + i * 0.5 + (i % 2 ? sw : 0), Drum::Hat, i % 2 ? 0.25f : 0.35f);
          break;
        case Drums::Pop:
          hit(t0, Drum::Kick, 0.8f);
          hit(t0 + 2, Drum::Kick, 0.7f);
          if (b % 2) hit(t0 + 2.5, Drum::Kick, 0.5f);
          hit(t0 + 1, Drum::Snare, 0.6f);
          hit(t0 + 3, Drum::Snare, 0.6f);
          for (int i = 0; i < 8; ++i) hit(t0 + i * 0.5 + (i % 2 ? sw : 0), Drum::Hat, i % 2 ? 0.25f : 0.4f);
          if (b % 4 == 3) {  // a small fill into the next phrase
            hit(t0 + 3.5, Drum::Snare, 0.35f);
            hit(t0 + 3.75, Drum::Snare, 0.45f);
          }
          break;
        case Drums::Four:
          for (int i = 0; i < 4; ++i) hit(t0 + i, Drum::Kick, 0.75f);
          hit(t0 + 1, Drum::Snare, 0.55f);
          hit(t0 + 3, Drum::Snare, 0.55f);
          for (int i = 0; i < 4; ++i) hit(t0 + i + 0.5, Drum::Hat, 0.4f);
          if (b % 4 == 3) {
            hit(t0 + 3.25, Drum::Snare, 0.3f);
            hit(t0 + 3.5, Drum::Snare, 0.4f);
            hit(t0 + 3.75, Drum::Snare, 0.5f);
          }
          break;
        case Drums::March:
          hit(t0, Drum::Kick, 0.8f);
          hit(t0 + 2, Drum::Kick, 0.7f);
          for (int i = 0; i < 8; ++i) hit(t0 + i * 0.5, Drum::Snare, i % 2 ? 0.25f : (i % 4 == 2 ? 0.55f : 0.4f));
          if (b % 4 == 3) {
            hit(t0 + 3.25, Drum::Snare, 0.3f);
            hit(t0 + 3.75, Drum::Snare, 0.35f);
          }
          break;
        case Drums::Waltz:
          hit(t0, Drum::Kick, 0.6f);
          hit(t0 + 1, Drum::Hat, 0.35f);
          hit(t0 + 2, Drum::Hat, 0.3f);
          break;
        case Drums::Shuffle:
          hit(t0, Drum::Kick, 0.7f);
          hit(t0 + 2, Drum::Kick, 0.6f);
          hit(t0 + 1, Drum::Snare, 0.5f);
          hit(t0 + 3, Drum::Snare, 0.5f);
          for (int i = 0; i < 4; ++i) {
            hit(t0 + i, Drum::Hat, 0.35f);
            hit(t0 + i + 0.66, Drum::Hat, 0.22f);
          }
          break;
        case Drums::Brush:
          hit(t0, Drum::Kick, 0.45f);
          for (int i = 0; i < B * 2; ++i) hit(t0 + i * 0.5 + (i % 2 ? sw : 0), Drum::Shaker, i % 2 ? 0.3f : 0.45f);
          break;
      }
    }
  }

  const Song& s_;
  dsp::Rng rng_;
  std::vector<Chord> chords_;
};

struct PartMix {
  float gain, pan, send;
};

// Places the body's notes on the file's timeline. A looping track starts
// with its last bar as a lead-in and ends with its first bar again, so the
// jump from the end of the body back to its start joins the same sound.
std::vector<Event> Arrange(const Song& s, const Composer& comp, const std::vector<Event>& body, double& lengthBeats,
                           int64_t& loopFrom, int64_t& loopTrigger) {
  double B = s.beats;
  double bodyBeats = static_cast<double>(s.plan.size()) * 4 * B;
  const double samplesPerBeat = 60.0 / s.bpm * Rate;
  std::vector<Event> out;
  if (s.loops) {
    // Whole samples, so that every copy of a note starts at the same offset
    // from its bar and the loop is exact.
    const int64_t bar = std::llround(B * samplesPerBeat);
    const int64_t bodyLen = std::llround(bodyBeats * samplesPerBeat);
    for (const Event& e : body) {
      Event c = e;
      if (e.beat >= bodyBeats - B) {
        c.shift = bar - bodyLen;
        out.push_back(c);
      }
      c.shift = bar;
      out.push_back(c);
      if (e.beat < B) {
        c.shift = bar + bodyLen;
        out.push_back(c);
      }
    }
    loopFrom = bar;
    loopTrigger = bar + bodyLen;
    lengthBeats = bodyBeats + 2 * B;
  } else {
    out = body;
    // A closing chord on the tonic, held and left to ring.
    int close = s.leadCentre;
    for (const Event& e : body)
      if (e.part == 0) close = e.midi;
    close = s.leadCentre + 12 * static_cast<int>(std::lround((close - s.leadCentre) / 12.0));
    out.push_back({bodyBeats, B * 1.5, close, 0.8f, 0});
    for (int i : {0, 2, 4}) {
      int p = s.key + comp.ScalePitch(i);
      while (p < 55) p += 12;
      out.push_back({bodyBeats, B * 1.5, p, 0.5f, 4});
    }
    int root = s.key;
    while (root >= 48) root -= 12;
    while (root < 36) root += 12;
    out.push_back({bodyBeats, B * 1.5, root, 0.8f, 2});
    if (s.drums != Drums::None) out.push_back({bodyBeats, 0.1, static_cast<int>(Drum::Kick), 0.8f, 3});
    loopFrom = loopTrigger = 0;
    for (size_t i = body.size(); i < out.size(); ++i) out[i].id = static_cast<uint32_t>(i);
    lengthBeats = bodyBeats + B * 1.5 + 2.0 * s.bpm / 60.0;
  }
  return out;
}

}  // namespace

const std::vector<std::string>& TrackNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (const Song& s : Songs()) v.push_back(s.name);
    return v;
  }();
  return names;
}

Rendered RenderTrack(const std::string& name) {
  Rendered r;
  const Song* song = nullptr;
  for (const Song& s : Songs())
    if (name == s.name) song = &s;
  if (!song) return r;
  const Song& s = *song;

  Composer comp(s);
  std::vector<Event> body;
  comp.Compose(body);
  for (size_t i = 0; i < body.size(); ++i) body[i].id = static_cast<uint32_t>(i);
  double lengthBeats = 0;
  int64_t loopFrom = 0, loopTrigger = 0;
  std::vector<Event> events = Arrange(s, comp, body, lengthBeats, loopFrom, loopTrigger);

  const double secPerBeat = 60.0 / s.bpm;
  const size_t frames = static_cast<size_t>(lengthBeats * secPerBeat * Rate);
  std::vector<float> dryL(frames), dryR(frames), wet(frames);
  const std::array<Inst, 6> insts{s.lead, s.chord, s.bass, Inst::Pad, s.pad, s.counterInst};
  // Gain, pan and reverb send of each part: melody, chords, bass, drums,
  // pad layer, counter voice.
  const std::array<PartMix, 6> mix{{{0.7f, 0.0f, 0.25f},
                                    {0.28f, -0.35f, 0.3f},
                                    {0.34f, 0.0f, 0.05f},
                                    {0.4f, 0.2f, 0.1f},
                                    {0.16f, 0.3f, 0.45f},
                                    {0.28f, 0.35f, 0.3f}}};
  for (const Event& e : events) {
    const uint32_t seed = s.seed * 7919u + e.id;
    const int64_t pos = std::llround(e.beat * secPerBeat * Rate) + e.shift;
    if (pos < 0 || pos >= static_cast<int64_t>(frames)) continue;
    const size_t at = static_cast<size_t>(pos);
    std::vector<float> v;
    const PartMix& m = mix[static_cast<size_t>(e.part)];
    float pan = m.pan;
    if (e.part == 3) {
      v = RenderDrum(static_cast<Drum>(e.midi), e.vel, seed);
      if (static_cast<Drum>(e.midi) == Drum::Hat || static_cast<Drum>(e.midi) == Drum::Shaker) pan = 0.3f;
    } else {
      v = RenderNote(insts[static_cast<size_t>(e.part)], dsp::MidiHz(static_cast<float>(e.midi)),
                     static_cast<float>(e.len * secPerBeat), e.vel, seed);
      if (e.part == 1) pan = m.pan + 0.1f * static_cast<float>((e.midi % 5) - 2);
    }
    float gl = m.gain * std::sqrt(0.5f * (1.0f - pan)), gr = m.gain * std::sqrt(0.5f * (1.0f + pan));
    size_t n = std::min(v.size(), frames - at);
    for (size_t i = 0; i < n; ++i) {
      dryL[at + i] += gl * v[i];
      dryR[at + i] += gr * v[i];
      wet[at + i] += m.send * m.gain * v[i];
    }
  }

  dsp::Reverb rev(1.0f, 0.35f, s.room);
  r.samples.resize(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    r.samples[2 * i] = dryL[i] + rev.Process(0, wet[i]);
    r.samples[2 * i + 1] = dryR[i] + rev.Process(1, wet[i]);
  }
  // Level: peak to 1, a gentle soft knee, then headroom below full scale.
  dsp::Normalise(r.samples, 1.0f);
  const float k = std::tanh(1.3f);
  for (float& x : r.samples) x = 0.82f * std::tanh(1.3f * x) / k;
  // Short fades at both ends against clicks (a looping track's ends are
  // never heard across the jump, so this does not touch the loop).
  size_t fade = std::min<size_t>(frames, 441);
  for (size_t i = 0; i < fade; ++i) {
    float g = static_cast<float>(i) / static_cast<float>(fade);
    r.samples[2 * i] *= g;
    r.samples[2 * i + 1] *= g;
    r.samples[2 * (frames - 1 - i)] *= g;
    r.samples[2 * (frames - 1 - i) + 1] *= g;
  }
  r.loops = s.loops;
  r.loopFrom = static_cast<float>(static_cast<double>(loopFrom) / Rate);
  r.loopTrigger = static_cast<float>(static_cast<double>(loopTrigger) / Rate);
  return r;
}

}  // namespace music
