// Which sound effect each play rule makes, and on which channel: the effect
// numbers are the game's sound table (an effect swapped for another one,
// say the key's for the gate's, must fail here).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "input_fixture.h"
#include "media/sorvel.h"
#include "model/stage_model.h"
#include "rules/contact.h"
#include "rules/pickups.h"
#include "rules/settle.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "support/test_sound.h"

namespace rules {
namespace {

using TPlayed = std::vector<std::pair<int, int>>;  // (effect, channel)

// One parametrised case: the stage rows, an optional Before whose sounds are discarded, the Rule
// under test, and the expected (effect, channel) pairs in play order.
struct SoundCase {
  const char* Name;
  TRows Rows;
  std::function<void()> Before;  // set-up whose sounds are not counted
  std::function<void()> Rule;    // the rule whose sounds are counted
  TPlayed Expected;
};

// Lets gtest print a case by its name.
void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.Name; }

class PlayRuleSounds : public RulesTest, public ::testing::WithParamInterface<SoundCase> {
 protected:
  // SetUp loads the test sound into the fixture's sound object after the base set-up. TearDown
  // empties every Music.SoundEffects slot and nulls Music.SoundComponent before the base teardown.
  void SetUp() override {
    RulesTest::SetUp();
    harness::LoadTestSound(sound);
  }
  void TearDown() override {
    for (auto& e : Music.SoundEffects) e.reset();
    Music.SoundComponent = nullptr;
    RulesTest::TearDown();
  }
  // Drains the effects recorded on sound so far. Each call also discards them, which the test uses
  // to drop the sounds of the build and of Before.
  TPlayed Take() {
    TPlayed out;
    for (const auto& e : harness::TakePlayedEffects(sound)) out.emplace_back(e.Effect, e.Channel);
    return out;
  }
  TSorvel sound;
};

// Writes each token over cell x of OpenField's row 12, at two characters per cell (x = 11 covers
// characters 22 and 23). rows[12] takes only the c_str of the edited string, so the static keep
// holds every such string for the rest of the run.
TRows With(std::initializer_list<std::pair<int, const char*>> cellsInRow12) {
  static std::vector<std::string> keep;
  TRows rows = OpenField();
  std::string row = rows[12];
  for (auto [x, token] : cellsInRow12) row.replace(2 * x, 2, token);
  keep.push_back(row);
  rows[12] = keep.back().c_str();
  return rows;
}

// Sets only the player's position; no other player state changes.
void Stand(int x, int y) {
  Stage.PlayerX = static_cast<float>(x);
  Stage.PlayerY = static_cast<float>(y);
}

// EffectChannel starts at 1 here. So a case's first sound expects channel 1, and a second sound in
// the same frame expects channel 2.
TEST_P(PlayRuleSounds, PlaysItsEffectOnItsChannel) {
  const SoundCase& c = GetParam();
  BuildStage(c.Rows);
  Music.EffectChannel = 1;
  if (c.Before) c.Before();
  Take();
  c.Rule();
  EXPECT_EQ(Take(), c.Expected);
}

// In each Rule, the comma operator runs Stand before the rule call. Test names come from each
// case's Name.
INSTANTIATE_TEST_SUITE_P(
    Rules, PlayRuleSounds,
    ::testing::Values(
        SoundCase{"Key", With({{11, "k."}}), nullptr, [] { Stand(11, 12), CheckPickupsAndGoal(); }, {{12, 1}}},
        SoundCase{"MagicBall",
                  With({{11, "o."}, {14, "o."}}),
                  nullptr,
                  [] { Stand(11, 12), CheckPickupsAndGoal(); },
                  {{2, 1}}},
        SoundCase{"GateClosesBehind",
                  With({{11, "G."}}),
                  [] { Stand(11, 12), CheckPickupsAndGoal(); },
                  [] { Stand(12, 12), CheckPickupsAndGoal(); },
                  {{15, 1}}},
        SoundCase{"CloudLeftVanishes",
                  OpenField(),
                  [] {
                    // Builds a one-cloud table by hand: the cloud at (11,13) is already pressed,
                    // and the rule then stands the player at (12,12).
                    SetCell(11, 13, tcCloud);
                    auto& c = Stage.CloudObjects;
                    c.Count = 1;
                    c.X[1] = 11;
                    c.Y[1] = 13;
                    c.CloudPressed[1] = 1;
                  },
                  [] { Stand(12, 12), CheckPickupsAndGoal(); },
                  {{5, 1}}},
        SoundCase{"Goal",
                  With({{11, "GL"}}),
                  [] {
                    // The goal position is set by hand to the GL cell at (11,12).
                    Stage.GoalX = 11;
                    Stage.GoalY = 12;
                  },
                  [] { Stand(11, 12), CheckPickupsAndGoal(); },
                  {{7, 1}}},
        SoundCase{"ConveyorReversal", OpenField(), nullptr, [] { ReverseConveyors(); }, {{23, 1}}},
        SoundCase{"ObjectLands",
                  OpenField(),
                  [] {
                    // A single balloon at (14,11), entered both in the cell map and in its table.
                    SetCell(14, 11, tcBalloon);
                    auto& b = Stage.BalloonObjects;
                    b.Count = 1;
                    b.X[1] = 14.0f;
                    b.Y[1] = 11.0f;
                  },
                  [] {
                    // Down one cell onto the floor: the fall's frames, then the landing.
                    for (int f = 0; f < 12; ++f) {
                      // Each of the 12 frames clears FrameEventFlags[0] and runs SettleObjects.
                      // While the balloon's FallTimer and State are both nonzero, the test itself
                      // counts the timer down and moves the balloon 0.175 cells, adding in long
                      // double before the float store.
                      Stage.FrameEventFlags[0] = 0;
                      SettleObjects();
                      auto& b = Stage.BalloonObjects;
                      if (b.FallTimer[1] != 0 && b.State[1] != 0) {
                        b.FallTimer[1] -= 1;
                        b.Y[1] = static_cast<float>(static_cast<long double>(b.Y[1]) + 0.175L);
                      }
                    }
                  },
                  {{8, 1}}},
        SoundCase{"UpdraftRise", With({{11, "^^"}}), nullptr, [] { Stand(11, 12), UpdatePlayerContact(); }, {{1, 1}}},
        // Taking and leaving a lift's controls: the lift start sound on the
        // alternate channel used last, not the next one.
        SoundCase{"LiftControlTaken",
                  With({{11, "L0"}}),
                  [] {
                    // AltChannel 4 and LastAltChannel 5 differ, so the expected channel 5 tells
                    // which of the two the lift sound used.
                    PutPlayer(11, 11, fcFront);
                    MainUnit.AltChannel = 4;
                    MainUnit.LastAltChannel = 5;
                  },
                  [] { InputFrame({.x = true}); },
                  {{26, 5}}},
        SoundCase{"LiftControlLeft",
                  With({{11, "L0"}}),
                  [] {
                    // The values are swapped against the previous case and the expected channel is
                    // 4, so a sound on AltChannel cannot pass both cases.
                    PutPlayer(11, 11, fcFront);
                    Stage.PlayerAction = paLiftControl;
                    Stage.ActiveLift = 1;
                    MainUnit.AltChannel = 5;
                    MainUnit.LastAltChannel = 4;
                  },
                  [] { InputFrame({.z = true}); },
                  {{26, 4}}},
        // Two sounds of one frame take the next channels in turn.
        SoundCase{"GateAndKeyInOneFrame",
                  With({{11, "G."}, {12, "k."}}),
                  [] { Stand(11, 12), CheckPickupsAndGoal(); },
                  [] { Stand(12, 12), CheckPickupsAndGoal(); },
                  {{15, 1}, {12, 2}}}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace rules
