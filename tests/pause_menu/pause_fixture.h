// Shared set-up of the pause-menu and demonstration-play tests: the game's
// modules at their start values, a headless session (test clock, scripted
// keys and dialogs, a temporary program folder), the menu's sheets made at
// their sizes, and a sound component whose effects can be told apart, so a
// test can ask which effect played last.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "media/sorvel.h"
#include "platform/bitmap.h"
#include "stage/model/stage_types.h"
#include "support/session.h"

namespace pausetest {

// Every module the menus touch back to its start values.
void ResetModules();

// A valid map: block border, start and goal on the floor row, `marker` in
// the interior cell (10, 5) so that maps can be told apart.
TFileMap MakeMap(std::uint8_t marker);

// The colour of shade tile k in the test strip: tile 0 white, then one more
// bit cleared each step.
plat::Colour StripColour(int k);

class PauseTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The effect (1..31) played most recently, 0 when none has played since
  // the last ForgetEffects.
  int LastEffect() const;
  void ForgetEffects();
  // Music state trick: PlayMusic of `track` (".mid" name) leaves MusicState
  // at 2 when the same track is current; any other track leaves it at 0.
  void ExpectTrackRequest(const std::string& oggName);
  bool TrackWasRequested() const;
  // The game's window made, shown and active, as start-up leaves it, so
  // that frame loops are not suspended; false when none can be made here.
  bool MakeShownWindow();

  std::unique_ptr<harness::Session> session;
  TSorvel sound;
};

}  // namespace pausetest
