// The stage picker: stepping the stage number by tens and units within the
// open stages, the key repeat of Up and Down, the reload of each step, the
// digit toggle, the cleared badges and the area names.
#include "frontend/stage_picker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "files/progress.h"
#include "frontend/front_state.h"
#include "frontend/stage_select.h"
#include "model/stage_model.h"
#include "platform/keys.h"
#include "select_fixture.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"

namespace selecttest {
namespace {

namespace vk = plat::vk;

class StagePickerTest : public SelectTest {
 protected:
  void SetUp() override {
    SelectTest::SetUp();
    if (IsSkipped()) return;
    MainUnit.GameState = gsStagePicker;
  }
  // Runs the picker from `stage` with `digit`; the script's keys, then Esc
  // back to the menu and Esc to the title.
  void RunFrom(int stage, int digit, int lastOpen) {
    Stage.StageNo = static_cast<std::uint8_t>(stage);
    LoadBuiltinStage();
    MainUnit.PickerDigit = digit;
    Progress.LastOpenStage = static_cast<std::uint8_t>(lastOpen);
    MainUnit.GameState = gsStagePicker;
    Input.KeyLatch = 0;
    const int end = std::max(session->input.LastFrame(), Frames()) + 3;
    session->input.Press(vk::Escape, end).Press(vk::Escape, end + 3);
    RunStageSelect();
    ASSERT_EQ(MainUnit.GameState, gsTitle);
  }
};

TEST_F(StagePickerTest, StepsStayWithinTheOpenStages) {
  struct Case {
    int lastOpen, start, digit, key, expected;
  };
  const Case cases[] = {
      {49, 41, 0, vk::Up, 49},                          // 42 -> 50: tens step clamped to the last open stage
      {49, 49, 0, vk::Up, 49},                          // at the last open stage Up does nothing
      {49, 49, 0, vk::Down, 39},                        // 50 -> 40
      {47, 6, 0, vk::Down, 0},                          // 7 -> 1
      {47, 0, 1, vk::Down, 0},                          // at stage 1 Down does nothing
      {47, 0, 0, vk::Down, 0},   {7, 3, 0, vk::Up, 7},  // a locked area is never reached
      {7, 3, 1, vk::Up, 4},      {54, 12, 1, vk::Down, 11},
  };
  for (const Case& c : cases) {
    session->input.Press(c.key, Frames() + 1);
    RunFrom(c.start, c.digit, c.lastOpen);
    EXPECT_EQ(Stage.StageNo, c.expected) << c.start << " digit " << c.digit;
  }
}

TEST_F(StagePickerTest, HeldUpClimbsOneStageEveryFourFrames) {
  const int f = Frames();
  session->input.Hold(vk::Up, f + 1, f + 12);
  RunFrom(0, 1, 47);
  // Steps in frames f+1, f+5, f+9.
  EXPECT_EQ(Stage.StageNo, 3);
  session->input.Hold(vk::Up, Frames() + 1, Frames() + 60);
  RunFrom(40, 1, 47);
  EXPECT_EQ(Stage.StageNo, 47);
}

TEST_F(StagePickerTest, EachStepReloadsTheStageAndHidesTheHint) {
  SetBuiltinStage(12, 9, 3);
  MainUnit.HintShown = 1;
  Stage.BalloonObjects.Count = 5;
  Stage.MagicBallTotal = 2;
  const int f = Frames();
  session->input.Press(vk::Up, f + 1);
  RunFrom(11, 1, 47);
  EXPECT_EQ(Stage.StageNo, 12);
  EXPECT_EQ(Stage.StageMap[FileIndex(10, 5)], 9);
  EXPECT_EQ(Stage.CharacterNo, 3);
  EXPECT_EQ(Stage.BalloonObjects.Count, 0);
  EXPECT_EQ(Stage.MagicBallTotal, 0);
  EXPECT_EQ(MainUnit.HintShown, 0);
  EXPECT_EQ(MainUnit.SaveDialog1FileName, "stage13.rpy");
  EXPECT_EQ(EffectOn(6), SndSelect);
}

TEST_F(StagePickerTest, LeftAndRightToggleTheDigitOncePerPress) {
  const int f = Frames();
  // Held Left acts once; a second press toggles back; Right toggles again.
  session->input.Hold(vk::Left, f + 1, f + 6).Press(vk::Left, f + 9).Press(vk::Right, f + 12);
  plat::EnableDrawLog();
  RunFrom(5, 1, 47);
  plat::DisableDrawLog();
  EXPECT_EQ(MainUnit.PickerDigit, 0);
  // The digit frame follows: units (200) at first, then tens (179).
  std::vector<int> frames;
  for (const auto& r : Draws("DrawBox", -1))
    if (r.brushStyle == 1 && r.args[1] == 438) frames.push_back(r.args[0]);
  ASSERT_GE(frames.size(), 14u);
  EXPECT_EQ(frames[0], 200);
  EXPECT_EQ(frames[2], 179);
  EXPECT_EQ(frames[9], 179);
  EXPECT_EQ(frames[10], 200);
  EXPECT_EQ(frames[12], 200);
  EXPECT_EQ(frames[13], 179);
}

TEST_F(StagePickerTest, BigDigitsAndCountsReadChosenOverLastOpen) {
  Progress.ClearCount = 3;
  plat::EnableDrawLog();
  RunFrom(6, 1, 11);
  plat::DisableDrawLog();
  // The first frame's four digits: 12 (last open) and 07 (chosen).
  const auto digits = Draws("BlitCopy", 26);
  ASSERT_GE(digits.size(), 4u);
  const int expected[4][2] = {{1, 245}, {2, 265}, {0, 180}, {7, 201}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(digits[i].args[0], 20 * expected[i][0]);
    EXPECT_EQ(digits[i].args[4], expected[i][1]);
  }
  const auto texts = Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "12"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "09"), texts.end());  // open, not cleared
  EXPECT_NE(std::find(texts.begin(), texts.end(), "スイッチエリア"), texts.end());
}

