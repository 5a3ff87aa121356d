// The stage menu: its bar items and keys, starting a stage with the stage's
// own character or a forced one, the hint key, the way back to the title,
// and the picture's corner decorations and stage caption.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/progress.h"
#include "files/results.h"
#include "frontend/front_state.h"
#include "frontend/stage_select.h"
#include "model/stage_model.h"
#include "platform/keys.h"
#include "select_fixture.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/screens.h"

namespace selecttest {
namespace {

namespace vk = plat::vk;

class StageMenuTest : public SelectTest {
 protected:
  void SetUp() override {
    SelectTest::SetUp();
    if (IsSkipped()) return;
    MainUnit.GameState = gsStageMenu;
    Stage.StageNo = 6;
    SetBuiltinStage(6, 4, 2);  // stage 7: character 2
    LoadBuiltinStage();
  }
  // Runs the stage-select loop; a late Esc makes sure it ends.
  void Run() {
    session->input.Press(vk::Escape, Frames() + 400);
    RunStageSelect();
  }
};

TEST_F(StageMenuTest, LeftAndRightWrapAroundTheFourItems) {
  struct Case {
    int start;
    int key;
    int expected;
  };
  const Case cases[] = {{smPick, vk::Left, smAchievements},
                        {smAchievements, vk::Right, smPick},
                        {smPlay, vk::Left, smPick},
                        {smTitle, vk::Right, smAchievements}};
  for (const Case& c : cases) {
    MainUnit.GameState = gsStageMenu;
    MainUnit.StageMenuCursor = c.start;
    Input.KeyLatch = 0;
    const int f = Frames();
    // The key, then Esc once it is released: the cursor seen at the exit.
    session->input.Press(c.key, f + 1, 3).Press(vk::Escape, f + 8);
    ForgetEffects();
    RunStageSelect();
    EXPECT_EQ(MainUnit.StageMenuCursor, c.expected) << c.start;
    EXPECT_EQ(MainUnit.GameState, gsTitle);
  }
}

TEST_F(StageMenuTest, HeldKeyActsOnceUntilEveryKeyIsReleased) {
  MainUnit.StageMenuCursor = smPick;
  Input.KeyLatch = 1;  // as the title menu leaves it after its Z
  const int f = Frames();
  // Z still held from the title: nothing; Right while Z is held: nothing;
  // then after the release one Right.
  session->input.Hold(vk::Z, f, f + 5).Press(vk::Right, f + 3).Press(vk::Right, f + 9).Press(vk::Escape, f + 14);
  RunStageSelect();
  EXPECT_EQ(MainUnit.StageMenuCursor, smPlay);
}

TEST_F(StageMenuTest, PlayStartsTheStageWithItsOwnCharacter) {
  Stage.CharacterOverride = 1;
  Stage.CharacterNo = 4;
  Front.PanelSlide = 300.0f;
  Results.AchievementIconFrames[3] = 7;
  MainUnit.StageMenuCursor = smPlay;
  session->input.Press(vk::Z, Frames() + 2);
  Run();
  EXPECT_EQ(MainUnit.GameState, gsStartStage);
  EXPECT_EQ(Stage.CharacterOverride, 0);
  EXPECT_EQ(Stage.CharacterNo, 2);
  EXPECT_EQ(Stage.StageNo, 6);
  EXPECT_EQ(Stage.StageMap[FileIndex(10, 5)], 4);
  EXPECT_EQ(Front.PanelSlide, 0.0f);
  EXPECT_EQ(Results.AchievementIconFrames[3], 0);
  EXPECT_EQ(MainUnit.FrameCounter, 0);
  EXPECT_EQ(stageMusic, 1);
  EXPECT_EQ(LastEffect(), SndConfirm);
}

TEST_F(StageMenuTest, HiddenCharacterChoiceNeedsShiftMPAndADigitOnPlay) {
  struct Case {
    int cursor;
    std::vector<int> digits;
    std::uint8_t previous;
    bool starts;
    std::uint8_t character;
  };
  const Case cases[] = {
      {smPlay, {5}, 1, true, 4},    {smPlay, {1}, 3, true, 0},
      {smPlay, {1, 3}, 3, true, 3},  // two digits: the previous character
      {smPlay, {}, 3, false, 3},     // no digit: nothing
      {smPick, {5}, 3, false, 3},    // only on PLAY
  };
  for (const Case& c : cases) {
    MainUnit.GameState = gsStageMenu;
    MainUnit.StageMenuCursor = c.cursor;
    Input.KeyLatch = 0;
    Stage.CharacterOverride = 0;
    Stage.CharacterNo = c.previous;
    stageMusic = 0;
    const int f = Frames();
    session->input.Hold(vk::Shift, f + 1, f + 3).Hold(vk::M, f + 1, f + 3).Hold(vk::P, f + 1, f + 3);
    for (int d : c.digits) session->input.Hold(vk::Digit(d), f + 1, f + 3);
    session->input.Press(vk::Escape, f + 30);
    RunStageSelect();
    EXPECT_EQ(MainUnit.GameState, c.starts ? gsStartStage : gsTitle) << c.cursor;
    EXPECT_EQ(Stage.CharacterNo, c.character);
    EXPECT_EQ(Stage.CharacterOverride, c.starts ? 1 : 0);
    EXPECT_EQ(stageMusic, c.starts ? 1 : 0);
    // The hidden path leaves the latch alone.
    if (c.starts) {
      EXPECT_EQ(Input.KeyLatch, 0);
    }
    // The character stays forced for the stages that follow.
    if (c.starts) {
      SetBuiltinStage(7, 0, 1);
      Stage.StageNo = 7;
      LoadBuiltinStage();
      EXPECT_EQ(Stage.CharacterNo, c.character);
    }
    Stage.StageNo = 6;
  }
}

TEST_F(StageMenuTest, EscAndTheTitleItemGoBackToTheTitle) {
  for (int way = 0; way < 3; ++way) {
    MainUnit.GameState = gsStageMenu;
    MainUnit.TitleCursor = tiExit;
    Input.KeyLatch = 0;
    Front.PanelSlide = 100.0f;
    Music.MusicState = 9;
    const int f = Frames();
    if (way == 0) {
      MainUnit.StageMenuCursor = smTitle;
      session->input.Press(vk::Z, f + 1);
    } else {
      session->input.Press(way == 1 ? vk::Escape : vk::X, f + 1);
    }
    RunStageSelect();
    EXPECT_EQ(MainUnit.GameState, gsTitle);
    EXPECT_EQ(MainUnit.TitleCursor, tiPlay);
    EXPECT_EQ(Front.PanelSlide, 0.0f);
    EXPECT_EQ(Music.MusicState, 2);  // the title track was asked for
    EXPECT_EQ(LastEffect(), SndConfirm);
  }
}

TEST_F(StageMenuTest, ZOnStageChoiceOpensThePickerAndZThereComesBack) {
  MainUnit.StageMenuCursor = smPick;
  const int f = Frames();
  session->input.Press(vk::Z, f + 1);
  session->input.Press(vk::Z, f + 4);  // in the picker: back to the menu
  plat::EnableDrawLog();
  Run();
  EXPECT_EQ(MainUnit.GameState, gsTitle);
  EXPECT_EQ(EffectOn(6), SndSelect);
  // The picker's separator was drawn in the frames it ran.
  EXPECT_FALSE(Draws("BlitCopy", 37).empty());
  bool separator = false;
  for (const auto& r : Draws("BlitCopy", 37)) separator |= r.args[0] == 1066;
  EXPECT_TRUE(separator);
}

TEST_F(StageMenuTest, HShowsTheHintOnceAndItStaysUntilThePreviewIsRedrawn) {
  const int f = Frames();
  session->input.Press(vk::H, f + 1).Press(vk::H, f + 4);
  ForgetEffects();
  session->input.Press(vk::Escape, f + 8);
  RunStageSelect();
  EXPECT_EQ(MainUnit.HintShown, 1);
  EXPECT_EQ(EffectOn(5), SndKey);
  // Entering again redraws the preview, which hides the band.
  MainUnit.GameState = gsStageMenu;
  Input.KeyLatch = 0;
  FlushKeyStates();
  session->input.Press(vk::Escape, Frames() + 2);
  RunStageSelect();
  EXPECT_EQ(MainUnit.HintShown, 0);
}

TEST_F(StageMenuTest, CornerDecorationsOnlyWithEveryStageCleared) {
  for (int cleared : {54, 55}) {
    MainUnit.GameState = gsStageMenu;
    Input.KeyLatch = 0;
    Progress.ClearCount = static_cast<std::uint8_t>(cleared);
    plat::EnableDrawLog();
    session->input.Press(vk::Escape, Frames() + 3);
    RunStageSelect();
    plat::DisableDrawLog();
    EXPECT_EQ(Draws("BlitMasked", 39).empty(), cleared == 54) << cleared;
  }
}

TEST_F(StageMenuTest, StageCaptionMovesLeftFromStageTen) {
  for (int stage : {8, 9}) {
    MainUnit.GameState = gsStageMenu;
    Input.KeyLatch = 0;
    Stage.StageNo = static_cast<std::uint8_t>(stage);
    plat::EnableDrawLog();
    session->input.Press(vk::Escape, Frames() + 2);
    RunStageSelect();
    plat::DisableDrawLog();
    const std::string number = std::to_string(stage + 1);
    int x = -1;
    for (const auto& r : plat::DrawLog.Records)
      if (r.primitive == "DrawText" && r.text == number && r.args[1] == 11) x = r.args[0];
    EXPECT_EQ(x, stage == 8 ? 341 : 338);
  }
}

TEST_F(StageMenuTest, BarSlidesBackInSevenFrames) {
  Front.PanelSlide = 438.2f;
  plat::EnableDrawLog();
  session->input.Press(vk::Escape, Frames() + 9);
  RunStageSelect();
  plat::DisableDrawLog();
  std::vector<int> itemX;  // x of the PLAY item in each frame
  for (const auto& r : Draws("BlitCopy", 37))
    if (r.args[0] == 440) itemX.push_back(r.args[4]);
  ASSERT_GE(itemX.size(), 8u);
  EXPECT_EQ(itemX[0], 201 - 376);
  EXPECT_EQ(itemX[6], 201);
  EXPECT_EQ(itemX[7], 201);
  EXPECT_LT(Front.PanelSlide, 0.001f);
}

}  // namespace
}  // namespace selecttest
