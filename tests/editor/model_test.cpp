// Editing the stage with the mouse and the controls: placement counters,
// refusals, the border rule, warp-zone drags, variants, floor kinds, shifts
// and the initialisation.
#include <gtest/gtest.h>

#include <fstream>

#include "editor/editor_program.h"
#include "editor_test_util.h"
#include "platform/raster.h"
#include "support/ground_cells.h"
#include "support/needs.h"

using harness::ScriptedDialogs;
using plat::MsgResult;

namespace {

int Count(int code) {
  int n = 0;
  for (auto c : Editor.EditMap) n += c == code;
  return n;
}

}  // namespace

TEST_F(EditorTest, StartAndGoalStayUnique) {
  PlaceStartAndGoal();
  EXPECT_EQ(Editor.StartPlaced, 1);
  EXPECT_EQ(Editor.GoalPlaced, 1);
  EXPECT_EQ(Editor.Modified, 1);

  // A second start empties the first.
  Select(tcStart);
  ClickAt(5, 5);
  EXPECT_EQ(Count(tcStart), 1);
  EXPECT_EQ(At(2, 12), tcEmpty);
  EXPECT_EQ(Editor.StartCellX, 5);
  EXPECT_EQ(Editor.StartCellY, 5);

  // Painting over the start and the goal clears their flags.
  Select(tcBlock);
  ClickAt(5, 5);
  ClickAt(17, 12);
  EXPECT_EQ(Editor.StartPlaced, 0);
  EXPECT_EQ(Editor.GoalPlaced, 0);
  EXPECT_EQ(Count(tcStart) + Count(tcGoal), 0);
}

TEST_F(EditorTest, PaintingSweepStopsAtTheThirdWarpZone) {
  ScriptedDialogs dialogs;
  dialogs.Answer(MsgResult::Ok, "ワープゾーンは2個以上配置できません。");
  Select(tcWarp);
  MoveTo(3, 3);
  picDisplayMouseDown(TMouseButton::Left);
  MoveTo(4, 3);
  MoveTo(5, 3);  // the third: refused
  EXPECT_EQ(Editor.WarpCount, 2);
  EXPECT_EQ(Editor.MouseMode, 0);
  EXPECT_EQ(At(5, 3), tcEmpty);
  MoveTo(6, 3);  // still held, but painting has stopped
  EXPECT_EQ(At(6, 3), tcEmpty);
  picDisplayMouseUp(TMouseButton::Left);
  EXPECT_EQ(Count(tcWarp), 2);

  // Sweeping over an existing warp zone paints over it.
  Select(tcBlock);
  MoveTo(2, 3);
  picDisplayMouseDown(TMouseButton::Left);
  MoveTo(3, 3);
  picDisplayMouseUp(TMouseButton::Left);
  EXPECT_EQ(At(3, 3), tcBlock);
  EXPECT_EQ(Editor.WarpCount, 1);
}

TEST_F(EditorTest, CursorStaysInsideUnlessTheFloorIsCustom) {
  picDisplayMouseMove(32, 100);  // pixel column 32 is outside
  EXPECT_EQ(Editor.CursorOnMap, 0);
  picDisplayMouseMove(33, 33);
  EXPECT_EQ(Editor.CursorOnMap, 1);
  EXPECT_EQ(Editor.CursorX, 1);
  EXPECT_EQ(Editor.CursorY, 1);

  ComboBox5Change(9);
  picDisplayMouseMove(5, 470);
  EXPECT_EQ(Editor.CursorX, 0);
  EXPECT_EQ(Editor.CursorY, 14);
  // Leaving custom moves the cursor off the border.
  ComboBox5Change(0);
  EXPECT_EQ(Editor.CursorX, 1);
  EXPECT_EQ(Editor.CursorY, 13);
}

TEST_F(EditorTest, BorderRuleOnACustomBorder) {
  ComboBox5Change(9);
  struct Case {
    int part, x, y, expected;
  } cases[] = {
      {tcConveyorRight, 5, 14, tcConveyorRight},
      {tcConveyorLeft, 5, 14, tcConveyorLeft},
      {tcConveyorRight, 0, 14, tcBlock},
      {tcConveyorRight, 5, 0, tcBlock},
      {tcConveyorLeft, 19, 7, tcBlock},
      {tcIceBlock, 0, 0, tcIceBlock},
      {tcForbiddenFloor, 19, 3, tcForbiddenFloor},
      {tcSealedFloor, 8, 0, tcSealedFloor},
      {tcStart, 0, 5, tcBlock},
      {tcWarp, 7, 14, tcBlock},
  };
  for (const Case& c : cases) {
    Select(c.part);
    ClickAt(c.x, c.y);
    EXPECT_EQ(At(c.x, c.y), c.expected) << "part " << c.part << " at " << c.x << "," << c.y;
  }
  EXPECT_EQ(Editor.StartPlaced, 0);
  EXPECT_EQ(Editor.WarpCount, 0);

  // A double click on the border leaves a block.
  MoveTo(5, 14);
  picDisplayDblClick();
  EXPECT_EQ(At(5, 14), tcBlock);
}

