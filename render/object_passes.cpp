/*
 * Draws the stage's fixed-cell objects for one frame and runs their vanish animations.
 * DrawFixedObjects calls each pass in a set order over Stage's object tables. TFixedPassOptions
 * chooses whether vanish states count on and whether bursts, door flashes and barrier vanishing
 * show, and can supply hooks that replace the barrier and warp passes or follow the on-off blocks.
 * State values count up as objects are drawn; when an animation ends, ClearVanishedCell empties
 * the object's map cell unless a movable object's code has moved in.
 */
#include "render/object_passes.h"

#include "model/stage_model.h"
#include "services/draw.h"
#include "services/music.h"
#include "services/screens.h"
#include "services/surfaces.h"

namespace {

// Codes that keep their cell when a vanish animation under them ends.
constexpr TCodeSet MovedInCodes{tcBalloon,          tcJumpStand, tcSwitchA, tcSwitchB, tcOneShotStand,
                                tcConveyorReverser, tcLift,      tcLift1,   tcLift2,   tcLift3};

struct TRowPair {
  int picture;
  int mask;
};

// Picture and mask rows of the keys on data3 by KeyVariant (0-4); the HUD's
// key icon uses the same rows.
constexpr TRowPair kKeyRows[5] = {{0, 32}, {64, 96}, {256, 288}, {320, 352}, {384, 416}};
// Magic balls on data3 by MagicBallVariant (0-5).
constexpr TRowPair kMagicBallRows[6] = {{128, 160}, {192, 224}, {448, 512}, {480, 512}, {544, 608}, {576, 608}};

}  // namespace

// Returns false, leaving both outputs untouched, for a variant outside 0-4.
bool KeyRowsOf(int variant, int& pictureRow, int& maskRow) {
  if (variant < 0 || variant > 4) return false;
  pictureRow = kKeyRows[variant].picture;
  maskRow = kKeyRows[variant].mask;
  return true;
}

// Returns true only when it actually emptied the cell; cells outside the field and cells holding a
// MovedInCodes code are left as they are.
bool ClearVanishedCell(int x, int y) {
  if (!InField(x, y)) return false;
  std::uint8_t& cell = Stage.WorkMap[CellIndex(x, y)];
  // A movable object or lift now stands on the cell, so clearing it would erase that object from
  // the map.
  if (MovedInCodes.Has(cell)) return false;
  cell = tcEmpty;
  return true;
}

void DrawKeyDoors(const TFixedPassOptions& options) {
  const auto& t = Stage.KeyDoorObjects;
  for (int i = 1; i <= t.Count; ++i) {
    // State 0 is a closed door. State 1 flashes only when DoorFlash is set, and any other state
    // draws nothing.
    if (t.State[i] == 0)
      BlitMasked(AssetSheet(shFixtures), 64, 0, 32, 32, 32, Back(), 32 * t.X[i], 32 * t.Y[i]);
    else if (t.State[i] == 1 && options.DoorFlash)
      DrawKeyDoorFlash(t.X[i], t.Y[i]);
  }
}

void DrawKeys(const TFixedPassOptions& options) {
  auto& t = Stage.KeyObjects;
  for (int i = 1; i <= t.Count; ++i) {
    const int x = 32 * t.X[i], y = 32 * t.Y[i];
    const int s = t.State[i];
    // State 0 is a lying key, 1-20 is the burst, and above 20 nothing is drawn.
    if (s == 0) {
      int pic, mask;
      if (KeyRowsOf(Stage.Attr.KeyVariant, pic, mask))
        BlitMasked(AssetSheet(shKeys), 32 * Stage.KeyAnimFrame, pic, mask, 32, 32, Back(), x, y);
    } else if (s <= 20) {
      // The burst: a widening ring round a shrinking-then-growing disc.
      const plat::Colour g = Grey(200 - 10 * s);
      // The ring's box is 10 + 2s wide and the disc is 2s wide, both centred on the cell; the grey
      // falls by 10 per step, from 190 at s=1 to 0 at s=20.
      DrawEllipse(g, bsClear, pmMerge, x + 11 - s, y + 11 - s, x + 21 + s, y + 21 + s);
      DrawEllipse(g, bsSolid, pmMerge, x + 16 - s, y + 16 - s, x + 16 + s, y + 16 + s);
      // With AdvanceVanish the state counts on and the cell is cleared once it reaches 20.
      // Otherwise the state is held, and the cell is cleared only while it stands at 20.
      if (options.AdvanceVanish) {
        t.State[i] = static_cast<std::uint8_t>(s + 1);
        if (s + 1 >= 20) ClearVanishedCell(t.X[i], t.Y[i]);
      } else if (s == 20) {
        ClearVanishedCell(t.X[i], t.Y[i]);
      }
    }
  }
}

