// Shared set-up of the whole-game play tests: every module of the game back
// to its start values, a headless session (test clock, scripted dialogs, a
// temporary program folder holding the built game data), the real start-up
// and every screen of the game installed, as the game program runs them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/demos/demo_script.h"
#include "support/needs.h"
#include "support/session.h"

namespace playtest {

// Every module of the game to its start values (the form and its
// components torn down first).
void ResetGameModules();

// The built game data (stages, pictures, effects, decoder library) exists.
bool GameDataBuilt();

// A script from the source tree (path below it); fails the test when it
// does not read.
TDemoScript LoadScript(const std::string& relPath);

class PlayTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The built data copied in, start-up run (no frame yet) and the screens
  // installed; false (and the test failed) when start-up did not finish.
  bool StartGame();

  std::unique_ptr<harness::Session> session;
};

#define REQUIRE_GAME_DATA() \
  if (!GameDataBuilt()) BRIMAX_MISSING(harness::Need::Data) << "the game data is not built in " << harness::BinaryPath()

}  // namespace playtest
