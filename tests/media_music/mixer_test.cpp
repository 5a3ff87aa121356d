/*
 * Tests TOggPlayer, which holds TOggData streams in eight slots and mixes the playing ones into
 * one half buffer per MixNextHalf call. The tests cover slot assignment rules, silence when
 * nothing plays, summing with clamping, a slot state that lags the stream by one mix, and mixing
 * on one thread while another thread changes slots and streams.
 */
#include "make_ogg.h"
#include "media/oggplayer.h"
#include "music_fixture.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

class Mixer : public DecoderEnvironment {};

constexpr int kBuffer = 65536;
// MixNextHalf returns bytes, so one half of 32768 bytes holds kHalf / 2 = 16384 sixteen-bit
// samples, which is the bound of the sample loops below.
constexpr int kHalf = kBuffer / 2;

TEST_F(Mixer, SlotRules) {
  TOggPlayer player(kBuffer, 8);
  TOggData a(kBuffer), b(kBuffer);
  player.SetSlot(0, &a);
  player.SetSlot(1, &a);  // a stream sits in one slot only
  EXPECT_EQ(player.GetSlot(0), nullptr);
  EXPECT_EQ(player.GetSlot(1), &a);
  player.SetSlot(0, &b);
  player.ClearSlot(1);
  EXPECT_EQ(player.GetSlot(1), nullptr);
  EXPECT_EQ(player.GetSlot(0), &b);
  // Out-of-range slots are ignored.
  player.SetSlot(8, &a);
  player.SetSlot(-1, &a);
  // With eight slots the valid indices are 0 to 7, so slot 8 reports state 0.
  EXPECT_EQ(player.GetSlotState(8), 0);
  EXPECT_EQ(player.GetSlotState(5), 0);  // empty
  player.PlaySlot(5, false);             // nothing for an empty slot
  player.ClearAllSlots();
  EXPECT_EQ(player.GetSlot(0), nullptr);
}

TEST_F(Mixer, SilentMixWithoutPlayingStreams) {
  TOggPlayer player(kBuffer, 8);
  TOggData a(kBuffer);
  ASSERT_TRUE(a.LoadFromStream(testogg::ToneOgg(2, 44100, 0.5)));
  player.SetSlot(3, &a);  // loaded but not playing
  EXPECT_EQ(player.MixNextHalf(), kHalf);
  const std::int16_t* out = player.GetCurrentBuffer();
  for (int i = 0; i < kHalf / 2; ++i) ASSERT_EQ(out[i], 0);
}

TEST_F(Mixer, SumsAndClampsSources) {
  // The same loud tone three times: alone it gives x; mixed, clamp(3x).
  const std::string file = testogg::ToneOgg(2, 44100, 1.0, 441.0, 0.95f);
  TOggData solo(kBuffer);
  ASSERT_TRUE(solo.LoadFromStream(file));
  solo.Play(false);
  ASSERT_EQ(solo.FillNextHalf(), kHalf);
  // The reference x is one half of the tone decoded alone; each mixed sample is checked against
  // three times it.
  const std::vector<std::int16_t> x(solo.GetCurrentBuffer(), solo.GetCurrentBuffer() + kHalf / 2);

  TOggPlayer player(kBuffer, 8);
  TOggData s1(kBuffer), s2(kBuffer), s3(kBuffer);
  TOggData* streams[] = {&s1, &s2, &s3};
  const int slots[] = {0, 4, 7};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(streams[i]->LoadFromStream(file));
    player.SetSlot(slots[i], streams[i]);
    player.PlaySlot(slots[i], false);
  }
  EXPECT_EQ(player.MixNextHalf(), kHalf);
  const std::int16_t* out = player.GetCurrentBuffer();
  int top = 0, bottom = 0;
  for (int i = 0; i < kHalf / 2; ++i) {
    // For example, x = 20000 sums to 60000 and clamps to 32767, and x = -20000 clamps to -32767
    // rather than -32768.
    const int want = std::clamp(3 * x[i], -32767, 32767);
    ASSERT_EQ(out[i], want) << i;
    top += out[i] == 32767;
    bottom += out[i] == -32767;
  }
  EXPECT_GT(top, 0);
  EXPECT_GT(bottom, 0);  // never -32768
}

