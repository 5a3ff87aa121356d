// The switch: the switch in front of the player shows its other face at
// once, every ON/OFF block animates towards its other state, and after 11
// drawn frames each block that was free to flip is ON (19) or OFF (18) in
// both maps. A block that a movable object or the player occupies when the
// flip is decided (frame 3) keeps its state, and so does a block about to
// turn ON under a lift. The player holds the end pose of the use meanwhile.
#pragma once

#include "render/stage_frame.h"

// Called by the use action with PlayerAction paUseEnd and ActionFrames 12.
void PlaySwitchSequence();

// The switch's part of its frames, run right after the ON/OFF blocks are
// drawn: each block's state steps on, and at SwitchFrame 3 each block
// decides whether it may flip.
void AdvanceOnOffBlocks();

// Whether block slot `slot` is occupied for a flip; lifts count only for a
// block turning ON.
bool OnOffBlockOccupied(int slot, bool turningOn);
// The switch's frame: the event sequences' frame with AdvanceOnOffBlocks
// after the ON/OFF blocks.
TStageFrameOptions SwitchFrameOptions();
