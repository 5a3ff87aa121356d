// What the player's cell does to the stage: clouds he has left vanish,
// gates close behind him, keys and magic balls are collected (the last ball
// starts its sequence) and the goal ends the stage. Also the conveyor
// reversal and the snapping of resting movable objects to whole cells.
#pragma once

// Snaps the player to whole cells, then clouds, gates, keys, magic balls and
// the goal. May run a whole event or clear sequence before it returns.
void CheckPickupsAndGoal();

// A conveyor reverser was used: flashes the reverser in front of the player
// and swaps the direction of every conveyor (columns 1-18, rows 1-14).
void ReverseConveyors();

// Puts resting movable objects back on whole cells and holds a carried
// object above the player's head.
void SnapMovableObjects();
