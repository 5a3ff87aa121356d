// Shared set-up of the event-sequence tests: the game-loop fixture of the
// harness (small stages set up with the real set-up, a headless session, a
// shown window, effects told apart) in play, and stand-ins for the player pictures that note the state of every drawn
// frame.
#pragma once

#include "support/stage_rows.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/game_loop_test.h"

namespace seqtest {

using harness::Put;
using harness::TokenCode;
using harness::TRows;
using harness::Walled;

std::uint8_t Work(int x, int y);
std::uint8_t Base(int x, int y);

// What the player picture saw in one drawn frame.
struct TSeen {
  std::int32_t warpFrame = 0;
  std::int32_t switchFrame = 0;
  std::int32_t doorFrame = 0;
  float playerX = 0, playerY = 0;
  std::uint8_t actionFrames = 0;
  std::vector<int> effects;  // effects started since the previous drawn frame
};

class SequenceTest : public harness::GameLoopTest {
 protected:
  void SetUp() override;

  // Loads the rows as a file stage and sets it up; the player stands on P>.
  void Build(const TRows& rows);
  // Puts the player idle at (x, y) with `facing` (also the side facing when
  // it is a side).
  void PlacePlayer(int x, int y, std::uint8_t facing);

  // Ready-made stages, each with the player placed as the sequence's caller
  // leaves him:
  // - key door: the door at (5, 13), the player at (4, 13) facing right;
  // - warp: warps at (3, 13) and (15, 9) over a block, the player on the
  //   first facing front with his side facing left, WarpTarget (15, 9);
  // - switch: the switch at (5, 13), the player at (4, 13) facing right in
  //   the use's end pose, an ON block at (8, 10), OFF blocks at (10, 12)
  //   and (12, 12).
  void BuildDoorStage();
  void BuildWarpStage();
  void BuildSwitchStage();
  // Runs the sequence of `kind`.
  static void Play(std::uint8_t kind);

  // Runs in every drawn frame, after the frame has been noted.
  std::function<void(const TSeen&)> onDraw;
  std::vector<TSeen> seen;
};

}  // namespace seqtest
