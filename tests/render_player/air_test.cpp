// The player in the air: the fall with its pose fix-ups and character 4's
// jump-frame chain, the updraft rise, the stand launch, landings, the jump
// wind-up, and the rises, descents, drifts and hops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/stage_model.h"
#include "render/player_sprite.h"
#include "sprite_fixture.h"

namespace spritetest {
namespace {

// Short names for the five character sheets, passed as the sheet argument of every expected Blit,
// Blit32 and Jump4 call below.
constexpr int S0 = shChara0, S1 = shChara1, S2 = shChara2, S3 = shChara3, S4 = shChara4;

// A walled stage, open inside.
void WalledMap() {
  // Every cell for which IsBorderCell holds becomes tcBlock and every other cell tcEmpty, so the
  // player starts in an open room whose only solid cells are the border.
  for (int x = 0; x < MapWidth; ++x)
    for (int y = 0; y < MapHeight; ++y) {
      // The same code goes into WorkMap and BaseMap, so the two maps agree until a test
      // deliberately makes them differ.
      const std::uint8_t c = IsBorderCell(x, y) ? tcBlock : tcEmpty;
      Stage.WorkMap[CellIndex(x, y)] = c;
      Stage.BaseMap[CellIndex(x, y)] = c;
    }
}

// Writes both maps so that a check reading either one sees the cell; the one case that needs them
// to differ edits BaseMap afterwards.
void PutCell(int x, int y, std::uint8_t code) {
  Stage.WorkMap[CellIndex(x, y)] = code;
  Stage.BaseMap[CellIndex(x, y)] = code;
}

// A 40 x 40 jump frame of character 4 in the row of facing f.
Call Jump4(int column, int f) { return Blit(S4, column, 448 + 80 * f, 488 + 80 * f, 40, 40, kX0 - 4, kY0 - 2); }

// Adds nothing to SpriteTest; SetUp, Place, DrawPlayer, Calls and Forget all come from the sprite
// fixture.
class AirTest : public SpriteTest {};

// On the first frame of a fall the pose is fixed up by what lies under the
// player (at cell (5, 7): b1 is (5, 8), b2 is (5, 9), the stack below).
TEST_F(AirTest, FallPoseFixUpsByWhatLiesBelow) {
  REQUIRE_SHEETS();
  struct Case {
    std::string name;
    std::vector<std::uint8_t> below;  // codes of (5, 8), (5, 9), ...
    int carry;
    int poseIn, poseOut;
    // -1 leaves BaseMap at (5, 9) as PutCell wrote it; the updraft-under-object case sets it to 26
    // while WorkMap keeps 18.
    int baseUnderB2 = -1;  // BaseMap code at (5, 9), when it differs
  };
  // As the case names show, an open drop turns poses 0, 1 and 2 into falling poses (0→4, 1→5, 2→4)
  // and leaves 4 and above unchanged. Anything that ends the fall turns 6 and 7 into 8 and 9 and
  // keeps 0. Whether a warp or an updraft counts as a stop depends on CarryFlag.
  const std::vector<Case> cases = {
      {"open below: falling", {0, 0}, 0, 0, 4},
      {"open below: falling", {0, 0}, 0, 1, 5},
      {"open below: 4 and above stay", {0, 0}, 0, 6, 6},
      {"floor under the next cell: landing", {0, 1}, 0, 6, 8},
      {"floor under the next cell: landing", {0, 1}, 0, 7, 9},
      {"floor under the next cell: 0 stays", {0, 1}, 0, 0, 0},
      {"the goal ends the fall", {16, 0}, 0, 6, 8},
      {"a warp ends a carrying fall", {21, 0}, 1, 7, 9},
      {"a warp without carrying does not", {21, 0}, 0, 2, 4},
      {"an updraft lets a carrier through", {0, 26}, 1, 0, 4},
      {"an updraft stops the player", {0, 26}, 0, 6, 8},
      {"a stack on an open cell falls too", {0, 5, 5, 0}, 0, 1, 5},
      {"a stack on an open cell falls too", {0, 5, 5, 0}, 0, 0, 4},
      {"a stack on a block holds", {0, 5, 6, 1}, 0, 6, 8},
      {"an object on an updraft holds", {0, 5, 18}, 0, 6, 8, 26},
      {"a stack down to the border holds", {0, 22, 23, 24, 27, 5}, 0, 0, 0},
  };
  // SetUp is called again for each case, so the map, flags and recorded calls start fresh and
  // earlier cases cannot leak into later ones.
  for (const auto& c : cases) {
    SetUp();
    WalledMap();
    for (std::size_t i = 0; i < c.below.size(); ++i) PutCell(5, 8 + static_cast<int>(i), c.below[i]);
    if (c.baseUnderB2 >= 0) Stage.BaseMap[CellIndex(5, 9)] = static_cast<std::uint8_t>(c.baseUnderB2);
    // ActionFrames 6 is the fall's first frame; the tail of this test shows that AF 5 leaves the
    // pose alone.
    Place(0, fcRight, paFall, 6);
    // CarryFlag and the pose are written after Place, so each case controls them directly.
    Stage.CarryFlag = static_cast<std::uint8_t>(c.carry);
    Stage.PlayerPose = static_cast<std::uint8_t>(c.poseIn);
    DrawPlayer();
    EXPECT_EQ(Stage.PlayerPose, c.poseOut) << c.name << ", pose " << c.poseIn;
  }
  // Only the first frame fixes the pose.
  SetUp();
  WalledMap();
  // Same open room and pose 0, which AF 6 would turn into 4, but at AF 5 the pose stays 0.
  Place(0, fcRight, paFall, 5);
  DrawPlayer();
  EXPECT_EQ(Stage.PlayerPose, 0);
}

// At the fall's first frame a front-facing player takes LastSideFacing, FallFacing follows it, and
// SettleTimer is cleared; the preset FallFacing (back) and SettleTimer (9) are overwritten.
TEST_F(AirTest, FallTurnsThePlayerSideways) {
  REQUIRE_SHEETS();
  WalledMap();
  Place(0, fcFront, paFall, 6);
  Stage.LastSideFacing = fcLeft;
  Stage.FallFacing = fcBack;
  Stage.WalkFrame = 1;
  Stage.SettleTimer = 9;
  DrawPlayer();
  EXPECT_EQ(Stage.PlayerFacing, fcLeft);
  EXPECT_EQ(Stage.FallFacing, fcLeft);
  EXPECT_EQ(Stage.SettleTimer, 0);
  // A single sheet-0 frame from row 128 at the unshifted position; no glow call follows it.
  EXPECT_EQ(Calls(), std::vector<Call>{Blit32(S0, 96, 128, kX0, kY0)});
}

// Falling frames come from row 128, with the column chosen by character, facing and WalkFrame.
TEST_F(AirTest, FallFramesByCharacter) {
  REQUIRE_SHEETS();
  struct Case {
    int character, facing, walkFrame, doorFrame;
    Call frame;
  };
  const std::vector<Case> cases = {
      {0, fcRight, 3, 0, Blit32(S0, 32, 128, kX0, kY0)},
      {1, fcLeft, 2, 0, Blit32(S1, 64, 128, kX0, kY0)},
      {2, fcLeft, 5, 0, Blit32(S2, 96, 128, kX0, kY0)},
      {3, fcRight, 5, 0, Blit32(S3, 32, 128, kX0, kY0)},
      {3, fcLeft, 3, 0, Blit32(S3, 64, 128, kX0, kY0)},
      // While a key door opens: a standing frame.
      {0, fcLeft, 3, 1, Blit32(S0, 0, 64, kX0, kY0)},
      {1, fcLeft, 3, 20, Blit32(S1, 128, 256, kX0, kY0)},
      {2, fcRight, 3, 33, Blit32(S2, 96, 0, kX0, kY0)},
      {4, fcLeft, 6, 5, Blit32(S4, 192, 64, kX0, kY0)},
      {2, fcRight, 3, 34, Blit32(S2, 32, 128, kX0, kY0)},
  };
  for (const auto& c : cases) {
    SetUp();
    WalledMap();
    // AF 4 is past the first frame, so no pose fix-up runs and only the frame choice is tested.
    Place(c.character, c.facing, paFall, 4);
    Stage.WalkFrame = static_cast<std::uint8_t>(c.walkFrame);
    Stage.DoorFrame = c.doorFrame;
    DrawPlayer();
    EXPECT_EQ(Calls(), std::vector<Call>{c.frame}) << "character " << c.character;
  }
}

// Character 4's fall runs through its jump row by pose, in the opposite
// order when the player turned in mid-air.
TEST_F(AirTest, Character4FallChain) {
  REQUIRE_SHEETS();
  struct Case {
    int pose, facing, fallFacing;
    std::vector<int> columns;  // AF 6 down to 1
    int poseAfter;
  };
  // Poses 4 and 5 hold each column for two frames and leave the pose two higher (4→6, 5→7). Poses
  // 8 and 9 run 200-280 and are kept. Poses 1 and 3 step one column a frame across six columns.
  // Facing against FallFacing mirrors the run: for pose 4, 40..120 becomes 280..200.
  const std::vector<Case> cases = {
      {4, fcRight, fcRight, {40, 40, 80, 80, 120, 120}, 6},    {4, fcLeft, fcRight, {280, 280, 240, 240, 200, 200}, 6},
      {5, fcLeft, fcLeft, {280, 280, 240, 240, 200, 200}, 7},  {8, fcRight, fcRight, {200, 200, 240, 240, 280, 280}, 8},
      {9, fcRight, fcLeft, {200, 200, 240, 240, 280, 280}, 9}, {1, fcRight, fcRight, {280, 240, 200, 120, 80, 40}, 1},
      {1, fcLeft, fcRight, {40, 80, 120, 200, 240, 280}, 1},   {3, fcRight, fcRight, {40, 80, 120, 200, 240, 280}, 3},
  };
  for (const auto& c : cases) {
    SetUp();
    WalledMap();
    PutCell(5, 9, tcBlock);  // a landing below: poses below 4 are kept
    Place(4, c.facing, paFall, 6);
    Stage.FallFacing = static_cast<std::uint8_t>(c.fallFacing);
    Stage.PlayerPose = static_cast<std::uint8_t>(c.pose);
    std::vector<Call> expected;
    // AF counts down from 6, so columns[6 - af] pairs AF 6 with the first listed column. The jump
    // row comes from the current facing, not from FallFacing.
    for (int af = 6; af >= 1; --af) {
      Stage.ActionFrames = static_cast<std::uint8_t>(af);
      DrawPlayer();
      expected.push_back(Jump4(c.columns[6 - af], c.facing));
    }
    EXPECT_EQ(Calls(), expected) << "pose " << c.pose;
    // Checked after the whole chain, so this is the pose the six frames leave behind.
    EXPECT_EQ(Stage.PlayerPose, c.poseAfter) << "pose " << c.pose;
  }
  // Poses 6 and 7: the plain fall frame.
  SetUp();
  WalledMap();
  // AF 3 with pose 7 and WalkFrame 1 gives a plain 32-pixel frame from row 128 instead of a jump
  // frame.
  Place(4, fcRight, paFall, 3);
  Stage.PlayerPose = 7;
  Stage.WalkFrame = 1;
  DrawPlayer();
  EXPECT_EQ(Calls(), std::vector<Call>{Blit32(S4, 64, 128, kX0, kY0)});
}

// A turn in mid-air: the facing before the fall is kept through it.
TEST_F(AirTest, FallFacingKeepsTheFacingFromBeforeTheFall) {
  REQUIRE_SHEETS();
  WalledMap();
  // Standing on the ground, the draw records the current facing (right) as FallFacing.
  Place(4, fcRight, paNone);
  DrawPlayer();
  EXPECT_EQ(Stage.FallFacing, fcRight);
  // Forget drops the standing frame's call, so only the fall frame is compared below.
  Forget();
  // The fall is started by writing the fields directly rather than calling Place, so FallFacing
  // keeps the value recorded on the ground.
  Stage.PlayerAction = paFall;
  Stage.ActionFrames = 5;
  Stage.PlayerFacing = fcLeft;
  Stage.PlayerPose = 4;
  DrawPlayer();
  EXPECT_EQ(Stage.FallFacing, fcRight);
  // Facing left against the kept FallFacing right gives the mirrored chain: column 280 at AF 5, as
  // in the turned pose-4 case of the chain test.
  EXPECT_EQ(Calls(), std::vector<Call>{Jump4(280, fcLeft)});
}

TEST_F(AirTest, UpdraftRise) {
  REQUIRE_SHEETS();
  // Character 4 turns on the spot in its front row, two frames a step.
  for (int facing : {fcRight, fcLeft}) {
    SetUp();
    // No WalledMap here: the rise is drawn on whatever map SetUp leaves.
    Place(4, facing, paUpdraftRise, 8);
    std::vector<Call> expected;
    // Each column is held for two frames, and both facings end on column 0 at AF 2 and 1.
    const std::vector<int> columns = facing == fcRight ? std::vector<int>{96, 96, 64, 64, 32, 32, 0, 0}
                                                       : std::vector<int>{32, 32, 64, 64, 96, 96, 0, 0};
    for (int af = 8; af >= 1; --af) {
      Stage.ActionFrames = static_cast<std::uint8_t>(af);
      DrawPlayer();
      expected.push_back(Blit(S4, columns[8 - af], 736, 768, 32, 32, kX0, kY0));
    }
    EXPECT_EQ(Calls(), expected) << "facing " << facing;
  }
  struct Case {
    int character, facing, walkFrame;
    Call frame;
  };
  // Characters 0-3 show a single frame from row 128 during the rise, chosen like the fall frames.
  const std::vector<Case> cases = {
      {0, fcRight, 2, Blit32(S0, 32, 128, kX0, kY0)},
      {1, fcLeft, 5, Blit32(S1, 64, 128, kX0, kY0)},
      {2, fcLeft, 3, Blit32(S2, 96, 128, kX0, kY0)},
      {3, fcRight, 5, Blit32(S3, 32, 128, kX0, kY0)},
  };
  for (const auto& c : cases) {
    SetUp();
    Place(c.character, c.facing, paUpdraftRise, 5);
    Stage.WalkFrame = static_cast<std::uint8_t>(c.walkFrame);
    Stage.PlayerPose = 4;
    Stage.SettleTimer = 7;
    DrawPlayer();
    EXPECT_EQ(Calls(), std::vector<Call>{c.frame}) << "character " << c.character;
    // The rise clears the pose (4 here) and SettleTimer (7 here), and sets SpriteHoldTimer to 3.
    EXPECT_EQ(Stage.PlayerPose, 0);
    EXPECT_EQ(Stage.SettleTimer, 0);
    EXPECT_EQ(Stage.SpriteHoldTimer, 3);
  }
}

TEST_F(AirTest, StandLaunchByItsFrameCounter) {
  REQUIRE_SHEETS();
  // Indexed by WalkFrame: 0 is the standing frame, 1-3 are launch frames on row 320, and 4 repeats
  // the frame of 1.
  const std::vector<Call> char2Left = {Blit32(S2, 0, 64, kX0, kY0), Blit32(S2, 128, 320, kX0, kY0),
                                       Blit32(S2, 160, 320, kX0, kY0), Blit32(S2, 224, 320, kX0, kY0),
                                       Blit32(S2, 128, 320, kX0, kY0)};
  // For character 4, WalkFrame 3 returns to the standing frame and 4 repeats the frame of 1, row
  // 384.
  const std::vector<Call> char4Left = {Blit32(S4, 0, 64, kX0, kY0), Blit32(S4, 96, 384, kX0, kY0),
                                       Blit32(S4, 128, 384, kX0, kY0), Blit32(S4, 0, 64, kX0, kY0),
                                       Blit32(S4, 96, 384, kX0, kY0)};
  for (int wf = 0; wf <= 4; ++wf) {
    for (int ch : {2, 4}) {
      SetUp();
      Place(ch, fcLeft, paStandLaunch, 3);
      Stage.WalkFrame = static_cast<std::uint8_t>(wf);
      DrawPlayer();
      EXPECT_EQ(Calls(), std::vector<Call>{(ch == 2 ? char2Left : char4Left)[wf]})
          << "character " << ch << " WalkFrame " << wf;
    }
  }
}

// Landing: paLand shows AF 6-5, paLandSettle AF 4-1; character 1 has its
// own three-frame landing, with frames that show nothing.
TEST_F(AirTest, LandingFrames) {
  REQUIRE_SHEETS();
  struct Case {
    int character, landAfterRise, action, af;
    int column;  // -1: nothing drawn
    // Row 384 holds character 1's landing frames; the other characters' cases pass row 128.
    int row = 384;
  };
  // For character 1, LandAfterRise picks the timing: 0 and 1 place the three columns 0, 32 and 64
  // on different AFs, and 2 draws nothing at either action.
  const std::vector<Case> cases = {
      {1, 0, paLand, 6, 0},
      {1, 0, paLand, 5, 32},
      {1, 0, paLand, 4, -1},
      {1, 0, paLandSettle, 5, -1},
      {1, 0, paLandSettle, 4, 32},
      {1, 0, paLandSettle, 3, 64},
      {1, 0, paLandSettle, 1, 64},
      {1, 1, paLand, 6, 0},
      {1, 1, paLand, 5, 0},
      {1, 1, paLandSettle, 4, 0},
      {1, 1, paLandSettle, 3, 32},
      {1, 1, paLandSettle, 2, 32},
      {1, 1, paLandSettle, 1, 64},
      {1, 2, paLand, 6, -1},
      {1, 2, paLandSettle, 2, -1},
      {0, 0, paLand, 6, 128, 128},
      {0, 0, paLandSettle, 2, 128, 128},
      {3, 0, paLand, 5, 128, 128},
      {3, 0, paLandSettle, 2, 160, 128},
      {4, 0, paLandSettle, 4, 160, 128},
  };
  for (const auto& c : cases) {
    SetUp();
    Place(c.character, fcRight, c.action, c.af);
    Stage.LandAfterRise = c.landAfterRise;
    // With ForbiddenGlow set, every drawn frame adds one glow call, hence the two calls expected
    // below; a frame that draws nothing adds no glow either.
    Stage.ForbiddenGlow = 1;
    Stage.LandingPoseTimer = 4;
    Stage.PlayerPose = 6;
    DrawPlayer();
    const auto calls = Calls();
    if (c.column < 0) {
      EXPECT_TRUE(calls.empty()) << "no frame and no glow";
    } else {
      ASSERT_EQ(calls.size(), 2u);
      EXPECT_EQ(calls[0], Blit32(PlayerSheet(c.character), c.column, c.row, kX0, kY0))
          << "character " << c.character << " action " << c.action << " AF " << c.af;
    }
    // Every landing case clears the pose, but only paLandSettle also clears LandingPoseTimer;
    // paLand leaves it at 4.
    EXPECT_EQ(Stage.PlayerPose, 0);
    EXPECT_EQ(Stage.LandingPoseTimer, c.action == paLandSettle ? 0 : 4);
  }
  // Facing left moves along the row.
  SetUp();
  // Facing left at paLandSettle AF 2 draws column 160 of the same row 384; the single expected
  // call shows that no glow is added.
  Place(1, fcLeft, paLandSettle, 2);
  DrawPlayer();
  EXPECT_EQ(Calls(), std::vector<Call>{Blit32(S1, 160, 384, kX0, kY0)});
}

TEST_F(AirTest, JumpWindUp) {
  REQUIRE_SHEETS();
  struct Case {
    int character, facing, action;
    Call frame;
  };
  // The three press actions each pick a fixed frame from the launch rows; character 2's first two
  // match its stand-launch frames for WalkFrame 1 and 2 (columns 128 and 160 of row 320).
  const std::vector<Case> cases = {
      {2, fcLeft, paCloudPress1, Blit32(S2, 128, 320, kX0, kY0)},
      {2, fcLeft, paCloudPress2, Blit32(S2, 160, 320, kX0, kY0)},
      {0, fcRight, paCloudPress3, Blit32(S0, 0, 320, kX0, kY0)},
      {4, fcRight, paCloudPress2, Blit32(S4, 32, 384, kX0, kY0)},
      {4, fcLeft, paCloudPress3, Blit32(S4, 96, 384, kX0, kY0)},
  };
  for (const auto& c : cases) {
    SetUp();
    Place(c.character, c.facing, c.action, 2);
    DrawPlayer();
    EXPECT_EQ(Calls(), std::vector<Call>{c.frame}) << "action " << c.action;
  }
}

// Rises, descents, drifts and hops, frame by frame over AF 8 down to 1
// (hops also at AF 0).
TEST_F(AirTest, RiseSequences) {
  REQUIRE_SHEETS();
  struct Case {
    std::string name;
    int character, facing, action, pose;
    std::vector<int> afs;
    std::vector<Call> frames;  // one per AF; an empty args list: nothing drawn
    int poseAfter;
  };
  // The literal f selects the row: the cases pass 0 with fcRight (row 384) and 1 with fcLeft (row
  // 448).
  auto c3 = [](int column, int f) { return Blit32(S3, column, 384 + 64 * f, kX0, kY0); };
  const Call stand0 = Blit32(S0, 0, 0, kX0, kY0), launch0 = Blit32(S0, 96, 320, kX0, kY0);
  // Character 4's 32-pixel frame, shown once a descent has handed pose 6 to the fall.
  const Call plain4 = Blit32(S4, 96, 128, kX0, kY0);
  const std::vector<int> af8 = {8, 7, 6, 5, 4, 3, 2, 1};
  // Character 4's pose works as a counter. In a rise it climbs from 10 to 16 over eight frames,
  // while the column steps by 40 every two frames. A descent from 16 draws column 160 for AF 8-6,
  // then plain frames, and ends at pose 6. A descent from 21 clears the pose to 0. A carrying rise
  // from pose 0 draws nothing at AF 8 but leaves pose 1.
  const std::vector<Case> cases = {
      {"character 0 lands on its feet in a descent",
       0,
       fcRight,
       paDescend,
       0,
       af8,
       {launch0, launch0, launch0, launch0, stand0, stand0, stand0, stand0},
       0},
      {"character 0 drift",
       0,
       fcLeft,
       paDriftLeft,
       0,
       {4, 3},
       {Blit32(S0, 224, 320, kX0, kY0), Blit32(S0, 0, 64, kX0, kY0)},
       0},
      {"character 2 holds its launch frame",
       2,
       fcLeft,
       paRiseRight,
       0,
       {8, 1},
       {Blit32(S2, 224, 320, kX0, kY0), Blit32(S2, 224, 320, kX0, kY0)},
       0},
      {"character 3 right rise",
       3,
       fcRight,
       paRiseRight,
       0,
       af8,
       {c3(0, 0), c3(0, 0), c3(32, 0), c3(32, 0), c3(64, 0), c3(64, 0), c3(96, 0), c3(96, 0)},
       0},
      {"character 3 right descent",
       3,
       fcLeft,
       paDescendRight,
       0,
       af8,
       {c3(128, 1), c3(128, 1), c3(160, 1), c3(160, 1), c3(192, 1), c3(192, 1), c3(224, 1), c3(224, 1)},
       0},
      {"character 3 diagonal with pose 3", 3, fcRight, paRiseLeft, 3, {8, 5}, {c3(0, 0), c3(96, 0)}, 3},
      {"character 3 hop", 3, fcRight, paHopRight, 0, {8, 1, 0}, {c3(128, 0), c3(224, 0), c3(224, 0)}, 0},
      {"character 3 rise to hop", 3, fcRight, paRiseToHopLeft, 0, {8, 3}, {c3(0, 0), c3(64, 0)}, 0},
      {"character 3 carrying rise", 3, fcLeft, paRiseCarrying, 1, {5}, {c3(64, 1)}, 1},
      {"character 3 carrying rise without pose 1",
       3,
       fcLeft,
       paRiseCarrying,
       0,
       {5},
       {Blit32(S3, 224, 320, kX0, kY0)},
       0},
      {"character 3 rise with pose 2", 3, fcRight, paRise, 2, {3}, {c3(160, 0)}, 2},
      {"character 4 pose counter",
       4,
       fcRight,
       paRise,
       10,
       af8,
       {Jump4(40, 0), Jump4(40, 0), Jump4(80, 0), Jump4(80, 0), Jump4(120, 0), Jump4(120, 0), Jump4(160, 0),
        Jump4(160, 0)},
       16},
      {"character 4 descent hands pose 6 to the fall",
       4,
       fcRight,
       paDescend,
       16,
       af8,
       {Jump4(160, 0), Jump4(160, 0), Jump4(160, 0), plain4, plain4, plain4, plain4, plain4},
       6},
      {"character 4 descent clears pose 21", 4, fcLeft, paDescend, 21, {8}, {Jump4(160, 1)}, 0},
      {"character 4 hop ends its pose", 4, fcRight, paHopRight, 21, {8, 1}, {Jump4(120, 0), Jump4(280, 0)}, 0},
      {"character 4 hop at AF 0", 4, fcRight, paHopLeft, 5, {0}, {Jump4(320, 0)}, 5},
      {"character 4 drift", 4, fcRight, paDriftRight, 0, {8, 6, 1}, {Jump4(120, 0), Jump4(200, 0), Jump4(280, 0)}, 0},
      {"character 4 rise to drift", 4, fcLeft, paRiseToDriftLeft, 12, {4, 1}, {Jump4(160, 1), Jump4(160, 1)}, 12},
      {"character 4 diagonal with pose 1", 4, fcRight, paDescendLeft, 1, {8, 1}, {Jump4(160, 0), Jump4(40, 0)}, 1},
      {"character 4 carrying rise, pose 18",
       4,
       fcRight,
       paRiseCarrying,
       18,
       {10, 9, 8},
       {Jump4(120, 0), Jump4(160, 0), Jump4(200, 0)},
       18},
      // Columns beyond the jump row are not drawn; the counter still runs.
      {"character 4 carrying rise off the row", 4, fcRight, paRiseCarrying, 18, {5}, {Call{}}, 18},
      // Column 400 still lies inside the sheet, but past the row's last
      // frame at 360.
      {"character 4 carrying rise, pose 1 at 9", 4, fcRight, paRiseCarrying, 1, {9, 8}, {Call{}, Jump4(360, 0)}, 1},
      {"character 4 carrying rise, pose 0", 4, fcRight, paRiseCarrying, 0, {8}, {Call{}}, 1},
  };
  for (const auto& c : cases) {
    SetUp();
    // Only three arguments here: no ActionFrames is given to Place, because the loop sets it
    // before every draw.
    Place(c.character, c.facing, c.action);
    Stage.PlayerPose = static_cast<std::uint8_t>(c.pose);
    // Preset to 3 so that the check after the loop shows every sequence clears SettleTimer.
    Stage.SettleTimer = 3;
    std::vector<Call> expected;
    for (std::size_t i = 0; i < c.afs.size(); ++i) {
      Stage.ActionFrames = static_cast<std::uint8_t>(c.afs[i]);
      DrawPlayer();
      // A Call with an empty primitive marks an AF that must draw nothing, so it is left out of
      // the expected list; Calls() must hold exactly the remaining frames, in order.
      if (!c.frames[i].primitive.empty()) expected.push_back(c.frames[i]);
    }
    EXPECT_EQ(Calls(), expected) << c.name;
    EXPECT_EQ(Stage.PlayerPose, c.poseAfter) << c.name;
    EXPECT_EQ(Stage.SettleTimer, 0) << c.name;
  }
}

}  // namespace
}  // namespace spritetest
