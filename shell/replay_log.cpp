/*
 * Defines the single ReplayLog state that recording, playback and seeking share.
 */
#include "shell/replay_log.h"

TReplayLogState ReplayLog;
