/*
 * Holds the editor's global state and everything that changes or draws it. The map is an array of
 * tile codes in `Editor.EditMap`. `DrawCell` turns a code into layers in `picDisplay`: ground, an
 * optional background underneath, the part picture, and the lift from the cell below, all chosen
 * by the variants in `StageAttr`. Every drawing step bumps `DisplayVersion` so the window knows to
 * repaint. The mouse handlers move a cursor cell and paint, erase or drag cells, keeping the
 * start, goal and warp-count bookkeeping in step. The control handlers change types, variants,
 * floor kinds and texts, then redraw the cells they affect.
 */
#include "editor/editor_model.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "files/round_to_int.h"
#include "model/ground_tiles.h"
#include "platform/dialogs.h"
#include "platform/raster.h"
#include "platform/shapes.h"
#include "platform/sjis.h"
#include "platform/text.h"

// The single editor state. The window reads its `Controls` and bitmaps; the handlers below write
// them.
TEditorState Editor;

// Indexed by `Editor.FloorKind`. Kinds 0 to 8 are applied to the border by `ApplyFloorKind`; kind
// 9, the last entry, leaves the border as the user draws it.
const std::array<const char*, 10> kFloorKindNames = {"通常", "Ice",   "禁止",   "右Cnvr", "左Cnvr",
                                                     "封印", "Ice壁", "禁止壁", "封印壁", "custom"};

// Indexed by `StageCharacter * 2 + StartFacing`, so each character has two entries, facing 0
// first.
const std::array<const char*, 8> kCharacterNames = {
    "ぺコー & シャン <→>",        "ぺコー & シャン <←>",        "トヴァリア <→>", "トヴァリア <←>",
    "トヴァリア（無印ver.） <→>", "トヴァリア（無印ver.） <←>", "ちびVa <→>",     "ちびVa <←>"};

