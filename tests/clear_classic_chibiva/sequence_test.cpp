// The sequences of characters 2 and 3 as a whole: the goal reaches them
// through the screen table, a quit still ends in the hand-over, and the
// goal's pause menu leaves without banner or hand-over.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "banner_fixture.h"
#include "clear/banners2.h"
#include "clear/banners3.h"
#include "clear/clear_screens.h"
#include "clear/goal_phase.h"
#include "files/progress.h"
#include "files/settings.h"
#include "model/stage_model.h"
#include "platform/keys.h"
#include "services/main_unit.h"
#include "services/screens.h"

namespace classicchibivatest {
namespace {

namespace vk = plat::vk;

void RunSequenceOf(int character) {
  if (character == 2)
    RunStageClear2();
  else
    RunStageClear3();
}

// The screen table sends every character to its own sequence. With a quit
// already requested a sequence runs no frame: only its banner start, which
// places the banner's actor where that character's banner wants it, and
// its hand-over, which moves on to the next stage.
TEST_F(BannerTest, TheScreenTableSendsEachCharacterToItsOwnSequence) {
  REQUIRE_WINDOW();
  BuildGoalStage(2, 9, 13, 4);
  Settings.ReplayAskOption = 1;
  InstallClearScreens();
  MainUnit.QuitRequested = 1;
  struct TCase {
    int character;
    float actorX, actorY;  // NaN: the character's own place
  };
  const float here = -1.0f;
  for (const TCase& c : {TCase{2, 640.0f, 310.0f}, TCase{1, 662.0f, 306.0f}, TCase{4, 640.0f, 297.0f},
                         TCase{3, here, here}, TCase{0, here, here}}) {
    SCOPED_TRACE(c.character);
    Clear.BannerActorX = Clear.BannerActorY = -100.0f;
    const int stage = Stage.StageNo;
    Screens.RunStageClear(c.character);
    EXPECT_EQ(Stage.StageNo, stage + 1);
    if (c.actorX == here) {
      EXPECT_EQ(Clear.BannerActorX, Stage.PlayerX);
    } else {
      EXPECT_EQ(Clear.BannerActorX, c.actorX);
      EXPECT_EQ(Clear.BannerActorY, c.actorY);
    }
  }
  EXPECT_EQ(turns, 0);
}

struct TQuitCase {
  int character;
  int quitTurn;
  int clearFrame;  // at the end
};

class QuitDuringClear : public BannerTest, public ::testing::WithParamInterface<TQuitCase> {};

TEST_P(QuitDuringClear, TheClearIsStillRecorded) {
  REQUIRE_WINDOW();
  const TQuitCase& c = GetParam();
  BuildGoalStage(c.character, 9, 13, 4);
  Settings.ReplayAskOption = 0;  // the record question returns at once on a quit
  onTurn = [&](int turn) {
    if (turn == c.quitTurn) MainUnit.QuitRequested = 1;
  };
  RunSequenceOf(c.character);
  EXPECT_EQ(Clear.ClearFrame, c.clearFrame);
  EXPECT_EQ(Progress.StageCleared[4], 1);
  EXPECT_EQ(Stage.StageNo, 5);
  EXPECT_EQ(MainUnit.GameState, gsStartStage);
}

INSTANTIATE_TEST_SUITE_P(Characters, QuitDuringClear,
                         ::testing::Values(
                             // In the goal phase: the banner's loop is skipped.
                             TQuitCase{2, 60, 0}, TQuitCase{3, 60, 0},
                             // In the banner: it ends after the frame being drawn.
                             TQuitCase{2, kGoalTurns + 50, 51}, TQuitCase{3, kGoalTurns + 50, 51}));

struct TMenuCase {
  int character;
  int downs;  // 1 retry, 3 title
  std::uint8_t state;
};

class LeaveFromGoalMenu : public BannerTest, public ::testing::WithParamInterface<TMenuCase> {};

TEST_P(LeaveFromGoalMenu, NoBannerAndNoHandOver) {
  REQUIRE_WINDOW();
  const TMenuCase& c = GetParam();
  BuildGoalStage(c.character, 9, 13, 4);
  session->input.Press(vk::Escape, 5);
  int t = 8;
  for (int i = 0; i < c.downs; ++i, t += 3) session->input.Press(vk::Down, t);
  session->input.Press(vk::Z, t);
  RunSequenceOf(c.character);
  EXPECT_EQ(MainUnit.GameState, c.state);
  EXPECT_LT(Clear.ClearFrame, kGoalTurns);
  EXPECT_EQ(Progress.StageCleared[4], 0);
  EXPECT_EQ(Stage.StageNo, 4);
  EXPECT_FALSE(session->folder.Exists("savedata/brimax.sav"));
}

INSTANTIATE_TEST_SUITE_P(Characters, LeaveFromGoalMenu,
                         ::testing::Values(TMenuCase{2, 3, gsTitle}, TMenuCase{3, 1, gsStartStage}));

}  // namespace
}  // namespace classicchibivatest
