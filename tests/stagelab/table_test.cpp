// The stage table (stagetable): the stars flags of its rows, an idea shown
// as proven needed only when a search for that very stage ran dry (its own,
// or a test run's record of the same stage, options and game rules), the
// records themselves, and the digest of the game rules they are kept under
// (taken over every source the searches are built from).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/stagelab/lab_claims.h"
#include "content/stagelab/lab_engine.h"
#include "content/stagelab/lab_table.h"
#include "support/needs.h"
#include "support/run_folder.h"

namespace {

using lab::TOutcome;

// --- Stars flags -----------------------------------------------------------

TEST(StageTable, StarsFlagsMarkRowsOutOfOrderInTheirAreaAndAcrossTheGame) {
  struct TCase {
    int Slot, Area, Stars, Moves;
    bool Solved;
    std::vector<std::string> Flags;
  };
  // Medians of the solved rows by stars: ★ 8 (5, 8, 15), ★★ 12 (7, 12),
  // ★★★ 20 (6, 20), ★★★★ 30 (the unsolved row does not count).
  const std::vector<TCase> cases = {
      {0, 0, 1, 5, true, {}},
      // Fewer stars than stage 3 and more moves.
      {1, 0, 1, 8, true, {"area: out of order with 3"}},
      {2, 0, 2, 7, true, {"area: out of order with 2", "game: under the ★ median 8"}},
      {3, 0, 2, 12, true, {}},
      // Out of order with the unsolved row 7 only, which takes no part.
      {4, 1, 3, 20, true, {}},
      {5, 1, 3, 6, true, {"game: under the ★★ median 12"}},
      {6, 1, 4, 10, false, {}},
      {7, 1, 4, 30, true, {}},
      {8, 2, 1, 15, true, {"game: over the ★★ median 12"}},
  };
  std::vector<lab::TTableRow> rows;
  for (const TCase& c : cases) {
    lab::TTableRow r;
    r.Slot = c.Slot, r.Area = c.Area, r.Stars = c.Stars, r.Moves = c.Moves;
    r.Searched = true;
    r.Outcome = c.Solved ? TOutcome::Solved : TOutcome::Undecided;
    rows.push_back(r);
  }
  lab::FlagStars(rows);
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(rows[i].Flags, cases[i].Flags) << "slot " << cases[i].Slot;
}

// The cells of one row of the table's text, trimmed.
std::vector<std::string> RowCells(const std::string& table, int slot) {
  std::istringstream in(table);
  const std::string head = "| " + std::to_string(slot + 1) + " | " + std::to_string(slot) + " |";
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(head, 0) != 0) continue;
    std::vector<std::string> cells;
    std::size_t at = 1;
    for (std::size_t bar; (bar = line.find('|', at)) != std::string::npos; at = bar + 1) {
      std::string c = line.substr(at, bar - at);
      c.erase(0, c.find_first_not_of(' '));
      c.erase(c.find_last_not_of(' ') + 1);
      cells.push_back(c);
    }
    return cells;
  }
  return {};
}

constexpr std::size_t kProvenColumn = 7, kNotProvenColumn = 8, kFlagColumn = 9;

TEST(StageTable, OnlyIdeasWhoseSearchRanDryAreShownAsProven) {
  lab::TTableRow row;
  row.Slot = 13;
  row.Stars = 2;
  row.Searched = true;
  row.Outcome = TOutcome::Solved;
  row.Moves = 30;
  row.Ideas = {{"the balloon", true, TOutcome::NoSolution, 812}, {"the warp", true, TOutcome::Solved, 4400},
               {"the hook", true, TOutcome::Undecided, 50000},   {"the ledge", false, TOutcome::Failed, 0},
               {"the ice", true, TOutcome::NoSolution, 97},      {"the belt", true, TOutcome::Undecided, 3200, 12}};
  std::vector<std::string> cells = RowCells(lab::TableText({row}), 13);
  ASSERT_EQ(cells.size(), 10u);
  EXPECT_EQ(cells[kProvenColumn], "the balloon; the ice");
  EXPECT_EQ(cells[kNotProvenColumn],
            "the warp (solved after 4400 states); the hook (undecided after 50000 states); the ledge (not searched); "
            "the belt (undecided after 3200 states, 12 moves cut at the move cap of 800 frames)");
  EXPECT_EQ(cells[kFlagColumn], "");
  // A way found while moves were cut is a way, but maybe not the shortest.
  row.MovesCut = 3;
  cells = RowCells(lab::TableText({row}), 13);
  ASSERT_EQ(cells.size(), 10u);
  EXPECT_EQ(cells[kFlagColumn], "3 moves cut at the move cap of 800 frames: a shorter way may exist");
}

