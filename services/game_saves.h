// The save operations in the form the game's screens call them: the play
// mode and the stage number come from the game's own state (MainUnit and
// Stage). The files' own forms, which take them as arguments, are in
// files/progress.h, files/results.h and files/title_choice.h.
#pragma once

#include <cstdint>

// UnlockAchievement(no, MainUnit.PlayMode).
void UnlockAchievement(std::uint8_t no);

// SaveStageCleared for the game's current StageNo and play mode.
void SaveStageCleared();

// OpenExtraArea and CheckAreaAchievements with the game's current play mode.
void OpenExtraArea();
void CheckAreaAchievements();

// The start-up step: seeds the random generator from the clock and makes
// the title choice with x = Trunc(NextRandom * 100).
void ChooseTitlePictureAtStartup();
