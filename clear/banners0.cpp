/*
 * Runs character 0's banners. ChooseClearBanner0 picks the normal or the rare one. ShowBanner0
 * places the actor, plays the music and runs the shared loop with DrawBanner0Layers as its only
 * hook. Each layer helper draws its part for the current ClearFrame and then moves its actor, so
 * draw order matters: the companion steps before the items read its position.
 */
#include "clear/banners0.h"

#include <array>
#include <cmath>

#include "clear/banner_frame.h"
#include "clear/goal_phase.h"
#include "clear/hand_over.h"
#include "files/results.h"
#include "model/stage_model.h"
#include "platform/keys.h"
#include "platform/pi.h"
#include "render/stage_frame.h"
#include "services/draw.h"
#include "services/frame.h"
#include "services/game_saves.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/surfaces.h"

namespace {

// 9.5 cells is 304 pixels; past it a figure is neither drawn nor moved again.
constexpr float kWalkOffX = 9.5f;  // the pair leaves the picture past this cell

// Which banner runs (the layers are called through a plain function).
struct TBanner0State {
  bool Rare = false;
};
// Set by ShowBanner0 before the loop, since the Layers pointer takes no argument.
TBanner0State Banner0;

constexpr std::array<TFirework, 5> kFireworks = {{
    {135, 153, 108, 128, false},
    {141, 523, 57, 128, false},
    {147, 56, 10, 128, false},
    {153, 286, 77, 128, false},
    {159, 410, 39, 128, false},
}};

int R(long double v) { return RoundToInt(static_cast<float>(v)); }
void Add(float& v, long double d) { v = static_cast<float>(static_cast<long double>(v) + d); }
void Sound(int effect) { PlaySoundEffect(SoundEffect(effect)); }
const plat::Bitmap& Sheet32() { return AssetSheet(shChara0Poses); }
// The silhouette helpers show the complement of their colour argument.
plat::Colour ShowGrey(int g) { return Grey(255 - g); }

// Outside the ranges x stays -1 and nothing is drawn. The warp-in shows row 0 cells 0 to 320,
// three frames each, and the warp-out from 194 shows the same cells in reverse. Between them the
// cells run from 0 to 256, hold, and run back down at four frames a cell.
void DrawLargeFigure(int f) {
  int row = 128, mask = 192, x = -1;
  if (f >= 50 && f <= 67) {
    if (f == 50) Sound(SndWarp);
    row = 0, mask = 64, x = 64 * ((f - 50) / 3);
  } else if (f >= 68 && f <= 85) {
    x = 0;
  } else if (f >= 86 && f <= 100) {
    if (f == 86) Sound(SndSwitch);
    x = 64 * ((f - 86) / 3);
  } else if (f >= 101 && f <= 164) {
    x = 256;
  } else if (f >= 165 && f <= 180) {
    x = 256 - 64 * ((f - 165) / 4);
  } else if (f >= 181 && f <= 193) {
    x = 0;
  } else if (f >= 194 && f <= 211) {
    if (f == 194) Sound(SndWarp);
    row = 0, mask = 64, x = 320 - 64 * ((f - 194) / 3);
  }
  if (x >= 0) BlitMasked(Sheet32(), x, row, mask, 64, 64, Back(), 288, 198);
}

void DrawLeadFigure(int f) {
  auto& S = Stage;
  int row = 256, mask = 288, x = 0;
  if (f <= 5)
    x = 0;
  else if (f <= 8)
    x = 32;
  else if (f <= 17)
    x = 64;
  else if (f <= 29)
    x = 32;
  else if (f <= 46)
    x = 96;
  else if (f <= 53)
    x = 128;
  else if (f <= 76)
    x = 160;
  else if (f <= 82)
    x = 192;
  else if (f <= 95)
    x = 96;
  else if (f <= 102)
    x = 32;
  else {
    row = 384, mask = 416;
    if (f <= 110)
      x = 128;
    else if (f <= 115)
      x = 160;
    else if (f <= 125)
      x = 128;
    else if (f <= 129)
      x = 192;
    else if (S.PlayerX <= kWalkOffX)
      x = 192 + 32 * (((f - 130) % 14) / 7);
    else
      return;  // walked off
  }
  const int px = R(32.0L * S.PlayerX) - (f >= 103 ? 6 : 0);
  BlitMasked(Sheet32(), x, row, mask, 32, 32, Back(), px, R(32.0L * S.PlayerY));
  if (f >= 126 && f <= 129)
    Add(S.PlayerX, -0.053L);
  else if (f >= 130)
    Add(S.PlayerX, 0.073L);
}

// The hop in frames 6 to 15 moves 0.1 cells left a frame, 0.2 up for four frames and 0.215 down
// for six. That is 1 cell left and 0.49 lower, so, starting 0.5 above the character, it ends near
// its row. It then steps in place up to 129 and walks 0.073 a frame from 130; p offsets the
// 6-frame cycle.
void DrawCompanion(int f, bool rare) {
  auto& C = Clear;
  int x = -1;
  bool walking = false;
  const int p = rare ? 83 : 82;
  if (f <= 5) {
    return;
  } else if (f <= 15) {
    if (f == 6) Sound(SndJump);
    x = 96;
  } else if (f <= 26) {
    if (f == 16) Sound(SndLand);
    x = 128;
  } else if (f <= 44) {
    x = 160;
  } else if (f <= 51) {
    x = 0;
  } else if (f <= 59) {
    x = 32;
  } else if (f <= (rare ? 78 : 76)) {
    x = 64;
  } else if (f <= (rare ? 84 : 81)) {
    x = 256;
  } else if (f <= 129) {
    x = 192 + 32 * (((f - p) % 6) / 3);
  } else if (C.BannerActorX <= kWalkOffX) {
    x = 192 + 32 * (((f - p) % 6) / 3);
    walking = true;
  } else {
    return;
  }
  BlitMasked(Sheet32(), x, 320, 352, 32, 32, Back(), R(32.0L * C.BannerActorX), R(32.0L * C.BannerActorY));
  if (f >= 6 && f <= 15) {
    Add(C.BannerActorX, -0.1L);
    Add(C.BannerActorY, f <= 9 ? -0.2L : 0.215L);
  } else if (walking) {
    Add(C.BannerActorX, 0.073L);
  }
}

// Four two-frame cells from two rows, at two fixed points.
void DrawSparklePair(int f) {
  if (f < 73 || f > 80) return;
  const int x = 16 * ((f - 73) / 2);
  const plat::Bitmap& sheet = AssetSheet(shLandSparkle);
  BlitMasked(sheet, x, 0, 16, 16, 16, Back(), 198, 250);
  BlitMasked(sheet, x, 32, 48, 16, 16, Back(), 241, 250);
}

// The item's geometry: its cell, where it rests and how it leaves.
struct TItemLook {
  int size;       // 12 or 32
  int column;     // 256 or 224
  int maskRow;    // 268 or 288
  int restLimit;  // 267 or 245
};

void DrawItemCell(const TItemLook& look, int x, int y) {
  BlitMasked(Sheet32(), look.column, 256, look.maskRow, look.size, look.size, Back(), x, y);
}

void DrawItemSilhouette(const TItemLook& look, int x, int y, int grey) {
  BlitSilhouette(Sheet32(), look.column, 256, look.maskRow, look.size, look.size, Back(), x, y, ShowGrey(grey));
}

void DrawSmallItem(int f) {
  const auto& C = Clear;
  const TItemLook look{12, 256, 268, 267};
  const long double bx = C.BannerActorX, by = C.BannerActorY;
  const int ix = R(32.0L * bx);
  const int y0 = 32 * R(by - 1.0L);
  const int yAbove = R(32.0L * (by - 1.0L));
  if (f >= 45 && f <= 56) {
    const int k = f - 45;
    // The shown grey rises from 0 to 231 while the ring's grey falls from 255 to 24, the ring
    // widening 1.45 pixels each side a frame.
    DrawItemSilhouette(look, ix + 9, yAbove + 24, 21 * k);
    DrawEllipse(Grey(255 - 21 * k), bsClear, pmMerge, static_cast<float>(32 * bx + 10.5L - 1.45L * k),
                static_cast<float>(32 * by - 7 - 1.45L * k), static_cast<float>(32 * bx + 19.5L + 1.45L * k),
                static_cast<float>(32 * by + 2 + 1.45L * k));
  } else if (f >= 57 && f <= 64) {
    DrawItemCell(look, ix + 9, yAbove + 24);
  } else if (f >= 65 && f <= 71) {
    DrawItemCell(look, ix + 9, y0 + 24 + 4 * (f - 65));
  } else if (f >= 72 && f <= 77) {
    const int k = f - 72;
    DrawItemCell(look, ix + 9 - k, y0 + 48 - R(5.0L * std::sin(k * kPi / 6.0L)));
  } else if (f >= 78 && f <= 129) {
    DrawItemCell(look, ix + 3, y0 + 48);
  } else if (f >= 130) {
    const int x = R(32.0L * (bx - 0.073L) + 3.0L);
    if (x <= look.restLimit) {
      DrawItemCell(look, x, y0 + 48);
    } else if (f <= 183) {
      DrawItemCell(look, look.restLimit, y0 + 48);
    } else if (f <= 189) {
      DrawItemCell(look, look.restLimit, y0 + 48);
      DrawItemSilhouette(look, look.restLimit, y0 + 48, 42 * (f - 183));
    } else if (f <= 201) {
      const int k = f - 190;
      const int rise = R(3.415L * k);
      StretchSilhouette(Sheet32(), look.column, 256, look.maskRow, 12 - k, 12 + rise, Back(),
                        look.restLimit + R(k / 2.0L), y0 + 48 - rise, 12, 12, ShowGrey(255 - 22 * k));
    }
  }
}

// The small item's phases with a 32-pixel cell. It drops 6 pixels a frame and lands with a sound
// on frame 72. It hops 11 pixels left, so frame 80 ends at ix - 14, the rest x. In the stretch it
// rises up to 53 pixels while shifting right by about half its lost width.
void DrawLargeItem(int f) {
  const auto& C = Clear;
  const TItemLook look{32, 224, 288, 245};
  const long double bx = C.BannerActorX, by = C.BannerActorY;
  const int ix = R(32.0L * bx);
  const int y1 = R(32.0L * (by - 1.0L));
  if (f >= 45 && f <= 56) {
    const int k = f - 45;
    DrawItemSilhouette(look, ix - 3, y1 + 3, 21 * k);
    DrawEllipse(Grey(255 - 21 * k), bsClear, pmMerge, static_cast<float>(32 * bx - 2 - 2.2L * k),
                static_cast<float>(32 * by - 28.25L - 2.2L * k), static_cast<float>(32 * bx + 28.5L + 2.2L * k),
                static_cast<float>(32 * by + 2.25L + 2.2L * k));
  } else if (f >= 57 && f <= 64) {
    DrawItemCell(look, ix - 3, y1 + 3);
  } else if (f >= 65 && f <= 72) {
    DrawItemCell(look, ix - 3, y1 + 3 + 6 * (f - 65));
    if (f == 72) Sound(SndLand);
  } else if (f >= 73 && f <= 80) {
    const int k = f - 73;
    DrawItemCell(look, ix - 3 - R(11.0L * k / 7.0L), y1 + 45 - R(8.5L * std::sin(k * kPi / 7.0L)));
  } else if (f >= 81 && f <= 129) {
    DrawItemCell(look, ix - 14, y1 + 45);
  } else if (f >= 130) {
    const int x = R(32.0L * (bx - 0.073L) - 14.0L);
    if (x <= look.restLimit) {
      DrawItemCell(look, x, y1 + 45);
    } else if (f <= 183) {
      DrawItemCell(look, look.restLimit, y1 + 45);
    } else if (f <= 189) {
      DrawItemCell(look, look.restLimit, y1 + 45);
      DrawItemSilhouette(look, look.restLimit, y1 + 45, 42 * (f - 183));
    } else if (f <= 201) {
      const int k = f - 190;
      const int rise = R(4.825L * k);
      StretchSilhouette(Sheet32(), look.column, 256, look.maskRow, 32 - R(32.0L * k / 12.0L), 32 + rise, Back(),
                        look.restLimit + R(32.0L * k / 24.0L), y1 + 45 - rise, 32, 32, ShowGrey(255 - 22 * k));
    }
  }
}

// Drawn in frames s to 129 only; the row switches by 80 every 5 frames.
void DrawOverheadSprite(int f, bool rare) {
  const int s = rare ? 84 : 82;
  if (f < s || f > 129) return;
  const int j = ((f - s) % 10) / 5;
  const int row = (rare ? 128 : 288) + 80 * j;
  const auto& C = Clear;
  BlitMasked(Sheet32(), 344, row, row + 40, 40, 40, Back(), R(32.0L * C.BannerActorX) - 12,
             R(32.0L * (static_cast<long double>(C.BannerActorY) - 1.0L)) + 2);
}

void Banner0Layers() { DrawBanner0Layers(Banner0.Rare); }

void ShowBanner0(bool rare) {
  auto& C = Clear;
  Banner0.Rare = rare;
  PrepareClearBanner();
  // In cells like the character, half a cell above it; the heroine banners keep this actor in
  // pixels.
  C.BannerActorX = Stage.PlayerX;
  C.BannerActorY = static_cast<float>(static_cast<long double>(Stage.PlayerY) - 0.5L);
  StartBannerMusic(kBanner0LeadInMs);
  TBannerSpec spec;
  spec.Length = kBanner0Length;
  spec.LetterFadeBase = kBanner0FadeBase;
  spec.Layers = Banner0Layers;
  RunBannerLoop(spec);
  if (rare && MainUnit.PlayMode == pmNormal) UnlockAchievement(acPekoeBigCake);
  HandOverAfterClear(0);
}

bool MarkSet(int k) { return MarkIsSet(mlClearVariant0, k); }

}  // namespace

