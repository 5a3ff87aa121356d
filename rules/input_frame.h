// The player's input in one play frame: the eight input bytes become the
// player's next action (the action runner plays it out), lift steering and
// selection, key doors and warps, the idle counters and the pause key.
#pragma once

// One frame of input, in its fixed order of sections; two cases end it
// early: a carried object that cannot follow a sideways key, and a warp.
void HandlePlayerInput();

// Sets Screens.HandlePlayerInput and Screens.SettleObjects.
void InstallPlayInputScreens();
