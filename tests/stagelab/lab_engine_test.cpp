// The stage lab's hold on the game: a saved state put back plays on exactly
// as it did, and the fast frames of a search (nothing drawn, no waits) run
// the rules exactly as drawn play does.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "content/stagelab/lab_common.h"
#include "content/stagelab/lab_engine.h"
#include "lab_game.h"
#include "model/stage_model.h"
#include "support/needs.h"
#include "support/run_folder.h"

namespace {

// A small stage: a balloon to carry, a jump stand, a step and the goal on
// a ledge, a switch with ON/OFF blocks that drop the stand when flipped.
constexpr const char* kStage = R"(# lab fixture
stage 6
StageCharacter 2
MusicNo 3
map
########################################
##....................................##
##....................................##
##....................................##
##....................................##
##....................................##
##....................................##
##....................................##
##..........Js..................GL....##
##..........ofof..........##############
##....................................##
##....................................##
##..............................##....##
##P>....Bl......Sa....................##
########################################
end
)";

struct TFrameTrace {
  float X, Y;
  int Action, Frames, Carry;
  bool operator==(const TFrameTrace&) const = default;
};

std::vector<std::uint8_t> Keys(std::initializer_list<std::pair<std::uint8_t, int>> runs) {
  std::vector<std::uint8_t> keys;
  for (const auto& [k, n] : runs) keys.insert(keys.end(), static_cast<std::size_t>(n), k);
  return keys;
}

// Walk to the balloon, take it, carry it right, put it down, walk to the
// switch and flip it (the stand drops), and a little more.
const std::vector<std::uint8_t> kRoute = Keys({{kDemoRight, 40},
                                               {0, 4},
                                               {kDemoX, 2},
                                               {0, 40},
                                               {kDemoRight, 24},
                                               {0, 4},
                                               {kDemoX, 2},
                                               {0, 40},
                                               {kDemoLeft, 8},
                                               {0, 4},
                                               {kDemoRight, 1},
                                               {0, 20},
                                               {kDemoRight, 16},
                                               {0, 4},
                                               {kDemoX, 2},
                                               {0, 80}});

std::vector<TFrameTrace> Play(const std::vector<std::uint8_t>& keys, std::vector<std::uint64_t>* states = nullptr) {
  lab::TKeyPlan plan;
  lab::SetKeyPlan(&plan);
  std::vector<TFrameTrace> trace;
  for (std::uint8_t k : keys) {
    plan.First = k, plan.FirstFrames = 1 << 30;
    lab::PlayOneFrame();
    trace.push_back({Stage.PlayerX, Stage.PlayerY, Stage.PlayerAction, Stage.ActionFrames, Stage.CarryFlag});
    if (states) states->push_back(lab::StateKey());
    if (!lab::InPlay()) break;
  }
  lab::SetKeyPlan(nullptr);
  return trace;
}

TEST(LabEngine, ASavedStatePutBackPlaysOnExactlyAsBefore) {
  TLabGame game(kStage, true);
  if (!game.Started) BRIMAX_MISSING(harness::Need::Data) << "no game data in " << harness::BinaryPath("brimaxdata");
  const std::vector<std::uint8_t> first(kRoute.begin(), kRoute.begin() + 90);
  const std::vector<std::uint8_t> rest(kRoute.begin() + 90, kRoute.end());
  Play(first);
  lab::TImage middle;
  lab::SaveImage(middle);
  const std::uint64_t atMiddle = lab::StateKey();

  std::vector<std::uint64_t> once, again;
  const auto a = Play(rest, &once);
  // Somewhere else entirely, then back.
  Play(Keys({{kDemoLeft, 30}, {kDemoZ, 2}, {0, 30}}));
  EXPECT_NE(lab::StateKey(), atMiddle);
  lab::RestoreImage(middle);
  EXPECT_EQ(lab::StateKey(), atMiddle);
  const auto b = Play(rest, &again);
  EXPECT_EQ(a, b);
  EXPECT_EQ(once, again);
  EXPECT_NE(once.front(), once.back());
}

TEST(LabEngine, FastFramesRunTheRulesAsDrawnPlayDoes) {
  std::vector<TFrameTrace> fast, drawn;
  std::vector<std::uint64_t> fastStates, drawnStates;
  {
    TLabGame game(kStage, true);
    if (!game.Started) BRIMAX_MISSING(harness::Need::Data) << "no game data";
    fast = Play(kRoute, &fastStates);
    // The route did what it says: the balloon was carried, and the switch
    // dropped the stand from its OFF blocks.
    bool carried = false;
    for (const TFrameTrace& t : fast) carried = carried || t.Carry == 1;
    EXPECT_TRUE(carried);
    EXPECT_GT(Stage.JumpStandObjects.Y[1], 8.0f);
  }
  {
    TLabGame game(kStage, false);
    ASSERT_TRUE(game.Started);
    drawn = Play(kRoute, &drawnStates);
  }
  ASSERT_EQ(fast.size(), kRoute.size());
  EXPECT_EQ(fast, drawn);
  EXPECT_EQ(fastStates, drawnStates);
}

}  // namespace
