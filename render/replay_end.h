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
// their frames with the stage-frame steps plus these layers. The key door's
// flash and the barriers' vanish are passes of render/object_passes.h.
#pragma once

// Called by the play frame instead of its steps while ReplayEnded is 1.
void DrawReplayEndFrame();

// In place of the gate pass while SequencePhase is spBarrierVanish: open and
// closed gates flash, reopening gates count on to 43 (SndGateClose as each
// starts).
void DrawGateVanishEffect();
// After the stand pops while MagicBallsDoneFrame is above 0: four dots
// spiral into the player, then rings spread from him.
void DrawMagicBallsDoneRings();
// After those rings while DoorFrame is 1-33: two rings grow from the door.
void DrawKeyDoorRings();
