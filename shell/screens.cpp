/*
 * Defines the Screens hook table that the game's parts fill at start-up and the frame loop calls
 * through.
 */
#include "shell/screens.h"

TScreenHooks Screens;
