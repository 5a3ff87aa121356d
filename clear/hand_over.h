// The end of every clear sequence: it records the clear and leads on to the
// file-stage screen (a stage or replay from a file), to the ending (the last
// stage of the last area or of the extra area) or to the next built-in
// stage, with the screen covered for `holdMs` milliseconds.
#pragma once

// Character 0's banners pass 187, character 1's 235, character 2's 235,
// character 3's 220 and character 4's 200.
void HandOverAfterClear(int holdMs);

// The last stage of the main game and of the extra area: clearing them runs
// the ending.
inline constexpr int kLastMainStage = 49;
inline constexpr int kLastExtraStage = 54;
