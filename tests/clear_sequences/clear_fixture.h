// Shared set-up of the clear-sequence tests: small stages built from rows of
// two-character cell tokens and set up with the real set-up, a headless
// session (test clock, scripted keys, a shown window so that the loops are
// not suspended), a sound component whose effects can be told apart, and
// the effects noted by the frame in which they started.
#pragma once

#include "support/stage_rows.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "media/sorvel.h"
#include "support/session.h"

namespace cleartest {

using harness::Put;
using harness::TokenCode;
using harness::TRows;
using harness::Walled;



class ClearTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Loads the rows as a file stage and sets it up.
  void Build(const TRows& rows);
  // A walled stage with the goal at (gx, gy) and the player standing on it
  // facing `facing` (its side facing `side`).
  void BuildGoalStage(int gx, int gy, std::uint8_t facing, std::uint8_t side);
  // Built-in stage slot `slot`: a walled field with a start and a goal.
  void FillBuiltinStage(int slot);

  // Sets the random state so that the next NextRandom gives `value`/255.
  static void NextRandomGives(int value);

  // Effects (1..31) started on channels 1-7 since the last call, in channel
  // order; the channels are emptied.
  std::vector<int> TakeEffects();
  // (frame, effect) of every effect, by the ClearFrame of the frame that
  // played it (noted at the start of the following loop turn).
  std::vector<std::pair<int, int>> effects;
  // Effects played in frame `frame`.
  std::vector<int> EffectsIn(int frame) const;

  // Runs at the start of every loop turn with the turn's number (from 0).
  std::function<void(int turn)> onTurn;

  std::unique_ptr<harness::Session> session;
  TSorvel sound;
  bool windowShown = false;
  int turns = 0;
};

#define REQUIRE_WINDOW() \
  if (!windowShown) GTEST_SKIP() << "no window here"

}  // namespace cleartest
