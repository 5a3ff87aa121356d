// The file-stage screen: the preview of the stage or replay in memory with
// its kind, maker and player, the clear state of a loaded stage file in the
// four corners, and a bar of four items: load, play (or watch), back to the
// title, achievements.
#pragma once

#include <string>

// Items of the file-stage screen's bar.
enum TFileStageItem : int { fsLoad = 0, fsPlay = 1, fsTitle = 2, fsAchievements = 3 };

// The file-stage screen's frame loop; returns with GameState gsStartStage or
// gsTitle, or when a quit is requested.
void RunFileStageScreen();

// The extension of a path: from the last '.' of its last part, "" if none.
std::string FileExtension(const std::string& path);
// The loaded file is of the other edition (its extension exactly ".vdm").
bool LoadedFileIsVdm();
// The clear state of the loaded stage file in the four corners: the cleared
// badge (its row by the file's edition), else the clearable mark. With
// `blankAlways` the corner spots are blacked even without a mark.
void DrawFileClearCorners(bool blankAlways);
// "STAGE E" or "STAGE R" and the maker and player names.
void DrawFileStageHeader();
