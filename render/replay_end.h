// The frame drawn once a replay or a demonstration has used up its recorded
// input, and the effect layers of the event sequences.
//
// A demo that runs out ends: the watched mark, the achievements, the title
// music and back to the title. A replay that runs out stays on the stage,
// frozen as its last recorded frame left it, with whatever event was
// running at that moment (an opening key door, the all-magic-balls rings,
// the vanishing barriers and reopening gates, the player inside a warp),
// until the viewer leaves through the replay pause menu.
//
// The effect layers depend only on the event counters (DoorFrame,
// SequencePhase, MagicBallsDoneFrame, WarpFrame); the event sequences draw
// their frames with the stage-frame steps plus these layers.
#pragma once

// Called by the play frame instead of its steps while ReplayEnded is 1.
void DrawReplayEndFrame();

// The key door at cell (x, y) while it opens (state 1): the shut door
// lightened more in every frame of DoorFrame; SndDoorOpen in every frame
// drawn with DoorFrame 1.
void DrawKeyDoorFlash(int x, int y);
// In place of the barrier pass while SequencePhase is 2: the barriers
// whiten, then only their glow is left and fades.
void DrawBarrierVanishEffect();
// In place of the gate pass while SequencePhase is 2: open and closed gates
// flash, reopening gates count on to 43 (SndGateClose as each starts).
void DrawGateVanishEffect();
// After the stand pops while MagicBallsDoneFrame is above 0: four dots
// spiral into the player, then rings spread from him.
void DrawMagicBallsDoneRings();
// After those rings while DoorFrame is 1-33: two rings grow from the door.
void DrawKeyDoorRings();
// The "replay end" tag at the top left, in place of the replay tag.
void DrawReplayEndTag();