TEST_F(EditorTest, WarpZoneDrags) {
  Select(tcWarp);
  ClickAt(3, 3);
  ClickAt(8, 8);
  PlaceStartAndGoal();

  // Dropping a warp zone on the start removes the start.
  MoveTo(3, 3);
  picDisplayMouseDown(TMouseButton::Left);
  EXPECT_EQ(Editor.MouseMode, 2);
  MoveTo(2, 12);
  picDisplayMouseUp(TMouseButton::Left);
  EXPECT_EQ(At(2, 12), tcWarp);
  EXPECT_EQ(At(3, 3), tcEmpty);
  EXPECT_EQ(Editor.StartPlaced, 0);
  EXPECT_EQ(Editor.WarpCount, 2);

  // Right release abandons the drag.
  MoveTo(8, 8);
  picDisplayMouseDown(TMouseButton::Left);
  MoveTo(9, 9);
  picDisplayMouseDown(TMouseButton::Right);  // nothing during a drag
  picDisplayMouseUp(TMouseButton::Right);
  EXPECT_EQ(At(8, 8), tcWarp);
  EXPECT_EQ(At(9, 9), tcEmpty);

  // Dragged away and back: nothing changes.
  Select(tcBalloon);
  MoveTo(8, 8);
  picDisplayMouseDown(TMouseButton::Left);
  MoveTo(9, 8);
  MoveTo(8, 8);
  picDisplayMouseUp(TMouseButton::Left);
  EXPECT_EQ(At(8, 8), tcWarp);

  // A plain click replaces it with the selected part.
  ClickAt(8, 8);
  EXPECT_EQ(At(8, 8), tcBalloon);
  EXPECT_EQ(Editor.WarpCount, 1);

  // Dropping one warp zone on the other leaves one.
  Select(tcWarp);
  ClickAt(10, 10);
  MoveTo(10, 10);
  picDisplayMouseDown(TMouseButton::Left);
  MoveTo(2, 12);
  picDisplayMouseUp(TMouseButton::Left);
  EXPECT_EQ(Count(tcWarp), 1);
  EXPECT_EQ(Editor.WarpCount, 1);
}

TEST_F(EditorTest, RightButtonPicksAndDoubleClickErases) {
  Select(tcKey);
  ClickAt(4, 4);
  Select(tcEmpty);
  MoveTo(4, 4);
  picDisplayMouseDown(TMouseButton::Right);
  picDisplayMouseUp(TMouseButton::Right);
  EXPECT_EQ(Editor.SelectedPart, tcKey);

  // The system's order: press, release, double click, second press, release.
  Select(tcGoal);
  MoveTo(6, 6);
  picDisplayMouseDown(TMouseButton::Left);
  picDisplayMouseUp(TMouseButton::Left);
  picDisplayDblClick();
  picDisplayMouseDown(TMouseButton::Left);  // ignored
  picDisplayMouseUp(TMouseButton::Left);
  EXPECT_EQ(At(6, 6), tcEmpty);
  EXPECT_EQ(Editor.GoalPlaced, 0);
}

TEST_F(EditorTest, PaletteSelectsOnlyItsCells) {
  struct Case {
    int x, y, part;  // -1: not selectable, the selection stays
  } cases[] = {{0, 0, 0},     {40, 5, 1},    {575, 31, 17}, {10, 40, 18},
               {511, 63, 33}, {512, 40, -1}, {576, 10, -1}, {100, 64, -1}};
  for (const Case& c : cases) {
    Editor.SelectedPart = 99;
    picPartsMouseMove(c.x, c.y);
    picPartsClick();
    EXPECT_EQ(Editor.SelectedPart, c.part < 0 ? 99 : c.part) << c.x << "," << c.y;
  }
}

