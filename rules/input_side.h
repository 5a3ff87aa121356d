// Left and Right in play: turns, one-cell walks, treading against a
// conveyor, Shift turns, the carry guard, key doors, and the adjustments a
// held key makes during a jump wind-up or a launch; then the lift part.
#pragma once

// dir -1 Left, +1 Right. False when the carried object or the player cannot
// follow the key: the rest of the frame's input is then skipped.
bool HandleSideInput(int dir);