namespace {

constexpr plat::Colour kCursorColour = plat::Rgb(255, 255, 55);
constexpr plat::Colour kDragColour = plat::Rgb(32, 255, 16);

// Returns a reference so callers can both read and write the cell.
std::uint8_t& Cell(int x, int y) { return Editor.EditMap[CellIndex(x, y)]; }

// `TFormWindow::SyncControls` compares this counter with the version it last showed and redraws
// the pictures when they differ.
void Changed() { ++Editor.DisplayVersion; }

// One source cell: an opaque copy, or a masked draw (optionally over the
// background tile first).
struct TSource {
  // `maskX`, `maskY` locate the mask in the same sheet. `backFirst` asks for the background tile
  // to be drawn before the masked picture.
  TSheet sheet = shGround;
  int x = 0, y = 0;
  bool masked = false;
  int maskX = 0, maskY = 0;
  bool backFirst = false;
};

TSource Opaque(TSheet sheet, int x, int y) { return {sheet, x, y, false, 0, 0, false}; }
// The mask comes first in the argument list but is stored after the picture position, matching
// `TSource`'s field order.
TSource OverBack(TSheet sheet, int mx, int my, int x, int y) { return {sheet, x, y, true, mx, my, true}; }

void Put(const TSource& s, int dx, int dy) {
  // Every source is one 32x32 cell copied to (dx, dy) in the map picture.
  const plat::Bitmap& src = Editor.EditorSheets[s.sheet];
  if (s.masked) {
    plat::MaskedBlt(Editor.picDisplay, dx, dy, 32, 32, src, s.maskX, s.maskY, s.x, s.y);
  } else {
    plat::BitBlt(Editor.picDisplay, dx, dy, 32, 32, src, s.x, s.y, plat::Rop::SrcCopy);
  }
}

// A ground tile of the ground sheet, as the game's static layer draws it
// (a masked tile over the background tile first).
TSource GroundSource(const TTileSource& t) { return {shGround, t.x, t.y, t.masked, t.maskX, t.maskY, t.masked}; }

// Gives nothing when `BackTileSource` reports no tile for this type and variant, and then nothing
// is drawn.
std::optional<TSource> BackSource(int t, int v) {
  TTileSource tile;
  if (!BackTileSource(t, v, tile)) return std::nullopt;
  return GroundSource(tile);
}

std::optional<TSource> BlockSource(int t, int v) {
  TTileSource tile;
  if (!BlockTileSource(t, v, tile)) return std::nullopt;
  return GroundSource(tile);
}

// The ground of a floor code (ice, forbidden or sealed floor, a conveyor).
std::optional<TSource> FloorSource(int code) {
  // Callers pass only floor codes, so the default branch handles the two conveyors.
  const TStageAttr& a = Editor.StageAttr;
  switch (code) {
    case tcIceBlock:
    case tcForbiddenFloor:
    case tcSealedFloor: {
      const int v = code == tcIceBlock         ? a.IceVariant
                    : code == tcForbiddenFloor ? a.ForbiddenFloorVariant
                                               : a.SealedFloorVariant;
      TTileSource tile;
      if (!FloorTileSource(code, v, tile)) return std::nullopt;
      return GroundSource(tile);
    }
    default: {  // conveyors
      const int v = a.ConveyorVariant;
      // Right conveyors use column 0 and left ones column 128. For example, variant 9 is masked at
      // (c, 384) over the background, with the picture at (c, 352). Variants above 10 have no
      // picture.
      const int c = code == tcConveyorRight ? 0 : 128;
      if (v <= 2) return Opaque(shConveyors, c, 32 * v);
      if (v <= 4) return OverBack(shConveyors, c, 160, c, 32 * v);
      if (v <= 6) return OverBack(shConveyors, c, 256, c, 32 * v + 32);
      if (v <= 8) return Opaque(shConveyors, c, 32 * v + 64);
      if (v <= 10) return OverBack(shConveyors, c, 64 * v - 192, c, 64 * v - 224);
      return std::nullopt;
    }
  }
}

// Unlike `OverBack`, no background is drawn first; the part is masked over whatever ground is
// already there.
TSource Masked(TSheet sheet, int mx, int my, int x, int y) { return {sheet, x, y, true, mx, my, false}; }

// The part layer of a code; nothing for codes without one or a variant
// outside the pictures.
std::optional<TSource> PartSource(int code) {
  const TStageAttr& a = Editor.StageAttr;
  switch (code) {
    case tcLadder: {
      const int v = a.LadderVariant;
      if (v > 6) return std::nullopt;
      // Variants 0 and 1 use columns 0 and 32. Higher variants skip ahead, so variant 3 uses
      // column 192, with its mask one row lower at (192, 32).
      const int col = v <= 1 ? 32 * v : 32 * v + 96;
      return Masked(shFixtures, col, 32, col, 0);
    }
    case tcKeyDoor: return Masked(shFixtures, 64, 32, 64, 0);
    case tcStart: {
      const int f = a.StartFacing;
      switch (a.StageCharacter) {
        // The start picture depends on the stage character and, through `f`, on the start facing.
        case 0: return Masked(shChara0, 0, 64 * f + 32, 0, 64 * f);
        case 1: return Masked(shChara1, 128 * f, 288, 128 * f, 256);
        case 2: return Masked(shChara2, 0, 64 * f + 32, 0, 64 * f);
        case 3: return Masked(shChara3, 0, 64 * f + 32, 0, 64 * f);
        default: return std::nullopt;
      }
    }
    case tcBalloon:
      if (a.BalloonVariant > 5) return std::nullopt;
      return Masked(shBalloons, 128, 32 * a.BalloonVariant, 0, 32 * a.BalloonVariant);
    case tcJumpStand: return Masked(shJumpStands, 0, 48, 0, 8);
    case tcKey: {
      const int v = a.KeyVariant;
      if (v <= 1) return Masked(shKeys, 32, 64 * v + 32, 32, 64 * v);
      if (v <= 4) return Masked(shKeys, 32, 64 * v + 160, 32, 64 * v + 128);
      return std::nullopt;
    }
    case tcMagicBall: {
      const int v = a.MagicBallVariant;
      if (v <= 1) return Masked(shKeys, 0, 64 * v + 160, 0, 64 * v + 128);
      if (v <= 3) return Masked(shKeys, 0, 512, 0, 32 * v + 384);
      if (v <= 5) return Masked(shKeys, 0, 608, 0, 32 * v + 416);
      return std::nullopt;
    }
    case tcGateClosed: return Masked(shFixtures, 96, 32, 96, 0);
    case tcGateOpen: return Masked(shFixtures, 128, 32, 128, 0);
    case tcCloud: {
      const int v = a.CloudVariant;
      if (v == 0) return Masked(shClouds, 0, 32, 0, 0);
      if (v <= 4) return Masked(shClouds, 0, 192, 0, 32 * v + 32);
      if (v <= 8) return Masked(shClouds, 0, 512, 0, 32 * v + 224);
      return std::nullopt;
    }
    case tcGoal:
      if (a.StageCharacter == 0) return Masked(shGoal, 0, 96, 0, 64);
      if (a.StageCharacter <= 3) return Masked(shGoal, 0, 32, 0, 0);
      return std::nullopt;
    case tcBarrier:
      if (a.BarrierVariant > 2) return std::nullopt;
      return Masked(shBarriers, 0, 128, 0, 32 * a.BarrierVariant);
    case tcOffBlock:
      if (a.OnOffVariant > 12) return std::nullopt;
      return Masked(shOnOffBlocks, 128, 32 * a.OnOffVariant, 0, 32 * a.OnOffVariant);
    case tcOnBlock:
      if (a.OnOffVariant > 12) return std::nullopt;
      return Masked(shOnOffBlocks, 224, 32 * a.OnOffVariant, 96, 32 * a.OnOffVariant);
    case tcRopeLadder: {
      const int v = a.RopeLadderVariant;
      if (v <= 4) return Masked(shRopeLadders, 160, 0, 128 - 32 * v, 0);
      if (v <= 6) return Masked(shRopeLadders, 32 * v + 32, 32, 32 * v + 32, 0);
      return std::nullopt;
    }
    case tcWarp: return Masked(shWarps, 128, 0, 0, 0);
    case tcSwitchA:
    case tcSwitchB: {
      static constexpr int kColA[4] = {0, 0, 256, 352};
      static constexpr int kColB[4] = {64, 128, 320, 416};
      const int v = a.SwitchVariant;
      if (v > 3) return std::nullopt;
      const int col = code == tcSwitchA ? kColA[v] : kColB[v];
      // Switch variant 1 is the only one that uses the alternative sheet; the other three use
      // `shSwitches` at the columns in the two tables.
      return Masked(v == 1 ? shSwitchesAlt : shSwitches, col, 32, col, 0);
    }
    case tcOneShotStand: return Masked(shOneShotStands, 0, 58, 0, 13);
    case tcUpdraft: {
      const int v = a.UpdraftVariant;
      if (v <= 3) return Masked(shUpdrafts, 32 * v, 160, 32 * v, 32);
      if (v <= 17) return Masked(shUpdrafts, 32 * v, 128, 32 * v, 0);
      return std::nullopt;
    }
    case tcConveyorReverser:
      if (a.ConveyorReverserVariant > 3) return std::nullopt;
      return Masked(shSwitches, 32 * a.ConveyorReverserVariant + 96, 32, 32 * a.ConveyorReverserVariant + 96, 0);
    case tcLift: return Masked(shLifts, 0, 128, 0, 32);
    case tcLift1: return Masked(shLifts, 0, 128, 0, 0);
    case tcLift2: return Masked(shLifts, 0, 128, 0, 96);
    case tcLift3: return Masked(shLifts, 0, 128, 0, 64);
    case tcHandle: return Masked(shSwitches, 224, 32, 224, 0);
    case tcInertWarp: return Masked(shInertWarps, 192, 0, 32, 0);
    default: return std::nullopt;
  }
}

// Relies on the four lift codes being consecutive from `tcLift` to `tcLift3`.
bool IsLift(int code) { return code >= tcLift && code <= tcLift3; }
bool IsConveyor(int code) { return code == tcConveyorRight || code == tcConveyorLeft; }
// The floors a border may be made of besides blocks.
bool IsFloorCode(int code) {
  // Blocks are the default border material; these codes are the other border materials.
  return code == tcIceBlock || code == tcForbiddenFloor || IsConveyor(code) || code == tcSealedFloor;
}

void Outline(int x1, int y1, int x2, int y2, bool dotted) {
  // A solid outline uses the bitmap's current pen with a clear brush.
  plat::Bitmap& b = Editor.picDisplay;
  if (!dotted) {
    b.brushStyle = plat::BrushStyle::Clear;
    b.penMode = plat::PenMode::Copy;
    plat::Rectangle(b, x1, y1, x2, y2);
    return;
  }
  // A dotted pen: every other pixel along the outline.
  int n = 0;
  // The counter is shared by all four sides, so the every-other-pixel pattern carries on round the
  // corners. Pixels outside the bitmap are skipped.
  auto dot = [&](int x, int y) {
    if ((n++ & 1) == 0 && b.Contains(x, y)) b.At(x, y) = b.penColour;
  };
  for (int x = x1; x < x2 - 1; ++x) dot(x, y1);
  for (int y = y1; y < y2 - 1; ++y) dot(x2 - 1, y);
  for (int x = x2 - 1; x > x1; --x) dot(x, y2 - 1);
  for (int y = y2 - 1; y > y1; --y) dot(x1, y);
}

// For example, cell (2, 1) is outlined from (64, 32) to (96, 64).
void OutlineCell(int x, int y, bool dotted) { Outline(32 * x, 32 * y, 32 * x + 32, 32 * y + 32, dotted); }

void Message(const std::string& text) {
  plat::MessageBox(kEditorCaption, text, plat::MsgButtons::Ok, plat::MsgIcon::None);
}

void PlaceStartOrGoal(int part, int x, int y);

// Painting of the cursor cell; false when the warp-zone limit stopped it.
bool PaintCursorCell(bool press) {
  // On a border cell only blocks and floor codes are allowed. Conveyors are allowed only on the
  // bottom row between the corners, and any other part turns into a block.
  const int x = Editor.CursorX, y = Editor.CursorY;
  const int part = Editor.SelectedPart;
  if (IsBorderCell(x, y)) {
    int code = tcBlock;
    if (part == tcIceBlock || part == tcForbiddenFloor || part == tcSealedFloor) code = part;
    if (IsConveyor(part) && y == MapHeight - 1 && x >= 1 && x <= MapWidth - 2) code = part;
    if (Cell(x, y) != code) Editor.Modified = 1;
    Cell(x, y) = static_cast<std::uint8_t>(code);
    RedrawCell(x, y);
    DrawCursor();
    return true;
  }
  if (part == tcWarp) {
    // The count goes up before the check. Painting a warp over an existing warp passes the check
    // and is set back down by the old-warp decrement below. For example, with two warps placed,
    // painting on an empty cell gives 3, which is refused and reset to 2. Clearing `MouseMode`
    // also ends drag-painting.
    ++Editor.WarpCount;
    if (Editor.WarpCount > 2 && Cell(x, y) != tcWarp) {
      Editor.WarpCount = 2;
      Editor.MouseMode = 0;
      return false;
    }
  }
  const int old = Cell(x, y);
  if (old != part) Editor.Modified = 1;
  // Overwriting a warp, the start or the goal undoes its bookkeeping.
  if (old == tcWarp) --Editor.WarpCount;
  if (old == tcStart) Editor.StartPlaced = 0;
  if (old == tcGoal) Editor.GoalPlaced = 0;
  // Called before the cell is written, so an earlier start or goal elsewhere is cleared first.
  PlaceStartOrGoal(part, x, y);
  if (press && Editor.PhraseShown) HidePhrasePreview();
  // A lift's picture reaches 3 px into the cell above. Writing the new code first and redrawing
  // the cell above removes that overhang.
  if (IsLift(Cell(x, y))) {
    Cell(x, y) = static_cast<std::uint8_t>(part);
    RedrawCell(x, y - 1);
  }
  Cell(x, y) = static_cast<std::uint8_t>(part);
  RedrawCell(x, y);
  DrawCursor();
  return true;
}

// Start or goal bookkeeping for a part written into (x, y), once painting
// has written it.
void PlaceStartOrGoal(int part, int x, int y) {
  // Only one start and one goal may exist. The previous one becomes empty, but only if its cell
  // still holds that code, so a start already painted over is left alone.
  if (part == tcStart) {
    Editor.StartPlaced = 1;
    if ((Editor.StartCellX != x || Editor.StartCellY != y) && Cell(Editor.StartCellX, Editor.StartCellY) == tcStart) {
      Cell(Editor.StartCellX, Editor.StartCellY) = tcEmpty;
      RedrawCell(Editor.StartCellX, Editor.StartCellY);
    }
    Editor.StartCellX = static_cast<std::uint8_t>(x);
    Editor.StartCellY = static_cast<std::uint8_t>(y);
  } else if (part == tcGoal) {
    Editor.GoalPlaced = 1;
    if ((Editor.GoalCellX != x || Editor.GoalCellY != y) && Cell(Editor.GoalCellX, Editor.GoalCellY) == tcGoal) {
      Cell(Editor.GoalCellX, Editor.GoalCellY) = tcEmpty;
      RedrawCell(Editor.GoalCellX, Editor.GoalCellY);
    }
    Editor.GoalCellX = static_cast<std::uint8_t>(x);
    Editor.GoalCellY = static_cast<std::uint8_t>(y);
  }
}

std::uint8_t& GroupValue(TVariantGroup g) {
  // Returns a reference, so `VariantButtonClick` can step the stored variant in place. Forbidden
  // and sealed floors share the combined `ForbiddenSealedIndex`; any group not listed maps to the
  // conveyor reverser.
  TStageAttr& a = Editor.StageAttr;
  switch (g) {
    case vgBack: return a.BackVariant;
    case vgBlock: return a.BlockVariant;
    case vgBalloon: return a.BalloonVariant;
    case vgConveyor: return a.ConveyorVariant;
    case vgKey: return a.KeyVariant;
    case vgMagicBall: return a.MagicBallVariant;
    case vgIce: return a.IceVariant;
    case vgBarrier: return a.BarrierVariant;
    case vgLadder: return a.LadderVariant;
    case vgRopeLadder: return a.RopeLadderVariant;
    case vgForbiddenSealed: return Editor.ForbiddenSealedIndex;
    case vgCloud: return a.CloudVariant;
    case vgSwitch: return a.SwitchVariant;
    case vgOnOff: return a.OnOffVariant;
    case vgUpdraft: return a.UpdraftVariant;
    default: return a.ConveyorReverserVariant;
  }
}

int GroupCount(TVariantGroup g) {
  // The entries for `vgBack` and `vgBlock` are never read; those counts come from the type's
  // variant limit plus one.
  static constexpr int kCounts[VariantGroupCount] = {0, 0, 6, 11, 5, 6, 5, 3, 7, 7, 4, 9, 4, 13, 18, 4};
  if (g == vgBack) return Editor.BackVariantLimit + 1;
  if (g == vgBlock) return Editor.BlockVariantLimit + 1;
  return kCounts[g];
}

// Whether a cell of this code must be redrawn when the group changes.
bool GroupRedraws(TVariantGroup g, int code) {
  switch (g) {
    case vgBack: {
      // Background changes affect every cell drawn over the background. That includes conveyors in
      // their back-first variants (3 to 6, 9 and 10, the `OverBack` cases in `FloorSource`) and
      // blocks of types 15 and 17.
      if (!(code == tcBlock || IsFloorCode(code))) return true;
      const int cv = Editor.StageAttr.ConveyorVariant;
      if (IsConveyor(code) && ((cv >= 3 && cv <= 6) || cv == 9 || cv == 10)) return true;
      const int bt = Editor.StageAttr.BlockType;
      return code == tcBlock && (bt == 15 || bt == 17);
    }
    case vgBlock: return code == tcBlock;
    case vgBalloon: return code == tcBalloon;
    case vgConveyor: return IsConveyor(code);
    case vgKey: return code == tcKey;
    case vgMagicBall: return code == tcMagicBall;
    case vgIce: return code == tcIceBlock;
    case vgBarrier: return code == tcBarrier;
    case vgLadder: return code == tcLadder;
    case vgRopeLadder: return code == tcRopeLadder;
    case vgForbiddenSealed: return code == tcForbiddenFloor || code == tcSealedFloor;
    case vgCloud: return code == tcCloud;
    case vgSwitch: return code == tcSwitchA || code == tcSwitchB;
    case vgOnOff: return code == tcOffBlock || code == tcOnBlock;
    case vgUpdraft: return code == tcUpdraft;
    default: return code == tcConveyorReverser;
  }
}

void RedrawGroup(TVariantGroup g) {
  // Removes the phrase preview first, so a redrawn cell isn't later painted over by it.
  if (Editor.PhraseShown) HidePhrasePreview();
  for (int x = 0; x < MapWidth; ++x)
    for (int y = 0; y < MapHeight; ++y)
      if (GroupRedraws(g, Cell(x, y))) RedrawCell(x, y);
  // Redrawing cells overwrites the cursor outline, so it is drawn again.
  DrawCursor();
  Editor.Modified = 1;
}

void MoveCursorOffBorder() {
  // Used when the border isn't user-drawn. The cursor and its previous position are moved inside
  // the border so neither can rest on a border cell.
  if (Editor.CursorX == 0) Editor.CursorX = 1;
  if (Editor.CursorX == MapWidth - 1) Editor.CursorX = MapWidth - 2;
  if (Editor.CursorY == 0) Editor.CursorY = 1;
  if (Editor.CursorY == MapHeight - 1) Editor.CursorY = MapHeight - 2;
  Editor.PrevCursorX = Editor.CursorX;
  Editor.PrevCursorY = Editor.CursorY;
}

}  // namespace

