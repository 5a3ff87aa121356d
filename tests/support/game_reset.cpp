/*
 * Forwards the harness reset to the game's own module reset.
 */
#include "support/game_reset.h"

#include "program/game_reset.h"

namespace harness {

void ResetGameModules() { ResetAllModules(); }

}  // namespace harness