void DrawMagicBalls(const TFixedPassOptions& options) {
  auto& t = Stage.MagicBallObjects;
  for (int i = 1; i <= t.Count; ++i) {
    const int x = 32 * t.X[i], y = 32 * t.Y[i];
    const int s = t.State[i];
    if (s == 0) {
      const int v = Stage.Attr.MagicBallVariant;
      // Variants above 5 draw no lying ball.
      if (v <= 5)
        BlitMasked(AssetSheet(shKeys), 32 * Stage.ItemAnimFrame, kMagicBallRows[v].picture, kMagicBallRows[v].mask, 32,
                   32, Back(), x, y);
    } else if (s <= 20) {
      // Four small discs fly apart along the diagonals.
      const plat::Colour g = Grey(200 - 10 * s);
      // Each disc is 5 pixels across and moves s pixels along its diagonal; e.g. at s=4 the
      // top-left disc spans (4, 4)-(9, 9) of the cell.
      DrawEllipse(g, bsSolid, pmMerge, x + 8 - s, y + 8 - s, x + 13 - s, y + 13 - s);
      DrawEllipse(g, bsSolid, pmMerge, x + 19 + s, y + 8 - s, x + 24 + s, y + 13 - s);
      DrawEllipse(g, bsSolid, pmMerge, x + 8 - s, y + 19 + s, x + 13 - s, y + 24 + s);
      DrawEllipse(g, bsSolid, pmMerge, x + 19 + s, y + 19 + s, x + 24 + s, y + 24 + s);
      if (options.AdvanceVanish) {
        t.State[i] = static_cast<std::uint8_t>(s + 1);
        if (s + 1 >= 20) ClearVanishedCell(t.X[i], t.Y[i]);
      } else if (s == 20) {
        ClearVanishedCell(t.X[i], t.Y[i]);
      }
    }
  }
}

// A bursting ball is hidden from the pass (which draws nothing above state
// 20) while the lying ones are drawn; its state and its cell then run on as
// the pass runs them.
void DrawMagicBallsWithoutBursts(const TFixedPassOptions& options) {
  // 255 lies above 20, so DrawMagicBalls neither draws these balls nor changes their state.
  constexpr std::uint8_t kBurstHidden = 255;
  auto& t = Stage.MagicBallObjects;
  // Copies the whole state array, so the real states can be put back and advanced after the pass.
  const auto saved = t.State;
  for (int i = 1; i <= t.Count; ++i)
    if (saved[i] >= 1 && saved[i] <= 20) t.State[i] = kBurstHidden;
  DrawMagicBalls(options);
  for (int i = 1; i <= t.Count; ++i) {
    const int s = saved[i];
    if (s < 1 || s > 20) continue;
    // Bursts count on here whatever AdvanceVanish says, which also overwrites the 255 marker.
    t.State[i] = static_cast<std::uint8_t>(s + 1);
    if (s + 1 >= 20) ClearVanishedCell(t.X[i], t.Y[i]);
  }
}

void DrawClouds(const TFixedPassOptions& options) {
  auto& t = Stage.CloudObjects;
  const int a = Stage.ItemAnimFrame;
  const int b = a % 2;  // a one-pixel bob
  const int v = Stage.Attr.CloudVariant;
  const plat::Bitmap& sheet = AssetSheet(shClouds);
  for (int i = 1; i <= t.Count; ++i) {
    const int x = 32 * t.X[i], y = 32 * t.Y[i];
    const int c = t.CloudPressed[i];
    // A count above 10 means the cloud is gone.
    if (c > 10) continue;
    // Variants above 8 draw nothing, but their counts still run on below.
    if (v <= 8) {
      if (c <= 1) {
        // Resting (0) or pressed one pixel down (1).
        if (v == 0)
          BlitMasked(sheet, 0, 0, 32, 32, 32, Back(), x, y + c + b);
        else if (v <= 4)
          BlitMasked(sheet, 32 * a, 32 * v + 32, 192, 32, 32, Back(), x, y + c);
        else
          BlitMasked(sheet, 32 * a, 32 * v + 224, 512, 32, 32, Back(), x, y + c);
      } else if (v == 0) {
        // Variant 0's dissolve frames are column c/3: c=2 → 0, 3-5 → 32, 6-8 → 64, 9-10 → 96.
        BlitMasked(sheet, 32 * (c / 3), 0, 32, 32, 32, Back(), x, y);
      } else if (c == 2) {
        if (v <= 4)
          BlitMasked(sheet, 0, 32 * v + 32, 192, 32, 32, Back(), x, y + b);
        else
          BlitMasked(sheet, 0, 32 * v + 224, 512, 32, 32, Back(), x, y + b);
      } else {
        // The other variants step every two counts: c 3-4 → column 0, 5-6 → 32, 7-8 → 64, 9-10 →
        // 96.
        const int f = 32 * ((c - 3) / 2);
        if (v <= 4)
          BlitMasked(sheet, f, 32 * v + 192, 352, 32, 32, Back(), x, y);
        else
          BlitMasked(sheet, f, 544, 576, 32, 32, Back(), x, y);
      }
    }
    // Any count of 2 or more runs on like a key burst, and the cell is cleared from 10.
    if (c >= 2) {
      if (options.AdvanceVanish) {
        t.CloudPressed[i] = static_cast<std::uint8_t>(c + 1);
        if (c + 1 >= 10) ClearVanishedCell(t.X[i], t.Y[i]);
      } else if (c == 10) {
        ClearVanishedCell(t.X[i], t.Y[i]);
      }
    }
  }
}

