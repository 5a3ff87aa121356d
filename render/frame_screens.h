// The stage frame's entries of the screen table.
#pragma once

// Sets the screen table's entries of the stage frame, the replay-end frame
// and the player during a warp.
void InstallStageFrameScreens();
