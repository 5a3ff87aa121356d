/*
 * Runs Varro's three banners through one shared runner, RunHeroineVarroBanner, which takes a layer
 * callback and a post-present motion callback for each variant. The prop's position is kept in
 * pixels in Clear.BannerActorX/Y, and the character's in cells in Stage.PlayerX/Y. 4B and 4C first
 * place the prop, and run nothing more if a quit is then pending. 4C afterwards reads ClearFrame
 * to decide on the achievement. The events are keyed to ClearFrame, with the hit sound on frame
 * 127 in every variant.
 */
#include "clear/banners4.h"

#include <array>

#include "clear/banners1.h"
#include "clear/goal_phase.h"
#include "clear/heroine_varro_banner.h"
#include "files/results.h"
#include "model/stage_model.h"
#include "render/stage_frame.h"
#include "services/draw.h"
#include "services/game_saves.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/surfaces.h"

namespace {

// Sums in long double and stores the result back as float.
void Add(float& v, long double d) { v = static_cast<float>(static_cast<long double>(v) + d); }
// In these banners BannerActorX/Y are pixels, so they are only rounded.
int PropPx() { return RoundToInt(Clear.BannerActorX); }
int PropPy() { return RoundToInt(Clear.BannerActorY); }

void HitSound(int f) {
  if (f == 127) PlaySoundEffect(SoundEffect(SndBannerHit));
}

// Varro's strike pose, held from frame 100 until the hit.
void DrawStrikePose() {
  // A 32 × 32 cell at x 276, with sprite row 320 and mask row 352.
  BlitMasked(AssetSheet(shChara4), 276, 320, 352, 32, 32, Back(), BannerPlayerPx(), BannerPlayerPy());
}

// ---- 4A ----

constexpr std::array<TBannerSparkle, 10> kSparkles4A = {{
    {0, 109, true, -0.5L, 0.5L, 110, 125, 110},
    {1, 114, true, 0.05L, 0.7L, 115, 130, 115},
    {2, 119, true, 0.5L, 1.3L, 120, 135, 120},
    {3, 124, true, 0.95L, 0.7L, 125, 140, 125},
    {4, 129, true, 1.4L, 0.3L, 130, 145, 130},
    {0, 134, false, 1.4L, 1.0L, 135, 150, 135},
    {1, 139, false, 1.85L, 1.8L, 140, 155, 140},
    {2, 144, false, 2.3L, 0.6L, 145, 160, 145},
    {3, 149, false, 2.75L, 1.6L, 150, 165, 150},
    {4, 154, false, 3.2L, 1.1L, 155, 170, 155},
}};

// A 32 × 36 cell at x 240, with rows 128 and 164, at the prop's rounded pixel position.
void DrawProp4A() { BlitMasked(AssetSheet(shEffects), 240, 128, 164, 32, 36, Back(), PropPx(), PropPy()); }

// ---- 4C ----

struct TTrailCell {
  int k;       // cell k of the star's row
  int offset;  // pixels behind the head along the diagonal
  // The frame range in which the cell is drawn, both ends included.
  int first, last;
};

// From the farthest cell to the nearest.
constexpr std::array<TTrailCell, 6> kStarTrail = {{
    {6, 123, 118, 133},
    {5, 105, 117, 132},
    {4, 86, 116, 131},
    {3, 66, 115, 130},
    {2, 45, 114, 129},
    {1, 23, 113, 128},
}};

// Each cell is drawn offset px right and up from the head, behind it on its fall. The farthest
// cell is drawn first so the nearer ones cover it. The cells appear one frame apart from frame
// 113, and each lasts 16 frames.
void DrawStarTrail(int f) {
  for (const TTrailCell& t : kStarTrail) {
    if (f < t.first || f > t.last) continue;
    BlitMasked(AssetSheet(shStars), 32 * t.k, 184, 216, 32, 32, Back(), PropPx() + t.offset, PropPy() - t.offset);
  }
}

void DrawStarHeadOrImpact(int f) {
  if (f >= 112 && f <= 127) {
    BlitMasked(AssetSheet(shStars), 0, 184, 216, 32, 32, Back(), PropPx(), PropPy());
  } else if (f >= 128 && f <= 141) {
    // Frames 128-133 give cells 0,0,0,1,1,1; frames 134-141 give 2,2,3,3,4,4,5,5, so the burst
    // speeds up.
    const int cell = f <= 133 ? (f - 128) / 3 : (f - 130) / 2;
    BlitMasked(AssetSheet(shChara4), 64 * cell, 1048, 1112, 64, 64, Back(), 274, 204);
  }
}

}  // namespace

void DrawBanner4ALayers() {
  const int f = Clear.ClearFrame;
  DrawBannerWedge(109, 129, 190);
  DrawBannerSparkles(kSparkles4A);
  DrawFireworks(kFireworks4);
  if (f >= 110 && f <= 206) DrawProp4A();
  // Opening pose to frame 106, strike pose over frames 107-127, spin after the hit.
  if (f <= 106) {
    DrawOpeningPose(4);
  } else if (f <= 127) {
    DrawStrikePose();
    DrawProp4A();  // the prop covers him as it strikes
  } else {
    DrawVarroSpin(928, 126);
  }
  DrawVarroImpactBurst(280, 210);
  HitSound(f);
}

