// The stage-select screen: one frame loop serving the stage menu (a bar of
// four items under the preview of the current built-in stage: stage choice,
// PLAY, back to the title, achievements) and the stage picker. The pieces
// of the bottom bar that the select screens draw the same way are in
// frontend/select_bar.h.
#pragma once

#include "frontend/select_bar.h"

// The stage-select loop (gsStageMenu and gsStagePicker); returns with
// GameState gsStartStage or gsTitle, or when a quit is requested.
void RunStageSelect();
// One frame of the stage menu: picture, present, keys.
void StageMenuFrame();

// Sets Screens.RunFileStageScreen and Screens.RunStageSelect.
void InstallSelectScreens();
