// The clear sequence of character 2 (the heroine): the goal phase, then her
// STAGE CLEAR banner, then the hand-over. In the banner she turns on the
// spot where the goal phase left her, slowly and then fast; a flying mount
// streaks in from beyond the right edge behind a blue wedge of light and a
// trail of sparkles, picks her up and carries her off to the upper left
// while five fireworks go off.
#pragma once

inline constexpr int kBanner2Length = 212;
inline constexpr int kBanner2LeadInMs = 180;
inline constexpr int kBanner2FadeBase = 156;

// Where the mount waits at the banner's entry (pixels, its top-left corner).
inline constexpr float kBanner2MountStartX = 640.0f;
inline constexpr float kBanner2MountStartY = 310.0f;

// The whole sequence of character 2: goal phase, banner, hand-over. Left
// through the goal's pause menu (retry, stage select, title) it returns
// without banner and hand-over.
void RunStageClear2();

// The banner's set-up after the goal phase: the frame's entry (static layer
// black, counters back to 0), the mount beyond the right edge, the slow turn
// from column 1.
void PrepareClearBanner2();
// The banner itself after its set-up: music, frames 0-211, hand-over.
void ShowClearBanner2();

// The over-letter layers of the current ClearFrame: the light wedge, the
// ten sparkles, the five fireworks, the character (and the mount).
void DrawBanner2Layers();
// The motion after each present, by the advanced ClearFrame.
void MoveBanner2Actors();
