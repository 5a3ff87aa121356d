// The stage preview: the stage in WorkMap drawn with 28-pixel cells into
// StaticLayer, cell (x, y) at (32 + 28x, 28y), for the stage select, the
// stage picker, the file-stage screen and a dropped file. Its callers copy
// StaticLayer into the back buffer where they want it.
#pragma once

// Clears the back buffer and the preview area, rebuilds the object tables,
// GoalX/GoalY and PlayerX/PlayerY from WorkMap (BaseMap, the cells and the
// player's action stay as they are) and draws the walls, floors,
// backgrounds, ladders, objects, goal and start character.
void DrawStagePreview();

// The 28-pixel wall and background tiles of the current styles at
// (32 + 28 column, 28 row) of StaticLayer.
void DrawBlockTilePreview(int column, int row);
void DrawBackTilePreview(int column, int row);
