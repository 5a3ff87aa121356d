// The one fixture of the tests that run the game's own frame loops
// headless (the clear sequences, the in-stage sequences): module state
// reset, a session (test clock, scripted keys and dialogs, a run folder
// with the tracks the sequences ask for), the surfaces with the shade
// strip, a sound component whose effects can be told apart, and a shown
// window so that the loops are not suspended. Every loop turn begins with
// the fixture's own note (NoteTurn), then the turn's scripted input, then
// the test's onTurn.
//
// Stages are written as rows of cell tokens (support/stage_rows.h) and set
// up with the game's own ResetPlayState, CopyMapToWork and SetupStage.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "model/stage_types.h"
#include "support/headless_game.h"
#include "support/needs.h"
#include "support/stage_rows.h"

namespace harness {

class GameLoopTest : public ::testing::Test, public HeadlessGame {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The fixture's note at the start of loop turn `turn`, before its input.
  virtual void NoteTurn(int /*turn*/) {}

  // Loads the rows as stage `stageNo` (a file stage unless told otherwise)
  // and sets it up, without the hidden creature and with no frame events
  // noted; the effects played so far are dropped.
  void BuildStage(const TRows& rows, int stageNo = FileStageNo);
  // The player stands still on cell (x, y) facing `facing`, `side` his
  // last sideways facing: where a goal phase finds him.
  static void StandPlayerAt(int x, int y, std::uint8_t facing, std::uint8_t side);
  // Built-in stage slot `slot` holds the rows.
  static void FillBuiltinSlot(int slot, const TRows& rows);
  // Sets the random state so that the next NextRandom gives `value`/255.
  static void NextRandomGives(int value);

  // Runs at the start of every loop turn with the turn's number (from 0).
  std::function<void(int turn)> onTurn;

  int turns = 0;
};

}  // namespace harness

#define REQUIRE_WINDOW() \
  if (!windowShown) BRIMAX_MISSING(harness::Need::Display) << "no window here"
