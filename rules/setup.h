// Stage set-up: turns the tile codes of WorkMap into a playable stage. It
// clears the object tables and the stage-wide state, draws the static layer,
// fills one object table per kind of object, keeps BaseMap, puts the player
// on the start cell, runs the contact check once and hides the creature.
#pragma once

// Expects ResetPlayState and then LoadBuiltinStage or CopyMapToWork to have
// run just before.
void SetupStage();

// Sets the stage rules' steps in the screen table: SetupStage,
// UpdatePlayerContact, CheckPickupsAndGoal, SnapMovableObjects,
// ReverseConveyors and UpdateHiddenCreature.
void InstallStageRulesScreens();
