/*
 * Draws the frames every STAGE CLEAR banner shares and runs their loop: PrepareClearBanner, then
 * StartBannerMusic, then RunBannerLoop with a TBannerSpec. Each loop frame draws the black fill,
 * letters, underline and the spec's Layers, presents, advances Clear.ClearFrame and then calls
 * AfterPresent. Every helper picks its phase from Clear.ClearFrame by frame ranges, and the motion
 * helpers change actor, sparkle and player positions in place.
 */
#include "clear/banner_frame.h"

#include <array>

#include "clear/goal_phase.h"
#include "media/oggplayer.h"
#include "model/stage_model.h"
#include "platform/clock.h"
#include "platform/raster.h"
#include "render/stage_frame.h"
#include "services/draw.h"
#include "services/form.h"
#include "services/frame.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/overlay.h"
#include "services/surfaces.h"
#include "services/wipes.h"

namespace {

// A letter zooms in from frame zoomStart, rests at restX and fades from the banner's fade base
// plus fadeOffset.
struct TBannerLetter {
  const char* text;
  int zoomStart;
  int zoomX;     // x in the first zoom frame
  int zoomStep;  // pixels per zoom frame
  int restX;
  int fadeOffset;
};

// In reading order.
constexpr std::array<TBannerLetter, 10> kLetters = {{
    {"S", 25, 55, 4, 135, 0},
    {"T", 33, 92, 4, 172, 4},
    {"A", 41, 129, 4, 209, 8},
    {"G", 49, 166, 4, 246, 11},
    {"E", 57, 203, 4, 283, 15},
    {"C", 65, 405, -3, 345, 19},
    {"L", 73, 442, -3, 382, 23},
    {"E", 81, 479, -3, 419, 27},
    {"A", 89, 516, -3, 456, 31},
    {"R", 97, 553, -3, 493, 35},
}};

// STAGE from its last letter back to S, then CLEAR.
constexpr std::array<int, 10> kLetterOrder = {4, 3, 2, 1, 0, 5, 6, 7, 8, 9};

// Add sums in long double and stores the result back to float, so every step is rounded to float.
int R(long double v) { return RoundToInt(static_cast<float>(v)); }
void Add(float& v, long double d) { v = static_cast<float>(static_cast<long double>(v) + d); }

constexpr int kZoomFrames = 20;
constexpr int kFadeFrames = 11;

// Zoom: k runs 0 to 19, the first argument falls from 160 to 46 and the grey rises from 15 to 243;
// S moves 55, 59, ... 131, then rests at 135 with 40 and white. Fade: the grey drops 25 a frame
// from 255 to 5, after which nothing is drawn.
void DrawLetter(const TBannerLetter& letter, int fadeBase, int f) {
  const int z = letter.zoomStart;
  const int d = fadeBase + letter.fadeOffset;
  if (f < z) return;
  if (f < z + kZoomFrames) {
    const int k = f - z;
    DrawText(160 - 6 * k, Grey(15 + 12 * k), letter.text, static_cast<float>(letter.zoomX + letter.zoomStep * k),
             kBannerLetterY);
  } else if (f < d) {
    DrawText(40, plat::kWhite, letter.text, static_cast<float>(letter.restX), kBannerLetterY);
  } else if (f < d + kFadeFrames) {
    const int j = f - d;
    DrawText(40, Grey(255 - 25 * j), letter.text, static_cast<float>(letter.restX), kBannerLetterY);
  }
}

}  // namespace

// Letters later in kLetterOrder are drawn over earlier ones where the zoomed letters overlap.
void DrawBannerLetters(int letterFadeBase) {
  const int f = Clear.ClearFrame;
  for (int i : kLetterOrder) DrawLetter(kLetters[i], letterFadeBase, f);
}

