// The characters: one jointed chibi figure (big head, short body) whose
// limbs are set by the pose, dressed differently for each character.
#include <algorithm>
#include <cmath>

#include "content/art/draw.h"

namespace art {

namespace {

// Six colours for each character: skin, hair, main clothing, accent, shoes and trim. The body code
// decides which slot colours which part, so some characters leave a slot unused.
struct Look {
  Rgb skin, hair, main, accent, shoe, trim;
};

const Rgb kSkin = RGB(255, 216, 186);
const Rgb kEye = RGB(48, 32, 70);

// Characters 0-5 have their own sets; any other index, the mount included, gets the default set.
Look LookOf(int ch) {
  switch (ch) {
    case 0: return {kSkin, RGB(150, 86, 52), RGB(238, 92, 150), RGB(122, 72, 196), RGB(112, 48, 70), RGB(255, 220, 90)};
    case 1:
      return {kSkin, RGB(250, 226, 150), RGB(96, 168, 240), RGB(64, 118, 212), RGB(60, 60, 110), RGB(255, 255, 255)};
    case 2: return {kSkin, RGB(60, 46, 70), RGB(64, 170, 104), RGB(250, 250, 244), RGB(70, 44, 36), RGB(190, 120, 70)};
    case 3:
      return {kSkin, RGB(232, 132, 52), RGB(244, 152, 56), RGB(206, 212, 224), RGB(120, 70, 40), RGB(224, 52, 64)};
    case 4:
      return {RGB(252, 212, 64), RGB(240, 110, 80), RGB(252, 212, 64),
              RGB(236, 86, 86),  RGB(214, 150, 40), RGB(255, 170, 170)};
    case 5:
      return {RGB(250, 250, 250), RGB(250, 180, 200), RGB(250, 250, 250),
              RGB(250, 160, 190), RGB(200, 190, 210), RGB(255, 255, 255)};
    default:
      return {RGB(236, 236, 240), RGB(180, 140, 100), RGB(240, 240, 236),
              RGB(200, 160, 110), RGB(120, 90, 70),   RGB(255, 255, 255)};
  }
}

// Joint angles in degrees from straight down; positive = towards the facing side.
struct Joints {
  // The defaults give a standing pose: arms splayed 8 degrees each way, straight legs, open eyes
  // with a smile, side view.
  float armF = 8, armB = -8, legF = 0, legB = 0;
  float bob = 0;     // body moved down (crouch) or up (negative)
  float squash = 0;  // legs shortened
  float lean = 0;    // head moved forward
  bool eyesClosed = false, eyesHalf = false, mouth = false, smile = true;
  int view = kRight;  // kRight (side), kFrontFace, kBack
  float hatTilt = 0;  // helmet or hat lifted (units)
  bool broom = false, flag = false;
  bool turnedLeft = false;  // a side view that faces left (during a spin)
};

float Sin(float a) { return std::sin(a); }

// Turns a pose and frame f of n into joint angles and face flags; poses not listed keep the
// defaults. Cyclic poses use the phase ph = 2*pi*f/n. For walk frame 1 of 4 that gives sin 1, so
// the front leg sits at 28 degrees and the back leg at -28. An n of 0 gives phase 0 instead of a
// division by zero.
Joints PoseOf(int pose, int facing, int f, int n) {
  Joints p;
  // kLeft maps to the right-hand side view here; mirroring for a left facing happens later in
  // DrawFigureAt.
  p.view = facing == kFrontFace ? kFrontFace : facing == kBack ? kBack : kRight;
  float ph = n > 0 ? 2 * kPi * float(f) / float(n) : 0;
  switch (pose) {
    case kWalk: {
      float s = Sin(ph);
      p.legF = 28 * s, p.legB = -28 * s, p.armF = -22 * s, p.armB = 22 * s;
      // bob is 0.6 (lowered) at mid-stride and -0.6 (raised) at full stride, because positive bob
      // moves the body down.
      p.bob = -std::fabs(Sin(ph)) * 1.2f + 0.6f;
      break;
    }
    case kSettle: p.bob = 1, p.squash = 1, p.armF = 30, p.armB = -30; break;
    case kFall:
      p.armF = 150 + 12 * float(f % 2), p.armB = 165 - 12 * float(f % 2), p.legF = 18, p.legB = -10;
      p.mouth = true;
      break;
    case kLand: p.bob = 2.5f, p.squash = 2.5f, p.armF = 55, p.armB = -45, p.legF = 20, p.legB = -20; break;
    case kCrouch: p.bob = 4, p.squash = 4, p.armF = 35, p.armB = -25, p.legF = 30, p.legB = -25; break;
    case kClimb: {
      p.view = kBack;
      // The limbs swap every two frames: frames 0-1 raise the front arm to 160, frames 2-3 the
      // back arm.
      bool a = (f / 2) % 2 == 0;
      p.armF = a ? 160 : 120, p.armB = a ? 120 : 160;
      p.legF = a ? 10 : -8, p.legB = a ? -8 : 10;
      p.bob = a ? 0 : 0.8f;
      break;
    }
    case kGrip: p.view = kBack, p.armF = 150, p.armB = 150; break;
    case kUse: p.armF = 80 + 15 * float(f % 2), p.armB = -10, p.lean = 1; break;
    case kCarry: p.armF = 172, p.armB = 168, p.bob = float(f % 2) * 0.6f; break;
    case kLaunch:
      // Frame 0 crouches, frame 1 springs up with arms overhead, and frame 2 starts to settle.
      // Frame 3 and every later frame hold the same coasting pose.
      if (f == 0)
        p.bob = 3.5f, p.squash = 3.5f, p.armF = -40, p.armB = -55;
      else if (f == 1)
        p.bob = -1.5f, p.armF = 165, p.armB = 150, p.legF = -6, p.legB = 6;
      else if (f == 2)
        p.bob = -1, p.armF = 140, p.armB = 120, p.legF = 15, p.legB = -12;
      else
        p.armF = 110, p.armB = 95, p.legF = 10, p.legB = -5;
      break;
    case kRise:
      // Both arms drop 10 degrees per frame from 160, and odd frames raise the body by one unit.
      p.view = kFrontFace, p.armF = 160 - 10 * float(f), p.armB = 160 - 10 * float(f), p.bob = -float(f % 2);
      break;
    case kBlink: p.eyesClosed = f % 2 == 1, p.eyesHalf = f % 2 == 0; break;
    case kDoze:
      p.eyesClosed = true, p.smile = false;
      p.bob = 0.6f + 0.6f * Sin(ph), p.lean = 1.2f + 0.6f * Sin(ph), p.armF = 12, p.armB = -4;
      break;
    case kIdle:
      p.bob = f % 2 ? 0.5f : 0;
      p.eyesClosed = f == 3;
      p.armF = 10 + 4 * float(f % 2);
      break;
    case kFront:
      p.view = kFrontFace;
      if (f % 4 == 1) p.armF = 150;
      if (f % 4 == 2) p.bob = -1, p.armF = 40, p.armB = 40;
      if (f % 4 == 3) p.eyesClosed = true, p.armF = 25, p.armB = 25;
      // Frames 4 and up get their arms and bob from frame f - 4 through the f % 4 tests above.
      // They add an open mouth, and the eyes close on odd frames.
      if (f >= 4) p.mouth = true, p.eyesClosed = f % 2 == 1;  // same outline as frame f - 4
      break;
    case kSpin: {
      static const int kCycle[4] = {kFrontFace, kRight, kBack, kRight};
      // Maps the frame to a quarter turn. With n = 8, frames 0-1 face front, 2-3 right, 4-5 back,
      // and 6-7 show the side view that is mirrored later.
      int k = n > 0 ? (f * 4 / n) % 4 : 0;
      p.view = kCycle[k];
      p.turnedLeft = k == 3;
      p.armF = 50, p.armB = 50;
      p.bob = -float((f + 1) % 2) * 0.5f;
      break;
    }
    case kDance:
      p.view = kFrontFace;
      p.armF = f % 2 ? 160 : 60, p.armB = f % 2 ? 60 : 160;
      p.legF = f % 2 ? 15 : -5, p.legB = f % 2 ? -5 : 15;
      p.bob = -float(f % 2), p.mouth = true;
      break;
    case kBow: p.lean = 3.5f + 1.5f * float(f), p.armF = 20, p.armB = -10, p.eyesClosed = true, p.bob = 0.5f; break;
    case kJump:
      // The first n/2 frames (integer division) rise with arms up, legs tucked and mouth open; the
      // remaining frames descend.
      if (f < n / 2)
        p.armF = 150, p.armB = 140, p.legF = 35, p.legB = 10, p.squash = 2, p.bob = -1;
      else
        p.armF = 110, p.armB = 100, p.legF = 8, p.legB = -10;
      p.mouth = f < n / 2;
      break;
    case kFly:
      p.armF = f % 2 ? 150 : 95, p.armB = f % 2 ? 150 : 95;
      p.legF = -15, p.legB = -25, p.bob = -2 + float(f % 2), p.mouth = true;
      break;
    case kPutDown:
      // The arms lower about 20 degrees a frame while the body sinks 0.6 per frame, capped after
      // frame 3.
      p.armF = 170 - 22 * float(f), p.armB = 160 - 20 * float(f), p.bob = float(std::min(f, 3)) * 0.6f;
      break;
    case kCheer:
      p.view = kFrontFace, p.armF = f % 2 ? 165 : 140, p.armB = f % 2 ? 140 : 165;
      p.bob = -float((f + 1) % 2) * 1.5f, p.mouth = true;
      break;
    case kWave:
      p.view = kFrontFace, p.armF = 130 + 25 * Sin(ph), p.armB = 10;
      p.mouth = f % 2 == 0;
      break;
    case kLook:
      p.broom = true;
      // Side facings stay in profile. A back facing shows the back view after frame 0. Any other
      // facing looks to the front and blinks on frame 1.
      if (facing == kLeft || facing == kRight)
        p.view = kRight, p.armF = 25;
      else if (facing == kBack)
        p.view = f ? kBack : kRight, p.armF = 20;
      else
        p.view = kFrontFace, p.eyesClosed = f == 1;
      break;
    case kHelmet:
      p.view = kFrontFace;
      if (f == 1) p.eyesClosed = true;
      if (f == 2) p.bob = -2.5f, p.armF = 60, p.armB = 60;
      // From frame 3 on, the hat lift cycles 2, 3.5 and 5 on f % 3 = 0, 1 and 2; e.g. frame 4
      // lifts it 3.5.
      if (f >= 3) p.hatTilt = 2.0f + 1.5f * float(f % 3), p.armF = 150, p.armB = 150, p.mouth = true;
      break;
    case kParade:
      p.view = kFrontFace, p.flag = true, p.armF = 150, p.armB = 20;
      // Frame 0 and the other frames swap leg angles; nonzero frames also raise the body by f
      // units.
      p.legF = f ? 20 : -5, p.legB = f ? -5 : 20, p.bob = -float(f);
      break;
    default: break;
  }
  return p;
}

// end of a limb of length len from (x, y) at angle a (degrees from down, + = forward)
void Limb(Canvas& c, float x, float y, float a, float len, float thick, Rgb col, Rgb endCol, float endR, float dir) {
  // Angle 0 points straight down and positive angles swing towards +x times dir. With dir 1, a =
  // 90 reaches right at shoulder height and a = 180 points straight up.
  float r = a * kPi / 180;
  float ex = x + dir * std::sin(r) * len, ey = y + std::cos(r) * len;
  c.Line(x, y, ex, ey, thick, col);
  if (endR > 0) c.Circle(ex, ey, endR, endCol);
}

// The front view draws two eyes at hx ± spread and a centred mouth. The side view draws one eye
// 1.25 spreads towards the facing side, with the mouth further out. Detail follows canvas scale:
// plain bars below 2, an added shine at 2, and shaped eyes with an iris from 3 up.
void Eyes(Canvas& c, const Joints& p, float hx, float hy, float spread, float dir, Rgb face = kSkin) {
  auto eye = [&](float ex) {
    if (p.eyesClosed) {
      c.Rect(ex - 1.1f, hy + 0.6f, 2.2f, 0.9f, kEye);
    } else if (p.eyesHalf) {
      c.Rect(ex - 0.8f, hy, 1.6f, 1.6f, kEye);
    } else if (c.scale >= 3) {  // large pictures: shaped eyes with a coloured iris and shines
      c.Ellipse(ex, hy + 0.2f, 0.95f, 1.55f, kEye);
      c.Ellipse(ex, hy + 0.75f, 0.7f, 0.85f, RGB(110, 80, 170));
      c.Ellipse(ex - 0.3f, hy - 0.55f, 0.32f, 0.42f, kWhite);
      c.Circle(ex + 0.35f, hy + 1.0f, 0.15f, kWhite);
    } else {
      c.Rect(ex - 0.8f, hy - 1.2f, 1.6f, 2.8f, kEye);
      if (c.scale >= 2) c.Rect(ex - 0.6f, hy - 1.0f, 0.7f, 0.7f, kWhite);
    }
  };
  if (p.view == kFrontFace) {
    eye(hx - spread);
    eye(hx + spread);
    if (p.mouth)
      c.Ellipse(hx, hy + 3.2f, 1.0f, 0.9f, RGB(200, 70, 90));
    else if (c.scale >= 3 && p.smile) {  // a small smile
      c.Ellipse(hx, hy + 3.0f, 0.9f, 0.55f, RGB(170, 70, 80));
      // A dark ellipse is half covered by the face colour, leaving a crescent. The face colour
      // defaults to skin, and character 4 passes its body colour.
      c.Ellipse(hx, hy + 2.75f, 0.95f, 0.45f, face);
    }
  } else {
    eye(hx + dir * spread * 1.25f);
    if (p.mouth) c.Ellipse(hx + dir * spread * 1.9f, hy + 3.2f, 0.8f, 0.8f, RGB(200, 70, 90));
  }
}

// The mount: a round woolly animal seen from the side.
void Mount(Canvas& c, float x, float y) {
  Rgb wool = RGB(246, 240, 230), face = RGB(90, 70, 80);
  c.Line(x + 9, y + 24, x + 9, y + 31, 3, face);
  c.Line(x + 22, y + 24, x + 22, y + 31, 3, face);
  c.Ellipse(x + 15, y + 21, 11, 7, wool);
  c.Circle(x + 8, y + 18, 4, wool);
  c.Circle(x + 20, y + 17, 4.5f, wool);
  c.Ellipse(x + 27, y + 18, 4, 3.5f, face);
  c.Rect(x + 28, y + 16.5f, 1.2f, 1.2f, kWhite);
  c.Ellipse(x + 25, y + 14.5f, 2, 1, face);
}

}  // namespace

void DrawFigureAt(Canvas& c, int ch, int pose, int facing, int frame, int count, float ox, float oy, float scale,
                  bool outline) {
  // Drawing into a separate canvas of the same size means that the outline and the mirroring touch
  // only this figure before it is blitted onto c.
  Canvas t(c.w, c.h);
  // All figures except character 4, the mount and the rider get widen 1.18. The origin moves by
  // 16*scale*(1 - widen), 2.88 units left at scale 1, which keeps x = 16 in place under a
  // horizontal stretch by widen.
  const float widen = (ch == 4 || pose == kMount || pose == kRider) ? 1.0f : 1.18f;
  t.ox = ox + 16 * scale * (1 - widen), t.oy = oy, t.scale = scale, t.widen = widen;
  Joints p = PoseOf(pose, facing, frame, count);
  // Everything is drawn facing right and mirrored at the end for a left facing or the last quarter
  // of a spin. The look pose with a back facing mirrors only its profile frame 0 instead.
  bool flip = facing == kLeft || p.turnedLeft;
  if (pose == kLook && facing == kBack) flip = frame == 0;
  Look L = LookOf(ch);
  const float dir = 1;  // drawn facing right, mirrored afterwards
  const bool side = p.view == kRight, front = p.view == kFrontFace, back = p.view == kBack;

  if (pose == kMount) {
    Mount(t, 0, 0);
  } else if (ch == 4) {
    // the round mascot: one big body with face, stubby arms and feet
    float by = 17.5f + p.bob + p.squash * 0.3f;
    float ry = 11.5f - p.squash * 0.5f, rx = 12.5f + p.squash * 0.4f;
    float fy = pose == kJump && frame < count / 2 ? 27.5f : 29.5f;  // feet tucked while rising
    t.Ellipse(16 - 5 + p.legB * 0.08f, fy, 4, 2.2f, L.shoe);
    t.Ellipse(16 + 5 + p.legF * 0.08f, fy, 4, 2.2f, L.shoe);
    // In profile the far arm is drawn before the body, so the body hides its root.
    if (!front && !back) Limb(t, 12, by + 1, p.armB, 7, 3.5f, Shade(L.main, 0.85f), Shade(L.main, 0.85f), 2, dir);
    t.Line(16, by - ry + 1, 16 + (side ? -3 : 0), by - ry - 4 + p.hatTilt * 0, 1.4f, L.accent);
    t.Circle(16 + (side ? -3 : 0), by - ry - 4.5f, 2.2f, L.accent);
    t.Ellipse(16, by, rx, ry, L.main);
    t.Ellipse(16 + (side ? 3 : 0), by + 4, rx * 0.55f, ry * 0.45f, RGB(255, 240, 180));
    if (!back) {
      float hx = side ? 19.5f : 16, hy = by - 2;
      Eyes(t, p, hx, hy, 4, dir, L.main);
      t.Circle(hx - (side ? -3 : 6.5f), hy + 3, 1.3f, L.trim);
      if (!side) t.Circle(hx + 6.5f, hy + 3, 1.3f, L.trim);
    } else {
      t.Ellipse(16, by + 3, 4, 2, Shade(L.main, 0.9f));
    }
    // Front and back views draw both arms mirrored about the body at 70% of the joint angles. The
    // profile draws one near arm over the body.
    if (front || back) {
      Limb(t, 5.5f, by + 1, -p.armB * 0.7f, 6, 3.5f, L.main, L.main, 2, 1);
      Limb(t, 26.5f, by + 1, p.armF * 0.7f, 6, 3.5f, L.main, L.main, 2, 1);
    } else {
      Limb(t, 20, by + 1, p.armF, 7, 3.5f, L.main, L.main, 2, dir);
    }
  } else if (ch == 5) {
    // the companion: a small round bunny that hops
    float by = 23 + p.bob - std::fabs(std::sin(frame * kPi / 3)) * 2.5f;
    t.Ellipse(12, by - 9, 1.8f, 5, L.main);
    t.Ellipse(16, by - 9.5f, 1.8f, 5, L.main);
    t.Ellipse(12, by - 9, 0.8f, 3.5f, L.accent);
    t.Ellipse(16, by - 9.5f, 0.8f, 3.5f, L.accent);
    t.Ellipse(15, by, 8, 6.5f, L.main);
    t.Circle(7.5f, by + 1, 2, L.main);
    t.Rect(18, by - 2, 1.4f, 2, kEye);
    t.Circle(20.5f, by + 1, 1, L.accent);
    // The feet shuffle one unit towards each other on odd frames.
    t.Ellipse(11 + float(frame % 2), 29.5f, 3, 1.5f, L.shoe);
    t.Ellipse(19 - float(frame % 2), 29.5f, 3, 1.5f, L.shoe);
  } else {
    // Character 1 has a slightly smaller head, set lower, with lower shoulders.
    bool small = ch == 1;
    float headR = small ? 6.6f : 7.0f;
    float hy = (small ? 12.5f : 11.0f) + p.bob;
    float hx = 16 + (side ? p.lean : 0);
    float shoulderY = (small ? 19.0f : 18.5f) + p.bob;
    float hipY = 25.0f + p.bob * 0.4f;
    // Legs shorten with both squash and bob, so a lowered body keeps its feet near the bottom; the
    // crouch (bob 4, squash 4) gives 6.5 - 1.6 - 2.4 = 2.5.
    float legLen = 6.5f - p.squash * 0.4f - p.bob * 0.6f;
    // The rider draws the mount at full scale first, then shrinks the canvas transform to 72% and
    // shifts it onto the mount's back. Every later call in this branch uses that changed scale and
    // origin.
    if (pose == kRider) {  // sitting on the mount
      Mount(t, 0, 0);
      t.scale = scale * 0.72f;
      t.ox = ox + 5 * scale, t.oy = oy - 2 * scale;
      p.armF = 60, p.armB = 40, p.legF = 80, p.legB = 70;
    }
    // back limbs
    Rgb limbB = Shade(L.main, 0.72f);
    // The drawing order sets the layering: far limbs, broom, body, near leg, head and hair,
    // headgear, then near arms.
    if (side) {
      Limb(t, 16 - 0.5f, shoulderY, p.armB, 6, 2.6f, limbB, Shade(L.skin, 0.85f), 1.4f, dir);
      Limb(t, 15, hipY, p.legB, legLen, 3, Shade(L.skin, 0.85f), Shade(L.shoe, 0.8f), 1.8f, dir);
    } else {
      // Front and back views show both legs at 30% of their angles, with the signs reversed
      // between the two views.
      Limb(t, 13, hipY, front ? -p.legB * 0.3f : p.legB * 0.3f, legLen, 3, L.skin, L.shoe, 1.8f, 1);
      Limb(t, 19, hipY, front ? p.legF * 0.3f : -p.legF * 0.3f, legLen, 3, L.skin, L.shoe, 1.8f, 1);
    }
    // the broom behind (character 2's gag)
    if (p.broom) {
      t.Line(23, 8 + p.bob, 23, 30, 1.6f, RGB(170, 110, 60));
      t.Poly({20, 25, 26, 25, 27.5f, 31.5f, 18.5f, 31.5f}, RGB(236, 200, 90));
    }
    // body
    if (ch == 3) {  // tunic and belt
      t.Poly({12.5f, shoulderY - 1, 19.5f, shoulderY - 1, 21, hipY + 1.5f, 11, hipY + 1.5f}, L.main);
      t.Rect(11.5f, hipY - 2.5f, 9, 1.5f, RGB(120, 70, 40));
    } else if (ch == 1) {  // hoodie
      t.RoundRect(11.5f, shoulderY - 1.5f, 9, hipY - shoulderY + 3, 2.5f, L.main);
      t.Rect(14.5f, shoulderY + 1, 3, 3.5f, L.trim);
    } else {  // dress
      t.Poly({13, shoulderY - 1.5f, 19, shoulderY - 1.5f, 22.5f, hipY + 2, 9.5f, hipY + 2}, L.main);
      if (ch == 2 && !back)
        t.Poly({14.5f, shoulderY + 0.5f, 17.5f + (side ? 1 : 0), shoulderY + 0.5f, 19.5f, hipY + 1.5f,
                12.5f + (side ? 2 : 0), hipY + 1.5f},
               L.accent);
      if (ch == 0) t.Rect(10, hipY + 0.6f, 12.5f, 1.4f, L.trim);
    }
    // The near leg in profile goes over the body, unlike the far leg drawn before it.
    if (side) Limb(t, 17, hipY, p.legF, legLen, 3, L.skin, L.shoe, 1.8f, dir);
    // head and hair
    Rgb hair = L.hair;
    // The ears and the hood disc one unit larger than the head come before the face, so the face
    // sits in the hood's opening.
    if (ch == 1) {  // hood with cat ears
      t.Poly({hx - 6, hy - 3, hx - 6.5f, hy - 10, hx - 2, hy - 6}, L.accent);
      t.Poly({hx + 6, hy - 3, hx + 6.5f, hy - 10, hx + 2, hy - 6}, L.accent);
      t.Circle(hx, hy, headR + 1, L.accent);
    }
    // The back view gets only a disc of hair, or of hood for character 1, and no face.
    if (back) {
      t.Circle(hx, hy, headR, ch == 1 ? L.accent : hair);
    } else if (ch == 1) {  // face in the hood's opening, a blond fringe
      float fx = side ? hx + 1.6f : hx;
      t.Circle(fx, hy + 0.8f, 5.4f, L.skin);
      t.Poly({fx - 5, hy - 1.5f, fx - 2.5f, hy - 4.8f, fx + 3.5f, hy - 4.8f, fx + 5.2f, hy - 1.5f, fx + 1.5f, hy - 2.6f,
              fx - 1, hy - 1.6f},
             hair);
      Eyes(t, p, side ? fx + 1 : fx, hy + 1, 2.4f, dir);
      t.Circle(side ? fx + 0.5f : fx - 3.4f, hy + 3.4f, 0.8f, RGB(250, 160, 160));
      if (!side) t.Circle(fx + 3.4f, hy + 3.4f, 0.8f, RGB(250, 160, 160));
    } else {
      t.Circle(hx, hy, headR, L.skin);
      if (ch == 0) {  // long hair, fringe
        if (side)
          t.Poly({hx - 7, hy - 2, hx - 2, hy - 7.5f, hx + 6.5f, hy - 3.5f, hx + 3, hy - 2.5f, hx - 1, hy - 1, hx - 2,
                  hy + 6, hx - 7.5f, hy + 7},
                 hair);
        else {
          t.Poly({hx - 7.2f, hy + 6, hx - 7.2f, hy - 2, hx, hy - 7.5f, hx + 7.2f, hy - 2, hx + 7.2f, hy + 6, hx + 5,
                  hy - 2, hx - 5, hy - 2},
                 hair);
        }
      } else if (ch == 2) {  // dark bob and a frilled band
        if (side)
          t.Poly({hx - 7, hy + 4, hx - 6.5f, hy - 4, hx - 1, hy - 7.5f, hx + 6.8f, hy - 2.5f, hx + 1.5f, hy - 2, hx - 2,
                  hy + 4},
                 hair);
        else
          t.Poly({hx - 7.3f, hy + 4, hx - 6.8f, hy - 4, hx, hy - 7.6f, hx + 6.8f, hy - 4, hx + 7.3f, hy + 4, hx + 5,
                  hy - 2.5f, hx - 5, hy - 2.5f},
                 hair);
      } else if (ch == 3) {
        t.Poly({hx - 7, hy, hx - 5, hy - 5, hx + 5, hy - 5, hx + 7, hy}, hair);
      } else {
        t.Poly({hx - 7, hy, hx - 4, hy - 6.5f, hx + 4, hy - 6.5f, hx + 7, hy}, hair);
      }
      Eyes(t, p, side ? hx + 1.5f : hx, hy + 0.5f, 2.8f, dir);
      t.Circle(side ? hx + 1 : hx - 4.2f, hy + 3, 0.9f, RGB(250, 160, 160));
      if (!side) t.Circle(hx + 4.2f, hy + 3, 0.9f, RGB(250, 160, 160));
    }
    // The bun and the long hair are laid over the back of the head after the disc.
    if (back && ch == 2) t.Circle(hx, hy - 5.5f, 2.6f, hair);  // bun
    if (back && ch == 0) t.Poly({hx - 7, hy, hx + 7, hy, hx + 6, hy + 8, hx - 6, hy + 8}, hair);
    // headgear
    if (ch == 0) {  // pointed hat with a wide brim
      // In profile the hat's tip leans 2.5 units back, and the star follows it by 30%.
      float tilt = side ? -2.5f : 0;
      t.Ellipse(hx, hy - 5.5f, 9.5f, 2.2f, L.accent);
      t.Poly({hx - 5.5f, hy - 5.5f, hx + 5.5f, hy - 5.5f, hx + tilt - 1, hy - 12.0f}, L.accent);
      t.Poly({hx - 5.3f, hy - 6.8f, hx + 5.3f, hy - 6.8f, hx + 5.1f, hy - 5.6f, hx - 5.1f, hy - 5.6f}, L.trim);
      Star(t, hx + tilt * 0.3f, hy - 8.6f, 1.6f, 0.8f, 5, 0, L.trim);
    } else if (ch == 2 && !back) {
      t.Rect(hx - 5, hy - 6.5f, 10, 1.6f, L.accent);
    } else if (ch == 3) {  // round helmet with plume
      float lift = p.hatTilt;
      // While lifted, the helmet slides forward 0.6 per unit of lift beyond 2; lift 5 moves it 1.8
      // units.
      float rot = lift > 0 ? (lift - 2) * 0.6f : 0;
      t.Ellipse(hx + rot, hy - 4.4f - lift, 7.9f, 4.9f, L.accent);
      t.Rect(hx - 7.9f + rot, hy - 3.0f - lift, 15.8f, 1.6f, Shade(L.accent, 0.7f));
      // In profile the plume's top sweeps 5 units back.
      t.Poly({hx - 1.5f + rot, hy - 8.5f - lift, hx + 1.5f + rot, hy - 8.5f - lift, hx + 0.5f + rot - (side ? 5 : 0),
              hy - 13 - lift, hx - 2.5f + rot - (side ? 5 : 0), hy - 12 - lift},
             L.trim);
      t.Circle(hx + 3 + rot, hy - 5 - lift, 1.1f, kWhite);
    }
    // front limbs
    if (side) {
      Limb(t, 16.5f, shoulderY, p.armF, 6, 2.6f, L.main, L.skin, 1.4f, dir);
    } else {
      Limb(t, 11.5f, shoulderY, -p.armB, 6, 2.6f, L.main, L.skin, 1.4f, 1);
      Limb(t, 20.5f, shoulderY, p.armF, 6, 2.6f, L.main, L.skin, 1.4f, 1);
    }
    if (p.flag) {
      // The pole stands at the near arm's hand, found with the same formula as Limb for length 6
      // and dir 1.
      float r = p.armF * kPi / 180;
      float ex = 20.5f + std::sin(r) * 6, ey = shoulderY + std::cos(r) * 6;
      t.Line(ex, ey + 3, ex, ey - 9, 1.2f, RGB(150, 100, 60));
      t.Poly({ex, ey - 9, ex + 6, ey - 7, ex, ey - 5}, RGB(240, 70, 90));
    }
  }
  // Outline and flip act on the private canvas only. The blit is at (0, 0) because the placement
  // was already applied through t.ox and t.oy.
  if (outline) t.Outline(kInk);
  if (flip) t.FlipX();
  c.Blit(t, 0, 0);
}

// Where the 32-pixel figure sits in a cell of another size, so that it lines
// up with the plain 32 x 32 frames when the game draws the cell: the wide
// use frames hold the figure at their back edge (the reaching arm has the
// extra room), the 40 x 40 frames 4 pixels in and 2 down, big cells scale up.
void DrawFigure(Canvas& c, int ch, int pose, int facing, int frame, int count) {
  float s = 1, ox, oy;
  // Cells whose short side is 64 or more scale the design by short side / 32, centre it
  // horizontally and stand it on the bottom; 96 x 64 gives scale 2, ox 16, oy 0.
  if (std::min(c.w, c.h) >= 64) {
    s = float(std::min(c.w, c.h)) / 32.0f;
    ox = (float(c.w) - 32 * s) / 2, oy = float(c.h) - 32 * s;
  } else if (c.w == 40 && c.h == 40) {
    ox = 4, oy = pose == kSpin ? 4 : 2;  // the spin is drawn 4 up, the jump frames 2 up
  } else if (c.h == 32 && (c.w == 38 || c.w == 36)) {
    ox = 0, oy = 0;  // facing left the whole cell is mirrored, which puts the figure at the right
  } else {
    // Other sizes centre horizontally using integer division and align the feet to the bottom; 48
    // x 48 gives ox 8, oy 16.
    ox = float((c.w - 32) / 2), oy = float(c.h - 32);
  }
  DrawFigureAt(c, ch, pose, facing, frame, count, ox, oy, s);
}

}  // namespace art
