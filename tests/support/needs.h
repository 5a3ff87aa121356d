// What a test needs from the run around it: the built programs and game
// data, or windows to show. A test that finds what it needs missing is
// skipped, and says why (CTest shows its program as skipped: see
// test_main.cpp). `make test` builds everything, installs the fonts and
// gives the tests a display; it says so with BRIMAX_NEED_DATA and
// BRIMAX_NEED_DISPLAY, and there the same test fails instead of skipping,
// since what the run was meant to have is missing.
#pragma once

#include <gtest/gtest.h>

namespace harness {

enum class Need {
  // The programs, the game data and the decoder library built into the
  // build folder (BRIMAX_BINARY_DIR set, as CTest sets it), the IPA fonts
  // installed: BRIMAX_NEED_DATA.
  Data,
  // Windows that can be made, shown and given the focus (an X display for
  // the editor's and converter's windows; SDL's dummy drivers stand in for
  // the game's window and sound device): BRIMAX_NEED_DISPLAY.
  Display,
};

// The run says it has `need` (its variable is set and not empty).
bool RunHas(Need need);
// The variable that says so.
const char* NeedVariable(Need need);
// What a missing need reports before the test's own words.
const char* MissingNote(Need need);

}  // namespace harness

// Ends the test as skipped, or as failed when the run has `need`; the
// reason streams on as with GTEST_SKIP:
//   if (!DataBuilt()) BRIMAX_MISSING(harness::Need::Data) << "map.dat is not built";
// (GoogleTest's own skip and failure statement, with the kind chosen as the
// test runs.)
#define BRIMAX_MISSING(need)                                                                         \
  return GTEST_MESSAGE_(::harness::MissingNote(need), ::harness::RunHas(need)                        \
                                                          ? ::testing::TestPartResult::kFatalFailure \
                                                          : ::testing::TestPartResult::kSkip)