// The right end goes from 125 at frame 28 to 525 at frame 108. The full line stays until three
// frames past the fade base. Then the left end moves 10 right and the grey falls 6 per frame; with
// a base of 163 the fade runs from 166 to 206.
void DrawBannerUnderline(int letterFadeBase) {
  const int f = Clear.ClearFrame;
  const int u = letterFadeBase + 3;
  constexpr float y = kBannerUnderlineY;
  if (f >= 28 && f <= 108) {
    DrawLine(plat::kWhite, pmMerge, 120, y, static_cast<float>(120 + 5 * (f - 27)), y);
  } else if (f >= 109 && f < u) {
    DrawLine(plat::kWhite, pmMerge, 120, y, 530, y);
  } else if (f >= u && f <= u + 40) {
    const int j = f - u;
    DrawLine(Grey(255 - 6 * j), pmCopy, static_cast<float>(120 + 10 * j), y, 530, y);
  }
}

// Five star cells of two frames each, then six burst cells of three frames from F + 9, the last of
// them shown for only two.
void DrawFirework(const TFirework& fw) {
  const int f = Clear.ClearFrame;
  const int F = fw.StartFrame;
  if (f == F && !fw.Silent) PlaySoundEffect(SoundEffect(SndFirework));
  auto& back = Surfaces.BackBuffer;
  if (f >= F && f <= F + 8) {
    BlitMasked(AssetSheet(shStars), 32 * ((f - F) / 2), 120, 152, 32, 32, back, fw.BurstX + 16, fw.BurstY + 16);
  } else if (f >= F + 9 && f <= F + 25) {
    BlitMasked(AssetSheet(shBursts), 64 * ((f - F - 9) / 3), fw.BurstRow, 64, 64, 64, back, fw.BurstX, fw.BurstY);
  }
}

// Positions here are pixels. With 106 and 128 the glow's blue goes from 131 to 198. In the fade
// the two points near the actor close in one pixel each per two frames, while the blue falls 4 a
// frame from 255 to 19 by frame 187.
void DrawBannerWedge(int glowFirst, int fadeFirst, int fadeLast) {
  const int f = Clear.ClearFrame;
  const long double px = Clear.BannerActorX, py = Clear.BannerActorY;
  constexpr float kTipX = 672.0f, kTipY = 337.0f;
  if (f >= glowFirst && f < fadeFirst) {
    const int u = f - glowFirst + 1;
    const plat::Colour c = plat::Rgb(18 + u, 18 + u, R(3.2L * u + 128.0L));
    FillTriangle(c, pmMerge, static_cast<float>(px + 32), static_cast<float>(py + 29),
                 static_cast<float>(px + 36 + u / 6), static_cast<float>(py + 38 + u / 4), kTipX, kTipY, kTipX, kTipY);
  } else if (f >= fadeFirst && f <= fadeLast) {
    const int w = (f - fadeFirst) / 2;
    const plat::Colour c = plat::Rgb(45 - w, 45 - w, 255 - 4 * (f - fadeFirst));
    FillTriangle(c, pmMerge, static_cast<float>(px + 12 + w), static_cast<float>(py + 9 + w),
                 static_cast<float>(px + 54 - w), static_cast<float>(py + 58 - w), kTipX, kTipY, kTipX, kTipY);
  }
}

// Positions are kept in cells, so the actor's pixels are divided by 32. Nothing is drawn on the
// spawn frame, and a reused slot starts afresh.
void DrawBannerSparkles(const std::array<TBannerSparkle, 10>& table) {
  auto& C = Clear;
  const int f = C.ClearFrame;
  for (const TBannerSparkle& s : table) {
    auto& x = C.BannerSparkX[static_cast<std::size_t>(s.slot)];
    auto& y = C.BannerSparkY[static_cast<std::size_t>(s.slot)];
    if (f == s.spawn) {
      const long double ox =
          s.nearActor ? static_cast<long double>(C.BannerActorX) / 32.0L : static_cast<long double>(Stage.PlayerX);
      const long double oy =
          s.nearActor ? static_cast<long double>(C.BannerActorY) / 32.0L : static_cast<long double>(Stage.PlayerY);
      x = static_cast<float>(ox + s.dx);
      y = static_cast<float>(oy + s.dy);
    } else if (f >= s.first && f <= s.last) {
      BlitMasked(AssetSheet(shSparkle), 15 * ((f - s.base) / 3), 0, 15, 15, 15, Surfaces.BackBuffer, R(32.0L * x),
                 R(32.0L * y));
      Add(x, 0.08L);
      Add(y, 0.04L);
    }
  }
}

