#include "support/game_reset.h"

#include "clear/goal_phase.h"
#include "support/shell_reset.h"

namespace harness {

void ResetGameModules() {
  ResetShellModules();
  Clear = TClearState{};
}

}  // namespace harness
