#include "files/round_to_int.h"

#include <cmath>
#include <limits>

// x + 0.5 (or x - 0.5) is exact in double for every float that rounds into
// range (at most 24 significant bits, the half no more than 2^-24 below
// the lowest of them), so truncating the double gives the same whole number
// as truncating the sum in any wider type; the conversion itself truncates.
std::int32_t RoundToInt(float x) {
  if (std::isnan(x)) return 0;
  const double v = x;
  const double t = v < 0 ? v - 0.5 : v + 0.5;
  // Out-of-range values saturate instead of overflowing.
  if (t >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  if (t <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(t);
}