void MoveBanner4A() {
  auto& C = Clear;
  auto& S = Stage;
  const int g = C.ClearFrame;
  // The prop moves for frames 109-162: 53 steps of 16 px and one of 12 px, 860 px left in all.
  if (g < 109 || g > 162) return;
  if (g == 129) {
    Add(C.BannerActorX, -12.0L);
    Add(C.BannerActorY, -3.0L);
  } else {
    Add(C.BannerActorX, -16.0L);
    Add(C.BannerActorY, -4.0L);
  }
  // From frame 128 the character drifts about 12 px left and 10 px up per frame.
  if (g >= 128) {
    Add(S.PlayerX, -0.3748L);
    Add(S.PlayerY, -0.3148L);
  }
}

void StartBanner4B() {
  auto& C = Clear;
  // Adds to the value the actor already holds. Y becomes the character's row in pixels less 3; for
  // example PlayerY 7 gives 221.
  Add(C.BannerActorX, 62.0L);
  C.BannerActorY = static_cast<float>(32 * RoundToInt(Stage.PlayerY) - 3);
}

void DrawBanner4BLayers() {
  auto& C = Clear;
  const int f = C.ClearFrame;
  DrawFireworks(kFireworks4);
  if (f >= 110 && f <= 206) {
    // A 64 × 64 effect cycling five columns, 32 px right of and 16 px above the prop; at f=110 it
    // shows column 1.
    BlitMasked(AssetSheet(shEffects), 64 * ((f - 104) % 5), 208, 272, 64, 64, Back(), PropPx() + 32, PropPy() - 16);
    // The prop's columns run backwards from x 224 in steps of 32; at f=110, 14%8=6 gives x 32.
    BlitMasked(AssetSheet(shEffects), 224 - 32 * ((f - 96) % 8), 336, 372, 32, 32, Back(), PropPx(), PropPy());
    // The prop rolls on while it is drawn, so it holds while the window
    // is inactive like the rest of the banner.
    Add(C.BannerActorX, f == 128 ? -16.5L : -21.5L);
  }
  // 4B has no strike pose; the opening pose holds until the hit.
  if (f <= 127)
    DrawOpeningPose(4);
  else
    DrawVarroSpin(928, 126);
  DrawVarroImpactBurst(280, 204);
  HitSound(f);
}

void MoveBanner4B() {
  const int g = Clear.ClearFrame;
  // Frames 128-163 move the character 0.45 and 0.29 cell per frame, about 14.4 and 9.3 px.
  if (g >= 128 && g <= 163) {
    Add(Stage.PlayerX, -0.45L);
    Add(Stage.PlayerY, -0.29L);
  }
}

void StartBanner4C() {
  auto& C = Clear;
  // The star starts 248 px right of and 248 px above the character, on a 45° diagonal.
  C.BannerActorX = static_cast<float>(32.0L * Stage.PlayerX + 248.0L);
  C.BannerActorY = static_cast<float>(32.0L * Stage.PlayerY - 248.0L);
}

void DrawBanner4CLayers() {
  const int f = Clear.ClearFrame;
  DrawFireworks(kFireworks4);
  if (f <= 127)
    DrawOpeningPose(4);
  else
    DrawVarroSpin(1008, 128);
  DrawStarTrail(f);
  DrawStarHeadOrImpact(f);
  HitSound(f);
}

void MoveBanner4C() {
  auto& C = Clear;
  auto& S = Stage;
  const int g = C.ClearFrame;
  // 24 steps of 14 px each along that diagonal.
  if (g >= 111 && g <= 134) {
    Add(C.BannerActorX, -14.0L);
    Add(C.BannerActorY, 14.0L);
  }
  // The character starts drifting after the impact begins, in frames 131-164.
  if (g >= 131 && g <= 164) {
    Add(S.PlayerX, -0.3772L);
    Add(S.PlayerY, -0.3172L);
  }
}

void ShowClearBanner4A() { RunHeroineVarroBanner(4, DrawBanner4ALayers, MoveBanner4A); }

void ShowClearBanner4B() {
  StartBanner4B();
  // A quit request stops the banner from starting.
  if (MainUnit.QuitRequested != 0) return;
  RunHeroineVarroBanner(4, DrawBanner4BLayers, MoveBanner4B);
}

void ShowClearBanner4C() {
  StartBanner4C();
  if (MainUnit.QuitRequested != 0) return;
  // ClearFrame as the runner left it shows how far the banner got.
  RunHeroineVarroBanner(4, DrawBanner4CLayers, MoveBanner4C);
  // Only a banner played to its last frame in normal play counts.
  if (Clear.ClearFrame >= kBanner4Length && MainUnit.PlayMode == pmNormal) UnlockAchievement(acVarroShootingStar);
}
