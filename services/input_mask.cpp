/*
 * Packs the eight input bytes into one replay-log byte and unpacks it, with any non-zero byte
 * counting as set. For example, Left and Z held give 1 | 16 = 17. Unpacking writes all eight
 * bytes, so InputFromMask(17) also clears the other six.
 */
#include "services/input_mask.h"

#include "services/input_state.h"

std::uint8_t InputToMask() {
  return static_cast<std::uint8_t>((Input.InputLeft ? 1 : 0) | (Input.InputRight ? 2 : 0) | (Input.InputUp ? 4 : 0) |
                                   (Input.InputDown ? 8 : 0) | (Input.InputZ ? 16 : 0) | (Input.InputX ? 32 : 0) |
                                   (Input.InputShift ? 64 : 0) | (Input.InputEsc ? 128 : 0));
}

void InputFromMask(std::uint8_t mask) {
  Input.InputLeft = mask & 1 ? 1 : 0;
  Input.InputRight = mask & 2 ? 1 : 0;
  Input.InputUp = mask & 4 ? 1 : 0;
  Input.InputDown = mask & 8 ? 1 : 0;
  Input.InputZ = mask & 16 ? 1 : 0;
  Input.InputX = mask & 32 ? 1 : 0;
  Input.InputShift = mask & 64 ? 1 : 0;
  Input.InputEsc = mask & 128 ? 1 : 0;
}
