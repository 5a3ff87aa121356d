// The heroine's STAGE CLEAR banner: over the letters and the fireworks she
// turns and strikes her poses; a prop flies in from the right edge trailing
// a glowing wedge and sparkles, marks pop up over her head, and when the
// prop reaches her on frame 128 both fly off to the upper left together.
#pragma once

#include <array>

// One sparkle of a banner: slot `slot` of ClearSparkleX/Y is placed on its
// spawn frame (nothing drawn for it then), `dx`, `dy` cells from the prop's
// corner or from the character's; on frames `first` to `last` it shows the
// 15 x 15 cell 15 * ((ClearFrame - base) div 3) of data9 and drifts 0.08
// cells right and 0.04 down after each drawing.
struct TBannerSparkle {
  int slot;
  int spawn;
  bool nearProp;
  long double dx, dy;
  int first, last, base;
};

// The glowing wedge from the prop to a point right of the picture
// (672, 337), ORed on: it brightens from `glowFirst` up to the frame before
// `fadeFirst`, then narrows and darkens up to `fadeLast`.
void DrawBannerWedge(int glowFirst, int fadeFirst, int fadeLast);

// The ten sparkles of a banner (two groups of five), in order.
void DrawBannerSparkles(const std::array<TBannerSparkle, 10>& table);

// The whole banner (212 frames, or fewer when a quit is requested); the
// banner start has run before.
void ShowClearBanner1();

// The banner's layers of the current ClearFrame over the letters: wedge,
// sparkles, fireworks, prop and heroine, marks.
void DrawBanner1Layers();
// The motion after each present, by the advanced ClearFrame.
void MoveBanner1();
