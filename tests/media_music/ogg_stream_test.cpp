#include "make_ogg.h"
#include "music_fixture.h"

#include <ogg/ogg.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using testogg::LoopPointSpec;
using testogg::ToneOgg;
using testogg::WithLoopHeader;

class OggStream : public DecoderEnvironment {};

constexpr int kBuffer = 65536;
constexpr int kHalf = kBuffer / 2;

struct PlayLog {
  int jumps = 0;        // times the position went backwards
  long long bytes = 0;  // bytes decoded in all
  int fills = 0;
};

// Plays until the track stops (or maxFills), counting backward jumps.
PlayLog PlayThrough(TOggData& ogg, int maxFills) {
  PlayLog log;
  float last = ogg.GetPosition();
  while (ogg.GetState() >= 2 && log.fills < maxFills) {
    const int r = ogg.FillNextHalf();
    EXPECT_GE(r, 0);
    log.bytes += r;
    ++log.fills;
    const float now = ogg.GetPosition();
    if (ogg.GetState() >= 2 && now < last) ++log.jumps;
    last = now;
  }
  return log;
}

TEST_F(OggStream, OpenReadsInformationAndLoopHeader) {
  const std::string plain = ToneOgg(2, 44100, 2.0);
  TOggData ogg(kBuffer);
  ASSERT_TRUE(ogg.LoadFromStream(WithLoopHeader({{0.25f, 1.0f, 2}}, plain)));
  EXPECT_EQ(ogg.GetState(), 1);
  EXPECT_EQ(ogg.Channels, 2);
  EXPECT_EQ(ogg.SamplesPerSec, 44100);
  EXPECT_NEAR(ogg.TotalTime, 2.0f, 0.001f);
  EXPECT_FALSE(ogg.Vendor.empty());
  ASSERT_EQ(ogg.Comments.size(), 1u);
  EXPECT_EQ(ogg.Comments[0], "TITLE=test tone");
  EXPECT_FLOAT_EQ(ogg.LoopPoints[0].Trigger, 1.0f);
  EXPECT_FLOAT_EQ(ogg.LoopPoints[0].JumpTo, 0.25f);
  EXPECT_EQ(ogg.LoopPoints[0].RepeatCount, 2);
  EXPECT_TRUE(ogg.IsSeekable());

  // A file without the header, opened after one with it, has no loop points.
  ASSERT_TRUE(ogg.LoadFromStream(plain));
  EXPECT_EQ(ogg.LoopPoints[0].RepeatCount, 0);
  EXPECT_FLOAT_EQ(ogg.LoopPoints[0].Trigger, 0.0f);
  ogg.Play(false);
  EXPECT_EQ(PlayThrough(ogg, 100).jumps, 0);
}

TEST_F(OggStream, RefusedFileLeavesTrackUnloaded) {
  TOggData ogg(kBuffer);
  ASSERT_TRUE(ogg.LoadFromStream(ToneOgg(2, 44100, 0.5)));
  // Null changes nothing.
  EXPECT_FALSE(ogg.OpenStream(nullptr));
  EXPECT_EQ(ogg.GetState(), 1);
  // Not Ogg Vorbis at all, a header with nothing behind it, a cut-off file.
  const std::string good = ToneOgg(2, 44100, 0.5);
  const std::string cases[] = {std::string(500, 'x'), WithLoopHeader({}, ""), good.substr(0, 60)};
  for (const std::string& data : cases) {
    try {
      ogg.LoadFromStream(data);
      ADD_FAILURE() << "accepted " << data.size() << " bytes";
    } catch (const ERangeError& e) {
      EXPECT_STREQ(e.what(), "ファイルの読み込みに失敗");
    }
    EXPECT_EQ(ogg.GetState(), 0);
    EXPECT_EQ(ogg.Channels, 0);
    std::vector<std::int16_t> out;
    EXPECT_EQ(FillBlock(ogg, out, 100), 0);
  }
  // The object stays usable.
  EXPECT_TRUE(ogg.LoadFromStream(good));
}

