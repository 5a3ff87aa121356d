#include "render/movable_passes.h"

#include <cmath>

#include "files/results.h"
#include "model/stage_model.h"
#include "services/draw.h"
#include "services/frame.h"
#include "services/game_saves.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/surfaces.h"

namespace {

// The lifts' picture row on data31 by LiftType (0-3); -1 for any other.
int LiftRow(int type) {
  switch (type) {
    case 0: return 32;
    case 1: return 0;
    case 2: return 96;
    case 3: return 64;
    default: return -1;
  }
}

// The lift's picture column: the moving frames while the player drives this
// lift, or turns any handle; the still frame otherwise.
int LiftColumn(int slot) {
  const auto& S = Stage;
  const bool moving = (S.PlayerAction == paLiftControl && slot == S.ActiveLift) || S.PlayerAction == paHandleTurn;
  return moving ? 32 * S.HandleAnimToggle + 32 : 0;
}

// The lift of `slot` flashes while the player turns its handle.
bool LiftHighlighted(int slot) { return Stage.PlayerAction == paHandleTurn && slot == Stage.ActiveLift; }
plat::Colour LiftHighlight() { return Grey(255 - 42 * (MainUnit.FrameCounter % 4)); }

// The object held over the player's head: kind 1 balloons, 2 jump stands,
// 3 one-shot stands.
bool Carried(int kind, int slot) { return Stage.CarryFlag == 1 && Stage.CarryKind == kind && Stage.CarryIndex == slot; }
plat::Colour CarriedHighlight() { return Grey(255 - 25 * (MainUnit.FrameCounter % 4)); }

// Grey of the gate flash by a counter.
plat::Colour GateFlash(int counter) { return Grey(255 - 35 * (counter % 4)); }

}  // namespace

int CellPixel(float cell) { return RoundToInt(32.0f * cell); }

namespace {

// A band of the lift picture: its rows in the sheet (from the lift's row),
// its mask row, its height and where it goes from the lift's cell.
struct TLiftBand {
  int rowOffset;
  int maskY;
  int height;
  int yOffset;
};
constexpr TLiftBand kLiftBody{3, 131, 29, 0};
constexpr TLiftBand kLiftTop{0, 128, 3, -3};
constexpr TLiftBand kLiftWhole{0, 128, 32, -3};

// Every lift: `drawn` of it, and `lit` of it in the highlight when it is the
// one chosen.
void DrawLiftBands(const TLiftBand& drawn, const TLiftBand& lit) {
  const auto& t = Stage.LiftObjects;
  const plat::Bitmap& sheet = AssetSheet(shLifts);
  for (int i = 1; i <= t.Count; ++i) {
    const int r = LiftRow(t.LiftType[i]);
    if (r < 0) continue;
    const int x = LiftColumn(i);
    const int px = CellPixel(t.X[i]), py = CellPixel(t.Y[i]);
    BlitMasked(sheet, x, r + drawn.rowOffset, drawn.maskY, 32, drawn.height, Back(), px, py + drawn.yOffset);
    if (LiftHighlighted(i))
      BlitSilhouette(sheet, x, r + lit.rowOffset, lit.maskY, 32, lit.height, Back(), px, py + lit.yOffset,
                     LiftHighlight());
  }
}

}  // namespace

void DrawLiftBodies() { DrawLiftBands(kLiftBody, kLiftBody); }

void DrawLiftTops() { DrawLiftBands(kLiftTop, kLiftTop); }

void DrawLiftsWhole() { DrawLiftBands(kLiftWhole, kLiftBody); }

void DrawBalloons() {
  const auto& t = Stage.BalloonObjects;
  const int row = 32 * Stage.Attr.BalloonVariant;
  const int col = 32 * Stage.WarpAnimFrame;  // balloons share the warps' cycle
  for (int i = 1; i <= t.Count; ++i) {
    const int px = CellPixel(t.X[i]), py = CellPixel(t.Y[i]);
    BlitMaskedX(AssetSheet(shBalloons), col, 128, row, 32, 32, Back(), px, py);
    if (Carried(1, i))
      BlitSilhouetteAt(AssetSheet(shBalloons), col, 128, row, 32, 32, Back(), px, py, CarriedHighlight());
  }
}

