// The plates of the top border: up to three 22-pixel strips painted into
// StaticLayer over the top row of the field, under the HUD texts (the
// replay tag, the stage caption, the key count). Their texture follows the
// wall style; over an ice block, forbidden floor or sealed floor of the top
// row the plate shows that floor's texture.
#pragma once

// Paints the plates (the replay plate only in a replay) into StaticLayer.
void DrawScenery();

// Where the plate texture of a wall style starts on "datam0": column tx,
// rows sy to sy + 21. False for a block type or variant outside the table.
bool PlateStripSource(int blockType, int variant, int& tx, int& sy);
