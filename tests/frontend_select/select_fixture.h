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

#include "media/sorvel.h"
#include "platform/bitmap.h"
#include "platform/draw_log.h"
#include "stage/model/stage_types.h"
#include "support/session.h"

namespace selecttest {

// A valid map: block border, start and goal on the floor row, `marker` in
// the interior cell (10, 5) so that maps can be told apart.
TFileMap MakeMap(std::uint8_t marker);

class SelectTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The effect (1..31) on channel `channel` now, 0 when none.
  int EffectOn(int channel);
  // The effect PlaySoundEffect played last (channels 1-3 in turn).
  int LastEffect();
  void ForgetEffects();
  // Fills built-in stage slot n with MakeMap(marker) and the character.
  void SetBuiltinStage(int n, std::uint8_t marker, std::uint8_t character);

  int Frames() const { return session->Frame(); }
  // The draw records of one primitive from one sheet.
  static std::vector<plat::DrawRecord> Draws(const std::string& primitive, int sheet);
  // Texts drawn (outlined text draws five times; each text counted once).
  static std::vector<std::string> Texts();

  std::unique_ptr<harness::Session> session;
  TSorvel sound;
  bool windowShown = false;
  int stageMusic = 0;
};

}  // namespace selecttest
