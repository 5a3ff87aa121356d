// Shared set-up of the opening and title-menu tests: every module at its
// start values, a headless session (test clock, scripted keys and dialogs, a
// temporary program folder with every music file the screens ask for), the
// title screen's sheets at their sizes, a shown window so the loops are not
// suspended, and a sound component whose effects can be told apart. A frame
// hook applies the scripted input and notes, frame by frame, which effects
// played on which channel, which track was asked for and what else a test
// wants to watch.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/stage_types.h"
#include "support/headless_game.h"

namespace titletest {

struct TPlayedEffect {
  int effect;   // 1..31
  int channel;  // 1..7
  int frame;    // the frame (counted from 0) that played it
  int counter;  // FrameCounter when it played
};

struct TTrackRequest {
  std::string track;  // ".ogg" name
  int frame;
  int counter;
};

// A valid map: block border, start and goal on the floor row, `marker` in
// cell (10, 5).
using harness::MakeMap;

class TitleTest : public ::testing::Test, public harness::HeadlessGame {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The title screens' own modules back to their start values.
  static void ResetModules();
  // Makes `oggName` the loaded track, so that a request for it is noted.
  void WatchTrack(const std::string& oggName);
  // Notes the effects played since the last look and the track requested.
  void Collect();
  std::vector<int> EffectsOn(int channel) const;
  // The frames in which effect `n` played.
  std::vector<int> FramesOf(int n) const;

  int frame = 0;  // frames begun so far
  std::vector<TPlayedEffect> effects;
  std::vector<TTrackRequest> tracks;
  // Runs at the start of every frame, after the input has been applied.
  std::function<void(int frame)> onFrame;
  // Sets QuitRequested at the start of this frame (-1: never).
  int quitAt = -1;
};

}  // namespace titletest
