// The 28-pixel stage preview: which tile each cell takes and how it is
// reduced, the objects drawn from the rebuilt tables in their order, and the
// state the preview leaves behind.
#include "render/preview.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "model/stage_model.h"
#include "render/static_layer.h"
#include "render_fixture.h"
#include "services/main_unit.h"
#include "services/replay_log.h"
#include "services/surfaces.h"

namespace rendertest {
namespace {

// A draw record in a comparable form: primitive, sheet entry, arguments.
struct Call {
  // primitive is the draw-log name of the call. sheet is the AssetBitmaps entry of its source as
  // SheetOf finds it, or -1. args are the recorded integer arguments in order.
  std::string primitive;
  int sheet;
  std::vector<int> args;
  // Defaulted equality compares all three fields, so EXPECT_EQ on vectors of calls checks the
  // order, the sheet and every argument.
  bool operator==(const Call&) const = default;
};
// Lets gtest print a failing Call as its primitive, its sheet and its argument list.
std::ostream& operator<<(std::ostream& os, const Call& c) {
  os << c.primitive << " sheet " << c.sheet << " {";
  for (int a : c.args) os << a << ",";
  return os << "}";
}

// Finds a record's source by address among entries 1 to kAssetBitmapCount, so entry 0 is never
// matched; a source that is no sheet gives -1.
int SheetOf(const plat::Bitmap* src) {
  for (int i = 1; i <= kAssetBitmapCount; ++i)
    if (src == &Surfaces.AssetBitmaps[i]) return i;
  return -1;
}

// Keeps only records drawn onto the static layer, in the order the log holds them.
std::vector<Call> LayerCalls() {
  std::vector<Call> out;
  for (const auto& r : RecordsOn(Surfaces.StaticLayer)) out.push_back({r.primitive, SheetOf(r.src), r.args});
  return out;
}

// Masked 28 x 28 sprite at cell (x, y).
Call Sprite(int sheet, int sx, int py, int my, int x, int y) {
  // Cells are 28 pixels wide and the map starts 32 pixels from the left, so cell (1, 2) lands at
  // (60, 56); sx, py and my are passed on as they stand, followed by the 28 x 28 size.
  return {"BlitMasked", sheet, {sx, py, my, 28, 28, 32 + 28 * x, 28 * y}};
}
// An unmasked 28 x 28 copy from (sx, sy) of the given sheet to the cell's position.
Call CopyAt(int sheet, int sx, int sy, int x, int y) {
  return {"BlitCopy", sheet, {sx, sy, 28, 28, 32 + 28 * x, 28 * y}};
}
// Always from shGround; the record carries both 28 x 28 and 32 x 32, the two sizes of the stretch.
Call StretchAt(int sx, int sy, int x, int y) {
  return {"StretchCopy", shGround, {sx, sy, 28, 28, 32 + 28 * x, 28 * y, 32, 32}};
}

// Each test starts from the RenderTest reset: empty stage and frame state, black layers and a live
// draw log.
class PreviewTest : public RenderTest {};

// Each wall and background style reduced the way its type asks: stretched
// from "datam0", prepared on "data44" at 7/8, or from its own sheet.
TEST_F(PreviewTest, TilesAreStretchedOrPreparedByStyle) {
  // block selects DrawBlockTilePreview with BlockType and BlockVariant; otherwise
  // DrawBackTilePreview runs with BackType and BackVariant.
  struct Case {
    bool block;
    int type, v;
    std::vector<Call> calls;  // at cell (1, 2); a block's background is type 0.0
  };
  // With Attr reset, a block case's background is style 0.0, stretched from (0, 0) into cell (1,
  // 2).
  const Call back00 = StretchAt(0, 0, 1, 2);
  // A one-call case draws the tile alone, copied or stretched. A case that starts with back00 lays
  // the background first and then draws the wall over it, for example with BlitAnd followed by
  // BlitPaint for wall 15.5.
  const std::vector<Case> cases = {
      {true, 0, 2, {StretchAt(160, 0, 1, 2)}},
      {true, 1, 3, {CopyAt(shPreviewGround, 224, 28, 1, 2)}},
      {true, 12, 1, {CopyAt(shPreviewGround, 196, 140, 1, 2)}},
      {true, 12, 2, {StretchAt(224, 256, 1, 2)}},
      {true, 14, 3, {CopyAt(shPreviewGround, 280, 280, 1, 2)}},
      {true, 14, 4, {StretchAt(288, 32, 1, 2)}},
      {true,
       15,
       5,
       {back00,
        {"BlitAnd", shPreviewGround, {336, 392, 28, 28, 60, 56}},
        {"BlitPaint", shPreviewWall15, {140, 0, 28, 28, 60, 56}}}},
      {true, 16, 0, {CopyAt(shPreviewWall16, 0, 0, 1, 2)}},
      {true, 16, 2, {CopyAt(shPreviewGround, 196, 280, 1, 2)}},
      {true, 16, 3, {StretchAt(256, 320, 1, 2)}},
      {true, 17, 0, {back00, {"StretchMasked", shGround, {0, 384, 448, 28, 28, 60, 56, 32, 32}}}},
      {true, 17, 2, {back00, Sprite(shPreviewGround, 56, 336, 392, 1, 2)}},
      {true, 17, 5, {back00, Sprite(shPreviewWall17, 28, 0, 56, 1, 2)}},
      {true, 17, 9, {back00, Sprite(shPreviewGround, 308, 280, 392, 1, 2)}},
      {false, 0, 2, {StretchAt(64, 0, 1, 2)}},
      {false, 9, 5, {CopyAt(shPreviewGround, 28, 616, 1, 2)}},
      {false, 14, 6, {CopyAt(shPreviewGround, 56, 252, 1, 2)}},
      {false, 14, 5, {StretchAt(0, 288, 1, 2)}},
      {false, 15, 3, {CopyAt(shPreviewWall15, 84, 28, 1, 2)}},
      {false, 16, 0, {CopyAt(shPreviewWall16, 0, 28, 1, 2)}},
      {false, 17, 8, {CopyAt(shPreviewWall17, 56, 28, 1, 2)}},
      {false, 17, 9, {CopyAt(shPreviewGround, 308, 308, 1, 2)}},
      {false, 17, 6, {StretchAt(192, 416, 1, 2)}},
      {false, 18, 1, {StretchAt(64, 224, 1, 2)}},
      {false, 19, 2, {CopyAt(shPreviewGround, 336, 112, 1, 2)}},
      {false, 19, 3, {StretchAt(320, 448, 1, 2)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.block ? "block " : "back ") + std::to_string(c.type) + "." + std::to_string(c.v));
    // Clearing the log for each case keeps LayerCalls down to the calls of this case.
    plat::DrawLog.Records.clear();
    // Attr is reset so that a style left by the previous case cannot leak in; the type not under
    // test stays 0.
    Stage.Attr = {};
    if (c.block) {
      Stage.Attr.BlockType = c.type;
      Stage.Attr.BlockVariant = c.v;
      DrawBlockTilePreview(1, 2);
    } else {
      Stage.Attr.BackType = c.type;
      Stage.Attr.BackVariant = c.v;
      DrawBackTilePreview(1, 2);
    }
    EXPECT_EQ(LayerCalls(), c.calls);
    // While a replay seeks no tile is drawn, whatever its style.
    plat::DrawLog.Records.clear();
    // Any nonzero seek should suppress drawing; 2 is just one such value.
    ReplayLog.ReplaySeek = 2;
    if (c.block)
      DrawBlockTilePreview(1, 2);
    else
      DrawBackTilePreview(1, 2);
    // Restored so that the next case draws again.
    ReplayLog.ReplaySeek = 0;
    EXPECT_TRUE(LayerCalls().empty());
  }
}

// The sheet entries the preview reads are the preview sheets (by their
// sizes), and a prepared tile is copied from "data44" as it is.
TEST_F(PreviewTest, PreviewSheetsAreTheRightEntries) {
  // The size check needs the real sheets; without them REQUIRE_SHEETS skips or fails the test.
  REQUIRE_SHEETS();
  struct Case {
    int entry, width, height;
  };
  for (const Case c : {Case{shPreviewCharacters, 280, 56}, Case{shPreviewGround, 364, 700},
                       Case{shPreviewObjects, 504, 896}, Case{shPreviewFixed, 336, 56}, Case{shPreviewItems, 168, 112},
                       Case{shPreviewClouds, 252, 56}, Case{shPreviewOnOff, 364, 112}, Case{shPreviewWall15, 224, 56},
                       Case{shPreviewWall17, 84, 84}, Case{shPreviewWall16, 28, 56}}) {
    // Only lower bounds are checked: a smaller bitmap in a slot shows that the wrong entry was
    // loaded there.
    EXPECT_GE(Surfaces.AssetBitmaps[c.entry].width, c.width) << c.entry;
    EXPECT_GE(Surfaces.AssetBitmaps[c.entry].height, c.height) << c.entry;
  }
  // The tile at cell (0, 0), layer position (32, 0), must match the 28 x 28 block at (84, 616) of
  // shPreviewGround pixel for pixel, so a prepared tile is not reduced a second time.
  const auto& small = Surfaces.AssetBitmaps[shPreviewGround];
  Stage.Attr.BackType = 9;
  Stage.Attr.BackVariant = 7;  // prepared, at (96, 704) of "datam0"
  DrawBackTilePreview(0, 0);
  for (int y = 0; y < 28; ++y)
    for (int x = 0; x < 28; ++x) ASSERT_EQ(Surfaces.StaticLayer.At(32 + x, y), small.At(84 + x, 616 + y));
}

// Twenty tokens per row framed by walls. The tests below rely on the start at (1, 3), the goal at
// (18, 13), warps at (6, 10) and (17, 2), and ladders at (3, 1) and (3, 2).
const std::array<std::string, 15> kObjectsMap = {
    "########################################", "##Ic..H=..KD..k.o.G#G.Cl>><<BrofONH~..##",
    "##....H=..........................Wp..##", "##P>..........Bl..Js..J1..Sa..Sb..Rv..##",
    "######..........^^..Hd..Wi..L0..L1....##", "##..............................L2..L3##",
    "##....................................##", "##....................................##",
    "##....................................##", "##....................................##",
    "##..........Wp........................##", "##....................................##",
    "##....................................##", "##FbSf..............................GL##",
    "########################################",
};

// The expected sprites follow from these values. StageCharacter 2 with StartFacing 1 gives the
// start sprite source x 2 * 56 + 28 = 140, and ConveyorVariant 9 is one of the masked conveyor
// variants.
void SetObjectStyles() {
  auto& A = Stage.Attr;
  A.StageCharacter = 2;
  A.StartFacing = 1;
  A.BlockType = 1;
  A.BlockVariant = 0;
  A.BackType = 3;
  A.BackVariant = 0;
  A.LadderVariant = 4;
  A.KeyVariant = 3;
  A.BalloonVariant = 5;
  A.MagicBallVariant = 2;
  A.CloudVariant = 8;
  A.ConveyorVariant = 9;
  A.BarrierVariant = 1;
  A.OnOffVariant = 12;
  A.RopeLadderVariant = 6;
  A.SwitchVariant = 3;
  A.UpdraftVariant = 17;
  A.ConveyorReverserVariant = 2;
  A.IceVariant = 4;
  A.ForbiddenFloorVariant = 1;
  A.SealedFloorVariant = 1;
}

TEST_F(PreviewTest, DrawsTilesThenLaddersThenObjectsInTableOrder) {
  SetMap(kObjectsMap);
  SetObjectStyles();
  DrawStagePreview();
  const auto calls = LayerCalls();
  // The first 300 calls are the 20 x 15 tiles and the rest are objects, so fewer than 300 calls
  // means tiles are missing.
  ASSERT_GE(calls.size(), 300u);
  // 300 cells, column by column; floors from "data44".
  for (int x = 0, i = 0; x < 20; ++x) {
    // x is the outer loop, so cell (x, y) is call 15 * x + y; x = 1, y = 3 is call 18.
    for (int y = 0; y < 15; ++y, ++i) {
      const std::uint8_t code = Stage.WorkMap[CellIndex(x, y)];
      // Every cell that is not a wall or a floor gets background 3.0, including cells under
      // objects.
      Call want = CopyAt(shPreviewGround, 168, 84, x, y);                  // background 3.0 at (192, 96)
      if (code == tcBlock) want = CopyAt(shPreviewGround, 140, 28, x, y);  // wall 1.0 at (160, 32)
      if (code == tcIceBlock) want = CopyAt(shPreviewGround, 280, 28, x, y);
      if (code == tcForbiddenFloor) want = CopyAt(shPreviewGround, 280, 0, x, y);
      if (code == tcSealedFloor) want = CopyAt(shPreviewGround, 336, 0, x, y);
      // ASSERT stops at the first wrong tile instead of reporting every later shifted call.
      ASSERT_EQ(calls[i], want) << x << "," << y;
    }
  }
  // After the tiles: ladders, then each object table in drawing order, then the goal, and the
  // start character last.
  const std::vector<Call> rest(calls.begin() + 300, calls.end());
  const std::vector<Call> want = {
      Sprite(shPreviewObjects, 112, 392, 420, 3, 1),  // ladders, at once in the second pass
      Sprite(shPreviewObjects, 112, 392, 420, 3, 2),
      Sprite(shPreviewItems, 140, 56, 84, 7, 3),       // balloon
      Sprite(shPreviewFixed, 28, 0, 28, 9, 3),         // jump stand
      Sprite(shPreviewFixed, 140, 0, 28, 11, 3),       // one-shot stand
      Sprite(shPreviewObjects, 84, 224, 252, 7, 1),    // key
      Sprite(shPreviewFixed, 0, 0, 28, 5, 1),          // key door
      Sprite(shPreviewItems, 56, 0, 28, 8, 1),         // magic ball
      Sprite(shPreviewFixed, 56, 0, 28, 9, 1),         // gate closed
      Sprite(shPreviewFixed, 84, 0, 28, 10, 1),        // gate open
      Sprite(shPreviewClouds, 224, 0, 28, 11, 1),      // cloud
      Sprite(shPreviewObjects, 252, 112, 140, 12, 1),  // conveyor right, masked for variant 9
      Sprite(shPreviewObjects, 252, 168, 196, 13, 1),  // conveyor left
      Sprite(shPreviewObjects, 28, 336, 364, 14, 1),   // barrier
      Sprite(shPreviewOnOff, 336, 56, 84, 15, 1),      // OFF block
      Sprite(shPreviewOnOff, 336, 0, 28, 16, 1),       // ON block
      Sprite(shPreviewObjects, 168, 448, 476, 17, 1),  // rope ladder
      Sprite(shPreviewFixed, 112, 0, 28, 6, 10),       // warps in column order
      Sprite(shPreviewFixed, 112, 0, 28, 17, 2),
      Sprite(shPreviewObjects, 84, 560, 588, 13, 3),                            // switch A
      Sprite(shPreviewObjects, 84, 616, 644, 15, 3),                            // switch B
      Sprite(shPreviewObjects, 476, 784, 812, 8, 4),                            // updraft
      Sprite(shPreviewObjects, 56, 840, 868, 17, 3),                            // reverser
      {"BlitMasked", shPreviewFixed, {168, 0, 28, 28, 28, 32 + 28 * 14, 109}},  // lift type 0, row 4
      {"BlitMasked", shPreviewFixed, {196, 0, 28, 28, 28, 32 + 28 * 16, 109}},
      {"BlitMasked", shPreviewFixed, {224, 0, 28, 28, 28, 32 + 28 * 16, 137}},  // row 5: 137.375
      {"BlitMasked", shPreviewFixed, {252, 0, 28, 28, 28, 32 + 28 * 18, 137}},
      Sprite(shPreviewFixed, 280, 0, 28, 10, 4),      // handle
      Sprite(shPreviewFixed, 308, 0, 28, 12, 4),      // inert warp
      Sprite(shPreviewObjects, 0, 0, 28, 18, 13),     // goal of characters 1-4
      Sprite(shPreviewCharacters, 140, 0, 28, 1, 3),  // character 2 facing left
  };
  // The sizes are compared first, so a missing or extra object fails before the loop can index
  // past either vector.
  ASSERT_EQ(rest.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(rest[i], want[i]) << "object call " << i;
}

TEST_F(PreviewTest, RebuildsTheTablesAndLeavesTheMapsAndActionAlone) {
  SetMap(kObjectsMap);
  SetObjectStyles();
  // An arbitrary marker in BaseMap that must survive the preview.
  Stage.BaseMap[CellIndex(2, 2)] = 99;
  Stage.PlayerAction = paClimbUp;
  Stage.MagicBallTotal = 5;
  // Leftover state from a game in progress. The preview must reset HintShown, ConveyorFlash,
  // BarriersGone, WarpAnimTick and the stale table entries, while PlayerAction and MagicBallTotal
  // stay as they are.
  MainUnit.HintShown = 1;
  Stage.ConveyorFlash = 7;
  Stage.BarriersGone = 1;
  Stage.WarpAnimTick = 4;
  Stage.KeyObjects.State[1] = 9;
  Stage.GateObjects.State[3] = 30;
  Stage.KeyObjects.Count = 12;
  // A snapshot proving that the preview reads the work map and does not write it.
  const TCellMap work = Stage.WorkMap;

  DrawStagePreview();
  const auto& S = Stage;
  EXPECT_EQ(S.WorkMap, work);
  EXPECT_EQ(S.BaseMap[CellIndex(2, 2)], 99);
  EXPECT_EQ(S.PlayerAction, paClimbUp);
  EXPECT_EQ(S.MagicBallTotal, 5);
  EXPECT_EQ(MainUnit.HintShown, 0);
  EXPECT_EQ(S.ConveyorFlash, 0);
  EXPECT_EQ(S.BarriersGone, 0);
  EXPECT_EQ(S.WarpAnimTick, 0);
  // The player's position comes from the start cell (1, 3) and the goal from (18, 13).
  EXPECT_EQ(S.PlayerX, 1.0f);
  EXPECT_EQ(S.PlayerY, 3.0f);
  EXPECT_EQ(S.GoalX, 18);
  EXPECT_EQ(S.GoalY, 13);
  // Counts are rebuilt from the map, not kept: the stale 12 becomes 1 and a stale State entry goes
  // back to 0.
  EXPECT_EQ(S.KeyObjects.Count, 1);
  EXPECT_EQ(S.KeyObjects.State[1], 0);
  ASSERT_EQ(S.GateObjects.Count, 2);
  // The 30 left at index 3, past the new count of 2, is cleared as well.
  EXPECT_EQ(S.GateObjects.State[1], 22);
  EXPECT_EQ(S.GateObjects.State[2], 0);
  EXPECT_EQ(S.GateObjects.State[3], 0);
  ASSERT_EQ(S.OnOffBlockObjects.Count, 2);
  EXPECT_EQ(S.OnOffBlockObjects.State[1], 0);
  EXPECT_EQ(S.OnOffBlockObjects.State[2], 7);
  ASSERT_EQ(S.SwitchObjects.Count, 2);
  EXPECT_EQ(S.SwitchObjects.SwitchIsA[1], 1);
  EXPECT_EQ(S.SwitchObjects.SwitchIsA[2], 0);
  ASSERT_EQ(S.WarpObjects.Count, 2);
  EXPECT_EQ(S.WarpObjects.X[1], 6);  // column order: (6, 10) before (17, 2)
  EXPECT_EQ(S.WarpObjects.Y[1], 10);
  ASSERT_EQ(S.LiftObjects.Count, 4);
  // Lifts are numbered in table order and take types 0 to 3.
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(S.LiftObjects.LiftType[k], k - 1);
  EXPECT_EQ(S.LiftObjects.X[3], 16.0f);
  EXPECT_EQ(S.LiftObjects.Y[3], 5.0f);
  EXPECT_EQ(S.BalloonObjects.Count, 1);
  EXPECT_EQ(S.BalloonObjects.X[1], 7.0f);
  EXPECT_EQ(S.UpdraftObjects.Count, 1);
  EXPECT_EQ(S.HandleObjects.Count, 1);
  EXPECT_EQ(S.InertWarpObjects.Count, 1);
  EXPECT_EQ(S.BarrierObjects.Count, 1);
  EXPECT_EQ(S.RopeLadderObjects.Count, 1);

  // A second preview gives the same picture and the same tables.
  const auto firstCalls = LayerCalls();
  // The pixels and the whole stage are saved so that a second run can be compared with the first.
  const auto firstLayer = Surfaces.StaticLayer.pixels;
  const TStageState first = Stage;
  plat::DrawLog.Records.clear();
  DrawStagePreview();
  // Equal calls and equal pixels show that the result does not depend on the tables the first run
  // left behind.
  EXPECT_EQ(LayerCalls(), firstCalls);
  EXPECT_EQ(Surfaces.StaticLayer.pixels, firstLayer);
  EXPECT_EQ(Stage.KeyObjects.Count, first.KeyObjects.Count);
  EXPECT_EQ(Stage.LiftObjects.Count, first.LiftObjects.Count);
  EXPECT_EQ(Stage.GateObjects.State, first.GateObjects.State);
}

TEST_F(PreviewTest, ClearsTheBuffersBeforeDrawing) {
  // Both surfaces start white, so any pixel the preview does not clear stays visible.
  Surfaces.BackBuffer.Resize(kScreenWidth, kScreenHeight, plat::kWhite);
  Surfaces.StaticLayer.Resize(kScreenWidth, kScreenHeight, plat::kWhite);
  SetWalledMap();
  Stage.WorkMap[CellIndex(3, 3)] = tcStart;
  Stage.WorkMap[CellIndex(4, 3)] = tcGoal;
  Stage.Attr.BlockType = 18;  // no such style: the walls stay black
  Stage.Attr.BackType = 20;
  DrawStagePreview();
  const auto& back = Surfaces.BackBuffer;
  const auto& layer = Surfaces.StaticLayer;
  // The back buffer is blackened in full. The static layer is blackened only down to row 445, so
  // rows 446 to 479 keep their white.
  EXPECT_EQ(back.At(0, 0), plat::kBlack);
  EXPECT_EQ(back.At(639, 479), plat::kBlack);
  EXPECT_EQ(layer.At(0, 0), plat::kBlack);
  EXPECT_EQ(layer.At(639, 445), plat::kBlack);
  EXPECT_EQ(layer.At(0, 446), plat::kWhite);
  EXPECT_EQ(layer.At(639, 479), plat::kWhite);
}

TEST_F(PreviewTest, StartCharacterAndGoalFollowTheStageCharacter) {
  struct Case {
    int character, facing, goalX, charX;
  };
  // charX = 56 * character + 28 * facing, e.g. 4 and 1 give 252. The goal source x is 28 for
  // character 0 and 0 for the others tested.
  for (const Case c : {Case{0, 0, 28, 0}, Case{0, 1, 28, 28}, Case{1, 0, 0, 56}, Case{4, 1, 0, 252}}) {
    plat::DrawLog.Records.clear();
    SetWalledMap();
    Stage.WorkMap[CellIndex(0, 0)] = tcStart;
    Stage.WorkMap[CellIndex(19, 14)] = tcGoal;
    Stage.Attr.StageCharacter = c.character;
    Stage.Attr.StartFacing = c.facing;
    Stage.CharacterNo = 3;  // the character chosen to play does not matter
    DrawStagePreview();
    const auto calls = LayerCalls();
    ASSERT_GE(calls.size(), 2u);
    // The goal is the next-to-last call and the start character the last one; the start at cell
    // (0, 0) draws at (32, 0).
    EXPECT_EQ(calls[calls.size() - 2], Sprite(shPreviewObjects, c.goalX, 0, 28, 19, 14));
    EXPECT_EQ(calls.back(), (Call{"BlitMasked", shPreviewCharacters, {c.charX, 0, 28, 28, 28, 32, 0}}));
  }
}

TEST_F(PreviewTest, ConveyorsAreMaskedOnlyForSomeVariants) {
  for (int v = 0; v <= 10; ++v) {
    plat::DrawLog.Records.clear();
    SetWalledMap();
    Stage.WorkMap[CellIndex(5, 14)] = tcConveyorLeft;
    Stage.Attr.ConveyorVariant = v;
    DrawStagePreview();
    // Variants 3 to 6 and 9 upward are masked; 0 to 2, 7 and 8 are plain copies. The source x is
    // 28 per variant.
    const bool masked = (v >= 3 && v <= 6) || v >= 9;
    const Call want =
        masked ? Sprite(shPreviewObjects, 28 * v, 168, 196, 5, 14) : CopyAt(shPreviewObjects, 28 * v, 168, 5, 14);
    const auto calls = LayerCalls();
    // The conveyor's call is read third from the end of the layer's records.
    EXPECT_EQ(calls[calls.size() - 3], want) << "variant " << v;
  }
}

// Conveyors may fill the border too: more cells than a table holds are left
// out instead of overrunning it.
TEST_F(PreviewTest, MoreCellsOfOneKindThanATableHoldsAreLeftOut) {
  Stage.WorkMap.fill(tcConveyorRight);
  Stage.WorkMap[CellIndex(19, 14)] = tcStart;
  DrawStagePreview();
  // The table stops at MaxObjects entries; further conveyor cells are skipped rather than written
  // past the arrays.
  EXPECT_EQ(Stage.ConveyorRightObjects.Count, MaxObjects);
  // Entries fill column by column from the left, so the expected column of the last kept entry
  // follows from MaxObjects alone.
  EXPECT_EQ(Stage.ConveyorRightObjects.X[MaxObjects], MaxObjects / 15);
  // 300 tile calls, one sprite for each kept conveyor, and two more calls.
  EXPECT_EQ(RecordsOn(Surfaces.StaticLayer).size(), 300u + MaxObjects + 2);
}

}  // namespace
}  // namespace rendertest
