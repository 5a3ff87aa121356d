/*
 * Builds play-ready stages from text rows and gives the rule tests direct access to the work map,
 * the player and the keys. BuildStage checks every row's length, clears Stage and fills its map
 * through the harness, then runs ResetPlayState, CopyMapToWork and SetupStage in that order before
 * the hand-over steps. Tests then drive play one HandlePlayerInput call at a time through
 * InputFrame. RulesTest::SetUp clears the shared state objects and routes the three screen
 * sequences into the calls vector, so a test can check which ran and in what order.
 */
#include "input_fixture.h"

#include <cstring>
#include <stdexcept>

#include "program/main_loop.h"
#include "rules/input_frame.h"
#include "rules/setup.h"
#include "services/draw.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/screens.h"
#include "services/surfaces.h"
#include "services/wipes.h"
#include "support/stage_rows.h"

namespace rules {

void BuildStage(const TRows& rows) {
  harness::TRows cells;
  for (int y = 0; y < MapHeight; ++y) {
    // Each cell is two characters, so a row must hold exactly 2 * MapWidth of them; a wrong row
    // throws before Stage is cleared.
    if (std::strlen(rows[y]) != 2 * MapWidth) throw std::invalid_argument("row must hold 20 cells");
    cells[static_cast<std::size_t>(y)] = rows[y];
  }
  Stage = {};
  harness::FillStageMap(cells);
  Stage.StageNo = FileStageNo;
  ResetPlayState();
  CopyMapToWork();
  SetupStage();
  // Play begins as the intro hands over: the start cell emptied, the player
  // facing right, the first lift chosen.
  auto& S = Stage;
  // The player's position is rounded to a whole cell, and the cell where the "P>" token lay
  // becomes empty, as it does when play starts.
  SetCellCode(RoundToInt(S.PlayerX), RoundToInt(S.PlayerY), tcEmpty);
  S.PlayerFacing = fcRight;
  S.LastSideFacing = fcRight;
  S.ActiveLift = 1;
  S.DirectionDelay = 0;
  MainUnit.GameState = gsPlay;
}

std::uint8_t Cell(int x, int y) { return Stage.WorkMap[CellIndex(x, y)]; }
void SetCell(int x, int y, std::uint8_t code) { Stage.WorkMap[CellIndex(x, y)] = code; }

void PutPlayer(int x, int y, std::uint8_t facing) {
  Stage.PlayerX = static_cast<float>(x);
  Stage.PlayerY = static_cast<float>(y);
  Stage.PlayerFacing = facing;
  // Only facings whose value is at most fcLeft update LastSideFacing; any other facing leaves the
  // last side facing in place.
  if (facing <= fcLeft) Stage.LastSideFacing = facing;
}

void SetKeys(const TKeys& k) {
  auto& I = Input;
  I.InputLeft = k.left;
  I.InputRight = k.right;
  I.InputUp = k.up;
  I.InputDown = k.down;
  I.InputZ = k.z;
  I.InputX = k.x;
  I.InputShift = k.shift;
  I.InputEsc = k.esc;
}

void InputFrame(const TKeys& keys) {
  SetKeys(keys);
  HandlePlayerInput();
}

TRows OpenField() {
  return {
      "########################################", "##....................................##",
      "##....................................##", "##....................................##",
      "##....................................##", "##....................................##",
      "##....................................##", "##....................................##",
      "##....................................##", "##....................................##",
      "##....................................##", "##....................................##",
      "##................P>..................##", "########################################",
      "########################################",
  };
}

void RulesTest::SetUp() {
  Stage = {};
  Input = {};
  MainUnit = {};
  Wipes = {};
  Screens = {};
  Screens.UpdatePlayerContact = [this] { calls.push_back("contact"); };
  Screens.PlayKeyDoorSequence = [this] { calls.push_back("door"); };
  Screens.PlayWarpSequence = [this] { calls.push_back("warp"); };
  MainUnit.GameState = gsPlay;
  CreateSurfaces();
}

void RulesTest::TearDown() { Screens = {}; }

}  // namespace rules
