/*
 * Draws and drives the STAGE CLEAR banner scenes of characters 1 and 4. StartClearBanner must run
 * first: it prepares the banner, places the prop and sets SpinFrame to 1, which the turn poses
 * then cycle. The drawing helpers read Clear.ClearFrame and Stage.PlayerX/Y each time they are
 * called and blit onto the back buffer, so they are meant to be called from the `layers` callback
 * that RunHeroineVarroBanner hands to the shared frame loop. Every per-character difference in the
 * opening poses lives in one TOpeningSheet constant.
 */
#include "clear/heroine_varro_banner.h"

#include "clear/goal_phase.h"
#include "model/stage_model.h"
#include "render/stage_frame.h"
#include "services/draw.h"
#include "services/surfaces.h"

namespace {

// Sheet coordinates of one character's opening poses: the source x, the source row and the mask
// row of each phase. The quick turn has no x because its cells always start at x 0.
struct TOpeningSheet {
  TSheet sheet;
  int slowX, slowRow, slowMask;
  int quickRow, quickMask;
  int pose98X, pose98Row, pose98Mask;
  int pose99X, pose99Row, pose99Mask;
  int pose100X, pose100Row, pose100Mask;
  int lastFrame;  // the last frame the opening poses draw
};

constexpr TOpeningSheet kHeroinePoses{shChara1, 128, 576, 608, 576, 608, 0,   576,
                                      608,      128, 512, 544, 128, 512, 544, 105};
constexpr TOpeningSheet kVarroPoses{shChara4, 256, 64, 96, 736, 768, 212, 320, 352, 212, 320, 352, 276, 320, 352, 127};

// Cycles SpinFrame through 0, 1, 2, 3 and back to 0, whichever value it held before.
void StepSpriteFrame() {
  auto& c = Clear.SpinFrame;
  c = static_cast<std::uint8_t>(c >= 3 ? 0 : c + 1);
}

// Every pose is a 32 x 32 cell drawn at the character's rounded pixel position, so the phases
// differ only in where they sit on the sheet.
void Pose(const TOpeningSheet& p, int x, int row, int mask) {
  BlitMasked(AssetSheet(p.sheet), x, row, mask, 32, 32, Surfaces.BackBuffer, BannerPlayerPx(), BannerPlayerPy());
}

}  // namespace

void StartClearBanner(int character) {
  auto& C = Clear;
  PrepareClearBanner();  // WipeCount, ClearFrame and the black static layer
  if (character == 1) {
    C.BannerActorX = 662.0f;
    C.BannerActorY = 306.0f;
  } else {
    C.BannerActorX = 640.0f;
    C.BannerActorY = 297.0f;
  }
  C.SpinFrame = 1;
  StartBannerMusic(kHeroineVarroMusicWaitMs);
}

// Stage coordinates are multiplied by 32 and rounded. For example, PlayerX 3.4 gives 108.8, which
// rounds to 109.
int BannerPlayerPx() { return RoundToInt(32.0f * Stage.PlayerX); }
int BannerPlayerPy() { return RoundToInt(32.0f * Stage.PlayerY); }

void DrawOpeningPose(int character) {
  const TOpeningSheet& p = character == 1 ? kHeroinePoses : kVarroPoses;
  const int f = Clear.ClearFrame;
  const int csf = Clear.SpinFrame;
  // Negative frames, and frames after the character's last pose (105 or 127), leave the scene
  // untouched.
  if (f < 0 || f > p.lastFrame) return;
  // Frames 0 to 83 are the slow turn, and the cell steps on every frame with f % 7 == 6, so each
  // cell stays for 7 frames. For example, the heroine with SpinFrame 2 draws from x 128 + 64 =
  // 192.
  if (f <= 83) {
    Pose(p, p.slowX + 32 * csf, p.slowRow, p.slowMask);
    if (f % 7 == 6) StepSpriteFrame();
  } else if (f <= 97) {
    Pose(p, 32 * csf, p.quickRow, p.quickMask);
    if (f % 2 == 0) StepSpriteFrame();
  } else if (f == 98) {
    Pose(p, p.pose98X, p.pose98Row, p.pose98Mask);
  } else if (f == 99) {
    Pose(p, p.pose99X, p.pose99Row, p.pose99Mask);
  } else {
    Pose(p, p.pose100X, p.pose100Row, p.pose100Mask);
  }
}

void DrawVarroSpin(int row, int countFrom) {
  const int f = Clear.ClearFrame;
  // The cell advances every 2 frames and wraps after 8. For example, f = countFrom + 5 gives cell
  // 2, taken from x 80. The -4 offsets centre the 40-pixel cell on the 32-pixel sprite.
  const int cell = ((f - countFrom) / 2) % 8;
  BlitMasked(AssetSheet(shChara4), 40 * cell, row, 968, 40, 40, Surfaces.BackBuffer, BannerPlayerPx() - 4,
             BannerPlayerPy() - 4);
}

void DrawVarroImpactBurst(int x, int y) {
  const int f = Clear.ClearFrame;
  if (f < 128 || f > 139) return;
  // The burst uses six 64 x 64 cells across row 0 of the effects sheet, each shown for 2 frames.
  // For example, frame 133 gives (133 - 128) / 2 = 2, so the cell is taken from x 128.
  BlitMasked(AssetSheet(shEffects), 64 * ((f - 128) / 2), 0, 64, 64, 64, Surfaces.BackBuffer, x, y);
}

// Any character other than 1 gets Varro's length and fade base.
void RunHeroineVarroBanner(int character, void (*layers)(), void (*afterPresent)()) {
  TBannerSpec banner;
  banner.Length = character == 1 ? kBanner1Length : kBanner4Length;
  banner.LetterFadeBase = character == 1 ? kBanner1FadeBase : kBanner4FadeBase;
  banner.Layers = layers;
  banner.AfterPresent = afterPresent;
  RunBannerLoop(banner);
}
