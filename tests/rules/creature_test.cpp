// The hidden creature: its placement in the largest closed pocket by the
// game's random draws, its flight inside the pocket, fire and drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/results.h"
#include "model/stage_model.h"
#include "platform/draw_log.h"
#include "rules/creature.h"
#include "services/main_unit.h"
#include "services/surfaces.h"
#include "setup_stage_fixture.h"

namespace rules_a {
namespace {

// The game's generator, stepped apart from the game's own state.
struct Generator {
  int x;
  float Next() {
    x = (37 * x + 9) % 256;
    return static_cast<float>(x) / 255.0f;
  }
};

// A stage with a closed pocket at columns 10-12, rows 3-5 (floor on row 6),
// and the player's part below.
TRows PocketStage() {
  TRows rows = Walled();
  for (int x = 9; x <= 13; ++x) {
    Put(rows, x, 2, "##");
    Put(rows, x, 6, "##");
  }
  for (int y = 2; y <= 6; ++y) {
    Put(rows, 9, y, "##");
    Put(rows, 13, y, "##");
  }
  Put(rows, 2, 13, "P>");
  return rows;
}

class CreatureTest : public StageRulesTest {
 protected:
  bool Unlocked(int no) { return MarkIsSet(mlAchievement, no); }
};

TEST_F(CreatureTest, HidesOnAFloorCellOfAClosedPocket) {
  MainUnit.RandomState = 77;
  Build(PocketStage());
  ASSERT_EQ(Stage.CreaturePresent, 1);
  // The three floor cells (10..12, 5) draw in column order; the highest wins.
  Generator g{77};
  int best = 0;
  int bestX = 0;
  for (int x = 10; x <= 12; ++x) {
    const int draw = static_cast<int>(g.Next() * 250.0f) + 1;
    if (draw > best) {
      best = draw;
      bestX = x;
    }
  }
  const int timer = 500 + static_cast<int>(g.Next() * 200.0f);
  EXPECT_EQ(Stage.CreatureX, bestX * 32);
  EXPECT_EQ(Stage.CreatureY, 5 * 32 + 8);
  EXPECT_EQ(Stage.CreatureTimer, timer);
  EXPECT_EQ(MainUnit.RandomState, g.x) << "one draw per candidate, one for the timer";
  EXPECT_EQ(Stage.CreatureState, 0);
  EXPECT_EQ(Stage.CreatureCycles, 5);
  EXPECT_EQ(Stage.CreatureFrame, 2);
  EXPECT_TRUE(Unlocked(acCreatureFound));
}

// Below the field counts as wall, as everywhere outside it: a pocket whose
// floor is the field's lower edge (a stage the readers would refuse, its
// bottom border being open) hides the creature in its bottom row.
TEST_F(CreatureTest, BelowTheFieldIsWallForTheHidingPlace) {
  MainUnit.RandomState = 77;
  TRows rows = Walled();
  for (int x = 9; x <= 13; ++x) Put(rows, x, 11, "##");
  for (int y = 11; y <= 14; ++y) {
    Put(rows, 9, y, "##");
    Put(rows, 13, y, "##");
  }
  for (int x = 10; x <= 12; ++x) Put(rows, x, 14, "..");
  Put(rows, 2, 13, "P>");
  Build(rows);
  ASSERT_EQ(Stage.CreaturePresent, 1);
  EXPECT_GE(Stage.CreatureX, 10 * 32);
  EXPECT_LE(Stage.CreatureX, 12 * 32);
  EXPECT_EQ(Stage.CreatureY, 14 * 32 + 8);
}

TEST_F(CreatureTest, NoCreatureWithoutAClosedEmptyPocket) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::pair<int, int>, const char*>> cells;
  };
  const std::vector<Case> cases = {
      {"the pocket is open to the player", {{{11, 6}, ".."}}},
      {"an object lies in the pocket", {{{11, 4}, "k."}}},
      {"a ladder touches the pocket", {{{11, 6}, "H="}}},
      {"no empty 2 x 2 square", {{{11, 3}, "##"}, {{11, 4}, "##"}, {{11, 5}, "##"}}},
  };
  for (const Case& c : cases) {
    TRows rows = PocketStage();
    for (const auto& cell : c.cells) Put(rows, cell.first.first, cell.first.second, cell.second);
    ResetResults();
    MainUnit.RandomState = 5;
    Build(rows);
    EXPECT_EQ(Stage.CreaturePresent, 0) << c.name;
    EXPECT_EQ(MainUnit.RandomState, 5) << c.name << ": no draws";
    EXPECT_FALSE(Unlocked(acCreatureFound)) << c.name;
  }
}

