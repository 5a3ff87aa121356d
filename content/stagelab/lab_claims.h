// What the stage lab checks of the built-in stages besides their routes:
//
// Proofs (tests/play/proofs/stageNN.txt): each line that is not a comment
// reads "<the idea in words>: <search options>", e.g.
//   the balloon at 3,11: --forbid 3,11
// and claims that the search with those options, from the stage's start,
// finds no way to the goal with every reachable state searched: the idea is
// needed. A proof whose search is known to need more states than the usual
// cap ends in "[states N]", its own cap:
//   the pit is needed: --avoid 13,10 [states 80000]
//
// Wrong routes (tests/play/routes/wrong/*.txt): a key script that must not
// clear. By default it must also end where no clear is reachable any more.
// A wrong route that shows a failed attempt the player can recover from
// says so in its comment ("recoverable") and names the state it must reach
// instead, one "expect" line each, checked once its keys have run and the
// player and every object are at rest:
//   expect player X,Y             the player stands in cell X,Y
//   expect cell X,Y code N        the live map holds tile code N at X,Y
//   expect object X,Y at X2,Y2    the object or lift that stood at X,Y when
//                                 play began now stands at X2,Y2
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "content/demos/demo_script.h"
#include "content/stagebuild/stage_source.h"
#include "content/stagelab/lab_search.h"

namespace lab {

struct TProof {
  int Line = 0;
  std::string Idea;
  std::string Options;  // as written, less any "[states N]"
  TSearchRules Rules;
  long long States = 0;  // its own state cap, or 0: the usual one
};

// The largest cap a proof may name for itself.
constexpr long long kMaxProofStates = 1000000;
// The cap of a proof that names none.
constexpr long long kProofStates = 50000;

// The proofs of a file's text; false with a message naming the line.
bool ParseProofs(const std::string& text, std::vector<TProof>& out, std::string& error);

struct TExpectation {
  enum TKind { kPlayer, kCell, kObject };
  TKind Kind = kPlayer;
  int Line = 0;
  std::string Text;        // the line as written, less "expect"
  std::pair<int, int> At;  // the player's cell, the cell, the object's first cell
  int Code = 0;            // kCell: the tile code
  std::pair<int, int> To;  // kObject: where it must stand
};

struct TWrongRoute {
  TDemoScript Script;
  std::vector<TExpectation> Expect;
  std::string Comment;  // the comment lines joined, "#" taken off
};

// A wrong route's text: its keys, its expectations and its comment; false
// with a message naming the line.
bool ParseWrongRoute(const std::string& text, TWrongRoute& out, std::string& error);

// The comment calls the shown attempt recoverable.
bool SaysRecoverable(const TWrongRoute& route);

// The expectations' objects found as play begins (before the keys run).
struct TExpectHandles {
  std::vector<std::pair<int, int>> Objects;  // kind and slot per expectation (unused for others)
};
bool FindExpectedObjects(const std::vector<TExpectation>& expect, TExpectHandles& handles, std::string& error);
// Each expectation the game's state does not meet, one line each.
std::vector<std::string> MissedExpectations(const std::vector<TExpectation>& expect, const TExpectHandles& handles);

// Reads a whole file; false when it cannot be read.
bool ReadText(const std::string& path, std::string& text);

// What a proof's search found, kept (one small file per proof in a records
// folder) so that the stage table can show what a test run proved without
// searching again. A record is found only under the key of the very stage
// (slot, map and attributes), search options and game rules it was searched
// with: a changed map, changed options or a build of other rules have none.
struct TProofRecord {
  TOutcome Outcome = TOutcome::Failed;
  long long States = 0;
};
// The digest of the sources this build's searches run on (the game's code
// that play runs through, and the search): 16 hexadecimal digits, made at
// build time.
std::string RulesDigest();
// The key: 16 hexadecimal digits.
std::string ProofRecordKey(const TStageSource& source, const TSearchRules& rules,
                           const std::string& rulesDigest = RulesDigest());
bool WriteProofRecord(const std::string& folder, const std::string& key, const TProofRecord& record);
bool ReadProofRecord(const std::string& folder, const std::string& key, TProofRecord& record);
// The record as the stage table shows it: "no solution after 1234 states".
std::string DescribeProofRecord(const TProofRecord& record);

}  // namespace lab
