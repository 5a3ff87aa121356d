// Shared set-up of the banner tests of characters 2 and 3: the game-loop
// fixture of the harness, a walled stage with the goal under the character,
// and a recorder that files the draw calls and effects of a run by loop
// turn, so that a banner frame's pictures and sounds can be looked up by
// its number.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/draw_log.h"
#include "support/game_loop_test.h"

namespace classicchibivatest {

// Loop turns of a goal phase that runs its full length without a pause.
inline constexpr int kGoalTurns = 123;

class BannerTest : public harness::GameLoopTest {
 protected:
  void SetUp() override;

  // A walled stage with the goal at (gx, gy) and the player of `character`
  // standing on it facing right. `slot` 255 makes it a file stage; a
  // built-in slot is filled with the same field, and so is the next slot.
  void BuildGoalStage(int character, int gx, int gy, int slot);

  // Runs `sequence` with the draw-call recorder on.
  void Record(const std::function<void()>& sequence);

  // The draw calls and effects of loop turn `turn` (after Record).
  std::vector<plat::DrawRecord> DrawsIn(int turn) const;
  std::vector<int> EffectsIn(int turn) const;
  // Banner frame f is loop turn kGoalTurns + f.
  std::vector<plat::DrawRecord> BannerDraws(int f) const { return DrawsIn(kGoalTurns + f); }
  std::vector<int> BannerEffects(int f) const { return EffectsIn(kGoalTurns + f); }
  // Only the calls of one primitive from one sheet (a TSheet), or of one
  // shape primitive (sheet 0).
  std::vector<plat::DrawRecord> BannerDraws(int f, const char* primitive, int sheet) const;

  int stageMusicRequests = 0;

  // Where each turn's draw calls start in the log, and the effects started
  // in each turn.
  std::vector<std::size_t> turnStart;
  std::vector<std::vector<int>> turnEffects;
  // ClearFrame as each turn began.
  std::vector<int> turnClearFrame;

  // True when banner frames 0 to length - 1 ran in the turns that follow a
  // full goal phase, one frame a turn.
  ::testing::AssertionResult BannerRanWhole(int length) const;

 private:
  void NoteTurn(int turn) override;
};

}  // namespace classicchibivatest
