// The clear hand-over: next built-in stage, file-stage screen or ending,
// with progress, write-back and the record question as the settings say.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "clear/hand_over.h"
#include "clear_fixture.h"
#include "files/progress.h"
#include "files/settings.h"
#include "files/stage_files.h"
#include "model/stage_model.h"
#include "platform/keys.h"
#include "services/file_loading.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/replay_log.h"
#include "services/screens.h"

namespace cleartest {
namespace {

namespace vk = plat::vk;

// Fixture for the clear hand-over. It swaps the screen hooks for counting fakes and scripts
// answers to the record question, so each test can read back what the hand-over started.
class HandOverTest : public ClearTest {
 protected:
  void SetUp() override {
    // The base set-up runs first, because the hooks and the scripted input below need the session
    // it makes.
    ClearTest::SetUp();
    Screens.PlayStageMusic = [this] { ++stageMusic; };
    // The fake ending stores GameState and StageNo as they stand when the ending starts. It then
    // puts back the title state and the stage held in SavedStageNo, so tests can check both the
    // state during the ending and the state after it.
    Screens.RunEnding = [this] {
      ++endings;
      endingState = MainUnit.GameState;
      endingStageNo = Stage.StageNo;
      MainUnit.GameState = gsTitle;
      Stage.StageNo = MainUnit.SavedStageNo;
    };
    // The record question, when shown, is answered No: X moves to No, Z
    // closes it.
    for (int t = 20; t < 400; t += 10) session->input.Press(t % 20 == 0 ? vk::X : vk::Z, t, 2);
  }

  // Gathers the effects already held in effects and those TakeEffects gives now, and reports
  // whether SndKey is among them. The tests read that key sound as the record question having run.
  bool QuestionAsked() {
    std::vector<int> all;
    for (const auto& [f, e] : effects) all.push_back(e);
    for (int e : TakeEffects()) all.push_back(e);
    return std::find(all.begin(), all.end(), SndKey) != all.end();
  }

