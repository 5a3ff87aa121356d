// The game's input state: the eight input bytes every screen reads, the
// real controls during a replay, and the key latch.
#pragma once

#include <array>
#include <cstdint>

// Order of RawInput.
enum TRawKey { rawEsc = 0, rawZ, rawX, rawShift, rawUp, rawDown, rawLeft, rawRight };

struct TInputState {
  std::uint8_t InputZ = 0;
  std::uint8_t InputX = 0;
  std::uint8_t InputShift = 0;
  std::uint8_t InputEsc = 0;
  std::uint8_t InputUp = 0;
  std::uint8_t InputDown = 0;
  std::uint8_t InputLeft = 0;
  std::uint8_t InputRight = 0;
  std::array<std::uint8_t, 8> RawInput{};  // Esc, Z, X, Shift, Up, Down, Left, Right
  std::uint8_t KeyLatch = 0;
  std::int32_t JoyResult = 0;
};
extern TInputState Input;
