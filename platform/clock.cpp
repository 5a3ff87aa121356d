#include "platform/clock.h"

#include <poll.h>
#include <sys/prctl.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <mutex>

namespace plat {

TClockState Clock;

namespace {
std::mutex g_testClockLock;

std::uint32_t RealTimeMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const std::uint64_t ms =
      static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<std::uint32_t>(ms);
}
}  // namespace

std::uint32_t TimeMs() {
  {
    std::lock_guard<std::mutex> lock(g_testClockLock);
    if (Clock.TestClock) {
      const std::uint32_t now = Clock.TestNow;
      if (std::this_thread::get_id() == Clock.TestThread) Clock.TestNow += Clock.StepPerRead;
      return now;
    }
  }
  return RealTimeMs();
}

void SleepMs(int ms) {
  if (ms <= 0) return;
  {
    std::lock_guard<std::mutex> lock(g_testClockLock);
    if (Clock.TestClock && std::this_thread::get_id() == Clock.TestThread) {
      Clock.TestNow += static_cast<std::uint32_t>(ms);
      return;
    }
  }
  timespec req{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  timespec rem{};
  while (nanosleep(&req, &rem) != 0 && errno == EINTR) req = rem;
}

void SleepUntilMs(std::uint32_t deadline) {
  {
    std::lock_guard<std::mutex> lock(g_testClockLock);
    if (Clock.TestClock && std::this_thread::get_id() == Clock.TestThread) {
      if (static_cast<std::int32_t>(deadline - Clock.TestNow) > 0) Clock.TestNow = deadline;
      return;
    }
  }
  // The default slack of 50 us would make every wake-up late by that much.
  thread_local const bool slackCut = prctl(PR_SET_TIMERSLACK, 1000UL, 0, 0, 0) == 0;
  (void)slackCut;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const std::uint64_t nowMs =
      static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
  const std::int32_t ahead = static_cast<std::int32_t>(deadline - static_cast<std::uint32_t>(nowMs));
  if (ahead <= 0) return;
  // TimeMs counts whole milliseconds: it reaches the deadline at the very
  // start of that millisecond.
  const std::uint64_t at = nowMs + static_cast<std::uint64_t>(ahead);
  const timespec when{static_cast<time_t>(at / 1000u), static_cast<long>(at % 1000u) * 1000000L};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &when, nullptr) == EINTR) {
  }
}

void UseTestClock(std::uint32_t start, std::uint32_t stepPerRead) {
  std::lock_guard<std::mutex> lock(g_testClockLock);
  Clock.TestClock = true;
  Clock.TestNow = start;
  Clock.StepPerRead = stepPerRead;
  Clock.TestThread = std::this_thread::get_id();
}

void UseRealClock() {
  std::lock_guard<std::mutex> lock(g_testClockLock);
  Clock.TestClock = false;
}

bool TestClockActive() {
  std::lock_guard<std::mutex> lock(g_testClockLock);
  return Clock.TestClock;
}

void SetTestClock(std::uint32_t now) {
  std::lock_guard<std::mutex> lock(g_testClockLock);
  Clock.TestNow = now;
}

void AdvanceTestClock(std::uint32_t ms) {
  std::lock_guard<std::mutex> lock(g_testClockLock);
  Clock.TestNow += ms;
}

std::uint32_t BeginFrame() {
  if (Clock.FrameHook) {
    // Copy first: the hook may replace itself.
    auto hook = Clock.FrameHook;
    hook();
  }
  return TimeMs();
}

void SetFrameHook(std::function<void()> hook) { Clock.FrameHook = std::move(hook); }

namespace {

// Sleeps on `fd` until it has something to read (true) or TimeMs reaches
// `deadline` (false), to the microsecond like SleepUntilMs.
bool ReadableBefore(int fd, std::uint32_t deadline) {
  thread_local const bool slackCut = prctl(PR_SET_TIMERSLACK, 1000UL, 0, 0, 0) == 0;
  (void)slackCut;
  for (;;) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::uint64_t nowMs =
        static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    const std::int32_t ahead = static_cast<std::int32_t>(deadline - static_cast<std::uint32_t>(nowMs));
    if (ahead <= 0) return false;
    const std::int64_t left = static_cast<std::int64_t>(ahead) * 1000000 - now.tv_nsec % 1000000;
    const timespec timeout{static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
    pollfd watch{fd, POLLIN, 0};
    const int r = ppoll(&watch, 1, &timeout, nullptr);
    if (r > 0) return true;
    if (r < 0 && errno != EINTR) return false;
  }
}

}  // namespace

void WaitServing(int ms, const std::function<void()>& pump) {
  if (ms <= 0) return;
  const std::uint32_t deadline = TimeMs() + static_cast<std::uint32_t>(ms);
  if (Clock.MessageFd == kNoDisplay && !TestClockActive()) {
    SleepUntilMs(deadline);
    if (pump) pump();
    return;
  }
  if (pump && Clock.MessageFd >= 0 && !TestClockActive()) {
    while (ReadableBefore(Clock.MessageFd, deadline)) {
      pump();
      // A connection that stays readable after serving (closed, or
      // unread by the pump) is not slept on again: plain sleep.
      pollfd again{Clock.MessageFd, POLLIN, 0};
      if (poll(&again, 1, 0) > 0) {
        SleepUntilMs(deadline);
        break;
      }
    }
    pump();
    return;
  }
  // The messages are served just before the end, and the wait then sleeps
  // out what is left: handling them takes its time inside the wait, not
  // after it, and the wait still ends on its millisecond. Two wake-ups a
  // wait at most, never a spin.
  if (ms > kServeLeadMs) SleepUntilMs(deadline - kServeLeadMs);
  if (pump) pump();
  SleepUntilMs(deadline);
}

}  // namespace plat