// --- Proof records ------------------------------------------------------------

TEST(ProofRecords, AreFoundOnlyForTheSameStageOptionsAndGameRules) {
  TStageSource source;
  source.Slot = 13;
  source.Map[25] = 5;
  source.Attr.MusicNo = 7;
  lab::TSearchRules rules;
  rules.Forbid.push_back({14, 11});
  const std::string key = lab::ProofRecordKey(source, rules);
  EXPECT_EQ(key.size(), 16u);
  EXPECT_EQ(lab::ProofRecordKey(source, rules), key);
  // Keyed by this build's rules unless told otherwise; another build's
  // rules have a key of their own.
  EXPECT_EQ(lab::ProofRecordKey(source, rules, lab::RulesDigest()), key);
  EXPECT_NE(lab::ProofRecordKey(source, rules, "0123456789abcdef"), key);

  struct TCase {
    const char* What;
    TStageSource Source;
    lab::TSearchRules Rules;
  };
  std::vector<TCase> changed(5, {"", source, rules});
  changed[0].What = "another slot", changed[0].Source.Slot = 12;
  changed[1].What = "a cell changed", changed[1].Source.Map[26] = 5;
  changed[2].What = "an attribute changed", changed[2].Source.Attr.MusicNo = 8;
  changed[3].What = "another object forbidden", changed[3].Rules.Forbid[0] = {11, 14};
  changed[4].What = "a cell avoided as well", changed[4].Rules.Avoid.push_back({3, 3});
  for (const TCase& c : changed) EXPECT_NE(lab::ProofRecordKey(c.Source, c.Rules), key) << c.What;

  harness::RunFolder run;
  const std::string folder = run.At("records");
  lab::TProofRecord record;
  EXPECT_FALSE(lab::ReadProofRecord(folder, key, record)) << "a record where none was written";
  ASSERT_TRUE(lab::WriteProofRecord(folder, key, {TOutcome::NoSolution, 81234}));
  ASSERT_TRUE(lab::ReadProofRecord(folder, key, record));
  EXPECT_EQ(record.Outcome, TOutcome::NoSolution);
  EXPECT_EQ(record.States, 81234);
  ASSERT_TRUE(lab::WriteProofRecord(folder, key, {TOutcome::Undecided, 50000}));  // a later run's
  ASSERT_TRUE(lab::ReadProofRecord(folder, key, record));
  EXPECT_EQ(record.Outcome, TOutcome::Undecided);
  EXPECT_EQ(lab::DescribeProofRecord(record), "undecided after 50000 states");
  for (const char* broken : {"", "1", "7 100", "1 x", "1 100 3"}) {
    run.PutFile("records/" + key + ".txt", std::string(broken));
    EXPECT_FALSE(lab::ReadProofRecord(folder, key, record)) << '"' << broken << '"';
  }
}

// --- The game rules' digest ---------------------------------------------------

// The digest cmake/rules_digest.cmake takes of the files `list` names below
// `root`, written into `out`; nothing when the script fails.
std::optional<std::string> DigestOf(const std::string& root, const std::string& list, const std::string& out) {
  const std::string command = "cmake -DSOURCE_DIR='" + root + "' -DLIST='" + list + "' -DOUT='" + out + "' -P '" +
                              harness::SourcePath("cmake/rules_digest.cmake") + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return std::nullopt;
  std::string text;
  if (!lab::ReadText(out, text)) return std::nullopt;
  const std::string mark = "return \"";
  const std::size_t at = text.find(mark);
  if (at == std::string::npos) return std::nullopt;
  return text.substr(at + mark.size(), 16);
}

