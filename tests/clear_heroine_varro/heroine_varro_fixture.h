// Shared set-up of the tests of the heroine's and Varro's clear sequences:
// the game-loop fixture of the harness, a walled stage with the character
// on the goal, and the draw records and effects of each banner frame kept
// by the frame's ClearFrame.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/draw_log.h"
#include "support/game_loop_test.h"

namespace heroinevarrotest {

class HeroineVarroClearTest : public harness::GameLoopTest {
 protected:
  // A walled file stage with its goal at (gx, gy), set up, and the
  // character standing on it facing `facing` (its side facing `side`).
  void BuildGoalStage(int character, int gx, int gy, std::uint8_t facing, std::uint8_t side);
  // Built-in stage slot `slot`: a walled field with a start and a goal.
  void FillBuiltinStage(int slot);

  // Starts keeping draw records and effects by frame; Flush files what the
  // last frame of a loop drew (call it after the loop has returned).
  void Record();
  void Flush() { NoteFrame(); }
  // The draw records of the frame drawn with ClearFrame `frame` (the last
  // loop that ran), optionally only those from picture dataN.
  std::vector<plat::DrawRecord> DrawnIn(int frame) const;
  std::vector<plat::DrawRecord> DrawnIn(int frame, int dataN) const;
  // Effects started in the frame drawn with ClearFrame `frame`.
  std::vector<int> EffectsIn(int frame) const;
  // Every effect started since the start, in order.
  std::vector<int> AllEffects();

 private:
  void NoteTurn(int /*turn*/) override { NoteFrame(); }
  void NoteFrame();
  bool recording_ = false;
  std::size_t seen_ = 0;
  std::map<int, std::vector<plat::DrawRecord>> drawn_;
  std::vector<std::pair<int, int>> effects_;
};

}  // namespace heroinevarrotest
