// The goal phase: its frames (float, spin, ring, darkening), its pause menu
// and what the stage does underneath.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "clear/banners0.h"
#include "clear/clear_screens.h"
#include "clear/goal_phase.h"
#include "clear_fixture.h"
#include "files/progress.h"
#include "files/settings.h"
#include "files/stage_files.h"
#include "model/stage_model.h"
#include "platform/draw_log.h"
#include "platform/keys.h"
#include "render/stage_frame.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/replay_log.h"
#include "services/screens.h"
#include "services/surfaces.h"
#include "services/wipes.h"

namespace cleartest {
namespace {

namespace vk = plat::vk;

struct TSprite {
  int column, x, y;
};

// The goal sprites drawn, in order (every BlitMasked of the style's rows).
std::vector<TSprite> GoalSprites(const TGoalStyle& style) {
  std::vector<TSprite> out;
  const plat::Bitmap* sheet = &Surfaces.AssetBitmaps[style.Sheet];
  for (const auto& r : plat::DrawLog.Records)
    if (r.primitive == "BlitMasked" && r.src == sheet && r.args[1] == style.SpriteRow && r.args[2] == style.MaskRow)
      out.push_back({r.args[0], r.args[5], r.args[6]});
  return out;
}

struct TGoalCase {
  int character;
  int gx, gy;
  std::uint8_t facing, side;
  TSprite first, last;
  int columnAt4, columnAt8;
};

class GoalFrames : public ClearTest, public ::testing::WithParamInterface<TGoalCase> {};

TEST_P(GoalFrames, FloatsSpinsAndEndsAfter123Frames) {
  REQUIRE_WINDOW();
  const TGoalCase& c = GetParam();
  BuildGoalStage(c.gx, c.gy, c.facing, c.side);
  const TGoalStyle style = GoalStyleOf(c.character);
  plat::EnableDrawLog();
  EXPECT_TRUE(RunGoalPhase(style));
  plat::DisableDrawLog();

  EXPECT_EQ(Clear.ClearFrame, 123);
  EXPECT_EQ(Wipes.WipeCount, 21);
  EXPECT_EQ(turns, 123);
  EXPECT_TRUE(Stage.PlayerFacing == fcRight || Stage.PlayerFacing == fcLeft);
  const std::vector<TSprite> sprites = GoalSprites(style);
  ASSERT_EQ(sprites.size(), 123u);
  EXPECT_EQ(sprites[0].column, c.first.column);
  EXPECT_EQ(sprites[0].x, c.first.x);
  EXPECT_EQ(sprites[0].y, c.first.y);
  EXPECT_EQ(sprites[4].column, 32 * c.columnAt4);
  EXPECT_EQ(sprites[8].column, 32 * c.columnAt8);
  EXPECT_EQ(sprites[122].x, c.last.x);
  EXPECT_EQ(sprites[122].y, c.last.y);
}

INSTANTIATE_TEST_SUITE_P(Styles, GoalFrames,
                         ::testing::Values(
                             // Character 0 from column 1, row 13: offsets 212 and -196 pixels.
                             TGoalCase{0, 1, 13, fcRight, fcRight, {64, 34, 414}, {0, 244, 220}, 3, 0},
                             // Facing front: the spin follows the side facing (left: backwards).
                             TGoalCase{0, 1, 13, fcFront, fcLeft, {64, 34, 414}, {0, 244, 220}, 1, 0},
                             // Character 2 from x 576, y 32 ends at 291 (290.58 rounded).
                             TGoalCase{2, 18, 1, fcRight, fcRight, {0, 574, 34}, {0, 291, 220}, 1, 2},
                             // Character 3: eight columns, every second frame, first by facing.
                             TGoalCase{3, 1, 13, fcLeft, fcLeft, {0, 34, 414}, {0, 289, 220}, 2, 4},
                             TGoalCase{3, 1, 13, fcRight, fcRight, {64, 34, 414}, {0, 289, 220}, 0, 6}));

TEST_F(ClearTest, RingGrowsFromTheGoalCellAndChangesColumns) {
  REQUIRE_WINDOW();
  BuildGoalStage(1, 13, fcRight, fcRight);
  Clear.RingSparkleFrame = 1;                          // left by an earlier goal phase
  std::map<int, std::vector<plat::DrawRecord>> rings;  // by ClearFrame
  const plat::Bitmap* sheet = &AssetSheet(shSparkle);
  std::size_t seen = 0;
  onTurn = [&](int) {
    for (; seen < plat::DrawLog.Records.size(); ++seen) {
      const auto& r = plat::DrawLog.Records[seen];
      if (r.src == sheet) rings[Clear.ClearFrame - 1].push_back(r);
    }
  };
  plat::EnableDrawLog();
  RunGoalPhase(GoalStyleOf(0));
  plat::DisableDrawLog();

  // Frame 0: all fifteen on the centre (32 + 8, 416 + 7), column of phase 1.
  ASSERT_EQ(rings[0].size(), 15u);
  for (const auto& r : rings[0]) {
    EXPECT_EQ(r.args[0], 15);
    EXPECT_EQ(r.args[5], 40);
    EXPECT_EQ(r.args[6], 423);
  }
  // Frame 10: radius 10; sparkle 0 straight above, sparkle 5 (120 degrees)
  // down and to the right. The phase toggled after frames 3 and 7.
  ASSERT_EQ(rings[10].size(), 15u);
  EXPECT_EQ(rings[10][0].args[5], 40);
  EXPECT_EQ(rings[10][0].args[6], 413);
  EXPECT_EQ(rings[10][5].args[5], 49);   // 40 + 8.66
  EXPECT_EQ(rings[10][5].args[6], 428);  // 423 + 5
  EXPECT_EQ(rings[10][0].args[0], 15);
  EXPECT_EQ(rings[4][0].args[0], 0);
  // Frames 92-107 use the columns 60/45; none from 108 on.
  EXPECT_EQ(rings[92][0].args[0], 15 * (4 - ((92 / 4 + 1) % 2)));
  EXPECT_EQ(rings[107].size(), 15u);
  EXPECT_TRUE(rings[108].empty());
  EXPECT_TRUE(rings[122].empty());
}

TEST_F(ClearTest, ObjectsSettleAndACarriedObjectIsLetGo) {
  REQUIRE_WINDOW();
  TRows rows = Walled();
  Put(rows, 2, 13, "P>");
  Put(rows, 10, 13, "GL");
  Put(rows, 6, 5, "Bl");
  Build(rows);
  auto& S = Stage;
  S.PlayerX = 10, S.PlayerY = 13;
  S.CarryFlag = 1;
  ASSERT_EQ(S.BalloonObjects.Count, 1);
  RunGoalPhase(GoalStyleOf(0));
  EXPECT_EQ(S.CarryFlag, 0);
  EXPECT_NEAR(S.BalloonObjects.Y[1], 13.0f, 0.2f);
}

// (ClearFrame, PauseMenuOpen, WipeCount) at the start of each loop turn.
struct TTurn {
  int frame, menu, wipe;
};

TEST_F(ClearTest, PauseFreezesThePhaseAndResumeGoesOnWithTheNextFrame) {
  REQUIRE_WINDOW();
  BuildGoalStage(1, 13, fcRight, fcRight);
  std::vector<TTurn> at;
  onTurn = [&](int) { at.push_back({Clear.ClearFrame, MainUnit.PauseMenuOpen, Wipes.WipeCount}); };
  session->input.Press(vk::Escape, 15).Press(vk::X, 20);
  plat::EnableDrawLog();
  EXPECT_TRUE(RunGoalPhase(GoalStyleOf(0)));
  plat::DisableDrawLog();

  ASSERT_EQ(at.size(), 128u);  // 123 frames and 5 paused turns
  // Esc in frame 15: the menu shows from turn 16 with WipeCount 16.
  EXPECT_EQ(at[16].frame, 16);
  EXPECT_EQ(at[16].menu, 1);
  EXPECT_EQ(at[16].wipe, 16);
  EXPECT_EQ(at[20].frame, 16);
  // X in turn 20 resumes; turn 21 draws frame 16 with the next shade.
  EXPECT_EQ(at[21].menu, 0);
  EXPECT_EQ(at[21].frame, 16);
  EXPECT_EQ(at[22].frame, 17);
  EXPECT_EQ(at[22].wipe, 17);
  EXPECT_EQ(MainUnit.GameState, gsStartStage);
  // The panel was drawn in each paused turn.
  int panels = 0;
  for (const auto& r : plat::DrawLog.Records)
    if (r.src == &Surfaces.AssetBitmaps[shPausePanel]) ++panels;
  EXPECT_EQ(panels, 5);
}

TEST_F(ClearTest, EscOpensTheMenuUpToFrame109Only) {
  REQUIRE_WINDOW();
  for (int escFrame : {109, 110}) {
    SCOPED_TRACE(escFrame);
    BuildGoalStage(1, 13, fcRight, fcRight);
    MainUnit.PauseMenuOpen = 0;
    Input.KeyLatch = 0;
    turns = 0;
    session->input = harness::InputScript{};
    session->input.Press(vk::Escape, escFrame).Press(vk::X, escFrame + 3);
    bool opened = false;
    onTurn = [&](int) { opened = opened || MainUnit.PauseMenuOpen == 1; };
    EXPECT_TRUE(RunGoalPhase(GoalStyleOf(0)));
    EXPECT_EQ(opened, escFrame == 109);
    plat::ResetKeyboard();
  }
}

struct TMenuCase {
  int downs;  // Down presses from Resume
  std::uint8_t state;
  bool zeroed;  // the player's position is set to 0
};

class GoalMenuChoice : public ClearTest, public ::testing::WithParamInterface<TMenuCase> {};

// Retry, stage select and title end the clear without banner and hand-over:
// the stage is not recorded as cleared.
TEST_P(GoalMenuChoice, LeavesTheSequenceWithoutRecordingTheClear) {
  REQUIRE_WINDOW();
  const TMenuCase& c = GetParam();
  FillBuiltinStage(3);
  BuildGoalStage(17, 13, fcRight, fcRight);
  Stage.StageNo = 3;
  int stageMusic = 0;
  int endings = 0;
  Screens.PlayStageMusic = [&] { ++stageMusic; };
  Screens.RunEnding = [&] { ++endings; };
  auto& in = session->input;
  in.Press(vk::Escape, 5);
  for (int i = 0; i < c.downs; ++i) in.Press(vk::Down, 8 + 3 * i);
  in.Press(vk::Z, 20);
  RunStageClear(0);

  EXPECT_EQ(MainUnit.GameState, c.state);
  EXPECT_EQ(Stage.StageNo, 3);
  EXPECT_EQ(Progress.StageCleared[3], 0);
  EXPECT_FALSE(session->folder.Exists("savedata/brimax.sav"));
  EXPECT_LT(Clear.ClearFrame, 123);  // no banner ran either
  EXPECT_EQ(stageMusic, c.downs == 1 ? 1 : 0);
  if (c.zeroed) {
    EXPECT_EQ(Stage.PlayerX, 0.0f);
    EXPECT_EQ(Stage.PlayerY, 0.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Items, GoalMenuChoice,
                         ::testing::Values(TMenuCase{1, gsStartStage, false}, TMenuCase{2, gsStageMenu, true},
                                           TMenuCase{3, gsTitle, true}));

TEST_F(ClearTest, SavingFromTheGoalMenuWritesTheLogWithoutTheEndMark) {
  REQUIRE_WINDOW();
  BuildGoalStage(1, 13, fcRight, fcRight);
  auto& L = ReplayLog;
  L.ReplayKeys = {0, 2, 0};
  L.ReplayRuns = {0, 40, 17};
  L.ReplayPos = 2;
  L.Recording = 1;
  const std::string path = session->folder.At("goal.rpy");
  session->dialogs.AnswerSave(path);
  session->input.Press(vk::Escape, 3).Press(vk::R, 6).Press(vk::X, 9);
  EXPECT_TRUE(RunGoalPhase(GoalStyleOf(0)));

  TReplayFileData replay;
  ASSERT_EQ(ReadReplayFile(path, replay), TFileRead::Ok);
  ASSERT_FALSE(replay.Runs.empty());
  EXPECT_EQ(replay.Runs.back(), 17);
  std::vector<int> all;
  for (const auto& [f, e] : effects) all.push_back(e);
  for (int e : TakeEffects()) all.push_back(e);
  // Pause, select, saved, pause (resume).
  EXPECT_EQ(all, (std::vector<int>{SndPause, SndSelect, SndSaved, SndPause}));
}

TEST_F(ClearTest, AQuitStillRecordsTheClear) {
  REQUIRE_WINDOW();
  FillBuiltinStage(5);
  BuildGoalStage(17, 13, fcRight, fcRight);
  Stage.StageNo = 4;
  Screens.PlayStageMusic = [] {};
  onTurn = [&](int turn) {
    if (turn == 30) MainUnit.QuitRequested = 1;
  };
  RunStageClear(0);
  EXPECT_EQ(Clear.ClearFrame, 0);  // the banner's loop was skipped
  EXPECT_EQ(Stage.StageNo, 5);
  EXPECT_EQ(Progress.StageCleared[4], 1);
  EXPECT_TRUE(session->folder.Exists("savedata/brimax.sav"));
  EXPECT_EQ(MainUnit.GameState, gsStartStage);
}

}  // namespace
}  // namespace cleartest

namespace cleartest {
namespace {

TEST_F(ClearTest, AnInactiveWindowHoldsTheGoalPhaseAndTheBanner) {
  REQUIRE_WINDOW();
  BuildGoalStage(1, 13, fcRight, fcRight);
  Settings.ReplayAskOption = 2;
  std::vector<int> frameAt;
  onTurn = [&](int turn) {
    frameAt.push_back(Clear.ClearFrame);
    // The focus check lifts it again at the end of the turn.
    if ((turn >= 10 && turn <= 12) || (turn >= 200 && turn <= 202)) MainUnit.Suspended = 1;
  };
  RunStageClear(0);
  ASSERT_GT(frameAt.size(), 204u);
  EXPECT_EQ(frameAt[10], 10);
  EXPECT_EQ(frameAt[13], 10);  // three turns held in the goal phase
  EXPECT_EQ(frameAt[14], 11);
  EXPECT_EQ(frameAt[203], frameAt[200]);  // and three in the banner
  EXPECT_EQ(frameAt[204], frameAt[200] + 1);
  EXPECT_EQ(Clear.ClearFrame, kBanner0Length);
  EXPECT_EQ(MainUnit.GameState, gsFileStage);
}

}  // namespace
}  // namespace cleartest
