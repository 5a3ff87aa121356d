// The few pieces of the game's frame loop that the music operations use,
// standing in for the game's services in this test program: the play state, the
// replay log and a frame wait on the test clock.
#include "music_stubs.h"

#include "platform/clock.h"
#include "program/main_loop.h"
#include "services/main_unit.h"
#include "services/replay_log.h"

TMainUnitState MainUnit;
TReplayLogState ReplayLog;
std::vector<int> WaitCalls;

void WaitMs(int ms) {
  WaitCalls.push_back(ms);
  if (ReplayLog.ReplaySeek != 0) return;
  plat::AdvanceTestClock(static_cast<std::uint32_t>(ms));
}
