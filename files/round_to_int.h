// The game's rounding of positions to pixels and cells, shared with the
// stage editor.
#pragma once

#include <cstdint>

// Nearest integer, halves away from zero.
std::int32_t RoundToInt(float x);
