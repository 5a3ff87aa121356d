// Shared set-up of the clear-sequence tests: the game-loop fixture of the
// harness (small stages set up with the real set-up, a headless session, a
// shown window, effects told apart), with the effects noted by the frame in
// which they started.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "support/game_loop_test.h"
#include "support/stage_rows.h"

namespace cleartest {

using harness::Put;
using harness::TokenCode;
using harness::TRows;
using harness::Walled;

class ClearTest : public harness::GameLoopTest {
 protected:
  // Loads the rows as a file stage and sets it up.
  void Build(const TRows& rows) { BuildStage(rows); }
  // A walled stage with the goal at (gx, gy) and the player standing on it
  // facing `facing` (its side facing `side`).
  void BuildGoalStage(int gx, int gy, std::uint8_t facing, std::uint8_t side);
  // Built-in stage slot `slot`: a walled field with a start and a goal.
  void FillBuiltinStage(int slot);

  // (frame, effect) of every effect, by the ClearFrame of the frame that
  // played it (noted at the start of the following loop turn).
  std::vector<std::pair<int, int>> effects;
  // Effects played in frame `frame`.
  std::vector<int> EffectsIn(int frame) const;

 private:
  void NoteTurn(int turn) override;
};

}  // namespace cleartest
