// The search's moves end where the player rests, and a move that never
// comes to rest is counted, never dropped. After a jump whose launch a
// falling balloon stopped he stands with the crouch's frame count for as
// long as no key acts: that is an idle moment, and a search through such
// jumps runs dry. A player carried to and fro between two belts for ever
// ends no move: the search counts every move it cut at its frame cap and
// is undecided, not dry, with one process or several and by fewest frames.
// Standing on a lift, that rest's frame count taken into the lift's controls
// holds him there for good: the freeze search finds the way to it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "content/stagelab/lab_common.h"
#include "content/stagelab/lab_engine.h"
#include "content/stagelab/lab_search.h"
#include "lab_game.h"
#include "model/stage_model.h"
#include "support/needs.h"
#include "support/run_folder.h"

namespace {

// A balloon high in a shaft over the player falls as play begins; a jump
// begun 40 frames in meets it in the launch, falling right above his head.
// The goal is walled in.
constexpr const char* kFallingBalloon = R"(# lab fixture
stage 6
StageCharacter 2
MusicNo 3
map
########################################
############Bl##########################
############..##########################
############..##########################
############..##########################
############..##########################
############..##########################
############..##########################
############..##########################
############..##############GL##########
########..........######################
########..........######################
########..........######################
########....P>....######################
########################################
end
)";

// A room with a balloon, and at its right end two belts that run towards
// each other (under cells 8,13 and 9,13): whoever steps onto them is
// carried to and fro for ever, whatever he holds. The goal is walled in.
constexpr const char* kBelts = R"(# lab fixture
stage 6
StageCharacter 2
MusicNo 3
map
########################################
##GL####################################
########################################
########################################
########################################
########################################
########################################
########################################
########################################
########################################
##....................##################
##....................##################
##....................##################
##P>......Bl..........##################
################>><<####################
end
)";

// The shaft's balloon falls over a player who stands on a lift (at 6,13,
// moving sideways, room to its left): a jump it stops leaves him resting on
// the lift with the crouch's frame count, and facing front (Down) he can
// take the controls (Z) with it. %s is the shaft's top cell: the balloon,
// or nothing.
constexpr const char* kLiftUnderTheShaft = R"(# lab fixture
stage 6
StageCharacter 2
MusicNo 3
map
########################################
############%s##########################
############..##########################
############..##########################
############..##########################
############..##########################
############..##########################
############..##########################
############..##############GL##########
########..........######################
########..........######################
########..........######################
########....P>....######################
########....L0##########################
########################################
end
)";

std::string LiftUnderTheShaft(const char* top) {
  std::string text = kLiftUnderTheShaft;
  text.replace(text.find("%s"), 2, top);
  return text;
}

#define START_OR_SKIP(game) \
  if (!(game).Started) BRIMAX_MISSING(harness::Need::Data) << "no game data in " << harness::BinaryPath("brimaxdata")

lab::TSearchLimits Limits() {
  lab::TSearchLimits l;
  l.Nodes = 20000;
  l.Seconds = 1e9;  // the state cap decides, the same on any machine
  return l;
}

std::string Describe(const lab::TSearchResult& r) {
  return std::string(lab::OutcomeName(r.Outcome)) + " after " + std::to_string(r.States) + " states, " +
         std::to_string(r.MovesCut) + " moves cut" + (r.Stopped.empty() ? "" : " (" + r.Stopped + ")");
}

TEST(SearchMoves, TheRestAfterAJumpAFallingBalloonStoppedIsIdle) {
  TLabGame game(kFallingBalloon);
  START_OR_SKIP(game);
  std::vector<std::uint8_t> keys(40, 0);
  keys.insert(keys.end(), 2, kDemoZ);
  ASSERT_EQ(lab::PlayKeys(keys), 42);
  // The crouch, to its end.
  for (int f = 0; f < 30 && Stage.PlayerAction >= paCloudPress1 && Stage.PlayerAction <= paCloudLaunch; ++f)
    lab::PlayKeys({0});
  ASSERT_EQ(Stage.PlayerAction, paNone) << "the launch was not stopped";
  ASSERT_EQ(Stage.ActionFrames, 6);
  EXPECT_TRUE(lab::Idle());
  // Nothing about him changes without a key, however long: the balloon
  // comes to rest on his head, and he stands as he stood.
  std::vector<std::uint8_t> rest;
  ASSERT_TRUE(lab::WaitForRest(200, rest));
  const std::uint64_t atRest = lab::StateKey();
  lab::PlayKeys(std::vector<std::uint8_t>(400, 0));
  EXPECT_EQ(lab::StateKey(), atRest);
  EXPECT_EQ(Stage.ActionFrames, 6);
  EXPECT_TRUE(lab::Idle());
  // A key acts at once.
  lab::PlayKeys({kDemoRight});
  EXPECT_EQ(Stage.PlayerAction, paWalkRight);
  EXPECT_FALSE(lab::Idle());
}

TEST(SearchMoves, AJumpStoppedInItsLaunchEndsItsMoveAndTheSearchRunsDry) {
  TLabGame game(kFallingBalloon);
  START_OR_SKIP(game);
  // The waits of two frames while the balloon falls reach the stopped jump
  // too: every move comes to an end.
  const lab::TSearchResult r = lab::Search({}, Limits());
  EXPECT_EQ(r.Outcome, lab::TOutcome::NoSolution) << Describe(r);
  EXPECT_EQ(r.MovesCut, 0) << Describe(r);
}

