#include "frontend/epilogue.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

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

// E5: character 4, from frame 9549, where she is placed and not drawn.

// The last run takes every frame from its start on.
constexpr int kToTheEnd = std::numeric_limits<int>::max();

// Her cells by frames. A run draws in the frames First through Last the
// cell at (Sx + StepX * (t / Every), Sy) of Sheet, W x H with its mask H rows
// below, Dx, Dy from her place, where t counts the frames since Origin
// (modulo Cycle when that is not 0); an own run draws what its function
// draws (given the frames since First). Every run that holds a frame draws
// in it, in the table's order: one cell of hers, and over it, in her first
// frames, the sparkle she shows up in.
struct TCellRun {
  int First = 0, Last = 0;
  TSheet Sheet = shChara4;
  int Sx = 0, Sy = 0;
  int StepX = 0, Every = 1, Cycle = 0, Origin = 0;
  int W = 32, H = 32;
  int Dx = 0, Dy = 0;
  void (*Own)(int t, int x, int y) = nullptr;
};

// A cell of hers held through the run.
constexpr TCellRun Cell(int first, int last, int sx, int sy) {
  return {.First = first, .Last = last, .Sx = sx, .Sy = sy, .Origin = first};
}
// Her cells stepping across the sheet by `step` every `every` frames counted
// from `origin`, over and over every `cycle` frames when that is not 0.
constexpr TCellRun Steps(int first, int last, int sx, int sy, int step, int every, int origin, int cycle = 0) {
  return {.First = first,
          .Last = last,
          .Sx = sx,
          .Sy = sy,
          .StepX = step,
          .Every = every,
          .Cycle = cycle,
          .Origin = origin};
}
// Her large 40 x 40 cells (the jumps' spins and the dance), 4 pixels left of
// her place and `dy` pixels down from it.
constexpr TCellRun Large(TCellRun run, int dy) {
  run.W = run.H = 40;
  run.Dx = -4;
  run.Dy = dy;
  return run;
}

// Her blink loop: K0 counts 0 to 49 over and over from the loop's first
// frame, and its value chooses her cell (kBlinkCellEnds: the last K0 of each
// of the eight cells).
constexpr std::array kBlinkCellEnds = {2, 5, 21, 24, 27, 30, 46, 49};
void Blinks(int t, int x, int y) {
  std::uint8_t& k0 = EndingK0();
  if (t == 0) k0 = 49;
  k0 = static_cast<std::uint8_t>((k0 + 1) % 50);
  int cell = 0;
  while (k0 > kBlinkCellEnds[cell]) ++cell;
  Sprite(shChara4, 32 * cell, 0, 32, 32, 32, x, y);
}

constexpr std::array kCharacter4Cells = {
    // She shows up in a sparkle, and stands.
    Cell(9550, 9643, 256, 128),
    TCellRun{.First = 9550,
             .Last = 9567,
             .Sheet = shEffects,
             .Sx = 0,
             .Sy = 128,
             .StepX = 40,
             .Every = 3,
             .Origin = 9550,
             .W = 40,
             .H = 40,
             .Dx = -4,
             .Dy = -7},
    // She runs on the spot while the ground scrolls.
    Steps(9644, 10259, 0, 0, 32, 2, 9644, 16),
    Cell(10260, 10333, 0, 0),
    // The first jump, spinning.
    Steps(10334, 10351, 0, 384, 32, 6, 10334),
    Large(Steps(10352, 10367, 0, 448, 40, 2, 10351), -2),
    Cell(10368, 10458, 0, 0),
    Cell(10459, 10529, 256, 64),
    Cell(10530, 10535, 256, 0),
    Cell(10536, 10567, 288, 0),
    Cell(10568, 10573, 256, 0),
    Cell(10574, 10636, 256, 64),
    Cell(10637, 10639, 0, 0),
    TCellRun{.First = 10640, .Last = 10885, .Own = Blinks},
    Cell(10886, 10980, 192, 0),
    Cell(10981, 10986, 224, 0),
    Cell(10987, 10992, 0, 0),
    // The second jump, spinning the other way.
    Steps(10993, 11010, 0, 384, 32, 6, 10993),
    Large(Steps(11011, 11025, 320, 448, -40, 2, 11010), -2),
    Cell(11026, 11027, 128, 128),
    Cell(11028, 11028, 160, 128),
    Cell(11029, 11030, 352, 0),
    // A hop in her wide 48 x 32 cells.
    TCellRun{.First = 11031,
             .Last = 11052,
             .Sx = 180,
             .Sy = 256,
             .StepX = 48,
             .Every = 2,
             .Cycle = 8,
             .Origin = 11029,
             .W = 48,
             .Dx = -8},
    Cell(11053, 11061, 128, 128),
    Cell(11062, 11066, 160, 128),
    Cell(11067, 11105, 0, 0),
    Cell(11106, 11124, 256, 64),
    Cell(11125, 11146, 256, 128),
    Cell(11147, 11312, 288, 128),
    // The dance: an 8-cell spin of 2 frames a cell.
    Large(Steps(11313, kToTheEnd, 280, 928, -40, 2, 11299, 16), -4),
};

