/*
 * Runs the clear sequences of characters 1 and 4: goal phase, banner start, banner and hand-over.
 * A pause-menu exit skips all but the goal phase. Character 4's banner is chosen by
 * ChooseClearBanner4.
 */
#include "clear/goal14.h"

#include <utility>

#include "clear/banner_choice4.h"
#include "clear/banner_frame14.h"
#include "clear/banners1.h"
#include "clear/clear_screens.h"
#include "clear/goal_phase.h"
#include "clear/hand_over14.h"
#include "shell/screens.h"

void RunStageClear1() {
  if (!RunGoalPhase(GoalStyleOf(1))) return;
  StartClearBanner(1);
  ShowClearBanner1();
  HandOverAfterClear14(1);
}

void RunStageClear4() {
  if (!RunGoalPhase(GoalStyleOf(4))) return;
  StartClearBanner(4);
  ChooseClearBanner4();
  HandOverAfterClear14(4);
}

void InstallClear14Screens() {
  // Wraps the handler already installed, so this must run after it. Characters other than 1 and 4
  // go to that handler, or to RunStageClear if it is empty.
  auto previous = std::move(Screens.RunStageClear);
  Screens.RunStageClear = [previous = std::move(previous)](int character) {
    if (character == 1)
      RunStageClear1();
    else if (character == 4)
      RunStageClear4();
    else if (previous)
      previous(character);
    else
      RunStageClear(character);
  };
}