void ResetEditorStage() {
  // Border cells become blocks and inner cells empty, in both the edit map and the saved map,
  // which uses its own `FileIndex` layout.
  for (int x = 0; x < MapWidth; ++x)
    for (int y = 0; y < MapHeight; ++y) {
      const std::uint8_t c = IsBorderCell(x, y) ? tcBlock : tcEmpty;
      Editor.EditMap[CellIndex(x, y)] = c;
      Editor.SavedMap[FileIndex(x, y)] = c;
    }
  Editor.VdmLoaded = 0;
  Editor.CursorX = Editor.CursorY = 1;
  Editor.PrevCursorX = Editor.PrevCursorY = 1;
  Editor.DragFromX = Editor.DragFromY = 1;
  Editor.PaletteCol = Editor.PaletteRow = 0;
  Editor.PaletteFramedCol = Editor.PaletteFramedRow = 0;
  Editor.StartPlaced = Editor.GoalPlaced = 0;
  Editor.StartCellX = Editor.StartCellY = Editor.GoalCellX = Editor.GoalCellY = 0;
  Editor.WarpCount = 0;
  Editor.ClearCert = 0;
  Editor.ClearableMark = 0;
  Editor.BackVariantLimit = BackVariantMax[Editor.StageAttr.BackType];
  Editor.BlockVariantLimit = BlockVariantMax[Editor.StageAttr.BlockType];
  // The counter texts are rebuilt after the new limits are set, since the back and block counts
  // depend on them.
  for (int g = 0; g < VariantGroupCount; ++g) Editor.Controls.Counters[g] = CounterText(static_cast<TVariantGroup>(g));
  Editor.Controls.Label5 = "・このマップは未クリアです";
}

