// The replay log: every stage played normally is recorded as runs of the
// eight input bytes; a replay or a demonstration play feeds a loaded log back
// into them. While a replay is shown Left and Right seek by restarting the
// stage and fast-forwarding, without drawing, to the target frame.
#pragma once

#include <cstdint>

#include "files/stage_files.h"  // ReplayEndMark
#include "services/replay_log_state.h"

inline constexpr std::int32_t ReplayMaxEntries = 30000;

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
