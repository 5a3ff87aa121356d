// The game's controls, read once per frame into eight bytes that every
// screen reads. Keyboard and joystick 1 are combined; during a replay or a
// demonstration the bytes come from the replay log and the real controls go
// to RawInput. A screen that acts on a key sets KeyLatch, which is cleared
// only once every key of the current screen is up.
#pragma once

#include <array>
#include <cstdint>

// A joystick axis below kAxisLow is pushed left (up), above kAxisHigh right
// (down).
inline constexpr std::uint32_t kAxisLow = 13107;
inline constexpr std::uint32_t kAxisHigh = 52428;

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

// Fills the input bytes (and RawInput) for this frame; records or plays back
// the replay log.
void PollInput();
// Clears KeyLatch when every key of the current screen is up.
void UpdateKeyReleaseLatch();
// Queries every key the game uses once and forgets the answers.
void FlushKeyStates();

// The eight input bytes as a replay-log mask (bit 0 Left, 1 Right, 2 Up,
// 3 Down, 4 Z, 5 X, 6 Shift, 7 Esc), and back.
std::uint8_t InputToMask();
void InputFromMask(std::uint8_t mask);
