/*
 * Flags and prints the stage table. FlagStars checks each solved row first against the other
 * solved rows of its area, then against the median moves of the star counts just below and above
 * it across the game. TableText writes one Markdown line per row, showing the flags FlagStars left
 * plus a note on moves cut, so FlagStars must run first for its flags to appear.
 */
#include "content/stagelab/lab_table.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace lab {
namespace {

// Returns n star glyphs; n of zero or less gives an empty string.
std::string Stars(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "★";
  return s;
}

// A row takes part only when its search ran and solved; an unsearched row never counts, whatever
// its Outcome holds.
bool Solved(const TTableRow& r) { return r.Searched && r.Outcome == TOutcome::Solved; }

}  // namespace

void FlagStars(std::vector<TTableRow>& rows) {
  for (TTableRow& r : rows) {
    if (!Solved(r)) continue;
    std::string against;
    for (const TTableRow& t : rows) {
      if (&t == &r || !Solved(t) || t.Area != r.Area) continue;
      // Rows with equal stars never conflict. For example, t with 2 stars and 10 moves against r
      // with 3 stars and 8 moves flags r with t's stage number.
      if ((t.Stars < r.Stars && t.Moves > r.Moves) || (t.Stars > r.Stars && t.Moves < r.Moves))
        against += (against.empty() ? "" : ", ") + std::to_string(t.Slot + 1);
    }
    if (!against.empty()) r.Flags.push_back("area: out of order with " + against);
  }
  std::map<int, std::vector<int>> byStars;
  for (const TTableRow& r : rows)
    if (Solved(r)) byStars[r.Stars].push_back(r.Moves);
  std::map<int, int> median;
  for (auto& [stars, moves] : byStars) {
    std::sort(moves.begin(), moves.end());
    // Takes the upper median for an even count: moves {4,6,8,10} give index 2, so 8. The vector is
    // never empty, since a key exists only after a push.
    median[stars] = moves[moves.size() / 2];
  }
  for (TTableRow& r : rows) {
    if (!Solved(r)) continue;
    // Only the neighbouring star counts are compared; one with no solved rows is simply skipped.
    const auto below = median.find(r.Stars - 1), above = median.find(r.Stars + 1);
    if (below != median.end() && r.Moves < below->second)
      r.Flags.push_back("game: under the " + Stars(r.Stars - 1) + " median " + std::to_string(below->second));
    if (above != median.end() && r.Moves > above->second)
      r.Flags.push_back("game: over the " + Stars(r.Stars + 1) + " median " + std::to_string(above->second));
  }
}

std::string TableText(const std::vector<TTableRow>& rows) {
  std::ostringstream t;
  t << "# The built-in stages\n\n"
    << "Shortest solution in whole moves from the stage's start (the stage lab's search), its frames and the "
       "states searched. Proven needed: the ideas (tests/play/proofs) without which a search of this very "
       "stage ran dry, here or in a test run; not proven: the other ideas, with what their search found. A "
       "flag marks a stage whose stars do not rise with its depth in moves: within its area (the stages it "
       "is out of order with), or across the game (its moves beyond the median of the star count either "
       "side).\n\n"
    << "| stage | slot | area | stars | moves | frames | states | proven needed | not proven | flag |\n"
    << "| ---: | ---: | ---: | :--- | ---: | ---: | ---: | :--- | :--- | :--- |\n";
  for (const TTableRow& r : rows) {
    // The stage and area columns are 1-based, while the slot column is the raw slot.
    t << "| " << r.Slot + 1 << " | " << r.Slot << " | " << r.Area + 1 << " | " << Stars(r.Stars) << " | ";
    if (Solved(r))
      t << r.Moves << " | " << r.Frames << " | " << r.States;
    else
      t << (r.Searched ? OutcomeName(r.Outcome) : "not searched") << " | | " << r.States;
    std::string proven, open;
    for (const TIdeaResult& i : r.Ideas) {
      // A proven idea is listed bare; any other idea carries its outcome and state count, or "not
      // searched".
      std::string& column = i.Proven() ? proven : open;
      column += (column.empty() ? "" : "; ") + i.Idea;
      if (!i.Proven())
        column += i.Searched ? " (" + std::string(OutcomeName(i.Outcome)) + " after " + std::to_string(i.States) +
                                   " states" + (i.MovesCut > 0 ? ", " + MovesCutText(i.MovesCut) : "") + ")"
                             : " (not searched)";
    }
    t << " | " << proven << " | " << open << " | ";
    // Works on a copy, so the moves-cut note is added only to the text and never stored in the
    // row.
    std::vector<std::string> flags = r.Flags;
    if (r.Searched && r.MovesCut > 0)
      flags.push_back(MovesCutText(r.MovesCut) + (Solved(r) ? ": a shorter way may exist" : ""));
    for (std::size_t i = 0; i < flags.size(); ++i) t << (i ? "; " : "") << flags[i];
    t << " |\n";
  }
  return t.str();
}

}  // namespace lab