void DrawBanner0Layers(bool rare) {
  const int f = Clear.ClearFrame;
  for (const TFirework& fw : kFireworks) DrawFirework(fw);
  DrawLargeFigure(f);
  DrawLeadFigure(f);
  DrawCompanion(f, rare);
  if (rare) DrawSparklePair(f);
  if (rare)
    DrawLargeItem(f);
  else
    DrawSmallItem(f);
  DrawOverheadSprite(f, rare);
}

void ShowClearBanner0A() { ShowBanner0(false); }
void ShowClearBanner0B() { ShowBanner0(true); }

// Outside normal play, v == 3 alone picks the rare banner. In normal play digit 1 forces the
// normal one and is checked before 2, which asks for the rare one. The rare banner needs mark 0,
// which the normal branch records, so the first normal-play clear shows the normal banner.
void ChooseClearBanner0() {
  int v = static_cast<int>(static_cast<long double>(NextRandom()) * 5.0L);
  if (MainUnit.PlayMode != pmNormal) {
    if (v == 3)
      ShowClearBanner0B();
    else
      ShowClearBanner0A();
    return;
  }
  if (plat::QueryKey(plat::vk::Digit(1)))
    v = 0;
  else if (plat::QueryKey(plat::vk::Digit(2)))
    v = 3;
  if (v == 3 && MarkSet(0)) {
    RememberResultMark(mlClearVariant0, 1);
    ShowClearBanner0B();
  } else {
    RememberResultMark(mlClearVariant0, 0);
    ShowClearBanner0A();
  }
}

void RunStageClear0() {
  if (RunGoalPhase(GoalStyleOf(0))) ChooseClearBanner0();
}