TEST_F(EditorTest, VariantButtonsWrapAndLabel) {
  ComboBox1Change(5);
  EXPECT_EQ(Editor.Controls.Counters[vgBack], "01/12");
  VariantButtonClick(vgBack, false);
  EXPECT_EQ(Editor.Controls.Counters[vgBack], "12/12");
  EXPECT_EQ(Editor.StageAttr.BackVariant, 11);

  Editor.Modified = 0;
  ComboBox1Change(5);  // the same type: nothing
  EXPECT_EQ(Editor.StageAttr.BackVariant, 11);
  EXPECT_EQ(Editor.Modified, 0);

  const std::pair<int, int> floors[] = {{1, 0}, {0, 1}, {1, 1}, {0, 0}};
  for (int i = 0; i < 4; ++i) {
    VariantButtonClick(vgForbiddenSealed, true);
    EXPECT_EQ(Editor.StageAttr.ForbiddenFloorVariant, floors[i].first);
    EXPECT_EQ(Editor.StageAttr.SealedFloorVariant, floors[i].second);
  }
  EXPECT_EQ(Editor.Controls.Counters[vgForbiddenSealed], "01/04");
  VariantButtonClick(vgBalloon, false);
  EXPECT_EQ(Editor.Controls.Counters[vgBalloon], "06/06");
  EXPECT_EQ(Editor.Modified, 1);
}

TEST_F(EditorTest, FloorKindsWriteTheBorderAndReadBack) {
  ComboBox5Change(1);  // Ice
  EXPECT_EQ(At(5, 14), tcIceBlock);
  EXPECT_EQ(At(0, 14), tcBlock);
  EXPECT_EQ(At(5, 0), tcBlock);
  EXPECT_EQ(FloorKindOfBorder(), 1);
  ComboBox5Change(6);  // Ice walls
  for (int x = 0; x < MapWidth; ++x) EXPECT_EQ(At(x, 0), tcIceBlock);
  for (int y = 0; y < MapHeight; ++y) EXPECT_EQ(At(19, y), tcIceBlock);
  EXPECT_EQ(FloorKindOfBorder(), 6);
  Editor.Modified = 0;
  ComboBox5Change(6);
  EXPECT_EQ(Editor.Modified, 0);

  // Read back: a bottom mixing conveyors, and walls over a block floor.
  ComboBox5Change(3);
  EXPECT_EQ(FloorKindOfBorder(), 3);
  At(7, 14) = tcConveyorLeft;
  EXPECT_EQ(FloorKindOfBorder(), 9);
  ResetEditorStage();
  EXPECT_EQ(FloorKindOfBorder(), 0);
  for (int x = 0; x < MapWidth; ++x) At(x, 0) = tcIceBlock;
  for (int y = 0; y < MapHeight; ++y) At(0, y) = At(19, y) = tcIceBlock;
  EXPECT_EQ(FloorKindOfBorder(), 9);  // bottom corners are ice, the bottom interior is not

  // Refresh with a non-custom kind moves a border cursor inward.
  ResetEditorStage();
  Editor.CursorX = 19;
  Editor.CursorY = 0;
  RefreshStageControls();
  EXPECT_EQ(Editor.CursorX, 18);
  EXPECT_EQ(Editor.CursorY, 1);
}

TEST_F(EditorTest, ShiftsRotateInsideTheBorder) {
  PlaceStartAndGoal();
  Select(tcStart);
  ClickAt(6, 1);
  const TCellMap before = Editor.EditMap;
  ShiftMap(TShift::Up);
  EXPECT_EQ(At(6, 13), tcStart);
  EXPECT_EQ(Editor.StartCellY, 13);
  ShiftMap(TShift::Down);
  EXPECT_EQ(Editor.EditMap, before);
  for (int i = 0; i < 4; ++i) ShiftMap(TShift::Left);
  EXPECT_EQ(Editor.StartCellX, 2);
  for (int i = 0; i < 4; ++i) ShiftMap(TShift::Right);
  EXPECT_EQ(Editor.EditMap, before);
  EXPECT_EQ(Editor.StartCellX, 6);
  EXPECT_EQ(Editor.GoalCellX, 17);
}

TEST_F(EditorTest, InitialisationAsksAndKeepsTheBorderKind) {
  ScriptedDialogs dialogs;
  PlaceStartAndGoal();
  ComboBox5Change(2);
  Editor.ClearCert = 5;
  dialogs.Answer(MsgResult::No, "マップとクリアフラグを初期化しますか？");
  Button13Click();
  EXPECT_EQ(Editor.StartPlaced, 1);

  dialogs.Answer(MsgResult::Yes, "マップとクリアフラグを初期化しますか？");
  Button13Click();
  EXPECT_EQ(Editor.StartPlaced, 0);
  EXPECT_EQ(Editor.ClearCert, 0);
  EXPECT_EQ(Editor.Modified, 0);
  EXPECT_EQ(At(5, 14), tcForbiddenFloor);  // the kind's border stays
  EXPECT_EQ(Editor.Controls.Label5, "・このマップは未クリアです");

  ComboBox5Change(9);
  At(3, 14) = tcIceBlock;
  dialogs.Answer(MsgResult::Yes, "マップを初期化しますか？");
  Button13Click();
  EXPECT_EQ(At(3, 14), tcBlock);
}