void DrawBackTile(int x, int y) {
  if (auto s = BackSource(Editor.StageAttr.BackType, Editor.StageAttr.BackVariant)) Put(*s, 32 * x, 32 * y);
}

void DrawBlockTile(int x, int y) {
  if (auto s = BlockSource(Editor.StageAttr.BlockType, Editor.StageAttr.BlockVariant)) {
    // A block variant drawn with a mask gets the background under it first.
    if (s->backFirst) DrawBackTile(x, y);
    Put(*s, 32 * x, 32 * y);
  }
}

// A `code` of -1 draws what the map holds. Any other code draws that picture without writing the
// map, which is how `DrawCursor` previews a dragged cell.
void DrawCell(int x, int y, int code) {
  if (x < 0 || y < 0 || x >= MapWidth || y >= MapHeight) return;
  if (code == -1) code = Cell(x, y);
  if (code == tcBlock) {
    DrawBlockTile(x, y);
  } else if (IsFloorCode(code)) {
    if (auto s = FloorSource(code)) {
      if (s->backFirst) DrawBackTile(x, y);
      Put(*s, 32 * x, 32 * y);
    }
  } else {
    DrawBackTile(x, y);
  }
  // Lifts are drawn 3 px higher than their cell.
  if (auto p = PartSource(code)) Put(*p, 32 * x, IsLift(code) ? 32 * y - 3 : 32 * y);
  // The lift in the cell below overlaps this cell's bottom 3 rows, so it is drawn again on top.
  // For example, a lift at (5, 8) is redrawn at y 253 when cell (5, 7) is redrawn.
  if (y <= MapHeight - 2) {
    const int below = Cell(x, y + 1);
    if (IsLift(below))
      if (auto p = PartSource(below)) Put(*p, 32 * x, 32 * (y + 1) - 3);
  }
  Changed();
}

void RedrawCell(int x, int y) { DrawCell(x, y, -1); }

void RedrawAllCells() {
  for (int x = 0; x < MapWidth; ++x)
    for (int y = 0; y < MapHeight; ++y) RedrawCell(x, y);
}

void HidePhrasePreview() {
  Editor.PhraseShown = 0;
  // The preview band, y 218 to 237, lies within rows 6 and 7 (y 192 to 255). Redrawing those rows
  // removes it.
  for (int x = 0; x < MapWidth; ++x) {
    RedrawCell(x, 6);
    RedrawCell(x, 7);
  }
  Changed();
}

std::string CounterText(TVariantGroup group) {
  char buf[16];
  // Shows a 1-based value against the count, each padded to two digits. For example, value 0 of 6
  // reads "01/06".
  std::snprintf(buf, sizeof buf, "%.2d/%.2d", GroupValue(group) + 1, GroupCount(group));
  return buf;
}

