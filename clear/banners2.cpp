#include "clear/banners2.h"

#include <array>
#include <functional>
#include <utility>

#include "clear/banner_frame.h"
#include "clear/banners1.h"
#include "clear/banners3.h"
#include "clear/clear_screens.h"
#include "clear/goal_phase.h"
#include "clear/hand_over.h"
#include "render/stage_frame.h"
#include "shell/draw.h"
#include "shell/music.h"
#include "shell/screens.h"
#include "shell/surfaces.h"
#include "stage/model/stage_model.h"

namespace {

int R(long double v) { return RoundToInt(static_cast<float>(v)); }
void Add(float& v, long double d) { v = static_cast<float>(static_cast<long double>(v) + d); }
plat::Bitmap& Back() { return Surfaces.BackBuffer; }

// The far corner of the light wedge, beyond the right edge.
constexpr float kWedgeTipX = 672.0f;
constexpr float kWedgeTipY = 337.0f;

// The sparkles: ten of them share the five entries, each entry serving two
// one after the other. In its start frame a sparkle takes its place,
// relative to the mount (pixels / 32) or to the character (cells); it is
// shown from `first` to `last`, its column counting from `columnBase`.
struct TSparkle2 {
  int entry;
  int start;
  bool fromMount;
  long double dx, dy;
  int first, last;
  int columnBase;
};

constexpr std::array<TSparkle2, 10> kSparkles = {{
    {0, 106, true, -0.5L, 0.5L, 107, 122, 107},
    {1, 111, true, 0.05L, 0.7L, 112, 127, 112},
    {2, 116, true, 0.5L, 1.3L, 117, 132, 117},
    {3, 121, true, 0.95L, 0.7L, 122, 137, 122},
    {4, 126, true, 1.4L, 0.3L, 127, 142, 127},
    {0, 131, false, 1.4L, 1.0L, 132, 147, 131},
    {1, 136, false, 1.85L, 1.8L, 137, 149, 136},
    {2, 141, false, 2.3L, 0.6L, 142, 157, 142},
    {3, 146, false, 2.75L, 1.6L, 147, 162, 147},
    {4, 151, false, 3.2L, 1.1L, 152, 167, 152},
}};

// Each sparkle drifts this far a frame (cells) after it is drawn.
constexpr long double kSparkleDriftX = 0.08L;
constexpr long double kSparkleDriftY = 0.04L;

// This banner's fireworks burst from row 0 of their sheet.
constexpr std::array<TFirework, 5> kFireworks = {{
    {120, 60, 18, 0, false},
    {126, 406, 116, 0, false},
    {132, 512, 14, 0, false},
    {138, 176, 73, 0, false},
    {144, 302, 29, 0, false},
}};

void DrawLightWedge(int f) {
  const auto& C = Clear;
  const long double ax = C.ClearPropX, ay = C.ClearPropY;
  if (f >= 106 && f <= 127) {
    // Coming in: widening and brightening.
    const int k = f - 105;
    const plat::Colour colour = plat::Rgb(k + 18, k + 18, R(3.2L * k + 128.0L));
    FillTriangle(colour, pmMerge, static_cast<float>(ax + 32), static_cast<float>(ay + 29),
                 static_cast<float>(ax + 36 + k / 6), static_cast<float>(ay + 38 + k / 4),
                 kWedgeTipX, kWedgeTipY, kWedgeTipX, kWedgeTipY);
  } else if (f >= 128 && f <= 187) {
    // Flying off: the near points close in (and cross) while it darkens.
    const int h = (f - 128) / 2;
    const plat::Colour colour = plat::Rgb(45 - h, 45 - h, 255 - 4 * (f - 128));
    FillTriangle(colour, pmMerge, static_cast<float>(ax + 12 + h), static_cast<float>(ay + 9 + h),
                 static_cast<float>(ax + 54 - h), static_cast<float>(ay + 58 - h), kWedgeTipX,
                 kWedgeTipY, kWedgeTipX, kWedgeTipY);
  }
}

void DrawSparkles(int f) {
  auto& C = Clear;
  const auto& S = Stage;
  const plat::Bitmap& sheet = DataSheet(9);
  for (const TSparkle2& s : kSparkles) {
    float& x = C.ClearSparkleX[static_cast<std::size_t>(s.entry)];
    float& y = C.ClearSparkleY[static_cast<std::size_t>(s.entry)];
    if (f == s.start) {
      if (s.fromMount) {
        x = static_cast<float>(static_cast<long double>(C.ClearPropX) / 32.0L + s.dx);
        y = static_cast<float>(static_cast<long double>(C.ClearPropY) / 32.0L + s.dy);
      } else {
        x = static_cast<float>(static_cast<long double>(S.PlayerX) + s.dx);
        y = static_cast<float>(static_cast<long double>(S.PlayerY) + s.dy);
      }
    }
    if (f < s.first || f > s.last) continue;
    BlitMasked(sheet, 15 * ((f - s.columnBase) / 3), 0, 15, 15, 15, Back(), R(32.0L * x),
               R(32.0L * y));
    Add(x, kSparkleDriftX);
    Add(y, kSparkleDriftY);
  }
}

void StepTurn() { Clear.ClearSpriteFrame = static_cast<std::uint8_t>((Clear.ClearSpriteFrame + 1) % 4); }

void DrawCharacterAndMount(int f) {
  auto& C = Clear;
  const auto& S = Stage;
  const plat::Bitmap& sheet = DataSheet(8);
  const int px = R(32.0L * S.PlayerX);
  const int py = R(32.0L * S.PlayerY);
  if (f <= 83) {
    // The slow turn: a new column every 7 frames.
    BlitMasked(sheet, 32 * C.ClearSpriteFrame, 64, 96, 32, 32, Back(), px, py);
    if (f % 7 == 6) StepTurn();
  } else if (f <= 97) {
    // The fast turn: a column every 2 frames.
    BlitMasked(sheet, 32 * C.ClearSpriteFrame, 0, 32, 32, 32, Back(), px, py);
    if (f % 2 == 0) StepTurn();
  } else if (f <= 99) {
    BlitMasked(sheet, 0, 0, 32, 32, 32, Back(), px, py);  // still
  } else if (f <= 106) {
    BlitMaskedX(sheet, 0, 64, 128, 32, 32, Back(), px, py);  // first pose
  } else if (f <= 127) {
    BlitMaskedX(sheet, 32, 96, 128, 32, 32, Back(), px, py);  // second pose
    BlitMaskedX(sheet, 64, 96, 160, 32, 32, Back(), R(C.ClearPropX), R(C.ClearPropY));
  } else {
    BlitMaskedX(sheet, 0, 32, 160, 32, 32, Back(), px, py);  // riding the mount
  }
}

}  // namespace

