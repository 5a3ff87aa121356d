/*
 * Character 1's banner layers and motion, handed to RunHeroineVarroBanner. The layers draw the
 * wedge, sparkles and fireworks before the prop, heroine and marks, so the figures cover the
 * effects. The motion is the shared heroine flight.
 */
#include "clear/banners1.h"

#include <array>

#include "clear/goal_phase.h"
#include "clear/heroine_varro_banner.h"
#include "model/stage_model.h"
#include "render/stage_frame.h"
#include "services/draw.h"
#include "services/surfaces.h"

namespace {

// Until frame 105 the opening pose shows. After that the prop is drawn at BannerActorX/Y in
// pixels, and the heroine's pose changes on frame 128 as she is taken up.
void DrawPropAndHeroine(int f) {
  if (f <= 105) {
    DrawOpeningPose(1);
    return;
  }
  BlitMaskedX(AssetSheet(shChara2Front), 64, 96, 160, 32, 32, Back(), RoundToInt(Clear.BannerActorX),
              RoundToInt(Clear.BannerActorY));
  const int poseX = f <= 127 ? 160 : 192;
  BlitMasked(AssetSheet(shChara1), poseX, 512, 544, 32, 32, Back(), BannerPlayerPx(), BannerPlayerPy());
}

// The four small marks stacked over her head.
void DrawMarks(int f) {
  // The marks' column steps 8 pixels every 4 frames from frame 131 to 142.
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
    BlitMasked(AssetSheet(shChara1), column, m.row, m.mask, 8, 8, Back(), px + m.dx, py + m.dy);
}

}  // namespace

void DrawBanner1Layers() {
  const int f = Clear.ClearFrame;
  DrawBannerWedge(106, 128, 187);
  DrawBannerSparkles(kHeroineSparkles);
  DrawFireworks(kFireworksSounding);
  DrawPropAndHeroine(f);
  DrawMarks(f);
}

void MoveBanner1() { MoveHeroineFlight(); }

void ShowClearBanner1() { RunHeroineVarroBanner(1, DrawBanner1Layers, MoveBanner1); }
