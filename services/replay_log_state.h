// The replay log's state: the recorded or loaded input runs, the replay
// clock and the seek.
#pragma once

#include <cstdint>
#include <vector>

struct TReplayLogState {
  // Parallel arrays: the input mask of each entry and the frames it lasts.
  std::vector<std::uint8_t> ReplayKeys;
  std::vector<std::int32_t> ReplayRuns;
  std::int32_t ReplayCapacity = 500;
  std::int32_t ReplayPos = 0;
  std::int32_t ReplayRunCount = 0;
  // 1 while the current play is logged (also while a replay is shown); 0
  // once the log has overflowed.
  std::uint8_t Recording = 1;
  std::uint8_t ReplayEnded = 0;
  std::int32_t ReplayFrame = 0;   // the replay clock, in frames
  std::int32_t ReplayLength = 0;  // frames of the loaded replay
  // 0 normal; 1 a seek restart was asked for; 2 fast-forwarding: every
  // drawing, text and sound call returns at once and nothing waits.
  std::uint8_t ReplaySeek = 0;
  std::int32_t SkipStep = 1;  // seconds
  std::int32_t SeekTarget = 0;
  std::uint8_t SeekArmed = 0;
  std::uint32_t SeekStartTime = 0;
  std::uint8_t ReplayDeviceLatch = 0;
  std::uint8_t DemoKeyLatch = 0;
  std::uint8_t ReplayStartLatch = 0;
};
extern TReplayLogState ReplayLog;