void DrawJumpStands() {
  const auto& t = Stage.JumpStandObjects;
  for (int i = 1; i <= t.Count; ++i) {
    const int px = CellPixel(t.X[i]), py = CellPixel(t.Y[i]);
    const int col = 32 * t.StandPhase[i];
    BlitMasked(AssetSheet(shJumpStands), col, 0, 40, 32, 40, Back(), px, py - 8);
    if (Carried(2, i))
      BlitSilhouette(AssetSheet(shJumpStands), col, 0, 40, 32, 40, Back(), px, py - 8, CarriedHighlight());
  }
}

void DrawOneShotStands(const TMovablePassOptions& options) {
  auto& t = Stage.OneShotStandObjects;
  for (int i = 1; i <= t.Count; ++i) {
    const int px = CellPixel(t.X[i]), py = CellPixel(t.Y[i]);
    const int col = 32 * t.StandPhase[i];
    BlitMasked(AssetSheet(shOneShotStands), col, 0, 45, 32, 45, Back(), px, py - 13);
    if (Carried(3, i))
      BlitSilhouette(AssetSheet(shOneShotStands), col, 0, 45, 32, 45, Back(), px, py - 13, CarriedHighlight());
    // A stand that has launched the player is spent: one draw decides
    // whether it also gets the seal tag. Phases 6 and 7 no longer meet the
    // test, so each stand decides once. The phase goes to the slot that met
    // the test.
    if (t.StandSpent[i] == 1 && t.StandPhase[i] == 0) {
      const int r = static_cast<int>(std::trunc(NextRandom() * 25.0f)) % 10;
      if (r == 3) {
        t.StandPhase[i] = 7;
        UnlockAchievement(acSealedOneShotStand);
      } else {
        t.StandPhase[i] = 6;
      }
      if (options.SealSound) PlaySoundEffect(SoundEffect(SndVanish));
    }
  }
}

void DrawSwitches() {
  const auto& t = Stage.SwitchObjects;
  const int v = Stage.Attr.SwitchVariant;
  const int a = Stage.SwitchAnimFrame;
  for (int i = 1; i <= t.Count; ++i) {
    TSheet sheet = shSwitches;
    int col;
    const int isA = t.SwitchIsA[i];
    if (isA != 0 && isA != 1) continue;
    switch (v) {
      case 0: col = isA ? 32 * a : 64; break;
      case 1: sheet = shSwitchesAlt, col = isA ? 32 * a : 128; break;
      case 2: col = isA ? 32 * a + 256 : 320; break;
      case 3: col = isA ? 32 * a + 352 : 416; break;
      default: continue;
    }
    BlitMasked(AssetSheet(sheet), col, 0, 32, 32, 32, Back(), CellPixel(t.X[i]), CellPixel(t.Y[i]));
  }
}

void DrawConveyorReversers(const TMovablePassOptions& options) {
  auto& t = Stage.ConveyorReverserObjects;
  const int col = 32 * Stage.Attr.ConveyorReverserVariant + 96;
  for (int i = 1; i <= t.Count; ++i) {
    const int px = CellPixel(t.X[i]), py = CellPixel(t.Y[i]);
    BlitMasked(AssetSheet(shSwitches), col, 0, 32, 32, 32, Back(), px, py);
    const int f = t.ReverserFlash[i];
    if (f > 0) {
      BlitSilhouette(AssetSheet(shSwitches), col, 0, 32, 32, 32, Back(), px, py, Grey(255 - 18 * f));
      if (options.CountReverserFlash) {
        t.ReverserFlash[i] = static_cast<std::uint8_t>(f - 1);
        Stage.ConveyorFlash = static_cast<std::uint8_t>(f - 1);
      } else {
        Stage.ConveyorFlash = static_cast<std::uint8_t>(f);
      }
    }
  }
}

