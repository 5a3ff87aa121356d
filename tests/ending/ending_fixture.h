// Shared set-up of the ending tests: every module at its start values, a
// headless session (test clock, scripted keys, a temporary program folder
// with the title track), the ending's sheets at their sizes, a shown window
// so the loop is not suspended, and a sound component whose effects can be
// told apart. A frame hook applies the scripted input and notes, frame by
// frame, which effects played and what else a test wants to watch.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/draw_log.h"
#include "support/headless_game.h"

namespace endingtest {

struct TPlayedEffect {
  int effect;   // 1..31
  int counter;  // FrameCounter when it was noticed
};

// Every module back to its start values.
void ResetModules();
// The ending's sheets at their sizes, all black.
void MakeSheets();

class EndingTest : public ::testing::Test, public harness::HeadlessGame {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The state a caller leaves before it calls the ending.
  void EnterAsCaller(int stageNo);
  // Runs the ending and notes the last effects.
  void Run();
  void Collect();
  std::vector<int> Effects() const;

  int frame = 0;  // frames begun so far
  std::vector<TPlayedEffect> effects;
  // Runs at the start of every frame, after the input has been applied.
  std::function<void(int frame)> onFrame;
};

// The records of one primitive.
std::vector<plat::DrawRecord> RecordsOf(const std::string& primitive);
// The texts drawn, in order.
std::vector<std::string> TextsDrawn();

}  // namespace endingtest
