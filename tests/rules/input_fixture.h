// Small stages for the play-rule tests: 15 rows of 20 two-character cell
// tokens ("##" block, "H=" ladder, "P>" the player, ...), set up by the
// game's own SetupStage, with the game's shared state reset and stand-ins
// for the steps of other parts.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/stage_model.h"

namespace rules {

using TRows = std::array<const char*, MapHeight>;

// Resets the stage and sets it up from the rows as a file stage
// (ResetPlayState, CopyMapToWork, SetupStage); then, as play begins, the
// player's start cell becomes empty and the player stands there facing
// right, in gsPlay. Throws on a malformed row.
void BuildStage(const TRows& rows);

std::uint8_t Cell(int x, int y);
void SetCell(int x, int y, std::uint8_t code);
// Places the player at a whole cell.
void PutPlayer(int x, int y, std::uint8_t facing = fcRight);

// Which keys are down this frame.
struct TKeys {
  bool left = false, right = false, up = false, down = false;
  bool z = false, x = false, shift = false, esc = false;
};
void SetKeys(const TKeys& keys);
// One call of the input handler with these keys.
void InputFrame(const TKeys& keys);
// An open field: blocks round the border, the floor in row 13, the player
// at (9, 12) facing right.
TRows OpenField();

// Resets the game's shared state and installs recording stand-ins for the
// contact check and the key-door and warp sequences.
class RulesTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Steps called by the code under test, in order: "contact", "door", "warp".
  std::vector<std::string> calls;
};

}  // namespace rules
