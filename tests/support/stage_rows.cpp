/*
 * Writes test stages given as rows of two-character tokens into the stage map, each token's code
 * being its index in CellTokens.
 */
#include "support/stage_rows.h"

#include <gtest/gtest.h>

#include "content/stagebuild/stage_source.h"
#include "model/stage_model.h"

namespace harness {

std::uint8_t TokenCode(const std::string& token) {
  for (std::size_t c = 0; c < CellTokens.size(); ++c)
    if (token == CellTokens[c]) return static_cast<std::uint8_t>(c);
  // An unknown token fails the test and is stored as code 0.
  ADD_FAILURE() << "unknown token " << token;
  return 0;
}

TRows Walled() {
  TRows rows;
  rows[0] = std::string(40, '#');
  rows[14] = std::string(40, '#');
  for (int y = 1; y < 14; ++y) rows[static_cast<std::size_t>(y)] = "##" + std::string(36, '.') + "##";
  return rows;
}

void Put(TRows& rows, int x, int y, const char* token) {
  // Cell x spans characters 2x and 2x+1: (3, 1) replaces characters 6 and 7 of row 1.
  rows[static_cast<std::size_t>(y)].replace(static_cast<std::size_t>(2 * x), 2, token);
}

void FillStageMap(const TRows& rows) {
  for (int y = 0; y < MapHeight; ++y) {
    const std::string& row = rows[static_cast<std::size_t>(y)];
    // The failed assertion returns from FillStageMap, leaving earlier rows already written.
    ASSERT_EQ(row.size(), 40u) << "row " << y;
    for (int x = 0; x < MapWidth; ++x)
      Stage.StageMap[FileIndex(x, y)] = TokenCode(row.substr(static_cast<std::size_t>(2 * x), 2));
  }
}

}  // namespace harness
