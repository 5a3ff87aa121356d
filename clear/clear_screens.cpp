#include "clear/clear_screens.h"

#include "clear/banners0.h"
#include "clear/goal_phase.h"
#include "clear/hand_over.h"
#include "shell/screens.h"

namespace {

// The wait before the next screen, by character.
int HoldMsOf(int character) {
  switch (character) {
    case 0: return kBanner0HoldMs;
    case 1: return 235;
    case 2: return 235;
    case 3: return 220;
    default: return 200;
  }
}

}  // namespace

void RunStageClear(int character) {
  if (character == 0) {
    RunStageClear0();
    return;
  }
  if (RunGoalPhase(GoalStyleOf(character))) HandOverAfterClear(HoldMsOf(character));
}

void InstallClearScreens() { Screens.RunStageClear = [](int character) { RunStageClear(character); }; }