TEST_F(OggStream, LoopPointJumpsItsRepeatCountThenRunsOn) {
  TOggData ogg(kBuffer);
  ASSERT_TRUE(ogg.LoadFromStream(WithLoopHeader({{0.25f, 1.0f, 2}}, ToneOgg(2, 44100, 2.0))));
  ogg.Play(false);
  const PlayLog log = PlayThrough(ogg, 200);
  EXPECT_EQ(log.jumps, 2);
  // 2 s of track plus two replays of 0.75 s.
  EXPECT_NEAR(log.bytes / 176400.0, 3.5, 0.01);
  EXPECT_EQ(ogg.GetState(), 1);
  EXPECT_EQ(ogg.UseCounts[0], 0);  // reset once playback passed the trigger
}

TEST_F(OggStream, LoopPointRepeatCounts) {
  struct Case {
    std::int32_t repeat;
    int jumps;
    bool ends;
  };
  for (const Case c : {Case{0, 0, true}, Case{1, 1, true}, Case{-1, 10, false}}) {
    TOggData ogg(kBuffer);
    ASSERT_TRUE(ogg.LoadFromStream(WithLoopHeader({{0.5f, 1.0f, c.repeat}}, ToneOgg(2, 44100, 1.5))));
    ogg.Play(false);
    const PlayLog log = PlayThrough(ogg, c.ends ? 200 : 30);
    if (c.ends) {
      EXPECT_EQ(log.jumps, c.jumps) << c.repeat;
      EXPECT_EQ(ogg.GetState(), 1) << c.repeat;
    } else {
      EXPECT_GE(log.jumps, c.jumps);
      EXPECT_EQ(ogg.GetState(), 2);
      EXPECT_EQ(log.bytes, 30LL * kHalf);  // never a gap
    }
  }
}

TEST_F(OggStream, TwoLoopPointsInOneBlockStayInsideTheBlock) {
  // Both orders: the earlier trigger first, and the later one first.
  const std::vector<std::vector<LoopPointSpec>> headers = {
      {{0.2f, 1.00f, -1}, {0.5f, 1.05f, -1}},
      {{0.5f, 1.05f, -1}, {0.2f, 1.00f, -1}},
      {{0.2f, 1.00f, 3}, {0.5f, 1.02f, 3}, {0.1f, 1.04f, 3}},
  };
  constexpr int kCount = 32768;
  constexpr int kGuard = 8192;
  for (const auto& points : headers) {
    TOggData ogg(kBuffer);
    ASSERT_TRUE(ogg.LoadFromStream(WithLoopHeader(points, ToneOgg(2, 44100, 1.5))));
    ogg.Play(false);
    std::vector<std::uint8_t> block(kCount + kGuard, 0x5A);
    for (int i = 0; i < 60 && ogg.GetState() >= 2; ++i) {
      const int r = ogg.FillBuffer(block.data(), kCount);
      EXPECT_GE(r, 0);
      EXPECT_LE(r, kCount);
      for (int g = kCount; g < kCount + kGuard; ++g) {
        ASSERT_EQ(block[g], 0x5A) << "written beyond the block at " << g - kCount;
      }
    }
  }
}

TEST_F(OggStream, BadLoopTimesAreIgnored) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const LoopPointSpec bad[] = {
      {nan, 1.0f, -1},  {0.5f, nan, -1},  {-1.0f, 1.0f, -1}, {0.5f, -0.5f, -1},
      {0.5f, 1e9f, -1}, {1e9f, 1.0f, -1}, {0.5f, inf, -1},   {-inf, 1.0f, -1},
  };
  const std::string track = ToneOgg(2, 44100, 1.5);
  for (const LoopPointSpec& p : bad) {
    TOggData ogg(kBuffer);
    ASSERT_TRUE(ogg.LoadFromStream(WithLoopHeader({p}, track)));
    EXPECT_EQ(ogg.LoopPoints[0].RepeatCount, 0) << p.jumpTo << " " << p.trigger;
    ogg.Play(false);
    const PlayLog log = PlayThrough(ogg, 100);
    EXPECT_EQ(log.jumps, 0);
    EXPECT_EQ(ogg.GetState(), 1);
    EXPECT_NEAR(log.bytes / 176400.0, 1.5, 0.001);
  }
}