TEST(RulesDigest, IsTakenOverTheSourcesAsTheyStandAndChangesWithAnyOfThem) {
  const std::string digest = lab::RulesDigest();
  ASSERT_EQ(digest.size(), 16u);
  EXPECT_EQ(digest.find_first_not_of("0123456789abcdef"), std::string::npos) << digest;
  harness::RunFolder run;
  // Taken again over this build's sources, it is the one built in; the
  // rules, the play frame and the search are among them.
  const std::string list = harness::BinaryPath("content/stagelab/rules_digest_files.txt");
  std::string names;
  ASSERT_TRUE(lab::ReadText(list, names)) << list;
  for (const char* source : {"rules/contact.cpp", "actions/jump.cpp", "program/main_loop.cpp", "model/stage_model.h",
                             "content/stagelab/lab_search.cpp"})
    EXPECT_NE(names.find(std::string(source) + "\n"), std::string::npos) << source;
  EXPECT_EQ(DigestOf(harness::SourcePath(), list, run.At("again.cpp")), digest);

  // Two sources of a tree of our own: a change to either changes the
  // digest, and put back, it is the same again.
  run.PutFile("tree/rules/a.cpp", std::string("int a = 1;\n"));
  run.PutFile("tree/actions/b.h", std::string("int b = 2;\n"));
  run.PutFile("list.txt", std::string("rules/a.cpp\nactions/b.h\n"));
  const auto first = DigestOf(run.At("tree"), run.At("list.txt"), run.At("digest.cpp"));
  ASSERT_TRUE(first.has_value());
  EXPECT_NE(*first, digest);
  run.PutFile("tree/actions/b.h", std::string("int b = 3;\n"));
  const auto changed = DigestOf(run.At("tree"), run.At("list.txt"), run.At("digest.cpp"));
  ASSERT_TRUE(changed.has_value());
  EXPECT_NE(*changed, *first);
  run.PutFile("tree/actions/b.h", std::string("int b = 2;\n"));
  EXPECT_EQ(DigestOf(run.At("tree"), run.At("list.txt"), run.At("digest.cpp")), first);
  run.PutFile("tree/rules/a.cpp", std::string("int a = 4;\n"));
  EXPECT_NE(DigestOf(run.At("tree"), run.At("list.txt"), run.At("digest.cpp")), first);
}

// Every source the build makes the searches from (the lab's and those of
// every library it links, as the build lists them) is among the files the
// digest is taken over: a folder the digest left out would let a change of
// its rules keep the records of the old ones.
TEST(RulesDigest, CoversEveryFolderTheSearchesAreBuiltFrom) {
  const std::string list = harness::BinaryPath("content/stagelab/rules_digest_files.txt");
  const std::string built = harness::BinaryPath("content/stagelab/rules_digest_sources.txt");
  std::string names, sources;
  ASSERT_TRUE(lab::ReadText(list, names)) << list;
  ASSERT_TRUE(lab::ReadText(built, sources)) << built;
  std::set<std::string> digested;
  std::string line;
  for (std::istringstream in(names); std::getline(in, line);) digested.insert(line);
  std::map<std::string, std::vector<std::string>> missing;  // by folder
  std::set<std::string> folders;
  for (std::istringstream in(sources); std::getline(in, line);) {
    if (line.empty()) continue;
    const std::string folder = std::filesystem::path(line).parent_path().string();
    folders.insert(folder);
    if (!digested.count(line)) missing[folder].push_back(line);
  }
  for (const auto& [folder, files] : missing)
    ADD_FAILURE() << "the digest leaves out " << folder << "/ (" << files.size() << " of its sources, e.g. "
                  << files.front() << ")";
  // The list is the build's own: the play layers and the lab are in it.
  for (const char* folder :
       {"platform", "model", "rules", "actions", "sequences", "clear", "program", "content/stagelab"})
    EXPECT_TRUE(folders.count(folder)) << folder << " is not among the folders the build lists";
}

// --- The table as stagetable writes it ------------------------------------------

