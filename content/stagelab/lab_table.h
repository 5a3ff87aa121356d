// The stage table (stagetable, `make stage-review`): one row per built-in
// stage with its stars, its shortest solution and the ideas proven needed,
// flags on the stages whose stars do not rise with their depth, and the
// table as Markdown.
#pragma once

#include <string>
#include <vector>

#include "content/stagelab/lab_search.h"

namespace lab {

// One proof of a stage (an idea of its proofs file) and what a search found
// of it: the idea is proven needed only when a search for exactly this stage
// and these rules ran dry.
struct TIdeaResult {
  std::string Idea;
  bool Searched = false;  // a search ran (or a test run's record was found)
  TOutcome Outcome = TOutcome::Failed;
  long long States = 0;
  long long MovesCut = 0;  // moves the table's own search cut at the move cap
  bool Proven() const { return Searched && Outcome == TOutcome::NoSolution; }
};

struct TTableRow {
  int Slot = 0;
  int Area = 0;
  int Stars = 0;
  bool Searched = false;
  TOutcome Outcome = TOutcome::Failed;
  int Moves = 0;
  int Frames = 0;
  long long States = 0;
  long long MovesCut = 0;  // a solution found with moves cut may not be the shortest
  std::vector<TIdeaResult> Ideas;
  std::vector<std::string> Flags;
};

// Flags the rows whose stars do not rise with their depth in moves: within
// the area, the stages a row is out of order with (fewer stars and more
// moves, or more stars and fewer moves); across the game, a depth beyond the
// median of the star count either side. Only solved rows take part.
void FlagStars(std::vector<TTableRow>& rows);

// The table as Markdown; a search that cut moves at the move cap says how
// many (in the flags of a stage's own search, beside an idea's).
std::string TableText(const std::vector<TTableRow>& rows);

}  // namespace lab