int FloorKindOfBorder() {
  const int bottom = MapHeight - 1;
  // Works out the floor kind from the border. `floor` is the first non-block code on the bottom
  // row between the corners, and `wall` is the first non-block code on the top row or the side
  // columns; 0 stands for none found.
  int floor = 0;
  for (int x = 1; x <= MapWidth - 2; ++x)
    if (Cell(x, bottom) != tcBlock) {
      floor = Cell(x, bottom);
      break;
    }
  int wall = 0;
  for (int x = 1; x <= MapWidth - 2 && wall == 0; ++x)
    if (Cell(x, 0) != tcBlock) wall = Cell(x, 0);
  for (int y = 0; y < MapHeight && wall == 0; ++y) {
    if (Cell(0, y) != tcBlock)
      wall = Cell(0, y);
    else if (Cell(MapWidth - 1, y) != tcBlock)
      wall = Cell(MapWidth - 1, y);
  }
  // An all-block border is kind 0.
  if (wall == 0 && floor == 0) return 0;
  bool bottomMixed = false;
  for (int x = 1; x <= MapWidth - 2; ++x)
    if (Cell(x, bottom) != floor) bottomMixed = true;
  if (wall == 0) {
    // With block walls, a bottom row of one floor code gives kinds 1 to 5 and a mixed one gives 9.
    // For example, a bottom row of all `tcConveyorLeft` gives 4.
    if (bottomMixed) return 9;
    switch (floor) {
      case tcIceBlock: return 1;
      case tcForbiddenFloor: return 2;
      case tcConveyorRight: return 3;
      case tcConveyorLeft: return 4;
      case tcSealedFloor: return 5;
      default: return 0;
    }
  }
  // Otherwise the walls and the bottom must each be uniform to be one of kinds 6 to 8; anything
  // else counts as 9.
  bool mixed = bottomMixed;
  for (int x = 1; x <= MapWidth - 2; ++x)
    if (Cell(x, 0) != wall) mixed = true;
  for (int y = 0; y < MapHeight; ++y)
    if (Cell(0, y) != wall || Cell(MapWidth - 1, y) != wall) mixed = true;
  if (mixed) return 9;
  switch (wall) {
    case tcIceBlock: return 6;
    case tcForbiddenFloor: return 7;
    case tcSealedFloor: return 8;
    default: return 0;
  }
}

void RefreshStageControls() {
  TEditorControls& c = Editor.Controls;
  const TStageAttr& a = Editor.StageAttr;
  // The clear-state line chosen from `ClearCert` and then `ClearableMark`.
  if (Editor.ClearCert != 0)
    c.Label5 = "・このマップはクリア済みです";
  else if (Editor.ClearableMark != 0)
    c.Label5 = "・このマップは未クリアですが、クリア可能です";
  else
    c.Label5 = "・このマップは未クリアです";
  c.ComboBox4 = a.StageCharacter * 2 + (a.StartFacing & 1);
  c.ComboBox1 = a.BackType;
  // A type outside the limit tables gets a variant limit of 0.
  Editor.BackVariantLimit = a.BackType < BackVariantMax.size() ? BackVariantMax[a.BackType] : 0;
  c.ComboBox2 = a.BlockType;
  Editor.BlockVariantLimit = a.BlockType < BlockVariantMax.size() ? BlockVariantMax[a.BlockType] : 0;
  // Packs the two floor variants into one index, sealed times 2 plus forbidden, the inverse of the
  // split in `VariantButtonClick`.
  Editor.ForbiddenSealedIndex = static_cast<std::uint8_t>(a.SealedFloorVariant * 2 + a.ForbiddenFloorVariant);
  for (int g = 0; g < VariantGroupCount; ++g) c.Counters[g] = CounterText(static_cast<TVariantGroup>(g));
  c.ComboBox3 = a.MusicNo;
  // Setting an edit's text runs its change handler when the text differs.
  if (c.Edit1 != Editor.StagePhrase) Edit1Change(Editor.StagePhrase);
  if (c.Edit2 != Editor.StageMaker) Edit2Change(Editor.StageMaker);
  Editor.FloorKind = static_cast<std::uint8_t>(FloorKindOfBorder());
  c.ComboBox5 = Editor.FloorKind;
  // A user-drawn border (kind 9) may hold the cursor; other kinds move it inside.
  if (Editor.FloorKind != 9) MoveCursorOffBorder();
}

void FillDisplayRect(plat::Colour colour, int x1, int y1, int x2, int y2) {
  plat::Bitmap& b = Editor.picDisplay;
  b.penColour = colour;
  b.brushColour = colour;
  b.penMode = plat::PenMode::Copy;
  b.brushStyle = plat::BrushStyle::Solid;
  plat::Rectangle(b, x1, y1, x2, y2);
  Changed();
}

void DrawOutlinedText(double size, plat::Colour colour, plat::Colour outline, double x, double y,
                      const std::string& text) {
  plat::Bitmap& b = Editor.picDisplay;
  const int ix = RoundToInt(static_cast<float>(x));
  const int iy = RoundToInt(static_cast<float>(y));
  // Points to pixels at 96 per inch, so 12 pt gives a font 16 px high.
  b.fontHeight = RoundToInt(static_cast<float>(size * 96 / 72));
  b.fontColour = outline;
  // Four copies in the outline colour, offset by one pixel, followed by the text itself on top.
  plat::TextOut(b, ix - 1, iy, text);
  plat::TextOut(b, ix + 1, iy, text);
  plat::TextOut(b, ix, iy - 1, text);
  plat::TextOut(b, ix, iy + 1, text);
  b.fontColour = colour;
  plat::TextOut(b, ix, iy, text);
  Changed();
}

void DrawCursor() {
  plat::Bitmap& b = Editor.picDisplay;
  // While a warp is dragged, the dragged cell's picture is shown at the cursor without changing
  // the map, and its source cell gets a dotted outline. The solid cursor outline then also uses
  // the drag colour.
  if (Editor.MouseMode == 2) {
    DrawCell(Editor.CursorX, Editor.CursorY, Cell(Editor.DragFromX, Editor.DragFromY));
    b.penColour = kDragColour;
    OutlineCell(Editor.DragFromX, Editor.DragFromY, true);
  } else {
    b.penColour = kCursorColour;
  }
  OutlineCell(Editor.CursorX, Editor.CursorY, false);
  Changed();
}

// ---------------------------------------------------------------------------
// Palette and mouse

void ShowPaletteFrame() {
  // Restores the clean palette, then frames the hovered cell. The frame is 33 px so it shares an
  // edge with the neighbouring cell's frame.
  plat::BitBlt(Editor.picParts, 0, 0, 577, 65, Editor.PaletteBitmap, 0, 0, plat::Rop::SrcCopy);
  plat::Bitmap& p = Editor.picParts;
  p.penColour = kCursorColour;
  p.penMode = plat::PenMode::Copy;
  p.brushStyle = plat::BrushStyle::Clear;
  plat::Rectangle(p, Editor.PaletteCol * 32, Editor.PaletteRow * 32, Editor.PaletteCol * 32 + 33,
                  Editor.PaletteRow * 32 + 33);
  // Records the framed cell, so a move only repaints when the hover cell changes.
  Editor.PaletteFramedCol = Editor.PaletteCol;
  Editor.PaletteFramedRow = Editor.PaletteRow;
  Changed();
}

