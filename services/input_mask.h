// The input bytes packed into one byte of the replay log.
#pragma once

#include <cstdint>

// The eight input bytes as a replay-log mask (bit 0 Left, 1 Right, 2 Up,
// 3 Down, 4 Z, 5 X, 6 Shift, 7 Esc), and back.
std::uint8_t InputToMask();
void InputFromMask(std::uint8_t mask);
