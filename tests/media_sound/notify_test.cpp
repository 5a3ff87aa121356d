// The streaming buffer: its halves, the notification thread's requests and
// WriteBuffer's wrap to the start of the buffer.
#include "sound_fixture.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

using namespace soundtest;

namespace {

struct Request {
  std::uint32_t Offset, Size;
  bool operator==(const Request&) const = default;
};

}  // namespace

using NotifyTest = SoundTest;

TEST_F(NotifyTest, EachPassThroughAHalfAsksOnceForTheOtherHalf) {
  auto music = TSorvelWaveData::CreateBuffer(Sorvel, 44100, 16, true, 65536, false);
  ASSERT_TRUE(music->HasBuffer());
  EXPECT_EQ(music->HalfSize(), 32768u);
  std::vector<Request> asked;
  music->SetOnNeedData([&](TSorvelGenWave& sender, void* user, std::uint32_t offset, std::uint32_t size) {
    EXPECT_EQ(&sender, music.get());
    EXPECT_EQ(user, Sorvel.GetChannel(0));
    asked.push_back({offset, size});
  });
  TSorvelNotifyThread* thread = music->NotifyThread();
  ASSERT_NE(thread, nullptr);
  TSorvelChannel* ch0 = Sorvel.GetChannel(0);
  ch0->setWaveData(music.get());
  ch0->PlayLoop();

  thread->Poll();  // both cursors at 0: nothing yet
  EXPECT_TRUE(asked.empty());
  Render(100);  // into the first half: the second half is asked for first
  thread->Poll();
  thread->Poll();
  EXPECT_EQ(asked, (std::vector<Request>{{32768, 32768}}));
  Render(8192 - 100);  // exactly at the half: not past it
  EXPECT_EQ(ch0->GetPosition(), 32768u);
  thread->Poll();
  EXPECT_EQ(asked.size(), 1u);
  Render(1);  // past the half: the first half is asked for
  thread->Poll();
  EXPECT_EQ(asked.back(), (Request{0, 32768}));
  Render(8191 + 10);  // wrapped into the first half again
  thread->Poll();
  EXPECT_EQ(asked, (std::vector<Request>{{32768, 32768}, {0, 32768}, {32768, 32768}}));

  // A stopped buffer asks for nothing, but the thread still follows the cursor.
  ch0->Stop();
  Render(9000);
  thread->Poll();
  EXPECT_EQ(asked.size(), 3u);
}

TEST_F(NotifyTest, OddBufferSizeGivesTheRestToTheSecondHalf) {
  auto music = TSorvelWaveData::CreateBuffer(Sorvel, 44100, 8, false, 101, false);
  std::vector<Request> asked;
  music->SetOnNeedData([&](TSorvelGenWave&, void*, std::uint32_t o, std::uint32_t s) { asked.push_back({o, s}); });
  Sorvel.GetChannel(0)->setWaveData(music.get());
  Sorvel.GetChannel(0)->PlayLoop();
  Render(10);
  music->NotifyThread()->Poll();
  Render(50);
  music->NotifyThread()->Poll();
  EXPECT_EQ(asked, (std::vector<Request>{{50, 51}, {0, 50}}));
}

TEST_F(NotifyTest, WriteBufferWrapsToTheStart) {
  auto music = TSorvelWaveData::CreateBuffer(Sorvel, 44100, 16, true, 16, false);
  TSorvelChannel* ch0 = Sorvel.GetChannel(0);
  ch0->setWaveData(music.get());
  // Four frames; frames 3 and 0 in one call from offset 12.
  const auto bytes = Pcm16({30, -30, 0, 1});
  music->WriteBuffer(12, bytes.data(), 8);
  const auto more = Pcm16({31, 32, 33, 34});
  music->WriteBuffer(4, more.data(), 8);  // frames 1 and 2, no wrap
  ch0->PlayLoop();
  EXPECT_EQ(Render(4), (std::vector<std::int16_t>{0, 1, 31, 32, 33, 34, 30, -30}));
}

TEST_F(NotifyTest, WriteBufferOutsideTheBufferIsReported) {
  auto music = TSorvelWaveData::CreateBuffer(Sorvel, 44100, 16, true, 16, false);
  const std::vector<std::uint8_t> data(32, 0);
  EXPECT_THROW(music->WriteBuffer(16, data.data(), 4), Halted);
  EXPECT_THROW(music->WriteBuffer(0, data.data(), 17), Halted);
  EXPECT_NO_THROW(music->WriteBuffer(15, data.data(), 16));
}

