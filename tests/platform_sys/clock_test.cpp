#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/window.h"
#include "support/session.h"

namespace {

// On the real clock a wake-up can come late now and then on a busy machine
// (a full test run keeps every core busy): a timed case is tried again when
// it finds a fault, up to five times, and fails when every try found one. A
// fault of the code shows in every try.
constexpr int kTries = 5;

TEST(TestClock, ReadsStepAndSleepAdvancesAtOnce) {
  harness::TestClockScope clock(1000, 0);
  EXPECT_TRUE(plat::TestClockActive());
  EXPECT_EQ(plat::TimeMs(), 1000u);
  EXPECT_EQ(plat::TimeMs(), 1000u);  // step 0: exact readings
  plat::SleepMs(25);
  EXPECT_EQ(plat::TimeMs(), 1025u);
  plat::SleepMs(0);
  plat::SleepMs(-5);
  EXPECT_EQ(plat::TimeMs(), 1025u);
  plat::AdvanceTestClock(5);
  EXPECT_EQ(plat::TimeMs(), 1030u);

  plat::UseTestClock(7, 3);
  EXPECT_EQ(plat::TimeMs(), 7u);
  EXPECT_EQ(plat::TimeMs(), 10u);
}

TEST(TestClock, WrapsAtTwoToThe32) {
  harness::TestClockScope clock(0xFFFFFFF0u, 0);
  const std::uint32_t t0 = plat::TimeMs();
  plat::SleepMs(40);
  const std::uint32_t t1 = plat::TimeMs();
  EXPECT_EQ(t1, 0x18u);
  EXPECT_EQ(t1 - t0, 40u);
}

TEST(TestClock, TwoHundredFramesRunWithoutWaiting) {
  const auto realStart = std::chrono::steady_clock::now();
  harness::Session session(500);

  std::uint32_t first = 0, last = 0;
  for (int frame = 0; frame < 200; ++frame) {
    const std::uint32_t start = plat::BeginFrame();
    if (frame == 0) first = start;
    last = start;
    const std::uint32_t elapsed = plat::TimeMs() - start;
    if (elapsed < 25) plat::WaitServing(25 - static_cast<int>(elapsed), plat::PumpMessages);
  }
  EXPECT_EQ(session.Frame(), 200);
  // Each frame took its 25 ms of test time (plus the clock reads' steps).
  EXPECT_GE(last - first, 199u * 25u);
  EXPECT_LE(last - first, 199u * 30u);

  EXPECT_LT(std::chrono::steady_clock::now() - realStart, std::chrono::seconds(2)) << "the frames waited in real time";
}

TEST(TestClock, FrameHookRunsBeforeTheFrameStartIsRead) {
  harness::TestClockScope clock(100, 0);
  int calls = 0;
  plat::SetFrameHook([&] {
    ++calls;
    plat::AdvanceTestClock(10);
  });
  EXPECT_EQ(plat::BeginFrame(), 110u);
  EXPECT_EQ(plat::BeginFrame(), 120u);
  plat::SetFrameHook(nullptr);
  EXPECT_EQ(plat::BeginFrame(), 120u);
  EXPECT_EQ(calls, 2);
}

TEST(TestClock, OtherThreadsReadItWithoutMovingIt) {
  harness::TestClockScope clock(300, 1);
  std::uint32_t seen[2] = {};
  std::chrono::steady_clock::duration slept{};
  std::thread other([&] {
    seen[0] = plat::TimeMs();
    const auto t0 = std::chrono::steady_clock::now();
    plat::SleepMs(15);  // a real sleep on this thread
    slept = std::chrono::steady_clock::now() - t0;
    seen[1] = plat::TimeMs();
  });
  other.join();
  EXPECT_EQ(seen[0], 300u);
  EXPECT_EQ(seen[1], 300u);
  EXPECT_GE(slept, std::chrono::milliseconds(14));
  EXPECT_EQ(plat::TimeMs(), 300u);  // the owner's reads step it
  EXPECT_EQ(plat::TimeMs(), 301u);
}

TEST(RealClock, SleepWaitsAndTheClockMovesOn) {
  plat::UseRealClock();
  const std::uint32_t t0 = plat::TimeMs();
  plat::SleepMs(20);
  const std::uint32_t dt = plat::TimeMs() - t0;
  EXPECT_GE(dt, 19u);
  EXPECT_LT(dt, 1000u);
}

// With a display connection to watch, the wait sleeps on it: a message that
// arrives in the middle of the wait is served at once, and one more quick
// look comes at the end; with none arriving, the only serving is that look
// (one wake-up a frame at rest). The wait ends on its millisecond either way.
TEST(RealClock, WaitOnTheDisplayConnectionServesMessagesAsTheyArrive) {
  plat::UseRealClock();
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_NONBLOCK), 0);
  struct Unwatch {
    int r, w;
    ~Unwatch() {
      plat::Clock.MessageFd = -1;
      close(r);
      close(w);
    }
  } unwatch{fds[0], fds[1]};
  plat::Clock.MessageFd = fds[0];
  auto drain = [&] {
    char buffer[16];
    while (read(fds[0], buffer, sizeof buffer) > 0) {
    }
  };
  for (const bool message : {false, true}) {
    SCOPED_TRACE(message ? "a message in the middle" : "no message");
    std::vector<std::string> faults;
    for (int attempt = 0; attempt < kTries; ++attempt) {
      faults.clear();
      drain();
      const std::uint32_t deadline = plat::TimeMs() + 25;
      std::vector<std::uint32_t> pumped;
      std::thread sender;
      if (message)
        sender = std::thread([&] {
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
          ASSERT_EQ(write(fds[1], "m", 1), 1);
        });
      plat::WaitServing(25, [&] {
        pumped.push_back(plat::TimeMs());
        if (message) drain();
      });
      const std::uint32_t end = plat::TimeMs();
      if (sender.joinable()) sender.join();
      const auto at = [&](std::uint32_t t) { return std::to_string(static_cast<std::int32_t>(t - deadline)); };
      if (pumped.size() != (message ? 2u : 1u))
        faults.push_back("served " + std::to_string(pumped.size()) + " times");
      else if (message && static_cast<std::int32_t>(pumped.front() - deadline) >= -5)
        faults.push_back("not served as it arrived (at " + at(pumped.front()) + ")");
      else if (static_cast<std::int32_t>(pumped.back() - deadline) < 0)
        faults.push_back("the last look came before the end (at " + at(pumped.back()) + ")");
      if (static_cast<std::int32_t>(end - deadline) < 0 || static_cast<std::int32_t>(end - deadline) > 5)
        faults.push_back("the wait ended at " + at(end) + ", not within 0-5 ms of its end");
      if (faults.empty()) break;
    }
    for (const std::string& f : faults) ADD_FAILURE() << f << " (in each of " << kTries << " tries)";
  }
}

}  // namespace