void DrawMovableObjects(const TMovablePassOptions& options) {
  DrawBalloons();
  DrawJumpStands();
  DrawOneShotStands(options);
  DrawSwitches();
  DrawConveyorReversers(options);
}

void DrawGate(int x, int y, int s, int flashCounter) {
  const plat::Bitmap& sheet = AssetSheet(shFixtures);
  if (s <= 1) {
    BlitMasked(sheet, 128, 0, 32, 32, 32, Back(), x, y);
  } else if (s <= 21) {
    // Closing: flat rings at the gate's foot widen and deepen.
    BlitMasked(sheet, 96, 0, 32, 32, 32, Back(), x, y);
    const int k = s - 1;
    const plat::Colour g = Grey(200 - 10 * k);
    DrawEllipse(g, bsClear, pmMerge, x + 13 - 2 * k, y + 32 - k / 2, x + 19 + 2 * k, y + 32 + k / 2);
    DrawEllipse(g, bsClear, pmMerge, x + 12 - 2 * k, y + 32 - k / 2, x + 20 + 2 * k, y + 32 + k / 2);
  } else if (s == 22) {
    BlitMasked(sheet, 96, 0, 32, 32, 32, Back(), x, y);
  } else if (s <= 43) {
    // Reopening: the open gate flashes; round rings grow about its foot.
    BlitMasked(sheet, 128, 0, 32, 32, 32, Back(), x, y);
    BlitSilhouette(sheet, 128, 0, 32, 32, 32, Back(), x, y, GateFlash(flashCounter));
    if (s <= 42) {
      const int k = s - 22;
      const plat::Colour g = Grey(200 - 10 * k);
      DrawEllipse(g, bsClear, pmMerge, x + 14 - k, y + 30 - k, x + 18 + k, y + 34 + k);
      DrawEllipse(g, bsClear, pmMerge, x + 13 - k, y + 29 - k, x + 19 + k, y + 35 + k);
    }
  }
}

void DrawGates(bool advance) {
  auto& t = Stage.GateObjects;
  for (int i = 1; i <= t.Count; ++i) {
    const int s = t.State[i];
    DrawGate(32 * t.X[i], 32 * t.Y[i], s, MainUnit.FrameCounter);
    if (advance && ((s >= 2 && s <= 21) || (s >= 23 && s <= 42))) t.State[i] = static_cast<std::uint8_t>(s + 1);
  }
}

void DrawLandingRings() {
  auto& S = Stage;
  for (const TMovableTable* t :
       {static_cast<const TMovableTable*>(&S.BalloonObjects), static_cast<const TMovableTable*>(&S.JumpStandObjects),
        static_cast<const TMovableTable*>(&S.OneShotStandObjects), static_cast<const TMovableTable*>(&S.SwitchObjects),
        static_cast<const TMovableTable*>(&S.ConveyorReverserObjects)}) {
    for (int i = 1; i <= t->Count; ++i) {
      const int tm = t->LandTimer[i];
      if (tm == 0) continue;
      // The ring widens and fades while the timer runs down.
      const float d = static_cast<float>(12 - tm);
      const float x = 32.0f * t->X[i], y = 32.0f * t->Y[i];
      DrawEllipse(Grey(220 - 18 * (12 - tm)), bsClear, pmMerge, x + 6.0f - d, y + 33.0f - d / 2.0f, x + 26.0f + d,
                  y + 33.0f + d / 2.0f);
    }
  }
}

void DrawStandPops(bool advance) {
  auto& t = Stage.OneShotStandObjects;
  for (int i = 1; i <= t.Count; ++i) {
    const int p = t.PopFrame[i];
    if (p < 2 || p > 9) continue;
    const int q = p / 3;
    const int side = 4 * q + 34;
    const int px = CellPixel(t.X[i]), py = CellPixel(t.Y[i]);
    StretchMasked(AssetSheet(shClouds), 32 * q, 0, 32, side, side, Back(), px - 2 * q - 1, py - 2 * q + 1, 32, 32);
    if (advance) t.PopFrame[i] = static_cast<std::uint8_t>(p + 1);
  }
}
