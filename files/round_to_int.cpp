#include "files/round_to_int.h"

#include <cmath>
#include <limits>

std::int32_t RoundToInt(float x) {
  const long double v = x;
  if (std::isnan(v)) return 0;
  const long double t = std::trunc(v < 0 ? v - 0.5L : v + 0.5L);
  // Out-of-range values saturate instead of overflowing.
  if (t >= static_cast<long double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  if (t <= static_cast<long double>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(t);
}