// Runs after ClearFrame has advanced. The character's cell steps equal the actor's pixel steps:
// 0.375 cells is 12 pixels and 0.5 is 16, so from frame 128 both move as one.
void MoveHeroineFlight() {
  auto& C = Clear;
  auto& S = Stage;
  const int g = C.ClearFrame;
  if (g >= 106 && g <= 127) {
    Add(C.BannerActorX, -16.0L);
    Add(C.BannerActorY, -4.0L);
  } else if (g == 128) {
    Add(C.BannerActorX, -12.0L);
    Add(C.BannerActorY, -3.0L);
    Add(S.PlayerX, -0.375L);
    Add(S.PlayerY, -0.09375L);
  } else if (g >= 129 && g <= 159) {
    Add(C.BannerActorX, -16.0L);
    Add(C.BannerActorY, -4.0L);
    Add(S.PlayerX, -0.5L);
    Add(S.PlayerY, -0.125L);
  }
}

void DrawFireworks(const std::array<TFirework, 5>& set) {
  for (const TFirework& fw : set) DrawFirework(fw);
}

void PrepareClearBanner() {
  Wipes.WipeCount = 0;
  Clear.ClearFrame = 0;
  plat::FillRect(Surfaces.StaticLayer, 0, 0, 646, 446, plat::kBlack);
}

// FrameElapsed is the time since the last FrameStart: after 100 ms the wait is 342, after 442 or
// more there is none. The lead-in is waited only in sound mode 1.
void StartBannerMusic(int leadInMs) {
  auto& M = MainUnit;
  PlayMusic(FunTrack);
  M.FrameEnd = plat::TimeMs();
  M.FrameElapsed = static_cast<std::int32_t>(M.FrameEnd - M.FrameStart);
  if (M.FrameElapsed < kBannerOpeningMs) WaitMs(kBannerOpeningMs - M.FrameElapsed);
  if (M.SoundMode == 1) {
    if (Music.OggPlayer) {
      Music.OggPlayer->SetSlotVolume(0, 1.0f);
      Music.OggPlayer->PlaySlot(0, false);
    }
    WaitMs(leadInMs);
  }
}

void DrawBannerPicture(const TBannerSpec& spec) {
  DrawBox(plat::kBlack, bsSolid, pmCopy, 0, 0, kScreenWidth, kScreenHeight);
  DrawBannerLetters(spec.LetterFadeBase);
  DrawBannerUnderline(spec.LetterFadeBase);
  if (spec.Layers) spec.Layers();
}

// While Suspended is non-zero nothing is drawn and ClearFrame holds, but messages and waits go on.
// The return follows the frame that reaches Length, skipping that frame's focus check, messages
// and wait.
void RunBannerLoop(const TBannerSpec& spec) {
  auto& M = MainUnit;
  while (M.QuitRequested == 0) {
    M.FrameStart = plat::BeginFrame();
    PollInput();  // no key acts on the banner
    if (M.Suspended == 0) {
      DrawBannerPicture(spec);
      DrawFrameOverlay();
      PresentBackBuffer();
      Clear.ClearFrame += 1;
      if (spec.AfterPresent) spec.AfterPresent();
      if (Clear.ClearFrame >= spec.Length) return;
    }
    TrackWindowFocus();
    ProcessMessages();
    WaitForFrameEnd();
  }
}
