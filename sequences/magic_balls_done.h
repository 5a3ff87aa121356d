// The sequence that runs the moment the last magic ball of a stage is
// taken: four grey sparkles spiral onto the player (30 frames), then three
// grey rings spread from him while two chimes sound (78 frames); then the
// barrier vanish follows. The player has no control meanwhile; the stage
// goes on being drawn and animated.
//
// Its counter and phase live in Stage (MagicBallsDoneFrame, SequencePhase
// spSparkles and spRings), where the replay-end frame reads them: a replay
// that runs out during the sequence keeps showing its last frame.
#pragma once

// Called by the play rules in the frame that took the last ball, once that
// frame has been waited out and drawn. Returns after the barrier vanish, or
// at once when a replay seek, a replay interrupt, the end of the recorded
// input or a pause-menu choice (Retry, Stage select, Title) leaves it.
void PlayMagicBallsDoneSequence();
