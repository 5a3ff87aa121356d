#pragma once
// Small media stand-ins shared by the headless game fixtures.

#include <cstdint>
#include <string>
#include <vector>

namespace harness {

// Media halt hook for tests: turns a halt into an exception the test sees.
[[noreturn]] void ThrowOnHalt(const std::string& message);

// A short 16-bit stereo 44.1 kHz RIFF wave whose every sample is `value`.
std::vector<std::uint8_t> TinyWave(std::int16_t value = 100, int frames = 64);

}  // namespace harness
