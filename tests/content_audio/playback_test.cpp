// The built tracks played through the game's own music stream and decoder
// library: a stage track jumps back at its trigger and keeps playing; the
// title track runs to its end and stops.
#include <gtest/gtest.h>

#if defined(CONTENT_AUDIO_HAVE_MEDIA) && defined(CONTENT_AUDIO_DECODER_PATH)

#include <string>
#include <vector>

#include "media/oggdata.h"
#include "media/oggzudovizi.h"
#include "test_paths.h"

namespace {

class TrackPlayback : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(LoadVorbisFileDLL(CONTENT_AUDIO_DECODER_PATH)); }
  static void TearDownTestSuite() { FreeVorbisFileDLL(); }

  static std::string Track(const std::string& name) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(ReadAll(OggDir() + "/" + name + ".ogg", bytes)) << name;
    return std::string(bytes.begin(), bytes.end());
  }
};

constexpr int kBlock = 32768;  // half of the game's 65536-byte music buffer

TEST_F(TrackPlayback, AStageTrackJumpsBackAtItsTriggerAndPlaysOn) {
  for (const char* name : {"sorano", "waltz", "kaze"}) {
    SCOPED_TRACE(name);
    TOggData ogg(2 * kBlock);
    ASSERT_TRUE(ogg.LoadFromStream(Track(name)));
    EXPECT_EQ(ogg.Channels, 2);
    EXPECT_EQ(ogg.SamplesPerSec, 44100);
    const TLoopPoint loop = ogg.LoopPoints[0];
    ASSERT_EQ(loop.RepeatCount, -1);
    ogg.SetPosition(loop.Trigger - 1.0f);
    ogg.Play(false);
    std::vector<std::int16_t> block(kBlock / 2);
    // Ten blocks (almost two seconds) carry playback across the trigger.
    for (int i = 0; i < 10; ++i) ASSERT_EQ(ogg.FillBuffer(block.data(), kBlock), kBlock) << i;
    EXPECT_EQ(ogg.GetState(), 2);
    float pos = ogg.GetPosition();
    EXPECT_GT(pos, loop.JumpTo);
    EXPECT_LT(pos, loop.JumpTo + 1.5f);
  }
}

TEST_F(TrackPlayback, TheTitleTrackEnds) {
  TOggData ogg(2 * kBlock);
  ASSERT_TRUE(ogg.LoadFromStream(Track("brimax")));
  for (const TLoopPoint& p : ogg.LoopPoints) EXPECT_NE(p.RepeatCount, -1);
  ASSERT_GT(ogg.TotalTime, 10.0f);
  ogg.SetPosition(ogg.TotalTime - 1.0f);
  ogg.Play(false);
  std::vector<std::int16_t> block(kBlock / 2);
  for (int i = 0; i < 10 && ogg.GetState() == 2; ++i) ogg.FillBuffer(block.data(), kBlock);
  EXPECT_EQ(ogg.GetState(), 1);
}

}  // namespace

#endif