TEST(SearchMoves, MovesCutAtTheFrameCapAreCountedAndTheSearchIsNotDry) {
  struct TCase {
    const char* What;
    int Jobs;
    bool FewestFrames;
  };
  const TCase cases[] = {
      {"one process", 1, false},
      {"four processes", 4, false},
      {"fewest frames", 1, true},
  };
  std::vector<lab::TSearchResult> results;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TLabGame game(kBelts);
    START_OR_SKIP(game);
    lab::TSearchLimits limits = Limits();
    limits.Jobs = c.Jobs;
    limits.FewestFrames = c.FewestFrames;
    const lab::TSearchResult r = lab::Search({}, limits);
    EXPECT_EQ(r.Outcome, lab::TOutcome::Undecided) << Describe(r);
    EXPECT_GT(r.MovesCut, 0) << Describe(r);
    EXPECT_EQ(r.Stopped, lab::MovesCutText(r.MovesCut));
    EXPECT_NE(r.Stopped.find(std::to_string(r.MovesCut) + " moves cut"), std::string::npos) << r.Stopped;
    EXPECT_LT(r.States, 2000u) << "out of states, not stopped by the cap";
    results.push_back(r);
  }
  // The processes share out each layer and change nothing.
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[1].States, results[0].States);
  EXPECT_EQ(results[1].MovesCut, results[0].MovesCut);

  // Kept off the belts, every move ends, and the search runs dry.
  TLabGame game(kBelts);
  START_OR_SKIP(game);
  lab::TSearchRules offTheBelts;
  offTheBelts.Avoid = {{8, 13}, {9, 13}};
  const lab::TSearchResult r = lab::Search(offTheBelts, Limits());
  EXPECT_EQ(r.Outcome, lab::TOutcome::NoSolution) << Describe(r);
  EXPECT_EQ(r.MovesCut, 0);
}

TEST(SearchMoves, TheFreezeSearchFindsThePlayerHeldAtALiftsControlsForGood) {
  const std::string withBalloon = LiftUnderTheShaft("Bl");
  TLabGame game(withBalloon.c_str());
  START_OR_SKIP(game);
  lab::TImage start;
  lab::SaveImage(start);
  // Taken from a rest with no frames left, the controls drive the lift and
  // let him go again: no freeze.
  lab::PlayKeys({kDemoDown, 0, kDemoZ, 0});
  ASSERT_EQ(Stage.PlayerAction, paLiftControl);
  EXPECT_EQ(Stage.ActionFrames, 0);
  EXPECT_FALSE(lab::Frozen());
  lab::PlayKeys({kDemoZ, 0});
  EXPECT_EQ(Stage.PlayerAction, paNone);

  lab::RestoreImage(start);
  lab::TSearchLimits limits = Limits();
  limits.Target = lab::TSearchTarget::Freeze;
  const lab::TSearchResult r = lab::Search({}, limits);
  ASSERT_EQ(r.Outcome, lab::TOutcome::Solved) << Describe(r);
  ASSERT_FALSE(r.Moves.empty());
  EXPECT_EQ(r.Moves.back(), "Z(frozen)");
  // Played from the start, the way found holds him at the controls with the
  // crouch's six frames, and no key moves him, the lift or the count again.
  lab::RestoreImage(start);
  lab::PlayKeys(r.Frames);
  ASSERT_TRUE(lab::Frozen());
  EXPECT_EQ(Stage.PlayerAction, paLiftControl);
  EXPECT_EQ(Stage.ActionFrames, 6);
  const float x = Stage.PlayerX, y = Stage.PlayerY, liftX = Stage.LiftObjects.X[1];
  for (const std::uint8_t key :
       {kDemoLeft, kDemoRight, kDemoUp, kDemoDown, kDemoZ, kDemoX, std::uint8_t(kDemoShift | kDemoLeft)}) {
    std::vector<std::uint8_t> keys(60, key);
    keys.insert(keys.end(), 10, 0);
    lab::PlayKeys(keys);
    EXPECT_TRUE(lab::Frozen()) << "key " << int(key);
  }
  EXPECT_EQ(Stage.PlayerAction, paLiftControl);
  EXPECT_EQ(Stage.ActionFrames, 6);
  EXPECT_EQ(Stage.PlayerX, x);
  EXPECT_EQ(Stage.PlayerY, y);
  EXPECT_EQ(Stage.LiftObjects.X[1], liftX);
}

TEST(SearchMoves, WithNothingToStopAJumpTheFreezeSearchRunsDry) {
  const std::string empty = LiftUnderTheShaft("..");
  TLabGame game(empty.c_str());
  START_OR_SKIP(game);
  lab::TSearchLimits limits = Limits();
  limits.Target = lab::TSearchTarget::Freeze;
  const lab::TSearchResult r = lab::Search({}, limits);
  EXPECT_EQ(r.Outcome, lab::TOutcome::NoSolution) << Describe(r);
  EXPECT_GT(r.States, 10u) << "the stage was not searched";
  EXPECT_EQ(r.MovesCut, 0);
}

}  // namespace