namespace {

// One conveyor at (x, y) from picture column px; `leftTable` is true for the
// table of conveyors set up as code 15.
void DrawConveyor(int x, int y, int px, bool leftTable) {
  const int v = Stage.Attr.ConveyorVariant;
  const int f = Stage.ConveyorFlash;
  const plat::Bitmap& sheet = AssetSheet(shConveyors);
  // Both lambdas draw the frame and, while ConveyorFlash is above 0, a grey silhouette over it
  // that darkens by k per flash count.
  auto sideBySide = [&](int row, int k) {
    BlitMaskedX(sheet, px, 256, row, 32, 32, Back(), x, y);
    if (f > 0) BlitSilhouetteAt(sheet, px, 256, row, 32, 32, Back(), x, y, Grey(255 - k * f));
  };
  auto stacked = [&](int row, int maskRow, int k) {
    BlitMasked(sheet, px, row, maskRow, 32, 32, Back(), x, y);
    if (f > 0) BlitSilhouette(sheet, px, row, maskRow, 32, 32, Back(), x, y, Grey(255 - k * f));
  };
  // Variants 9 and 10 use picture rows 352 and 416 with mask rows 384 and 448; variants above 10
  // draw nothing.
  if (v <= 2)
    sideBySide(32 * v, v == 0 ? 8 : v == 1 ? 9 : 7);
  else if (v <= 4)
    stacked(32 * v, 160, 9);
  else if (v <= 6)
    stacked(32 * v + 32, 256, 10);
  else if (v <= 8)
    sideBySide(32 * v + 64, 9);
  else if (v <= 10)
    stacked(64 * v - 224, 64 * v - 192, leftTable ? 10 : 9);
}

void DrawConveyorTable(const TCellObjectTable& t, bool leftTable) {
  const int a = Stage.ConveyorAnimFrame;
  for (int i = 1; i <= t.Count; ++i) {
    // The reversal swaps 14 and 15 in the map; the tables stay as set up.
    const std::uint8_t code = CellCode(t.X[i], t.Y[i]);
    int px;
    // With a in 0-3, right-running frames are columns 0-96 and left-running frames are 128-224.
    if (code == tcConveyorRight)
      px = 32 * a;
    else if (code == tcConveyorLeft)
      px = 32 * a + 128;
    else
      continue;
    DrawConveyor(32 * t.X[i], 32 * t.Y[i], px, leftTable);
  }
}

}  // namespace

void DrawConveyors() {
  DrawConveyorTable(Stage.ConveyorRightObjects, false);
  DrawConveyorTable(Stage.ConveyorLeftObjects, true);
}

void DrawBarrierPicture(int x, int y) {
  const int fl = Stage.BarrierFlicker;
  // Values 80-91 give three four-frame flicker columns (32, 64, 96); the other 80 values show
  // column 0.
  const int col = fl >= 80 && fl <= 83 ? 32 : fl >= 84 && fl <= 87 ? 64 : fl >= 88 && fl <= 91 ? 96 : 0;
  BlitMasked(AssetSheet(shBarriers), col, 32 * Stage.Attr.BarrierVariant, 96, 32, 32, Back(), 32 * x, 32 * y);
}

