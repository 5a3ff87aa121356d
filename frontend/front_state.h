// State shared by the front-end screens for the life of the program: the
// bottom bar's sideways slide between a select screen and the achievement
// viewer, the animation counters of the corner marks, and the
// pulsing colour of the cursor frames.
#pragma once

#include <cstdint>

#include "platform/bitmap.h"

// One step of the bar slide, in pixels per frame.
inline constexpr float kPanelSlideStep = 62.6f;

struct TFrontState {
  // Slide of the bottom bar in pixels: 0 shows the screen's own items; the
  // achievement viewer raises it to 438.2, the select screens bring it back.
  float PanelSlide = 0.0f;
  // 0..15: frame of the cleared badges (value div 4).
  std::uint8_t BadgeCycle = 0;
  // 0..39: frame of the all-cleared corner sprites (value div 5).
  std::uint8_t CornerCycle = 0;
  // 0..35: frame of the clearable corner marks (value div 6).
  std::uint8_t ClearableCycle = 0;
  // Frames until Up or Down may step the stage picker again.
  std::uint8_t PickerRepeatDelay = 0;
  // The achievement under the viewer's cursor: 0-39 in the grid (row =
  // value div 10), 40-49 on the bonus row. Kept between visits.
  std::int32_t AchievementCursor = 0;
};
extern TFrontState Front;

// The bar slide in whole pixels.
std::int32_t PanelSlidePixels();

// The colour of the cursor frames, pulsing with FrameCounter.
plat::Colour PulseColour();
