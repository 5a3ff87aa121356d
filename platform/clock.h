// The game's millisecond clock and sleep.
//
// TimeMs counts milliseconds from an arbitrary start and wraps at 2^32, so
// differences are taken in unsigned arithmetic. Tests switch to a test clock:
// it stands still unless read or slept on, and SleepMs advances it at once,
// so a long run of 25 ms frames takes no real time.
#pragma once

#include <cstdint>
#include <functional>
#include <thread>

namespace plat {

// Milliseconds; wraps at 2^32.
std::uint32_t TimeMs();

// Sleeps about ms milliseconds (nothing for ms <= 0).
void SleepMs(int ms);

// Sleeps until TimeMs reaches `deadline` (taken as at most 2^31 ms ahead;
// returns at once when it has passed). The wake-up comes on the millisecond
// itself: an absolute deadline on the monotonic clock, with the thread's
// timer slack cut to a microsecond, not a sleep that adds its own delays.
// On the test clock (of the clock's thread) the time jumps to the deadline.
void SleepUntilMs(std::uint32_t deadline);

// Waits `ms` milliseconds and serves `pump` (when set) on the way, so that
// the time the messages take falls inside the wait and the wait ends on its
// millisecond. With a display connection to watch (`Clock.MessageFd`, set
// by the game's window on X) the wait sleeps on the connection itself:
// messages are served as they arrive, and at the end one more quick look
// takes what the connection had already read (one wake-up a frame at rest).
// Without one: a sleep to `kServeLeadMs` before the end, the messages, then
// a sleep to the end (later only when serving them took longer than the
// lead); a wait of `kServeLeadMs` or less serves them first. A window on
// no display (SDL's dummy and offscreen drivers) has no messages to serve
// early: one sleep to the end, then the pump. The game's
// frame wait, and the tools' waits. Nothing for ms <= 0.
constexpr int kServeLeadMs = 2;
constexpr int kNoDisplay = -2;
void WaitServing(int ms, const std::function<void()>& pump);

// The test clock. `stepPerRead` is added after every TimeMs read, so a loop
// that spins on the clock always ends; a test that wants exact readings sets 0.
// The clock belongs to the thread that switched it on: its sleeps advance the
// test time; other threads (the sound threads) read the test time without
// moving it and sleep for real.
void UseTestClock(std::uint32_t start = 0, std::uint32_t stepPerRead = 1);
void UseRealClock();
bool TestClockActive();
void SetTestClock(std::uint32_t now);
void AdvanceTestClock(std::uint32_t ms);

// Marks the start of one frame of a frame loop and returns TimeMs. A test
// installs a frame hook (scripted input, counting frames) that runs here first.
std::uint32_t BeginFrame();
void SetFrameHook(std::function<void()> hook);

// Reset with UseRealClock and SetFrameHook(nullptr); the test-clock fields
// are guarded by a lock inside the module.
struct TClockState {
  bool TestClock = false;
  std::uint32_t TestNow = 0;
  std::uint32_t StepPerRead = 1;
  std::thread::id TestThread;
  std::function<void()> FrameHook;
  // The display connection the frame wait sleeps on (-1: none known;
  // kNoDisplay: a window on no display at all, with nothing to serve early).
  int MessageFd = -1;
};
extern TClockState Clock;

}  // namespace plat