TEST_F(CreatureTest, PocketWithoutAWallFloorGivesNoCandidate) {
  TRows rows = PocketStage();
  for (int x = 10; x <= 12; ++x) Put(rows, x, 6, "Ic");  // the ice reaches the player's side
  for (int x = 10; x <= 12; ++x) Put(rows, x, 7, "##");
  MainUnit.RandomState = 5;
  Build(rows);
  EXPECT_EQ(Stage.CreaturePresent, 0);
}

TEST_F(CreatureTest, TheLargestOfTwoPocketsIsChosen) {
  TRows rows = PocketStage();
  // A second, larger pocket at columns 3-7, rows 3-4, floor on row 5.
  for (int x = 2; x <= 8; ++x) {
    Put(rows, x, 2, "##");
    Put(rows, x, 5, "##");
  }
  for (int y = 2; y <= 5; ++y) {
    Put(rows, 2, y, "##");
    Put(rows, 8, y, "##");
  }
  MainUnit.RandomState = 200;
  Build(rows);
  ASSERT_EQ(Stage.CreaturePresent, 1);
  EXPECT_GE(Stage.CreatureX, 3 * 32);
  EXPECT_LE(Stage.CreatureX, 7 * 32);
  EXPECT_EQ(Stage.CreatureY, 4 * 32 + 8);
}

TEST_F(CreatureTest, EqualPocketsBothDraw) {
  // Two 2 x 2 pockets side by side: four candidates in column order.
  TRows rows = Walled();
  for (int x = 3; x <= 9; ++x) {
    Put(rows, x, 2, "##");
    Put(rows, x, 5, "##");
  }
  for (int y = 2; y <= 5; ++y) {
    Put(rows, 3, y, "##");
    Put(rows, 6, y, "##");
    Put(rows, 9, y, "##");
  }
  Put(rows, 2, 13, "P>");
  for (int seed = 0; seed < 256; seed += 37) {
    MainUnit.RandomState = seed;
    Build(rows);
    Generator g{seed};
    int best = 0;
    int bestX = 0;
    for (int x : {4, 5, 7, 8}) {
      const int draw = static_cast<int>(g.Next() * 250.0f) + 1;
      if (draw > best) {
        best = draw;
        bestX = x;
      }
    }
    ASSERT_EQ(Stage.CreaturePresent, 1);
    EXPECT_EQ(Stage.CreatureX, bestX * 32) << "seed " << seed;
  }
}

TEST_F(CreatureTest, APocketOfAHundredAndTwoCellsIsCountedOnce) {
  // Region sizes near the mark values must not be taken for marks.
  for (int size : {100, 101, 102, 103}) {
    TRows rows = Walled();
    for (int x = 1; x <= 18; ++x) Put(rows, x, 7, "##");
    // Rows 1-6 of columns 1-17 hold 102 cells; walls trim it to `size`.
    for (int y = 1; y <= 6; ++y) Put(rows, 18, y, "##");
    for (int k = 0; k < 102 - size; ++k) Put(rows, 17, 1 + k, "##");
    Put(rows, 2, 13, "P>");
    MainUnit.RandomState = 9;
    Build(rows);
    ASSERT_EQ(Stage.CreaturePresent, 1) << size;
    EXPECT_EQ(Stage.CreatureY, 6 * 32 + 8) << size;
  }
}

