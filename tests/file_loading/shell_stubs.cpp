// The pieces of the game shell that the file loader calls, standing in for
// the frame loop and the music in this test program: each call is counted.
#include "shell_stubs.h"

#include "program/main_loop.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/replay_log.h"

TMainUnitState MainUnit;
TReplayLogState ReplayLog;
TShellCalls ShellCalls;

void ResetPlayState() { ++ShellCalls.ResetPlayState; }
void WaitMs(int ms) { ShellCalls.WaitMs.push_back(ms); }
void KeepMusicLooping() { ++ShellCalls.KeepMusicLooping; }
