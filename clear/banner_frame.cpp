#include "clear/banner_frame.h"

#include <array>

#include "clear/goal_phase.h"
#include "media/oggplayer.h"
#include "platform/clock.h"
#include "platform/raster.h"
#include "render/stage_frame.h"
#include "shell/draw.h"
#include "shell/input.h"
#include "shell/form.h"
#include "shell/frame.h"
#include "shell/main_unit.h"
#include "shell/music.h"
#include "shell/overlay.h"
#include "shell/surfaces.h"
#include "shell/wipes.h"

namespace {

struct TBannerLetter {
  const char* text;
  int zoomStart;
  int zoomX;   // x in the first zoom frame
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

constexpr int kZoomFrames = 20;
constexpr int kFadeFrames = 11;

void DrawLetter(const TBannerLetter& letter, int fadeBase, int f) {
  const int z = letter.zoomStart;
  const int d = fadeBase + letter.fadeOffset;
  if (f < z) return;
  if (f < z + kZoomFrames) {
    const int k = f - z;
    DrawText(160 - 6 * k, Grey(15 + 12 * k), letter.text,
             static_cast<float>(letter.zoomX + letter.zoomStep * k), kBannerLetterY);
  } else if (f < d) {
    DrawText(40, plat::kWhite, letter.text, static_cast<float>(letter.restX), kBannerLetterY);
  } else if (f < d + kFadeFrames) {
    const int j = f - d;
    DrawText(40, Grey(255 - 25 * j), letter.text, static_cast<float>(letter.restX),
             kBannerLetterY);
  }
}

}  // namespace

void DrawBannerLetters(int letterFadeBase) {
  const int f = Clear.ClearFrame;
  for (int i : kLetterOrder) DrawLetter(kLetters[i], letterFadeBase, f);
}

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

void DrawFirework(const TFirework& fw) {
  const int f = Clear.ClearFrame;
  const int F = fw.StartFrame;
  if (f == F && !fw.Silent) PlaySoundEffect(SoundEffect(SndFirework));
  auto& back = Surfaces.BackBuffer;
  if (f >= F && f <= F + 8) {
    BlitMasked(DataSheet(20), 32 * ((f - F) / 2), 120, 152, 32, 32, back, fw.BurstX + 16,
               fw.BurstY + 16);
  } else if (f >= F + 9 && f <= F + 25) {
    BlitMasked(DataSheet(30), 64 * ((f - F - 9) / 3), fw.BurstRow, 64, 64, 64, back, fw.BurstX,
               fw.BurstY);
  }
}

void PrepareClearBanner() {
  Wipes.WipeCount = 0;
  Clear.ClearFrame = 0;
  plat::FillRect(Surfaces.StaticLayer, 0, 0, 646, 446, plat::kBlack);
}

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
