// Shared set-up of the intro and magic-ball sequence tests: every module the
// loops touch back to its start values, a headless session with a shown
// game window (so the loops are not suspended), the shade strip and the
// pause menu's sheets made at their sizes, a sound component whose effects
// can be told apart, and a record of every frame the loops run: what was
// drawn, which effects played and the sequence counters at its end.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "media/sorvel.h"
#include "platform/draw_log.h"
#include "support/game_loop_test.h"

namespace seqtest {

// What one frame left behind: the counters read at its end (and, for a
// frame that drew the stage, as the player was drawn), its draw records on
// the back buffer and the effects it played (in channel order).
struct TFrameRecord {
  int Index = 0;
  int DrawnPhase = -1;
  int DrawnF = -1;
  std::int32_t MagicBallsDoneFrame = 0;
  std::uint8_t SequencePhase = 0;
  std::int32_t IntroStep = 0;
  std::int32_t IntroFrame = 0;
  std::int32_t PauseMenuOpen = 0;
  std::uint8_t GameState = 0;
  std::vector<plat::DrawRecord> Draws;
  std::vector<int> Effects;
};

// One outlined text: four outline copies and the text itself.
struct TOutlined {
  std::string Text;
  int X = 0, Y = 0, Size = 0;
  plat::Colour TextColour = 0, OutlineColour = 0;
};
std::vector<TOutlined> OutlinedTexts(const std::vector<plat::DrawRecord>& records);
// The records of one primitive.
std::vector<plat::DrawRecord> Of(const std::vector<plat::DrawRecord>& records, const std::string& primitive);

// A walled field with the player standing on the start cell (x, y).
void SetFieldWithStart(int x, int y);
// Puts an object in cell (x, y): the code and a new slot of its table.
int PlaceCell(std::uint8_t code, int x, int y);
std::uint8_t CellAt(int x, int y);

class SequenceTest : public harness::GameLoopTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs `routine` with the frame recorder on; `Frames` then holds one
  // record per frame it ran. `onFrame(n)` runs at the start of frame n
  // (after that frame's scripted keys are applied), to change state.
  void Run(const std::function<void()>& routine, std::function<void(int)> onFrame = nullptr);

  // The frame that drew the stage with these counters.
  const TFrameRecord* FrameWith(std::uint8_t phase, std::int32_t f) const;
  // Every effect played, in frame order.
  std::vector<int> AllEffects() const;

  std::vector<TFrameRecord> Frames;

 private:
  void CloseFrame();
  std::function<void(int)> onFrame_;
  int next_ = 0;
  int drawnPhase_ = -1;
  int drawnF_ = -1;
};

}  // namespace seqtest
