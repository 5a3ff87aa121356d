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

#include "model/stage_types.h"
#include "platform/bitmap.h"
#include "support/headless_game.h"

namespace pausetest {

using harness::MakeMap;

// The colour of shade tile k in the test strip: white but for bit k.
plat::Colour StripColour(int k);

class PauseTest : public ::testing::Test, public harness::HeadlessGame {
 protected:
  void SetUp() override;
  void TearDown() override;

  // (LastEffect: the effect played most recently, 0 when none has played
  // since the last ForgetEffects.)
  void ForgetEffects();
  // Music state trick: PlayMusic of `track` (".mid" name) leaves MusicState
  // at 2 when the same track is current; any other track leaves it at 0.
  void ExpectTrackRequest(const std::string& oggName);
  bool TrackWasRequested() const;
};

}  // namespace pausetest
