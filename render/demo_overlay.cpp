/*
 * Draws the demonstration overlay on each frame of a demo play: thirteen letters whose greys
 * follow a sine wave, and a five-piece logo stretched horizontally by a sine of LogoPhase, so it
 * narrows, mirrors and widens like a turning card. While the sine is negative the back shows: the
 * pieces are drawn in reverse order, with the chosen character's picture on top. LetterWave and
 * LogoPhase in DemoOverlay advance once per call and wrap at their periods.
 */
#include "render/demo_overlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "files/results.h"
#include "platform/pi.h"
#include "services/demo_play.h"
#include "services/draw.h"
#include "services/game_saves.h"
#include "services/main_unit.h"
#include "services/overlay.h"
#include "services/surfaces.h"

namespace {

constexpr const char* kWord = "DEMONSTRATION";
constexpr int kLetterPeriod = 7740;
constexpr int kLogoPeriod = 12100;
constexpr int kLogoCharaMarks = 13;

struct TLogoPiece {
  TSheet sheet;
  int x, y, maskY;
  int w, h;
  int destY;
  int cx;
};

constexpr TLogoPiece kLogoPieces[5] = {
    {shBigLogo, 270, 0, 186, 220, 186, 7, 481},  {shLogoPiece, 0, 0, 104, 308, 104, 61, 480},
    {shBigLogo, 0, 468, 546, 270, 78, 163, 481}, {shBigLogo, 270, 372, 410, 226, 38, 184, 480},
    {shSmallLogo, 0, 0, 32, 136, 32, 153, 481},
};

// A picture of width w stretched to w * s about the centre line cx; a
// negative s mirrors it.
void DrawTurned(TSheet sheet, int x, int y, int maskY, int w, int h, int destY, int cx, double s) {
  // Rounds the stretched width and centres it on cx; e.g. w=220, s=0.5 gives width 110 and left =
  // 481 - 55 = 426.
  const int width = RoundToInt(static_cast<float>(w * s));
  const int left = cx - RoundToInt(static_cast<float>(w * s / 2.0));
  StretchMasked(AssetSheet(sheet), x, y, maskY, width, h, Surfaces.BackBuffer, left, destY, w, h);
}

void DrawPiece(int n, double s) {
  const TLogoPiece& p = kLogoPieces[n];
  DrawTurned(p.sheet, p.x, p.y, p.maskY, p.w, p.h, p.destY, p.cx, s);
}

void DrawLetters() {
  auto& O = DemoOverlay;
  for (int i = 1; i <= 13; ++i) {
    // The wave's period is 44 steps, and letter i lags the first letter by 3(i-1) steps; t in [-1,
    // 1] gives text greys 65-255 and outline greys 55-95.
    const double t = std::sin((O.LetterWave - 3 * (i - 1)) * kPiDouble / 44.0);
    const int text = 160 + RoundToInt(static_cast<float>(95.0 * t));
    const int outline = 75 + RoundToInt(static_cast<float>(20.0 * t));
    DrawOutlinedText(24, Grey(text), Grey(outline), static_cast<float>(215 + 16 * (i - 1)), 240.0f,
                     std::string(1, kWord[i - 1]));
  }
  O.LetterWave = (O.LetterWave + 1) % kLetterPeriod;
}

// At the end of every back half the logo's generator chooses the character
// of the next back half; each choice marks that character (12-14: none).
void ChooseLogoCharacter() {
  auto& O = DemoOverlay;
  // A linear congruential step mod 256; with 37 - 1 divisible by 4 and 9 odd, it visits all 256
  // values before repeating.
  O.LogoRandom = (37 * O.LogoRandom + 9) % 256;
  // Scales 0-255 to 0-72 and divides by 5, giving 0-14; e.g. 128 → 36.1 → 36 → 7. Values 12-14
  // share mark 12.
  O.LogoChara = static_cast<std::uint8_t>(RoundToInt(static_cast<float>(O.LogoRandom) / 255.0f * 72.0f) / 5);
  const int m = std::min<int>(O.LogoChara, 12);
  RememberResultMark(mlLogoChara, m);
}

void DrawLogo() {
  auto& O = DemoOverlay;
  const double s = std::sin(O.LogoPhase * kPiDouble / 67.0);
  if (s >= 0) {
    for (int n = 0; n < 5; ++n) DrawPiece(n, s);
    return;
  }
  if (O.LogoPhase % 67 == 0) ChooseLogoCharacter();
  if (O.LogoPhase % 67 == 33) {
    bool all = true;
    for (int m = 0; m < kLogoCharaMarks; ++m) all = all && MarkIsSet(mlLogoChara, m);
    if (all) UnlockAchievement(acAllLogoCharacters);
  }
  // On the back half the pieces are drawn last to first, so their stacking reverses with the
  // mirrored face.
  for (int n = 4; n >= 0; --n) DrawPiece(n, s);
  if (O.LogoChara <= 11) {
    const int c = O.LogoChara;
    // Characters sit on a grid of 80x56 cells with three rows: column c/3, row c%3; e.g. c=7 gives
    // (160, 56).
    DrawTurned(shLogoCharacters, (c / 3) * 80, (c % 3) * 56, 168, 80, 56, 61, 483, s);
  }
}

}  // namespace

void DrawDemoOverlay() {
  if (MainUnit.PlayMode != pmDemo) return;
  DrawLetters();
  DrawLogo();
  DemoOverlay.LogoPhase = (DemoOverlay.LogoPhase + 1) % kLogoPeriod;
}
