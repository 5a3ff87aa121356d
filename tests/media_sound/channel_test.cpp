// The channel model and the mix: play once or looping, stop, the duplicate
// that every effect gets, the shared streaming buffer, sum and clamp.
#include "sound_fixture.h"
#include "support/needs.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>

using namespace soundtest;

namespace {

// A short stereo sound whose left samples count 1, 2, 3, ... and whose right
// samples are the negatives.
std::unique_ptr<TSorvelGenWave> Ramp(TSorvel& s, int frames) {
  std::vector<std::int16_t> samples;
  for (int i = 1; i <= frames; ++i) {
    samples.push_back(std::int16_t(i));
    samples.push_back(std::int16_t(-i));
  }
  return TSorvelGenWave::CreateFromMemory(s, "ramp.wav", Wave16Stereo(samples), false, false);
}

std::vector<std::int16_t> Lefts(const std::vector<std::int16_t>& out) {
  std::vector<std::int16_t> l;
  for (std::size_t i = 0; i < out.size(); i += 2) l.push_back(out[i]);
  return l;
}

}  // namespace

using ChannelTest = SoundTest;

TEST_F(ChannelTest, PlayOnceRendersTheSoundThenSilence) {
  auto wave = Ramp(Sorvel, 4);
  ASSERT_TRUE(wave->HasBuffer());
  TSorvelChannel* ch = Sorvel.GetChannel(1);
  ch->setWaveData(wave.get());
  ch->Play();
  EXPECT_TRUE(ch->IsPlaying());
  const auto out = Render(6);
  EXPECT_EQ(out, (std::vector<std::int16_t>{1, -1, 2, -2, 3, -3, 4, -4, 0, 0, 0, 0}));
  EXPECT_FALSE(ch->IsPlaying());
}

TEST_F(ChannelTest, LoopWrapsAndStopKeepsThePosition) {
  auto wave = Ramp(Sorvel, 3);
  TSorvelChannel* ch = Sorvel.GetChannel(2);
  ch->setWaveData(wave.get());
  ch->PlayLoop();
  EXPECT_EQ(Lefts(Render(7)), (std::vector<std::int16_t>{1, 2, 3, 1, 2, 3, 1}));
  ch->Stop();
  EXPECT_EQ(ch->GetPosition(), 4u);  // one frame (4 bytes) into the sound
  EXPECT_EQ(Lefts(Render(2)), (std::vector<std::int16_t>{0, 0}));
  // Play starts over from the beginning.
  ch->Play();
  EXPECT_EQ(Lefts(Render(4)), (std::vector<std::int16_t>{1, 2, 3, 0}));
}

TEST_F(ChannelTest, EffectsPlayFromTheirOwnDuplicates) {
  auto wave = Ramp(Sorvel, 4);
  TSorvelChannel* a = Sorvel.GetChannel(1);
  TSorvelChannel* b = Sorvel.GetChannel(2);
  a->setWaveData(wave.get());
  a->Play();
  Render(2);
  b->setWaveData(wave.get());
  b->Play();
  // a is at frame 3, b at frame 1: each duplicate keeps its own position.
  EXPECT_EQ(Lefts(Render(3)), (std::vector<std::int16_t>{3 + 1, 4 + 2, 3}));
  EXPECT_FALSE(a->IsShared());
  // The wave's own buffer never played.
  EXPECT_FALSE(wave->IsPlaying());
}

TEST_F(ChannelTest, ANewEffectOnAChannelCutsTheOldOne) {
  auto first = Ramp(Sorvel, 8);
  auto second = TSorvelGenWave::CreateFromMemory(Sorvel, "b.wav", Wave16Stereo({100, 100, 100, 100}), false, false);
  TSorvelChannel* ch = Sorvel.GetChannel(3);
  ch->setWaveData(first.get());
  ch->Play();
  Render(2);
  // setWaveData, Stop, Play: the way the game plays every effect.
  ch->setWaveData(second.get());
  ch->Stop();
  ch->Play();
  EXPECT_EQ(Lefts(Render(3)), (std::vector<std::int16_t>{100, 100, 0}));
}