TEST_F(StagePickerTest, ClearedBadgeByArea) {
  struct Case {
    int stage, row, x, y;
  };
  const Case cases[] = {{3, 0, 460, 440}, {25, 128, 460, 440}, {30, 0, 460, 440}, {52, 0, 459, 439}};
  for (const Case& c : cases) {
    Progress.StageCleared.fill(0);
    Progress.StageCleared[c.stage] = 1;
    plat::EnableDrawLog();
    RunFrom(c.stage, 1, 54);
    plat::DisableDrawLog();
    const auto badges = Draws("BlitMasked", 16);
    ASSERT_FALSE(badges.empty()) << c.stage;
    EXPECT_EQ(badges[0].args[1], c.row) << c.stage;
    EXPECT_EQ(badges[0].args[5], c.x);
    EXPECT_EQ(badges[0].args[6], c.y);
    if (c.stage >= 50) {
      EXPECT_EQ(badges[0].args[0], 128);  // the extra area's badge does not animate
    }
  }
  Progress.StageCleared.fill(0);
  plat::EnableDrawLog();
  RunFrom(3, 1, 54);
  plat::DisableDrawLog();
  EXPECT_TRUE(Draws("BlitMasked", 16).empty());
}

TEST_F(StagePickerTest, AreaNamesByStage) {
  const std::pair<int, const char*> cases[] = {{0, "復習エリア"},        {3, "復習エリア"},       {4, "スイッチエリア"},
                                               {47, "トライアルエリア"}, {48, "ラストエリア"},    {49, "ラストエリア"},
                                               {50, "エキストラエリア"}, {54, "エキストラエリア"}};
  for (const auto& [stage, name] : cases) EXPECT_STREQ(AreaNames[AreaOfStage(stage)], name) << stage;
  EXPECT_EQ(AreaOfStage(55), -1);
  EXPECT_EQ(AreaOfStage(FileStageNo), -1);
}

}  // namespace
}  // namespace selecttest
