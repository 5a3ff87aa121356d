// The stage intro's own layers: the word "S T A G E" built letter by letter
// in the middle of the screen, then the stage label inside a ring that
// spins about its vertical axis and the maker and player names, fading in,
// staying and fading out. Each layer is a function of the intro's counters
// only, drawn inside the HUD (after its texts, before the replay tag).
#pragma once

#include <cstdint>

#include "platform/bitmap.h"

// Letter steps 0-7 of six frames each; 8 ends the banner.
inline constexpr int IntroLetterSteps = 8;
inline constexpr int IntroFramesPerLetter = 6;
// The caption loop draws frames 0-160; its layer shows while the frame is
// at most 131.
inline constexpr int IntroCaptionLastFrame = 160;
inline constexpr int IntroCaptionLayerEnd = 131;

// The banner at letter step `step` (0-7) and frame `frame` (0-5) of it.
void DrawIntroBanner(int step, int frame);

// The caption colours of caption frame f: the text (and ring line) colour T
// and the outline (and ring outline) colour O. False from frame 132 on,
// when nothing of the layer is drawn.
struct TCaptionColours {
  plat::Colour Text;
  plat::Colour Outline;
};
bool CaptionColours(int f, TCaptionColours& out);

// The caption layer of frame f; ringSide 0 draws the ring's right half
// behind the label, 1 its left half.
void DrawIntroCaptions(int f, int ringSide);
