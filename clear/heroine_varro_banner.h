// The STAGE CLEAR banner as the heroine (character 1) and Varro (character
// 4) play it: the banner start with its music, the two letter timings, the
// two firework sets and the character's opening poses. The letters, the
// underline, the firework drawing and the frame loop are the shared banner
// frame's (clear/banner_frame.h); each banner adds its own scene on top.
#pragma once

#include <array>

#include "clear/banner_frame.h"

// Banner lengths in frames (ClearFrame 0 to length - 1).
inline constexpr int kBanner1Length = 212;
inline constexpr int kBanner4Length = 207;
// The frame in which the S starts to fade: the heroine's letters stay
// longer than Varro's. The underline starts to shrink 3 frames later.
inline constexpr int kBanner1FadeBase = 156;
inline constexpr int kBanner4FadeBase = 145;
// The wait after "fun.mid" has been started (sound on only).
inline constexpr int kHeroineVarroMusicWaitMs = 180;

// Varro's fireworks: silent, the other burst row.
inline constexpr std::array<TFirework, 5> kFireworks4 = {{
    {109, 64, 14, 128, true},
    {115, 298, 42, 128, true},
    {121, 424, 116, 128, true},
    {127, 164, 82, 128, true},
    {133, 521, 11, 128, true},
}};

// The banner start of character 1 or 4: WipeCount 0, the prop at the
// character's start place, SpinFrame 1, ClearFrame 0, the static
// layer black down to row 445, then "fun.mid" started after the lead-in.
void StartClearBanner(int character);

// The character's pixel position (px, py) as the banners draw it.
int BannerPlayerPx();
int BannerPlayerPy();

// One frame of the opening poses of character 1 or 4 at (px, py): slow
// turn, quick turn, then the fixed poses (character 1 up to frame 105,
// character 4 up to 127). Advances SpinFrame as the turns go. Draws
// nothing outside those frames.
void DrawOpeningPose(int character);

// Varro's spin after the hit: a 40 x 40 cell of row `row` (mask row 968)
// of data38 at (px - 4, py - 4), a new cell every 2 frames counted from
// frame `countFrom`.
void DrawVarroSpin(int row, int countFrom);

// Varro's impact burst from data39 at (x, y), frames 128 to 139.
void DrawVarroImpactBurst(int x, int y);

// Runs one banner of character 1 or 4 from its first frame: the frame loop
// with `layers` over the letters and `afterPresent` after each advance.
void RunHeroineVarroBanner(int character, void (*layers)(), void (*afterPresent)());
