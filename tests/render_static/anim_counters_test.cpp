// The per-frame animation counters, driven over many frames: for every
// counter and variant, the frames on which it steps and the range it runs
// through.
#include "render/anim_counters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/stage_model.h"
#include "services/main_unit.h"

namespace {

struct CounterCase {
  std::string name;
  std::function<void()> setVariant;
  std::uint8_t TStageState::*counter;
  int firstStep;  // the call (counted from 1 after a reset) of the first step
  int period;
  int frames;  // number of values it runs through
};

void Reset() {
  Stage = {};
  MainUnit = {};
}

class AnimCountersTest : public ::testing::TestWithParam<CounterCase> {
 protected:
  void SetUp() override { Reset(); }
};

// Over four wraps of the frame counter every step comes exactly on its
// period, each step adds one, and the counter wraps after its last frame.
TEST_P(AnimCountersTest, StepsOnItsPeriodThroughItsRange) {
  const CounterCase& c = GetParam();
  c.setVariant();
  std::uint8_t last = Stage.*c.counter;
  ASSERT_EQ(last, 0);
  int expectedStep = c.firstStep;
  int steps = 0;
  for (int call = 1; call <= 4 * 480; ++call) {
    TickAnimationCounters();
    const std::uint8_t now = Stage.*c.counter;
    if (call == expectedStep) {
      ASSERT_EQ(now, (last + 1) % c.frames) << c.name << " at call " << call;
      expectedStep += c.period;
      ++steps;
    } else {
      ASSERT_EQ(now, last) << c.name << " changed off its period at call " << call;
    }
    last = now;
  }
  EXPECT_EQ(steps, (4 * 480 - c.firstStep) / c.period + 1);
}

void NoVariant() {}
std::function<void()> Variant(std::uint8_t TStageAttr::*field, std::uint8_t v) {
  return [field, v] { Stage.Attr.*field = v; };
}

INSTANTIATE_TEST_SUITE_P(
    EveryCounter, AnimCountersTest,
    ::testing::Values(
        CounterCase{"Warp", NoVariant, &TStageState::WarpAnimFrame, 5, 6, 4},
        CounterCase{"Goal", NoVariant, &TStageState::GoalAnimFrame, 5, 6, 8},
        CounterCase{"InertWarp", NoVariant, &TStageState::InertWarpAnimFrame, 5, 6, 6},
        CounterCase{"Item", NoVariant, &TStageState::ItemAnimFrame, 7, 8, 4},
        CounterCase{"Key0", Variant(&TStageAttr::KeyVariant, 0), &TStageState::KeyAnimFrame, 7, 8, 4},
        CounterCase{"Key2", Variant(&TStageAttr::KeyVariant, 2), &TStageState::KeyAnimFrame, 9, 10, 4},
        CounterCase{"Key4", Variant(&TStageAttr::KeyVariant, 4), &TStageState::KeyAnimFrame, 7, 8, 4},
        CounterCase{"Updraft0", Variant(&TStageAttr::UpdraftVariant, 0), &TStageState::UpdraftAnimFrame, 5, 6, 4},
        CounterCase{"Updraft1", Variant(&TStageAttr::UpdraftVariant, 1), &TStageState::UpdraftAnimFrame, 5, 6, 4},
        CounterCase{"Updraft2", Variant(&TStageAttr::UpdraftVariant, 2), &TStageState::UpdraftAnimFrame, 4, 5, 4},
        CounterCase{"Updraft17", Variant(&TStageAttr::UpdraftVariant, 17), &TStageState::UpdraftAnimFrame, 4, 5, 4},
        CounterCase{"Switch0", Variant(&TStageAttr::SwitchVariant, 0), &TStageState::SwitchAnimFrame, 7, 8, 2},
        CounterCase{"Switch1", Variant(&TStageAttr::SwitchVariant, 1), &TStageState::SwitchAnimFrame, 5, 6, 4},
        CounterCase{"Switch3", Variant(&TStageAttr::SwitchVariant, 3), &TStageState::SwitchAnimFrame, 7, 8, 2},
        CounterCase{"Conveyor0", Variant(&TStageAttr::ConveyorVariant, 0), &TStageState::ConveyorAnimFrame, 5, 6, 4},
        CounterCase{"Conveyor1", Variant(&TStageAttr::ConveyorVariant, 1), &TStageState::ConveyorAnimFrame, 3, 4, 4},
        CounterCase{"Conveyor3", Variant(&TStageAttr::ConveyorVariant, 3), &TStageState::ConveyorAnimFrame, 2, 3, 4},
        CounterCase{"Conveyor4", Variant(&TStageAttr::ConveyorVariant, 4), &TStageState::ConveyorAnimFrame, 2, 3, 4},
        CounterCase{"Conveyor10", Variant(&TStageAttr::ConveyorVariant, 10), &TStageState::ConveyorAnimFrame, 3, 4, 4}),
    [](const auto& info) { return info.param.name; });

TEST(AnimCounters, FrameCounterRunsOneTo480AndBarrierFlickerCycles92) {
  Reset();
  for (int call = 1; call <= 1000; ++call) {
    TickAnimationCounters();
    EXPECT_EQ(MainUnit.FrameCounter, call % 480) << call;
    EXPECT_EQ(Stage.BarrierFlicker, call % 92) << call;
  }
}

TEST(AnimCounters, HandleFlipsEverySeventhFrameOnlyAtALiftOrHandle) {
  Reset();
  std::vector<int> flips;
  auto run = [&](int from, int to, std::uint8_t action) {
    Stage.PlayerAction = action;
    for (int call = from; call <= to; ++call) {
      const auto before = Stage.HandleAnimToggle;
      TickAnimationCounters();
      if (Stage.HandleAnimToggle != before) flips.push_back(call);
    }
  };
  run(1, 10, paNone);          // no flips while walking about
  run(11, 70, paLiftControl);  // counter from 0: flips at its 6, 13, ... 48, then 6 again
  run(71, 80, paWalkRight);    // stops, keeps the frame
  run(81, 95, paHandleTurn);   // starts from 0 again
  EXPECT_EQ(flips, (std::vector<int>{16, 23, 30, 37, 44, 51, 58, 65, 86, 93}));
  EXPECT_EQ(Stage.HandleAnimToggle, 0);  // ten flips
  EXPECT_EQ(Stage.HandleAnimCounter, 15);
}

TEST(AnimCounters, CounterBeyondANarrowerRangeWrapsToZero) {
  // A four-frame switch animation left at 3 by variant 1 wraps at the next
  // step of a two-frame variant.
  Reset();
  Stage.SwitchAnimFrame = 3;
  Stage.Attr.SwitchVariant = 2;
  for (int call = 1; call <= 7; ++call) TickAnimationCounters();
  EXPECT_EQ(Stage.SwitchAnimFrame, 0);
}

TEST(AnimCounters, TouchesNothingElse) {
  Reset();
  Stage.PlayerX = 3.0f;
  Stage.WorkMap[CellIndex(4, 4)] = tcKey;
  Stage.KeyCount = 2;
  Stage.WarpAnimTick = 9;
  Stage.ConveyorFlash = 5;
  for (int call = 0; call < 500; ++call) TickAnimationCounters();
  EXPECT_EQ(Stage.PlayerX, 3.0f);
  EXPECT_EQ(Stage.WorkMap[CellIndex(4, 4)], tcKey);
  EXPECT_EQ(Stage.KeyCount, 2);
  EXPECT_EQ(Stage.WarpAnimTick, 9);
  EXPECT_EQ(Stage.ConveyorFlash, 5);
}

}  // namespace
