// The clear sequence of character 3: the goal phase, then its STAGE CLEAR
// banner, then the hand-over. In the banner the character, still spinning
// where the goal phase left it, spins faster and faster; at frame 170 a hit
// sounds, a flat ring spreads out under its feet, four sparks fly apart and
// it shoots straight up out of the screen, leaving a trail of five
// sparkles. No fireworks.
#pragma once

inline constexpr int kBanner3Length = 220;
inline constexpr int kBanner3LeadInMs = 180;
inline constexpr int kBanner3FadeBase = 156;
// The frame of the hit; the launch starts after it.
inline constexpr int kBanner3HitFrame = 170;

// The whole sequence of character 3: goal phase, banner, hand-over. Left
// through the goal's pause menu (retry, stage select, title) it returns
// without banner and hand-over.
void RunStageClear3();

// The banner after the goal phase: the frame's entry, the music, the rings'
// centre taken from the character, frames 0-219, hand-over.
void ShowClearBanner3();

// The over-letter layers of the current ClearFrame: the rings, the five
// sparkles, the four sparks, the spinning character.
void DrawBanner3Layers();
// The launch after each present, by the advanced ClearFrame.
void MoveBanner3Actors();
