// The music: 27 Ogg Vorbis tracks at 44100 Hz stereo, loud enough and not
// clipped, with a loop header on the tracks that repeat a section and none
// that repeats endlessly on the title track.
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "content/music/music.h"
#include "test_paths.h"

#ifdef CONTENT_AUDIO_HAVE_MEDIA
#include "media/oggdata.h"
#endif

namespace {

// The 27 tracks by file name. The first test compares them as a set; the second checks each built
// file in this order.
const std::vector<std::string> kTrackFiles{
    "brimax",   "s_select",     "chihei",       "fun",           "michikusa", "hushigina", "omoi",
    "fanciful", "matataki",     "koushin",      "waltz",         "kirameki",  "kisetsu",   "sorano",
    "natsuiro", "jumping_star", "orange_pekoe", "hitotunojikan", "mist",      "sunshine",  "huwahuwairo",
    "simotuki", "mahou",        "youkini",      "kaze",          "awayuki",   "mizutama"};

// An in-memory source for the vorbisfile callbacks; pos is the read offset and stays within
// 0..size.
struct Memory {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

// Works like fread: it copies as many bytes as remain, up to size*n, and returns the whole items
// read. With 100 bytes left, a request for 4096 one-byte items gives 100, and size 0 gives 0
// without dividing.
size_t ReadCb(void* ptr, size_t size, size_t n, void* src) {
  auto* m = static_cast<Memory*>(src);
  size_t want = size * n, left = m->size - m->pos, got = std::min(want, left);
  std::memcpy(ptr, m->data + m->pos, got);
  m->pos += got;
  return size ? got / size : 0;
}
// Seeks from the start, the current offset or the end. A target before 0 or past size fails with
// -1 and leaves pos as it was; seeking to exactly size is allowed.
int SeekCb(void* src, ogg_int64_t off, int whence) {
  auto* m = static_cast<Memory*>(src);
  long long base = whence == SEEK_SET   ? 0
                   : whence == SEEK_CUR ? static_cast<long long>(m->pos)
                                        : static_cast<long long>(m->size);
  long long p = base + off;
  if (p < 0 || p > static_cast<long long>(m->size)) return -1;
  m->pos = static_cast<size_t>(p);
  return 0;
}
long TellCb(void* src) { return static_cast<long>(static_cast<Memory*>(src)->pos); }

// Decoded PCM with its format; ok is set only when the whole stream decoded.
struct Decoded {
  bool ok = false;
  int channels = 0;
  long rate = 0;
  std::vector<int16_t> pcm;  // interleaved
  // Seconds counts frames, not samples: 88200 stereo samples at 44100 Hz are 1 s.
  double Seconds() const { return channels ? pcm.size() / static_cast<double>(channels) / rate : 0; }
};

Decoded Decode(const uint8_t* data, size_t size) {
  Decoded d;
  Memory m{data, size, 0};
  OggVorbis_File vf;
  // No close callback is given, so the library never releases the caller's buffer.
  ov_callbacks cb{ReadCb, SeekCb, nullptr, TellCb};
  if (ov_open_callbacks(&m, &vf, nullptr, 0, cb) != 0) return d;
  vorbis_info* vi = ov_info(&vf, -1);
  d.channels = vi->channels;
  d.rate = vi->rate;
  std::vector<char> buf(16384);
  int section = 0;
  for (;;) {
    // Asks for little-endian (0), 16-bit (2), signed (1) samples. r is a byte count, so each pass
    // adds r/2 samples.
    long r = ov_read(&vf, buf.data(), static_cast<int>(buf.size()), 0, 2, 1, &section);
    // A negative return is a decode error: the file is released and ok stays false.
    if (r < 0) {
      ov_clear(&vf);
      return d;
    }
    if (r == 0) break;
    size_t old = d.pcm.size();
    d.pcm.resize(old + static_cast<size_t>(r) / 2);
    std::memcpy(d.pcm.data() + old, buf.data(), static_cast<size_t>(r));
  }
  ov_clear(&vf);
  d.ok = true;
  return d;
}

struct Header {
  bool present = false;
  music::LoopPoint points[16];
};

// The header is an 8-byte tag plus 16 loop points of 12 bytes each, 200 bytes in all. Point k
// holds jumpTo at 8+12k, trigger at 12+12k and repeat at 16+12k, so point 1 starts at 20.
Header ReadHeader(const std::vector<uint8_t>& f) {
  Header h;
  if (f.size() < 200 || std::memcmp(f.data(), "VOVIVAVI", 8) != 0) return h;
  h.present = true;
  for (size_t k = 0; k < 16; ++k) {
    uint32_t a = Le32(f, 8 + 12 * k), b = Le32(f, 12 + 12 * k);
    // The floats are copied bit for bit from the little-endian words, not converted as integers.
    std::memcpy(&h.points[k].jumpTo, &a, 4);
    std::memcpy(&h.points[k].trigger, &b, 4);
    h.points[k].repeat = static_cast<int32_t>(Le32(f, 16 + 12 * k));
  }
  return h;
}

// RMS of a stretch of the left and right samples from time t.
double Rms(const Decoded& d, double t, double len) {
  // Times become indexes into interleaved stereo, two samples per frame. The sum is divided by the
  // full length even when the stretch runs off the end, so missing samples count as silence.
  size_t a = static_cast<size_t>(std::lround(t * d.rate)) * 2, n = static_cast<size_t>(len * d.rate) * 2;
  double s = 0;
  for (size_t i = a; i < a + n && i < d.pcm.size(); ++i) s += static_cast<double>(d.pcm[i]) * d.pcm[i];
  return std::sqrt(s / static_cast<double>(n));
}
// RMS of the sample-by-sample difference between the stretches starting at t1 and t2; near zero
// means the two sound alike.
double DiffRms(const Decoded& d, double t1, double t2, double len) {
  size_t a = static_cast<size_t>(std::lround(t1 * d.rate)) * 2, b = static_cast<size_t>(std::lround(t2 * d.rate)) * 2;
  size_t n = static_cast<size_t>(len * d.rate) * 2;
  double s = 0;
  for (size_t i = 0; i < n && a + i < d.pcm.size() && b + i < d.pcm.size(); ++i) {
    double e = static_cast<double>(d.pcm[a + i]) - d.pcm[b + i];
    s += e * e;
  }
  return std::sqrt(s / static_cast<double>(n));
}

TEST(Music, TheTwentySevenTracksHaveTheirFileNames) {
  std::set<std::string> want(kTrackFiles.begin(), kTrackFiles.end());
  std::set<std::string> have(music::TrackNames().begin(), music::TrackNames().end());
  EXPECT_EQ(want.size(), 27u);
  EXPECT_EQ(have, want);
  // An unknown name renders no samples.
  EXPECT_TRUE(music::RenderTrack("no_such_track").samples.empty());
}

TEST(Music, EveryBuiltTrackDecodesLoopsSeamlesslyAndIsNotClipped) {
  for (const std::string& name : kTrackFiles) {
    SCOPED_TRACE(name);
    std::vector<uint8_t> file;
    ASSERT_TRUE(ReadAll(OggDir() + "/" + name + ".ogg", file)) << "missing: build the game data first";
    Header h = ReadHeader(file);
#ifdef CONTENT_AUDIO_HAVE_MEDIA
    // The game's own reader sees the same loop points.
    std::array<TLoopPoint, TOggData::LoopPointCount> game{};
    EXPECT_EQ(ReadLoopHeader(std::string(file.begin(), file.end()), game), h.present);
    for (size_t k = 0; h.present && k < 16; ++k) {
      EXPECT_EQ(game[k].JumpTo, h.points[k].jumpTo);
      EXPECT_EQ(game[k].Trigger, h.points[k].trigger);
      EXPECT_EQ(game[k].RepeatCount, h.points[k].repeat);
    }
#endif
    // A file with the loop header carries its Ogg stream after LoopHeaderSize bytes, so decoding
    // starts there.
    size_t start = h.present ? music::LoopHeaderSize : 0;
    ASSERT_GT(file.size(), start);
    Decoded d = Decode(file.data() + start, file.size() - start);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.rate, 44100);
    EXPECT_EQ(d.channels, 2);
    EXPECT_GT(d.Seconds(), 5.0);
    EXPECT_LT(d.Seconds(), 75.0);
    int peak = 0;
    for (int16_t s : d.pcm) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_LT(peak, 32767) << "clipped";
    EXPECT_GT(peak, 12000) << "too quiet";
    EXPECT_GT(Rms(d, 0, d.Seconds()), 1500.0);

    // The title must end (the attract demo waits for it); the fanfare plays once.
    bool mustEnd = name == "brimax" || name == "fun";
    bool endless = false;
    if (h.present)
      for (const auto& p : h.points) endless = endless || p.repeat == -1;
    EXPECT_EQ(endless, !mustEnd);
    if (mustEnd) continue;

    ASSERT_TRUE(h.present);
    const music::LoopPoint& p = h.points[0];
    EXPECT_EQ(p.repeat, -1);
    EXPECT_GT(p.jumpTo, 0.0f);
    EXPECT_GT(p.trigger, p.jumpTo + 10.0f);
    // The trigger lies inside the data, with room for a whole mixing block after it.
    EXPECT_LT(p.trigger + 0.25, d.Seconds());
    // Only the first point loops; the other fifteen must have a repeat count of 0.
    for (size_t k = 1; k < 16; ++k) EXPECT_EQ(h.points[k].repeat, 0) << k;
    // What plays after the jump is what would have played on: compare the
    // sound just after the jump-to time with the sound just after the trigger.
    double level = Rms(d, p.trigger, 0.2);
    EXPECT_GT(level, 300.0);
    // The allowed difference grows with loudness: at a level of 2000, the two stretches may differ
    // by an RMS below 400.
    EXPECT_LT(DiffRms(d, p.jumpTo, p.trigger, 0.2), 0.15 * level + 100.0);
  }
}

// The file in the build's data folder and the one the tool makes now must match byte for byte, and
// two runs of the tool must agree.
TEST(Music, TheToolMakesTheSameBytesAsTheBuild) {
  std::vector<uint8_t> built;
  ASSERT_TRUE(ReadAll(OggDir() + "/fun.ogg", built));
  std::vector<uint8_t> a = music::TrackFile("fun");
  EXPECT_EQ(a, built);
  EXPECT_EQ(music::TrackFile("fun"), a);
}

TEST(Music, LoopHeaderLayout) {
  // Two points are enough to show the layout: -1 is stored as 0xFFFFFFFF at offset 16, and every
  // byte from 32 on, after the second point, stays zero.
  std::vector<uint8_t> h = music::MakeLoopHeader({{1.5f, 30.25f, -1}, {2.0f, 3.0f, 4}});
  ASSERT_EQ(h.size(), 200u);
  EXPECT_EQ(std::string(h.begin(), h.begin() + 8), "VOVIVAVI");
  Header r = ReadHeader(h);
  EXPECT_EQ(r.points[0].jumpTo, 1.5f);
  EXPECT_EQ(r.points[0].trigger, 30.25f);
  EXPECT_EQ(r.points[0].repeat, -1);
  EXPECT_EQ(Le32(h, 16), 0xFFFFFFFFu);
  EXPECT_EQ(r.points[1].jumpTo, 2.0f);
  EXPECT_EQ(r.points[1].trigger, 3.0f);
  EXPECT_EQ(r.points[1].repeat, 4);
  for (size_t i = 32; i < 200; ++i) EXPECT_EQ(h[i], 0) << i;
}

}  // namespace
