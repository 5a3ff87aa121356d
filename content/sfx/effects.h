// The game's 31 sound effects, made by our synthesiser.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sfx {

constexpr int EffectCount = 31;

// Mono samples (44100 Hz, -1..1) of effect n (1..31); empty for other n.
std::vector<float> RenderEffect(int n);

// The complete WAV file of effect n.
std::vector<uint8_t> EffectWav(int n);

// A short name of effect n for logs and tests ("updraft", "magic_ball", ...).
std::string EffectName(int n);

}  // namespace sfx
