#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/window.h"
#include "support/session.h"

namespace {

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

  EXPECT_LT(std::chrono::steady_clock::now() - realStart, std::chrono::seconds(2))
      << "the frames waited in real time";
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
    const std::uint32_t deadline = plat::TimeMs() + static_cast<std::uint32_t>(wait);
    plat::SleepUntilMs(deadline);
    const std::uint32_t now = plat::TimeMs();
    EXPECT_GE(static_cast<std::int32_t>(now - deadline), 0) << wait;
    EXPECT_LE(static_cast<std::int32_t>(now - deadline), 5) << wait;  // a loaded machine
  }
  const std::uint32_t before = plat::TimeMs();
  plat::SleepUntilMs(before - 10);
  EXPECT_LE(plat::TimeMs() - before, 1u);
}

// A wait sleeps once to its end and then serves the messages: they are
// served at the end of the wait, whatever its length, and the wait ends on
// its millisecond.
TEST(RealClock, WaitServesMessagesAtItsEnd) {
  plat::UseRealClock();
  for (int wait : {1, 3, 25}) {
    const std::uint32_t t0 = plat::TimeMs();
    std::vector<std::uint32_t> pumped;
    plat::WaitServing(wait, [&] { pumped.push_back(plat::TimeMs()); });
    const std::uint32_t end = plat::TimeMs();
    ASSERT_FALSE(pumped.empty()) << wait;
    EXPECT_GE(static_cast<std::int32_t>(pumped.front() - t0), wait) << "served before the end";
    EXPECT_GE(static_cast<std::int32_t>(end - t0), wait);
    EXPECT_LE(static_cast<std::int32_t>(end - t0), wait + 5) << "a loaded machine";
  }
}
