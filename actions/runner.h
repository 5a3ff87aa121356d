// The player action runner: once per play frame it advances the running
// action by one frame (walking, falling, conveyors and ice, climbing,
// landing, jumping, rises and descents, drifts and hops, stand launches,
// using, grabbing and putting down objects, updrafts, lifts and handles),
// moves falling objects one step, and keeps a carried object above the
// player's head.
#pragma once

// One frame of the running action; called by the play frame after the
// input handler.
void RunPlayerAction();

// Puts RunPlayerAction into the screen table, and the stage's pickups,
// snap, conveyor reversal and hidden creature where they are not set yet.
void InstallActionScreens();