void ShowSelectedPart(int code) {
  // The palette has 18 cells per row. For example, code 20 is column 2, row 1, read from (64, 32).
  plat::BitBlt(Editor.picSelectedParts, 0, 0, 32, 32, Editor.PaletteBitmap, (code % 18) * 32, (code / 18) * 32,
               plat::Rop::SrcCopy);
  Changed();
}

void picPartsMouseMove(int x, int y) {
  // The palette has two rows of 18 cells. Columns 16 and 17 of the second row are excluded, so
  // codes 34 and 35 can't be picked. Outside the palette only the hover flag clears, and the frame
  // stays put.
  if (x >= 0 && y >= 0 && x < 576 && y < 64 && !(x >= 512 && y >= 32)) {
    Editor.PaletteCol = x / 32;
    Editor.PaletteRow = y / 32;
    Editor.PaletteHover = 1;
  } else {
    Editor.PaletteHover = 0;
  }
  if (Editor.PaletteCol != Editor.PaletteFramedCol || Editor.PaletteRow != Editor.PaletteFramedRow) ShowPaletteFrame();
}

void picPartsClick() {
  if (Editor.PaletteHover != 1) return;
  // Turns the framed cell back into a code with the same 18-wide layout that `ShowSelectedPart`
  // reads.
  Editor.SelectedPart = Editor.PaletteRow * 18 + Editor.PaletteCol;
  ShowSelectedPart(Editor.SelectedPart);
}

void picDisplayMouseMove(int x, int y) {
  if (Editor.PhraseShown) HidePhrasePreview();
  const bool custom = Editor.FloorKind == 9;
  // For kinds other than 9, the outer 32 px border strip doesn't count as over the map.
  const bool inside = custom ? (x > 0 && x < 640 && y > 0 && y < 480) : (x > 32 && x < 608 && y > 32 && y < 448);
  if (!inside) {
    Editor.CursorOnMap = 0;
    return;
  }
  int cx = x / 32, cy = y / 32;
  // Dragging stays inside the border even for kind 9. Otherwise kind 9 lets the cursor reach the
  // border cells.
  if (!custom || Editor.MouseMode == 2) {
    cx = std::clamp(cx, 1, MapWidth - 2);
    cy = std::clamp(cy, 1, MapHeight - 2);
  } else {
    cx = std::clamp(cx, 0, MapWidth - 1);
    cy = std::clamp(cy, 0, MapHeight - 1);
  }
  Editor.CursorX = cx;
  Editor.CursorY = cy;
  // Staying in the same cell only marks the cursor as on the map.
  if (cx == Editor.PrevCursorX && cy == Editor.PrevCursorY) {
    Editor.CursorOnMap = 1;
    return;
  }
  if (Editor.MouseMode == 1) {
    // On a refused warp, the previous cell is redrawn to remove its cursor and the current cell is
    // redrawn plainly. The previous position isn't moved, so the next move starts from there.
    if (!PaintCursorCell(false)) {
      RedrawCell(Editor.PrevCursorX, Editor.PrevCursorY);
      Message("ワープゾーンは2個以上配置できません。");
      RedrawCell(cx, cy);
      return;
    }
  }
  RedrawCell(cx, cy);
  RedrawCell(Editor.PrevCursorX, Editor.PrevCursorY);
  if (Editor.MouseMode == 2) {
    const int code = Cell(cx, cy);
    // While dragging over a lift, the cell is emptied for a moment and the cell above is redrawn,
    // so the lift's overhang doesn't show over the drag preview.
    if (IsLift(code)) {
      Cell(cx, cy) = tcEmpty;
      RedrawCell(cx, cy - 1);
      Cell(cx, cy) = static_cast<std::uint8_t>(code);
    }
    // Once the pointer has left the source cell, a release back on it is no longer taken as a
    // click.
    if (cx != Editor.DragFromX || cy != Editor.DragFromY) Editor.WarpMoved = 1;
  }
  DrawCursor();
  Editor.PrevCursorX = cx;
  Editor.PrevCursorY = cy;
  Editor.CursorOnMap = 1;
}

void picDisplayMouseDown(TMouseButton button) {
  if (button == TMouseButton::Left) {
    // Ignored just after a double click, which sets the guard during the same press.
    if (Editor.CursorOnMap != 1 || Editor.DblClickGuard == 1) return;
    // A press on a warp starts dragging it; a press anywhere else starts painting the selected
    // part.
    if (Cell(Editor.CursorX, Editor.CursorY) == tcWarp) {
      Editor.MouseMode = 2;
      Editor.DragFromX = Editor.CursorX;
      Editor.DragFromY = Editor.CursorY;
      return;
    }
    Editor.MouseMode = 1;
    if (!PaintCursorCell(true)) {
      Message("ワープゾーンは2個以上配置できません。");
    }
  } else if (button == TMouseButton::Right) {
    if (Editor.CursorOnMap != 1 || Editor.MouseMode == 2) return;
    // A right click picks the code under the cursor as the selected part, except while a warp is
    // dragged.
    Editor.SelectedPart = Cell(Editor.CursorX, Editor.CursorY);
    ShowSelectedPart(Editor.SelectedPart);
  }
}

void picDisplayMouseUp(TMouseButton button) {
  if (Editor.MouseMode == 2) {
    const int fx = Editor.DragFromX, fy = Editor.DragFromY;
    const int cx = Editor.CursorX, cy = Editor.CursorY;
    // Releasing any button other than left cancels the drag; both cells are redrawn from the
    // unchanged map.
    if (button != TMouseButton::Left) {
      RedrawCell(cx, cy);
      RedrawCell(fx, fy);
    } else if (cx != fx || cy != fy) {
      Editor.Modified = 1;
      const int old = Cell(cx, cy);
      if (old == tcWarp) --Editor.WarpCount;
      if (old == tcStart) Editor.StartPlaced = 0;
      if (old == tcGoal) Editor.GoalPlaced = 0;
      if (IsLift(old)) {
        Cell(cx, cy) = tcEmpty;
        RedrawCell(cx, cy - 1);
      }
      Cell(cx, cy) = Cell(fx, fy);
      Cell(fx, fy) = tcEmpty;
      RedrawCell(cx, cy);
      RedrawCell(fx, fy);
    } else {
      // A release on the source cell without any movement counts as a click. The selected part is
      // painted over the warp, removing that warp from the count. If the selected part is itself a
      // warp, the cell is left as it was.
      if (Editor.WarpMoved == 0 && Editor.SelectedPart != tcWarp) {
        --Editor.WarpCount;
        Editor.Modified = 1;
        PlaceStartOrGoal(Editor.SelectedPart, cx, cy);
        Cell(cx, cy) = static_cast<std::uint8_t>(Editor.SelectedPart);
      }
      RedrawCell(cx, cy);
    }
  }
  // Every release ends painting, dragging and the double-click guard.
  Editor.MouseMode = 0;
  Editor.WarpMoved = 0;
  Editor.DblClickGuard = 0;
  DrawCursor();
}

