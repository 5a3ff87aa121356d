// Shared set-up of the select-screen tests: the game's modules at their
// start values, a headless session (test clock, scripted keys and dialogs,
// a temporary program folder), blank sprite sheets of the sizes the screens
// read, a shown game window so that the frame loops are not suspended, and
// a sound component whose effects can be told apart.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/stage_types.h"
#include "platform/bitmap.h"
#include "platform/draw_log.h"
#include "support/headless_game.h"

namespace selecttest {

using harness::MakeMap;

class SelectTest : public ::testing::Test, public harness::HeadlessGame {
 protected:
  void SetUp() override;
  void TearDown() override;

  void ForgetEffects();
  // Fills built-in stage slot n with MakeMap(marker) and the character.
  void SetBuiltinStage(int n, std::uint8_t marker, std::uint8_t character);

  int Frames() const { return session->Frame(); }
  // The draw records of one primitive from one sheet.
  static std::vector<plat::DrawRecord> Draws(const std::string& primitive, int sheet);
  // Texts drawn (outlined text draws five times; each text counted once).
  static std::vector<std::string> Texts();

  int stageMusic = 0;
};

}  // namespace selecttest
