#include "clear/banners1.h"

#include <array>

#include "clear/banner_frame14.h"
#include "clear/goal_phase.h"
#include "render/stage_frame.h"
#include "shell/draw.h"
#include "shell/surfaces.h"
#include "stage/model/stage_model.h"

namespace {

void Add(float& v, long double d) { v = static_cast<float>(static_cast<long double>(v) + d); }
int R(long double v) { return RoundToInt(static_cast<float>(v)); }
plat::Bitmap& Back() { return Surfaces.BackBuffer; }

constexpr std::array<TBannerSparkle, 10> kSparkles1 = {{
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

void DrawPropAndHeroine(int f) {
  if (f <= 105) {
    DrawOpeningPose(1);
    return;
  }
  BlitMaskedX(DataSheet(8), 64, 96, 160, 32, 32, Back(), RoundToInt(Clear.ClearPropX),
              RoundToInt(Clear.ClearPropY));
  const int poseX = f <= 127 ? 160 : 192;
  BlitMasked(DataSheet(34), poseX, 512, 544, 32, 32, Back(), BannerPlayerPx(), BannerPlayerPy());
}

// The four small marks stacked over her head.
void DrawMarks(int f) {
  int column;
  if (f >= 109 && f <= 130)
    column = 208;
  else if (f >= 131 && f <= 134)
    column = 216;
  else if (f >= 135 && f <= 138)
    column = 224;
  else if (f >= 139 && f <= 142)
    column = 232;
  else
    return;
  const int px = BannerPlayerPx(), py = BannerPlayerPy();
  struct TMark {
    int dx, dy, row, mask;
  };
  constexpr std::array<TMark, 4> kMarks = {{
      {-2, -28, 128, 160},
      {-2, -19, 136, 168},
      {-1, -12, 144, 176},
      {-1, -6, 152, 184},
  }};
  for (const TMark& m : kMarks)
    BlitMasked(DataSheet(34), column, m.row, m.mask, 8, 8, Back(), px + m.dx, py + m.dy);
}

}  // namespace

void DrawBannerWedge(int glowFirst, int fadeFirst, int fadeLast) {
  const int f = Clear.ClearFrame;
  const long double px = Clear.ClearPropX, py = Clear.ClearPropY;
  constexpr float kTipX = 672.0f, kTipY = 337.0f;
  if (f >= glowFirst && f < fadeFirst) {
    const int u = f - glowFirst + 1;
    const plat::Colour c = plat::Rgb(18 + u, 18 + u, R(3.2L * u + 128.0L));
    FillTriangle(c, pmMerge, static_cast<float>(px + 32), static_cast<float>(py + 29),
                 static_cast<float>(px + 36 + u / 6), static_cast<float>(py + 38 + u / 4), kTipX,
                 kTipY, kTipX, kTipY);
  } else if (f >= fadeFirst && f <= fadeLast) {
    const int w = (f - fadeFirst) / 2;
    const plat::Colour c = plat::Rgb(45 - w, 45 - w, 255 - 4 * (f - fadeFirst));
    FillTriangle(c, pmMerge, static_cast<float>(px + 12 + w), static_cast<float>(py + 9 + w),
                 static_cast<float>(px + 54 - w), static_cast<float>(py + 58 - w), kTipX, kTipY,
                 kTipX, kTipY);
  }
}

void DrawBannerSparkles(const std::array<TBannerSparkle, 10>& table) {
  auto& C = Clear;
  const int f = C.ClearFrame;
  for (const TBannerSparkle& s : table) {
    auto& x = C.ClearSparkleX[static_cast<std::size_t>(s.slot)];
    auto& y = C.ClearSparkleY[static_cast<std::size_t>(s.slot)];
    if (f == s.spawn) {
      const long double ox = s.nearProp ? static_cast<long double>(C.ClearPropX) / 32.0L
                                        : static_cast<long double>(Stage.PlayerX);
      const long double oy = s.nearProp ? static_cast<long double>(C.ClearPropY) / 32.0L
                                        : static_cast<long double>(Stage.PlayerY);
      x = static_cast<float>(ox + s.dx);
      y = static_cast<float>(oy + s.dy);
    } else if (f >= s.first && f <= s.last) {
      BlitMasked(DataSheet(9), 15 * ((f - s.base) / 3), 0, 15, 15, 15, Back(), R(32.0L * x),
                 R(32.0L * y));
      Add(x, 0.08L);
      Add(y, 0.04L);
    }
  }
}

void DrawBanner1Layers() {
  const int f = Clear.ClearFrame;
  DrawBannerWedge(106, 128, 187);
  DrawBannerSparkles(kSparkles1);
  DrawFireworks(kFireworks1);
  DrawPropAndHeroine(f);
  DrawMarks(f);
}

void MoveBanner1() {
  auto& C = Clear;
  auto& S = Stage;
  const int g = C.ClearFrame;
  if (g >= 106 && g <= 127) {
    Add(C.ClearPropX, -16.0L);
    Add(C.ClearPropY, -4.0L);
  } else if (g == 128) {
    Add(C.ClearPropX, -12.0L);
    Add(C.ClearPropY, -3.0L);
    Add(S.PlayerX, -0.375L);
    Add(S.PlayerY, -0.09375L);
  } else if (g >= 129 && g <= 159) {
    Add(C.ClearPropX, -16.0L);
    Add(C.ClearPropY, -4.0L);
    Add(S.PlayerX, -0.5L);
    Add(S.PlayerY, -0.125L);
  }
}

void ShowClearBanner1() { RunBanner14(1, DrawBanner1Layers, MoveBanner1); }