// Sleeping to a deadline: the test clock jumps to it (and never back); the
// real clock wakes on the deadline's millisecond, not before, and soon
// after, also across the wrap of the millisecond count.
TEST(TestClock, SleepUntilJumpsToTheDeadline) {
  harness::TestClockScope clock(0xFFFFFFF0u, 0);
  plat::SleepUntilMs(0xFFFFFFF0u + 7);
  EXPECT_EQ(plat::TimeMs(), 0xFFFFFFF7u);
  plat::SleepUntilMs(5);  // across the wrap
  EXPECT_EQ(plat::TimeMs(), 5u);
  plat::SleepUntilMs(3);  // passed: nothing happens
  EXPECT_EQ(plat::TimeMs(), 5u);
}

TEST(RealClock, SleepUntilWakesOnTheDeadline) {
  for (int wait : {1, 2, 10}) {
    // Never early; within 5 ms after in at least one of the tries.
    int soonest = INT_MAX;
    for (int attempt = 0; attempt < kTries && soonest > 5; ++attempt) {
      const std::uint32_t deadline = plat::TimeMs() + static_cast<std::uint32_t>(wait);
      plat::SleepUntilMs(deadline);
      const std::int32_t late = static_cast<std::int32_t>(plat::TimeMs() - deadline);
      EXPECT_GE(late, 0) << wait;
      soonest = std::min(soonest, static_cast<int>(late));
    }
    EXPECT_LE(soonest, 5) << wait << ", the soonest of the tries";
  }
  const std::uint32_t before = plat::TimeMs();
  plat::SleepUntilMs(before - 10);
  EXPECT_LE(plat::TimeMs() - before, 1u);
}

