// The clear sequence of character 0 (the pair): the goal phase, then one of
// two STAGE CLEAR banners, then the hand-over. Both banners show the same
// scene: five fireworks; a large figure that warps in above the middle of
// the letters, acts and warps out; the pair standing where the goal phase
// left the character, the companion hopping aside while an item appears
// over it inside a widening ring and drops in front of it; both walking off
// to the right; the item left behind whitening and stretching upwards until
// it is gone. The rare banner has a larger item that lands with a sound, a
// pair of sparkles and another overhead sprite; it is offered only once the
// normal one has been seen, and showing it unlocks its achievement.
#pragma once

inline constexpr int kBanner0Length = 236;
inline constexpr int kBanner0LeadInMs = 280;
inline constexpr int kBanner0FadeBase = 163;

// The whole sequence of character 0.
void RunStageClear0();
// The banner choice at the end of the goal phase (the random draw, the
// digit keys 1 and 2 in normal play, the marks of the results file), then
// the chosen banner.
void ChooseClearBanner0();
// Each runs the whole banner, then the hand-over.
void ShowClearBanner0A();
void ShowClearBanner0B();

// The over-letter layers of the current ClearFrame, with their motion
// (rare: the rare banner's).
void DrawBanner0Layers(bool rare);
