// The idle and front-facing counters with their achievements, and the
// pause key.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "files/paths.h"
#include "files/results.h"
#include "input_fixture.h"
#include "rules/input_frame.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/surfaces.h"
#include "support/run_folder.h"

namespace rules {
namespace {

class IdleInputTest : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    SetProgramFolder(folder_.Path());
    Results = {};
    BuildStage(OpenField());
  }
  void TearDown() override {
    Results = {};
    Paths = {};
    RulesTest::TearDown();
  }
  // Reads the mark straight from Results, which SetUp and each case clear, so a true value comes
  // from the calls of this test.
  static bool Unlocked(int no) { return Results.AchievementMarks[no] != 0; }

  harness::RunFolder folder_;
};

TEST_F(IdleInputTest, IdleGagUnlocksItsAchievementAndRepeats) {
  struct Case {
    std::uint8_t character;
    int framesToUnlock;  // the call that passes the threshold
    int achievement;
    std::int32_t windBack;
  };
  // Per character: the call that unlocks the achievement, its number, and the value IdleTimer is
  // set back to. For character 0, call 2331 unlocks 23 and leaves the timer at 2171.
  const Case cases[] = {
      {0, 2331, 23, 2171},
      {1, 2222, 24, 2082},
      {2, 2051, 25, 1531},
      {4, 1683, 28, 1631},
  };
  for (const Case& c : cases) {
    BuildStage(OpenField());
    Results = {};
    Stage.CharacterNo = c.character;
    // Each idle call adds one, so framesToUnlock - 1 calls leave the timer one short of the
    // threshold.
    for (int f = 1; f < c.framesToUnlock; ++f) InputFrame({});
    EXPECT_EQ(Stage.IdleTimer, c.framesToUnlock - 1);
    EXPECT_FALSE(Unlocked(c.achievement));
    InputFrame({});
    EXPECT_TRUE(Unlocked(c.achievement)) << int(c.character);
    EXPECT_EQ(Stage.IdleTimer, c.windBack);
  }
  // Character 0: the tail repeats every 160 frames.
  BuildStage(OpenField());
  // From the wind-back value the timer climbs to the threshold and is set back again, so the tail
  // repeats every 2331 - 2171 = 160 calls.
  Stage.IdleTimer = 2171;
  for (int f = 0; f < 160; ++f) InputFrame({});
  EXPECT_EQ(Stage.IdleTimer, 2171);
}

// Character 3 has two outcomes: in the open, 2010 calls unlock 26 with no wind-back yet; 421 more
// end at 2191 instead of 2431, so the count was set back along the way without unlocking 27.
TEST_F(IdleInputTest, ChibiVaFliesInTheOpenAndFailsUnderABlock) {
  Stage.CharacterNo = 3;
  for (int f = 0; f < 2010; ++f) InputFrame({});
  EXPECT_TRUE(Unlocked(26));
  EXPECT_EQ(Stage.IdleTimer, 2010);
  for (int f = 0; f < 421; ++f) InputFrame({});
  EXPECT_EQ(Stage.IdleTimer, 2191);
  EXPECT_FALSE(Unlocked(27));

  BuildStage(OpenField());
  Stage.CharacterNo = 3;
  // A block in the cell above the player at (9, 12) gives the failing variant: 1911 calls unlock
  // 27 and leave 1831, and that tail loops every 80 calls.
  SetCell(9, 11, tcBlock);
  for (int f = 0; f < 1911; ++f) InputFrame({});
  EXPECT_TRUE(Unlocked(27));
  EXPECT_EQ(Stage.IdleTimer, 1831);
  for (int f = 0; f < 80; ++f) InputFrame({});
  EXPECT_EQ(Stage.IdleTimer, 1831);
}

