// The search rule that a stand may be moved but never launched from
// (--no-launch X,Y): read and written as an option, refused where no stand
// stands, and biting on the launch alone. Stage 36 shows the difference
// from --forbid: its right jump stand walls the player in at the start, so
// a search that may not move it ends at once, while one that may only not
// launch from it carries it all over the stage before it runs dry.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "content/stagelab/lab_claims.h"
#include "content/stagelab/lab_engine.h"
#include "content/stagelab/lab_search.h"
#include "support/needs.h"
#include "support/run_folder.h"

namespace {

constexpr int kStage36 = 35;

bool DataBuilt() { return std::filesystem::exists(harness::BinaryPath("brimaxdata") + "/map.dat"); }

// The game started headless on stage 36's source, in fast play from its start.
struct TStage36 {
  bool Started = false;
  std::string Error;
  TStage36() {
    TStageSource source;
    if (!lab::LoadStageSource(harness::SourcePath("content/stages/stage35.txt"), source, Error)) return;
    if (!lab::StartGame(harness::BinaryPath("brimaxdata"), Error)) return;
    lab::InstallStage(source);
    Started = lab::EnterPlay(kStage36, true);
  }
  ~TStage36() { lab::StopGame(); }
  TStage36(const TStage36&) = delete;
  TStage36& operator=(const TStage36&) = delete;
};

lab::TSearchResult SearchWith(const std::string& options) {
  lab::TSearchRules rules;
  std::string error;
  if (!options.empty()) {
    EXPECT_TRUE(lab::ParseRuleOptions(options, rules, error)) << error;
  }
  lab::TSearchLimits limits;
  limits.Nodes = 50000;
  limits.Seconds = 1e9;
  return lab::Search(rules, limits);
}

TEST(NoLaunchRule, ReadsAndWritesAsAnOptionOfItsOwn) {
  lab::TSearchRules rules;
  std::string error;
  ASSERT_TRUE(lab::ParseRuleOptions("--no-launch 17,4 --forbid 1,12 --no-launch 2,3", rules, error)) << error;
  EXPECT_EQ(rules.NoLaunch, (std::vector<std::pair<int, int>>{{17, 4}, {2, 3}}));
  EXPECT_EQ(rules.Forbid, (std::vector<std::pair<int, int>>{{1, 12}}));
  EXPECT_EQ(lab::FormatRuleOptions(rules), "--forbid 1,12 --no-launch 17,4 --no-launch 2,3");
  for (const char* bad : {"--no-launch 17", "--no-launch 20,4", "--no-launch"}) {
    lab::TSearchRules r;
    EXPECT_FALSE(lab::ParseRuleOptions(bad, r, error)) << bad;
  }
  std::vector<lab::TProof> proofs;
  ASSERT_TRUE(lab::ParseProofs("the right stand's launch: --no-launch 17,4 [states 9000]\n", proofs, error)) << error;
  EXPECT_EQ(lab::FormatRuleOptions(proofs[0].Rules), "--no-launch 17,4");
  EXPECT_EQ(proofs[0].States, 9000);
}

TEST(NoLaunchRule, LetsTheStandBeCarriedButNeverLaunchedFrom) {
  if (!DataBuilt()) BRIMAX_MISSING(harness::Need::Data) << "the game data is not built";
  TStage36 game;
  ASSERT_TRUE(game.Started) << game.Error;

  // Not to be moved at all: walled in at once.
  const lab::TSearchResult forbidden = SearchWith("--forbid 17,4");
  EXPECT_EQ(forbidden.Outcome, lab::TOutcome::NoSolution);
  EXPECT_LE(forbidden.States, 2u);
  // Carried but never launched from: the stand goes along the corridor
  // into the rooms below, and still no way is found.
  const lab::TSearchResult carried = SearchWith("--no-launch 17,4");
  EXPECT_EQ(carried.Outcome, lab::TOutcome::NoSolution);
  EXPECT_GT(carried.States, 1000u);
  EXPECT_GT(carried.Depth, 20);
  // Where no stand stands, the search refuses to run.
  const lab::TSearchResult nothing = SearchWith("--no-launch 9,9");
  EXPECT_EQ(nothing.Outcome, lab::TOutcome::Failed);
  EXPECT_NE(nothing.Stopped.find("no jump stand or one-shot stand at 9,9"), std::string::npos) << nothing.Stopped;
}

// The rule bites on the launch itself: from the moment the right stand lies
// in the pit the stage can be cleared, and no longer once that stand, now in
// the pit, may not launch the player.
TEST(NoLaunchRule, BitesOnTheLaunchItself) {
  if (!DataBuilt()) BRIMAX_MISSING(harness::Need::Data) << "the game data is not built";
  TStage36 game;
  ASSERT_TRUE(game.Started) << game.Error;
  // Stage 36's route up to the stand put down into the pit.
  TDemoScript route;
  std::string error;
  ASSERT_TRUE(ParseDemoScript("stage 35\nL 1\nX 2\n. 30\nL 174\nR 48\nX 2\n. 24\n", route, error)) << error;
  lab::PlayKeys(route.Frames);
  std::vector<std::uint8_t> rest;
  ASSERT_TRUE(lab::WaitForRest(2000, rest));
  int kind = -1, slot = 0;
  ASSERT_TRUE(lab::ObjectAt(10, 13, kind, slot)) << lab::DescribeState();
  lab::TImage inPit;
  lab::SaveImage(inPit);

  const lab::TSearchResult free = SearchWith("");
  EXPECT_EQ(free.Outcome, lab::TOutcome::Solved);
  lab::RestoreImage(inPit);
  const lab::TSearchResult noLaunch = SearchWith("--no-launch 10,13");
  EXPECT_EQ(noLaunch.Outcome, lab::TOutcome::NoSolution);
}

}  // namespace
