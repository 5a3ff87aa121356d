#include "sequences/intro_banner.h"

#include <string>

#include "model/stage_model.h"
#include "render/stage_frame.h"
#include "services/draw.h"
#include "services/main_unit.h"
#include "services/overlay.h"
#include "services/surfaces.h"

namespace {

constexpr int kBannerSize = 30;  // points: a 40-pixel font
constexpr int kNameSize = 12;    // a 16-pixel font
constexpr float kWordX = 212.0f, kWordY = 202.0f;
constexpr plat::Colour kSettledText = plat::kWhite;
constexpr plat::Colour kSettledOutline = Grey(68);

constexpr const char* kLetters[5] = {"S", "T", "A", "G", "E"};
constexpr const char* kSettled[6] = {"", "S", "S T", "S T A", "S T A G", "S T A G E"};

// The ring picture in ScratchBitmap: 52 x 50, its mask 50 rows lower; the
// halves are 26 columns wide. Its centre line on the screen is x 432.
constexpr int kRingY = 196;
constexpr int kRingLeftX = 406, kRingRightX = 432;
constexpr int kRingWidth = 52, kRingHeight = 50, kRingHalf = 26;

void BlitRing(int srcX, int width, int destX) {
  BlitMasked(Surfaces.ScratchBitmap, srcX, 0, kRingHeight, width, kRingHeight, Surfaces.BackBuffer, destX, kRingY);
}
void BlitWholeRing() { BlitRing(0, kRingWidth, kRingLeftX); }
void BlitLeftHalf() { BlitRing(0, kRingHalf, kRingLeftX); }
void BlitRightHalf() { BlitRing(kRingHalf, kRingHalf, kRingRightX); }

// v rounded as the game rounds a single-precision value.
int RoundSingle(long double v) { return RoundToInt(static_cast<float>(v)); }

}  // namespace

void DrawIntroBanner(int step, int frame) {
  if (step >= 3 && step <= 7)
    DrawOutlinedText(kBannerSize, kSettledText, kSettledOutline, kWordX, kWordY, kSettled[step - 2]);
  if (step >= 2 && step <= 6) {
    const float x = kWordX + 40.0f * static_cast<float>(step - 2);
    const float y = 190.0f + 2.0f * static_cast<float>(frame);
    DrawOutlinedText(kBannerSize, Grey(40 * frame), Grey(11 * frame), x, y, kLetters[step - 2]);
  }
}

bool CaptionColours(int f, TCaptionColours& out) {
  if (f < 0 || f > IntroCaptionLayerEnd) return false;
  if (f <= 25) {
    out.Text = Grey(10 * f);
    out.Outline = Grey(RoundSingle(2.65L * f));
  } else if (f <= 100) {
    out.Text = plat::kWhite;
    out.Outline = Grey(68);
  } else {
    out.Text = Grey(255 - 8 * (f - 100));
    out.Outline = Grey(68 - RoundSingle(2.15L * (f - 100)));
  }
  return true;
}

void DrawIntroCaptions(int f, int ringSide) {
  TCaptionColours c;
  if (!CaptionColours(f, c)) return;
  const auto& S = Stage;

  // The ring: a vertical line widening to 48 pixels over seven frames, then
  // narrowing back; one turn every 14 frames.
  const int k = f % 7;
  const bool widening = f % 14 < 7;
  const float left = widening ? 24.0f - 4.0f * k : 4.0f * k;
  const float right = widening ? 24.0f + 4.0f * k : 48.0f - 4.0f * k;
  DrawOutlinedOval(c.Outline, c.Text, left, 0.0f, right, 47.0f);
  const bool edgeOn = f % 14 == 0 || f % 14 == 13;

  // The half behind the label.
  if (!edgeOn) {
    if (ringSide == 0)
      BlitRightHalf();
    else
      BlitLeftHalf();
  }

  // The names of the loaded file.
  const bool maker = !S.StageMaker.empty();
  const bool player = !S.ReplayPlayer.empty();
  if (maker && player) {
    DrawOutlinedText(kNameSize, c.Text, c.Outline, 223, 249, "Maker:  " + S.StageMaker);
    DrawOutlinedText(kNameSize, c.Text, c.Outline, 223, 272, "Player: " + S.ReplayPlayer);
  } else if (maker) {
    DrawOutlinedText(kNameSize, c.Text, c.Outline, 223, 249, "Maker: " + S.StageMaker);
  } else if (player) {
    DrawOutlinedText(kNameSize, c.Text, c.Outline, 223, 249, "Player: " + S.ReplayPlayer);
  }

  // The word stays as the banner left it until the fade-out.
  if (f <= 100)
    DrawOutlinedText(kBannerSize, kSettledText, kSettledOutline, kWordX, kWordY, kSettled[5]);
  else
    DrawOutlinedText(kBannerSize, c.Text, c.Outline, kWordX, kWordY, kSettled[5]);

  // The label, centred on the ring's centre line.
  if (S.StageNo == FileStageNo) {
    const int mode = MainUnit.PlayMode;
    const char* letter = mode == pmReplay ? "R" : mode == pmDemo ? "D" : "E";
    DrawOutlinedText(kBannerSize, c.Text, c.Outline, 422, kWordY, letter);
  } else {
    const float x = S.StageNo <= 8 ? 402.0f : 392.0f;
    DrawOutlinedText(kBannerSize, c.Text, c.Outline, x, kWordY, " " + std::to_string(S.StageNo + 1));
  }

  // The half in front of the label (the whole ring while it is edge-on).
  if (edgeOn)
    BlitWholeRing();
  else if (ringSide == 0)
    BlitLeftHalf();
  else
    BlitRightHalf();
}
