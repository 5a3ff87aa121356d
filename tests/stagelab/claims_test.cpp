// The built-in stages' claims searched through on the game's own rules:
// every proof (tests/play/proofs/stageNN.txt: without its idea a stage has
// no solution at all; what each search found is recorded for the stage
// table), and every wrong route's end (no clear is reachable from where it
// ends, or, for a recoverable failed attempt, the state it names is reached
// and a clear is still reachable from there); and that no stage lets the
// player freeze at a lift's controls. The search from a route's end, the
// limits reported as undecided, and the files' own syntax are checked on
// small cases first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "content/stagelab/lab_claims.h"
#include "content/stagelab/lab_common.h"
#include "content/stagelab/lab_engine.h"
#include "content/stagelab/lab_search.h"
#include "files/round_to_int.h"
#include "model/stage_model.h"
#include "support/needs.h"
#include "support/run_folder.h"

namespace {

namespace fs = std::filesystem;

// A search that needs more states than this is undecided, and fails. A
// proof should run dry well within its cap (at about a thousand states a
// second in the checked build): one that needs more wants a tighter
// formulation (--avoid a cell rather than --forbid an object). The few that
// cannot have one name their own cap ("[states N]") and run apart.
constexpr long long kStateCap = 300000;
constexpr long long kWrongEndStateCap = 150000;
// A recoverable wrong route's end: the search finds a clear within this.
constexpr long long kRecoverStateCap = 150000;
// Frames a wrong route's end may take to come to rest.
constexpr int kRestCap = 2000;

std::string StagePath(int slot) {
  char name[48];
  std::snprintf(name, sizeof name, "content/stages/stage%02d.txt", slot);
  return harness::SourcePath(name);
}

// The game started headless on one built-in stage's source, in fast play
// from the stage's start.
struct TStagePlay {
  bool Started = false;
  std::string Error;
  TStageSource Source;
  explicit TStagePlay(int slot) {
    if (!lab::LoadStageSource(StagePath(slot), Source, Error)) return;
    if (!lab::StartGame(harness::BinaryPath("brimaxdata"), Error)) return;
    lab::InstallStage(Source);
    Started = lab::EnterPlay(slot, true);
    if (!Started) Error = "the stage did not start";
  }
  ~TStagePlay() { lab::StopGame(); }
  TStagePlay(const TStagePlay&) = delete;
  TStagePlay& operator=(const TStagePlay&) = delete;
};

bool GameDataBuilt() { return fs::exists(harness::BinaryPath("brimaxdata") + "/map.dat"); }

#define REQUIRE_DATA()  \
  if (!GameDataBuilt()) \
  BRIMAX_MISSING(harness::Need::Data) << "the game data is not built in " << harness::BinaryPath("brimaxdata")

lab::TSearchLimits Limits(long long states = kStateCap) {
  lab::TSearchLimits l;
  l.Nodes = states;
  l.Seconds = 1e9;  // the state cap decides, the same on any machine
  return l;
}

// What a search found, with the moves it cut at its frame cap (the reason
// a proof that ran out of states still fails).
std::string Describe(const lab::TSearchResult& r) {
  std::string s = std::string(lab::OutcomeName(r.Outcome)) + " after " + std::to_string(r.States) + " states";
  if (!r.Stopped.empty()) s += " (" + r.Stopped + ")";
  if (r.MovesCut > 0 && r.Stopped != lab::MovesCutText(r.MovesCut)) s += ", " + lab::MovesCutText(r.MovesCut);
  if (r.Outcome == lab::TOutcome::Solved) {
    s += ", in " + std::to_string(r.Moves.size()) + " moves:";
    for (const std::string& m : r.Moves) s += " " + m;
  }
  return s;
}

std::vector<std::uint8_t> Script(const std::string& text) {
  TDemoScript script;
  std::string error;
  EXPECT_TRUE(ParseDemoScript(text, script, error)) << error;
  return script.Frames;
}

// --- The search from a route's end ---------------------------------------
//
// Slot 13: the balloon at 14,11, at the end of the ice, is the only thing
// that holds the player in the stopper cell over the gap at 7,12; slid back
// empty-handed, the ice takes him through it into the gap, for good.

TEST(SearchFromARoutesEnd, TellsALostPlayFromOneThatCanStillClear) {
  REQUIRE_DATA();
  struct TCase {
    const char* What;
    const char* Keys;
    lab::TOutcome Expected;
  };
  const TCase cases[] = {
      // A few steps and a stop: everything is still possible.
      {"stalled at the balloon", "stage 13\nR 8\n", lab::TOutcome::Solved},
      // Down the shaft, slid to the balloon and back without it: into the gap.
      {"slid into the gap", "stage 13\nR 8\nZ 2\nR 38\nZ 2\nR 114\nL 48\n", lab::TOutcome::NoSolution},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TStagePlay play(13);
    ASSERT_TRUE(play.Started) << play.Error;
    const std::vector<std::uint8_t> keys = Script(c.Keys);
    EXPECT_EQ(lab::PlayKeys(keys), static_cast<int>(keys.size()));
    std::vector<std::uint8_t> rest;
    EXPECT_TRUE(lab::WaitForRest(kRestCap, rest));
    EXPECT_FALSE(lab::GoalReached());
    const lab::TSearchResult r = lab::Search({}, Limits());
    EXPECT_EQ(r.Outcome, c.Expected) << Describe(r);
    if (r.Outcome == lab::TOutcome::Solved) {
      // The way found is a way from the route's end: played on from there,
      // it reaches the goal.
      lab::PlayKeys(r.Frames);
      EXPECT_TRUE(lab::GoalReached());
    }
  }
}

TEST(SearchFromARoutesEnd, ALimitReachedFirstIsUndecidedNotNoSolution) {
  REQUIRE_DATA();
  TStagePlay play(13);
  ASSERT_TRUE(play.Started) << play.Error;
  const lab::TSearchResult capped = lab::Search({}, Limits(20));
  EXPECT_EQ(capped.Outcome, lab::TOutcome::Undecided) << Describe(capped);
  EXPECT_EQ(capped.Stopped, "state limit");
  lab::TSearchLimits shallow = Limits();
  shallow.Depth = 3;
  const lab::TSearchResult deep = lab::Search({}, shallow);
  EXPECT_EQ(deep.Outcome, lab::TOutcome::Undecided) << Describe(deep);
  EXPECT_EQ(deep.Stopped, "depth limit");
  // With the balloon forbidden the search runs dry well within the cap.
  lab::TSearchRules rules;
  rules.Forbid.push_back({14, 11});
  const lab::TSearchResult proof = lab::Search(rules, Limits());
  EXPECT_EQ(proof.Outcome, lab::TOutcome::NoSolution) << Describe(proof);
  // A rule on a cell without an object cannot run at all.
  lab::TSearchRules wrong;
  wrong.Forbid.push_back({1, 1});
  const lab::TSearchResult failed = lab::Search(wrong, Limits());
  EXPECT_EQ(failed.Outcome, lab::TOutcome::Failed);
  EXPECT_NE(failed.Stopped.find("1,1"), std::string::npos);
}

TEST(WrongRouteExpectations, AreMetOnlyByTheStateTheyName) {
  REQUIRE_DATA();
  // Walk to the balloon, lift it, carry it right and set it down.
  const std::string text =
      "# Carried off and set down: a recoverable detour.\n"
      "stage 0\nR 56\nX 1\n. 30\nR 16\n. 8\nX 1\n. 30\n"
      "expect player %P\n"
      "expect object 9,11 at %O\n"
      "expect cell 9,11 code %C\n";
  TStagePlay play(0);
  ASSERT_TRUE(play.Started) << play.Error;
  lab::TWrongRoute route;
  std::string error;
  // First learn where things end, from the same keys.
  ASSERT_TRUE(lab::ParseWrongRoute("stage 0\nR 56\nX 1\n. 30\nR 16\n. 8\nX 1\n. 30\n", route, error)) << error;
  int kind = 0, slot = 0;
  ASSERT_TRUE(lab::ObjectAt(9, 11, kind, slot));
  lab::TImage start;
  lab::SaveImage(start);
  lab::PlayKeys(route.Script.Frames);
  std::vector<std::uint8_t> rest;
  lab::WaitForRest(kRestCap, rest);
  const std::pair<int, int> player{RoundToInt(Stage.PlayerX), RoundToInt(Stage.PlayerY)};
  const std::pair<int, int> object = lab::ObjectCell(kind, slot);
  ASSERT_NE(object, std::make_pair(9, 11)) << "the balloon was not carried";
  const int code = CellCode(9, 11);

  auto fill = [&](std::pair<int, int> p, std::pair<int, int> o, int c) {
    std::string t = text;
    auto put = [&t](const std::string& mark, const std::string& value) { t.replace(t.find(mark), 2, value); };
    put("%P", std::to_string(p.first) + "," + std::to_string(p.second));
    put("%O", std::to_string(o.first) + "," + std::to_string(o.second));
    put("%C", std::to_string(c));
    return t;
  };
  struct TCase {
    const char* What;
    std::pair<int, int> Player, Object;
    int Code;
    std::size_t Missed;
  };
  const TCase cases[] = {
      {"all as it is", player, object, code, 0},
      {"the player a cell off", {player.first + 1, player.second}, object, code, 1},
      {"the balloon left where it was", player, {9, 11}, code, 1},
      {"another code in the cell, and the player off", {2, 2}, object, code + 1, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    lab::RestoreImage(start);
    ASSERT_TRUE(lab::ParseWrongRoute(fill(c.Player, c.Object, c.Code), route, error)) << error;
    EXPECT_TRUE(lab::SaysRecoverable(route));
    ASSERT_EQ(route.Expect.size(), 3u);
    lab::TExpectHandles handles;
    ASSERT_TRUE(lab::FindExpectedObjects(route.Expect, handles, error)) << error;
    lab::PlayKeys(route.Script.Frames);
    lab::WaitForRest(kRestCap, rest);
    EXPECT_EQ(lab::MissedExpectations(route.Expect, handles).size(), c.Missed);
  }
  // An object expectation names an object that is there when play begins.
  lab::RestoreImage(start);
  ASSERT_TRUE(lab::ParseWrongRoute("stage 0\nR 1\nexpect object 2,2 at 3,3\n", route, error)) << error;
  lab::TExpectHandles handles;
  EXPECT_FALSE(lab::FindExpectedObjects(route.Expect, handles, error));
  EXPECT_NE(error.find("2,2"), std::string::npos) << error;
}

// --- The files' syntax ----------------------------------------------------

TEST(ClaimFiles, ProofLinesAndExpectLinesReadOrAreRefusedWithTheirLine) {
  struct TCase {
    const char* Text;
    bool Proof;  // a proofs file, else a wrong route
    bool Ok;
    const char* ErrorHas;
  };
  const TCase cases[] = {
      {"# comment\n\nthe balloon at 3,11: --forbid 3,11\n", true, true, ""},
      {"a: b: idea with colons: --avoid 2,3 --avoid-code 21 --forbid 1,1\n", true, true, ""},
      {"the balloon --forbid 3,11\n", true, false, "line 1"},
      {"\n: --forbid 3,11\n", true, false, "line 2"},
      {"x: --forbid 3\n", true, false, "--forbid 3"},
      {"x: --forbid 20,3\n", true, false, "20,3"},
      {"x: --avoid-code 99\n", true, false, "99"},
      {"x: --avoid-code 2x\n", true, false, "2x"},
      {"x: --forbid 1,1 --nodes 5\n", true, false, "--nodes"},
      {"x: --forbid\n", true, false, "needs a value"},
      {"x: --avoid 2,3 [states 80000]\n", true, true, ""},
      {"x: --avoid 2,3 [states]\n", true, false, "[states N]"},
      {"x: --avoid 2,3 [states 0]\n", true, false, "[states N]"},
      {"x: --avoid 2,3 [states 9x]\n", true, false, "[states N]"},
      {"x: --avoid 2,3 [nodes 80000]\n", true, false, "[states N]"},
      {"x: --avoid 2,3 states 80000]\n", true, false, "[states N]"},
      {"x: --avoid 2,3 [states 80000] --forbid 1,1\n", true, false, "line 1"},
      {"stage 3\nR 4\nexpect player 3,11\nexpect cell 4,5 code 19\nexpect object 1,2 at 3,4\n", false, true, ""},
      {"stage 3\nR 4\nexpect player 3\n", false, false, "line 3"},
      {"stage 3\nR 4\nexpect cell 4,5 code 40\n", false, false, "line 3"},
      {"stage 3\nR 4\nexpect object 1,2 to 3,4\n", false, false, "line 3"},
      {"stage 3\nR 4\nexpect the best\n", false, false, "line 3"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    std::string error;
    bool ok = false;
    if (c.Proof) {
      std::vector<lab::TProof> proofs;
      ok = lab::ParseProofs(c.Text, proofs, error);
      if (ok) {
        EXPECT_EQ(proofs.size(), 1u);
      }
    } else {
      lab::TWrongRoute route;
      ok = lab::ParseWrongRoute(c.Text, route, error);
      if (ok) {
        EXPECT_EQ(route.Expect.size(), 3u);
        EXPECT_EQ(route.Script.Frames.size(), 4u);  // the expect lines are no keys
      }
    }
    EXPECT_EQ(ok, c.Ok) << error;
    if (!c.Ok) {
      EXPECT_NE(error.find(c.ErrorHas), std::string::npos) << error;
    }
  }
  std::vector<lab::TProof> proofs;
  std::string error;
  ASSERT_TRUE(lab::ParseProofs("the balloon and the lift: --forbid 3,11 --forbid 7,12\n", proofs, error));
  EXPECT_EQ(proofs[0].Idea, "the balloon and the lift");
  EXPECT_EQ(lab::FormatRuleOptions(proofs[0].Rules), "--forbid 3,11 --forbid 7,12");
  EXPECT_EQ(proofs[0].States, 0);
  // A proof's own cap is read off the end and leaves its options as they are.
  ASSERT_TRUE(lab::ParseProofs("the pit: --avoid 13,10 --forbid 7,12  [ states  80000 ] \n", proofs, error)) << error;
  EXPECT_EQ(proofs[0].States, 80000);
  EXPECT_EQ(proofs[0].Options, "--avoid 13,10 --forbid 7,12");
  EXPECT_EQ(lab::FormatRuleOptions(proofs[0].Rules), "--forbid 7,12 --avoid 13,10");
}

// --- Every proofs file --------------------------------------------------

// stageNN.txt or stageNN-...txt: the slot NN, or -1.
int SlotOfName(const std::string& name) {
  if (name.size() < 9 || name.compare(0, 5, "stage") != 0 || !std::isdigit(static_cast<unsigned char>(name[5])) ||
      !std::isdigit(static_cast<unsigned char>(name[6])))
    return -1;
  const int slot = (name[5] - '0') * 10 + (name[6] - '0');
  return slot < BuiltinStagesChecked ? slot : -1;
}

struct TProofCase {
  std::string File;
  int Slot = -1;
  lab::TProof Proof;
};

// The proofs that search within the usual cap, or (ownCap) those that name
// their own: these run apart, in shards of their own.
std::vector<TProofCase> ProofCases(bool ownCap) {
  std::vector<TProofCase> cases;
  for (const std::string& name : harness::TextFilesIn("tests/play/proofs")) {
    std::string text, error;
    std::vector<lab::TProof> proofs;
    if (!lab::ReadText(harness::SourcePath("tests/play/proofs/" + name), text) ||
        !lab::ParseProofs(text, proofs, error))
      continue;  // counted by the test below
    for (const lab::TProof& p : proofs)
      if ((p.States != 0) == ownCap) cases.push_back({name, SlotOfName(name), p});
  }
  if (cases.empty()) cases.push_back({});  // keeps the suite instantiated
  return cases;
}

TEST(ProofFiles, EveryFileNamesItsSlotAndReads) {
  const std::vector<std::string> names = harness::TextFilesIn("tests/play/proofs");
  EXPECT_FALSE(names.empty());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(name.size(), 11u);
    EXPECT_GE(SlotOfName(name), 0);
    std::string text, error;
    std::vector<lab::TProof> proofs;
    ASSERT_TRUE(lab::ReadText(harness::SourcePath("tests/play/proofs/" + name), text));
    EXPECT_TRUE(lab::ParseProofs(text, proofs, error)) << error;
    EXPECT_FALSE(proofs.empty()) << "a proofs file without a proof";
  }
}

class ProofTest : public ::testing::TestWithParam<TProofCase> {};

TEST_P(ProofTest, NoSolutionWithoutTheIdea) {
  const TProofCase& c = GetParam();
  if (c.File.empty()) GTEST_SKIP() << "no proofs";
  REQUIRE_DATA();
  ASSERT_GE(c.Slot, 0);
  TStagePlay play(c.Slot);
  ASSERT_TRUE(play.Started) << play.Error;
  const lab::TSearchResult r = lab::Search(c.Proof.Rules, Limits(c.Proof.States ? c.Proof.States : lab::kProofStates));
  EXPECT_EQ(r.Outcome, lab::TOutcome::NoSolution)
      << c.File << " line " << c.Proof.Line << ", " << c.Proof.Idea << " (" << c.Proof.Options << "): " << Describe(r);
  // The stage table shows this result for this very stage and these rules.
  EXPECT_TRUE(lab::WriteProofRecord(harness::BinaryPath("proof-records"),
                                    lab::ProofRecordKey(play.Source, c.Proof.Rules),
                                    {r.Outcome, static_cast<long long>(r.States)}));
}

std::string ProofName(const ::testing::TestParamInfo<TProofCase>& info) {
  if (info.param.File.empty()) return "None";
  char name[32];
  std::snprintf(name, sizeof name, "Slot%02d_Line%d", info.param.Slot, info.param.Proof.Line);
  return name;
}

INSTANTIATE_TEST_SUITE_P(Proofs, ProofTest, ::testing::ValuesIn(ProofCases(false)), ProofName);
INSTANTIATE_TEST_SUITE_P(LongProofs, ProofTest, ::testing::ValuesIn(ProofCases(true)), ProofName);

// --- Every wrong route's end -----------------------------------------------

std::vector<std::string> WrongRouteNames() {
  std::vector<std::string> names = harness::TextFilesIn("tests/play/routes/wrong");
  if (names.empty()) names.push_back("");
  return names;
}

class WrongRouteEndTest : public ::testing::TestWithParam<std::string> {};

TEST_P(WrongRouteEndTest, EndsWhereNoClearIsReachableOrWhereItSays) {
  const std::string& name = GetParam();
  if (name.empty()) GTEST_SKIP() << "no wrong routes";
  REQUIRE_DATA();
  std::string text, error;
  ASSERT_TRUE(lab::ReadText(harness::SourcePath("tests/play/routes/wrong/" + name), text));
  lab::TWrongRoute route;
  ASSERT_TRUE(lab::ParseWrongRoute(text, route, error)) << error;
  ASSERT_EQ(SlotOfName(name), route.Script.StageNo) << "the file's name and its stage line disagree";

  TStagePlay play(route.Script.StageNo);
  ASSERT_TRUE(play.Started) << play.Error;
  lab::TExpectHandles handles;
  ASSERT_TRUE(lab::FindExpectedObjects(route.Expect, handles, error)) << error;
  lab::PlayKeys(route.Script.Frames);
  std::vector<std::uint8_t> rest;
  const bool atRest = lab::WaitForRest(kRestCap, rest);
  ASSERT_FALSE(lab::GoalReached()) << "the wrong route clears";
  ASSERT_TRUE(lab::InPlay());
  ASSERT_TRUE(atRest) << "not at rest " << kRestCap << " frames after the route";

  if (!route.Expect.empty()) {
    // A recoverable failed attempt: it says so, reaches what it names, and
    // the stage can still be cleared from there: the way found, played on,
    // reaches the goal.
    EXPECT_TRUE(lab::SaysRecoverable(route)) << "expect lines, but the comment does not call it recoverable";
    for (const std::string& miss : lab::MissedExpectations(route.Expect, handles)) ADD_FAILURE() << miss;
    const lab::TSearchResult r = lab::Search({}, Limits(kRecoverStateCap));
    ASSERT_EQ(r.Outcome, lab::TOutcome::Solved)
        << "no clear found from where the route ends (player at " << RoundToInt(Stage.PlayerX) << ","
        << RoundToInt(Stage.PlayerY) << "): " << Describe(r);
    lab::PlayKeys(r.Frames);
    EXPECT_TRUE(lab::GoalReached()) << "the way found does not reach the goal: " << Describe(r);
    return;
  }
  EXPECT_FALSE(lab::SaysRecoverable(route)) << "called recoverable, but it names no state to reach";
  const lab::TSearchResult r = lab::Search({}, Limits(kWrongEndStateCap));
  EXPECT_EQ(r.Outcome, lab::TOutcome::NoSolution)
      << "from where the route ends (player at " << RoundToInt(Stage.PlayerX) << "," << RoundToInt(Stage.PlayerY)
      << "): " << Describe(r);
}

INSTANTIATE_TEST_SUITE_P(WrongEnds, WrongRouteEndTest, ::testing::ValuesIn(WrongRouteNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return harness::FileCaseName(info.param);
                         });

// --- No stage lets the player freeze at a lift's controls ------------------
//
// From each built-in stage's start, every reachable state is searched for
// the player held at a lift's or a handle's controls for good (lab::Frozen:
// at the controls with a frame count that nothing counts down, no key acting
// again). A stage without a lift has no controls and is not searched.

// A freeze search that needs more states than this is undecided, and fails.
constexpr long long kFreezeStateCap = 400000;

// The stage whose whole reachable play is far larger (stage 22: two
// balloons and two lifts, 2.4 million states, about five minutes on four
// cores) is searched by make stage-review, not here.
constexpr int kReviewedFreezeSlot = 22;

struct TFreezeCase {
  int Slot = 0;
};

std::vector<TFreezeCase> FreezeCases() {
  std::vector<TFreezeCase> cases;
  for (int slot = 0; slot < BuiltinStagesChecked; ++slot)
    if (slot != kReviewedFreezeSlot) cases.push_back({slot});
  return cases;
}

class FreezeTest : public ::testing::TestWithParam<TFreezeCase> {};

TEST_P(FreezeTest, NoWayFreezesThePlayerAtALiftsControls) {
  REQUIRE_DATA();
  const TFreezeCase& c = GetParam();
  TStagePlay play(c.Slot);
  ASSERT_TRUE(play.Started) << play.Error;
  lab::TSearchLimits limits = Limits(kFreezeStateCap);
  limits.Target = lab::TSearchTarget::Freeze;
  const lab::TSearchResult r = lab::Search({}, limits);
  if (r.Outcome == lab::TOutcome::Solved) {
    std::string moves;
    for (const std::string& m : r.Moves) moves += " " + m;
    ADD_FAILURE() << "stage " << c.Slot << ": the player can be frozen at a lift's controls (" << r.States
                  << " states searched), in " << r.Moves.size() << " moves:" << moves << "\nthe route:\n"
                  << lab::FormatRoute(c.Slot, r.Frames);
    return;
  }
  EXPECT_EQ(r.Outcome, lab::TOutcome::NoSolution) << "stage " << c.Slot << ": " << Describe(r);
}

void PrintTo(const TFreezeCase& c, std::ostream* os) { *os << "stage " << c.Slot; }

std::string FreezeName(const ::testing::TestParamInfo<TFreezeCase>& info) {
  char name[16];
  std::snprintf(name, sizeof name, "Slot%02d", info.param.Slot);
  return name;
}

INSTANTIATE_TEST_SUITE_P(Freeze, FreezeTest, ::testing::ValuesIn(FreezeCases()), FreezeName);

}  // namespace