void DrawBarriers(const TFixedPassOptions& options) {
  // Once BarriersGone is set, no barrier is drawn at all.
  if (Stage.BarriersGone != 0) return;
  // During the barrier-vanish phase the effect replaces the pictures, but only when the options
  // allow it.
  if (options.BarrierVanish && Stage.SequencePhase == spBarrierVanish) {
    DrawBarrierVanishEffect();
    return;
  }
  const auto& t = Stage.BarrierObjects;
  for (int i = 1; i <= t.Count; ++i) DrawBarrierPicture(t.X[i], t.Y[i]);
}

void DrawOnOffBlocks() {
  const auto& t = Stage.OnOffBlockObjects;
  const int row = 32 * Stage.Attr.OnOffVariant;
  for (int i = 1; i <= t.Count; ++i) {
    const int s = t.State[i];
    int pic;
    // State 0 → column 0, 1-3 and 11-13 → 32, 4-6 and 8-10 → 64, 7 → 96, so the block runs 32, 64,
    // 96 and back again.
    if (s == 0)
      pic = 0;
    else if (s <= 3 || (s >= 11 && s <= 13))
      pic = 32;
    else if (s <= 6 || (s >= 8 && s <= 10))
      pic = 64;
    else if (s == 7)
      pic = 96;
    else
      continue;  // 14 and above
    BlitMaskedX(AssetSheet(shOnOffBlocks), pic, pic + 128, row, 32, 32, Back(), 32 * t.X[i], 32 * t.Y[i]);
  }
}

void DrawRopeLadders(const TFixedPassOptions& options) {
  auto& S = Stage;
  auto& t = S.RopeLadderObjects;
  const int v = S.Attr.RopeLadderVariant;
  const plat::Bitmap& sheet = AssetSheet(shRopeLadders);
  for (int i = 1; i <= t.Count; ++i) {
    const int x = 32 * t.X[i], y = 32 * t.Y[i];
    const int s = t.State[i];
    // Variants 5-6 and 0-4 use different sheet layouts; any other variant draws nothing.
    if (s == 0) {
      if (v == 5 || v == 6)
        BlitMasked(sheet, 32 * v + 32, 0, 32, 32, 32, Back(), x, y);
      else if (v <= 4)
        BlitMaskedX(sheet, 128 - 32 * v, 160, 0, 32, 32, Back(), x, y);
    } else if (s <= 10) {
      // The ladder's shape fades from white to dark, then it is gone.
      const plat::Colour g = Grey(25 * s - 25);
      if (v == 5 || v == 6)
        BlitSilhouette(sheet, 32 * v + 32, 0, 32, 32, 32, Back(), x, y, g);
      else if (v <= 4)
        BlitSilhouetteAt(sheet, 128 - 32 * v, 160, 0, 32, 32, Back(), x, y, g);
      // Unlike keys and balls, ladders always count on; no option holds them.
      t.State[i] = static_cast<std::uint8_t>(s + 1);
      // The player is touched only when this call really empties the cell and the player is in
      // paLadderBelow.
      if (s + 1 >= 11 && ClearVanishedCell(t.X[i], t.Y[i]) && S.PlayerAction == paLadderBelow) {
        // The player resting on it falls or stands.
        if (S.PlayerFacing == fcBack) {
          const std::uint8_t own = CellCode(RoundToInt(S.PlayerX), RoundToInt(S.PlayerY));
          // A player facing back who no longer stands on a ladder or rope ladder turns to the last
          // side facing; LadderFacingAlways turns them in every case.
          if (options.LadderFacingAlways || (own != tcLadder && own != tcRopeLadder)) S.PlayerFacing = S.LastSideFacing;
        }
        // Re-evaluates the player's contact through the screen table, now that the ladder cell is
        // empty.
        CallScreen(Screens.UpdatePlayerContact);
      }
    }
    // States 11-20 count on to 21 with nothing drawn; a state set to 11 above steps straight to 12
    // in the same call.
    if (t.State[i] >= 11 && t.State[i] <= 20) ++t.State[i];
  }
}

void DrawWarps() {
  const auto& t = Stage.WarpObjects;
  const int tick = Stage.WarpAnimTick;
  int row;
  // WarpAnimTick 0 → row 0, 1-3 and 13-15 → 32, 4-6 and 10-12 → 64, 7-9 → 96.
  if (tick == 0)
    row = 0;
  else if (tick <= 3 || (tick >= 13 && tick <= 15))
    row = 32;
  else if (tick <= 6 || (tick >= 10 && tick <= 12))
    row = 64;
  else if (tick <= 9)
    row = 96;
  else
    return;  // 16 and above: both warp cells hidden
  // Only the first two warps of the table are drawn.
  const int n = t.Count < 2 ? t.Count : 2;
  for (int i = 1; i <= n; ++i)
    BlitMaskedX(AssetSheet(shWarps), 32 * Stage.WarpAnimFrame, 128, row, 32, 32, Back(), 32 * t.X[i], 32 * t.Y[i]);
}