void DrawBanner2Layers() {
  const int f = Clear.ClearFrame;
  DrawLightWedge(f);
  DrawSparkles(f);
  for (const TFirework& fw : kFireworks) DrawFirework(fw);
  DrawCharacterAndMount(f);
}

// The mount and the character fly off as in the first banner.
void MoveBanner2Actors() { MoveBanner1(); }

void PrepareClearBanner2() {
  PrepareClearBanner();
  Clear.ClearPropX = kBanner2MountStartX;
  Clear.ClearPropY = kBanner2MountStartY;
  Clear.ClearSpriteFrame = 1;
}

void ShowClearBanner2() {
  StartBannerMusic(kBanner2LeadInMs);
  TBannerSpec spec;
  spec.Length = kBanner2Length;
  spec.LetterFadeBase = kBanner2FadeBase;
  spec.Layers = DrawBanner2Layers;
  spec.AfterPresent = MoveBanner2Actors;
  RunBannerLoop(spec);
  HandOverAfterClear(kBanner2HoldMs);
}

void RunStageClear2() {
  if (!RunGoalPhase(GoalStyleOf(2))) return;
  PrepareClearBanner2();
  ShowClearBanner2();
}

void InstallClear23Screens() {
  std::function<void(int)> others = Screens.RunStageClear;
  if (!others) others = [](int character) { RunStageClear(character); };
  Screens.RunStageClear = [others = std::move(others)](int character) {
    if (character == 2)
      RunStageClear2();
    else if (character == 3)
      RunStageClear3();
    else
      others(character);
  };
}
