// Which of Varro's three banners a clear shows. In normal play they open up
// one after the other, remembered in the results file: B only once A has
// been seen, C only once B has been seen; the digit keys 1, 2 and 3 steer
// the draw. While a replay is watched the draw alone decides and nothing is
// remembered.
#pragma once

#include <cstdint>

enum TBanner4 : std::uint8_t { bn4A = 0, bn4B = 1, bn4C = 2 };

// The draw (it always advances the random generator by one step), the keys
// and the marks, with the chosen banner's mark set and the results file
// written when the banner is shown for the first time. Shows nothing.
TBanner4 ChooseBanner4();

// The choice, then the chosen banner.
void ChooseClearBanner4();