TEST_F(EditorTest, CharacterChoiceAndTexts) {
  Editor.Modified = 0;
  ComboBox4Change(0);
  EXPECT_EQ(Editor.Modified, 0);
  ComboBox4Change(7);
  EXPECT_EQ(Editor.StageAttr.StageCharacter, 3);
  EXPECT_EQ(Editor.StageAttr.StartFacing, 1);
  EXPECT_EQ(Editor.Modified, 1);
  Edit1Change("ひとこと");
  EXPECT_EQ(Editor.StagePhrase, "ひとこと");
}

// Drawing with the game's pictures.
class EditorDrawTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    std::ifstream probe(Paths.DataFolder + "datam0.dat");
    if (!probe) BRIMAX_MISSING(harness::Need::Data) << "pictures not built";
    ScriptedDialogs dialogs;
    ASSERT_TRUE(LoadEditorPictures());
  }
  static bool SameCell(const plat::Bitmap& a, const plat::Bitmap& b, int x, int y) {
    for (int yy = 0; yy < 32; ++yy)
      for (int xx = 0; xx < 32; ++xx)
        if (a.At(32 * x + xx, 32 * y + yy) != b.At(32 * x + xx, 32 * y + yy)) return false;
    return true;
  }
};

TEST_F(EditorDrawTest, EmptyStageShowsWallsAndBackground) {
  RedrawAllCells();
  plat::Bitmap wall(32, 32), back(32, 32);
  plat::BitBlt(wall, 0, 0, 32, 32, Editor.EditorSheets[shGround], 96, 0, plat::Rop::SrcCopy);
  plat::BitBlt(back, 0, 0, 32, 32, Editor.EditorSheets[shGround], 0, 0, plat::Rop::SrcCopy);
  for (int yy = 0; yy < 32; ++yy)
    for (int xx = 0; xx < 32; ++xx) {
      ASSERT_EQ(Editor.picDisplay.At(xx, yy), wall.At(xx, yy));
      ASSERT_EQ(Editor.picDisplay.At(64 + xx, 64 + yy), back.At(xx, yy));
    }
  EXPECT_EQ(Editor.Controls.Counters[vgBack], "01/03");
  EXPECT_EQ(Editor.Controls.Counters[vgBlock], "01/03");
}

TEST_F(EditorDrawTest, LiftTopSurvivesRedrawOfTheCellAbove) {
  // A lift sheet whose lift is a solid block, so that its top rows show.
  plat::Bitmap& lifts = Editor.EditorSheets[shLifts];
  lifts = plat::Bitmap(32, 160, plat::kWhite);
  plat::FillRect(lifts, 0, 0, 32, 128, plat::Rgb(200, 10, 10));
  plat::FillRect(lifts, 0, 128, 32, 160, plat::kBlack);
  RedrawAllCells();
  const plat::Bitmap empty = Editor.picDisplay;
  At(5, 6) = 28;
  RedrawCell(5, 6);
  RedrawCell(5, 5);
  EXPECT_EQ(Editor.picDisplay.At(5 * 32, 6 * 32 - 3), plat::Rgb(200, 10, 10));
  EXPECT_EQ(Editor.picDisplay.At(5 * 32, 6 * 32 - 4), empty.At(5 * 32, 6 * 32 - 4));
  // Painting over the lift removes its top edge from the cell above.
  MoveTo(10, 10);
  Select(tcEmpty);
  ClickAt(5, 6);
  EXPECT_TRUE(SameCell(empty, Editor.picDisplay, 5, 5));
  RedrawCell(5, 14);  // the bottom row looks no further down
}

TEST_F(EditorDrawTest, StartSpriteFollowsCharacterAndFacing) {
  PlaceStartAndGoal();
  MoveTo(10, 5);
  RedrawAllCells();
  const plat::Bitmap right = Editor.picDisplay;
  ComboBox4Change(1);
  EXPECT_FALSE(SameCell(right, Editor.picDisplay, 2, 12));
  EXPECT_TRUE(SameCell(right, Editor.picDisplay, 17, 12));  // character 0's goal stays
}