// Runs the creature for many frames in the pocket of a stage and checks at
// every frame that its flying box stays in empty cells.
TEST_F(CreatureTest, FliesInsideItsPocketAndComesBackToRest) {
  TRows rows = Walled();
  // A pocket of columns 5-12, rows 3-8, floor on row 9.
  for (int x = 4; x <= 13; ++x) {
    Put(rows, x, 2, "##");
    Put(rows, x, 9, "##");
  }
  for (int y = 2; y <= 9; ++y) {
    Put(rows, 4, y, "##");
    Put(rows, 13, y, "##");
  }
  Put(rows, 8, 6, "##");  // a pillar to bounce off
  Put(rows, 2, 13, "P>");
  auto emptyAt = [](int px, int py) { return Stage.WorkMap[CellIndex(px / 32, py / 32)] == tcEmpty; };
  int flights = 0;
  int rests = 0;
  for (int seed : {3, 99, 180}) {
    MainUnit.RandomState = seed;
    Build(rows);
    ASSERT_EQ(Stage.CreaturePresent, 1);
    std::uint8_t before = 0;
    for (int frame = 0; frame < 20000; ++frame) {
      UpdateHiddenCreature();
      const auto& S = Stage;
      const int st = S.CreatureState;
      if (st >= 2 && st <= 4) {
        const int x0 = S.CreatureX + 4;
        const int y0 = S.CreatureY + 5;
        ASSERT_TRUE(emptyAt(x0, y0 + 1) && emptyAt(x0 + 23, y0 + 1) && emptyAt(x0, y0 + 17) &&
                    emptyAt(x0 + 23, y0 + 17))
            << "seed " << seed << " frame " << frame << " at " << S.CreatureX << "," << S.CreatureY;
        ASSERT_GE(S.CreatureStepX, 2);
        ASSERT_GE(S.CreatureStepY, 2);
      }
      if (before >= 2 && before <= 4 && st == 5) ++flights;
      if (before == 6 && st == 0) {
        ++rests;
        // At rest it sits on a wall.
        EXPECT_EQ(Stage.WorkMap[CellIndex((S.CreatureX + 12) / 32, (S.CreatureY + 24) / 32)], tcBlock);
      }
      before = static_cast<std::uint8_t>(st);
    }
  }
  EXPECT_GT(flights, 0);
  EXPECT_GT(rests, 0);
}

class CreatureStateTest : public CreatureTest {
 protected:
  // Builds the stage and puts the creature at pixel (x, y) in `state`.
  void Start(const TRows& rows, int x, int y, std::uint8_t state) {
    Build(rows);
    Stage.CreaturePresent = 1;
    Stage.CreatureX = x;
    Stage.CreatureY = y;
    Stage.CreatureState = state;
    Stage.CreatureStepX = 2;
    Stage.CreatureStepY = 3;
  }
};

TEST_F(CreatureStateTest, TriesToClimbOutAtEightHundred) {
  // Find seeds whose next draw passes or fails the test r >= 7 - Cycles.
  for (bool pass : {true, false}) {
    int seed = 0;
    for (; seed < 256; ++seed) {
      Generator g{seed};
      const int r = static_cast<int>(g.Next() * 10.0f);
      if ((r >= 7 - 5) == pass) break;
    }
    TRows rows = Walled();
    rules_a::Put(rows, 2, 13, "P>");
    Start(rows, 320, 200, 0);
    Stage.CreatureCycles = 5;
    Stage.CreatureTimer = 798;
    MainUnit.RandomState = seed;
    UpdateHiddenCreature();
    EXPECT_EQ(Stage.CreatureState, 0);
    EXPECT_EQ(Stage.CreatureTimer, 799);
    UpdateHiddenCreature();
    if (pass) {
      EXPECT_EQ(Stage.CreatureState, 1);
      EXPECT_EQ(Stage.CreatureTimer, 0);
      EXPECT_EQ(Stage.CreatureCycles, 0);
    } else {
      Generator g{seed};
      g.Next();
      EXPECT_EQ(Stage.CreatureState, 0);
      EXPECT_EQ(Stage.CreatureTimer, 800 - 200 - static_cast<int>(g.Next() * 200.0f));
      EXPECT_EQ(Stage.CreatureCycles, 6);
    }
  }
}

