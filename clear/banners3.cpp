/*
 * Plays character 3's STAGE CLEAR banner after a goal phase that returned true, then the
 * hand-over. ShowClearBanner3 prepares the frame, starts the music and stores the character's cell
 * position as the rings' fixed centre. It then gives the shared banner loop two callbacks.
 * DrawBanner3Layers draws the layers of the current ClearFrame. MoveBanner3Actors then lifts the
 * character. The state lives in Clear and Stage: PlayerX/Y in cells places the sprite,
 * BannerSparkX/Y keep the sparkles between frames, and SpinFrame is the sprite column.
 */
#include "clear/banners3.h"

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

// Narrows to float first, so long double pixel values are rounded by RoundToInt like every float
// position.
int R(long double v) { return RoundToInt(static_cast<float>(v)); }
// Sums in long double and stores the result back as float.
void Add(float& v, long double d) { v = static_cast<float>(static_cast<long double>(v) + d); }

// The launch: cells a frame upward, from the end of the hit frame on.
constexpr long double kLaunchStep = 0.65L;

// The trail: sparkle i takes its place in frame `start` beside the rising
// character and is shown in the 16 frames after it, sinking as it goes.
struct TSparkle3 {
  // Capture frame; the sparkle is drawn in frames start+1 to start+16.
  int start;
  // Offset in cells from PlayerX/PlayerY at the capture frame.
  long double dx, dy;
};

// Starts four frames apart, so the last sparkle is drawn in frames 187-202, inside the 220-frame
// banner.
constexpr std::array<TSparkle3, 5> kSparkles = {{
    {170, 0.5L, 0.5L},
    {174, 0.0L, 1.45L},
    {178, 0.75L, 2.4L},
    {182, 0.2L, 3.35L},
    {186, 0.42L, 4.3L},
}};
// With k from 0 to 15, k/3 runs 0-5, so six sheet columns each show for three frames.
constexpr int kSparkleFrames = 16;
// In cells per drawn frame: 16 × 0.08 = 1.28 cells, about 41 px over a sparkle's life.
constexpr long double kSparkleSink = 0.08L;

// The four sparks fly apart from fixed screen points.
constexpr int kSparkFirst = 171;
// Frames 171-195 give k 0-24, so k/4 picks sheet columns 0-6.
constexpr int kSparkLast = 195;
// From the hit to frame 190, k runs 0-20 and the grey falls from 255 to 15, never below zero.
constexpr int kRingFirst = kBanner3HitFrame;
constexpr int kRingLast = 190;

// Each frame draws three outlines one pixel apart, half-width 25k+i and half-height 4k+i. At k=0
// they are 0-2 px wide; at k=20 about 500 px.
void DrawRings(int f) {
  if (f < kRingFirst || f > kRingLast) return;
  const auto& C = Clear;
  const int k = f - kRingFirst;
  const plat::Colour colour = Grey(255 - 12 * k);
  // Centred under the character's feet as it stood at the banner's entry.
  const long double cx = static_cast<long double>(C.BannerActorX) * 32.0L + 16.0L;
  // 32Y+44 lies 12 px below the bottom of the 32 px sprite.
  const long double cy = static_cast<long double>(C.BannerActorY) * 32.0L + 44.0L;
  for (int i = 0; i < 3; ++i)
    DrawEllipse(colour, bsClear, pmCopy, static_cast<float>(cx - i - 25 * k), static_cast<float>(cy - i - 4 * k),
                static_cast<float>(cx + i + 25 * k), static_cast<float>(cy + i + 4 * k));
}