// Stage 13 alone, with five ideas: one the table searches and proves (the
// stage's own first proof), one whose search stops at its small cap, one a
// record of the same stage and rules proves, one whose record is of another
// map and one whose record a build of other game rules left (stale ones):
// searched, not taken. Stage 12 has a proofs file but no source.
TEST(StageTable, ShowsWhatItsOwnSearchOrATestRunsRecordProved) {
  const std::string program = harness::BinaryPath("stagetable");
  if (!std::filesystem::exists(program)) BRIMAX_MISSING(harness::Need::Data) << "stagetable is not built";
  if (!std::filesystem::exists(harness::BinaryPath("brimaxdata/map.dat")))
    BRIMAX_MISSING(harness::Need::Data) << "no game data";
  harness::RunFolder run;
  run.CopyIn(harness::SourcePath("content/stages/stage13.txt"), "stages/stage13.txt");
  std::string text, error;
  std::vector<lab::TProof> proofs;
  ASSERT_TRUE(lab::ReadText(harness::SourcePath("tests/play/proofs/stage13.txt"), text));
  ASSERT_TRUE(lab::ParseProofs(text, proofs, error)) << error;
  ASSERT_FALSE(proofs.empty());
  const lab::TProof& real = proofs.front();
  run.PutFile("proofs/stage13.txt", real.Idea + ": " + real.Options +
                                        "\n"
                                        "capped: --avoid 1,1 [states 40]\n"
                                        "recorded: --avoid 2,2 [states 40]\n"
                                        "stale: --avoid 3,3 [states 40]\n"
                                        "other rules: --avoid 4,4 [states 40]\n");
  run.PutFile("proofs/stage12.txt", std::string("the lost idea: --avoid 1,1\n"));
  TStageSource source;
  ASSERT_TRUE(lab::LoadStageSource(run.At("stages/stage13.txt"), source, error)) << error;
  lab::TSearchRules recorded, stale, otherRules;
  ASSERT_TRUE(lab::ParseRuleOptions("--avoid 2,2", recorded, error));
  ASSERT_TRUE(lab::ParseRuleOptions("--avoid 3,3", stale, error));
  ASSERT_TRUE(lab::ParseRuleOptions("--avoid 4,4", otherRules, error));
  ASSERT_TRUE(
      lab::WriteProofRecord(run.At("records"), lab::ProofRecordKey(source, recorded), {TOutcome::NoSolution, 4321}));
  TStageSource other = source;
  other.Map[0] = other.Map[0] == 1 ? 2 : 1;
  ASSERT_TRUE(
      lab::WriteProofRecord(run.At("records"), lab::ProofRecordKey(other, stale), {TOutcome::NoSolution, 1234}));
  ASSERT_TRUE(lab::WriteProofRecord(run.At("records"), lab::ProofRecordKey(source, otherRules, "0123456789abcdef"),
                                    {TOutcome::NoSolution, 2345}));

  // Headless, with no X display (which SDL would hand to D-Bus, whose kept
  // connection the leak checker of the checked build counts).
  const std::string command = "env -u DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + program + "' '" +
                              run.At("stages") + "' '" + run.At("proofs") + "' '" + run.At("table.md") + "' --data '" +
                              harness::BinaryPath("brimaxdata") + "' --nodes 40 -j 2 --records '" + run.At("records") +
                              "' 2>'" + run.At("stderr.txt") + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << run.ReadFile("stderr.txt").value_or("");
  const std::optional<std::string> table = run.ReadFile("table.md");
  ASSERT_TRUE(table.has_value());
  const std::vector<std::string> cells = RowCells(*table, 13);
  ASSERT_EQ(cells.size(), 10u) << *table;
  EXPECT_EQ(cells[4], "undecided") << "the stage's own search, capped at 40 states";
  EXPECT_EQ(cells[kProvenColumn], real.Idea + "; recorded");
  EXPECT_EQ(cells[kNotProvenColumn],
            "capped (undecided after 40 states); stale (undecided after 40 states); other rules (undecided after 40 "
            "states)");
  // A stage without a source is not searched, and its ideas are not proven.
  const std::vector<std::string> missing = RowCells(*table, 12);
  ASSERT_EQ(missing.size(), 10u);
  EXPECT_EQ(missing[4], "not searched");
  EXPECT_NE(missing[kNotProvenColumn].find("(not searched)"), std::string::npos) << missing[kNotProvenColumn];
  EXPECT_EQ(missing[kProvenColumn], "");
}

}  // namespace
