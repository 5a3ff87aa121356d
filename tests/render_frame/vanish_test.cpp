// The vanish animations the fixed-object passes run: key and magic-ball
// bursts, vanishing clouds and fading rope ladders, frame by frame, with the
// cell cleared when each ends; and the conveyors' flash after a reversal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame_fixture.h"
#include "model/stage_model.h"
#include "render/movable_passes.h"
#include "render/object_passes.h"
#include "services/screens.h"

namespace frametest {
namespace {

// Keys and magic balls burst for 20 frames; the cell is cleared when the
// state reaches 20 and again at 21, where it stays.
TEST_F(FrameTest, KeyAndMagicBallBurstsRunTwentyFramesThenClearTheCell) {
  REQUIRE_SHEETS();
  const int key = Place(tcKey, 5, 4);
  const int ball = Place(tcMagicBall, 8, 4);
  Stage.KeyObjects.State[key] = 1;
  Stage.MagicBallObjects.State[ball] = 1;
  for (int frame = 1; frame <= 25; ++frame) {
    ForgetDraws();
    DrawFixedObjects();
    const int expected = frame < 21 ? frame + 1 : 21;
    ASSERT_EQ(Stage.KeyObjects.State[key], expected) << frame;
    ASSERT_EQ(Stage.MagicBallObjects.State[ball], expected) << frame;
    // The cells stay until the last two burst frames.
    const std::uint8_t want = frame < 19 ? 1 : 0;
    EXPECT_EQ(CellCode(5, 4), want ? tcKey : tcEmpty) << frame;
    EXPECT_EQ(CellCode(8, 4), want ? tcMagicBall : tcEmpty) << frame;
    const auto shapes = BackRecords("DrawEllipse");
    EXPECT_EQ(shapes.size(), frame <= 20 ? 6u : 0u) << frame;
    if (frame == 1) {
      EXPECT_EQ(Describe(shapes),
                (std::vector<std::string>{
                    "DrawEllipse 170,138,182,150 c190/190/190 ring", "DrawEllipse 175,143,177,145 c190/190/190 disc",
                    "DrawEllipse 263,135,268,140 c190/190/190 disc", "DrawEllipse 276,135,281,140 c190/190/190 disc",
                    "DrawEllipse 263,148,268,153 c190/190/190 disc", "DrawEllipse 276,148,281,153 c190/190/190 disc"}));
    }
    if (frame == 20) {
      EXPECT_EQ(Describe(shapes[0]), "DrawEllipse 151,119,201,169 c0/0/0 ring");
      EXPECT_EQ(Describe(shapes[5]), "DrawEllipse 295,167,300,172 c0/0/0 disc");
    }
    // A burst draws no sprite.
    EXPECT_TRUE(RecordsFrom(Sheet(shKeys)).empty());
  }
}

// A balloon that has dropped into the cell of a bursting key keeps its code.
TEST_F(FrameTest, VanishLeavesACellAMovableObjectHasMovedInto) {
  REQUIRE_SHEETS();
  const std::uint8_t kept[] = {tcBalloon,          tcJumpStand, tcSwitchA, tcSwitchB, tcOneShotStand,
                               tcConveyorReverser, tcLift,      tcLift1,   tcLift2,   tcLift3};
  for (std::uint8_t code : kept) {
    Stage.WorkMap[CellIndex(5, 4)] = code;
    EXPECT_FALSE(ClearVanishedCell(5, 4));
    EXPECT_EQ(CellCode(5, 4), code);
  }
  for (std::uint8_t code : {tcEmpty, tcKey, tcCloud, tcOffBlock, tcRopeLadder}) {
    Stage.WorkMap[CellIndex(5, 4)] = code;
    EXPECT_TRUE(ClearVanishedCell(5, 4));
    EXPECT_EQ(CellCode(5, 4), tcEmpty);
  }
  // Outside the field nothing is written.
  EXPECT_FALSE(ClearVanishedCell(20, 4));
  EXPECT_FALSE(ClearVanishedCell(-1, 0));

  const int key = Place(tcKey, 6, 4);
  Stage.KeyObjects.State[key] = 1;
  Stage.WorkMap[CellIndex(6, 4)] = tcBalloon;
  for (int frame = 1; frame <= 22; ++frame) DrawKeys();
  EXPECT_EQ(Stage.KeyObjects.State[key], 21);
  EXPECT_EQ(CellCode(6, 4), tcBalloon);
}

// A pressed cloud the player has left vanishes from 2 to 10; the cell is
// cleared at 10 and again at 11, where it stops.
TEST_F(FrameTest, CloudVanishesOverNineFrames) {
  REQUIRE_SHEETS();
  const int cloud = Place(tcCloud, 5, 4);
  Stage.CloudObjects.CloudPressed[cloud] = 1;
  DrawClouds();
  EXPECT_EQ(Stage.CloudObjects.CloudPressed[cloud], 1) << "a pressed cloud waits";
  Stage.CloudObjects.CloudPressed[cloud] = 2;
  std::vector<int> columns;
  for (int frame = 1; frame <= 12; ++frame) {
    ForgetDraws();
    DrawClouds();
    for (const auto& r : RecordsFrom(Sheet(shClouds))) columns.push_back(r.args[0]);
    EXPECT_EQ(CellCode(5, 4), frame < 8 ? tcCloud : tcEmpty) << frame;
  }
  EXPECT_EQ(Stage.CloudObjects.CloudPressed[cloud], 11);
  EXPECT_EQ(columns, (std::vector<int>{0, 32, 32, 32, 64, 64, 64, 96, 96}));
}

struct LadderCase {
  std::string name;
  std::uint8_t action;
  std::uint8_t facing;
  std::uint8_t ownCell;  // the code of the player's cell (6, 4)
  bool facingAlways;     // the key-door sequence's variant
  std::uint8_t facingAfter;
  int contactCalls;
};

class RopeLadderTest : public FrameTest, public ::testing::WithParamInterface<LadderCase> {};

// A grabbed rope ladder fades for ten frames, is cleared at 11 and counts on
// to 21; a player resting on it (action 9) then falls or stands.
TEST_P(RopeLadderTest, FadesClearsAndLetsTheRestingPlayerGo) {
  REQUIRE_SHEETS();
  const LadderCase& c = GetParam();
  int contacts = 0;
  Screens.UpdatePlayerContact = [&] { ++contacts; };
  Stage.Attr.RopeLadderVariant = 2;
  const int ladder = Place(tcRopeLadder, 6, 5);
  Stage.RopeLadderObjects.State[ladder] = 1;
  Stage.WorkMap[CellIndex(6, 4)] = c.ownCell;
  Stage.PlayerX = 6.0f, Stage.PlayerY = 4.0f;
  Stage.PlayerAction = c.action;
  Stage.PlayerFacing = c.facing;
  Stage.LastSideFacing = fcLeft;
  TFixedPassOptions options;
  options.LadderFacingAlways = c.facingAlways;
  std::vector<int> greys;
  for (int frame = 1; frame <= 25; ++frame) {
    ForgetDraws();
    DrawRopeLadders(options);
    for (const auto& r : RecordsFrom(Sheet(shRopeLadders))) {
      ASSERT_EQ(r.primitive, "BlitSilhouetteAt");
      EXPECT_EQ(r.args, (std::vector<int>{64, 160, 0, 32, 32, 192, 160}));
      greys.push_back(r.colour & 255);
    }
    EXPECT_EQ(CellCode(6, 5), frame < 10 ? tcRopeLadder : tcEmpty) << frame;
    EXPECT_EQ(contacts, frame < 10 ? 0 : c.contactCalls) << frame;
  }
  EXPECT_EQ(greys, (std::vector<int>{0, 25, 50, 75, 100, 125, 150, 175, 200, 225}));
  EXPECT_EQ(Stage.RopeLadderObjects.State[ladder], 21);
  EXPECT_EQ(Stage.PlayerFacing, c.facingAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RopeLadderTest,
    ::testing::Values(
        LadderCase{"BackTurnedInOpenCellTurnsToTheSide", paLadderBelow, fcBack, tcEmpty, false, fcLeft, 1},
        LadderCase{"BackTurnedOnALadderKeepsFacing", paLadderBelow, fcBack, tcLadder, false, fcBack, 1},
        LadderCase{"BackTurnedOnARopeLadderKeepsFacing", paLadderBelow, fcBack, tcRopeLadder, false, fcBack, 1},
        LadderCase{"KeyDoorFramesTurnHimOnALadderToo", paLadderBelow, fcBack, tcLadder, true, fcLeft, 1},
        LadderCase{"SideFacingStays", paLadderBelow, fcRight, tcEmpty, false, fcRight, 1},
        LadderCase{"NotRestingOnItNoContact", paNone, fcBack, tcEmpty, false, fcBack, 0}),
    [](const auto& info) { return info.param.name; });

// A rope ladder whose cell a movable object has taken is not cleared, and
// the resting player is left alone.
TEST_F(FrameTest, RopeLadderUnderAnObjectKeepsItsCellAndThePlayer) {
  REQUIRE_SHEETS();
  int contacts = 0;
  Screens.UpdatePlayerContact = [&] { ++contacts; };
  const int ladder = Place(tcRopeLadder, 6, 5);
  Stage.RopeLadderObjects.State[ladder] = 10;
  Stage.WorkMap[CellIndex(6, 5)] = tcJumpStand;
  Stage.PlayerAction = paLadderBelow;
  DrawRopeLadders();
  EXPECT_EQ(CellCode(6, 5), tcJumpStand);
  EXPECT_EQ(contacts, 0);
  EXPECT_EQ(Stage.RopeLadderObjects.State[ladder], 12);
}

// After a reversal every conveyor and the reverser flash for 13 frames: the
// reverser's pass counts the flash down after the conveyors have used it.
TEST_F(FrameTest, ConveyorsAndReverserFlashThirteenFrames) {
  REQUIRE_SHEETS();
  Stage.Attr.ConveyorVariant = 3;
  Place(tcConveyorRight, 5, 13);
  Place(tcConveyorLeft, 6, 13);
  const int rev = Place(tcConveyorReverser, 8, 12);
  Stage.ConveyorReverserObjects.ReverserFlash[rev] = 13;
  Stage.ConveyorFlash = 13;
  for (int frame = 1; frame <= 15; ++frame) {
    ForgetDraws();
    DrawConveyors();
    DrawMovableObjects();
    const int f = frame <= 13 ? 14 - frame : 0;
    const auto conveyorFlash = RecordsFrom(Sheet(shConveyors), "BlitSilhouette");
    const auto reverserFlash = RecordsFrom(Sheet(shSwitches), "BlitSilhouette");
    if (f > 0) {
      ASSERT_EQ(conveyorFlash.size(), 2u) << frame;
      EXPECT_EQ(Describe(conveyorFlash[0]), "BlitSilhouette 0,96,160,32,32,160,416 c" + std::to_string(255 - 9 * f) +
                                                "/" + std::to_string(255 - 9 * f) + "/" + std::to_string(255 - 9 * f));
      EXPECT_EQ(conveyorFlash[1].args[0], 128);
      ASSERT_EQ(reverserFlash.size(), 1u) << frame;
      EXPECT_EQ(reverserFlash[0].colour & 255, static_cast<unsigned>(255 - 18 * f));
    } else {
      EXPECT_TRUE(conveyorFlash.empty()) << frame;
      EXPECT_TRUE(reverserFlash.empty()) << frame;
    }
    EXPECT_EQ(Stage.ConveyorFlash, f > 0 ? f - 1 : 0) << frame;
  }
}

// The side-by-side layouts flash with their mask column; variants 9 and 10
// flash by the table the conveyor was set up in.
TEST_F(FrameTest, ConveyorFlashGreyByVariantAndTable) {
  REQUIRE_SHEETS();
  Place(tcConveyorRight, 5, 13);
  Place(tcConveyorLeft, 6, 13);
  Stage.WorkMap[CellIndex(5, 13)] = tcConveyorLeft;  // reversed
  Stage.WorkMap[CellIndex(6, 13)] = tcConveyorRight;
  Stage.ConveyorFlash = 2;
  const std::vector<std::pair<int, std::vector<std::string>>> cases = {
      {0, {"BlitSilhouetteAt 128,256,0 239", "BlitSilhouetteAt 0,256,0 239"}},
      {1, {"BlitSilhouetteAt 128,256,32 237", "BlitSilhouetteAt 0,256,32 237"}},
      {2, {"BlitSilhouetteAt 128,256,64 241", "BlitSilhouetteAt 0,256,64 241"}},
      {5, {"BlitSilhouette 128,192,256 235", "BlitSilhouette 0,192,256 235"}},
      {7, {"BlitSilhouetteAt 128,256,288 237", "BlitSilhouetteAt 0,256,288 237"}},
      {9, {"BlitSilhouette 128,352,384 237", "BlitSilhouette 0,352,384 235"}},
      {10, {"BlitSilhouette 128,416,448 237", "BlitSilhouette 0,416,448 235"}},
  };
  for (const auto& [v, expected] : cases) {
    Stage.Attr.ConveyorVariant = static_cast<std::uint8_t>(v);
    ForgetDraws();
    DrawConveyors();
    std::vector<std::string> got;
    for (const auto& r : BackRecords())
      if (r.primitive.find("Silhouette") != std::string::npos)
        got.push_back(r.primitive + " " + std::to_string(r.args[0]) + "," + std::to_string(r.args[1]) + "," +
                      std::to_string(r.args[2]) + " " + std::to_string(r.colour & 255));
    EXPECT_EQ(got, expected) << "variant " << v;
  }
}

}  // namespace
}  // namespace frametest
