// The player's input in one play frame: the eight input bytes become the
// player's next action (the action runner plays it out), lift steering and
// selection, key doors and warps, the idle counters and the pause key.
#pragma once

#include <cstdint>

#include "stage/model/stage_model.h"

// One frame of input, in its fixed order of sections; two cases end it
// early: a carried object that cannot follow a sideways key, and a warp.
void HandlePlayerInput();

// Sets Screens.HandlePlayerInput and Screens.SettleObjects.
void InstallPlayInputScreens();

// Helpers shared by the input sections.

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
