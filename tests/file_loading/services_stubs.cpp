// The pieces of the game's services that the file loader calls, standing in for
// the frame loop and the music in this test program: each call is counted.
#include "services_stubs.h"

#include "program/main_loop.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/replay_log.h"

TMainUnitState MainUnit;
TReplayLogState ReplayLog;
TServiceCalls ServiceCalls;

void ResetPlayState() { ++ServiceCalls.ResetPlayState; }
void WaitMs(int ms) { ServiceCalls.WaitMs.push_back(ms); }
void KeepMusicLooping() { ++ServiceCalls.KeepMusicLooping; }
