// The fixed-object passes: for every kind and state, which picture of which
// sheet is drawn where (one object in cell (5, 4), at pixel (160, 128)).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frame_fixture.h"
#include "model/stage_model.h"
#include "render/object_passes.h"

namespace frametest {
namespace {

// One parameter of the suite. setUp arranges the stage, and sheet picks the source bitmap whose
// draws are compared. expected lists those draws in order, as Describe formats them; an empty list
// means nothing is drawn from that sheet.
struct PassCase {
  std::string name;
  std::function<void()> setUp;
  int sheet;  // "dataN"; -1 for datam1
  std::vector<std::string> expected;
};

// Returns a set-up that places code in cell (5, 4), then runs then, if given, with the slot Place
// returned, so a case can change that object's own table entry. code and then are captured by
// value, because the closure is called long after With returns.
std::function<void()> With(std::uint8_t code, std::function<void(int slot)> then = {}) {
  return [code, then] {
    const int slot = Place(code, 5, 4);
    // Without then, the object keeps the state Place gave it, e.g. state 0 for an OFF block and 7
    // for an ON block.
    if (then) then(slot);
  };
}

class FixedPassTest : public FrameTest, public ::testing::WithParamInterface<PassCase> {};

// The goal is put at (18, 13) first; a case that places tcGoal moves it to (5, 4) through Place.
TEST_P(FixedPassTest, DrawsThePictureOfItsState) {
  REQUIRE_SHEETS();
  const PassCase& c = GetParam();
  Stage.GoalX = 18, Stage.GoalY = 13;
  c.setUp();
  // DrawFixedObjects runs every fixed pass; the sheet filter below picks out the one under test.
  DrawFixedObjects();
  // Only draws onto the back buffer from the case's own sheet count, so passes drawing from other
  // sheets do not disturb the comparison.
  const plat::Bitmap* src = c.sheet < 0 ? SheetM1() : SheetOfFile(c.sheet);
  const std::vector<std::string> got = Describe(RecordsFrom(src));
  EXPECT_EQ(got, c.expected);
}

// Short name for the stage, used inside the case lambdas.
auto& S() { return Stage; }

// In every record the last two numbers are the target pixel, 32 per cell: (5, 4) gives (160, 128),
// and the cloud cases show 129 and 130 where the picture sits one or two pixels lower. In many
// cases the first number moves by 32 with the animation frame, e.g. KeyAnimFrame 3 gives 96 for
// key variant 0.
const PassCase kCases[] = {
    // Key doors: only a shut door is drawn here.
    {"KeyDoorShut", With(tcKeyDoor), -1, {"BlitMasked 64,0,32,32,32,160,128"}},
    {"KeyDoorOpening", With(tcKeyDoor, [](int i) { S().KeyDoorObjects.State[i] = 1; }), -1, {}},
    {"KeyDoorOpen", With(tcKeyDoor, [](int i) { S().KeyDoorObjects.State[i] = 2; }), -1, {}},
    // Keys by variant and frame.
    {"KeyV0", With(tcKey, [](int) { S().KeyAnimFrame = 3; }), 3, {"BlitMasked 96,0,32,32,32,160,128"}},
    {"KeyV2",
     With(tcKey, [](int) { S().Attr.KeyVariant = 2, S().KeyAnimFrame = 1; }),
     3,
     {"BlitMasked 32,256,288,32,32,160,128"}},
    {"KeyV4", With(tcKey, [](int) { S().Attr.KeyVariant = 4; }), 3, {"BlitMasked 0,384,416,32,32,160,128"}},
    {"KeyV5NotDrawn", With(tcKey, [](int) { S().Attr.KeyVariant = 5; }), 3, {}},
    // Magic balls; variants 2/3 and 4/5 share a mask row.
    {"MagicBallV0", With(tcMagicBall, [](int) { S().ItemAnimFrame = 1; }), 3, {"BlitMasked 32,128,160,32,32,160,128"}},
    {"MagicBallV3",
     With(tcMagicBall, [](int) { S().Attr.MagicBallVariant = 3, S().ItemAnimFrame = 2; }),
     3,
     {"BlitMasked 64,480,512,32,32,160,128"}},
    {"MagicBallV5",
     With(tcMagicBall, [](int) { S().Attr.MagicBallVariant = 5; }),
     3,
     {"BlitMasked 0,576,608,32,32,160,128"}},
    // Clouds: resting bobs (variant 0), pressed one pixel down, vanishing.
    {"CloudV0RestBob", With(tcCloud, [](int) { S().ItemAnimFrame = 1; }), 4, {"BlitMasked 0,0,32,32,32,160,129"}},
    {"CloudV0Pressed",
     With(tcCloud, [](int i) { S().ItemAnimFrame = 3, S().CloudObjects.CloudPressed[i] = 1; }),
     4,
     {"BlitMasked 0,0,32,32,32,160,130"}},
    {"CloudV2Rest",
     With(tcCloud, [](int) { S().Attr.CloudVariant = 2, S().ItemAnimFrame = 2; }),
     4,
     {"BlitMasked 64,96,192,32,32,160,128"}},
    {"CloudV6Pressed",
     With(tcCloud,
          [](int i) { S().Attr.CloudVariant = 6, S().ItemAnimFrame = 1, S().CloudObjects.CloudPressed[i] = 1; }),
     4,
     {"BlitMasked 32,416,512,32,32,160,129"}},
    {"CloudV0Vanish7",
     With(tcCloud, [](int i) { S().CloudObjects.CloudPressed[i] = 7; }),
     4,
     {"BlitMasked 64,0,32,32,32,160,128"}},
    {"CloudV3Vanish2",
     With(tcCloud,
          [](int i) { S().Attr.CloudVariant = 3, S().ItemAnimFrame = 1, S().CloudObjects.CloudPressed[i] = 2; }),
     4,
     {"BlitMasked 0,128,192,32,32,160,129"}},
    {"CloudV3Vanish6",
     With(tcCloud, [](int i) { S().Attr.CloudVariant = 3, S().CloudObjects.CloudPressed[i] = 6; }),
     4,
     {"BlitMasked 32,288,352,32,32,160,128"}},
    {"CloudV8Vanish2",
     With(tcCloud,
          [](int i) { S().Attr.CloudVariant = 8, S().ItemAnimFrame = 3, S().CloudObjects.CloudPressed[i] = 2; }),
     4,
     {"BlitMasked 0,480,512,32,32,160,129"}},
    {"CloudV7Vanish10",
     With(tcCloud, [](int i) { S().Attr.CloudVariant = 7, S().CloudObjects.CloudPressed[i] = 10; }),
     4,
     {"BlitMasked 96,544,576,32,32,160,128"}},
    {"CloudV9NotDrawn", With(tcCloud, [](int) { S().Attr.CloudVariant = 9; }), 4, {}},
    {"CloudGone", With(tcCloud, [](int i) { S().CloudObjects.CloudPressed[i] = 11; }), 4, {}},
    // Conveyors: the cell's current code picks the direction.
    {"ConveyorV0",
     With(tcConveyorRight, [](int) { S().ConveyorAnimFrame = 2; }),
     6,
     {"BlitMaskedX 64,256,0,32,32,160,128"}},
    {"ConveyorV1Left",
     With(tcConveyorLeft, [](int) { S().Attr.ConveyorVariant = 1, S().ConveyorAnimFrame = 1; }),
     6,
     {"BlitMaskedX 160,256,32,32,32,160,128"}},
    {"ConveyorV4",
     With(tcConveyorRight, [](int) { S().Attr.ConveyorVariant = 4; }),
     6,
     {"BlitMasked 0,128,160,32,32,160,128"}},
    {"ConveyorV6",
     With(tcConveyorRight, [](int) { S().Attr.ConveyorVariant = 6, S().ConveyorAnimFrame = 3; }),
     6,
     {"BlitMasked 96,224,256,32,32,160,128"}},
    {"ConveyorV8",
     With(tcConveyorRight, [](int) { S().Attr.ConveyorVariant = 8; }),
     6,
     {"BlitMaskedX 0,256,320,32,32,160,128"}},
    {"ConveyorV9",
     With(tcConveyorRight, [](int) { S().Attr.ConveyorVariant = 9; }),
     6,
     {"BlitMasked 0,352,384,32,32,160,128"}},
    {"ConveyorV10Left",
     With(tcConveyorLeft, [](int) { S().Attr.ConveyorVariant = 10, S().ConveyorAnimFrame = 1; }),
     6,
     {"BlitMasked 160,416,448,32,32,160,128"}},
    {"ConveyorReversedCell",
     With(tcConveyorRight,
          [](int) {
            // The cell is rewritten after placement, so the right-running conveyor's slot is drawn
            // with the left-running picture. The direction comes from the cell's current code, not
            // from the table the object sits in.
            S().WorkMap[CellIndex(5, 4)] = tcConveyorLeft;
            S().ConveyorAnimFrame = 1;
          }),
     6,
     {"BlitMaskedX 160,256,0,32,32,160,128"}},
    {"ConveyorCellTaken", With(tcConveyorRight, [](int) { S().WorkMap[CellIndex(5, 4)] = tcBalloon; }), 6, {}},
    {"ConveyorV11NotDrawn", With(tcConveyorRight, [](int) { S().Attr.ConveyorVariant = 11; }), 6, {}},
    // Barriers: the flicker picks the column.
    {"BarrierFlicker0",
     With(tcBarrier, [](int) { S().Attr.BarrierVariant = 1; }),
     10,
     {"BlitMasked 0,32,96,32,32,160,128"}},
    {"BarrierFlicker79",
     With(tcBarrier, [](int) { S().BarrierFlicker = 79; }),
     10,
     {"BlitMasked 0,0,96,32,32,160,128"}},
    {"BarrierFlicker80",
     With(tcBarrier, [](int) { S().BarrierFlicker = 80; }),
     10,
     {"BlitMasked 32,0,96,32,32,160,128"}},
    {"BarrierFlicker83",
     With(tcBarrier, [](int) { S().BarrierFlicker = 83; }),
     10,
     {"BlitMasked 32,0,96,32,32,160,128"}},
    {"BarrierFlicker84",
     With(tcBarrier, [](int) { S().BarrierFlicker = 84; }),
     10,
     {"BlitMasked 64,0,96,32,32,160,128"}},
    {"BarrierFlicker91",
     With(tcBarrier, [](int) { S().Attr.BarrierVariant = 2, S().BarrierFlicker = 91; }),
     10,
     {"BlitMasked 96,64,96,32,32,160,128"}},
    {"BarriersGone", With(tcBarrier, [](int) { S().BarriersGone = 1; }), 10, {}},
    // ON/OFF blocks through the flip.
    {"OnOffState0",
     With(tcOffBlock, [](int) { S().Attr.OnOffVariant = 2; }),
     24,
     {"BlitMaskedX 0,128,64,32,32,160,128"}},
    {"OnOffState2",
     With(tcOffBlock, [](int i) { S().OnOffBlockObjects.State[i] = 2; }),
     24,
     {"BlitMaskedX 32,160,0,32,32,160,128"}},
    {"OnOffState5",
     With(tcOffBlock, [](int i) { S().OnOffBlockObjects.State[i] = 5; }),
     24,
     {"BlitMaskedX 64,192,0,32,32,160,128"}},
    {"OnOffState7", With(tcOnBlock), 24, {"BlitMaskedX 96,224,0,32,32,160,128"}},
    {"OnOffState9",
     With(tcOffBlock, [](int i) { S().OnOffBlockObjects.State[i] = 9; }),
     24,
     {"BlitMaskedX 64,192,0,32,32,160,128"}},
    {"OnOffState12",
     With(tcOffBlock, [](int i) { S().OnOffBlockObjects.State[i] = 12; }),
     24,
     {"BlitMaskedX 32,160,0,32,32,160,128"}},
    {"OnOffState14NotDrawn", With(tcOffBlock, [](int i) { S().OnOffBlockObjects.State[i] = 14; }), 24, {}},
    // Rope ladders: variants 0-4 side by side, 5 and 6 stacked.
    {"RopeLadderV0", With(tcRopeLadder), 25, {"BlitMaskedX 128,160,0,32,32,160,128"}},
    {"RopeLadderV3",
     With(tcRopeLadder, [](int) { S().Attr.RopeLadderVariant = 3; }),
     25,
     {"BlitMaskedX 32,160,0,32,32,160,128"}},
    {"RopeLadderV5",
     With(tcRopeLadder, [](int) { S().Attr.RopeLadderVariant = 5; }),
     25,
     {"BlitMasked 192,0,32,32,32,160,128"}},
    {"RopeLadderV6",
     With(tcRopeLadder, [](int) { S().Attr.RopeLadderVariant = 6; }),
     25,
     {"BlitMasked 224,0,32,32,32,160,128"}},
    // Inert warps, updrafts, handles, the goal.
    {"InertWarp",
     With(tcInertWarp, [](int) { S().InertWarpAnimFrame = 5; }),
     17,
     {"BlitMaskedX 160,192,0,32,32,160,128"}},
    {"UpdraftV3",
     With(tcUpdraft, [](int) { S().Attr.UpdraftVariant = 3, S().UpdraftAnimFrame = 2; }),
     23,
     {"BlitMasked 96,64,192,32,32,160,128"}},
    {"Handle", With(tcHandle, [](int) { S().HandleAnimToggle = 1; }), 26, {"BlitMasked 224,0,32,32,32,160,128"}},
    {"GoalCharacter0", With(tcGoal, [](int) { S().GoalAnimFrame = 7; }), 5, {"BlitMasked 224,64,96,32,32,160,128"}},
    {"GoalCharacter3",
     With(tcGoal, [](int) { S().CharacterNo = 3, S().GoalAnimFrame = 1; }),
     5,
     {"BlitMasked 32,0,32,32,32,160,128"}},
};

// Each instance is named after its case, so a failure names the kind and state.
INSTANTIATE_TEST_SUITE_P(EveryKind, FixedPassTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

// Warps: both cells, the row by WarpAnimTick, hidden from 16 on.
TEST_F(FrameTest, WarpRowsFollowTheWarpTick) {
  // Two warps are placed, so each tick must draw one record per cell; the second is at (384, 288)
  // from cell (12, 9).
  REQUIRE_SHEETS();
  Place(tcWarp, 5, 4);
  Place(tcWarp, 12, 9);
  Stage.WarpAnimFrame = 2;
  // Pairs of tick and expected row. The row climbs 0, 32, 64, 96 in steps of three ticks and falls
  // back to 32 by tick 15. -1 means no draw, which holds from 16 on and is checked at 16 and 40.
  const std::vector<std::pair<int, int>> rows = {{0, 0},   {1, 32},  {3, 32},  {4, 64},  {6, 64},  {7, 96}, {9, 96},
                                                 {10, 64}, {12, 64}, {13, 32}, {15, 32}, {16, -1}, {40, -1}};
  for (const auto& [tick, row] : rows) {
    Stage.WarpAnimTick = static_cast<std::uint8_t>(tick);
    // The log is cleared per tick, so each comparison sees only the draws of that tick's DrawWarps
    // call.
    ForgetDraws();
    DrawWarps();
    std::vector<std::string> expected;
    // A hidden tick expects an empty list, not merely fewer records.
    if (row >= 0) {
      expected.push_back("BlitMaskedX 64,128," + std::to_string(row) + ",32,32,160,128");
      expected.push_back("BlitMaskedX 64,128," + std::to_string(row) + ",32,32,384,288");
    }
    // The tick goes into the message because the loop does not stop at the first mismatch.
    EXPECT_EQ(Describe(RecordsFrom(Sheet(shWarps))), expected) << "tick " << tick;
  }
}

// The passes run in their fixed order: key doors first, the goal last.
TEST_F(FrameTest, FixedPassesRunInKindOrder) {
  // The kinds are placed from the goal in column 1 up to key doors in column 15, the reverse of
  // the drawing order, so the expected columns show the pass order rather than the placement
  // order.
  REQUIRE_SHEETS();
  Place(tcGoal, 1, 13);
  Place(tcHandle, 2, 13);
  Place(tcUpdraft, 3, 13);
  Place(tcInertWarp, 4, 13);
  // The two warps are the one place where the columns rise, 5 then 6: within one kind, objects
  // come in table order.
  Place(tcWarp, 5, 13);
  Place(tcWarp, 6, 13);
  Place(tcRopeLadder, 7, 13);
  Place(tcOffBlock, 8, 13);
  Place(tcBarrier, 9, 13);
  Place(tcConveyorLeft, 10, 13);
  Place(tcConveyorRight, 11, 13);
  Place(tcCloud, 12, 13);
  Place(tcMagicBall, 13, 13);
  Place(tcKey, 14, 13);
  Place(tcKeyDoor, 15, 13);
  DrawFixedObjects();
  std::vector<int> columns;
  // args[5] is the target x, so dividing it by 32 gives the column of each record drawn onto the
  // back buffer, from any sheet.
  for (const auto& r : BackRecords()) columns.push_back(r.args[5] / 32);
  EXPECT_EQ(columns, (std::vector<int>{15, 14, 13, 12, 11, 10, 9, 8, 7, 5, 6, 4, 3, 2, 1}));
}

}  // namespace
}  // namespace frametest