TEST_F(ChannelTest, MixSumsChannelsAndClampsTo16Bits) {
  struct Case {
    std::int16_t a, b, c;
    std::int16_t expected;
  };
  const Case cases[] = {
      {1000, 2000, -500, 2500},
      {30000, 30000, 0, 32767},
      {-30000, -30000, 0, -32768},
      {32767, 32767, -32768, 32766},
  };
  for (const Case& k : cases) {
    std::vector<std::unique_ptr<TSorvelGenWave>> waves;
    for (std::int16_t v : {k.a, k.b, k.c}) {
      waves.push_back(TSorvelGenWave::CreateFromMemory(Sorvel, "v.wav", Wave16Stereo({v, v}), false, false));
    }
    for (int i = 0; i < 3; ++i) {
      Sorvel.GetChannel(i + 1)->setWaveData(waves[i].get());
      Sorvel.GetChannel(i + 1)->Play();
    }
    const auto out = Render(1);
    EXPECT_EQ(out[0], k.expected) << k.a << " + " << k.b << " + " << k.c;
    EXPECT_EQ(out[1], k.expected);
    for (int i = 1; i <= 3; ++i) Sorvel.GetChannel(i)->setWaveData(nullptr);
  }
}

TEST_F(ChannelTest, MonoEightBitAtHalfRateIsWidenedAndStretched) {
  // 22050 Hz, 8-bit mono: each sample lasts two output frames, halfway
  // frames are interpolated, and both sides carry the same value.
  auto file = Riff({{"fmt ", FmtBody(1, 1, 22050, 8)}, {"data", {128 + 10, 128 + 20, 128 - 10, 128}}});
  auto wave = TSorvelGenWave::CreateFromMemory(Sorvel, "m.wav", file, false, false);
  ASSERT_TRUE(wave->HasBuffer());
  TSorvelChannel* ch = Sorvel.GetChannel(1);
  ch->setWaveData(wave.get());
  EXPECT_EQ(ch->Frequency(), 22050u);
  ch->Play();
  const auto out = Render(9);
  EXPECT_EQ(Lefts(out), (std::vector<std::int16_t>{2560, 3840, 5120, 1280, -2560, -1280, 0, 0, 0}));
  for (std::size_t i = 0; i < out.size(); i += 2) EXPECT_EQ(out[i], out[i + 1]);
}

TEST_F(ChannelTest, SharedStreamingBufferAndDetaching) {
  auto music = TSorvelWaveData::CreateBuffer(Sorvel, 44100, 16, true, 64, false);
  ASSERT_TRUE(music->HasBuffer());
  TSorvelChannel* ch0 = Sorvel.GetChannel(0);
  ch0->setWaveData(music.get());
  EXPECT_TRUE(ch0->IsShared());
  EXPECT_EQ(music->UserData(), ch0);
  ch0->PlayLoop();
  Render(3);
  // Attaching the wave it already plays changes nothing.
  ch0->setWaveData(music.get());
  EXPECT_TRUE(ch0->IsPlaying());
  EXPECT_EQ(ch0->GetPosition(), 12u);
  // Detaching stops the stream's buffer and leaves the channel empty.
  ch0->setWaveData(nullptr);
  EXPECT_FALSE(music->IsPlaying());
  EXPECT_FALSE(ch0->HasBuffer());
  ch0->PlayLoop();
  EXPECT_FALSE(music->IsPlaying());
}

