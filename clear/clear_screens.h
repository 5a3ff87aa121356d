// The clear sequences as the rest of the game reaches them: the goal check
// calls Screens.RunStageClear with the character being played.
#pragma once

// The clear sequence of `character` (0-4): its goal phase, its banner and
// the hand-over.
void RunStageClear(int character);

// Sets Screens.RunStageClear.
void InstallClearScreens();
