// The start-up loading of the game's 64 sprite sheets into the surfaces.
#pragma once

// The 64 sheets loaded (every bad file with its own message), then, when all
// loaded, restored into Surfaces.AssetBitmaps. False when any failed (the
// caller ends the start-up without a further message).
bool LoadAssetBitmaps();
