// The stage picker: the second sub-screen of the stage-select screen, where
// the stage number is changed one digit at a time within the open stages,
// with the area name, the cleared badge and the counts of open stages.
#pragma once

#include <array>

// The area names, one per area: twelve areas of four stages, the last area
// of two, the extra area of five.
extern const std::array<const char*, 14> AreaNames;
// The index into AreaNames of built-in stage `stageNo` (0-54), -1 outside.
int AreaOfStage(int stageNo);

// One frame of the picker: picture, present, keys.
void StagePickerFrame();
// The name of StageNo's area in the picker's bar.
void DrawAreaName();
