// The sound effects: well-formed, audible, unclipped WAVs, made the same way
// every time, and packed into the archive under the IDs the game asks for.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/sfx/effects.h"
#include "test_paths.h"

#ifdef CONTENT_AUDIO_HAVE_MEDIA
#include "media/mvarc.h"
#endif

namespace {

// Fields read from the fmt and data chunks; error stays empty only when the whole parse succeeded.
struct Wav {
  int format = 0, channels = 0, rate = 0, bits = 0, blockAlign = 0;
  uint32_t fmtSize = 0;
  std::vector<int16_t> samples;
  std::string error;
};

// Walks the RIFF chunks the way a strict reader would.
Wav ParseWav(const std::vector<uint8_t>& b) {
  Wav w;
  if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
      std::string(b.begin() + 8, b.begin() + 12) != "WAVE") {
    w.error = "no RIFF WAVE header";
    return w;
  }
  // The RIFF size counts everything after its own 8-byte header. A mismatch is noted, but the
  // chunks are still walked.
  if (Le32(b, 4) != b.size() - 8) w.error = "RIFF size does not match the file";
  bool haveFmt = false, haveData = false;
  size_t at = 12;
  // Each chunk is an 8-byte header (four-letter id, little-endian size) followed by its body. The
  // walk stops when fewer than 8 bytes remain.
  while (at + 8 <= b.size()) {
    std::string id(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4);
    uint32_t size = Le32(b, at + 4);
    size_t body = at + 8;
    if (body + size > b.size()) {
      w.error = "chunk " + id + " runs past the end";
      return w;
    }
    if (id == "fmt ") {
      haveFmt = true;
      w.fmtSize = size;
      w.format = Le16(b, body);
      w.channels = Le16(b, body + 2);
      w.rate = static_cast<int>(Le32(b, body + 4));
      // The byte rate at offset 8 is skipped; only block align and bits per sample are read after
      // it.
      w.blockAlign = Le16(b, body + 12);
      w.bits = Le16(b, body + 14);
    } else if (id == "data") {
      haveData = true;
      // Samples are read as little-endian 16-bit words, and an odd last byte is dropped.
      for (size_t i = 0; i + 1 < size; i += 2) w.samples.push_back(static_cast<int16_t>(Le16(b, body + i)));
    }
    // Odd-sized chunks carry one pad byte, so a 7-byte body puts the next chunk 8 bytes on.
    at = body + size + (size & 1);
  }
  if (!haveFmt || !haveData) w.error = "missing fmt or data chunk";
  return w;
}

// Every effect must be 16-bit mono PCM at 44100 Hz with a plain 16-byte fmt chunk, where a block
// of 2 bytes is one sample.
TEST(Effects, EveryEffectIsAWellFormedAudibleUnclippedWav) {
  for (int n = 1; n <= sfx::EffectCount; ++n) {
    SCOPED_TRACE("effect " + std::to_string(n) + " (" + sfx::EffectName(n) + ")");
    Wav w = ParseWav(sfx::EffectWav(n));
    ASSERT_EQ(w.error, "");
    EXPECT_EQ(w.fmtSize, 16u);
    EXPECT_EQ(w.format, 1);
    EXPECT_EQ(w.channels, 1);
    EXPECT_EQ(w.rate, 44100);
    EXPECT_EQ(w.bits, 16);
    EXPECT_EQ(w.blockAlign, 2);
    // The length limits are in seconds: 0.03 s is 1323 samples at 44100 Hz.
    double seconds = w.samples.size() / 44100.0;
    EXPECT_GT(seconds, 0.03);
    EXPECT_LT(seconds, 3.0);
    int peak = 0;
    double sum = 0;
    for (int16_t s : w.samples) {
      peak = std::max(peak, std::abs(static_cast<int>(s)));
      sum += static_cast<double>(s) * s;
    }
    double rms = std::sqrt(sum / std::max<size_t>(1, w.samples.size()));
    // The peak must stay below 32000, a margin under the 16-bit limit, and above 8000. The RMS
    // floor catches effects that are only a brief spike.
    EXPECT_LT(peak, 32000) << "clipped";
    EXPECT_GT(peak, 8000) << "too quiet";
    EXPECT_GT(rms, 600.0) << "nearly silent";
    // Both ends are quiet, so an effect cut by the next one does not click.
    EXPECT_LT(std::abs(w.samples.front()), 2000);
    EXPECT_LT(std::abs(w.samples.back()), 200);
  }
}

TEST(Effects, TheSameRecipesGiveTheSameBytes) {
  for (int n = 1; n <= sfx::EffectCount; ++n) EXPECT_EQ(sfx::EffectWav(n), sfx::EffectWav(n)) << n;
  // Effect numbers run from 1 to EffectCount, and the numbers just outside that range give no
  // samples.
  EXPECT_TRUE(sfx::RenderEffect(0).empty());
  EXPECT_TRUE(sfx::RenderEffect(sfx::EffectCount + 1).empty());
}

TEST(Effects, EffectsAreDistinct) {
  // A copy-paste slip in the recipes would give two events the same sound.
  std::vector<std::vector<uint8_t>> wavs;
  for (int n = 1; n <= sfx::EffectCount; ++n) wavs.push_back(sfx::EffectWav(n));
  for (size_t a = 0; a < wavs.size(); ++a)
    for (size_t b = a + 1; b < wavs.size(); ++b) EXPECT_NE(wavs[a], wavs[b]) << a + 1 << " " << b + 1;
}

#ifdef CONTENT_AUDIO_HAVE_MEDIA
// The archive must be uncompressed and list the effects in order, effect n at entry n-1 under
// dataw<n>.dat, each equal to the bytes the recipes make now.
TEST(Effects, TheArchiveHoldsTheThirtyOneEffectsUnderTheirIds) {
  const std::string path = DataDir() + "/dataw.dat";
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ReadAll(path, bytes)) << path << " is missing: build the game data first";
  bool compressed = true;
  std::vector<TMVAEntry> dir = ReadMVADirectory(bytes, &compressed);
  EXPECT_FALSE(compressed);
  ASSERT_EQ(dir.size(), 31u);
  for (int n = 1; n <= sfx::EffectCount; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(dir[static_cast<size_t>(n - 1)].Id, "dataw" + std::to_string(n) + ".dat");
    EXPECT_EQ(ExtractFromMVAStream(bytes, "dataw" + std::to_string(n) + ".dat"), sfx::EffectWav(n));
  }
  // The game asks by ID whatever the letter case.
  EXPECT_EQ(ExtractFromMVA(path, "DATAW19.DAT"), sfx::EffectWav(19));
}
#endif

}  // namespace