TEST_F(OggStream, TrackEndWithoutLoopLeavesSilenceAndReportsPlayingOnce) {
  TOggData ogg(kBuffer);
  const long frames = 13230;  // 0.3 s
  ASSERT_TRUE(ogg.LoadFromStream(
      testogg::EncodeOgg(2, 44100, frames, [](long f, int) { return 0.5f * static_cast<float>(std::sin(f * 0.05)); })));
  ogg.Play(false);
  EXPECT_EQ(ogg.FillNextHalf(), kHalf);
  const int r = ogg.FillNextHalf();
  EXPECT_EQ(r, frames * 4 - kHalf);
  const std::int16_t* half = ogg.GetCurrentBuffer();
  bool sound = false;
  for (int i = 0; i < r / 2; ++i) sound = sound || half[i] != 0;
  EXPECT_TRUE(sound);
  for (int i = r / 2; i < kHalf / 2; ++i) ASSERT_EQ(half[i], 0) << i;
  EXPECT_EQ(ogg.GetState(), 1);
  EXPECT_EQ(ogg.GetMixState(), 2);  // until the next fill begins
  EXPECT_EQ(ogg.FillNextHalf(), 0);
  EXPECT_EQ(ogg.GetMixState(), 1);
  EXPECT_NEAR(ogg.GetPosition(), 0.0f, 1e-6f);  // rewound for the next start

  // Whole-track looping restarts the data without a gap.
  ogg.Play(true);
  EXPECT_EQ(ogg.GetState(), 3);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ogg.FillNextHalf(), kHalf);
  EXPECT_EQ(ogg.GetState(), 3);
}

TEST_F(OggStream, SourceFormats) {
  struct Case {
    int channels;
    long rate;
  };
  for (const Case c : {Case{1, 44100}, Case{2, 22050}, Case{1, 22050}}) {
    const long frames = c.rate / 2;  // 0.5 s
    TOggData ogg(kBuffer);
    ASSERT_TRUE(ogg.LoadFromStream(testogg::EncodeOgg(c.channels, c.rate, frames, [](long f, int ch) {
      return (ch == 0 ? 0.5f : 0.25f) * static_cast<float>(std::sin(f * 0.03));
    })));
    ogg.Play(false);
    std::vector<std::int16_t> all;
    long long bytes = 0;
    std::vector<std::int16_t> out;
    while (ogg.GetState() == 2) {
      const int r = FillBlock(ogg, out, 4000);
      ASSERT_GE(r, 0);
      bytes += r;
      all.insert(all.end(), out.begin(), out.begin() + r / 2);
    }
    EXPECT_EQ(bytes, 44100 / 2 * 4) << c.channels << " " << c.rate;
    const std::size_t nframes = all.size() / 2;
    if (c.channels == 1) {
      for (std::size_t f = 0; f < nframes; ++f) ASSERT_EQ(all[2 * f], all[2 * f + 1]) << f;
    }
    if (c.rate == 22050) {
      for (std::size_t f = 0; f + 1 < nframes; f += 2) {
        ASSERT_EQ(all[2 * f], all[2 * f + 2]) << f;
        ASSERT_EQ(all[2 * f + 1], all[2 * f + 3]) << f;
      }
    }
  }
  // Any other format stops the track at the first fill.
  TOggData ogg(kBuffer);
  ASSERT_TRUE(ogg.LoadFromStream(ToneOgg(2, 32000, 0.5)));
  ogg.Play(false);
  std::vector<std::int16_t> out;
  EXPECT_EQ(FillBlock(ogg, out, 1000), -1);
  EXPECT_EQ(ogg.GetState(), 1);
}

// The Ogg data with its page number `index` (counted from 0) cut out.
std::string WithoutPage(const std::string& ogg, int index) {
  std::size_t at = 0;
  for (int page = 0; at + 27 <= ogg.size(); ++page) {
    const auto segments = static_cast<unsigned char>(ogg[at + 26]);
    std::size_t size = 27 + segments;
    for (unsigned k = 0; k < segments; ++k) size += static_cast<unsigned char>(ogg[at + 27 + k]);
    if (page == index) return ogg.substr(0, at) + ogg.substr(at + size);
    at += size;
  }
  return ogg;
}

