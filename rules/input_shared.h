// What the sections of the player's input share: the player's cell and
// small rules more than one section applies.
#pragma once

#include <cstdint>

#include "model/stage_model.h"

// The player's cell: RoundToInt of PlayerX and PlayerY.
struct TCell {
  int x = 0;
  int y = 0;
  bool operator==(const TCell&) const = default;
};
TCell PlayerCell();
// WorkMap's code of a cell (CellCode of the stage model).
inline std::uint8_t CellCode(TCell c) { return CellCode(c.x, c.y); }
// The code of the cell dx, dy whole cells from the player's cell.
std::uint8_t PlayerCellCode(int dx = 0, int dy = 0);
// Lift steering and leaving lift control act only while no action runs, or
// while the player stands on a cloud with the eight frames it leaves.
bool InputWindowOpen();
// A lift move or mode change restarts the front-facing count unless its gag
// is already under way.
void ResetFrontTimerForLift();
// The rope ladder in the player's cell starts falling apart when he grabs it.
void GrabRopeLadderHere();
