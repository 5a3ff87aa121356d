// The per-frame animation counters of the stage: the frame counter and the
// sprite frames of the animated cells (warps, magic balls and clouds, keys,
// the goal, inert warps, handles, updrafts, switches, conveyors) and the
// barrier flicker. They live in the stage state (Stage) and MainUnit's
// FrameCounter; the renderer and the sequences only read them.
#pragma once

// One step of every counter; called once per drawn stage frame.
void TickAnimationCounters();