void picDisplayDblClick() {
  if (Editor.CursorOnMap != 1) return;
  const int x = Editor.CursorX, y = Editor.CursorY;
  // Erasing gives a block on the border and an empty cell inside.
  const int erase = IsBorderCell(x, y) ? tcBlock : tcEmpty;
  const int old = Cell(x, y);
  if (old == tcWarp) --Editor.WarpCount;
  if (old == tcStart) Editor.StartPlaced = 0;
  if (old == tcGoal) Editor.GoalPlaced = 0;
  if (IsLift(old)) {
    Cell(x, y) = tcEmpty;
    RedrawCell(x, y - 1);
  }
  if (old != erase) Editor.Modified = 1;
  if (Editor.PhraseShown) HidePhrasePreview();
  Cell(x, y) = static_cast<std::uint8_t>(erase);
  RedrawCell(x, y);
  DrawCursor();
  // The mouse-down call that follows in the same press sees this guard and does nothing; the
  // release clears it.
  Editor.DblClickGuard = 1;
}

// ---------------------------------------------------------------------------
// Variant and type controls

void VariantButtonClick(TVariantGroup group, bool up) {
  const int n = GroupCount(group);
  std::uint8_t& value = GroupValue(group);
  // Wraps in both directions. For example, with 6 variants, stepping down from 0 gives 5 and
  // stepping up from 5 gives 0.
  value = static_cast<std::uint8_t>(up ? (value + 1) % n : (value + n - 1) % n);
  Editor.Controls.Counters[group] = CounterText(group);
  if (group == vgForbiddenSealed) {
    // Bit 0 of the combined index is the forbidden variant and the rest is the sealed variant. For
    // example, index 3 gives 1 and 1.
    Editor.StageAttr.ForbiddenFloorVariant = Editor.ForbiddenSealedIndex & 1;
    Editor.StageAttr.SealedFloorVariant = Editor.ForbiddenSealedIndex >> 1;
  }
  RedrawGroup(group);
}

void ComboBox1Change(int index) {
  // Choosing the current type again keeps its variant. A new type starts at variant 0, because its
  // variant limit may be smaller.
  if (index < 0 || index > 19 || index == Editor.StageAttr.BackType) return;
  Editor.StageAttr.BackVariant = 0;
  Editor.StageAttr.BackType = static_cast<std::uint8_t>(index);
  Editor.BackVariantLimit = BackVariantMax[index];
  Editor.Controls.ComboBox1 = index;
  Editor.Controls.Counters[vgBack] = CounterText(vgBack);
  RedrawGroup(vgBack);
}

void ComboBox2Change(int index) {
  if (index < 0 || index > 17 || index == Editor.StageAttr.BlockType) return;
  Editor.StageAttr.BlockVariant = 0;
  Editor.StageAttr.BlockType = static_cast<std::uint8_t>(index);
  Editor.BlockVariantLimit = BlockVariantMax[index];
  Editor.Controls.ComboBox2 = index;
  Editor.Controls.Counters[vgBlock] = CounterText(vgBlock);
  RedrawGroup(vgBlock);
}

// ---------------------------------------------------------------------------
// Floor kinds, shifts, initialisation, phrase preview, attribute edits

void ApplyFloorKind() {
  // Kinds 1 to 5 put their code on the bottom row between the corners and blocks everywhere else
  // on the border. Kinds 0 and 6 to 8 put one code on the whole ring, so kind 0 gives all blocks.
  // Kind 9 leaves the border untouched.
  static constexpr TTileCode kCodes[9] = {tcBlock,       tcIceBlock, tcForbiddenFloor, tcConveyorRight, tcConveyorLeft,
                                          tcSealedFloor, tcIceBlock, tcForbiddenFloor, tcSealedFloor};
  const int kind = Editor.FloorKind;
  if (kind > 8) return;
  const std::uint8_t c = kCodes[kind];
  auto set = [](int x, int y, std::uint8_t code) {
    Cell(x, y) = code;
    RedrawCell(x, y);
  };
  if (kind >= 1 && kind <= 5) {
    for (int x = 1; x <= MapWidth - 2; ++x) {
      set(x, 0, tcBlock);
      set(x, MapHeight - 1, c);
    }
    for (int y = 0; y < MapHeight; ++y) {
      set(0, y, tcBlock);
      set(MapWidth - 1, y, tcBlock);
    }
  } else {
    for (int x = 0; x < MapWidth; ++x) {
      set(x, 0, c);
      set(x, MapHeight - 1, c);
    }
    for (int y = 0; y < MapHeight; ++y) {
      set(0, y, c);
      set(MapWidth - 1, y, c);
    }
  }
}

void ComboBox5Change(int index) {
  // Values outside 0 to 9, and the kind already set, are ignored.
  if (index < 0 || index > 9 || index == Editor.FloorKind) return;
  if (Editor.PhraseShown) HidePhrasePreview();
  Editor.FloorKind = static_cast<std::uint8_t>(index);
  Editor.Controls.ComboBox5 = index;
  if (index != 9) MoveCursorOffBorder();
  ApplyFloorKind();
  DrawCursor();
  Editor.Modified = 1;
}

void ShiftMap(TShift direction) {
  // Reads come from this copy, so cells moved earlier in the loop don't get moved again.
  TCellMap m = Editor.EditMap;
  auto at = [&](int x, int y) -> std::uint8_t& { return Editor.EditMap[CellIndex(x, y)]; };
  auto wrap = [](int v, int lo, int hi) { return v < lo ? hi : v > hi ? lo : v; };
  auto moveCoord = [&](std::uint8_t& v, int delta, int lo, int hi) {
    // A coordinate of 0 means no start or goal has been placed since the last reset, and it is
    // left as it is.
    if (v == 0) return;  // not placed since the last initialisation
    v = static_cast<std::uint8_t>(wrap(v + delta, lo, hi));
  };
  switch (direction) {
    case TShift::Up:
    case TShift::Down: {
      const int d = direction == TShift::Up ? -1 : 1;
      for (int x = 0; x < MapWidth; ++x)
        for (int y = 1; y <= MapHeight - 2; ++y) at(x, wrap(y + d, 1, MapHeight - 2)) = m[CellIndex(x, y)];
      moveCoord(Editor.StartCellY, d, 1, MapHeight - 2);
      moveCoord(Editor.GoalCellY, d, 1, MapHeight - 2);
      break;
    }
    case TShift::Left:
    case TShift::Right: {
      const int d = direction == TShift::Left ? -1 : 1;
      for (int y = 0; y < MapHeight; ++y)
        for (int x = 1; x <= MapWidth - 2; ++x) at(wrap(x + d, 1, MapWidth - 2), y) = m[CellIndex(x, y)];
      moveCoord(Editor.StartCellX, d, 1, MapWidth - 2);
      moveCoord(Editor.GoalCellX, d, 1, MapWidth - 2);
      break;
    }
  }
  Editor.PhraseShown = 0;
  RedrawAllCells();
  DrawCursor();
  Editor.Modified = 1;
}

