// Text on the back buffer (plain and outlined), the outlined ring of the
// stage intro, and the frame overlay every screen draws just before it
// presents a frame: the achievement pop-up, the end of the frame's sound
// flags, the frame-rate display, the replay clock, and the keys for full
// screen and for the frame-rate display.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/bitmap.h"

struct TOverlayState {
  std::uint8_t ShowFps = 0;
  std::uint8_t FpsKeyLatch = 0;
  std::int32_t FpsValue = 0;
  std::int32_t FpsFrames = 0;
  std::uint32_t FpsWindowStart = 0;
};
extern TOverlayState Overlay;

inline constexpr int OverlayX = 540;
inline constexpr int OverlayY = 380;
inline constexpr int OverlaySize = 100;

// Text of `size` points in `colour` at (R(x), R(y)) with the back buffer's font.
void DrawText(int size, plat::Colour colour, std::string_view text, float x, float y);
// The text drawn four times in the outline colour one pixel left, right, up
// and down, then once in the text colour.
void DrawOutlinedText(int size, plat::Colour textColour, plat::Colour outlineColour, float x, float y,
                      std::string_view text);
// Builds a ring picture (top half) and its mask (bottom half, 50 rows lower)
// in ScratchBitmap.
void DrawOutlinedOval(plat::Colour outlineColour, plat::Colour ringColour, float x1, float y1, float x2, float y2);
void DrawFrameOverlay();
// Puts the overlay's saved corner back on the back buffer.
void RestoreOverlayCorner();
// Starts a new one-second window of the frame-rate count.
void RestartFrameRateWindow();
