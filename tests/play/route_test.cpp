// The whole play chain on the game's own data: start-up, the start-stage
// step, the intro, play on scripted keys along each stage's route, the goal,
// the clear sequence, the saved progress and the hand-over to the next
// stage, for the first four built-in stages in a row.
#include <gtest/gtest.h>

#include <string>

#include "play_fixture.h"
#include "shell/files/progress.h"
#include "shell/files/settings.h"
#include "shell/main_unit.h"
#include "shell/replay_log.h"
#include "stage/model/stage_model.h"

namespace playtest {
namespace {

constexpr int kFrameCap = 6000;

class RouteTest : public PlayTest {};

TEST_F(RouteTest, FirstFourStagesAreClearedInARowAndEachClearIsSaved) {
  REQUIRE_GAME_DATA();
  ASSERT_TRUE(StartGame());
  Settings.ReplayAskOption = 2;  // no "record this play?" between stages
  const auto noKeys = [](int) -> std::uint8_t { return 0; };

  for (int stage = 0; stage <= 3; ++stage) {
    SCOPED_TRACE("stage " + std::to_string(stage));
    char name[32];
    std::snprintf(name, sizeof name, "tests/play/routes/stage%02d.txt", stage);
    const TDemoScript route = LoadScript(name);
    ASSERT_EQ(route.StageNo, stage);
    // The hand-over of the stage before has set this stage up already.
    if (stage > 0) {
      EXPECT_EQ(MainUnit.GameState, gsStartStage);
      EXPECT_EQ(Stage.StageNo, stage);
    }

    const TScriptPlay play = PlayScript(route, kFrameCap, noKeys);

    ASSERT_TRUE(play.Cleared) << "stuck in state " << int(MainUnit.GameState) << " at ("
                              << Stage.PlayerX << ", " << Stage.PlayerY << ") after " << play.Frames
                              << " frames";
    // The goal was reached on the route, not after it.
    EXPECT_EQ(play.PlayFrames, static_cast<int>(route.Frames.size()));
    EXPECT_EQ(Stage.StageNo, stage + 1);
    EXPECT_EQ(MainUnit.GameState, gsStartStage);
    EXPECT_EQ(MainUnit.SaveDialog1FileName, "stage" + std::to_string(stage + 2) + ".rpy");
    EXPECT_EQ(Progress.StageCleared[stage], 1);
    EXPECT_EQ(Progress.StageCleared[stage + 1], 0);
    // What is on disk is what is in memory.
    const auto saved = session->folder.ReadFile("savedata/brimax.sav");
    ASSERT_TRUE(saved.has_value());
    const auto bytes = ProgressToBytes(Progress);
    EXPECT_EQ(*saved, std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(session->dialogs.MessageTexts(), std::vector<std::string>{});
  }
}

// Later stages, each played from its own start: the route reaches the goal
// exactly as its keys run out, the clear is saved and the next stage is set
// up. Stages without a proven route are missing from the table.
class LaterStageRouteTest : public PlayTest, public ::testing::WithParamInterface<int> {};

TEST_P(LaterStageRouteTest, RouteClearsAndHandsOver) {
  REQUIRE_GAME_DATA();
  ASSERT_TRUE(StartGame());
  Settings.ReplayAskOption = 2;
  const int stage = GetParam();
  char name[32];
  std::snprintf(name, sizeof name, "tests/play/routes/stage%02d.txt", stage);
  const TDemoScript route = LoadScript(name);
  ASSERT_EQ(route.StageNo, stage);

  const TScriptPlay play = PlayScript(route, kFrameCap, [](int) -> std::uint8_t { return 0; });

  ASSERT_TRUE(play.Cleared) << "stuck in state " << int(MainUnit.GameState) << " at ("
                            << Stage.PlayerX << ", " << Stage.PlayerY << ") after "
                            << play.PlayFrames << " frames of the route";
  EXPECT_EQ(play.PlayFrames, static_cast<int>(route.Frames.size()));
  EXPECT_EQ(Stage.StageNo, stage + 1);
  EXPECT_EQ(MainUnit.GameState, gsStartStage);
  EXPECT_EQ(Progress.StageCleared[stage], 1);
  EXPECT_EQ(session->dialogs.MessageTexts(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Stages, LaterStageRouteTest, ::testing::Values(4, 5, 6, 7, 8, 9, 10, 11, 12, 13),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Stage" + std::to_string(info.param);
                         });

// A play that never reaches the goal stays in play: nothing is saved and
// the stage stays current however long it runs.
TEST_F(RouteTest, WalkingIntoTheWallNeverClears) {
  REQUIRE_GAME_DATA();
  ASSERT_TRUE(StartGame());
  TDemoScript script;
  std::string error;
  ASSERT_TRUE(ParseDemoScript("stage 0\nR 400\n", script, error)) << error;
  const TScriptPlay play = PlayScript(script, 600, [](int) -> std::uint8_t { return 0; });
  EXPECT_FALSE(play.Cleared);
  EXPECT_EQ(MainUnit.GameState, gsPlay);
  EXPECT_EQ(Stage.StageNo, 0);
  EXPECT_FLOAT_EQ(Stage.PlayerX, 8.0f);
  EXPECT_EQ(Progress.StageCleared[0], 0);
  EXPECT_FALSE(session->folder.Exists("savedata/brimax.sav"));
}

}  // namespace
}  // namespace playtest