// Her bob while she dances, from kBobFrom: K0 counts 0 to 15 over and
// over, and each quarter of its count moves her by its step, larger from
// kDancesOff on.
constexpr int kBobFrom = 11332, kDancesOff = 11588;
struct TBobStep {
  int LastK0;
  long double InPlace, DancingOff;
};
constexpr std::array kBob = {TBobStep{2, -0.0225L, -0.062L}, TBobStep{7, -0.008L, -0.022L},
                             TBobStep{12, 0.008L, 0.022L}, TBobStep{15, 0.0225L, 0.062L}};

// Her motion by frames: DX and DY cells a frame, First through Last, after
// the drawing.
struct TMoveRun {
  int First, Last;
  long double DX, DY;
};

constexpr std::array kCharacter4Moves = {
    // The first jump.
    TMoveRun{10352, 10355, 0, -0.1534L},
    TMoveRun{10356, 10359, 0, -0.058L},
    TMoveRun{10360, 10363, 0, 0.058L},
    TMoveRun{10364, 10367, 0, 0.1534L},
    // The second.
    TMoveRun{11011, 11014, 0, -0.1534L},
    TMoveRun{11015, 11018, 0, -0.058L},
    TMoveRun{11019, 11022, 0, 0.058L},
    TMoveRun{11023, 11026, 0, 0.1534L},
    // The hop, from the two frames before it.
    TMoveRun{11029, 11036, 0, -0.12L},
    TMoveRun{11037, 11040, 0, -0.04L},
    TMoveRun{11041, 11044, 0, 0.04L},
    TMoveRun{11045, 11052, 0, 0.12L},
    // Up into the dance.
    TMoveRun{11314, 11319, 0, -0.0466L},
    TMoveRun{11320, 11322, 0, -0.019L},
    TMoveRun{11323, 11325, 0, 0.019L},
    TMoveRun{11326, 11331, 0, 0.0466L},
    // She dances off to the right (bobbing higher: kBob).
    TMoveRun{kDancesOff, kToTheEnd, 0.1275L, 0},
};

void TrackE5(int f) {
  if (f < 9549) return;
  float& x = EndingActorX(1);
  float& y = EndingActorY(1);
  if (f == 9549) {
    x = static_cast<float>(9.2L);
    y = static_cast<float>(6.4L);
    return;
  }
  const int px = AX(1), py = AY(1);
  for (const TCellRun& run : kCharacter4Cells) {
    if (!In(f, run.First, run.Last)) continue;
    if (run.Own) {
      run.Own(f - run.First, px, py);
      continue;
    }
    const int since = f - run.Origin;
    const int t = run.Cycle != 0 ? since % run.Cycle : since;
    Sprite(run.Sheet, run.Sx + run.StepX * (t / run.Every), run.Sy, run.Sy + run.H, run.W, run.H, px + run.Dx,
           py + run.Dy);
  }

  for (const TMoveRun& move : kCharacter4Moves) {
    if (!In(f, move.First, move.Last)) continue;
    if (move.DX != 0) Step(x, move.DX);
    if (move.DY != 0) Step(y, move.DY);
  }
  if (f >= kBobFrom) {
    std::uint8_t& k0 = EndingK0();
    k0 = static_cast<std::uint8_t>((f - kBobFrom) % 16);
    const TBobStep* bob = kBob.data();
    while (k0 > bob->LastK0) ++bob;
    Step(y, f >= kDancesOff ? bob->DancingOff : bob->InPlace);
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
