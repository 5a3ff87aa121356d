// Logos, menu labels, panels, badges, medals and the title pictures.
#include <algorithm>
#include <cmath>

#include "content/art/draw.h"

namespace art {

namespace {

// Shared by Label (the fill behind each menu word) and PausePanel (its innermost plate), so the
// two match.
const Rgb kLabelBack = RGB(20, 20, 48);
const Rgb kGold = RGB(255, 210, 70);

// Text with a thick ring, centred in the canvas area.
void BigText(Canvas& c, const std::string& s, int x, int y, int w, int h, int maxPx, Rgb fill, Rgb ring1, Rgb ring2) {
  // The text goes on its own transparent canvas the size of c, so the outline passes grow only
  // around the glyphs and not around anything already in c. Each Outline works on the result of
  // the one before, so the call order sets which colour sits innermost. The finished text is then
  // blitted over c.
  Canvas t(c.w, c.h);
  BoxText(t, s, x, y, w, h, maxPx, fill, kBlack);
  t.Outline(fill);  // bold
  t.Outline(ring1);
  t.Outline(ring1);
  t.Outline(ring2);
  c.Blit(t, 0, 0);
}

// Every size is a fraction of r, so the whole crest scales as a unit. Logo draws it at r = 112 and
// r = 88.
void Emblem(Canvas& c, float cx, float cy, float r) {
  // a round crest: sky disc, golden ring, a big star with little wings
  c.Circle(cx, cy, r, RGB(70, 60, 150));
  c.Circle(cx, cy, r * 0.9f, RGB(110, 160, 240));
  c.Ring(cx, cy, r * 0.9f, r * 0.07f, kGold);
  // Nine sparkles sit on an oval 0.62r wide and 0.55r tall, raised by 0.1r. They step by 0.7
  // radians, so k = 0..8 spans 5.6 radians and leaves a gap instead of closing the ring.
  for (int k = 0; k < 9; ++k)
    Sparkle4(c, cx + r * 0.62f * std::cos(float(k) * 0.7f), cy + r * 0.55f * std::sin(float(k) * 0.7f) - r * 0.1f,
             r * 0.06f, kWhite);
  // The wings are drawn before the stars so the big star covers their inner ends.
  c.Ellipse(cx - r * 0.55f, cy + r * 0.1f, r * 0.42f, r * 0.16f, RGB(250, 250, 255));
  c.Ellipse(cx + r * 0.55f, cy + r * 0.1f, r * 0.42f, r * 0.16f, RGB(250, 250, 255));
  // Two stars are stacked: a smaller, paler one over the larger gold one.
  Star(c, cx, cy + r * 0.05f, r * 0.55f, r * 0.24f, 5, 0, kGold);
  Star(c, cx, cy + r * 0.05f, r * 0.33f, r * 0.15f, 5, 0, RGB(255, 245, 180));
}

// element picks the picture. Cases that break get one kInk outline at the end. Cases 4, 5 and 6
// return early because BigText already builds its own rings.
void Logo(Canvas& c, int element) {
  switch (element) {
    case 0: Emblem(c, 135, 117, 112); break;
    case 1: Emblem(c, 110, 93, 88); break;
    case 2:  // a row of stars for the demo logo
      // Seven stars sit 31.5 px apart from x = 18, so the last centre is at 207. Each is turned 8
      // more than the one before and moves 50 along the hue.
      for (int k = 0; k < 7; ++k)
        Star(c, 18 + 31.5f * float(k), 19, 12, 5, 5, float(k) * 8, Hsv(float(k) * 50, 0.5f, 1.0f));
      break;
    case 3:  // ribbon
      // The two tails mirror each other about x = 135 and are drawn first, so the main band on the
      // next lines overlaps their inner ends.
      c.Poly({0, 20, 28, 10, 28, 60, 0, 70, 10, 45}, RGB(200, 50, 80));
      c.Poly({270, 20, 242, 10, 242, 60, 270, 70, 260, 45}, RGB(200, 50, 80));
      c.Poly({24, 6, 135, 0, 246, 6, 246, 58, 135, 52, 24, 58}, RGB(240, 80, 110));
      c.Poly({24, 10, 135, 4, 246, 10, 246, 14, 135, 8, 24, 14}, RGB(255, 150, 170));
      break;
    case 4:
    case 5: {  // the game's name; the second look is the evening colours
      Rgb fill = element == 4 ? RGB(255, 250, 235) : RGB(255, 214, 120);
      Rgb ring = element == 4 ? RGB(230, 90, 150) : RGB(120, 70, 200);
      BigText(c, "Tovarinelle", 4, 8, 298, 90, 72, fill, ring, RGB(60, 30, 90));
      // Every column from x = 306 to the canvas edge is wiped after the text, whatever BigText
      // left there.
      for (int x = 306; x < c.w; ++x)
        for (int y = 0; y < c.h; ++y) c.Clear(x, y);  // the last two columns stay clear
      return;
    }
    case 6: BigText(c, "ver.Brimax", 3, 1, 130, 30, 26, RGB(255, 240, 140), RGB(90, 60, 170), RGB(40, 20, 70)); return;
    default: break;
  }
  c.Outline(kInk);
}

// f is the animation frame. Each kind uses it in its own way.
void Badge(Canvas& c, int kind, int f) {
  switch (kind) {
    case 0:
    case 4: {  // rosette with a turning shine
      Rgb col = kind == 0 ? RGB(90, 150, 250) : kGold;
      c.Poly({10, 20, 16, 22, 12, 31, 8, 29}, RGB(230, 70, 90));
      c.Poly({22, 20, 16, 22, 20, 31, 24, 29}, RGB(230, 70, 90));
      // A 12-point star behind the disc. Its angle grows by 7.5 per frame, which turns the shine.
      Star(c, 16, 13, 12, 9.5f, 12, float(f) * 7.5f, Shade(col, 0.8f));
      c.Circle(16, 13, 8, col);
      Star(c, 16, 13, 5.5f, 2.4f, 5, 0, kWhite);
      // The glint slides 4.5 px to the right per frame, starting at x = 9.
      Sparkle4(c, 9 + 4.5f * float(f), 7, 2.5f, kWhite);
      break;
    }
    case 1:  // crown
      c.Poly({4, 26, 4, 10, 10, 18, 16, 6, 22, 18, 28, 10, 28, 26}, kGold);
      c.Rect(4, 23, 24, 4, RGB(230, 160, 40));
      c.Circle(16, 17, 2.5f, RGB(240, 70, 90));
      break;
    case 2: {  // title-menu icon: a hopping heart
      // Frames 1 and 2 lift the heart by 2 px. Frame 3 shrinks it by 1, a squash on landing.
      float hop = (f == 1 || f == 2) ? -2.0f : 0;
      Heart(c, 16, 15 + hop, 10 - (f == 3 ? 1.0f : 0), RGB(250, 100, 140));
      c.Ellipse(12, 11 + hop, 2.5f, 2, RGB(255, 200, 215));
      break;
    }
    default:  // gem
      c.Poly({8, 11, 12, 5, 20, 5, 24, 11, 16, 27}, RGB(90, 220, 220));
      c.Poly({12, 11, 16, 5, 20, 11, 16, 25}, RGB(180, 250, 250));
      break;
  }
  c.Outline(kInk);
}

// The digit is the character '0' + d, so d is expected in 0..9. row picks one of four fills and
// wraps with % 4, so row 5 uses kFill[1].
void Digit(Canvas& c, int d, int row) {
  static const Rgb kFill[4] = {RGB(255, 230, 90), RGB(255, 180, 70), RGB(255, 140, 170), RGB(255, 255, 255)};
  c.Fill(kBlack);
  Canvas t(20, 32);
  std::string s(1, char('0' + d));
  int size = 28;
  // Only the return value of this first call is used: it is the glyph width that centres the
  // second call in the 20-px canvas, as (20 - w) / 2.
  int w = Text(t, s, 0, 0, size, kWhite, true);
  Text(t, s, (20 - w) / 2, 27, size, kFill[row % 4]);
  t.Outline(kFill[row % 4]);  // bold
  t.Outline(RGB(120, 40, 90));
  c.Blit(t, 0, 0);
}

// k indexes the ten-entry table. Index 9 is the slash placeholder that Label draws as a line.
const char* LabelText(int k) {
  static const char* kText[10] = {"STAGE SELECT", "ACHIEVEMENTS", "STAGE",  "LOAD",  "PLAY",
                                  "TITLE",        "SAVE REPLAY",  "RESUME", "RETRY", "-"};
  return kText[k];
}

void Label(Canvas& c, int k, int look) {
  c.Fill(kLabelBack);
  if (k == 9) {  // the slash between the chosen and the last open stage
    Canvas t(c.w, c.h);
    t.Line(15, 6, 5, 32, 3.2f, RGB(255, 240, 200));
    t.Outline(RGB(120, 40, 90));
    c.Blit(t, 0, 0);
    return;
  }
  // one text size for every label (the one that fits the narrowest box), left-aligned
  static const int kWidth[9] = {114, 112, 97, 81, 80, 95, 116, 77, 134};
  int size = 18;
  // Each label's width minus an 8-px margin is offered to FitText, capped at 18. The minimum over
  // all nine wins, so every k gets the same size. It is recomputed on every call.
  for (int i = 0; i < 9; ++i) size = std::min(size, FitText(LabelText(i), kWidth[i] - 8, 18));
  // look 2 is the greyed style, look 1 the yellow highlight, and any other value plain white.
  Rgb fill = look == 2 ? RGB(150, 150, 175) : look == 1 ? RGB(255, 240, 120) : kWhite;
  Rgb ring = look == 2 ? RGB(50, 50, 80) : look == 1 ? RGB(200, 90, 40) : RGB(220, 70, 140);
  Canvas t(c.w, c.h);
  // The baseline is 16 + 0.36 × size. For size 18 that is 16 + int(6.48) = 22.
  Text(t, LabelText(k), 4, 16 + int(float(size) * 0.36f), size, fill);
  t.Outline(fill);  // bold
  t.Outline(ring);
  c.Blit(t, 0, 0);
}

// item indexes the three entries. The look colours follow Label's scheme with slightly different
// tones, and the ring is applied twice for a thicker edge.
void TitleItem(Canvas& c, int item, int look) {
  static const char* kText[3] = {"GAME START", "FILE STAGE", "EXIT"};
  Rgb fill = look == 2 ? RGB(170, 170, 200) : look == 1 ? RGB(255, 240, 120) : kWhite;
  Rgb ring = look == 2 ? RGB(60, 60, 100) : look == 1 ? RGB(210, 90, 40) : RGB(220, 70, 150);
  Canvas t(c.w, c.h);
  BoxText(t, kText[item], 0, 1, c.w, 30, 24, fill, kBlack);
  t.Outline(fill);  // bold
  t.Outline(ring);
  t.Outline(ring);
  c.Blit(t, 0, 0);
}

void PausePanel(Canvas& c) {
  // Three nested rounded plates, each inset 3 or 4 px with a smaller corner radius: a gold rim, a
  // violet band, then the dark label fill.
  c.RoundRect(0, 0, 251, 232, 18, RGB(250, 220, 120));
  c.RoundRect(3, 3, 245, 226, 16, RGB(120, 90, 200));
  c.RoundRect(7, 7, 237, 218, 13, kLabelBack);
  for (int k = 0; k < 6; ++k) {
    // Six sparkles alternate between x = 16 and x = 235 (16 + 219), stepping down 40 px from y =
    // 18 to y = 218.
    Sparkle4(c, 16 + 219 * float(k % 2), 18 + 40 * float(k), 5, RGB(255, 240, 170));
  }
}

void HudTag(Canvas& c, int kind, bool outline) {
  // With outline set, only a grey plate is drawn and kind is ignored. Otherwise a nonzero kind
  // gives the blue REPLAY tag and zero the red END tag.
  if (outline) {
    c.RoundRect(0, 0, 80, 18, 7, RGB(60, 60, 60));
    return;
  }
  Rgb col = kind ? RGB(80, 140, 240) : RGB(240, 90, 100);
  c.RoundRect(0, 0, 80, 18, 7, col);
  // A 5-px strip near the top is lightened by 1.3 to act as a shine.
  c.RoundRect(2, 2, 76, 5, 2, Shade(col, 1.3f));
  BoxText(c, kind ? "REPLAY" : "END", 0, 0, 80, 18, 14, kWhite, kBlack);
}

void Medal(Canvas& c, int appear, int f) {
  // While appearing the medal grows: s = 0.15 + 0.1f, capped at 1. For example f = 3 gives 0.45
  // and f = 8 gives 0.95. From f = 9 on it is set to 1.08, an overshoot. Otherwise s stays 1 and
  // the medal spins.
  float s = appear ? std::min(1.0f, 0.15f + 0.1f * float(f)) : 1.0f;
  if (appear && f >= 9) s = 1.08f;
  float cx = 50, cy = 42;
  // turn = |cos(f·π/8)| squeezes the medal sideways: 1 at f = 0, 0 at f = 4 (edge-on), and 1 again
  // at f = 8.
  float turn = appear ? 1.0f : std::fabs(std::cos(float(f) * kPi / 8));
  c.Poly({cx - 14 * s, cy + 20 * s, cx - 4 * s, cy + 22 * s, cx - 10 * s, cy + 42 * s, cx - 20 * s, cy + 38 * s},
         RGB(230, 70, 90));
  c.Poly({cx + 14 * s, cy + 20 * s, cx + 4 * s, cy + 22 * s, cx + 10 * s, cy + 42 * s, cx + 20 * s, cy + 38 * s},
         RGB(70, 110, 230));
  // The +1 and +0.5 keep both rims at least a pixel wide when turn reaches 0.
  c.Ellipse(cx, cy, 30 * s * turn + 1, 30 * s, RGB(200, 140, 30));
  c.Ellipse(cx, cy, 26 * s * turn + 0.5f, 26 * s, kGold);
  // The star goes on a separate canvas. Each covered pixel is then moved to column (x + 0.5 −
  // cx)·turn + cx, so the star narrows with the disc. Pixels that land on the same column
  // overwrite each other.
  Canvas st(c.w, c.h);
  Star(st, cx, cy, 17 * s, 7.5f * s, 5, 0, RGB(255, 245, 190));
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x)
      if (st.Covered(x, y)) {
        float dx = (float(x) + 0.5f - cx) * turn + cx;
        c.Set(int(dx), y, st.At(x, y));
      }
  // The glint appears only while spinning and moves 5 px per frame.
  if (!appear) Sparkle4(c, cx - 20 + 5 * float(f), cy - 18, 5, kWhite);
  c.Outline(kInk);
}

void AchBanner(Canvas& c, int f) {
  c.RoundRect(0, 2, 96, 28, 10, RGB(250, 200, 70));
  c.RoundRect(3, 5, 90, 22, 8, RGB(240, 90, 130));
  // The text colour flips on odd frames, and the sparkle moves 25 px per frame.
  BoxText(c, "GET!", 0, 2, 96, 28, 22, f % 2 ? RGB(255, 250, 200) : kWhite, kBlack);
  Sparkle4(c, 10 + 25 * float(f), 8, 4, kWhite);
  c.Outline(kInk);
}

void Locked(Canvas& c, int k) {
  // A nonzero k gives a slightly lighter square. On it sit a padlock shackle ring, the lock body,
  // and a keyhole.
  Rgb a = k ? RGB(52, 52, 74) : RGB(40, 40, 60);
  c.Fill(a);
  c.Ring(16, 13, 6, 2.2f, RGB(130, 130, 150));
  c.RoundRect(8, 13, 16, 12, 2, RGB(150, 150, 170));
  c.Rect(15, 17, 2, 4, RGB(60, 60, 80));
}

void Portrait(Canvas& c, int n, int layer) {
  float cx = float(c.w) / 2;
  // Only n == 3 has a front layer, and it draws no character. Any other call draws the halo and
  // the figure. kPose has five entries, so n is used as 0..4.
  if (n == 3 && layer == 1) {  // front layer: flowers and sparkles in the foreground
    for (int k = 0; k < 9; ++k) {
      // Nine flowers are spread evenly from x = 20 to w − 20. Each y is 440 plus up to 20 times
      // Noise.
      float x = 20 + float(k) * (float(c.w) - 40) / 8, y = 440 + 20 * Noise(k, 0, 3);
      for (int q = 0; q < 5; ++q) {
        // Five petals at 72° steps, 9 px from the centre, then the yellow heart on top.
        float a = float(q) * 2 * kPi / 5;
        c.Circle(x + 9 * std::cos(a), y + 9 * std::sin(a), 7, Hsv(float(k) * 40 + 300, 0.45f, 1.0f));
      }
      c.Circle(x, y, 6, RGB(255, 230, 90));
    }
    for (int k = 0; k < 6; ++k) Sparkle4(c, 30 + 60 * float(k), 90 + 40 * Noise(k, 1, 4), 10, RGB(255, 250, 200));
    c.Outline(kInk);
    return;
  }
  // a soft halo, then the character at full height
  c.Circle(cx, 200, std::min(cx, 180.0f), Hsv(float(n) * 72 + 200, 0.25f, 1.0f));
  c.Circle(cx, 200, std::min(cx, 180.0f) - 10, Hsv(float(n) * 72 + 200, 0.15f, 1.0f));
  static const int kPose[5] = {kWave, kFront, kFront, kCheer, kWave};
  const float scale = 12.5f;
  // The figure is placed as 32 units wide: 16 × 12.5 = 200 px left of centre. oy = 477 − 416.25 =
  // 60.75, so 33.3 units of height end at y = 477.
  float ox = cx - 16 * scale;
  float oy = 477 - 33.3f * scale;  // the shoes just above the bottom edge
  DrawFigureAt(c, n, kPose[n], kFrontFace, 1, 4, ox, oy, scale, false);
  c.Outline(kInk);
  c.Outline(kInk);
  for (int k = 0; k < 5; ++k)
    Sparkle4(c, 30 + Noise(k, n, 9) * (float(c.w) - 60), 30 + Noise(k, n, 8) * 120, 9, kWhite);
}

void LogoChara(Canvas& c, int k) {
  // every character of a column shares one outline: an oval badge
  Rgb back = Hsv(float(k) * 30, 0.35f, 1.0f);
  Canvas t(80, 56);
  t.Ellipse(40, 28, 39, 27, back);
  static const int kWho[12] = {0, 1, 2, 3, 4, 5, 6, 0, 1, 2, 3, 4};
  static const int kPoses[12] = {kWave,  kCheer, kBow,  kFront, kDance,  kWalk,
                                 kMount, kDoze,  kSpin, kLook,  kHelmet, kJump};
  int who = kWho[k];
  int pose = kPoses[k];
  // Side-on poses face right. All others face front.
  int facing =
      (pose == kWalk || pose == kMount || pose == kDoze || pose == kBow || pose == kJump) ? kRight : kFrontFace;
  // At scale 1.55, x = 40 − 24.8 = 15.2 centres a 32-unit figure in 80 px. y = 56 − 52.7 = 3.3
  // puts a 34-unit height flush with the bottom.
  DrawFigureAt(t, who, pose, facing, 1, 4, 40 - 16 * 1.55f, 56 - 34 * 1.55f, 1.55f);
  for (int y = 0; y < 56; ++y)
    for (int x = 0; x < 80; ++x) {
      float dx = (float(x) + 0.5f - 40) / 39, dy = (float(y) + 0.5f - 28) / 27;
      // Only pixels inside the 39 × 27 oval around (40, 28) are copied, which crops the figure to
      // the badge.
      if (dx * dx + dy * dy < 1) c.Set(x, y, t.At(x, y));
    }
  for (int y = 0; y < 56; ++y)  // the ring drawn as an oval edge
    for (int x = 0; x < 80; ++x) {
      float dx = (float(x) + 0.5f - 40) / 39, dy = (float(y) + 0.5f - 28) / 27;
      float d = dx * dx + dy * dy;
      // A normalised distance between 0.88 and 1 is the darkened rim. Everything at 1 or beyond is
      // cleared, so the corners end transparent even if c already held pixels there.
      if (d < 1 && d > 0.88f)
        c.Set(x, y, Shade(back, 0.55f));
      else if (d >= 1)
        c.Clear(x, y);
    }
}

void BottomBar(Canvas& c, int kind) {
  const Rgb top0 = RGB(200, 200, 230), top1 = RGB(110, 110, 150);
  // Kind 0 is only the two-pixel top rule. Kind 1 shows the stage-counter wording. Kinds 2 and 3
  // show ALL CLEAR! in gold or pink.
  if (kind == 0) {
    c.FillPx(0, 0, c.w, 1, top0);
    c.FillPx(0, 1, c.w, 1, top1);
    return;
  }
  Rgb body = kind == 1 ? RGB(36, 36, 70) : kind == 2 ? RGB(120, 80, 20) : RGB(110, 40, 90);
  c.VGradient(0, 0, c.w, c.h, Shade(body, 1.3f), body);
  c.FillPx(0, 0, c.w, 1, top0);
  c.FillPx(0, 1, c.w, 1, top1);
  if (kind == 1) {  // the game writes the open stages at (57, 4) and the ones to go at (35, 32)
    Rgb ink = RGB(205, 205, 144);
    Text(c, "OPEN", 10, 15, 11, ink);
    Text(c, "STAGES", 82, 15, 11, ink);
    Star(c, 20, 39, 8, 3.5f, 5, 0, kGold);
    Text(c, "TO CLEAR", 62, 44, 11, ink);
  } else {
    // Four sparkles in a zigzag, 38 px apart, alternating between y = 10 and y = 36.
    for (int k = 0; k < 4; ++k) Sparkle4(c, 12 + 38 * float(k), 10 + 26 * float(k % 2), 4, RGB(255, 250, 200));
    BoxText(c, "ALL CLEAR!", 6, 8, 128, 32, 22, kind == 2 ? kGold : RGB(255, 200, 240), RGB(60, 20, 40));
  }
}

}  // namespace

void DrawScreen(Canvas& c, const Region& r) {
  // p holds the region's parameters. Each drawer reads at most p[0] and p[1], and any other art
  // value draws nothing.
  const int* p = r.p;
  switch (r.art) {
    case Art::Logo: Logo(c, p[0]); break;
    case Art::Badge: Badge(c, p[0], p[1]); break;
    case Art::Digit: Digit(c, p[0], p[1]); break;
    case Art::Label: Label(c, p[0], p[1]); break;
    case Art::TitleItem: TitleItem(c, p[0], p[1]); break;
    case Art::PausePanel: PausePanel(c); break;
    case Art::HudTag: HudTag(c, p[0], p[1] != 0); break;
    case Art::Medal: Medal(c, p[0], p[1]); break;
    case Art::AchBanner: AchBanner(c, p[0]); break;
    case Art::Locked: Locked(c, p[0]); break;
    case Art::Portrait: Portrait(c, p[0], p[1]); break;
    case Art::LogoChara: LogoChara(c, p[0]); break;
    case Art::BottomBar: BottomBar(c, p[0]); break;
    default: break;
  }
}

}  // namespace art