// Every ground tile of every valid type and variant comes from inside its
// sheet: an out-of-sheet source would leave the cell as it was.
TEST_F(EditorDrawTest, EveryGroundTileComesFromItsSheet) {
  constexpr plat::Colour kSentinel = 0x123456;
  auto drawnOver = [](auto draw) {
    plat::FillRect(Editor.picDisplay, 64, 64, 96, 96, kSentinel);
    draw();
    int same = 0;
    for (int yy = 0; yy < 32; ++yy)
      for (int xx = 0; xx < 32; ++xx) same += Editor.picDisplay.At(64 + xx, 64 + yy) == kSentinel;
    return same < 32 * 32;
  };
  TStageAttr& a = Editor.StageAttr;
  for (int t = 0; t < 20; ++t)
    for (int v = 0; v <= BackVariantMax[t]; ++v) {
      a.BackType = static_cast<std::uint8_t>(t);
      a.BackVariant = static_cast<std::uint8_t>(v);
      EXPECT_TRUE(drawnOver([] { DrawBackTile(2, 2); })) << "background " << t << "/" << v;
    }
  for (int t = 0; t < 18; ++t)
    for (int v = 0; v <= BlockVariantMax[t]; ++v) {
      a.BlockType = static_cast<std::uint8_t>(t);
      a.BlockVariant = static_cast<std::uint8_t>(v);
      EXPECT_TRUE(drawnOver([] { DrawBlockTile(2, 2); })) << "block " << t << "/" << v;
    }
  a.BackType = 0;
  a.BackVariant = 0;
  struct Floor {
    int code;
    std::uint8_t* variant;
    int count;
  } floors[] = {{tcIceBlock, &a.IceVariant, 5},
                {tcForbiddenFloor, &a.ForbiddenFloorVariant, 2},
                {tcSealedFloor, &a.SealedFloorVariant, 2},
                {tcConveyorRight, &a.ConveyorVariant, 11},
                {tcConveyorLeft, &a.ConveyorVariant, 11}};
  for (const Floor& f : floors)
    for (int v = 0; v < f.count; ++v) {
      *f.variant = static_cast<std::uint8_t>(v);
      At(2, 2) = static_cast<std::uint8_t>(f.code);
      EXPECT_TRUE(drawnOver([] { RedrawCell(2, 2); })) << "floor " << f.code << "/" << v;
    }
  // A variant outside the pictures draws nothing for its layer.
  a.IceVariant = 5;
  At(2, 2) = tcIceBlock;
  EXPECT_FALSE(drawnOver([] { RedrawCell(2, 2); }));
}

// Every wall and background style draws, pixel for pixel, the tile of the
// hand-drawn map of the ground sheet that the game's static layer is held to
// (tests/render_static): the editor shows the ground the game shows. The
// masked walls (types 15 and 17) show the background through their mask.
TEST_F(EditorDrawTest, GroundTilesAreTheGamesTiles) {
  const plat::Bitmap& sheet = Editor.EditorSheets[shGround];
  TStageAttr& a = Editor.StageAttr;
  int checked = 0;
  for (const harness::TGroundCellRun& r : harness::GroundCellMap) {
    for (int v = r.first; v <= r.last; ++v) {
      SCOPED_TRACE(std::string(1, r.kind) + std::to_string(r.type) + "." + std::to_string(v));
      const int tx = r.x0 + r.step * (v - r.first), ty = r.y;
      const bool masked = r.kind == 'B' && (r.type == 15 || r.type == 17);
      const int mx = r.type == 15 ? 384 : tx, my = 448;
      a.BackType = r.kind == 'K' ? static_cast<std::uint8_t>(r.type) : 1;
      a.BackVariant = r.kind == 'K' ? static_cast<std::uint8_t>(v) : 2;
      a.BlockType = r.kind == 'B' ? static_cast<std::uint8_t>(r.type) : 0;
      a.BlockVariant = r.kind == 'B' ? static_cast<std::uint8_t>(v) : 0;
      plat::FillRect(Editor.picDisplay, 64, 64, 96, 96, 0x123456);
      if (r.kind == 'B') {
        DrawBlockTile(2, 2);
      } else {
        DrawBackTile(2, 2);
      }
      int wrong = 0;
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
          plat::Colour want = sheet.At(tx + x, ty + y);
          // Background type 1 variant 2 lies at (64, 32).
          if (masked) want = (sheet.At(64 + x, 32 + y) & sheet.At(mx + x, my + y)) | want;
          wrong += Editor.picDisplay.At(64 + x, 64 + y) != want;
        }
      EXPECT_EQ(wrong, 0);
      ++checked;
    }
  }
  int styles = 0;
  for (int t = 0; t < 20; ++t) styles += BackVariantMax[t] + 1;
  for (int t = 0; t < 18; ++t) styles += BlockVariantMax[t] + 1;
  EXPECT_EQ(checked, styles);
}