TEST_F(OggStream, DecodeErrorStopsTheTrackInEveryFormat) {
  // A page missing in the middle is a hole in the data: the decoder reports
  // an error, and the fill stops the track and passes the error on, whatever
  // the source format (the formats that go through the scratch included).
  struct Case {
    int channels;
    long rate;
  };
  for (const Case c : {Case{2, 44100}, Case{1, 44100}, Case{2, 22050}, Case{1, 22050}}) {
    // Noise, so that the two seconds fill several pages.
    const std::string whole = testogg::EncodeOgg(c.channels, c.rate, c.rate * 2, [](long f, int ch) {
      std::uint32_t x = static_cast<std::uint32_t>(f) * 2654435761u + static_cast<std::uint32_t>(ch) * 97u;
      x ^= x >> 13;
      x *= 0x5bd1e995u;
      x ^= x >> 15;
      return (static_cast<float>(x & 0xFFFF) / 65536.0f - 0.5f) * 0.5f;
    });
    TOggData ogg(kBuffer);
    ASSERT_TRUE(ogg.LoadFromStream(WithoutPage(whole, 3))) << c.channels << " " << c.rate;
    ogg.Play(false);
    std::vector<std::int16_t> out;
    int worst = 0;
    for (int i = 0; i < 100 && ogg.GetState() == 2; ++i) worst = std::min(worst, FillBlock(ogg, out, 4000));
    EXPECT_LT(worst, 0) << c.channels << " " << c.rate;
    EXPECT_EQ(ogg.GetState(), 1);
  }
}

TEST_F(OggStream, OutlandishSampleRateIsJustAnotherFormat) {
  // The identification header of the first page claims a rate far beyond
  // any real one (its page checksum made right again): the stream opens and
  // its first fill stops it, as for any format it cannot play.
  std::string file = ToneOgg(2, 44100, 0.5);
  ogg_page page{};
  page.header = reinterpret_cast<unsigned char*>(file.data());
  page.header_len = 27 + static_cast<unsigned char>(file[26]);
  page.body = page.header + page.header_len;
  page.body_len = static_cast<unsigned char>(file[27]);
  ASSERT_EQ(std::memcmp(page.body, "\x01vorbis", 7), 0);
  for (const std::uint32_t rate : {0x7FFFFFFFu, 0xFFFFFFF0u, 214748365u}) {
    std::memcpy(page.body + 12, &rate, 4);  // little-endian, as the header stores it
    ogg_page_checksum_set(&page);
    TOggData ogg(kBuffer);
    ASSERT_TRUE(ogg.LoadFromStream(file)) << rate;
    ogg.Play(false);
    std::vector<std::int16_t> out;
    EXPECT_EQ(FillBlock(ogg, out, 1000), -1) << rate;
    EXPECT_EQ(ogg.GetState(), 1);
  }
}

// Decodes the first frames of a fresh track at the given volume and levels.
std::vector<std::int16_t> DecodeAt(const std::string& file, float volume, float level, int frames) {
  TOggData ogg(kBuffer);
  EXPECT_TRUE(ogg.LoadFromStream(file));
  ogg.SetVolume(volume);
  ogg.SetMasterLevel(level);
  ogg.SetTrackLevel(level);
  ogg.Play(false);
  std::vector<std::int16_t> out;
  EXPECT_EQ(FillBlock(ogg, out, frames), frames * 4);
  return out;
}

TEST_F(OggStream, VolumeAndLevelsScaleSamples) {
  const std::string file = ToneOgg(2, 44100, 0.5, 441.0, 0.9f);
  constexpr int kFrames = 4000;
  // Levels of 256/255 give the factor 256: the decoded samples themselves
  // (clamped to +-32766, as every factor above 255 is).
  const auto raw = DecodeAt(file, 1.0f, 256.0f / 255.0f, kFrames);
  const auto unity = DecodeAt(file, 1.0f, 1.0f, kFrames);  // factor 254
  const auto loud = DecodeAt(file, 2.5f, 1.0f, kFrames);   // 2.0: factor 508
  const auto half = DecodeAt(file, 0.5f, 1.0f, kFrames);   // factor 127
  int clamped = 0;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const int x = raw[i];
    ASSERT_EQ(unity[i], x * 254 / 256) << i;
    ASSERT_EQ(half[i], x * 127 / 256) << i;
    const int l = std::clamp(x * 508 / 256, -32766, 32766);
    ASSERT_EQ(loud[i], l) << i;
    clamped += std::abs(x * 508 / 256) > 32766 ? 1 : 0;
  }
  EXPECT_GT(clamped, 0);
  // A silent track is paused by its first fill (the fade-out rule).
  TOggData ogg(kBuffer);
  ASSERT_TRUE(ogg.LoadFromStream(file));
  ogg.SetVolume(2.5f);
  EXPECT_FLOAT_EQ(ogg.GetVolume(), 2.0f);
  ogg.SetVolume(-1.0f);
  EXPECT_FLOAT_EQ(ogg.GetVolume(), 0.0f);
  ogg.Play(false);
  std::vector<std::int16_t> out;
  EXPECT_EQ(FillBlock(ogg, out, 100), 0);
  EXPECT_EQ(ogg.GetState(), 1);
}

