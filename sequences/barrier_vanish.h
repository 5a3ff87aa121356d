// The second half of the event after the last magic ball: for 51 frames the
// barrier blocks brighten and fade away while the gates flash; in frame 50
// the barrier cells empty, every gate reopens for good and the magic-ball
// counters clear. SequencePhase is spBarrierVanish and MagicBallsDoneFrame
// counts the frames while it runs; at its normal end they return to
// spSparkles and 0.
#pragma once

// Called by the magic-balls-done sequence at its end (also while the program
// quits: then only the set-up and the closing step run).
void PlayBarrierVanishSequence();