// The picture of every kind of part cell the editor draws: the sheet and
// the places of the picture and its mask, written out from the sheets'
// layout (the first frame of an animated part, unless the row says which),
// against the cell drawn over the background. The jump stand and the
// one-shot stand show the lowest 32 rows of their taller frames; a lift
// stands 3 pixels higher than its cell.
TEST_F(EditorDrawTest, EveryPartCellIsDrawnFromItsPlaceInItsSheet) {
  struct Row {
    const char* what;
    int code;
    const char* file;
    int x, y;    // the picture
    int mx, my;  // its mask
    std::uint8_t TStageAttr::*variant = nullptr;
    int value = 0;
    int character = 0, facing = 0;
  };
  using A = TStageAttr;
  const Row rows[] = {
      // The fixtures: ladders in two runs of columns, masks a row below.
      {"ladder 0", tcLadder, "datam1.dat", 0, 0, 0, 32, &A::LadderVariant, 0},
      {"ladder 1", tcLadder, "datam1.dat", 32, 0, 32, 32, &A::LadderVariant, 1},
      {"ladder 2", tcLadder, "datam1.dat", 160, 0, 160, 32, &A::LadderVariant, 2},
      {"ladder 6", tcLadder, "datam1.dat", 288, 0, 288, 32, &A::LadderVariant, 6},
      {"key door", tcKeyDoor, "datam1.dat", 64, 0, 64, 32},
      {"closed gate", tcGateClosed, "datam1.dat", 96, 0, 96, 32},
      {"open gate", tcGateOpen, "datam1.dat", 128, 0, 128, 32},
      // The start: the first walking frame, or character 1's standing one.
      {"start, character 0 right", tcStart, "data29.dat", 0, 0, 0, 32, nullptr, 0, 0, 0},
      {"start, character 0 left", tcStart, "data29.dat", 0, 64, 0, 96, nullptr, 0, 0, 1},
      {"start, character 1 right", tcStart, "data34.dat", 0, 256, 0, 288, nullptr, 0, 1, 0},
      {"start, character 1 left", tcStart, "data34.dat", 128, 256, 128, 288, nullptr, 0, 1, 1},
      {"start, character 2 left", tcStart, "data0.dat", 0, 64, 0, 96, nullptr, 0, 2, 1},
      {"start, character 3 right", tcStart, "data14.dat", 0, 0, 0, 32, nullptr, 0, 3, 0},
      // The goal: its own look for character 0.
      {"goal, character 0", tcGoal, "data5.dat", 0, 64, 0, 96, nullptr, 0, 0},
      {"goal, character 1", tcGoal, "data5.dat", 0, 0, 0, 32, nullptr, 0, 1},
      {"goal, character 3", tcGoal, "data5.dat", 0, 0, 0, 32, nullptr, 0, 3},
      // Balloons: a row a look, masks at column 128.
      {"balloon 0", tcBalloon, "data1.dat", 0, 0, 128, 0, &A::BalloonVariant, 0},
      {"balloon 5", tcBalloon, "data1.dat", 0, 160, 128, 160, &A::BalloonVariant, 5},
      {"jump stand", tcJumpStand, "data2.dat", 0, 8, 0, 48},
      {"one-shot stand", tcOneShotStand, "data21.dat", 0, 13, 0, 58},
      // Keys (their second frame) and magic balls, in the rows of data3.
      {"key 0", tcKey, "data3.dat", 32, 0, 32, 32, &A::KeyVariant, 0},
      {"key 1", tcKey, "data3.dat", 32, 64, 32, 96, &A::KeyVariant, 1},
      {"key 2", tcKey, "data3.dat", 32, 256, 32, 288, &A::KeyVariant, 2},
      {"key 4", tcKey, "data3.dat", 32, 384, 32, 416, &A::KeyVariant, 4},
      {"magic ball 0", tcMagicBall, "data3.dat", 0, 128, 0, 160, &A::MagicBallVariant, 0},
      {"magic ball 1", tcMagicBall, "data3.dat", 0, 192, 0, 224, &A::MagicBallVariant, 1},
      {"magic ball 2", tcMagicBall, "data3.dat", 0, 448, 0, 512, &A::MagicBallVariant, 2},
      {"magic ball 3", tcMagicBall, "data3.dat", 0, 480, 0, 512, &A::MagicBallVariant, 3},
      {"magic ball 4", tcMagicBall, "data3.dat", 0, 544, 0, 608, &A::MagicBallVariant, 4},
      {"magic ball 5", tcMagicBall, "data3.dat", 0, 576, 0, 608, &A::MagicBallVariant, 5},
      // Clouds: look 0 with its own mask, looks 1-4 and 5-8 sharing one each.
      {"cloud 0", tcCloud, "data4.dat", 0, 0, 0, 32, &A::CloudVariant, 0},
      {"cloud 1", tcCloud, "data4.dat", 0, 64, 0, 192, &A::CloudVariant, 1},
      {"cloud 4", tcCloud, "data4.dat", 0, 160, 0, 192, &A::CloudVariant, 4},
      {"cloud 5", tcCloud, "data4.dat", 0, 384, 0, 512, &A::CloudVariant, 5},
      {"cloud 8", tcCloud, "data4.dat", 0, 480, 0, 512, &A::CloudVariant, 8},
      // Barriers: every look with the mask kept at (0, 128).
      {"barrier 0", tcBarrier, "data10.dat", 0, 0, 0, 128, &A::BarrierVariant, 0},
      {"barrier 2", tcBarrier, "data10.dat", 0, 64, 0, 128, &A::BarrierVariant, 2},
      // ON/OFF blocks: OFF in column 0, ON in column 96, masks 128 further.
      {"OFF block 0", tcOffBlock, "data24.dat", 0, 0, 128, 0, &A::OnOffVariant, 0},
      {"OFF block 12", tcOffBlock, "data24.dat", 0, 384, 128, 384, &A::OnOffVariant, 12},
      {"ON block 0", tcOnBlock, "data24.dat", 96, 0, 224, 0, &A::OnOffVariant, 0},
      {"ON block 12", tcOnBlock, "data24.dat", 96, 384, 224, 384, &A::OnOffVariant, 12},
      // Rope ladders: looks 0-4 from column 128 leftwards over one mask.
      {"rope ladder 0", tcRopeLadder, "data25.dat", 128, 0, 160, 0, &A::RopeLadderVariant, 0},
      {"rope ladder 4", tcRopeLadder, "data25.dat", 0, 0, 160, 0, &A::RopeLadderVariant, 4},
      {"rope ladder 5", tcRopeLadder, "data25.dat", 192, 0, 192, 32, &A::RopeLadderVariant, 5},
      {"rope ladder 6", tcRopeLadder, "data25.dat", 224, 0, 224, 32, &A::RopeLadderVariant, 6},
      {"warp zone", tcWarp, "data28.dat", 0, 0, 128, 0},
      {"inert warp (its second frame)", tcInertWarp, "data17.dat", 32, 0, 192, 0},
      // Switches: face A's first frame and face B, by look; look 1 has a
      // sheet of its own.
      {"switch A, look 0", tcSwitchA, "data26.dat", 0, 0, 0, 32, &A::SwitchVariant, 0},
      {"switch B, look 0", tcSwitchB, "data26.dat", 64, 0, 64, 32, &A::SwitchVariant, 0},
      {"switch A, look 1", tcSwitchA, "data27.dat", 0, 0, 0, 32, &A::SwitchVariant, 1},
      {"switch B, look 1", tcSwitchB, "data27.dat", 128, 0, 128, 32, &A::SwitchVariant, 1},
      {"switch A, look 2", tcSwitchA, "data26.dat", 256, 0, 256, 32, &A::SwitchVariant, 2},
      {"switch B, look 2", tcSwitchB, "data26.dat", 320, 0, 320, 32, &A::SwitchVariant, 2},
      {"switch A, look 3", tcSwitchA, "data26.dat", 352, 0, 352, 32, &A::SwitchVariant, 3},
      {"switch B, look 3", tcSwitchB, "data26.dat", 416, 0, 416, 32, &A::SwitchVariant, 3},
      {"conveyor reverser 0", tcConveyorReverser, "data26.dat", 96, 0, 96, 32, &A::ConveyorReverserVariant, 0},
      {"conveyor reverser 3", tcConveyorReverser, "data26.dat", 192, 0, 192, 32, &A::ConveyorReverserVariant, 3},
      {"handle", tcHandle, "data26.dat", 224, 0, 224, 32},
      // Updrafts: a column a look; looks 0-3 show their second frame.
      {"updraft 0", tcUpdraft, "data23.dat", 0, 32, 0, 160, &A::UpdraftVariant, 0},
      {"updraft 3", tcUpdraft, "data23.dat", 96, 32, 96, 160, &A::UpdraftVariant, 3},
      {"updraft 4", tcUpdraft, "data23.dat", 128, 0, 128, 128, &A::UpdraftVariant, 4},
      {"updraft 17", tcUpdraft, "data23.dat", 544, 0, 544, 128, &A::UpdraftVariant, 17},
      // Lifts: the rows of data31 by type (1, 0, 3, 2 from the top).
      {"lift type 0", tcLift, "data31.dat", 0, 32, 0, 128},
      {"lift type 1", tcLift1, "data31.dat", 0, 0, 0, 128},
      {"lift type 2", tcLift2, "data31.dat", 0, 96, 0, 128},
      {"lift type 3", tcLift3, "data31.dat", 0, 64, 0, 128},
  };
  auto sheetOf = [](const char* file) -> const plat::Bitmap* {
    for (const TSheetFile& f : kSheetFiles)
      if (f.File == file) return &Editor.EditorSheets[f.Sheet];
    return nullptr;
  };
  constexpr int kX = 5, kY = 6;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Editor.StageAttr = {};
    if (row.variant) Editor.StageAttr.*row.variant = static_cast<std::uint8_t>(row.value);
    Editor.StageAttr.StageCharacter = static_cast<std::uint8_t>(row.character);
    Editor.StageAttr.StartFacing = static_cast<std::uint8_t>(row.facing);
    ResetEditorStage();
    RedrawAllCells();
    const plat::Bitmap before = Editor.picDisplay;
    At(kX, kY) = static_cast<std::uint8_t>(row.code);
    RedrawCell(kX, kY);
    const plat::Bitmap* sheet = sheetOf(row.file);
    ASSERT_NE(sheet, nullptr);
    ASSERT_LE(row.x + 32, sheet->width);
    ASSERT_LE(row.y + 32, sheet->height);
    // The cell and the 3 rows above it: the picture where its mask lets it
    // through, the background elsewhere.
    const int lift = row.code >= tcLift && row.code <= tcLift3 ? 3 : 0;
    int wrong = 0, shown = 0;
    for (int y = -3; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const int px = 32 * kX + x, py = 32 * kY + y;
        plat::Colour want = before.At(px, py);
        const int sy = y + lift;
        if (sy >= 0 && sy < 32) want = (want & sheet->At(row.mx + x, row.my + sy)) | sheet->At(row.x + x, row.y + sy);
        wrong += Editor.picDisplay.At(px, py) != want;
        shown += want != before.At(px, py);
      }
    EXPECT_EQ(wrong, 0);
    // The place holds a picture: the cell does not look empty.
    EXPECT_GT(shown, 32);
  }
}

