// Small stages built in the test: a map from 15 rows of 20 two-character
// cell tokens (the stage sources' tokens), and a fixture that resets the
// game's state, points its folders at a temporary folder and sets a stage up.
#pragma once

#include "support/stage_rows.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/run_folder.h"

namespace rules_a {

using harness::Put;
using harness::TokenCode;
using harness::TRows;
using harness::Walled;

// Fills StageMap (file order) from the rows, then WorkMap from it.
void LoadRows(const TRows& rows);

// Code of WorkMap / BaseMap at (x, y).
std::uint8_t Work(int x, int y);
std::uint8_t Base(int x, int y);
void SetWork(int x, int y, std::uint8_t code);

class StageRulesTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Loads the rows and runs ResetPlayState, CopyMapToWork and SetupStage.
  void Build(const TRows& rows);

  harness::RunFolder folder_;
};

}  // namespace rules_a