void DrawInertWarps() {
  const auto& t = Stage.InertWarpObjects;
  for (int i = 1; i <= t.Count; ++i)
    BlitMaskedX(AssetSheet(shInertWarps), 32 * Stage.InertWarpAnimFrame, 192, 0, 32, 32, Back(), 32 * t.X[i],
                32 * t.Y[i]);
}

void DrawUpdrafts() {
  const auto& t = Stage.UpdraftObjects;
  const int v = Stage.Attr.UpdraftVariant;
  const int f = Stage.UpdraftAnimFrame;
  for (int i = 1; i <= t.Count; ++i)
    BlitMasked(AssetSheet(shUpdrafts), 32 * v, 32 * f, 32 * f + 128, 32, 32, Back(), 32 * t.X[i], 32 * t.Y[i]);
}

void DrawHandles() {
  const auto& t = Stage.HandleObjects;
  for (int i = 1; i <= t.Count; ++i)
    BlitMasked(AssetSheet(shSwitches), 224, 0, 32, 32, 32, Back(), 32 * t.X[i], 32 * t.Y[i]);
}

void DrawGoal() {
  // CharacterNo 0 uses picture row 64 with mask row 96; any other character uses rows 0 and 32.
  const bool heroine = Stage.CharacterNo == 0;
  BlitMasked(AssetSheet(shGoal), 32 * Stage.GoalAnimFrame, heroine ? 64 : 0, heroine ? 96 : 32, 32, 32, Back(),
             32 * Stage.GoalX, 32 * Stage.GoalY);
}

// Later passes draw over earlier ones, so this order decides which objects cover which; the goal
// is drawn last.
void DrawFixedObjects(const TFixedPassOptions& options) {
  DrawKeyDoors(options);
  DrawKeys(options);
  // When MagicBallBursts is false, bursts are hidden but still count on.
  if (options.MagicBallBursts)
    DrawMagicBalls(options);
  else
    DrawMagicBallsWithoutBursts(options);
  DrawClouds(options);
  DrawConveyors();
  // A supplied BarrierPass replaces DrawBarriers entirely, including its BarriersGone and vanish
  // checks.
  if (options.BarrierPass)
    options.BarrierPass();
  else
    DrawBarriers(options);
  DrawOnOffBlocks();
  if (options.AfterOnOffBlocks) options.AfterOnOffBlocks();
  DrawRopeLadders(options);
  if (options.WarpPass)
    options.WarpPass();
  else
    DrawWarps();
  DrawInertWarps();
  DrawUpdrafts();
  DrawHandles();
  DrawGoal();
}

// Draws the door closed, with a silhouette whose grey falls by 3 per DoorFrame, from 230 toward
// 137, stopping at frame 32; the sound plays at frame 1. DoorFrame is only read here.
void DrawKeyDoorFlash(int x, int y) {
  const int n = Stage.DoorFrame;
  BlitMasked(AssetSheet(shFixtures), 64, 0, 32, 32, 32, Back(), 32 * x, 32 * y);
  if (n == 1) PlaySoundEffect(SoundEffect(SndDoorOpen));
  if (n < 32) BlitSilhouette(AssetSheet(shFixtures), 64, 0, 32, 32, 32, Back(), 32 * x, 32 * y, Grey(230 - 3 * n));
}

void DrawBarrierVanishEffect() {
  if (Stage.BarriersGone != 0) return;
  const auto& t = Stage.BarrierObjects;
  const int k = Stage.MagicBallsDoneFrame;
  for (int i = 1; i <= t.Count; ++i) {
    const float x = 32.0f * t.X[i], y = 32.0f * t.Y[i];
    // For the first 30 frames a brightening rounded box (grey 6k: 0 to 174) covers each barrier.
    // From frame 30 the picture is gone and the box darkens by 7 per frame: 165 at k=30 and 4 at
    // k=53.
    if (k < 30) {
      DrawBarrierPicture(t.X[i], t.Y[i]);
      DrawRoundBox(Grey(6 * k), bsSolid, pmMerge, x, y, x + 32, y + 32, 18, 18);
    } else {
      DrawRoundBox(Grey(375 - 7 * k), bsSolid, pmMerge, x, y, x + 32, y + 32, 18, 18);
    }
  }
}
