/*
 * Implements the ClearTest helpers: walled goal stages with the player on the goal, a built-in
 * slot with start and goal, and effects noted by frame.
 */
#include "clear_fixture.h"

#include "clear/goal_phase.h"
#include "model/stage_model.h"

namespace cleartest {

void ClearTest::NoteTurn(int /*turn*/) {
  // ClearFrame has already moved on when the next turn starts, so the minus one files each effect
  // under the frame that played it.
  for (int e : TakeEffects()) effects.emplace_back(Clear.ClearFrame - 1, e);
}

void ClearTest::BuildGoalStage(int gx, int gy, std::uint8_t facing, std::uint8_t side) {
  TRows rows = Walled();
  // The start moves to column 2 when the goal takes column 1, so the two never share a cell.
  Put(rows, gx == 1 ? 2 : 1, 13, "P>");
  Put(rows, gx, gy, "GL");
  Build(rows);
  StandPlayerAt(gx, gy, facing, side);
}

void ClearTest::FillBuiltinStage(int slot) {
  TRows rows = Walled();
  Put(rows, 2, 13, "P>");
  Put(rows, 17, 13, "GL");
  FillBuiltinSlot(slot, rows);
}

std::vector<int> ClearTest::EffectsIn(int frame) const {
  std::vector<int> out;
  for (const auto& [f, e] : effects)
    if (f == frame) out.push_back(e);
  return out;
}

}  // namespace cleartest
