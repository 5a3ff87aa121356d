/*
 * Runs the clear of character 1 or 4 as a fixed chain of steps: goal phase, banner start, the
 * banner (Varro's chosen among three), then the hand-over.
 */
#include "clear/heroine_varro_clear.h"

#include "clear/banners1.h"
#include "clear/goal_phase.h"
#include "clear/hand_over.h"
#include "clear/heroine_varro_banner.h"
#include "clear/varro_banner_choice.h"

void RunStageClear1() {
  // When the goal phase returns false, the banner and the hand-over are both skipped.
  if (!RunGoalPhase(GoalStyleOf(1))) return;
  StartClearBanner(1);
  ShowClearBanner1();
  HandOverAfterClear(1);
}

void RunStageClear4() {
  if (!RunGoalPhase(GoalStyleOf(4))) return;
  StartClearBanner(4);
  ChooseClearBanner4();
  HandOverAfterClear(4);
}