TEST_F(IdleInputTest, WhatStopsTheIdleCount) {
  struct Case {
    const char* name;
    std::function<void()> setup;
    TKeys keys;
    bool counts;
  };
  const Case cases[] = {
      {"standing", [] {}, {}, true},
      {"holding up", [] {}, {.up = true}, true},
      {"holding down", [] {}, {.down = true}, true},
      {"left against a wall", [] { SetCell(8, 12, tcBlock); }, {.left = true}, false},
      {"facing front", [] { Stage.PlayerFacing = fcFront; }, {}, false},
      {"open gate", [] { SetCell(9, 12, tcGateOpen); }, {}, false},
      {"updraft", [] { SetCell(9, 12, tcUpdraft); }, {}, false},
      {"sealed floor", [] { Stage.SealedGlow = 1; }, {}, false},
      {"held in a warp", [] { Stage.WarpHooked = 1; }, {}, false},
      {"conveyor ride",
       [] {
         Stage.PlayerAction = paConveyLeft;
         Stage.ActionFrames = 4;
       },
       {},
       false},
      {"putting down",
       [] {
         Stage.PlayerAction = paPutDown;
         Stage.ActionFrames = 4;
       },
       {},
       false},
      {"putting down, last step",
       [] {
         Stage.PlayerAction = paPutDownEnd;
         Stage.ActionFrames = 4;
       },
       {},
       true},
      {"ladder over a hole",
       [] {
         // A ladder cell only stops the count when the cell below is empty; over a block, or over
         // an updraft while not carrying, it still counts.
         SetCell(9, 12, tcLadder);
         SetCell(9, 13, tcEmpty);
       },
       {},
       false},
      {"ladder over a block", [] { SetCell(9, 12, tcLadder); }, {}, true},
      {"ladder over an updraft",
       [] {
         SetCell(9, 12, tcLadder);
         SetCell(9, 13, tcUpdraft);
       },
       {},
       true},
      {"ladder over an updraft, carrying",
       [] {
         SetCell(9, 12, tcLadder);
         SetCell(9, 13, tcUpdraft);
         Stage.CarryFlag = 1;
       },
       {},
       false},
  };
  for (const Case& c : cases) {
    BuildStage(OpenField());
    // Starting at 100 tells a reset (0) apart from a count that ran (101).
    Stage.IdleTimer = 100;
    c.setup();
    InputFrame(c.keys);
    EXPECT_EQ(Stage.IdleTimer, c.counts ? 101 : 0) << c.name;
  }
}

TEST_F(IdleInputTest, FrontCounterWindsBackBeforeUnlocking) {
  // Per character: FrontTimer after the unlocking call, and the call that passes the threshold;
  // characters 0 to 4 unlock achievements 29 to 33.
  const std::int32_t windBack[5] = {314, 306, 301, 326, 304};
  const int passes[5] = {452, 428, 415, 421, 416};
  for (std::uint8_t ch = 0; ch < 5; ++ch) {
    BuildStage(OpenField());
    Results = {};
    Stage.CharacterNo = ch;
    Stage.PlayerFacing = fcFront;
    for (int f = 1; f < passes[ch]; ++f) InputFrame({});
    EXPECT_EQ(Stage.FrontTimer, passes[ch] - 1);
    InputFrame({});
    EXPECT_EQ(Stage.FrontTimer, windBack[ch]) << int(ch);
    EXPECT_TRUE(Unlocked(29 + ch)) << int(ch);
  }
  // Facing front in an open gate or on a forbidden floor: no count.
  BuildStage(OpenField());
  Stage.PlayerFacing = fcFront;
  Stage.FrontTimer = 40;
  // With a forbidden floor underfoot the front counter is zeroed, not held.
  Stage.ForbiddenGlow = 1;
  InputFrame({});
  EXPECT_EQ(Stage.FrontTimer, 0);
}

TEST_F(IdleInputTest, EscPausesNormalPlayOnly) {
  // White back buffer, and a black shade sheet except a grey 0x3F3F3F block at x 64 to 95; grey at
  // both corners after Esc shows the pause shading covers the screen from that block.
  Surfaces.BackBuffer.Resize(640, 480, 0xFFFFFF);
  Surfaces.AssetBitmaps[shShades].Resize(256, 32, 0x000000);
  for (int y = 0; y < 32; ++y)
    for (int x = 64; x < 96; ++x) Surfaces.AssetBitmaps[shShades].At(x, y) = 0x3F3F3F;
  InputFrame({.esc = true});
  EXPECT_EQ(MainUnit.GameState, gsPause);
  EXPECT_EQ(MainUnit.PauseMenuOpen, 1);
  EXPECT_EQ(MainUnit.MenuFrame, 0);
  EXPECT_EQ(Input.KeyLatch, 1);
  EXPECT_EQ(Surfaces.BackBuffer.At(0, 0), 0x3F3F3Fu);
  EXPECT_EQ(Surfaces.BackBuffer.At(639, 479), 0x3F3F3Fu);

  // In replay and demo modes Esc does not pause, yet it still sets the latch.
  for (std::uint8_t mode : {pmReplay, pmDemo}) {
    MainUnit = {};
    MainUnit.GameState = gsPlay;
    MainUnit.PlayMode = mode;
    Input = {};
    InputFrame({.esc = true});
    EXPECT_EQ(MainUnit.GameState, gsPlay);
    EXPECT_EQ(Input.KeyLatch, 1);
  }
  // Latched: nothing.
  MainUnit = {};
  MainUnit.GameState = gsPlay;
  InputFrame({.esc = true});
  EXPECT_EQ(MainUnit.GameState, gsPlay);
  // Resets the bitmaps resized here so they don't carry into later tests.
  Surfaces = {};
}

}  // namespace
}  // namespace rules
