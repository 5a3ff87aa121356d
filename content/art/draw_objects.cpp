// Stage objects and effects. Where several pictures share one mask, their
// outline depends only on the frame, never on the variant.
#include <algorithm>
#include <cmath>

#include "content/art/draw.h"

namespace art {

namespace {

const Rgb kEyeCol = RGB(48, 32, 70);

// Lighter and darker versions of a colour, used throughout for shines and rims.
Rgb Hi(Rgb c) { return Shade(c, 1.45f); }
Rgb Lo(Rgb c) { return Shade(c, 0.62f); }

// The rail colour cycles through seven entries by variant; only the colours change, so every
// variant has the same outline.
void Ladder(Canvas& c, int v) {
  static const Rgb kCol[7] = {RGB(196, 130, 70), RGB(190, 196, 210), RGB(236, 196, 70), RGB(220, 80, 80),
                              RGB(90, 190, 100), RGB(90, 140, 230),  RGB(240, 140, 200)};
  Rgb col = kCol[v % 7];
  c.Rect(5, 0, 4, 32, col);
  c.Rect(23, 0, 4, 32, col);
  // Four rungs 8 units apart starting at y = 3; the next would fall at 35 = 3 + 32, so stacked
  // cells keep the same spacing.
  for (int k = 0; k < 4; ++k) c.Rect(9, 3 + 8 * k, 14, 3, Hi(col));
  c.Rect(6, 0, 1, 32, Hi(col));
  c.Rect(24, 0, 1, 32, Hi(col));
  c.Outline(kInk);
}

void KeyDoor(Canvas& c) {
  c.RoundRect(2, 0, 28, 32, 3, RGB(230, 190, 70));
  c.Rect(5, 3, 22, 29, RGB(150, 90, 50));
  for (int k = 0; k < 3; ++k) c.Rect(7 + 7 * k, 5, 4, 25, RGB(170, 108, 62));
  c.Circle(16, 15, 3.2f, RGB(40, 30, 30));
  c.Poly({14.5f, 16, 17.5f, 16, 18.5f, 23, 13.5f, 23}, RGB(40, 30, 30));
  c.Circle(16, 15, 1.2f, RGB(255, 220, 100));
}

void Gate(Canvas& c, bool open) {
  Rgb iron = RGB(120, 130, 160), hi = RGB(190, 200, 230);
  c.Rect(0, 0, 32, 4, iron);
  c.Rect(0, 0, 32, 1, hi);
  c.Rect(0, 0, 3, 32, iron);
  c.Rect(29, 0, 3, 32, iron);
  // An open gate keeps 8-unit stubs under the top rail. A closed gate's bars run 28 units to the
  // bottom and gain spikes and a crossbar.
  int len = open ? 8 : 28;
  for (int k = 0; k < 4; ++k) {
    c.Rect(6 + 6.5f * float(k), 4, 2.5f, float(len), iron);
    c.Rect(6 + 6.5f * float(k), 4, 1, float(len), hi);
    if (!open) c.Poly({5.5f + 6.5f * float(k), 31, 9 + 6.5f * float(k), 31, 7.25f + 6.5f * float(k), 28}, hi);
  }
  if (!open) c.Rect(3, 16, 26, 2, iron);
  c.Outline(kInk);
}

void Balloon(Canvas& c, int v, int f) {
  // all frames of a variant share one mask: the shine moves, the outline stays
  const float dy = 0;
  Rgb col = VariantHue(v, 0.65f, 0.95f);
  c.Line(16, 24 + dy, 16, 31, 1, RGB(230, 230, 230));
  c.Ellipse(16, 13 + dy, 10.5f, 11.5f, col);
  c.Poly({13.5f, 25 + dy, 18.5f, 25 + dy, 16, 22 + dy}, Lo(col));
  // The shine's x wobbles over four frames, and frame 2 also adds a sparkle near it.
  static const float kShineX[4] = {11, 12, 13, 12};
  c.Ellipse(kShineX[f % 4], 8 + dy, 3, 4, Hi(col));
  if (f == 2) Sparkle4(c, 12, 7, 2.5f, kWhite);
  c.Outline(kInk);
}

void JumpStand(Canvas& c, int phase) {
  // 32 x 40: base at the bottom, spring, pad that drops as the stand compresses
  float top = 10 + 5.0f * float(phase);
  Rgb pad = RGB(240, 90, 70), spring = RGB(200, 200, 215);
  c.RoundRect(3, 34, 26, 6, 2, RGB(90, 110, 200));
  int coils = 4;
  float span = 34 - (top + 4);
  for (int k = 0; k < coils; ++k) {
    // Each coil is a zigzag from left to right down to the midpoint, then back to the left.
    float y0 = top + 4 + span * float(k) / float(coils), y1 = top + 4 + span * float(k + 1) / float(coils);
    c.Line(8, y0, 24, (y0 + y1) / 2, 2.2f, spring);
    c.Line(24, (y0 + y1) / 2, 8, y1, 2.2f, spring);
  }
  c.RoundRect(2, top, 28, 5, 2, pad);
  c.Rect(4, top + 1, 20, 1, Hi(pad));
  c.Outline(kInk);
}

void Key(Canvas& c, int v, int f) {
  static const Rgb kCol[5] = {RGB(250, 206, 60), RGB(200, 206, 220), RGB(236, 80, 100), RGB(80, 200, 120),
                              RGB(90, 150, 250)};
  Rgb col = kCol[v % 5];
  // w = |cos(f*pi/4)|*0.7 + 0.3 runs from 1 at frame 0 to 0.3 at frame 2 and back, so eight frames
  // make a full turn, narrowest at frames 2 and 6. X pulls x positions towards the centre line by
  // w.
  float w = std::fabs(std::cos(float(f) * kPi / 4)) * 0.7f + 0.3f;  // turning
  auto X = [&](float x) { return 16 + (x - 16) * w; };
  c.Ellipse(16, 9, 6.5f * w + 0.5f, 6.5f, col);
  // The max keeps the hole at least half a unit wide when the key is seen nearly edge-on.
  c.Ellipse(16, 9, std::max(0.5f, 3 * w), 3, Lo(col));
  c.Rect(X(14.5f), 14, 3 * w, 15, col);
  c.Rect(X(17), 21, 5 * w, 2.5f, col);
  c.Rect(X(17), 26, 4 * w, 2.5f, col);
  c.Rect(X(15), 15, 1, 12, Hi(col));
  c.Outline(kInk);
}

void MagicBall(Canvas& c, int v, int f) {
  static const float kHue[6] = {300, 190, 50, 120, 0, 240};
  Rgb col = Hsv(kHue[v % 6], 0.6f, 1.0f);
  c.Circle(16, 16, 10, Lo(col));
  c.Circle(16, 16, 8.5f, col);
  c.Circle(13, 13, 3.5f, Hi(col));
  c.Circle(12.5f, 12.5f, 1.5f, kWhite);
  // The sparkle orbits 11 units from the centre, a quarter turn per frame, starting on the right.
  float a = float(f) * kPi / 2;
  Sparkle4(c, 16 + 11 * std::cos(a), 16 + 11 * std::sin(a), 4, RGB(255, 255, 210));
  c.Outline(kInk);
}

// The cloud's outline depends on the frame and whether it vanishes, not on the variant.
void Cloud(Canvas& c, int v, int f, bool vanish) {
  static const Rgb kCol[9] = {RGB(250, 250, 255), RGB(255, 210, 225), RGB(255, 240, 170),
                              RGB(190, 225, 255), RGB(200, 250, 200), RGB(200, 200, 210),
                              RGB(255, 200, 160), RGB(220, 200, 255), RGB(170, 240, 240)};
  Rgb col = kCol[v % 9], sh = Shade(col, 0.8f);
  if (!vanish) {
    // a puffy cloud breathing slowly: the bumps swell by a pixel
    float b = (f == 1 || f == 2) ? 0.8f : 0;
    c.Ellipse(16, 23, 14.5f, 5, sh);
    c.Circle(5, 20, 4 + b, col);
    c.Circle(10, 16, 5.5f + b, col);
    c.Circle(17, 13, 7 + b, col);
    c.Circle(24, 16, 5 + b, col);
    c.Circle(28, 20, 3.5f + b, col);
    c.Ellipse(16, 21, 13.5f, 4.5f, col);
    c.Ellipse(10, 25.5f, 6, 1.2f, sh);
    c.Ellipse(22, 25.5f, 6, 1.2f, sh);
    c.Ellipse(15, 10, 3, 1.6f, kWhite);
    c.Ellipse(9, 14, 1.8f, 1.2f, kWhite);
  } else {
    // Puffs shrink 20% a frame and spread 3 units further each frame: frame 0 has scale 1 and
    // spread 3, frame 3 has scale 0.4 and spread 12.
    float s = 1.0f - 0.2f * float(f), d = 3.0f * float(f + 1);
    c.Circle(10 - d * 0.6f, 18 + d * 0.2f, 6 * s, col);
    c.Circle(16, 13 - d * 0.5f, 7 * s, col);
    c.Circle(22 + d * 0.6f, 18 + d * 0.2f, 6 * s, col);
    c.Circle(16, 22 + d * 0.3f, 5 * s, sh);
  }
  c.Outline(kInk);
}

void Goal(Canvas& c, int look, int f) {
  // A nonzero look gives a pink door with a pulsing heart; zero gives a blue door with a turning
  // star.
  Rgb door = look ? RGB(250, 120, 170) : RGB(120, 180, 250);
  c.RoundRect(5, 3, 22, 29, 10, Lo(door));
  c.RoundRect(7, 5, 18, 27, 8, door);
  c.RoundRect(9, 7, 14, 25, 6, Shade(door, 1.6f));
  // a advances 45 degrees per frame. The star turns a/5 = 9 degrees per frame, while the three
  // sparkles, 120 degrees apart, orbit by the full 45.
  float a = float(f) * 360 / 8;
  if (look)
    Heart(c, 16, 16, 5 + (f % 2), RGB(255, 80, 130));
  else
    Star(c, 16, 16, 6.5f, 2.8f, 5, a / 5, RGB(255, 220, 60));
  for (int k = 0; k < 3; ++k) {
    float ang = (a + 120 * float(k)) * kPi / 180;
    Sparkle4(c, 16 + 11 * std::cos(ang), 17 + 12 * std::sin(ang), 2.5f, kWhite);
  }
  c.Outline(kInk);
}

void Conveyor(Canvas& c, int v, int dir, int f) {
  Rgb col = VariantHue(v, 0.5f, 0.85f);
  c.RoundRect(0, 0, 32, 32, 5, RGB(70, 70, 90));
  c.RoundRect(1, 2, 30, 28, 4, col);
  c.Rect(1, 2, 30, 2, Hi(col));
  // chevrons moving with the belt
  int shift = (dir ? -1 : 1) * 2 * f;
  // k runs from -1 to 4 so that chevrons cut by either edge still appear.
  for (int k = -1; k < 5; ++k) {
    float x = float(k * 8 + ((shift % 8) + 8) % 8);
    float tip = dir ? -4.0f : 4.0f;
    c.Poly({x, 9, x + 3, 9, x + 3 + tip, 16, x + 3, 23, x, 23, x + tip, 16}, Lo(col));
  }
  for (int k = 0; k < 3; ++k) {  // rollers turning with the belt
    // The rollers' spokes turn 45 degrees per frame in the belt's direction.
    float x = 6 + 10 * float(k), a = (dir ? -1.0f : 1.0f) * float(f) * kPi / 4;
    c.Circle(x, 26.5f, 2.6f, RGB(210, 210, 220));
    c.Line(x - 2 * std::cos(a), 26.5f - 2 * std::sin(a), x + 2 * std::cos(a), 26.5f + 2 * std::sin(a), 1,
           RGB(90, 90, 110));
  }
  c.Outline(kInk);
}

void Cursor(Canvas& c, int f) {
  // the same outline in all frames: a star pointing right; the shine moves
  Star(c, 15, 16, 13, 6, 5, 90, RGB(255, 210, 60));
  Star(c, 15, 16, 8, 3.8f, 5, 90, RGB(255, 240, 150));
  c.Circle(12 + 3 * float(f), 13 + float(f), 2, kWhite);
  c.Outline(kInk);
}

void SparkleArt(Canvas& c, int f, int style) {
  // Sizes come from the canvas, so the same code fits each cell size it is drawn into.
  float cx = float(c.w) / 2, cy = float(c.h) / 2;
  float big = float(std::min(c.w, c.h)) / 2;
  if (style == 0) {  // 15x15 twinkle: grows then fades
    // A six-step size curve that grows and then fades; odd frames tint yellow.
    static const float kS[6] = {0.35f, 0.65f, 1.0f, 0.8f, 0.55f, 0.3f};
    Sparkle4(c, cx, cy, big * kS[f % 6], f % 2 ? RGB(255, 250, 180) : kWhite);
  } else if (style == 1 || style == 2) {  // landing puffs: drift outwards
    // Style 1 drifts left and style 2 right, 1.2 units per frame, while the puff shrinks 20% each
    // frame.
    float dir = style == 1 ? -1.0f : 1.0f;
    float s = 1.0f - 0.2f * float(f);
    c.Circle(cx + dir * float(f) * 1.2f, cy + 2, 4.5f * s, RGB(240, 240, 250));
    Sparkle4(c, cx - dir * 3 + dir * float(f), cy - 3, 3.5f * s, RGB(255, 240, 160));
  } else {  // 40x40 banner sparkle
    static const float kS[6] = {0.3f, 0.6f, 0.95f, 0.75f, 0.5f, 0.25f};
    Sparkle4(c, cx, cy, big * kS[f % 6], RGB(255, 240, 140));
    Sparkle4(c, cx, cy, big * kS[f % 6] * 0.5f, kWhite);
    // Only the banner style is outlined, and in gold rather than ink.
    c.Outline(RGB(200, 150, 40));
  }
}

void Barrier(Canvas& c, int v, int f) {
  Rgb col = v == 0 ? RGB(80, 200, 250) : v == 1 ? RGB(250, 110, 200) : RGB(170, 240, 90);
  c.RoundRect(1, 1, 30, 30, 4, Lo(col));
  for (int y = 3; y < 29; ++y)
    for (int x = 3; x < 29; ++x) {
      // Diagonal bands ten pixels wide in three tones (3 highlight, 3 base, 4 shade). Adding 3*f
      // shifts them 3 steps per frame along the diagonal.
      int band = (x + y + f * 3) % 10;
      c.Set(x, y, band < 3 ? Hi(col) : band < 6 ? col : Shade(col, 0.8f));
    }
  Sparkle4(c, 9 + 4 * float(f), 10 + 3 * float(f % 2), 3, kWhite);
  c.Outline(kInk);
}

void Creature(Canvas& c, int pose, int f) {
  Rgb body = RGB(120, 90, 170), wing = RGB(170, 140, 230), belly = RGB(230, 210, 250);
  // Pose 0 rests; every other pose flies.
  if (pose == 0) {  // resting 32 x 24: perched, wings folded, blinking
    float b = f % 2 ? 0.6f : 0;
    c.Ellipse(16, 14 + b, 9, 8, body);
    c.Ellipse(16, 17 + b, 5, 4, belly);
    c.Poly({9, 8 + b, 11, 3 + b, 13, 8 + b}, body);
    c.Poly({19, 8 + b, 21, 3 + b, 23, 8 + b}, body);
    // Frame 3 closes the eyes to a single line.
    if (f == 3)
      c.Rect(12, 11 + b, 8, 1, RGB(30, 20, 40));
    else {
      c.Circle(13, 11 + b, 1.9f, kWhite), c.Circle(19, 11 + b, 1.9f, kWhite);
      c.Rect(13, 10.5f + b, 1, 1.4f, kEyeCol), c.Rect(18.5f, 10.5f + b, 1, 1.4f, kEyeCol);
    }
    c.Poly({15, 13 + b, 17, 13 + b, 16, 15 + b}, RGB(250, 190, 80));
    c.Rect(11, 22, 10, 1.5f, RGB(250, 190, 80));
  } else {  // flying 24 x 24, facing right (mirrored for left): a round little owl flapping
    static const float kWing[4] = {-7, -1, 6, -1};  // wing tip height: up, level, down, level
    // Poses 3 and 4 use the blue colouring, and poses 2 and 4 are mirrored just before the
    // outline.
    bool alt = pose >= 3;
    Rgb b = alt ? RGB(90, 130, 200) : body, w = alt ? RGB(150, 190, 250) : wing;
    float tip = kWing[f % 4];
    c.Poly({3, 14, 6, 11, 6, 16}, Shade(b, 0.8f));  // tail
    c.Ellipse(12, 13, 6.5f, 5.8f, b);
    c.Ellipse(13, 15, 3.5f, 3, belly);
    c.Poly({9, 8, 10, 4.5f, 12, 7.5f}, b);  // ear tufts
    c.Poly({14, 7.5f, 16, 4.5f, 16.5f, 8.5f}, b);
    // The wing root stays on the body while the tip rises or falls by kWing; odd frames pull the
    // tip 1.5 units back.
    c.Poly({8, 12, 12, 12, 9 - 1.5f * float(f % 2), 12 + tip}, w);
    c.Circle(15, 11, 1.8f, kWhite);
    c.Rect(15.5f, 10.4f, 1, 1.3f, kEyeCol);
    c.Poly({18.5f, 12, 21, 13, 18.5f, 14}, RGB(250, 190, 80));
    if (pose == 2 || pose == 4) c.FlipX();
  }
  c.Outline(kInk);
}

void InertWarp(Canvas& c, int f) {
  // grey swirl; same outline in every frame
  c.Circle(16, 16, 13, RGB(110, 110, 130));
  for (int k = 0; k < 3; ++k) {
    // Three arms 120 degrees apart turn 60 degrees a frame. Each arm is a spiral of single pixels
    // whose angle grows 0.35 radians per unit of radius, truncated to integer positions.
    float a = float(f) * kPi / 3 + float(k) * 2 * kPi / 3;
    for (float r = 3; r < 12; r += 0.5f) {
      float aa = a + r * 0.35f;
      c.Set(int(16 + r * std::cos(aa)), int(16 + r * std::sin(aa)), RGB(190, 190, 210));
    }
  }
  c.Circle(16, 16, 3, RGB(230, 230, 240));
  c.Outline(kInk);
}

void Warp(Canvas& c, int look, int f) {
  // look selects the radius (13, 10, 7 or 4). The arms turn 30 degrees per frame; the first arm is
  // pink and the other two blue.
  static const float kR[4] = {13, 10, 7, 4};
  float r = kR[look % 4];
  c.Circle(16, 16, r, RGB(80, 40, 160));
  for (int k = 0; k < 3; ++k) {
    float a = float(f) * kPi / 6 + float(k) * 2 * kPi / 3;
    for (float q = 1; q < r - 0.5f; q += 0.4f) {
      float aa = a + q * 0.4f;
      c.Set(int(16 + q * std::cos(aa)), int(16 + q * std::sin(aa)), k == 0 ? RGB(250, 150, 250) : RGB(150, 200, 255));
    }
  }
  // The core keeps a radius of at least 1.5 even at the smallest look.
  c.Circle(16, 16, std::max(1.5f, r * 0.25f), kWhite);
  c.Outline(RGB(250, 220, 120));
}

void Spark(Canvas& c, int kind, int f) {
  if (kind == 0) {  // rocket climbing with a flickering tail
    c.Poly({16, 2, 20, 10, 20, 20, 12, 20, 12, 10}, RGB(240, 80, 80));
    c.Rect(12, 12, 8, 3, kWhite);
    // The tail's tip cycles 25, 27, 29 every three frames, and the sparkle's x offset is (f*5) % 7
    // - 3.
    c.Poly({12, 20, 20, 20, 16, 25.0f + float(f % 3) * 2}, RGB(255, 200, 60));
    Sparkle4(c, 16 + float((f * 5) % 7) - 3, 28, 3, RGB(255, 240, 180));
  } else if (kind == 1) {
    Star(c, 16, 16, 13, 5.5f, 5, 0, RGB(255, 220, 60));
    Star(c, 16, 16, 7, 3, 5, 0, RGB(255, 245, 170));
  } else {
    // Kind 2 shrinks 11% per frame, turns 12 degrees and steps its hue by 50 per frame.
    float s = 1.0f - 0.11f * float(f);
    Star(c, 16, 16, 10 * s, 4.2f * s, 5, float(f) * 12, Hsv(float(f) * 50, 0.5f, 1.0f));
  }
  c.Outline(kInk);
}

void OneShot(Canvas& c, int phase) {
  // 32 x 45: a one-time spring stand with a red cap; 1-5 launch, 6 spent, 7 sealed
  static const float kTop[8] = {14, 22, 27, 18, 8, 12, 30, 30};
  // The phase indexes the pad height: the pad sinks from 14 to 27 over phases 1-2 and springs up
  // to 8 at phase 4.
  float top = kTop[phase % 8];
  Rgb cap = RGB(250, 120, 40), spring = RGB(220, 210, 160);
  c.RoundRect(3, 39, 26, 6, 2, RGB(150, 90, 60));
  if (phase < 6) {
    int coils = 3;
    // The coils span from under the cap down to the base at 39.
    float span = 39 - (top + 5);
    for (int k = 0; k < coils; ++k) {
      float y0 = top + 5 + span * float(k) / float(coils), y1 = top + 5 + span * float(k + 1) / float(coils);
      c.Line(9, y0, 23, (y0 + y1) / 2, 2.4f, spring);
      c.Line(23, (y0 + y1) / 2, 9, y1, 2.4f, spring);
    }
    c.Ellipse(16, top + 2.5f, 13, 4, cap);
    c.Ellipse(12, top + 1.5f, 4, 1.3f, Hi(cap));
  } else {
    // Phases 6 and 7 draw a crumpled spring under a flattened, darkened cap; phase 7 adds the seal
    // on top.
    c.Poly({6, 39, 12, 33, 18, 37, 24, 32, 27, 39}, Shade(spring, 0.8f));
    c.Ellipse(16, 36, 11, 3, Shade(cap, 0.6f));
    if (phase == 7) {
      c.RoundRect(9, 24, 14, 10, 2, RGB(250, 240, 220));
      c.Circle(16, 29, 3, RGB(220, 40, 60));
    }
  }
  c.Outline(kInk);
}

void Updraft(Canvas& c, int v, int f) {
  // rising streaks and two chevrons, moving up 8 pixels a frame; what leaves
  // the top comes back at the bottom so the cells stack seamlessly
  Rgb col = VariantHue(v, 0.4f, 1.0f), hi = Shade(col, 1.5f);
  // Everything moves up 8 units per frame. Adding 64 before fmod keeps positions in 0-32 for
  // frames 0-8.
  float shift = 8.0f * float(f);
  // Each shape is drawn twice, the second copy 32 units higher, so the part of a streak cut off at
  // the bottom shows again at the top.
  for (float wrap : {0.0f, -32.0f}) {
    for (int k = 0; k < 4; ++k) {
      float x = 3.5f + 8.0f * float(k);
      // Streaks start at k*13 mod 32 (0, 13, 26, 7) to stagger them.
      float y = std::fmod(float(k * 13 % 32) + 64 - shift, 32.0f) + wrap;
      c.Rect(x, y, 1.5f, 7, col);
      c.Rect(x, y, 1.5f, 2, hi);
    }
    for (int j = 0; j < 2; ++j) {
      float y = std::fmod(float(6 + 16 * j) + 64 - shift, 32.0f) + wrap;
      c.Poly({10, y + 6, 16, y, 22, y + 6, 22, y + 8.5f, 16, y + 2.5f, 10, y + 8.5f}, hi);
    }
  }
}

void OnOff(Canvas& c, int v, int look) {
  Rgb col = VariantHue(v, 0.6f, 0.95f);
  // Look 3 is on, 0 is off, and 1 and 2 are filling in.
  if (look == 3) {  // ON: a solid block
    c.RoundRect(0, 0, 32, 32, 3, col);
    c.Rect(2, 2, 28, 3, Hi(col));
    c.Rect(2, 27, 28, 3, Lo(col));
    c.Circle(16, 16, 5, Hi(col));
    c.Circle(16, 16, 3, kWhite);
  } else if (look == 0) {  // OFF: a dotted frame to pass through
    // Dashes of three pixels on and three off run along a two-pixel border on all four sides.
    for (int i = 0; i < 32; ++i)
      if ((i / 3) % 2 == 0) {
        c.Set(i, 0, col), c.Set(i, 1, col), c.Set(i, 31, col), c.Set(i, 30, col);
        c.Set(0, i, col), c.Set(1, i, col), c.Set(31, i, col), c.Set(30, i, col);
      }
    c.Circle(16, 16, 2.5f, Lo(col));
  } else {  // filling in
    // Look 1 fills 45% and look 2 fills 75%; look 1 gives a 14.4-unit square. Dots every 4 pixels
    // keep a trace of the frame.
    float s = look == 1 ? 0.45f : 0.75f;
    float half = 16 * s;
    c.RoundRect(16 - half, 16 - half, 2 * half, 2 * half, 3, col);
    c.Rect(16 - half + 1, 16 - half + 1, 2 * half - 2, 2, Hi(col));
    for (int i = 0; i < 32; i += 4) c.Set(i, 0, col), c.Set(i, 31, col), c.Set(0, i, col), c.Set(31, i, col);
  }
  // The dotted off look is left without an outline.
  if (look != 0) c.Outline(kInk);
}

void RopeLadder(Canvas& c, int v) {
  // twisted ropes with knotted plank rungs (a ladder has stiff rails instead)
  static const Rgb kRope[7] = {RGB(226, 196, 140), RGB(210, 160, 110), RGB(190, 210, 130), RGB(210, 180, 220),
                               RGB(160, 200, 230), RGB(240, 210, 100), RGB(236, 130, 120)};
  Rgb rope = kRope[v % 7], dark = Shade(rope, 0.7f), wood = RGB(150, 96, 56);
  // Only variant 6 sways, offsetting both ropes by sin(y*pi/16), one full wave over the 32 rows.
  // Variant 5 gets grey rungs.
  bool sway = v == 6;  // variants 0-4 share one outline
  for (int y = 0; y < 32; ++y) {
    float dx = sway ? std::sin(float(y) * kPi / 16) : 0;
    // Each two-pixel rope alternates light and dark every two rows, swapped between its columns,
    // which gives a twisted look.
    Rgb a = (y / 2) % 2 ? rope : dark, b = (y / 2) % 2 ? dark : rope;
    c.Set(int(8 + dx), y, a), c.Set(int(9 + dx), y, b);
    c.Set(int(22 + dx), y, a), c.Set(int(23 + dx), y, b);
  }
  for (int k = 0; k < 4; ++k) {
    float y = 5 + 8 * float(k);
    c.Rect(10, y, 12, 2, v == 5 ? RGB(200, 200, 210) : wood);
    c.Circle(9, y + 1, 1.6f, dark);
    c.Circle(23, y + 1, 1.6f, dark);
  }
  c.Outline(kInk);
}

void Switch(Canvas& c, int v, int face, int f) {
  Rgb col = v == 0 ? RGB(80, 150, 240) : v == 1 ? RGB(240, 100, 140) : v == 2 ? RGB(90, 200, 120) : RGB(240, 180, 60);
  c.RoundRect(4, 18, 24, 14, 3, Lo(col));
  c.RoundRect(5, 19, 22, 11, 3, col);
  // A nonzero face tips the lever 35 degrees to the right with a red knob; zero tips it 35 to the
  // left with a green knob. ey subtracts because up is negative y.
  float ang = face ? 35.0f : -35.0f;
  float r = ang * kPi / 180;
  float ex = 16 + 13 * std::sin(r), ey = 20 - 13 * std::cos(r);
  c.Line(16, 20, ex, ey, 2.5f, RGB(200, 200, 210));
  c.Circle(ex, ey, 3.5f, face ? RGB(250, 80, 80) : RGB(80, 230, 120));
  // the lamp blinks between frames
  c.Circle(16, 25, 2.5f, (f % 2 == 0) ? RGB(255, 250, 180) : Shade(col, 1.2f));
  c.Rect(7, 20, 18, 1, Hi(col));
  c.Outline(kInk);
}

void Reverser(Canvas& c, int v) {
  // v*3 + 1 spreads the variants across the hue wheel, so v = 0 takes entry 1 and v = 1 takes
  // entry 4.
  Rgb col = VariantHue(v * 3 + 1, 0.55f, 0.9f);
  c.RoundRect(2, 4, 28, 28, 5, Lo(col));
  c.RoundRect(3, 5, 26, 25, 4, col);
  // Two white arrows: the upper one points left and the lower one right.
  c.Poly({6, 13, 14, 8, 14, 11, 22, 11, 22, 15, 14, 15, 14, 18}, kWhite);
  c.Poly({26, 24, 18, 19, 18, 22, 10, 22, 10, 26, 18, 26, 18, 29}, kWhite);
  c.Outline(kInk);
}

void Handle(Canvas& c) {
  Rgb metal = RGB(190, 190, 205);
  c.Rect(13, 18, 6, 14, RGB(120, 90, 70));
  c.Ring(16, 14, 11, 3, metal);
  c.Line(16, 3, 16, 25, 2, metal);
  c.Line(5, 14, 27, 14, 2, metal);
  c.Circle(16, 14, 3.5f, RGB(240, 90, 80));
  c.Circle(27, 14, 2.5f, RGB(240, 200, 80));
  c.Outline(kInk);
}

void Firework(Canvas& c, int set, int f) {
  // expanding ring of sparks; the outline depends only on the frame
  float r = 6 + 4.5f * float(f);
  int n = 12;
  for (int k = 0; k < n; ++k) {
    float a = float(k) * 2 * kPi / float(n) + float(f) * 0.08f;
    // Set 1 gives a rainbow stepping 30 degrees per spark; set 0 cycles three golden hues.
    Rgb col = set ? Hsv(float(k) * 30, 0.55f, 1.0f) : Hsv(40 + float(k % 3) * 10, 0.7f, 1.0f);
    float s = f < 4 ? 3.2f : 3.2f - float(f - 3) * 0.8f;
    Sparkle4(c, 32 + r * std::cos(a), 32 + r * std::sin(a), s + 1, col);
    if (f < 5)
      c.Line(32 + (r - 6) * std::cos(a), 32 + (r - 6) * std::sin(a), 32 + r * std::cos(a), 32 + r * std::sin(a), 1,
             Shade(col, 0.8f));
  }
  // A central flash shows in frames 0 and 1 and shrinks from 5 to 3.
  if (f < 2) c.Circle(32, 32, 5 - 2 * float(f), set ? RGB(255, 220, 255) : RGB(255, 255, 200));
}

void Lift(Canvas& c, int type, int f) {
  static const Rgb kCol[4] = {RGB(90, 170, 250), RGB(250, 150, 60), RGB(200, 110, 240), RGB(100, 210, 140)};
  Rgb col = kCol[type % 4];
  c.RoundRect(0, 4, 32, 24, 4, Lo(col));
  c.RoundRect(1, 5, 30, 21, 4, col);
  c.Rect(3, 6, 26, 2, Hi(col));
  Rgb arrow = f == 0 ? RGB(240, 240, 250) : RGB(255, 250, 150);
  // Types 1 and 3 get vertical arrows and types 2 and 3 a centre dot. Frames above 0 brighten the
  // arrows and light a bar that moves 4 units per frame.
  bool vertical = type == 1 || type == 3;
  if (vertical) {
    c.Poly({16, 8, 21, 13, 11, 13}, arrow);
    c.Poly({16, 24, 21, 19, 11, 19}, arrow);
  } else {
    c.Poly({5, 16, 10, 11, 10, 21}, arrow);
    c.Poly({27, 16, 22, 11, 22, 21}, arrow);
  }
  if (type >= 2) c.Circle(16, 16, 2, RGB(255, 120, 120));
  if (f > 0) c.Rect(8 + 4 * float(f), 27, 4, 1, Hi(col));
  c.Outline(kInk);
}

void Flame(Canvas& c, int f, bool left) {
  // flick cycles 0-3 and moves the outer and inner flame tips in opposite directions. The left
  // version is mirrored, and EffectArt outlines it afterwards.
  float flick = float(f % 4);
  c.Poly({2, 10, 10, 3 + flick, 22, 7, 23, 10, 22, 13, 10, 17 - flick}, RGB(255, 120, 40));
  c.Poly({7, 10, 12, 6 + flick * 0.5f, 20, 9, 20, 11, 12, 14 - flick * 0.5f}, RGB(255, 220, 80));
  if (left) c.FlipX();
}

void ItemArt(Canvas& c, int kind, int f) {
  switch (kind) {
    case 0:  // trophy
      c.Poly({7, 4, 25, 4, 22, 16, 10, 16}, RGB(250, 200, 60));
      c.Ring(6, 9, 4, 1.6f, RGB(250, 200, 60));
      c.Ring(26, 9, 4, 1.6f, RGB(250, 200, 60));
      c.Rect(14, 16, 4, 7, RGB(230, 170, 50));
      c.Rect(9, 23, 14, 5, RGB(160, 100, 60));
      Star(c, 16, 9, 3.5f, 1.5f, 5, 0, kWhite);
      break;
    case 1: Star(c, 6, 6, 5.5f, 2.4f, 5, 0, RGB(255, 230, 80)); break;
    case 2:
    case 3: {  // a bird carrying a ribbon, 40 x 40
      Rgb body = kind == 2 ? RGB(250, 250, 250) : RGB(250, 210, 80);
      bool up = f == 0;
      c.Ellipse(20, 16, 8, 6, body);
      c.Circle(27, 12, 4, body);
      c.Poly({30, 12, 35, 13, 30, 14}, RGB(250, 160, 60));
      c.Rect(27.5f, 10.5f, 1.5f, 1.5f, kEyeCol);
      if (up)
        c.Poly({14, 13, 20, 1, 24, 13}, Shade(body, 0.9f));
      else
        c.Poly({14, 17, 20, 29, 24, 17}, Shade(body, 0.9f));
      c.Line(20, 22, 14, 34, 1.4f, RGB(240, 80, 100));
      c.Line(20, 22, 26, 35, 1.4f, RGB(240, 80, 100));
      break;
    }
    case 4:
    case 5: {  // doze marks: small "z" in four sizes and four tints
      // f holds the size in its low two bits and the tint above them; f = 6 gives size 2 and tint
      // 1, so the half-size is 3.2.
      int size = f % 4, tint = f / 4;
      Rgb col = Hsv(200 + float(tint) * 30, 0.35f, 1.0f);
      float s = 2.0f + float(size) * 0.6f;
      float x0 = 4 - s, y0 = 4 - s, x1 = 4 + s, y1 = 4 + s;
      c.Line(x0, y0, x1, y0, 1, col);
      c.Line(x1, y0, x0, y1, 1, col);
      c.Line(x0, y1, x1, y1, 1, col);
      if (kind == 5) c.FlipX();
      return;  // 8 x 8 marks stay unoutlined, or the letter drowns
    }
    case 6:  // rising note
      c.Circle(3, 6, 2, RGB(255, 150, 190));
      c.Rect(4, 1 + float(f), 1, 5, RGB(255, 150, 190));
      break;
    case 7:  // pop: exclamation, star, heart, drop
      if (f == 0)
        c.Rect(3, 0, 2, 5, RGB(255, 230, 90)), c.Rect(3, 6, 2, 2, RGB(255, 230, 90));
      else if (f == 1)
        Sparkle4(c, 4, 4, 4, RGB(255, 250, 170));
      else if (f == 2)
        Heart(c, 4, 4, 3, RGB(250, 90, 130));
      else
        c.Circle(4, 5, 2.5f, RGB(130, 190, 255)), c.Poly({2, 4, 6, 4, 4, 0}, RGB(130, 190, 255));
      break;
    case 8:  // character 4's little symbols, 24 x 24
      // f % 3 cycles heart, star and note, with hue and rotation advancing by f.
      if (f % 3 == 0)
        Heart(c, 12, 12, 8, Hsv(float(f) * 40 + 330, 0.6f, 1.0f));
      else if (f % 3 == 1)
        Star(c, 12, 12, 10, 4.5f, 5, float(f) * 10, Hsv(float(f) * 40 + 40, 0.6f, 1.0f));
      else
        c.Circle(10, 16, 4, RGB(120, 200, 250)), c.Rect(13, 3, 2, 13, RGB(120, 200, 250)),
            c.Rect(13, 3, 6, 2, RGB(120, 200, 250));
      c.Outline(kInk);
      return;
    case 10:  // gag object, 25 x 25: a bucket tipping
      c.Poly({5, 8, 20, 8, 18, 22, 7, 22}, RGB(120, 160, 220));
      c.Ellipse(12.5f, 8, 7.5f, 2, RGB(80, 110, 170));
      c.Ring(12.5f, 8, 7, 1, RGB(200, 200, 210));
      if (f) c.Circle(20, 4, 2.5f, RGB(150, 210, 255));
      break;
    case 11: {  // gag figure, 24 x 40: a broom hopping
      float hop = f == 1 ? -3.0f : 0;
      c.Line(12, 2 + hop, 12, 28 + hop, 2, RGB(170, 110, 60));
      c.Poly({6, 27 + hop, 18, 27 + hop, 21, 39 + hop, 3, 39 + hop}, RGB(236, 200, 90));
      c.Rect(6, 27 + hop, 12, 2, RGB(200, 60, 60));
      if (f == 2) Sparkle4(c, 19, 6, 4, RGB(255, 250, 190));
      break;
    }
    case 12: {  // corner sprite, 20 x 16: a little bird hopping
      float hop = (f % 4 == 1) ? -2.0f : 0;
      c.Ellipse(9, 10 + hop, 6, 4.5f, RGB(250, 180, 80));
      c.Circle(14, 7 + hop, 3, RGB(250, 180, 80));
      c.Poly({17, 7 + hop, 19.5f, 8 + hop, 17, 9 + hop}, RGB(240, 100, 60));
      c.Rect(14, 6 + hop, 1, 1, kEyeCol);
      if (f % 2) c.Poly({5, 9 + hop, 9, 4 + hop, 11, 9 + hop}, RGB(230, 150, 60));
      break;
    }
    case 13:  // small sprite, 16 x 16: a spinning flower
      for (int k = 0; k < 5; ++k) {
        float a = float(k) * 2 * kPi / 5 + float(f) * kPi / 20;
        c.Circle(8 + 4 * std::cos(a), 8 + 4 * std::sin(a), 2.6f, RGB(255, 170, 210));
      }
      c.Circle(8, 8, 2.4f, RGB(255, 230, 90));
      break;
    case 14:  // prop, 32 x 36: a present
      c.Rect(4, 14, 24, 21, RGB(240, 90, 110));
      c.Rect(2, 10, 28, 6, RGB(250, 120, 140));
      c.Rect(14, 10, 4, 25, RGB(255, 230, 120));
      c.Ellipse(11, 7, 5, 3, RGB(255, 230, 120));
      c.Ellipse(21, 7, 5, 3, RGB(255, 230, 120));
      break;
    case 15: {  // rolling prop: a striped ball
      c.Circle(16, 17, 12, RGB(250, 250, 250));
      float a = float(f) * kPi / 4;
      for (int k = 0; k < 2; ++k) {
        float aa = a + float(k) * kPi;
        c.Line(16, 17, 16 + 11 * std::cos(aa), 17 + 11 * std::sin(aa), 4, RGB(240, 80, 80));
      }
      c.Circle(16, 17, 3, RGB(80, 120, 240));
      break;
    }
    // Kinds not listed, 9 included, draw nothing but still reach the outline call.
    default: break;
  }
  c.Outline(kInk);
}

void EffectArt(Canvas& c, int kind, int f) {
  switch (kind) {
    case 0:    // impact burst
    case 6: {  // character 4's impact flash
      // Rays run from 40% of r out to r, with r growing 5 per frame. Kind 0 draws 10 yellow rays
      // and kind 6 draws 8 pink ones. Rays thin after frame 3, and the central star shows only in
      // frames 0-2.
      float r = 8 + 5 * float(f);
      int n = kind == 0 ? 10 : 8;
      Rgb col = kind == 0 ? RGB(255, 230, 120) : RGB(255, 190, 230);
      for (int k = 0; k < n; ++k) {
        float a = float(k) * 2 * kPi / float(n);
        c.Line(32 + (r * 0.4f) * std::cos(a), 32 + (r * 0.4f) * std::sin(a), 32 + r * std::cos(a), 32 + r * std::sin(a),
               f < 4 ? 3 : 1.5f, col);
      }
      if (f < 3) Star(c, 32, 32, 12 - 3 * float(f), 6 - 1.5f * float(f), 8, 0, kWhite);
      break;
    }
    case 1: {  // rings spreading out
      float r = 8 + 5 * float(f);
      c.Ring(32, 32, r, 3, Hsv(float(f) * 40 + 180, 0.5f, 1.0f));
      if (r > 12) c.Ring(32, 32, r - 7, 2, Hsv(float(f) * 40 + 220, 0.4f, 1.0f));
      break;
    }
    case 2: {  // opaque scenery cells: evening sky with hills
      // The scenery returns before the outline. The sky gradient shifts hue with f, and the hill
      // line's sine phase moves by f.
      c.VGradient(0, 0, 64, 64, Hsv(220 + 20 * float(f), 0.6f, 0.45f), Hsv(20 + 10 * float(f), 0.5f, 0.95f));
      for (int x = 0; x < 64; ++x) {
        float h = 46 + 6 * std::sin(float(x) / 9 + float(f));
        for (int y = int(h); y < 64; ++y) c.Set(x, y, RGB(60, 120, 90));
      }
      Sparkle4(c, 16 + 10 * float(f), 14, 3, RGB(255, 250, 210));
      return;
    }
    case 3: {  // dust burst of the broom gag
      float r = 6 + 3.5f * float(f);
      for (int k = 0; k < 7; ++k) {
        float a = float(k) * 2 * kPi / 7 + 0.3f;
        // The puffs lie on an ellipse flattened to 70% vertically, and their radius never drops
        // below 2.
        c.Circle(32 + r * std::cos(a), 34 + r * 0.7f * std::sin(a), std::max(2.0f, 7 - 0.7f * float(f)),
                 RGB(230, 220, 200));
      }
      break;
    }
    // Kinds 4 and 5 are the same flame facing right and left.
    case 4: Flame(c, f, false); break;
    case 5: Flame(c, f, true); break;
    default: break;
  }
  c.Outline(kInk);
}

}  // namespace

// Hands the region's parameters to the drawer for its art kind; what p[0] to p[2] mean depends on
// the kind. Kinds not listed leave the canvas unchanged.
void DrawObject(Canvas& c, const Region& r) {
  const int* p = r.p;
  switch (r.art) {
    case Art::Ladder: Ladder(c, p[0]); break;
    case Art::KeyDoor: KeyDoor(c); break;
    case Art::Gate: Gate(c, p[0] != 0); break;
    case Art::Balloon: Balloon(c, p[0], p[1]); break;
    case Art::JumpStand: JumpStand(c, p[0]); break;
    case Art::Key: Key(c, p[0], p[1]); break;
    case Art::MagicBall: MagicBall(c, p[0], p[1]); break;
    case Art::Cloud: Cloud(c, p[0], p[1], p[2] != 0); break;
    case Art::Goal: Goal(c, p[0], p[1]); break;
    case Art::Conveyor: Conveyor(c, p[0], p[1], p[2]); break;
    case Art::Cursor: Cursor(c, p[0]); break;
    case Art::Sparkle: SparkleArt(c, p[0], p[1]); break;
    case Art::Barrier: Barrier(c, p[0], p[1]); break;
    case Art::Creature: Creature(c, p[0], p[1]); break;
    case Art::InertWarp: InertWarp(c, p[0]); break;
    case Art::Spark: Spark(c, p[0], p[1]); break;
    case Art::OneShot: OneShot(c, p[0]); break;
    case Art::Updraft: Updraft(c, p[0], p[1]); break;
    case Art::OnOff: OnOff(c, p[0], p[1]); break;
    case Art::RopeLadder: RopeLadder(c, p[0]); break;
    case Art::Switch: Switch(c, p[0], p[1], p[2]); break;
    case Art::Reverser: Reverser(c, p[0]); break;
    case Art::Handle: Handle(c); break;
    case Art::Warp: Warp(c, p[0], p[1]); break;
    case Art::Firework: Firework(c, p[0], p[1]); break;
    case Art::Lift: Lift(c, p[0], p[1]); break;
    case Art::Item: ItemArt(c, p[0], p[1]); break;
    case Art::Effect: EffectArt(c, p[0], p[1]); break;
    default: break;
  }
}

}  // namespace art
