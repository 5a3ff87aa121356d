// Small stages built in the test from rows of two-character cell tokens,
// and a fixture that drives the action runner frame by frame with
// stand-ins for the play rules (or the real ones), listening to the sounds.
#pragma once

#include "support/stage_rows.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/run_folder.h"
#include "support/session.h"

namespace actions_test {

using harness::Put;
using harness::TokenCode;
using harness::TRows;
using harness::Walled;

std::uint8_t Work(int x, int y);
void SetWork(int x, int y, std::uint8_t code);

struct TSound {
  int effect;
  int channel;  // 0 rotating, -1 alternate lift channels
  bool operator==(const TSound&) const = default;
};

class ActionsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Loads the rows and sets the stage up with the real set-up; then puts
  // the stand-ins for the contact check and the pickups in place.
  void Build(const TRows& rows);
  // Puts the player idle at (x, y) facing `facing`.
  void PlacePlayer(int x, int y, std::uint8_t facing = 0);
  // Starts an action with the given frames.
  void Start(std::uint8_t action, std::uint8_t frames, std::uint8_t anim = 1);
  // Uses the real contact check and pickups instead of the stand-ins.
  void UseRealRules();
  // One call of RunPlayerAction.
  void Step();
  // Runs frames until PlayerAction is none, or `limit` calls; returns the
  // number of calls.
  int RunUntilIdle(int limit = 200);

  // Calls of the stand-ins so far.
  int contacts_ = 0;
  int pickups_ = 0;
  std::vector<TSound> sounds_;
  harness::TestClockScope clock_{0, 1};
  harness::RunFolder folder_;
};

}  // namespace actions_test
