/*
 * Holds the shared front-end state; rounds the bar slide to whole pixels and pulses the cursor
 * colour over a 64-frame cycle.
 */
#include "frontend/front_state.h"

#include "services/draw.h"
#include "services/main_unit.h"

TFrontState Front;

std::int32_t PanelSlidePixels() { return RoundToInt(Front.PanelSlide); }

plat::Colour PulseColour() {
  const int t = MainUnit.FrameCounter % 64;
  const int u = MainUnit.FrameCounter % 32;
  if (t < 32) return plat::Rgb(40 + 2 * u, 70 + 4 * u, 150 + u);
  return plat::Rgb(101 - 3 * u, 194 - 4 * u, 181 + u);
}
