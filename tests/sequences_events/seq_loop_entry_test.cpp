// The sequence loops run inside the stage only: the pause menu's way out of
// a loop is told by the state the loop was entered with, so a loop entered
// after the stage was left stops at once instead of misreading a Resume.
#include <gtest/gtest.h>

#include "sequences/seq_frame.h"
#include "services/main_unit.h"

namespace seqtest {
namespace {

#ifndef NDEBUG
TEST(SequenceLoopEntry, ALoopEnteredOutsideTheStageStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const std::uint8_t state : {gsStartStage, gsStageMenu, gsFileStage, gsTitle}) {
    MainUnit = TMainUnitState{};
    MainUnit.GameState = state;
    MainUnit.QuitRequested = 1;  // a loop allowed in would return at once
    EXPECT_DEATH(RunSequenceLoop({}), "inside the stage") << int{state};
  }
  for (const std::uint8_t state : {gsPlay, gsPause, gsStageIntro}) {
    MainUnit = TMainUnitState{};
    MainUnit.GameState = state;
    MainUnit.QuitRequested = 1;
    EXPECT_EQ(RunSequenceLoop({}), sxQuit) << int{state};
  }
  MainUnit = TMainUnitState{};
}
#endif

}  // namespace
}  // namespace seqtest