void DrawSparkles(int f) {
  auto& C = Clear;
  const auto& S = Stage;
  const plat::Bitmap& sheet = AssetSheet(shSparkle);
  for (std::size_t i = 0; i < kSparkles.size(); ++i) {
    const TSparkle3& s = kSparkles[i];
    float& x = C.BannerSparkX[i];
    float& y = C.BannerSparkY[i];
    if (f == s.start) {
      x = static_cast<float>(static_cast<long double>(S.PlayerX) + s.dx);
      y = static_cast<float>(static_cast<long double>(S.PlayerY) + s.dy);
    }
    // At the capture frame k is -1, so a freshly captured sparkle waits one frame before it is
    // drawn.
    const int k = f - (s.start + 1);
    if (k < 0 || k >= kSparkleFrames) continue;
    // Cells are 15 × 15 px; the positions are in cells, hence the factor 32.
    BlitMasked(sheet, 15 * (k / 3), 0, 15, 15, 15, Back(), R(32.0L * x), R(32.0L * y));
    // Sinks after drawing, so the first drawn position is exactly the captured one.
    Add(y, kSparkleSink);
  }
}

void DrawSparks(int f) {
  // The four sparks start at (272,227), (272,257), (312,227) and (312,257). Each frame the left
  // pair moves 2 px left, the right pair 2 px right, the upper pair 1 px up and the lower pair 1
  // px down.
  if (f < kSparkFirst || f > kSparkLast) return;
  const int k = f - kSparkFirst;
  const plat::Bitmap& sheet = AssetSheet(shStars);
  const int column = 32 * (k / 4);
  BlitMasked(sheet, column, 120, 152, 32, 32, Back(), 272 - 2 * k, 227 - k);
  BlitMasked(sheet, column, 120, 152, 32, 32, Back(), 272 - 2 * k, 257 + k);
  BlitMasked(sheet, column, 120, 152, 32, 32, Back(), 312 + 2 * k, 227 - k);
  BlitMasked(sheet, column, 120, 152, 32, 32, Back(), 312 + 2 * k, 257 + k);
}

// Faster and faster: every 4th frame, then every 3rd, every 2nd, every one.
bool SpinStepsIn(int f) {
  // Frames 0-44 step on multiples of 4, 45-84 on multiples of 3, 85-119 on even frames, and from
  // 120 on every frame.
  if (f <= 44) return f % 4 == 0;
  if (f <= 84) return f % 3 == 0;
  if (f <= 119) return f % 2 == 0;
  return true;
}

void DrawCharacter(int f) {
  auto& C = Clear;
  const auto& S = Stage;
  BlitMasked(AssetSheet(shChara3), 32 * C.SpinFrame, 576, 608, 32, 32, Back(), R(32.0L * S.PlayerX),
             R(32.0L * S.PlayerY));
  // The column advances after the draw and wraps 7→0, so frame f shows the column set by the
  // frames before it.
  if (SpinStepsIn(f)) C.SpinFrame = static_cast<std::uint8_t>((C.SpinFrame + 1) % 8);
}

}  // namespace

void DrawBanner3Layers() {
  const int f = Clear.ClearFrame;
  // The hit sound plays only on frame 170; the character is drawn last, over the rings and
  // effects.
  if (f == kBanner3HitFrame) PlaySoundEffect(SoundEffect(SndBannerHit));
  DrawRings(f);
  DrawSparkles(f);
  DrawSparks(f);
  DrawCharacter(f);
}

void MoveBanner3Actors() {
  // Runs after the present, so the first lift follows frame 170: 0.65 cell, or 20.8 px, upward per
  // frame.
  if (Clear.ClearFrame > kBanner3HitFrame) Add(Stage.PlayerY, -kLaunchStep);
}

void ShowClearBanner3() {
  PrepareClearBanner();
  StartBannerMusic(kBanner3LeadInMs);
  // Captured before the loop, so the rings stay put while PlayerY rises.
  Clear.BannerActorX = Stage.PlayerX;
  Clear.BannerActorY = Stage.PlayerY;
  TBannerSpec spec;
  spec.Length = kBanner3Length;
  spec.LetterFadeBase = kBanner3FadeBase;
  spec.Layers = DrawBanner3Layers;
  spec.AfterPresent = MoveBanner3Actors;
  RunBannerLoop(spec);
  HandOverAfterClear(3);
}

void RunStageClear3() {
  if (RunGoalPhase(GoalStyleOf(3))) ShowClearBanner3();
}