TEST_F(CreatureStateTest, ClimbsOutOfTheFloorThenLiftsOff) {
  struct Case {
    bool wallAbove;
    int netRise;
    int updates;
  };
  // Open above: 13 pixels up, 5 down, lift-off at the 137th update. A wall
  // over its cell stops the rise after 9 pixels, once its top pixel would
  // enter the wall's cell, and skips the rest of the rise's time.
  for (const Case c : {Case{false, 8, 137}, Case{true, 4, 124}}) {
    TRows rows = Walled();
    rules_a::Put(rows, 2, 13, "P>");
    if (c.wallAbove) rules_a::Put(rows, 6, 7, "##");
    Start(rows, 6 * 32, 8 * 32 + 8, 1);
    Stage.CreatureTimer = 0;
    int updates = 0;
    while (Stage.CreatureState == 1 && updates < 300) {
      UpdateHiddenCreature();
      ++updates;
    }
    EXPECT_EQ(updates, c.updates) << c.wallAbove;
    EXPECT_EQ(Stage.CreatureY, 8 * 32 + 8 - c.netRise) << c.wallAbove;
    EXPECT_EQ(Stage.CreatureState, 2);
    EXPECT_EQ(Stage.CreatureTimer, 20);
    EXPECT_EQ(Stage.CreatureStepX, 2);
    EXPECT_EQ(Stage.CreatureStepY, 3);
    EXPECT_EQ(Stage.CreatureDirY, 1);
  }
}

TEST_F(CreatureStateTest, LandsOnlyOnWalls) {
  struct Case {
    const char* floor;
    bool lands;
  };
  for (const Case c : {Case{"##", true}, Case{"Ic", false}, Case{"Fb", false}}) {
    TRows rows = Walled();
    rules_a::Put(rows, 2, 13, "P>");
    for (int y = 5; y <= 8; ++y)
      for (int x = 5; x <= 8; ++x) rules_a::Put(rows, x, y, c.floor);
    Start(rows, 6 * 32, 3 * 32, 4);
    Stage.CreatureTimer = 1;
    Stage.CreatureCycles = 10;  // no draw beats it: it looks for ground
    Stage.CreatureStepX = 2;
    Stage.CreatureStepY = 2;
    UpdateHiddenCreature();
    if (c.lands) {
      EXPECT_EQ(Stage.CreatureState, 5) << c.floor;
      EXPECT_EQ(Stage.CreatureTimer, 0);
    } else {
      EXPECT_TRUE(Stage.CreatureState == 2 || Stage.CreatureState == 7) << c.floor;
      EXPECT_EQ(Stage.CreatureCycles, 10);
      EXPECT_EQ(Stage.CreatureDirY, 0) << "it heads down";
    }
  }
}

TEST_F(CreatureStateTest, BreathesFireOnlyWithRoomAhead) {
  struct Case {
    std::uint8_t dirX;
    bool wallAhead;
    std::uint8_t altBefore;
    std::uint8_t state;
  };
  for (const Case c :
       {Case{0, false, 0, 8}, Case{1, false, 0, 8}, Case{0, true, 0, 2}, Case{1, true, 0, 2}, Case{0, false, 1, 2}}) {
    TRows rows = Walled();
    rules_a::Put(rows, 2, 13, "P>");
    // The creature at (256, 200): the flame's cells are column 9 ahead or 7 behind.
    if (c.wallAhead) rules_a::Put(rows, c.dirX == 0 ? 9 : 7, 6, "##");
    Start(rows, 256, 200, 7);
    Stage.CreatureDirX = c.dirX;
    Stage.CreatureAltPoseBefore = c.altBefore;
    Stage.CreatureAltPose = 1;
    UpdateHiddenCreature();
    EXPECT_EQ(Stage.CreatureState, c.state) << int(c.dirX) << c.wallAhead << int(c.altBefore);
    EXPECT_EQ(Stage.CreatureTimer, c.state == 8 ? 108 : 20);
  }
  // The achievement comes 51 updates into the fire.
  int unlockedAt = -1;
  for (int i = 1; i <= 108 && unlockedAt < 0; ++i) {
    UpdateHiddenCreature();
    if (Unlocked(acCreatureBreathedFire)) unlockedAt = i;
  }
  EXPECT_EQ(unlockedAt, -1) << "the last case flew on";

  TRows rows = Walled();
  rules_a::Put(rows, 2, 13, "P>");
  Start(rows, 256, 200, 7);
  Stage.CreatureAltPoseBefore = 0;
  UpdateHiddenCreature();
  ASSERT_EQ(Stage.CreatureState, 8);
  for (int i = 1; i <= 108 && unlockedAt < 0; ++i) {
    UpdateHiddenCreature();
    if (Unlocked(acCreatureBreathedFire)) unlockedAt = i;
  }
  EXPECT_EQ(unlockedAt, 51);
}

