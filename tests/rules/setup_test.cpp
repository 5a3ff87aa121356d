// Stage set-up: the object tables built from the map, the code conversions,
// BaseMap, the player's start and the static layer.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "model/stage_model.h"
#include "program/main_loop.h"
#include "rules/setup.h"
#include "services/replay_log.h"
#include "services/screens.h"
#include "services/surfaces.h"
#include "setup_stage_fixture.h"

namespace rules_a {
namespace {

// A sheet whose every pixel tells where it lies: (y << 12) | x.
void FillCodedSheet(plat::Bitmap& sheet, int w, int h) {
  // Resizes the sheet and codes every pixel as (y << 12) | x, so a copied pixel names its source.
  // x stays below 4096 for the sheets used here (448 and 320 wide); for example, (197, 7) codes as
  // 28869.
  sheet.Resize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) sheet.At(x, y) = static_cast<plat::Colour>((y << 12) | x);
}
// The code that FillCodedSheet gives to sheet pixel (x, y), used for comparing against the static
// layer.
plat::Colour Coded(int x, int y) { return static_cast<plat::Colour>((y << 12) | x); }

using SetupTest = StageRulesTest;

// Each object token lands in its own table, filled from slot 1 column by column, top to bottom
// within a column. So balloon (3,10) takes slot 1 ahead of (4,2) even though its row is lower.
TEST_F(SetupTest, BuildsOneTablePerKindInColumnOrder) {
  TRows rows = Walled();
  Put(rows, 2, 13, "P>");
  Put(rows, 3, 10, "Bl");  // column 3 comes before column 4 ...
  Put(rows, 4, 2, "Bl");   // ... whatever the rows
  Put(rows, 5, 13, "Js");
  Put(rows, 6, 13, "J1");
  Put(rows, 7, 13, "Sa");
  Put(rows, 7, 12, "Sb");
  Put(rows, 8, 13, "Rv");
  Put(rows, 9, 5, "L0");
  Put(rows, 10, 5, "L1");
  Put(rows, 11, 5, "L2");
  Put(rows, 12, 5, "L3");
  Put(rows, 9, 2, "k.");
  Put(rows, 10, 2, "KD");
  Put(rows, 11, 2, "o.");
  Put(rows, 12, 2, "o.");
  Put(rows, 13, 2, "G#");
  Put(rows, 13, 3, "G.");
  Put(rows, 14, 13, "Cl");
  Put(rows, 15, 13, ">>");
  Put(rows, 16, 13, "<<");
  Put(rows, 17, 13, "Br");
  Put(rows, 14, 2, "of");
  Put(rows, 14, 3, "ON");
  Put(rows, 15, 2, "H~");
  Put(rows, 16, 2, "Wp");
  Put(rows, 16, 8, "Wp");
  Put(rows, 17, 2, "^^");
  Put(rows, 17, 3, "Hd");
  Put(rows, 17, 4, "Wi");
  Put(rows, 18, 1, "GL");
  Put(rows, 3, 13, "Ic");
  Put(rows, 4, 13, "Fb");
  Put(rows, 4, 12, "Sf");
  // Characters 10..13 of row 14 are cells 5 and 6, at two characters per cell. So the bottom wall
  // gets a right conveyor at (5,14) and a left one at (6,14).
  rows[14].replace(10, 4, ">><<");  // conveyors in the bottom border
  Build(rows);
  const auto& S = Stage;

  EXPECT_EQ(S.BalloonObjects.Count, 2);
  EXPECT_EQ(S.BalloonObjects.X[1], 3.0f);
  EXPECT_EQ(S.BalloonObjects.Y[1], 10.0f);
  EXPECT_EQ(S.BalloonObjects.X[2], 4.0f);
  EXPECT_EQ(S.BalloonObjects.Y[2], 2.0f);

  struct Row {
    const char* name;
    int count;
  };
  const std::vector<Row> counts = {
      {"jump stands", S.JumpStandObjects.Count},
      {"one-shot stands", S.OneShotStandObjects.Count},
      {"switches", S.SwitchObjects.Count},
      {"reversers", S.ConveyorReverserObjects.Count},
      {"lifts", S.LiftObjects.Count},
      {"keys", S.KeyObjects.Count},
      {"key doors", S.KeyDoorObjects.Count},
      {"magic balls", S.MagicBallObjects.Count},
      {"gates", S.GateObjects.Count},
      {"barriers", S.BarrierObjects.Count},
      {"conveyors right", S.ConveyorRightObjects.Count},
      {"conveyors left", S.ConveyorLeftObjects.Count},
      {"clouds", S.CloudObjects.Count},
      {"on/off blocks", S.OnOffBlockObjects.Count},
      {"rope ladders", S.RopeLadderObjects.Count},
      {"warps", S.WarpObjects.Count},
      {"updrafts", S.UpdraftObjects.Count},
      {"handles", S.HandleObjects.Count},
      {"inert warps", S.InertWarpObjects.Count},
  };
  // Expected counts follow the order of counts above. For example, the right conveyors are (5,14)
  // and (15,13), the lifts are the four L tokens, and the magic balls are the two o. cells.
  const std::vector<int> expected = {1, 1, 2, 1, 4, 1, 1, 2, 2, 1, 2, 2, 1, 2, 1, 2, 1, 1, 1};
  for (std::size_t i = 0; i < counts.size(); ++i) EXPECT_EQ(counts[i].count, expected[i]) << counts[i].name;

  // Switch faces: (7,12) B is met before (7,13) A.
  EXPECT_EQ(S.SwitchObjects.SwitchIsA[1], 0);
  EXPECT_EQ(S.SwitchObjects.SwitchIsA[2], 1);
  // Lifts keep their type and every lift cell holds 28 in both maps.
  for (int i = 1; i <= 4; ++i) {
    // L0..L3 sit in columns 9..12 of row 5, so slot i holds type i - 1 at column 8 + i. All four
    // tokens convert to the one code tcLift.
    EXPECT_EQ(S.LiftObjects.LiftType[i], i - 1);
    EXPECT_EQ(S.LiftObjects.X[i], static_cast<float>(8 + i));
    EXPECT_EQ(Work(8 + i, 5), tcLift);
    EXPECT_EQ(Base(8 + i, 5), tcLift);
  }
  // Gates and blocks start closed (22) / ON (7), open gates and OFF blocks at 0.
  EXPECT_EQ(S.GateObjects.State[1], 22);  // (13,2) closed
  EXPECT_EQ(S.GateObjects.State[2], 0);   // (13,3) open
  EXPECT_EQ(S.OnOffBlockObjects.State[1], 0);
  EXPECT_EQ(S.OnOffBlockObjects.State[2], 7);
  EXPECT_EQ(S.MagicBallTotal, 2);
  EXPECT_EQ(S.GoalX, 18);
  EXPECT_EQ(S.GoalY, 1);
  // Warps in column order; the bottom border's conveyors are in the tables.
  EXPECT_EQ(S.WarpObjects.Y[1], 2);
  EXPECT_EQ(S.WarpObjects.Y[2], 8);
  EXPECT_EQ(S.ConveyorRightObjects.X[1], 5);
  EXPECT_EQ(S.ConveyorRightObjects.Y[1], 14);

  // The start cell keeps its code; the player stands on it.
  EXPECT_EQ(Work(2, 13), tcStart);
  EXPECT_EQ(Base(2, 13), tcStart);
  EXPECT_EQ(S.PlayerX, 2.0f);
  EXPECT_EQ(S.PlayerY, 13.0f);
  // BaseMap is the converted map.
  EXPECT_EQ(S.BaseMap, S.WorkMap);
}

// Attr.StartFacing is copied to both facing fields. The stale action, idle timer and ReplayEnded
// set before Build show that set-up clears them.
TEST_F(SetupTest, StartsThePlayerFacingTheStageWayAndChoosesHisFirstAction) {
  struct Case {
    int startY;
    std::uint8_t facing;
    std::uint8_t action;
  };
  // On the floor he stands; high up he begins with a fall.
  for (const Case c : {Case{13, 1, paNone}, Case{5, 0, paFall}}) {
    // Row 13 stands on the bottom wall of Walled. Row 5 has empty inside cells below it, and the
    // player starts there with paFall.
    TRows rows = Walled();
    Put(rows, 6, c.startY, "P>");
    Stage.Attr.StartFacing = c.facing;
    Stage.PlayerAction = paClimbUp;
    Stage.ActionFrames = 3;
    Stage.IdleTimer = 99;
    ReplayLog.ReplayEnded = 1;
    Build(rows);
    EXPECT_EQ(Stage.PlayerFacing, c.facing);
    EXPECT_EQ(Stage.LastSideFacing, c.facing);
    EXPECT_EQ(Stage.PlayerAction, c.action) << "start row " << c.startY;
    EXPECT_EQ(Stage.IdleTimer, 0);
    EXPECT_EQ(ReplayLog.ReplayEnded, 0);
  }
}

// The first stage fills several tables, then the test writes state into their slot 1 and into
// stage-wide flags. Building a second stage with only a start must zero the tables' contents as
// well as their counts, and must put ActiveLift back to 1.
TEST_F(SetupTest, NothingOfThePreviousStageSurvives) {
  TRows first = Walled();
  Put(first, 2, 13, "P>");
  Put(first, 5, 5, "k.");
  Put(first, 6, 13, "Cl");
  Put(first, 7, 13, "J1");
  Put(first, 8, 13, "Rv");
  Put(first, 9, 9, "Wp");
  Put(first, 9, 10, "Wp");
  Build(first);
  Stage.KeyObjects.State[1] = 5;
  Stage.CloudObjects.CloudPressed[1] = 2;
  Stage.OneShotStandObjects.StandSpent[1] = 1;
  Stage.OneShotStandObjects.PopFrame[1] = 3;
  Stage.ConveyorReverserObjects.ReverserFlash[1] = 9;
  Stage.FrameEventFlags.fill(1);
  Stage.ConveyorFlash = 4;
  Stage.BarriersGone = 1;
  Stage.ActiveLift = 3;

  TRows second = Walled();
  Put(second, 3, 13, "P>");
  Build(second);
  const auto& S = Stage;
  EXPECT_EQ(S.KeyObjects.Count, 0);
  EXPECT_EQ(S.CloudObjects.Count, 0);
  EXPECT_EQ(S.WarpObjects.Count, 0);
  EXPECT_EQ(S.OneShotStandObjects.Count, 0);
  EXPECT_EQ(S.KeyObjects.State[1], 0);
  EXPECT_EQ(S.CloudObjects.CloudPressed[1], 0);
  EXPECT_EQ(S.OneShotStandObjects.StandSpent[1], 0);
  EXPECT_EQ(S.OneShotStandObjects.PopFrame[1], 0);
  EXPECT_EQ(S.OneShotStandObjects.X[1], 0.0f);
  EXPECT_EQ(S.ConveyorReverserObjects.ReverserFlash[1], 0);
  EXPECT_EQ(S.ConveyorFlash, 0);
  EXPECT_EQ(S.BarriersGone, 0);
  EXPECT_EQ(S.ActiveLift, 1);
  // Only the first seven FrameEventFlags are checked after fill(1) set them all.
  for (int k = 0; k < 7; ++k) EXPECT_EQ(S.FrameEventFlags[static_cast<std::size_t>(k)], 0) << k;
}

TEST_F(SetupTest, DrawsTheStaticLayerTileByTile) {
  FillCodedSheet(Surfaces.AssetBitmaps[shGround], 448, 224);
  // Ladders: pictures in row 0, opaque (black) masks 32 below.
  FillCodedSheet(Surfaces.AssetBitmaps[shFixtures], 320, 64);
  for (int y = 32; y < 64; ++y)
    for (int x = 0; x < 320; ++x) Surfaces.AssetBitmaps[shFixtures].At(x, y) = 0;

  std::vector<std::pair<int, int>> blocks;
  std::vector<std::pair<int, int>> backs;
  int sceneryAfter = -1;
  // The hooks record each block and back tile call. DrawScenery notes how many tiles were drawn
  // before it, which shows that scenery comes after all of them.
  Screens.DrawBlockTile = [&](int x, int y) { blocks.emplace_back(x, y); };
  Screens.DrawBackTile = [&](int x, int y) { backs.emplace_back(x, y); };
  Screens.DrawScenery = [&] { sceneryAfter = static_cast<int>(blocks.size() + backs.size()); };

  TRows rows = Walled();
  Put(rows, 2, 13, "P>");
  Put(rows, 3, 12, "Ic");
  Put(rows, 4, 12, "Fb");
  Put(rows, 5, 12, "Sf");
  Put(rows, 6, 12, "H=");
  Stage.Attr.IceVariant = 2;
  Stage.Attr.ForbiddenFloorVariant = 1;
  Stage.Attr.SealedFloorVariant = 1;
  Stage.Attr.LadderVariant = 3;
  Build(rows);

  // 66 border walls, 3 floors of their own, 231 backgrounds (the ladder's too).
  EXPECT_EQ(blocks.size(), 66u);
  // Walled has 2 * 20 + 2 * 13 = 66 border cells out of 20 * 15 = 300. The three floor cells are
  // drawn from the sheet, not through the hooks. That leaves 231 backgrounds and sceneryAfter = 66
  // + 231 = 297.
  EXPECT_EQ(backs.size(), 300u - 66u - 3u);
  EXPECT_EQ(sceneryAfter, 300 - 3);
  // Both sweeps start at the top-left: the wall at (0,0), and (1,1) as the first inside cell.
  EXPECT_EQ(blocks.front(), std::make_pair(0, 0));
  EXPECT_EQ(backs.front(), std::make_pair(1, 1));

  const plat::Bitmap& layer = Surfaces.StaticLayer;
  struct Tile {
    int cellX, cellY, srcX, srcY;
  };
  // Cell (x, y) covers layer pixels 32x..32x+31 by 32y..32y+31. Checking both corners shows a
  // whole 32-pixel tile copied from (srcX, srcY); for example, ice variant 2 at (3,12) comes from
  // (384,192).
  for (const Tile t : {Tile{3, 12, 384, 192}, Tile{4, 12, 320, 0}, Tile{5, 12, 384, 0}}) {
    EXPECT_EQ(layer.At(32 * t.cellX, 32 * t.cellY), Coded(t.srcX, t.srcY)) << t.cellX;
    EXPECT_EQ(layer.At(32 * t.cellX + 31, 32 * t.cellY + 31), Coded(t.srcX + 31, t.srcY + 31)) << t.cellX;
  }
  // Ladder variant 3 comes from column 32 * 3 + 96.
  EXPECT_EQ(layer.At(32 * 6 + 5, 32 * 12 + 7), Coded(192 + 5, 7));
}

// Stage.Attr is cleared only in SetUp, so each case sets IceVariant before Build. Pixel (97, 386)
// is offset (1, 2) inside cell (3,12).
TEST_F(SetupTest, IceTilesByVariant) {
  FillCodedSheet(Surfaces.AssetBitmaps[shGround], 448, 224);
  struct Case {
    std::uint8_t variant;
    int srcX, srcY;
  };
  for (const Case c : {Case{0, 224, 0}, Case{1, 256, 0}, Case{2, 384, 192}, Case{3, 384, 160}, Case{4, 320, 32}}) {
    TRows rows = Walled();
    Put(rows, 2, 13, "P>");
    Put(rows, 3, 12, "Ic");
    Stage.Attr.IceVariant = c.variant;
    Build(rows);
    EXPECT_EQ(Surfaces.StaticLayer.At(96 + 1, 384 + 2), Coded(c.srcX + 1, c.srcY + 2)) << int(c.variant);
  }
}

// With ReplaySeek nonzero during Build, the forbidden floor at (3,12) and the ladder at (4,12)
// still reach the layer. Each is checked at offset (3, 4) in its tile.
TEST_F(SetupTest, TheStaticLayerIsBuiltAlsoWhileAReplaySeekSkipsDrawing) {
  FillCodedSheet(Surfaces.AssetBitmaps[shGround], 448, 224);
  FillCodedSheet(Surfaces.AssetBitmaps[shFixtures], 320, 64);
  for (int y = 32; y < 64; ++y)
    for (int x = 0; x < 320; ++x) Surfaces.AssetBitmaps[shFixtures].At(x, y) = 0;
  TRows rows = Walled();
  Put(rows, 2, 13, "P>");
  Put(rows, 3, 12, "Fb");
  Put(rows, 4, 12, "H=");
  ReplayLog.ReplaySeek = 2;
  Build(rows);
  ReplayLog.ReplaySeek = 0;
  EXPECT_EQ(Surfaces.StaticLayer.At(96 + 3, 384 + 4), Coded(288 + 3, 4));
  EXPECT_EQ(Surfaces.StaticLayer.At(128 + 3, 384 + 4), Coded(3, 4));
}

TEST_F(SetupTest, AFieldOfConveyorsDoesNotOverrunItsTable) {
  // Conveyors may fill the border as well as the inside: more cells than
  // slots. The table stops at its last slot, 234, and the slot after it
  // stays empty; the cells keep their codes.
  for (auto& row : Stage.StageMap) row = tcConveyorRight;
  // The map is filled directly, so LoadRows is bypassed and the other Build steps run by hand. All
  // 300 cells are right conveyors, 66 more than the table's 234 slots.
  ResetPlayState();
  CopyMapToWork();
  SetupStage();
  EXPECT_EQ(Stage.ConveyorRightObjects.Count, 234);
  // Slot 235, past the table's last one, keeps the zero that SetUp gave it.
  EXPECT_EQ(Stage.ConveyorRightObjects.X[235], 0);
  EXPECT_EQ(Stage.ConveyorRightObjects.Y[235], 0);
  EXPECT_EQ(Work(19, 14), tcConveyorRight);
  EXPECT_EQ(Base(19, 14), tcConveyorRight);
}

// LoadRows, ResetPlayState and CopyMapToWork run by hand, and set-up runs only through the hook.
// The player at (4,13) after Screens.SetupStage shows that the installed hook did the set-up.
TEST_F(SetupTest, InstallSetsTheScreenSteps) {
  InstallStageRulesScreens();
  TRows rows = Walled();
  Put(rows, 4, 13, "P>");
  LoadRows(rows);
  ResetPlayState();
  CopyMapToWork();
  // ASSERT stops the test before a call goes through an empty SetupStage hook.
  ASSERT_TRUE(Screens.SetupStage);
  ASSERT_TRUE(Screens.UpdatePlayerContact);
  EXPECT_TRUE(Screens.CheckPickupsAndGoal);
  EXPECT_TRUE(Screens.SnapMovableObjects);
  EXPECT_TRUE(Screens.ReverseConveyors);
  EXPECT_TRUE(Screens.UpdateHiddenCreature);
  Screens.SetupStage();
  EXPECT_EQ(Stage.PlayerX, 4.0f);
  EXPECT_EQ(Stage.PlayerY, 13.0f);
}

}  // namespace
}  // namespace rules_a
