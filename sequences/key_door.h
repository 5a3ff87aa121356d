// The key door: the door in front of the player flashes and a burst of
// rings spreads from its cell for 34 drawn frames (the door-open sound on
// the first), then its cell is emptied and the door is open. Nothing else
// of the stage moves meanwhile.
#pragma once

// Called by the sideways input with the player turned to the door and one
// key already spent; the caller runs the contact check after it.
void PlayKeyDoorSequence();
