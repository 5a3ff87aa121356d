// The clear sequences as the rest of the game reaches them: the goal check
// calls Screens.RunStageClear with the character being played.
#pragma once

// The clear sequence of `character`. Character 0 runs its goal phase, its
// banner and the hand-over; the others run their goal phase and the
// hand-over with their own wait until their banners exist.
void RunStageClear(int character);

// Sets Screens.RunStageClear.
void InstallClearScreens();
