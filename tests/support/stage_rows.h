// Small stages written in a test: 15 rows of 20 two-character cell tokens,
// the tokens of the stage sources.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace harness {

using TRows = std::array<std::string, 15>;

// The code of a two-character token; fails the test on an unknown token.
std::uint8_t TokenCode(const std::string& token);
// A field walled all round and empty inside.
TRows Walled();
// Puts the token at (x, y) of the rows.
void Put(TRows& rows, int x, int y, const char* token);
// Fills the stage's StageMap (file order) from the rows; fails the test on
// a row that is not 20 tokens long.
void FillStageMap(const TRows& rows);

}  // namespace harness
