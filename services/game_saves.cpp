/*
 * Thin wrappers that pass MainUnit.PlayMode, and for clears Stage.StageNo, to the save functions
 * of the same names, together with the start-up title choice.
 */
#include "services/game_saves.h"

#include "files/progress.h"
#include "files/results.h"
#include "files/title_choice.h"
#include "model/stage_model.h"
#include "services/frame.h"
#include "services/main_unit.h"

void UnlockAchievement(std::uint8_t no) { UnlockAchievement(no, MainUnit.PlayMode); }

void SaveStageCleared() { SaveStageCleared(Stage.StageNo, MainUnit.PlayMode); }

void OpenExtraArea() { OpenExtraArea(MainUnit.PlayMode); }

void CheckAreaAchievements() { CheckAreaAchievements(MainUnit.PlayMode); }

void ChooseTitlePictureAtStartup() {
  // The choice value runs from 0 to 100 inclusive; it is 100 only when the stepped state is 255.
  SeedRandom();
  // Trunc(NextRandom * 100), computed in extended precision.
  ChooseTitlePicture(static_cast<int>(static_cast<long double>(NextRandom()) * 100.0L));
}
