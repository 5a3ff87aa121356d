// The file-stage screen: the preview of the stage or replay in memory with
// its kind, maker and player, the clear state of a loaded stage file in the
// four corners, and a bar of four items: load, play (or watch), back to the
// title, achievements.
#pragma once

// Items of the file-stage screen's bar.
enum TFileStageItem : int { fsLoad = 0, fsPlay = 1, fsTitle = 2, fsAchievements = 3 };

// The file-stage screen's frame loop; returns with GameState gsStartStage or
// gsTitle, or when a quit is requested.
void RunFileStageScreen();
