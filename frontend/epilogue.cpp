#include "frontend/epilogue.h"

#include <cmath>

#include "frontend/ending_actors.h"
#include "model/stage_model.h"
#include "services/draw.h"
#include "services/frame.h"
#include "services/main_unit.h"
#include "services/surfaces.h"

using namespace ending_draw;

namespace {

int AX(int n, int dx = 0) { return Px(EndingActorX(n)) + dx; }
int AY(int n, int dy = 0) { return Px(EndingActorY(n)) + dy; }

// The creature's flight: one segment of steps per window.
enum TStepShape { kConstant, kEaseOut, kEaseIn, kHover };
struct TFlightSegment {
  int first, last;
  TStepShape shape;
  long double vx, vy;
};
constexpr int kEase = 60;
constexpr TFlightSegment kFlight[] = {
    {7701, 7800, kConstant, -0.038L, -0.012L},
    {7801, 7860, kEaseOut, -0.038L, -0.012L},
    {7861, 7876, kHover, 0, 0},
    {7877, 7936, kEaseIn, -0.032L, 0.011L},
    {7937, 8036, kConstant, -0.032L, 0.011L},
    {8037, 8096, kEaseOut, -0.032L, 0.011L},
    {8097, 8280, kHover, 0, 0},
    {8281, 8340, kEaseIn, -0.034L, 0.009L},
    {8341, 8440, kConstant, -0.034L, 0.009L},
    {8441, 8500, kEaseOut, -0.034L, 0.009L},
    {8501, 8516, kHover, 0, 0},
    {8517, 8576, kEaseIn, -0.025L, -0.016L},
    {8577, 8676, kConstant, -0.025L, -0.016L},
    {8677, 8736, kEaseOut, -0.025L, -0.016L},
    {8737, 8752, kHover, 0, 0},
    {8753, 8812, kEaseIn, -0.033L, -0.007L},
    {8813, 8912, kConstant, -0.033L, -0.007L},
};

// E1: the creature's flight.
void TrackE1(int f) {
  if (f == 7700) {
    EndingActorX(1) = 21.0f;
    EndingActorY(1) = static_cast<float>(2.7L);
    return;
  }
  if (!In(f, 7701, 8912)) return;
  const int row = In(f, 8133, 8234) ? 72 : 24;
  Sprite(shCreature, 24 * ((f % 24) / 6), row, 144, 24, 24, AX(1), AY(1));
  for (const TFlightSegment& s : kFlight) {
    if (!In(f, s.first, s.last)) continue;
    const int d = f - s.first + 1;
    long double k = 1.0L;
    if (s.shape == kEaseOut)
      k = 1.0L - static_cast<long double>(d) / kEase;
    else if (s.shape == kEaseIn)
      k = static_cast<long double>(d) / kEase;
    else if (s.shape == kHover)
      k = 0.0L;
    if (k != 0.0L) {
      Step(EndingActorX(1), s.vx * k);
      Step(EndingActorY(1), s.vy * k);
    }
    break;
  }
}

// E2: the creature's fire while it hovers.
void TrackE2(int f) {
  if (!In(f, 8184, 8199)) return;
  Sprite(shSmallSprites, 96 + 24 * ((f - 8184) / 4), 0, 20, 24, 20, AX(1, -21), AY(1, 3));
}

// E3: the shooting star and its trail of sparkles.
void TrackE3(int f) {
  if (!In(f, 7203, 7303)) return;
  for (int k = 0; k <= 12; ++k) {
    if (!In(f, 7221 + 2 * k, 7240 + 2 * k)) continue;
    Sprite(shStars, 32 + 32 * ((f - 7220 - 2 * k) / 3), 184, 216, 32, 32, 3 * f - 21373 - 26 * k,
           21643 + 26 * k - 3 * f);
  }
  Sprite(shStars, 0, 184, 216, 32, 32, 72500 - 10 * f, 10 * f - 72230);
  BlackBox(0, 293, 160, 640);
}

// Character 4's cells: data38, mask 32 rows below unless given.
void C4(int sx, int sy, int x, int y) { Sprite(shChara4, sx, sy, sy + 32, 32, 32, x, y); }
void C4Big(int sx, int sy, int dx, int dy) { Sprite(shChara4, sx, sy, sy + 40, 40, 40, AX(1, dx), AY(1, dy)); }

// A hop of four step sizes over consecutive windows.
void Hop(int f, int first, const int (&ends)[4], const long double (&steps)[4]) {
  int from = first;
  for (int i = 0; i < 4; ++i) {
    if (In(f, from, ends[i])) {
      Step(EndingActorY(1), steps[i]);
      return;
    }
    from = ends[i] + 1;
  }
}

int DanceBlinkCell(int k0) {
  if (k0 <= 2) return 0;
  if (k0 <= 5) return 1;
  if (k0 <= 21) return 2;
  if (k0 <= 24) return 3;
  if (k0 <= 27) return 4;
  if (k0 <= 30) return 5;
  if (k0 <= 46) return 6;
  return 7;
}

// E5: character 4.
void TrackE5(int f) {
  if (f < 9549) return;
  float& x = EndingActorX(1);
  float& y = EndingActorY(1);
  std::uint8_t& k0 = EndingK0();
  if (f == 9549) {
    x = static_cast<float>(9.2L);
    y = static_cast<float>(6.4L);
    return;
  }
  const int px = AX(1), py = AY(1);
  if (f <= 9567) {
    C4(256, 128, px, py);
    Sprite(shEffects, 40 * ((f - 9550) / 3), 128, 168, 40, 40, px - 4, py - 7);
  } else if (f <= 9643)
    C4(256, 128, px, py);
  else if (f <= 10259)
    C4(32 * (((f - 9644) % 16) / 2), 0, px, py);
  else if (f <= 10333)
    C4(0, 0, px, py);
  else if (f <= 10351)
    C4(32 * ((f - 10334) / 6), 384, px, py);
  else if (f <= 10367)
    C4Big(40 * ((f - 10351) / 2), 448, -4, -2);
  else if (f <= 10458)
    C4(0, 0, px, py);
  else if (f <= 10529)
    C4(256, 64, px, py);
  else if (f <= 10535)
    C4(256, 0, px, py);
  else if (f <= 10567)
    C4(288, 0, px, py);
  else if (f <= 10573)
    C4(256, 0, px, py);
  else if (f <= 10636)
    C4(256, 64, px, py);
  else if (f <= 10639)
    C4(0, 0, px, py);
  else if (f <= 10885) {
    if (f == 10640) k0 = 49;
    k0 = static_cast<std::uint8_t>((k0 + 1) % 50);
    C4(32 * DanceBlinkCell(k0), 0, px, py);
  } else if (f <= 10980)
    C4(192, 0, px, py);
  else if (f <= 10986)
    C4(224, 0, px, py);
  else if (f <= 10992)
    C4(0, 0, px, py);
  else if (f <= 11010)
    C4(32 * ((f - 10993) / 6), 384, px, py);
  else if (f <= 11025)
    C4Big(320 - 40 * ((f - 11010) / 2), 448, -4, -2);
  else if (f <= 11027)
    C4(128, 128, px, py);
  else if (f <= 11028)
    C4(160, 128, px, py);
  else if (f <= 11030)
    C4(352, 0, px, py);
  else if (f <= 11052)
    Sprite(shChara4, 180 + 48 * (((f - 11029) % 8) / 2), 256, 288, 48, 32, px - 8, py);
  else if (f <= 11061)
    C4(128, 128, px, py);
  else if (f <= 11066)
    C4(160, 128, px, py);
  else if (f <= 11105)
    C4(0, 0, px, py);
  else if (f <= 11124)
    C4(256, 64, px, py);
  else if (f <= 11146)
    C4(256, 128, px, py);
  else if (f <= 11312)
    C4(288, 128, px, py);
  else {
    // The dance cell: an 8-cell spin of 2 frames a cell.
    C4Big(280 - 40 * (((f - 11299) % 16) / 2), 928, -4, -4);
  }

  // Motion.
  Hop(f, 10352, {10355, 10359, 10363, 10367}, {-0.1534L, -0.058L, 0.058L, 0.1534L});
  Hop(f, 11011, {11014, 11018, 11022, 11026}, {-0.1534L, -0.058L, 0.058L, 0.1534L});
  if (In(f, 11029, 11030)) Step(y, -0.12L);
  Hop(f, 11031, {11036, 11040, 11044, 11052}, {-0.12L, -0.04L, 0.04L, 0.12L});
  Hop(f, 11314, {11319, 11322, 11325, 11331}, {-0.0466L, -0.019L, 0.019L, 0.0466L});
  if (f >= 11332) {
    k0 = static_cast<std::uint8_t>((f - 11332) % 16);
    const bool off = f >= 11588;
    long double step;
    if (k0 <= 2)
      step = off ? -0.062L : -0.0225L;
    else if (k0 <= 7)
      step = off ? -0.022L : -0.008L;
    else if (k0 <= 12)
      step = off ? 0.022L : 0.008L;
    else
      step = off ? 0.062L : 0.0225L;
    Step(y, step);
    if (off) Step(x, 0.1275L);
  }
}

// E6: a tile pair travelling with the floor.
void TrackE6(int f) {
  if (!In(f, 11202, 11421)) return;
  float& x = EndingActorX(3);
  if (f == 11202) {
    x = static_cast<float>(21.05L);
    EndingActorY(3) = static_cast<float>(Stage.PlayerY + 0.925L);
  } else {
    Step(x, -0.1L);
  }
  Sprite(shGround, 96, 0, 32, 32, 32, AX(3), RoundL(32.0L * EndingActorY(3) + 3.2L));
  Sprite(shGround, 224, 0, 32, 32, 32, AX(3), AY(3));
}

// E7: the parade of characters 3, 1 and 0 with a symbol above character 1.
void TrackE7(int f) {
  if (f < 11489) return;
  float& x = EndingActorX(3);
  if (f == 11489) {
    x = -1.0f;
    EndingActorY(3) = Stage.PlayerY;
  } else {
    Step(x, 0.095L);
  }
  const int g = f - 11489;
  Sprite(shChara3, 32 * ((g % 16) / 2), 576, 608, 32, 32, AX(3), AY(3));
  Sprite(shChara1, 128 + 32 * ((g % 28) / 7), 576, 608, 32, 32, AX(3, -30), AY(3));
  Sprite(shChara0, 128 + 32 * ((g % 18) / 9), 640, 672, 32, 32, AX(3, -63), AY(3));
  if (f < 11490) return;
  const int t = g % 94;
  std::uint8_t& k2 = EndingK2();
  if (t <= 15) {
    k2 = static_cast<std::uint8_t>(static_cast<int>(std::trunc(4.0L * NextRandom())) % 4);
  } else if (t <= 83) {
    const int c = t <= 69 ? 208 : t <= 74 ? 216 : t <= 79 ? 224 : 232;
    Sprite(shChara1, c, 128 + 8 * k2, 160 + 8 * k2, 8, 8, AX(3, -55), AY(3, -4 - (t - 15) / 5));
  }
}

}  // namespace

void DrawEpilogueSky() {
  const int f = MainUnit.FrameCounter;
  TrackE1(f);
  TrackE2(f);
  TrackE3(f);
}

void DrawEpilogueFloor() {
  const int f = MainUnit.FrameCounter;
  if (!In(f, 10042, 12262)) return;
  float& x = EndingActorX(2);
  if (f == 10042) {
    x = 22.0f;
    EndingActorY(2) = static_cast<float>(Stage.PlayerY + 1.0L);
  }
  if (In(f, 10043, 10259))
    Step(x, -0.05L);
  else if (f >= 10352)
    Step(x, -0.1L);
  if (x <= 0.0f) Step(x, 1.0L);
  const int left = Px(x) - 32, y = Px(EndingActorY(2));
  for (int c = 0; c <= 21; ++c) Copy(shGround, 224, 0, 32, 32, 32 * c + left, y);
}

void DrawEpilogueActors() {
  const int f = MainUnit.FrameCounter;
  TrackE5(f);
  TrackE6(f);
  TrackE7(f);
}