void Button13Click() {
  // The question also mentions the clear flags when either is set.
  const bool clear = Editor.ClearCert != 0 || Editor.ClearableMark != 0;
  const auto answer =
      plat::MessageBox(kEditorCaption, clear ? "マップとクリアフラグを初期化しますか？" : "マップを初期化しますか？",
                       plat::MsgButtons::YesNo, plat::MsgIcon::None);
  if (answer != plat::MsgResult::Yes) return;
  for (int x = 1; x <= MapWidth - 2; ++x)
    for (int y = 1; y <= MapHeight - 2; ++y) Cell(x, y) = tcEmpty;
  // The border is reset to blocks only for a user-drawn border with the check box on; the other
  // kinds keep their generated border.
  if (Editor.Controls.CheckBox2 && Editor.FloorKind == 9)
    for (int x = 0; x < MapWidth; ++x)
      for (int y = 0; y < MapHeight; ++y)
        if (IsBorderCell(x, y)) Cell(x, y) = tcBlock;
  Editor.WarpCount = Editor.StartPlaced = Editor.GoalPlaced = 0;
  Editor.StartCellX = Editor.StartCellY = Editor.GoalCellX = Editor.GoalCellY = 0;
  Editor.PhraseShown = 0;
  RedrawAllCells();
  DrawCursor();
  // A fresh map counts as unmodified and is no longer linked to any file.
  Editor.Modified = 0;
  Editor.Controls.SaveDialogFileName.clear();
  Editor.ClearCert = 0;
  Editor.ClearableMark = 0;
  Editor.CurrentFile.clear();
  Editor.VdmLoaded = 0;
  Editor.Controls.Label5 = "・このマップは未クリアです";
}

void Button10Click() {
  // A second press removes the preview.
  if (Editor.PhraseShown) {
    HidePhrasePreview();
    return;
  }
  FillDisplayRect(plat::Rgb(75, 75, 75), 0, 218, 640, 237);
  Editor.picDisplay.fontName = "ＭＳ 明朝";
  if (Editor.Controls.Edit1.empty()) {
    DrawOutlinedText(12, plat::kWhite, plat::Rgb(50, 50, 50), 292, 220, "No Hint");
  } else {
    // Centred at 4 px per Shift-JIS byte. For example, a 10-byte phrase starts at x 280.
    DrawOutlinedText(12, plat::kWhite, plat::Rgb(50, 50, 50), 320 - 4 * plat::ShiftJisLength(Editor.StagePhrase), 220,
                     Editor.StagePhrase);
  }
  Editor.PhraseShown = 1;
}

void ComboBox4Change(int index) {
  const TStageAttr& a = Editor.StageAttr;
  // The index is the character times 2 plus the facing. Choosing the current pair again is
  // ignored.
  if (index < 0 || index > 7 || index == a.StageCharacter * 2 + a.StartFacing) return;
  Editor.StageAttr.StageCharacter = static_cast<std::uint8_t>(index / 2);
  Editor.StageAttr.StartFacing = static_cast<std::uint8_t>(index % 2);
  Editor.Controls.ComboBox4 = index;
  if (Editor.PhraseShown) HidePhrasePreview();
  // The start and goal pictures both depend on the character, so both cells are redrawn.
  RedrawCell(Editor.StartCellX, Editor.StartCellY);
  RedrawCell(Editor.GoalCellX, Editor.GoalCellY);
  DrawCursor();
  Editor.Modified = 1;
}

namespace {

std::size_t Utf8Length(unsigned char lead) {
  // Gives the byte length of a UTF-8 sequence from its lead byte; an invalid lead byte counts as
  // one byte.
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

bool Utf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

int SjisSize(const std::string& utf8) {
  const auto s = plat::Utf8ToCp932(utf8);
  // Text that can't be converted is sized by its UTF-8 byte count instead.
  return s ? static_cast<int>(s->size()) : static_cast<int>(utf8.size());
}

}  // namespace

std::string FitEditText(const std::string& before, const std::string& after, int limit, int& cursor) {
  // The changed middle: what lies between the common start and the common end.
  std::size_t head = 0;
  while (head < before.size() && head < after.size() && before[head] == after[head]) ++head;
  // Moves back so the common start doesn't end in the middle of a multi-byte character.
  while (head > 0 && ((head < before.size() && Utf8Continuation(before[head])) ||
                      (head < after.size() && Utf8Continuation(after[head]))))
    --head;
  std::size_t tail = 0;
  // The common end is limited to what is left after the common start, so the two never overlap. It
  // is then trimmed so it doesn't start in the middle of a character.
  while (tail < before.size() - head && tail < after.size() - head &&
         before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
    ++tail;
  while (tail > 0 && Utf8Continuation(after[after.size() - tail])) --tail;
  const std::string prefix = after.substr(0, head);
  const std::string suffix = after.substr(after.size() - tail);
  const std::string added = after.substr(head, after.size() - head - tail);

  // The kept text outside the change can't be cut. If it is already over the limit, the room is
  // negative and nothing new is kept.
  int room = limit - SjisSize(prefix + suffix);
  std::string kept;
  for (std::size_t i = 0; i < added.size();) {
    std::size_t n = std::min(Utf8Length(static_cast<unsigned char>(added[i])), added.size() - i);
    const std::string ch = added.substr(i, n);
    i += n;
    const auto sjis = plat::Utf8ToCp932(ch);
    // A character with no Shift-JIS form is dropped, and the characters after it are still tried.
    if (!sjis) continue;  // nothing the stage file could store
    // Stops at the first character that doesn't fit. For example, with limit 30 and 28 bytes kept,
    // pasting two full-width characters keeps only the first.
    if (static_cast<int>(sjis->size()) > room) break;
    room -= static_cast<int>(sjis->size());
    kept += ch;
  }
  // Places the cursor after the kept part of the typed text.
  cursor = static_cast<int>(prefix.size() + kept.size());
  return prefix + kept + suffix;
}

void Edit1Change(const std::string& text) {
  // The control text and the stage's phrase are kept equal, which `Button10Click` relies on when
  // it checks one and draws the other.
  Editor.Controls.Edit1 = text;
  Editor.StagePhrase = text;
  Editor.Modified = 1;
}

void Edit2Change(const std::string& text) {
  Editor.Controls.Edit2 = text;
  Editor.StageMaker = text;
  Editor.Modified = 1;
}
