#pragma once
// One reset of the whole game's module state between headless tests: the
// game's own ResetAllModules (program/game_reset.h).

namespace harness {

void ResetGameModules();

}  // namespace harness
