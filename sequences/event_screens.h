// The warp, switch and key-door sequences (sequences/event_frame.h) as the
// rest of the game reaches them.
#pragma once

#include "sequences/event_frame.h"

// One frame of the sequence `kind` as its loop draws it, into the back
// buffer and presented: for the warp WarpFrameOptions, for the switch
// SwitchFrameOptions, for the key door EventSequenceFrameOptions.
void DrawEventSequenceFrame(TEventSequence kind);

// Sets the screen table's entries of the warp, switch and key-door
// sequences (and the warp's player picture).
void InstallEventSequenceScreens();