// A wait serves the messages within its last 2 ms and then sleeps out the
// rest: the messages' time falls inside the wait, which ends on its
// millisecond. A pump that overruns the end is not waited after.
TEST(TestClock, WaitServesMessagesJustBeforeItsEnd) {
  struct Case {
    int wait;
    std::uint32_t pumpTakes;  // test milliseconds the messages take
    std::uint32_t servedAt;   // from the start of the wait
    std::uint32_t endsAt;
  } const table[] = {
      {25, 0, 23, 25}, {25, 2, 23, 25}, {25, 9, 23, 32},  // a box answered: no wait after it
      {3, 0, 1, 3},    {2, 0, 0, 2},    {1, 0, 0, 1},
  };
  for (const Case& c : table) {
    harness::TestClockScope clock(5000, 0);
    std::vector<std::uint32_t> pumped;
    plat::WaitServing(c.wait, [&] {
      pumped.push_back(plat::TimeMs() - 5000);
      plat::AdvanceTestClock(c.pumpTakes);
    });
    ASSERT_EQ(pumped.size(), 1u) << c.wait;
    EXPECT_EQ(pumped[0], c.servedAt) << c.wait << " " << c.pumpTakes;
    EXPECT_EQ(plat::TimeMs() - 5000, c.endsAt) << c.wait << " " << c.pumpTakes;
  }
  harness::TestClockScope clock(100, 0);
  int calls = 0;
  plat::WaitServing(0, [&] { ++calls; });
  plat::WaitServing(-3, [&] { ++calls; });
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(plat::TimeMs(), 100u);
}

// On the real clock: messages that take most of a millisecond to serve do
// not make the wait longer; they are served before its end (most of the time
// on a loaded machine, where a wake-up can come late).
TEST(RealClock, WaitServesMessagesBeforeItsEnd) {
  plat::UseRealClock();
  int beforeTheEnd = 0, waits = 0;
  // The soonest end of each wait's rounds: never early, and within 5 ms in
  // at least one round (a wake-up can come late on a busy machine).
  std::vector<int> soonest(26, INT_MAX);
  for (int round = 0; round < 6; ++round) {
    for (int wait : {1, 3, 25}) {
      const std::uint32_t deadline = plat::TimeMs() + static_cast<std::uint32_t>(wait);
      std::vector<std::uint32_t> pumped;
      plat::WaitServing(wait, [&] {
        pumped.push_back(plat::TimeMs());
        std::this_thread::sleep_for(std::chrono::microseconds(800));
      });
      const std::uint32_t end = plat::TimeMs();
      ASSERT_EQ(pumped.size(), 1u) << wait;
      ++waits;
      beforeTheEnd += static_cast<std::int32_t>(pumped.front() - deadline) < 0;
      if (wait > 2) {
        EXPECT_GE(static_cast<std::int32_t>(pumped.front() - deadline), -2) << "served too early";
      }
      EXPECT_GE(static_cast<std::int32_t>(end - deadline), 0) << wait;
      soonest[wait] = std::min(soonest[wait], static_cast<int>(static_cast<std::int32_t>(end - deadline)));
    }
  }
  for (int wait : {1, 3, 25}) EXPECT_LE(soonest[wait], 5) << wait << ", the soonest of the rounds";
  EXPECT_GE(beforeTheEnd, waits / 2) << "the messages are served after the end of the wait";
}