TEST_F(NotifyTest, StreamingWithEffectsHasNoNotification) {
  try {
    TSorvelWaveData::CreateBuffer(Sorvel, 44100, 16, true, 65536, true);
    ADD_FAILURE() << "no halt";
  } catch (const Halted& h) {
    EXPECT_EQ(std::string(h.what()), "NotifyPositionの設定に失敗しました(Error Code(8878001E))");
  }
  Sorvel.SetDebugOption(0);
  auto wave = TSorvelWaveData::CreateBuffer(Sorvel, 44100, 16, true, 65536, true);
  EXPECT_TRUE(wave->HasBuffer());
  EXPECT_EQ(wave->NotifyThread(), nullptr);
}

TEST_F(NotifyTest, BadBufferFormatIsReported) {
  struct Case {
    std::uint32_t rate;
    std::uint16_t bits;
    std::uint32_t size;
    const char* expected;
  };
  const Case cases[] = {
      {44100, 24, 65536, "サウンドバッファの作成に失敗しました(Error Code(88780064))"},
      {50, 16, 65536, "サウンドバッファの作成に失敗しました(Error Code(88780064))"},
      {44100, 16, 2, "サウンドバッファの作成に失敗しました(Error Code(80070057))"},
  };
  for (const Case& c : cases) {
    try {
      TSorvelWaveData::CreateBuffer(Sorvel, c.rate, c.bits, true, c.size, false);
      ADD_FAILURE() << "no halt";
    } catch (const Halted& h) {
      EXPECT_EQ(std::string(h.what()), c.expected);
    }
  }
}

// The real thread: the test renders the output as the audio device would,
// and a handler refills each half the way the game's music does, marking
// every frame with the number of its request.
TEST(NotifyThread, RefillsHalvesWhileTheOutputPlays) {
  SorvelUnit = {};
  ComponentLoad = {};
  ComponentLoad.HaltHook = ThrowOnHalt;
  TSorvel s;
  s.ManualOutput = true;
  LoadComponent(s);
  constexpr std::uint32_t Size = 4096;  // 1024 frames
  auto music = TSorvelWaveData::CreateBuffer(s, 44100, 16, true, Size, false);
  std::mutex lock;
  std::condition_variable changed;
  std::vector<Request> asked;
  music->SetOnNeedData([&](TSorvelGenWave& w, void*, std::uint32_t offset, std::uint32_t size) {
    std::vector<std::int16_t> fill(size / 2);
    std::int16_t mark;
    {
      std::lock_guard<std::mutex> hold(lock);
      asked.push_back({offset, size});
      mark = std::int16_t(asked.size());
    }
    std::fill(fill.begin(), fill.end(), mark);
    w.WriteBuffer(offset, fill.data(), size);
    changed.notify_all();
  });
  s.GetChannel(0)->setWaveData(music.get());
  s.GetChannel(0)->PlayLoop();

  auto waitFor = [&](std::size_t n) {
    std::unique_lock<std::mutex> hold(lock);
    return changed.wait_for(hold, std::chrono::seconds(5), [&] { return asked.size() >= n; });
  };
  auto render = [&](int frames) {
    std::vector<std::int16_t> out(2 * std::size_t(frames));
    s.RenderAudio(out.data(), frames);
    return out;
  };
  render(256);  // into the first half
  ASSERT_TRUE(waitFor(1));
  render(512);  // into the second half
  ASSERT_TRUE(waitFor(2));
  render(300);  // the rest of the second half, then into the first half again
  ASSERT_TRUE(waitFor(3));
  const auto out = render(256);
  // Request 3 refilled the second half; request 2 the first, which plays now.
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::int16_t v) { return v == 2; }));
  {
    std::lock_guard<std::mutex> hold(lock);
    ASSERT_GE(asked.size(), 3u);
    EXPECT_EQ(asked[0], (Request{2048, 2048}));
    EXPECT_EQ(asked[1], (Request{0, 2048}));
    EXPECT_EQ(asked[2], (Request{2048, 2048}));
  }
  s.GetChannel(0)->Stop();
  s.GetChannel(0)->setWaveData(nullptr);
  music.reset();  // ends the thread before the handler's state goes
  ComponentLoad = {};
}
