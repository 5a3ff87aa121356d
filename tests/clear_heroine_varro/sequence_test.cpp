// The heroine's and Varro's clear sequences as the goal check runs them:
// the goal phase frames, the way out through the goal's pause menu, the
// banner that follows and the hand-over's outcomes.
#include <gtest/gtest.h>

#include <vector>

#include "clear/clear_screens.h"
#include "clear/goal_phase.h"
#include "clear/heroine_varro_clear.h"
#include "files/progress.h"
#include "files/results.h"
#include "files/settings.h"
#include "heroine_varro_fixture.h"
#include "model/stage_model.h"
#include "platform/keys.h"
#include "platform/raster.h"
#include "render/stage_frame.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/screens.h"
#include "services/surfaces.h"
#include "services/wipes.h"

namespace heroinevarrotest {
namespace {

namespace vk = plat::vk;

struct TSpinCase {
  int character;
  std::uint8_t facing, side;
  std::vector<int> columns;  // the goal sprite's column in frames 0, 4, 8, 12, ...
  int period;
};

class GoalSpin : public HeroineVarroClearTest, public ::testing::WithParamInterface<TSpinCase> {};

// The goal sprite of frames 0..15, one per frame, in the character's sheet
// and rows; the float ends a little short of (290, 220).
TEST_P(GoalSpin, SpinsByTheCharactersTable) {
  REQUIRE_WINDOW();
  const TSpinCase& c = GetParam();
  BuildGoalStage(c.character, 18, 1, c.facing, c.side);
  const int sheet = c.character == 1 ? 34 : 38;
  const int row = c.character == 1 ? 576 : 736;
  Record();
  EXPECT_TRUE(RunGoalPhase(GoalStyleOf(c.character)));
  Flush();
  EXPECT_EQ(Clear.ClearFrame, 123);
  std::vector<int> seen;
  for (int f = 0; f < 123; ++f) {
    const auto sprites = DrawnIn(f, sheet);
    ASSERT_EQ(sprites.size(), 1u) << f;
    EXPECT_EQ(sprites[0].args[1], row);
    EXPECT_EQ(sprites[0].args[2], row + 32);
    seen.push_back(sprites[0].args[0] / 32);
  }
  for (std::size_t i = 0; i < c.columns.size(); ++i)
    EXPECT_EQ(seen[i * static_cast<std::size_t>(c.period)], c.columns[i]) << i;
  // One step per period, never in between.
  for (int f = 1; f < 123; ++f)
    EXPECT_EQ(seen[static_cast<std::size_t>(f)] != seen[static_cast<std::size_t>(f - 1)], f % c.period == 0) << f;
  const auto first = DrawnIn(0, sheet)[0];
  EXPECT_EQ(first.args[5], 574);
  EXPECT_EQ(first.args[6], 34);
  const auto last = DrawnIn(122, sheet)[0];
  EXPECT_EQ(last.args[5], 291);  // 290.58: 0.2 % short of the target
  EXPECT_EQ(last.args[6], 220);
}

INSTANTIATE_TEST_SUITE_P(Characters, GoalSpin,
                         ::testing::Values(TSpinCase{1, fcRight, fcRight, {0, 1, 2, 3, 0}, 3},
                                           TSpinCase{1, fcLeft, fcLeft, {0, 3, 2, 1, 0}, 3},
                                           TSpinCase{1, fcFront, fcLeft, {0, 3, 2, 1}, 3},
                                           TSpinCase{4, fcLeft, fcLeft, {2, 3, 0, 1, 2}, 4},
                                           TSpinCase{4, fcRight, fcRight, {2, 1, 0, 3, 2}, 4},
                                           TSpinCase{4, fcBack, fcRight, {2, 1, 0, 3}, 4}));

// Retry from the goal's menu: the stage starts again; no banner, no
// hand-over, no mark and no progress.
TEST_F(HeroineVarroClearTest, RetryFromTheGoalMenuEndsTheSequenceAtOnce) {
  REQUIRE_WINDOW();
  FillBuiltinStage(6);
  BuildGoalStage(4, 17, 13, fcLeft, fcLeft);
  Stage.StageNo = 6;
  int stageMusic = 0;
  Screens.PlayStageMusic = [&] { ++stageMusic; };
  session->input.Press(vk::Escape, 5).Press(vk::Down, 8).Press(vk::Z, 12);
  Music.CurrentMusicFile = "fun.ogg";
  RunStageClear4();
  EXPECT_EQ(MainUnit.GameState, gsStartStage);
  EXPECT_EQ(Stage.StageNo, 6);
  EXPECT_LT(Clear.ClearFrame, 123);
  EXPECT_EQ(stageMusic, 1);
  EXPECT_EQ(Music.MusicState, 0);  // no banner asked for "fun.mid"
  EXPECT_EQ(Progress.StageCleared[6], 0);
  for (int k = 0; k < 3; ++k) EXPECT_FALSE(MarkIsSet(mlClearVariant4, k));
  EXPECT_FALSE(session->folder.Exists("savedata/brimax.sav"));
  EXPECT_FALSE(session->folder.Exists("savedata/brimax.rlt"));
}

struct TCloseCase {
  int character;
  int escTurn;    // Esc opens the menu in this turn's frame
  bool black;     // the stage has turned black by then
  bool restored;  // X cleans the back buffer
};

class MenuClose : public HeroineVarroClearTest, public ::testing::WithParamInterface<TCloseCase> {};

// X closes the goal's menu. Characters 1 and 4 put the static layer back
// over the menu picture while the stage still shows, and black once it has
// gone; the other characters leave the picture as it is until the next
// frame redraws it.
TEST_P(MenuClose, XRestoresTheBackBufferForCharacters1And4) {
  REQUIRE_WINDOW();
  const TCloseCase& c = GetParam();
  BuildGoalStage(c.character, 17, 13, fcRight, fcRight);
  session->input.Press(vk::Escape, c.escTurn).Press(vk::X, c.escTurn + 4);
  bool checked = false;
  onTurn = [&](int turn) {
    // A white mark on the menu picture, in the frame that closes the menu.
    if (turn == c.escTurn + 4) plat::FillRect(Surfaces.BackBuffer, 100, 60, 140, 100, plat::kWhite);
    if (turn != c.escTurn + 5) return;
    checked = true;
    ASSERT_EQ(MainUnit.PauseMenuOpen, 0);
    const auto& back = Surfaces.BackBuffer;
    int layer = 0, black = 0;
    for (int y = 0; y < 480; y += 7)
      for (int x = 0; x < 640; x += 7) {
        layer += back.At(x, y) == Surfaces.StaticLayer.At(x, y);
        black += back.At(x, y) == plat::kBlack;
      }
    const int all = ((640 + 6) / 7) * ((480 + 6) / 7);
    if (!c.restored) {
      EXPECT_LT(c.black ? black : layer, all);
    } else if (c.black) {
      EXPECT_EQ(black, all);
    } else {
      EXPECT_EQ(layer, all);
    }
  };
  EXPECT_TRUE(RunGoalPhase(GoalStyleOf(c.character)));
  EXPECT_TRUE(checked);
}

INSTANTIATE_TEST_SUITE_P(Characters, MenuClose,
                         ::testing::Values(TCloseCase{1, 5, false, true}, TCloseCase{4, 5, false, true},
                                           TCloseCase{1, 40, true, true}, TCloseCase{4, 40, true, true},
                                           TCloseCase{0, 5, false, false}, TCloseCase{3, 40, true, false}));

struct TOutcomeCase {
  int character;
  int stageNo;
  std::uint8_t playMode;
  std::uint8_t state;
  int stageAfter;
  bool ending;
};

class Outcome : public HeroineVarroClearTest, public ::testing::WithParamInterface<TOutcomeCase> {};

TEST_P(Outcome, GoalBannerAndHandOver) {
  REQUIRE_WINDOW();
  const TOutcomeCase& c = GetParam();
  if (c.stageNo != FileStageNo) FillBuiltinStage(c.stageNo + 1);
  BuildGoalStage(c.character, 17, 13, fcRight, fcRight);
  Stage.StageNo = static_cast<std::uint8_t>(c.stageNo);
  MainUnit.PlayMode = c.playMode;
  Settings.ReplayAskOption = 2;
  int endings = 0;
  std::uint8_t endingState = 0, endingStage = 0;
  Screens.PlayStageMusic = [] {};
  Screens.RunEnding = [&] {
    ++endings;
    endingState = MainUnit.GameState;
    endingStage = Stage.StageNo;
    MainUnit.GameState = gsTitle;
    Stage.StageNo = MainUnit.SavedStageNo;
  };
  std::vector<int> clearFrames;
  onTurn = [&](int) { clearFrames.push_back(Clear.ClearFrame); };
  // A request for this track finds it current (MusicState 2).
  Music.CurrentMusicFile = c.stageNo == FileStageNo ? "s_select.ogg" : c.ending ? "chihei.ogg" : "fun.ogg";
  InstallClearScreens();
  Screens.RunStageClear(c.character);

  // 123 goal frames, every banner frame, then the hand-over's covering
  // frame.
  const int banner = c.character == 1 ? 212 : 207;
  ASSERT_EQ(static_cast<int>(clearFrames.size()), 123 + banner + 1);
  EXPECT_EQ(clearFrames[122 + banner], banner - 1);
  EXPECT_EQ(clearFrames[123], 0);
  // The last track asked for was the one already "loaded".
  EXPECT_EQ(Music.MusicState, 2);
  EXPECT_EQ(MainUnit.GameState, c.state);
  EXPECT_EQ(Stage.StageNo, c.stageAfter);
  // The next stage puts the player on its start; otherwise he is left at 0.
  EXPECT_EQ(Stage.PlayerX, c.state == gsStartStage ? 2.0f : 0.0f);
  EXPECT_EQ(Input.KeyLatch, 1);
  EXPECT_EQ(endings, c.ending ? 1 : 0);
  if (c.ending) {
    EXPECT_EQ(endingState, gsEnding);
    EXPECT_EQ(endingStage, c.stageNo + 1);
  }
  if (c.stageNo != FileStageNo) {
    EXPECT_EQ(Progress.StageCleared[static_cast<std::size_t>(c.stageNo)], 1);
    EXPECT_TRUE(session->folder.Exists("savedata/brimax.sav"));
  } else {
    EXPECT_FALSE(session->folder.Exists("savedata/brimax.sav"));
  }
  if (c.state == gsStartStage) {
    EXPECT_EQ(MainUnit.SaveDialog1FileName, "stage" + std::to_string(c.stageAfter + 1) + ".rpy");
  }
  // A watched replay remembers no banner.
  if (c.playMode == pmReplay) {
    EXPECT_FALSE(session->folder.Exists("savedata/brimax.rlt"));
  }
}

INSTANTIATE_TEST_SUITE_P(Exits, Outcome,
                         ::testing::Values(TOutcomeCase{1, 48, pmNormal, gsStartStage, 49, false},
                                           TOutcomeCase{4, 49, pmNormal, gsTitle, 49, true},
                                           TOutcomeCase{1, 54, pmNormal, gsTitle, 54, true},
                                           TOutcomeCase{4, FileStageNo, pmReplay, gsFileStage, FileStageNo, false}));

// A quit already requested: character 4's sequence runs no frame but
// still hands over.
TEST_F(HeroineVarroClearTest, AQuitBeforeTheGoalPhaseStillHandsOver) {
  InstallClearScreens();
  MainUnit.QuitRequested = 1;
  Stage.StageNo = FileStageNo;
  Settings.ReplayAskOption = 2;
  Screens.RunStageClear(4);
  EXPECT_EQ(MainUnit.GameState, gsFileStage);
  EXPECT_EQ(turns, 0);
}

// A quit during banner 4C: no achievement, but the first clear is still
// saved.
TEST_F(HeroineVarroClearTest, AQuitDuringTheBannerStillRecordsTheClear) {
  REQUIRE_WINDOW();
  FillBuiltinStage(12);
  BuildGoalStage(4, 17, 13, fcRight, fcRight);
  Stage.StageNo = 11;
  Settings.ReplayAskOption = 2;
  Screens.PlayStageMusic = [] {};
  SetResultMark(mlClearVariant4, 0);
  SetResultMark(mlClearVariant4, 1);
  onTurn = [&](int turn) {
    if (turn == 0) plat::InjectKey(vk::Digit(3), true);
    if (turn == 123 + 150) MainUnit.QuitRequested = 1;
  };
  RunStageClear4();
  EXPECT_TRUE(MarkIsSet(mlClearVariant4, 2));  // banner C was chosen
  EXPECT_EQ(Clear.ClearFrame, 151);            // the frame in progress was finished
  EXPECT_FALSE(MarkIsSet(mlAchievement, acVarroShootingStar));
  EXPECT_EQ(Progress.StageCleared[11], 1);
  EXPECT_EQ(Stage.StageNo, 12);
}

}  // namespace
}  // namespace heroinevarrotest
