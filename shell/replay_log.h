// The replay log: every stage played normally is recorded as runs of the
// eight input bytes; a replay or a demonstration play feeds a loaded log back
// into them. While a replay is shown Left and Right seek by restarting the
// stage and fast-forwarding, without drawing, to the target frame.
#pragma once

#include <cstdint>
#include <vector>

#include "shell/files/stage_files.h"  // ReplayEndMark

inline constexpr std::int32_t ReplayMaxRun = 30001;
inline constexpr std::int32_t ReplayMaxEntries = 30000;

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

// Restarts the log for a stage start, a retry or a seek: normal play gets a
// new random seed and an empty log of 501 entries; a replay or demo restarts
// the random generator from the stored seed and plays its log from the start.
void LogRestart();
// The same with a new seed and an empty log whatever the play mode.
void LogRestartFresh();
// Appends this frame's input bytes to the log.
void RecordInputFrame();
// Sets this frame's input bytes from the log (gsPlay of a replay or demo).
void PlayBackInputFrame();
// The seek keys of a replay.
void HandleReplaySkipKeys();
// Restarts the stage for a seek.
void RestartReplayForSeek();
// Esc in a replay opens its pause menu; any key ends a demo. True when the
// screen changed.
bool CheckReplayInterrupt();
