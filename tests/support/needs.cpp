/*
 * Maps each need to its environment variable, which counts as set only when it is present and not
 * empty.
 */
#include "support/needs.h"

#include <cstdlib>

namespace harness {

bool RunHas(Need need) {
  const char* value = std::getenv(NeedVariable(need));
  return value && *value;
}

const char* NeedVariable(Need need) {
  switch (need) {
    case Need::Data: return "BRIMAX_NEED_DATA";
    case Need::Display: return "BRIMAX_NEED_DISPLAY";
  }
  return "";
}

const char* MissingNote(Need need) {
  // The note stays empty when the test is skipped, so only the test's own words show.
  if (!RunHas(need)) return "";
  return need == Need::Data ? "Missing, and the run needs it (BRIMAX_NEED_DATA)"
                            : "Missing, and the run needs it (BRIMAX_NEED_DISPLAY)";
}

}  // namespace harness