TEST_F(EditorDrawTest, PhrasePreviewBandComesAndGoes) {
  RedrawAllCells();
  const plat::Bitmap plain = Editor.picDisplay;
  Button10Click();
  EXPECT_EQ(Editor.PhraseShown, 1);
  EXPECT_EQ(Editor.picDisplay.At(5, 220), plat::Rgb(75, 75, 75));
  EXPECT_EQ(Editor.picDisplay.At(5, 237), plain.At(5, 237));
  // Any mouse move over the map ends it and restores rows 6 and 7.
  picDisplayMouseMove(300, 300);
  EXPECT_EQ(Editor.PhraseShown, 0);
  for (int x = 0; x < MapWidth; ++x) {
    EXPECT_TRUE(SameCell(plain, Editor.picDisplay, x, 6));
    EXPECT_TRUE(SameCell(plain, Editor.picDisplay, x, 7));
  }
  // A second press hides it.
  Edit1Change("ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEF");
  Button10Click();
  Button10Click();
  EXPECT_EQ(Editor.PhraseShown, 0);
}

// The one-phrase (56 bytes) and maker (30 bytes) fields: what a keystroke or
// a paste leaves in the field.
TEST(EditorTextFields, TypingAndPastingKeepTheLimitAndTheFileCharacters) {
  const std::string a56(56, 'a');
  const std::string a60(60, 'a');  // a loaded phrase may fill the whole field
  struct Case {
    const char* what;
    std::string before, after, kept;
    int limit, cursor;
  } const cases[] = {
      {"typing within the limit", "ab", "abc", "abc", 56, 3},
      {"typing past the limit", a56, a56 + "b", a56, 56, 56},
      {"Backspace on a long loaded phrase", a60, std::string(59, 'a'), std::string(59, 'a'), 56, 59},
      {"typing into a long loaded phrase", a60, a60 + "b", a60, 56, 60},
      {"a paste is cut to the limit", std::string(50, 'a'), std::string(50, 'a') + "0123456789",
       std::string(50, 'a') + "012345", 56, 56},
      {"a paste in the middle", "abcd", "ab0123456789cd", "ab01234cd", 9, 7},
      {"a full-width character counts two bytes", std::string(29, 'a'), std::string(29, 'a') + "あ",
       std::string(29, 'a'), 30, 29},
      {"full-width within the limit", std::string(28, 'a'), std::string(28, 'a') + "あ", std::string(28, 'a') + "あ",
       30, 31},
      {"a character the file cannot hold", "名前", "名前😀", "名前", 30, 6},
      {"only the storable part of a paste", "", "A😀Bé", "AB", 30, 2},
      {"replacing a selection", "abcdef", "abXf", "abXf", 56, 3},
  };
  for (const Case& c : cases) {
    int cursor = -1;
    EXPECT_EQ(FitEditText(c.before, c.after, c.limit, cursor), c.kept) << c.what;
    EXPECT_EQ(cursor, c.cursor) << c.what;
  }
}