  // Values left by the fake hooks; each test's fixture starts them at zero.
  int stageMusic = 0;
  int endings = 0;
  std::uint8_t endingState = 0;
  std::uint8_t endingStageNo = 0;
};

// One built-in case: the stage number cleared, and whether clearing it is expected to start the
// ending rather than the next stage.
struct TBuiltinCase {
  int cleared;
  bool ending;
};

class HandOverBuiltin : public HandOverTest, public ::testing::WithParamInterface<TBuiltinCase> {};

TEST_P(HandOverBuiltin, SavesProgressAndLeadsOn) {
  REQUIRE_WINDOW();
  const TBuiltinCase& c = GetParam();
  // Prepares the stage after the cleared one for the hand-over to load, and builds the current
  // stage with its goal at (17, 13).
  FillBuiltinStage(c.cleared + 1);
  BuildGoalStage(17, 13, fcRight, fcRight);
  Stage.StageNo = static_cast<std::uint8_t>(c.cleared);
  Settings.ReplayAskOption = 1;  // no question after a built-in stage
  // A nonzero player position lets the ending case show that the hand-over resets it to 0.
  Stage.PlayerX = 7.6f;
  HandOverAfterClear(0);

  EXPECT_EQ(Progress.StageCleared[static_cast<std::size_t>(c.cleared)], 1);
  EXPECT_TRUE(session->folder.Exists("savedata/brimax.sav"));
  EXPECT_FALSE(QuestionAsked());
  EXPECT_EQ(Input.KeyLatch, 1);
  EXPECT_EQ(ReplayLog.ReplayFrame, 0);
  if (c.ending) {
    EXPECT_EQ(endings, 1);
    EXPECT_EQ(endingState, gsEnding);
    // While the ending runs, the stage number has already moved on (clearing 49 gives 50), and the
    // cleared number waits in SavedStageNo for the fake to restore.
    EXPECT_EQ(endingStageNo, c.cleared + 1);
    EXPECT_EQ(MainUnit.SavedStageNo, c.cleared);
    EXPECT_EQ(Stage.StageNo, c.cleared);  // back from the ending
    EXPECT_EQ(MainUnit.GameState, gsTitle);
    EXPECT_EQ(stageMusic, 0);
    EXPECT_EQ(Stage.PlayerX, 0.0f);
  } else {
    EXPECT_EQ(endings, 0);
    EXPECT_EQ(Stage.StageNo, c.cleared + 1);
    EXPECT_EQ(MainUnit.GameState, gsStartStage);
    EXPECT_EQ(stageMusic, 1);
    // The next stage is loaded and set up: its start cell is the player's.
    EXPECT_EQ(Stage.WorkMap[CellIndex(2, 13)], TokenCode("P>"));
    EXPECT_EQ(Stage.GoalX, 17);
    // The replay name uses the new stage number plus one: clearing 48 moves to stage 49 and names
    // the file stage50.rpy.
    EXPECT_EQ(MainUnit.SaveDialog1FileName, "stage" + std::to_string(c.cleared + 2) + ".rpy");
  }
}

// 48/49 and 53/54 sit on each side of the two points where clearing leads to the ending instead of
// the next stage.
INSTANTIATE_TEST_SUITE_P(Stages, HandOverBuiltin,
                         ::testing::Values(TBuiltinCase{0, false}, TBuiltinCase{48, false}, TBuiltinCase{49, true},
                                           TBuiltinCase{53, false}, TBuiltinCase{54, true}));

// With progress already marked for stage 7, the save file is not written, yet the hand-over still
// moves on to stage 8.
TEST_F(HandOverTest, AStageClearedBeforeIsNotWrittenAgainButStillLeadsOn) {
  REQUIRE_WINDOW();
  FillBuiltinStage(8);
  BuildGoalStage(17, 13, fcRight, fcRight);
  Stage.StageNo = 7;
  Progress.StageCleared[7] = 1;
  Settings.ReplayAskOption = 2;
  HandOverAfterClear(0);
  EXPECT_FALSE(session->folder.Exists("savedata/brimax.sav"));
  EXPECT_EQ(Stage.StageNo, 8);
  EXPECT_EQ(MainUnit.GameState, gsStartStage);
}

// One case for the record question: file stage or built-in, play mode, ReplayAskOption, and
// whether the question is expected.
struct TAskCase {
  bool fileStage;
  std::uint8_t playMode;
  std::uint8_t option;
  bool asked;
};

class HandOverAsk : public HandOverTest, public ::testing::WithParamInterface<TAskCase> {};

TEST_P(HandOverAsk, OffersTheRecordOnlyWhenTheSettingsSaySo) {
  REQUIRE_WINDOW();
  const TAskCase& c = GetParam();
  FillBuiltinStage(3);
  BuildGoalStage(17, 13, fcRight, fcRight);
  Stage.StageNo = c.fileStage ? FileStageNo : 2;
  MainUnit.PlayMode = c.playMode;
  Settings.ReplayAskOption = c.option;
  HandOverAfterClear(0);
  EXPECT_EQ(QuestionAsked(), c.asked);
  EXPECT_EQ(MainUnit.GameState, c.fileStage ? gsFileStage : gsStartStage);
}

// Read from the table: option 0 asks after both kinds of stage, option 1 only after a file stage,
// and option 2 never. Replay play never asks, whatever the option.
INSTANTIATE_TEST_SUITE_P(Settings, HandOverAsk,
                         ::testing::Values(TAskCase{false, pmNormal, 0, true}, TAskCase{false, pmNormal, 1, false},
                                           TAskCase{false, pmNormal, 2, false}, TAskCase{false, pmReplay, 0, false},
                                           TAskCase{true, pmNormal, 0, true}, TAskCase{true, pmNormal, 1, true},
                                           TAskCase{true, pmNormal, 2, false}, TAskCase{true, pmReplay, 0, false}));

TEST_F(HandOverTest, AFileStageIsWrittenBackAndTheFileStageScreenFollows) {
  REQUIRE_WINDOW();
  BuildGoalStage(17, 13, fcRight, fcRight);
  TStageFileData data;
  data.Map = Stage.StageMap;
  data.Attr = Stage.Attr;
  const std::string path = session->folder.At("mine.tvm");
  // WhenValid stores this file without its mark at first, as the size check shows. After the
  // hand-over the file must carry the mark and be StageFileSize long.
  ASSERT_TRUE(StoreStageFile(path, data, TMarkByte::WhenValid));
  ASSERT_EQ(ReadFileBytes(path, 1000)->size(), StageFileSizeWithoutMark);
  ASSERT_EQ(LoadFileByPath(path), lrLoaded);
  Stage.StageNo = FileStageNo;
  Settings.ReplayAskOption = 2;
  // The play left its marks: a cell taken, keys counted, the menu moved.
  Stage.WorkMap[CellIndex(5, 5)] = 1;
  Stage.KeyCount = 3;
  Stage.KeyObjects.Count = 2;
  Stage.GateObjects.State[4] = 22;
  MainUnit.PickerDigit = 3;
  MainUnit.MenuCursor = 2;
  Music.CurrentMusicFile = "s_select.ogg";  // a request for it answers "kept"

  HandOverAfterClear(0);
  EXPECT_EQ(ReadFileBytes(path, 1000)->size(), StageFileSize);
  TStageFileData back;
  ASSERT_EQ(ReadStageFile(path, back), TFileRead::Ok);
  EXPECT_NE(back.ClearableMark, 0);
  EXPECT_EQ(MainUnit.GameState, gsFileStage);
  // The leftover play state and the menu picker must be back at their starting values after the
  // hand-over.
  EXPECT_EQ(MainUnit.PickerDigit, 1);
  EXPECT_EQ(MainUnit.MenuCursor, 0);
  EXPECT_EQ(Stage.KeyCount, 0);
  EXPECT_EQ(Stage.KeyObjects.Count, 0);
  EXPECT_EQ(Stage.GateObjects.State[4], 0);
  EXPECT_EQ(Stage.WorkMap[CellIndex(5, 5)], 0);
  EXPECT_EQ(Stage.StageNo, FileStageNo);
  EXPECT_EQ(Music.MusicState, 2);  // the last request was "s_select.mid"
  EXPECT_EQ(Stage.PlayerX, 0.0f);
  EXPECT_EQ(stageMusic, 0);
  EXPECT_FALSE(session->folder.Exists("savedata/brimax.sav"));
}

// A replay that reaches the goal leaves the loaded replay file unchanged, asks nothing and returns
// to the file-stage screen.
TEST_F(HandOverTest, AReplayReachingTheGoalWritesNothing) {
  REQUIRE_WINDOW();
  BuildGoalStage(17, 13, fcRight, fcRight);
  Stage.StageNo = FileStageNo;
  MainUnit.PlayMode = pmReplay;
  const std::string path = session->folder.At("seen.rpy");
  session->folder.PutFile("seen.rpy", "replay bytes");
  MainUnit.LoadedFileName = path;
  HandOverAfterClear(0);
  EXPECT_EQ(*session->folder.ReadFile("seen.rpy"), "replay bytes");
  EXPECT_FALSE(QuestionAsked());
  EXPECT_EQ(MainUnit.GameState, gsFileStage);
}

}  // namespace
}  // namespace cleartest
