// The hand-over after the heroine's and Varro's banners: the shared clear
// hand-over (clear/hand_over.h) with each character's wait.
#pragma once

inline constexpr int kHandOverHold1Ms = 235;
inline constexpr int kHandOverHold4Ms = 200;

// Records the clear and leads on to the file-stage screen, the ending or
// the next stage, with the wait of character 1 or 4.
void HandOverAfterClear14(int character);
