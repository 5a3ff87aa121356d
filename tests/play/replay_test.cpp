// A recorded play comes back the same: a built-in stage played on scripted
// keys, saved through the "record this play?" question after the clear,
// loaded again as a replay and watched to the goal, and the watched play
// hands over to the file-stage screen as a clear of a loaded file does.
#include <gtest/gtest.h>

#include <string>

#include "files/settings.h"
#include "files/stage_files.h"
#include "model/stage_model.h"
#include "play_fixture.h"
#include "program/main_loop.h"
#include "services/file_loading.h"
#include "services/main_unit.h"
#include "services/replay_log.h"
#include "services/replay_writer.h"
#include "services/screens.h"

namespace playtest {
namespace {

constexpr int kFrameCap = 6000;

class ReplayRoundTripTest : public PlayTest {};

TEST_F(ReplayRoundTripTest, ASavedPlayIsWatchedBackToTheGoal) {
  REQUIRE_GAME_DATA();
  ASSERT_TRUE(StartGame());
  Settings.ReplayAskOption = 0;
  const std::string saved = session->folder.At("mine.rpy");
  session->dialogs.AnswerSave(saved);
  const TDemoScript route = LoadScript("tests/play/routes/stage02.txt");
  // After the route, Z tapped while the question waits answers it with yes.
  const auto answerYes = [](int n) -> std::uint8_t {
    return n >= 0 && n % 2 == 0 && ReplayWriter.ClearFrame == 15 ? kDemoZ : 0;
  };
  const TScriptPlay play = PlayScript(route, kFrameCap, answerYes);
  ASSERT_TRUE(play.Cleared);
  ASSERT_EQ(ReplayWriter.SavedReplayName, saved);

  TReplayFileData file;
  ASSERT_EQ(ReadReplayFile(saved, file), TFileRead::Ok);
  // The replay keeps the stage's own attributes: its character is the one
  // the built-in stages file gives slot 2.
  EXPECT_EQ(file.Attr.StageCharacter, Stage.BuiltinStageAttrs[0][2]);
  EXPECT_EQ(file.RandomSeed, MainUnit.RandomSeed);

  ASSERT_EQ(LoadFileByPath(saved), lrLoaded);
  EXPECT_EQ(MainUnit.PlayMode, pmReplay);
  EXPECT_EQ(Stage.StageNo, FileStageNo);
  // The watched play ends at the goal with its log still running.
  bool logRanOut = false;
  bool reachedGoal = false;
  auto stageClear = Screens.RunStageClear;
  Screens.RunStageClear = [&](int character) {
    reachedGoal = true;
    logRanOut = ReplayLog.ReplayEnded != 0;
    if (stageClear) stageClear(character);
  };
  MainUnit.GameState = gsStartStage;
  int frames = 0;
  while (MainUnit.GameState != gsFileStage && frames < kFrameCap) {
    RunOneFrame();
    ++frames;
  }
  EXPECT_TRUE(reachedGoal);
  EXPECT_FALSE(logRanOut);
  EXPECT_EQ(MainUnit.GameState, gsFileStage) << "stuck after " << frames << " frames";
  EXPECT_EQ(session->dialogs.MessageTexts(), std::vector<std::string>{});
}

}  // namespace
}  // namespace playtest