TEST_F(ChannelTest, WaveWithoutBufferPlaysNothingAndDoesNotHalt) {
  // A broken file leaves the wave without a buffer; with the game's halt
  // option attaching and playing it must neither end the program nor sound.
  const std::vector<std::uint8_t> junk{1, 2, 3};
  auto broken = TSorvelGenWave::CreateFromMemory(Sorvel, "x.wav", junk, false, false);
  EXPECT_FALSE(broken->HasBuffer());
  TSorvelChannel* ch = Sorvel.GetChannel(1);
  EXPECT_NO_THROW(ch->setWaveData(broken.get()));
  EXPECT_NO_THROW(ch->Play());
  EXPECT_FALSE(ch->HasBuffer());
  EXPECT_FALSE(ch->IsPlaying());
  const auto out = Render(4);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::int16_t s) { return s == 0; }));
  // With the raise option the attempt is reported.
  Sorvel.SetDebugOption(svoExceptOnError);
  EXPECT_THROW(ch->setWaveData(broken.get()), ESorvel);
  EXPECT_FALSE(ch->HasBuffer());
}

TEST_F(ChannelTest, ChannelIndexOutOfRange) {
  // With the halt option the program ends (here: the hook throws).
  for (int index : {8, -1}) {
    try {
      Sorvel.GetChannel(index);
      ADD_FAILURE() << "no halt for " << index;
    } catch (const Halted& h) {
      EXPECT_EQ(std::string(h.what()),
                "チャンネル番号" + std::to_string(index) + "は無効です、0～7の範囲で指定してください");
    }
  }
  // Without it the call is logged and gives null.
  Sorvel.SetDebugOption(0);
  EXPECT_EQ(Sorvel.GetChannel(8), nullptr);
  EXPECT_NE(Sorvel.GetChannel(7), nullptr);
}

TEST(SorvelComponent, NotReadyComponentIsSilent) {
  SorvelUnit = {};
  TSorvel s;  // never loaded: no device
  EXPECT_FALSE(s.IsReady());
  auto wave = TSorvelGenWave::CreateFromMemory(s, "r.wav", Wave16Stereo({5, 5}), false, false);
  EXPECT_FALSE(wave->HasBuffer());
  auto music = TSorvelWaveData::CreateBuffer(s, 44100, 16, true, 65536, false);
  EXPECT_FALSE(music->HasBuffer());
  EXPECT_EQ(music->NotifyThread(), nullptr);
}

TEST(SorvelComponent, PlaysThroughTheAudioDevice) {
  // Under the test runner SDL's dummy audio driver stands in for the device:
  // its callback mixes in real time, and the music's notification thread
  // asks for halves as the device plays them.
  SorvelUnit = {};
  ComponentLoad = {};
  ComponentLoad.HaltHook = ThrowOnHalt;
  {
    TSorvel s;
    LoadComponent(s);
    if (!s.IsReady()) BRIMAX_MISSING(harness::Need::Display) << "no audio driver";
    // Larger than the device's blocks, so the cursor is seen in both halves.
    auto music = TSorvelWaveData::CreateBuffer(s, 44100, 16, true, 32768, false);
    std::atomic<int> requests{0};
    music->SetOnNeedData([&](TSorvelGenWave& w, void*, std::uint32_t offset, std::uint32_t size) {
      const std::vector<std::uint8_t> fill(size, 0);
      w.WriteBuffer(offset, fill.data(), size);
      ++requests;
    });
    auto effect =
        TSorvelGenWave::CreateFromMemory(s, "e.wav", Wave16Stereo(std::vector<std::int16_t>(2000, 7)), false, false);
    s.GetChannel(0)->setWaveData(music.get());
    s.GetChannel(0)->PlayLoop();
    s.GetChannel(1)->setWaveData(effect.get());
    s.GetChannel(1)->Play();
    const auto until = SDL_GetTicks64() + 3000;
    while ((s.GetChannel(1)->IsPlaying() || requests < 3) && SDL_GetTicks64() < until) SDL_Delay(5);
    EXPECT_FALSE(s.GetChannel(1)->IsPlaying());  // 1000 frames played to their end
    EXPECT_GE(requests.load(), 3);
    s.GetChannel(0)->Stop();
    s.GetChannel(0)->setWaveData(nullptr);
    s.GetChannel(1)->setWaveData(nullptr);
    music.reset();
  }
  ComponentLoad = {};
}