TEST_F(CreatureStateTest, DrawsByStateAndPose) {
  struct Case {
    const char* name;
    std::uint8_t state, dirX, alt, frame;
    int timer;
    std::vector<int> body;   // srcX, pictureY, maskY, w, h, destX, destY
    std::vector<int> flame;  // empty: no flame
  };
  const int X = 200;
  const int Y = 100;
  const std::vector<Case> cases = {
      {"resting hidden", 0, 0, 0, 3, 0, {64, 96, 216, 32, 24, X, Y}, {}},
      {"climbing out", 1, 0, 0, 3, 50, {96, 96, 216, 32, 24, X, Y}, {}},
      {"settling", 6, 1, 0, 1, 0, {32, 96, 216, 32, 24, X, Y}, {}},
      {"flying right", 2, 0, 0, 1, 30, {24, 0, 120, 24, 24, X + 4, Y + 5}, {}},
      {"flying left", 3, 1, 0, 2, 30, {48, 24, 144, 24, 24, X + 4, Y + 5}, {}},
      {"alternate right, state 3", 3, 0, 1, 0, 60, {0, 48, 168, 24, 24, X + 4, Y + 5}, {}},
      {"alternate pose waits in state 2", 2, 1, 1, 0, 19, {0, 24, 144, 24, 24, X + 4, Y + 5}, {}},
      {"alternate left, state 2 late", 2, 1, 1, 0, 18, {0, 72, 192, 24, 24, X + 4, Y + 5}, {}},
      {"state 4 hovering drops it", 4, 0, 1, 0, 23, {0, 0, 120, 24, 24, X + 4, Y + 5}, {}},
      {"never in state 7", 7, 0, 1, 0, 20, {0, 0, 120, 24, 24, X + 4, Y + 5}, {}},
      {"fire right, first flame",
       8,
       0,
       0,
       1,
       55,
       {24, 48, 168, 24, 24, X + 4, Y + 5},
       {0, 0, 20, 24, 20, X + 25, Y + 8}},
      {"fire left, last flame",
       8,
       1,
       0,
       1,
       42,
       {24, 72, 192, 24, 24, X + 4, Y + 5},
       {168, 0, 20, 24, 20, X - 17, Y + 8}},
      {"fire, no flame yet", 8, 0, 0, 1, 100, {24, 48, 168, 24, 24, X + 4, Y + 5}, {}},
      {"fire ending", 8, 0, 0, 1, 17, {24, 0, 120, 24, 24, X + 4, Y + 5}, {}},
  };
  for (const Case& c : cases) {
    auto& S = Stage;
    S.CreaturePresent = 1;
    S.CreatureX = X;
    S.CreatureY = Y;
    S.CreatureState = c.state;
    S.CreatureDirX = c.dirX;
    S.CreatureAltPose = c.alt;
    S.CreatureFrame = c.frame;
    S.CreatureTimer = c.timer;
    plat::EnableDrawLog();
    DrawHiddenCreature();
    plat::DisableDrawLog();
    const auto& rec = plat::DrawLog.Records;
    ASSERT_EQ(rec.size(), c.flame.empty() ? 1u : 2u) << c.name;
    EXPECT_EQ(rec[0].src, &Surfaces.AssetBitmaps[shCreature]) << c.name;
    EXPECT_EQ(rec[0].dest, &Surfaces.BackBuffer) << c.name;
    EXPECT_EQ(rec[0].args, c.body) << c.name;
    if (!c.flame.empty()) {
      EXPECT_EQ(rec[1].src, &Surfaces.AssetBitmaps[shSmallSprites]) << c.name;
      EXPECT_EQ(rec[1].args, c.flame) << c.name;
    }
  }
  Stage.CreaturePresent = 0;
  plat::EnableDrawLog();
  DrawHiddenCreature();
  plat::DisableDrawLog();
  EXPECT_TRUE(plat::DrawLog.Records.empty());
}

}  // namespace
}  // namespace rules_a
