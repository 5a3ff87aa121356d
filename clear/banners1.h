// The heroine's STAGE CLEAR banner: over the letters and the fireworks she
// turns and strikes her poses; a prop flies in from the right edge trailing
// a glowing wedge and sparkles, marks pop up over her head, and when the
// prop reaches her on frame 128 both fly off to the upper left together.
#pragma once

// The whole banner (212 frames, or fewer when a quit is requested); the
// banner start has run before.
void ShowClearBanner1();

// The banner's layers of the current ClearFrame over the letters: wedge,
// sparkles, fireworks, prop and heroine, marks.
void DrawBanner1Layers();
// The motion after each present, by the advanced ClearFrame.
void MoveBanner1();
