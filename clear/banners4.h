// Varro's three STAGE CLEAR banners. In each he turns and strikes his poses
// over the letters and the silent fireworks until something hits him on
// frame 127 with a bang, a burst flashes on him and he spins away to the
// upper left:
//  4A: a prop flies in from the right edge with a glowing wedge and
//      sparkles and flies on after the hit;
//  4B: a spinning prop with a large effect beside it rolls in along his row
//      and rolls on out of the picture;
//  4C: a shooting star with a trail of six cells falls on him from the
//      upper right (played to its end in normal play it unlocks its
//      achievement).
#pragma once

// Each runs the whole banner (207 frames, fewer when a quit is requested);
// the banner start has run before.
void ShowClearBanner4A();
void ShowClearBanner4B();
void ShowClearBanner4C();

// The layers of the current ClearFrame over the letters, and the motion
// after each present, of each banner.
void DrawBanner4ALayers();
void MoveBanner4A();
void DrawBanner4BLayers();
void DrawBanner4CLayers();
void MoveBanner4C();
// Banner 4B moves its prop while drawing; this is its motion after each
// present (the character only).
void MoveBanner4B();
// The entries of 4B and 4C before their first frame (where the prop starts).
void StartBanner4B();
void StartBanner4C();
