/*
 * Character 2's banner. After the goal phase, PrepareClearBanner2 resets the banner and places the
 * mount. ShowClearBanner2 then starts the music, runs the loop with these layers and the shared
 * heroine flight, and hands over. Clear.SpinFrame holds the character's turning column.
 */
#include "clear/banners2.h"

#include <array>

#include "clear/banner_frame.h"
#include "clear/goal_phase.h"
#include "clear/hand_over.h"
#include "model/stage_model.h"
#include "render/stage_frame.h"
#include "services/draw.h"
#include "services/music.h"
#include "services/surfaces.h"

namespace {

int R(long double v) { return RoundToInt(static_cast<float>(v)); }

// Cycles 0 to 3; it starts at 1, set by PrepareClearBanner2.
void StepTurn() { Clear.SpinFrame = static_cast<std::uint8_t>((Clear.SpinFrame + 1) % 4); }

// The turn advances only on drawn frames. It steps after frames 6, 13, ... up to 83, then on even
// frames up to 96. From frame 106 the mount is drawn at BannerActorX/Y in pixels, and from 128 a
// single cell shows both.
void DrawCharacterAndMount(int f) {
  auto& C = Clear;
  const auto& S = Stage;
  const plat::Bitmap& sheet = AssetSheet(shChara2Front);
  const int px = R(32.0L * S.PlayerX);
  const int py = R(32.0L * S.PlayerY);
  if (f <= 83) {
    // The slow turn: a new column every 7 frames.
    BlitMasked(sheet, 32 * C.SpinFrame, 64, 96, 32, 32, Back(), px, py);
    if (f % 7 == 6) StepTurn();
  } else if (f <= 97) {
    // The fast turn: a column every 2 frames.
    BlitMasked(sheet, 32 * C.SpinFrame, 0, 32, 32, 32, Back(), px, py);
    if (f % 2 == 0) StepTurn();
  } else if (f <= 99) {
    BlitMasked(sheet, 0, 0, 32, 32, 32, Back(), px, py);  // still
  } else if (f <= 106) {
    BlitMaskedX(sheet, 0, 64, 128, 32, 32, Back(), px, py);  // first pose
  } else if (f <= 127) {
    BlitMaskedX(sheet, 32, 96, 128, 32, 32, Back(), px, py);  // second pose
    BlitMaskedX(sheet, 64, 96, 160, 32, 32, Back(), R(C.BannerActorX), R(C.BannerActorY));
  } else {
    BlitMaskedX(sheet, 0, 32, 160, 32, 32, Back(), px, py);  // riding the mount
  }
}

}  // namespace

void DrawBanner2Layers() {
  DrawBannerWedge(106, 128, 187);
  DrawBannerSparkles(kHeroineSparkles);
  DrawFireworks(kFireworksSounding);
  DrawCharacterAndMount(Clear.ClearFrame);
}

void MoveBanner2Actors() { MoveHeroineFlight(); }

void PrepareClearBanner2() {
  PrepareClearBanner();
  Clear.BannerActorX = kBanner2MountStartX;
  Clear.BannerActorY = kBanner2MountStartY;
  Clear.SpinFrame = 1;
}

void ShowClearBanner2() {
  StartBannerMusic(kBanner2LeadInMs);
  TBannerSpec spec;
  spec.Length = kBanner2Length;
  spec.LetterFadeBase = kBanner2FadeBase;
  spec.Layers = DrawBanner2Layers;
  spec.AfterPresent = MoveBanner2Actors;
  RunBannerLoop(spec);
  HandOverAfterClear(2);
}

void RunStageClear2() {
  if (!RunGoalPhase(GoalStyleOf(2))) return;
  PrepareClearBanner2();
  ShowClearBanner2();
}
