// The stand launch's twenty-frame dip and the launch outcome chosen in its
// last frame.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "action_fixture.h"
#include "actions/action_cells.h"
#include "model/stage_model.h"
#include "services/music.h"

namespace actions_test {
namespace {

constexpr int PX = 9;
constexpr int PY = 10;

using TCells = std::vector<std::pair<std::pair<int, int>, const char*>>;

class LaunchTest : public ActionsTest {
 protected:
  // The player at (x, y) on a stand of the given token.
  void Scene(const char* stand, const TCells& cells = {}, int x = PX, int y = PY) {
    TRows rows = Walled();
    Put(rows, x, y + 1, stand);
    if (y + 2 < 14) Put(rows, x, y + 2, "##");
    for (const auto& [at, token] : cells) Put(rows, x + at.first, y + at.second, token);
    Build(rows);
    PlacePlayer(x, y, fcRight);
    Stage.StandKind = std::string(stand) == "Js" ? 1 : 2;
    Stage.StandIndex = 1;
    Stage.PoseCode = 0;
  }
};

TEST_F(LaunchTest, DipScriptOnBothStands) {
  struct StandCase {
    const char* token;
    std::vector<int> phases;  // after the runs with ActionFrames 20..1
  };
  const StandCase cases[] = {
      {"Js", {1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 0, 0, 0}},
      {"J1", {1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4}},
  };
  const float dip[] = {0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.4f, 0.4f, 0.4f, 0.4f,
                       0.4f, 0.4f, 0.4f, 0.4f, 0.2f, 0.2f, 0.2f, 0.0f, 0.0f, 0.0f};
  const int walk[] = {1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 3, 3, 3, 3, 3};
  for (const StandCase& c : cases) {
    SCOPED_TRACE(c.token);
    Scene(c.token);
    Start(paStandLaunch, 20, 0);
    Stage.PoseCode = 3;
    for (int run = 0; run < 20; ++run) {
      Step();
      const std::uint8_t phase =
          Stage.StandKind == 1 ? Stage.JumpStandObjects.StandPhase[1] : Stage.OneShotStandObjects.StandPhase[1];
      EXPECT_EQ(phase, c.phases[static_cast<std::size_t>(run)]) << "run " << run;
      EXPECT_NEAR(Stage.PlayerY, PY + dip[run], 1e-5) << "run " << run;
      EXPECT_EQ(Stage.WalkFrame, walk[run]) << "run " << run;
      if (run == 14) {
        EXPECT_EQ(Stage.PoseCode, 0);
      }
    }
    EXPECT_EQ(sounds_, (std::vector<TSound>{{SndStandLaunch, 0}}));
    // The frame-0 step: snapped, back at rest, launched two cells; the rise
    // makes its first step in the next frame.
    Step();
    EXPECT_FLOAT_EQ(Stage.PlayerY, PY);
    EXPECT_EQ(Stage.PlayerAction, paRiseCarrying);
    EXPECT_EQ(Stage.ActionFrames, 11);
    EXPECT_EQ(Stage.JumpStandObjects.StandPhase[1] + Stage.OneShotStandObjects.StandPhase[1], 0);
  }
}

struct OutcomeCase {
  const char* name;
  TCells cells;
  int row;
  std::uint8_t carry;
  std::uint8_t poseCode;
  std::uint8_t wantAction;
  std::uint8_t wantFrames;  // after the call
  float wantDy;             // PlayerY - row after the call
  bool refused;
};

TEST_F(LaunchTest, LaunchOutcome) {
  const OutcomeCase cases[] = {
      {"free: two-cell rise", {}, PY, 0, 0, paRiseCarrying, 11, 0, false},
      {"carrying, room: rise", {}, PY, 1, 0, paRiseCarrying, 6, 0, false},
      {"cloud above", {{{0, -1}, "Cl"}}, PY, 0, 0, paRise, 8, 0, false},
      {"cloud above beats a carried row 2", {{{0, -1}, "Cl"}}, 2, 1, 0, paRise, 8, 0, false},
      {"block above", {{{0, -1}, "##"}}, PY, 0, 0, paNone, 0, 0, true},
      {"in an open gate", {{{0, 0}, "G."}}, PY, 0, 0, paNone, 0, 0, true},
      {"top row", {}, 1, 0, 0, paNone, 0, 0, true},
      {"second row", {}, 2, 0, 0, paRiseCarrying, 11, 0, false},
      {"second row carrying", {}, 2, 1, 0, paNone, 0, 0, true},
      {"balloon two above over a free cell", {{{0, -2}, "Bl"}}, PY, 0, 0, paNone, 0, 0, true},
      {"balloon three above over free cells", {{{0, -3}, "Bl"}}, PY, 0, 0, paNone, 0, 0, true},
      {"carrying, blocked above the load", {{{0, -2}, "##"}}, PY, 1, 0, paNone, 0, 0, true},
      {"carrying, one free cell, straight", {{{0, -3}, "##"}}, PY, 1, 0, paRise, 8, 0, false},
      {"carrying, one free cell, right: hop", {{{0, -3}, "##"}}, PY, 1, 1, paRiseToHopRight, 3, -0.175f, false},
      {"carrying, one free cell, left: hop", {{{0, -3}, "##"}}, PY, 1, 2, paRiseToHopLeft, 3, -0.175f, false},
      {"carrying, right, object about to drop beside: straight",
       {{{0, -3}, "##"}, {{1, -3}, "Js"}, {{1, -4}, "##"}},
       PY,
       1,
       1,
       paRise,
       8,
       0,
       false},
      {"carrying, right, wall beside: drift",
       {{{0, -3}, "##"}, {{1, 0}, "##"}},
       PY,
       1,
       1,
       paRiseToDriftRight,
       3,
       -0.175f,
       false},
      {"carrying, right, blocked side: straight", {{{0, -3}, "##"}, {{1, -1}, "##"}}, PY, 1, 1, paRise, 8, 0, false},
  };
  for (const OutcomeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Scene("Js", c.cells, PX, c.row);
    Stage.CarryFlag = c.carry;
    Stage.PoseCode = c.poseCode;
    contacts_ = 0;
    sounds_.clear();
    Start(paStandLaunch, 0, 0);
    Step();
    EXPECT_EQ(Stage.PlayerAction, c.wantAction);
    EXPECT_EQ(Stage.ActionFrames, c.wantFrames);
    EXPECT_NEAR(Stage.PlayerY - c.row, c.wantDy, 1e-5);
    EXPECT_EQ(Stage.StandLaunched, c.refused ? 1 : 0);
    EXPECT_EQ(contacts_, c.refused ? 1 : 0);
  }
}

TEST_F(LaunchTest, FallingObjectCloseAboveGivesAOneCellRise) {
  Scene("Js", {{{0, -6}, "Bl"}, {{0, -1}, "k."}});
  auto& B = Stage.BalloonObjects;
  B.Y[1] = PY - 3.6f;  // falling, less than four rows up, free cells under it
  B.State[1] = 1;
  Start(paStandLaunch, 0, 0);
  Step();
  EXPECT_EQ(Stage.PlayerAction, paRise);
  EXPECT_EQ(Stage.ActionFrames, 8);
  EXPECT_EQ(Stage.ActionAnim, 1);
}

// A balloon falling in the player's column, `gap` rows above him: how far
// the launch takes him, at each rule's distance and one row beyond it. A
// one-cell rise runs 8 frames; the rise of several cells 12 frames without
// a load and 7 with one (the call's own frame already counted: 11 and 6).
TEST_F(LaunchTest, FallingObjectInTheColumnTable) {
  struct FallCase {
    const char* name;
    TCells cells;
    float gap;
    std::uint8_t carry;
    std::uint8_t wantAction;
    std::uint8_t wantFrames;
    std::uint8_t wantPose;
  };
  const FallCase cases[] = {
      {"key above, falling 3.9 up: one cell", {{{0, -1}, "k."}}, 3.9f, 0, paRise, 8, 1},
      {"key above, falling 4 up: several cells", {{{0, -1}, "k."}}, 4.0f, 0, paRiseCarrying, 11, 10},
      {"key two above, falling 5.9 up: several cells", {{{0, -2}, "k."}}, 5.9f, 0, paRiseCarrying, 11, 10},
      {"key two above, updraft above, falling 5.9 up",
       {{{0, -1}, "^^"}, {{0, -2}, "k."}},
       5.9f,
       0,
       paRiseCarrying,
       11,
       18},
      {"carrying, ladder above, falling 4.9 up: one cell", {{{0, -1}, "H="}}, 4.9f, 1, paRise, 8, 2},
      {"carrying, ladder above, falling 5 up: several cells", {{{0, -1}, "H="}}, 5.0f, 1, paRiseCarrying, 6, 10},
      {"carrying, ladder two above, falling 4.9 up: one cell", {{{0, -2}, "H="}}, 4.9f, 1, paRise, 8, 1},
      {"carrying, ladder two above, falling 5 up: several cells", {{{0, -2}, "H="}}, 5.0f, 1, paRiseCarrying, 6, 10},
      {"carrying, nothing falls: several cells", {}, 0.0f, 1, paRiseCarrying, 6, 10},
  };
  for (const FallCase& c : cases) {
    SCOPED_TRACE(c.name);
    TCells cells = c.cells;
    if (c.gap > 0) cells.push_back({{0, -7}, "Bl"});
    Scene("Js", cells);
    Stage.CarryFlag = c.carry;
    Stage.PlayerPose = 3;
    if (c.gap > 0) {
      auto& B = Stage.BalloonObjects;
      ASSERT_EQ(B.Count, 1);
      B.Y[1] = static_cast<float>(PY - c.gap);
      B.State[1] = 1;
    }
    Start(paStandLaunch, 0, 0);
    Step();
    EXPECT_EQ(Stage.PlayerAction, c.wantAction);
    EXPECT_EQ(Stage.ActionFrames, c.wantFrames);
    EXPECT_EQ(Stage.PlayerPose, c.wantPose);
    EXPECT_EQ(Stage.StandLaunched, 0);
  }
}

// Two objects falling under two updrafts: the balloon, 5.5 rows up, is too
// far for a one-cell rise but marks the launch-rise pose (18); the one-shot
// stand after it, 3.6 rows up, makes the rise one cell, and that rise keeps
// a pose of 10 or more as 17. Without the balloon the same rise takes pose 2.
TEST_F(LaunchTest, FarFallingObjectLeavesItsPoseToTheOneCellRise) {
  for (const bool balloon : {true, false}) {
    SCOPED_TRACE(balloon ? "balloon and stand" : "stand only");
    TCells cells = {{{0, -1}, "^^"}, {{0, -2}, "^^"}, {{0, -8}, "J1"}};
    if (balloon) cells.push_back({{0, -7}, "Bl"});
    Scene("Js", cells);
    Stage.PlayerPose = 3;
    if (balloon) {
      ASSERT_EQ(Stage.BalloonObjects.Count, 1);
      Stage.BalloonObjects.Y[1] = PY - 5.5f;
      Stage.BalloonObjects.State[1] = 1;
    }
    auto& O = Stage.OneShotStandObjects;
    ASSERT_EQ(O.Count, 1);
    O.Y[1] = PY - 3.6f;
    O.State[1] = 1;
    Start(paStandLaunch, 0, 0);
    Step();
    EXPECT_EQ(Stage.PlayerAction, paRise);
    EXPECT_EQ(Stage.ActionFrames, 8);
    EXPECT_EQ(Stage.ActionAnim, 1);
    EXPECT_EQ(Stage.PlayerPose, balloon ? 17 : 2);
  }
}

TEST_F(LaunchTest, LaunchRisePoseUnderUpdraftAndGoal) {
  struct PoseCase {
    TCells cells;
    std::uint8_t before;
    std::uint8_t want;
  };
  const PoseCase cases[] = {
      {{{{0, -1}, "^^"}}, 3, 18},
      {{{{0, -1}, "GL"}}, 3, 22},
      {{}, 3, 10},
      {{}, 21, 21},
  };
  for (const PoseCase& c : cases) {
    Scene("Js", c.cells);
    Stage.PlayerPose = c.before;
    Start(paStandLaunch, 0, 0);
    Step();
    EXPECT_EQ(Stage.PlayerAction, paRiseCarrying);
    EXPECT_EQ(Stage.PlayerPose, c.want);
  }
}

}  // namespace
}  // namespace actions_test