TEST_F(OggStream, FadeOutRampsPerFrameAndPausesAfterwards) {
  TOggData ogg(kBuffer);
  ASSERT_TRUE(ogg.LoadFromStream(ToneOgg(2, 44100, 1.0)));
  ogg.Play(false);
  ogg.FadeVolume(0.0f, 0.675f);  // step -24272 per frame
  EXPECT_FLOAT_EQ(ogg.GetTargetVolume(), 0.0f);
  std::vector<std::int16_t> out;
  EXPECT_EQ(FillBlock(ogg, out, 29000), 29000 * 4);
  EXPECT_FLOAT_EQ(ogg.GetVolume(), static_cast<float>((722534400.0 - 29000.0 * 24272) / 722534400.0));
  EXPECT_EQ(FillBlock(ogg, out, 768), 768 * 4);
  EXPECT_GT(ogg.GetVolume(), 0.0f);  // 29768 frames: 5504 left
  // The 29769th frame reaches 0 — but a fill that starts below 0.01 pauses
  // first, so run the last frame inside a larger fill from a fresh fade.
  TOggData ogg2(kBuffer);
  ASSERT_TRUE(ogg2.LoadFromStream(ToneOgg(2, 44100, 1.0)));
  ogg2.Play(false);
  ogg2.FadeVolume(0.0f, 0.675f);
  EXPECT_EQ(FillBlock(ogg2, out, 29769), 29769 * 4);
  EXPECT_EQ(ogg2.GetVolume(), 0.0f);
  EXPECT_EQ(out[2 * 29768], 0);
  EXPECT_EQ(ogg2.GetState(), 2);
  EXPECT_EQ(FillBlock(ogg2, out, 100), 0);  // the next fill pauses the track
  EXPECT_EQ(ogg2.GetState(), 1);

  // A fade too slow to move one unit per frame leaves the volume where it is.
  TOggData ogg3(kBuffer);
  ASSERT_TRUE(ogg3.LoadFromStream(ToneOgg(2, 44100, 0.5)));
  ogg3.SetVolume(1.0f);
  ogg3.FadeVolume(1.0f + 1e-7f, 100.0f);
  ogg3.Play(false);
  EXPECT_EQ(FillBlock(ogg3, out, 1000), 4000);
  EXPECT_FLOAT_EQ(ogg3.GetVolume(), 1.0f);
}

TEST_F(OggStream, PositionIsClampedToTheTrack) {
  TOggData ogg(kBuffer);
  EXPECT_EQ(ogg.GetPosition(), 0.0f);
  ogg.SetPosition(1.0f);  // not loaded: nothing
  ASSERT_TRUE(ogg.LoadFromStream(WithLoopHeader({}, ToneOgg(2, 44100, 1.0))));
  ogg.SetPosition(0.5f);
  EXPECT_NEAR(ogg.GetPosition(), 0.5f, 0.001f);
  ogg.SetPosition(-1.0f);
  EXPECT_NEAR(ogg.GetPosition(), 0.0f, 0.001f);
  ogg.SetPosition(0.9f);
  ogg.SetPosition(100.0f);  // clamped to the end (which the decoder may refuse)
  EXPECT_GE(ogg.GetPosition(), 0.899f);
  EXPECT_LE(ogg.GetPosition(), ogg.TotalTime);
  ogg.SetPosition(std::numeric_limits<float>::quiet_NaN());
  EXPECT_NEAR(ogg.GetPosition(), 0.0f, 0.001f);
  // Stop rewinds and silences the output.
  ogg.SetPosition(0.5f);
  ogg.Play(true);
  ogg.FillNextHalf();
  ogg.Stop();
  EXPECT_EQ(ogg.GetState(), 1);
  EXPECT_NEAR(ogg.GetPosition(), 0.0f, 0.001f);
  const std::int16_t* half = ogg.GetCurrentBuffer();
  for (int i = 0; i < kHalf / 2; ++i) ASSERT_EQ(half[i], 0);
  ogg.Close();
  EXPECT_EQ(ogg.GetState(), 0);
  EXPECT_EQ(ogg.TotalTime, 0.0f);
}

}  // namespace
