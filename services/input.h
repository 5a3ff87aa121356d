// The game's controls, read once per frame into eight bytes that every
// screen reads. Keyboard and joystick 1 are combined; during a replay or a
// demonstration the bytes come from the replay log and the real controls go
// to RawInput. A screen that acts on a key sets KeyLatch, which is cleared
// only once every key of the current screen is up.
#pragma once

#include <cstdint>

#include "services/input_mask.h"
#include "services/input_state.h"

// A joystick axis below kAxisLow is pushed left (up), above kAxisHigh right
// (down).
inline constexpr std::uint32_t kAxisLow = 13107;
inline constexpr std::uint32_t kAxisHigh = 52428;

// Fills the input bytes (and RawInput) for this frame; records or plays back
// the replay log.
void PollInput();
// Clears KeyLatch when every key of the current screen is up.
void UpdateKeyReleaseLatch();
// Queries every key the game uses once and forgets the answers.
void FlushKeyStates();