TEST_F(Mixer, SlotStateFollowsTheStreamAndItsLastFill) {
  TOggPlayer player(kBuffer, 8);
  TOggData a(kBuffer);
  ASSERT_TRUE(a.LoadFromStream(testogg::ToneOgg(2, 44100, 0.3)));  // ends in the 2nd half
  player.SetSlot(0, &a);
  // States seen here: 0 empty or not yet mixed, 1 loaded and stopped, 2 playing once, 3 looping.
  EXPECT_EQ(player.GetSlotState(0), 0);  // no fill has recorded a state yet
  player.MixNextHalf();
  EXPECT_EQ(player.GetSlotState(0), 1);
  player.SetSlotVolume(0, 1.0f);
  player.PlaySlot(0, false);
  EXPECT_EQ(player.GetSlotState(0), 2);
  player.MixNextHalf();
  // At 44100 Hz stereo 16-bit, 0.3 s is 52920 bytes; the first playing mix takes 32768 and this
  // one takes the remaining 20152.
  player.MixNextHalf();  // the track ends inside this mix and is still summed
  bool sound = false;
  for (int i = 0; i < 100; ++i) sound = sound || player.GetCurrentBuffer()[i] != 0;
  EXPECT_TRUE(sound);
  EXPECT_EQ(player.GetSlotState(0), 2);  // until the next mix
  player.MixNextHalf();
  EXPECT_EQ(player.GetSlotState(0), 1);
  player.PlaySlot(0, true);
  EXPECT_EQ(player.GetSlotState(0), 3);
  player.FadeSlotVolume(0, 0.0f, 0.5f);
  EXPECT_FLOAT_EQ(a.GetTargetVolume(), 0.0f);
  player.StopSlot(0);
  EXPECT_EQ(player.GetSlotState(0), 1);
  player.SetSlotLevel(0, 0.5f);
  player.SetMasterLevel(0.5f);
}

// The sound thread mixes while the main thread loads, attaches, fades and
// stops tracks: nothing is torn and nothing is changed during a mix.
TEST_F(Mixer, MixesWhileTheMainThreadChangesSlots) {
  // The loop header's single point jumps from 0.2 s back to 0.05 s with a repeat count of -1, so a
  // keeps looping while the test runs.
  const std::string f1 = testogg::WithLoopHeader({{0.05f, 0.2f, -1}}, testogg::ToneOgg(2, 44100, 0.4));
  const std::string f2 = testogg::ToneOgg(1, 22050, 0.3);
  TOggPlayer player(kBuffer, 8);
  TOggData a(kBuffer), b(kBuffer);
  ASSERT_TRUE(a.LoadFromStream(f1));
  ASSERT_TRUE(b.LoadFromStream(f2));
  std::atomic<bool> done{false};
  std::atomic<int> mixes{0};
  std::thread sound([&] {
    while (!done) {
      EXPECT_EQ(player.MixNextHalf(), kHalf);
      ++mixes;
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  });
  for (int i = 0; i < 60; ++i) {
    // Alternating a and b over the cycling slots keeps moving each stream from slot to slot during
    // mixes.
    player.SetSlot(i % 8, (i & 1) ? &a : &b);
    player.PlaySlot(i % 8, i % 3 == 0);
    player.FadeSlotVolume(i % 8, (i % 5) * 0.4f, 0.05f);
    a.SetBandGain(i % 256, i % 2 ? 0.8f : 1.0f);
    if (i % 7 == 0) player.StopSlot(i % 8);
    if (i % 11 == 0) {
      // Reloads b while it may be attached to a slot and mixed by the sound thread.
      ASSERT_TRUE(b.LoadFromStream(f2));
    }
    (void)player.GetSlotState(i % 8);
    (void)a.GetPosition();
    if (i % 13 == 0) a.SetPosition(0.1f);
    std::this_thread::yield();
  }
  while (mixes < 20) std::this_thread::yield();
  done = true;
  sound.join();
  player.ClearAllSlots();
}

}  // namespace
