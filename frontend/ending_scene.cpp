#include "frontend/ending_scene.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "frontend/epilogue.h"
#include "model/stage_model.h"
#include "services/draw.h"
#include "services/frame.h"
#include "services/main_unit.h"
#include "services/overlay.h"
#include "services/surfaces.h"

using namespace ending_draw;

int EndingGroundOffset(int f) {
  auto scroll = [f](int origin) { return RoundL(1.6L * ((f - origin) % 20)); };
  if (f <= 519) return 0;
  if (f <= 947) return scroll(520);
  if (f <= 1169) return 13;
  if (f <= 1693) return scroll(1162);
  if (f <= 1823) return 19;
  if (f <= 2492) return scroll(1812);
  if (f <= 2702) return 2;
  if (f <= 3369) return scroll(2702);
  if (f <= 3575) return 13;
  if (f <= 4039) return scroll(3568);
  if (f <= 4105) return 19;
  if (f <= 4121) return RoundL(4.0L * (f - 4106) + 19.2L);
  if (f <= 4438) return 19;
  if (f <= 4957) return scroll(4427);
  if (f <= 9643) return RoundL(17.6L);
  if (f <= 10259) return scroll(9633);
  if (f <= 10351) return RoundL(11.2L);
  return RoundL(3.2L * ((f - 10352) % 10) + 11.2L);
}

namespace {

// Silhouettes OR the complement of their colour argument into the shape;
// this gives the argument that makes the shape show `shown`.
plat::Colour ShowAs(plat::Colour shown) { return shown ^ 0xFFFFFFu; }

// Actor n at (dx, dy) pixels from its cell position.
int AX(int n, int dx = 0) { return Px(EndingActorX(n)) + dx; }
int AY(int n, int dy = 0) { return Px(EndingActorY(n)) + dy; }

void DrawGround(int f) {
  const int s = EndingGroundOffset(f);
  for (int c = 0; c <= 21; ++c) {
    Copy(shGround, 96, 0, 32, 32, 32 * c - s, 237);
    Copy(shGround, 96, 0, 32, 24, 32 * c - s, 269);
  }
}

void DrawCorners() {
  const int sx = 20 * (Ending.EndingCycle / 5);
  Sprite(shSmallSprites, sx, 40, 56, 20, 16, 22, 21);
  Sprite(shSmallSprites, sx, 40, 56, 20, 16, 597, 21);
}

// D1: a large pose of character 0 passes by.
void TrackD1(int f) {
  if (!In(f, 4707, 5150)) return;
  if (f == 4707) {
    EndingActorX(1) = 21.0f;
    EndingActorY(1) = static_cast<float>(Stage.PlayerY - 1.0L);
  }
  int sx = 0, sy = 128, mask = 192;
  if (In(f, 4858, 4877))
    sx = 64 * ((f - 4858) / 4);
  else if (In(f, 4878, 5094))
    sx = 256;
  else if (In(f, 5095, 5119))
    sx = 256 - 64 * ((f - 5095) / 5);
  else if (In(f, 5133, 5150))
    sx = 320 - 64 * ((f - 5133) / 3), sy = 0, mask = 64;
  Sprite(shChara0Poses, sx, sy, mask, 64, 64, AX(1), AY(1, 9));
  if (In(f, 4708, 4957)) Step(EndingActorX(1), -0.05L);
}

// D2: the hole.
void TrackD2(int f) {
  if (!In(f, 3815, 4648)) return;
  float& x = EndingActorX(1);
  float& y = EndingActorY(1);
  if (f == 3815) {
    x = 20.97f;
    y = static_cast<float>(Stage.PlayerY + 1.0L);
  }
  const long double px = 32.0L * x, py = 32.0L * y;
  BlackBox(px, py, px + 70, py + 56);
  if (f >= 4439) Sprite(shLifts, 0, 0, 128, 32, 32, AX(1, 39), AY(1, -3));
  if (In(f, 3816, 4039) || f >= 4439)
    Step(x, -0.05L);
  else if (In(f, 4106, 4121))
    Step(x, -0.125L);
}

// D3: character 1 pacing on a platform, with a rising symbol.
void TrackD3(int f) {
  if (!In(f, 1430, 2154)) return;
  float& ax = EndingActorX(1);
  float& ay = EndingActorY(1);
  float& pace = EndingActorX(2);
  float& dir = EndingActorY(2);
  if (f == 1430) {
    ax = static_cast<float>(23.1L);
    ay = Stage.PlayerY;
    pace = 8.0f;
    dir = 1.0f;
    Copy(shConveyors, 0, 64, 32, 32, AX(1), AY(1, 32));
    return;
  }
  const int t = (f - 1430) % 140;
  const int u = (f - 1430) % 16;
  Copy(shConveyors, 32 * (u / 4), 64, 32, 32, AX(1), AY(1, 32));
  Copy(shGround, 224, 0, 32, 32, AX(1, 32), AY(1, 32));
  Copy(shGround, 224, 0, 32, 32, AX(1, 64), AY(1, 32));
  Copy(shConveyors, 128 + 32 * (u / 4), 64, 32, 32, AX(1, 96), AY(1, 32));

  const int cx = RoundL(32.0L * ax + pace);
  const int cy = Px(ay);
  int sx = 128;
  if (t <= 122)
    sx = 160;
  else if (t <= 129)
    sx = 192;
  else if (t <= 135)
    sx = 224;
  Sprite(shChara1, sx, 512, 544, 32, 32, cx, cy);

  std::uint8_t& k2 = EndingK2();
  if (t <= 25) {
    k2 = static_cast<std::uint8_t>(static_cast<int>(std::trunc(4.0L * NextRandom())) % 4);
  } else if (t <= 99) {
    const int c = t <= 85 ? 208 : t <= 90 ? 216 : t <= 95 ? 224 : 232;
    const int sy = cy + 2 - (t - 25) / 5;
    Sprite(shChara1, c, 128 + 8 * k2, 160 + 8 * k2, 8, 8, cx, sy);
    EndingActorX(3) = static_cast<float>(cx);
    EndingActorY(3) = static_cast<float>(sy);
  }

  if (f >= 1803) {
    const int row = f <= 1804 ? 96 : f <= 1806 ? 64 : f <= 1808 ? 32 : 0;
    const int sxw = 32 * (((f - 1430) % 24) / 6);
    const plat::Bitmap& sheet = AssetSheet(shWarps);
    BlitMaskedX(sheet, sxw, 128, row, 32, 32, Surfaces.BackBuffer, AX(1, -64), AY(1));
    BlitMaskedX(sheet, sxw, 128, row, 32, 32, Surfaces.BackBuffer, AX(1, 160), AY(1));
  }

  if (In(f, 1431, 1693) || In(f, 1824, 2154)) Step(ax, -0.05L);
  if (dir == 0.0f) {
    Step(pace, 2.0L);
    if (pace >= 96.0f) dir = 1.0f;
  } else {
    Step(pace, -2.0L);
    if (pace <= 0.0f) dir = 0.0f;
  }
}

// D4: a hanging column passes; a thrown pose of character 0 flies up and
// falls back.
void TrackD4(int f) {
  if (!In(f, 2235, 2887)) return;
  float& ax = EndingActorX(1);
  if (f == 2235) {
    ax = 21.0f;
    EndingActorY(1) = static_cast<float>(Stage.PlayerY - 1.0L);
    return;
  }
  const int row = 32 * (((f - 2235) % 24) / 6);
  for (int c = 0; c <= 6; ++c) Sprite(shUpdrafts, 64, row, row + 128, 32, 32, AX(1), 32 * c - 18);
  if (f <= 2500) Sprite(shChara0Poses, 256, 256, 268, 12, 12, AX(1, 10), AY(1, 9 + ((f - 2235) % 15) / 8));
  if (In(f, 2703, 2887)) Step(ax, -0.05L);

  float& bx = EndingActorX(2);
  float& by = EndingActorY(2);
  if (f == 2493) {
    bx = static_cast<float>(Stage.PlayerX + 0.02L);
    by = static_cast<float>(Stage.PlayerY - 0.5L);
  }
  if (f == 2620) {
    bx = Stage.PlayerX;
    by = -1.0f;
  }
  if (In(f, 2493, 2500)) {
    Sprite(shChara0Poses, 96, 320, 352, 32, 32, AX(2), AY(2));
    if (f != 2500) Step(bx, -0.125L);
    Step(by, -0.075L);
  } else if (In(f, 2501, 2619)) {
    Sprite(shChara0Poses, 192 + 32 * (((f - 2501) % 6) / 3), 320, 352, 32, 32, AX(2), AY(2));
    Step(by, -0.075L);
  } else if (In(f, 2620, 2653)) {
    Sprite(shChara0Poses, 96, 320, 352, 32, 32, AX(2), AY(2));
    Step(by, 0.21L);
  }
}

// The main actor's walking pose.
void DrawWalk(int x, int y) {
  const int wf = Stage.WalkFrame;
  const int r = 64 * Stage.PlayerFacing;
  int sx;
  if (wf <= 3)
    sx = 224;
  else if (wf <= 8)
    sx = 64;
  else
    sx = 96 + 32 * ((wf - 9) / 6);
  Sprite(shChara0, sx, r, r + 32, 32, 32, x, y);
}

// Character 0's main sheet, mask 32 rows below.
void P0(int sx, int sy, int x, int y) { Sprite(shChara0, sx, sy, sy + 32, 32, 32, x, y); }
void PPose(int sx, int sy, int x, int y) { Sprite(shChara0Poses, sx, sy, sy + 32, 32, 32, x, y); }

// Character 4's float rising out of the hole (A2), 4131..4382.
void DrawFloatRider(int f) {
  float& x = EndingActorX(2);
  float& y = EndingActorY(2);
  if (In(f, 4132, 4143)) {
    Sprite(shChara4, 192, 384, 416, 32, 32, AX(2), AY(2));
    if (f <= 4135)
      Step(y, -0.16L);
    else if (f <= 4138)
      Step(x, 0.085L), Step(y, -0.11L);
    else if (f <= 4142)
      Step(x, 0.135L), Step(y, -0.012L);
  } else if (In(f, 4144, 4152)) {
    Sprite(shChara4, 224, 384, 416, 32, 32, AX(2), AY(2, -1));
  } else if (In(f, 4153, 4170)) {
    Sprite(shChara4, 256, 384, 416, 32, 32, AX(2), AY(2, -1));
  } else if (In(f, 4171, 4359)) {
    PPose(160, 320, AX(2), AY(2, -1));
  } else if (In(f, 4360, 4366)) {
    PPose(128, 320, AX(2), AY(2, -1));
  } else if (In(f, 4367, 4372)) {
    PPose(96, 320, AX(2, -2), AY(2, -1));
    Step(x, -0.0564L), Step(y, -0.1325L);
  } else if (In(f, 4373, 4374)) {
    PPose(32, 320, AX(2, -2), AY(2, -1));
    Step(x, -0.0564L), Step(y, -0.0625L);
  } else if (In(f, 4375, 4376)) {
    PPose(32, 320, AX(2, -2), AY(2, -1));
    Step(x, -0.0564L), Step(y, 0.0625L);
  } else if (In(f, 4377, 4382)) {
    Sprite(shChara4, 192, 384, 416, 32, 32, AX(2, -2), AY(2, -1));
    Step(x, -0.0564L), Step(y, 0.1175L);
  }
}

// D5: the main actor.

// His poses by frames. A run draws the frames First through Last: a walk
// run the walking pose, an own run what its function draws (given the
// frames since First), and a sprite run the sprite at (Sx + StepX * (t /
// Every), Sy) of Sheet, W x 32 with its mask MaskDy rows below, Dx, Dy from
// his position, where t counts the frames since First (modulo Cycle when
// that is not 0). A frame of no run shows no main actor.
enum class TPoseDraw : std::uint8_t { Sprite, Walk, Own };

// Sy of a run that draws the row of his facing.
constexpr int kFacingRow = -1;

struct TPoseRun {
  int First = 0, Last = 0;
  TPoseDraw Draw = TPoseDraw::Sprite;
  TSheet Sheet = shChara0;
  int Sx = 0, Sy = 0;
  int StepX = 0, Every = 1, Cycle = 0;
  int MaskDy = 32, W = 32;
  int Dx = 0, Dy = 0;
  void (*Own)(int t, int x, int y) = nullptr;
};

// Character 0's main sheet, Sx stepping by `step` every `every` frames.
constexpr TPoseRun P0Run(int first, int last, int sx, int sy, int step = 0, int every = 1) {
  return {.First = first, .Last = last, .Sx = sx, .Sy = sy, .StepX = step, .Every = every};
}
// Character 0's sheet of more poses.
constexpr TPoseRun PoseRun(int first, int last, int sx, int sy) {
  return {.First = first, .Last = last, .Sheet = shChara0Poses, .Sx = sx, .Sy = sy};
}
constexpr TPoseRun WalkRun(int first, int last) { return {.First = first, .Last = last, .Draw = TPoseDraw::Walk}; }
constexpr TPoseRun OwnRun(int first, int last, void (*own)(int t, int x, int y)) {
  return {.First = first, .Last = last, .Draw = TPoseDraw::Own, .Own = own};
}

// He goes into the warp: his silhouette narrows and stretches upwards.
void IntoTheWarp(int t, int x, int y) {
  const int grow = RoundL(5.33L * t);
  StretchSilhouette(AssetSheet(shChara0), 64, 192, 224, 32 - grow, 32 + grow, Surfaces.BackBuffer,
                    x + RoundL(2.36L * t), y - RoundL(4.4L * t), 32, 32,
                    ShowAs(plat::Rgb(255, 24 + 30 * t, 140 + 14 * t)));
}

// He comes out of it, the other way round.
void OutOfTheWarp(int t, int x, int y) {
  StretchSilhouette(AssetSheet(shChara0), 0, 640, 704, 7 + 5 * t, 57 - 5 * t, Surfaces.BackBuffer,
                    x + RoundL(11.8L - 2.36L * t), y - RoundL(22.0L - 4.4L * t), 32, 32,
                    ShowAs(plat::Rgb(255, 174 - 30 * t, 210 - 14 * t)));
}

// Character 4's float is about to rise beside him: it starts from his cell.
void FloatRiderComes(int, int x, int y) {
  P0(128, 128, x, y);
  EndingActorX(2) = static_cast<float>(Stage.PlayerX + 0.115L);
  EndingActorY(2) = static_cast<float>(Stage.PlayerY - 0.52L);
}

// In the hole: its dark below the ground hides what of him is below it.
void InTheHole(int, int x, int y) {
  PPose(64, 256, x, y);
  BlackBox(250, 293, 340, 403);
}

// His last pose; from its ninth frame his silhouette shows white, then
// darkens.
void LastPose(int t, int x, int y) {
  P0(64, 192, x - 1, y + 1);
  if (t >= 8)
    BlitSilhouette(AssetSheet(shChara0), 64, 192, 224, 32, 32, Surfaces.BackBuffer, x - 1, y + 1,
                   ShowAs(Grey(255 - 10 * (t - 8))));
}

// The first run takes every frame before its end.
constexpr int kFromTheStart = std::numeric_limits<int>::min();

constexpr std::array kMainActorPoses = {
    WalkRun(kFromTheStart, 951),
    // The block, bumped three times from below.
    P0Run(952, 969, 128, kFacingRow, 32, 6),
    P0Run(970, 989, 0, kFacingRow),
    P0Run(990, 1005, 0, 320, 32, 6),
    P0Run(1006, 1017, 96, 320),
    P0Run(1018, 1021, 0, 0),
    P0Run(1022, 1033, 128, 128, 32, 6),
    P0Run(1034, 1049, 0, kFacingRow),
    P0Run(1050, 1061, 0, 320, 32, 6),
    P0Run(1062, 1073, 96, 320),
    P0Run(1074, 1077, 0, 0),
    P0Run(1078, 1089, 128, 128, 32, 6),
    P0Run(1090, 1105, 0, kFacingRow),
    P0Run(1106, 1117, 0, 320, 32, 6),
    P0Run(1118, 1129, 96, 320),
    P0Run(1130, 1133, 0, 0),
    P0Run(1134, 1145, 128, 128, 32, 6),
    P0Run(1146, 1169, 0, kFacingRow),
    P0Run(1170, 1174, 32, kFacingRow),
    WalkRun(1175, 1694),
    // Character 1's platform and the warp.
    P0Run(1695, 1706, 160, kFacingRow, 32, 6),
    P0Run(1707, 1761, 0, kFacingRow),
    P0Run(1762, 1769, 0, 64),
    P0Run(1770, 1779, 32, 64, 32, 5),
    P0Run(1780, 1790, 96, 64, 32, 6),
    P0Run(1791, 1793, 64, 192),
    OwnRun(1795, 1800, IntoTheWarp),
    OwnRun(1803, 1808, OutOfTheWarp),
    TPoseRun{.First = 1809, .Last = 1855, .Sx = 0, .Sy = 640, .MaskDy = 64},
    P0Run(1856, 1927, 0, 64),
    P0Run(1928, 1942, 0, 0),
    P0Run(1943, 1947, 32, 0),
    WalkRun(1948, 2492),
    // The hanging column and the thrown pose.
    PoseRun(2493, 2494, 32, 256),
    PoseRun(2495, 2505, 64, 256),
    PoseRun(2506, 2534, 32, 256),
    PoseRun(2535, 2653, 128, 384),
    P0Run(2654, 2661, 192, 128),
    P0Run(2662, 2665, 224, 128),
    P0Run(2666, 2702, 0, 64),
    P0Run(2703, 2707, 32, 0),
    WalkRun(2708, 3375),
    // The bridge and the ring.
    P0Run(3376, 3381, 192, 0),
    TPoseRun{.First = 3382, .Last = 3393, .Sx = 0, .Sy = 256, .StepX = 38, .Every = 6, .W = 38},
    TPoseRun{.First = 3394, .Last = 3402, .Sx = 76, .Sy = 256, .W = 38},
    TPoseRun{.First = 3403, .Last = 3405, .Sx = 114, .Sy = 256, .W = 38},
    P0Run(3406, 3413, 0, 0),
    P0Run(3414, 3575, 0, 64),
    P0Run(3576, 3580, 32, 0),
    WalkRun(3581, 4050),
    // The hole and character 4's float.
    P0Run(4051, 4056, 192, 0),
    P0Run(4057, 4089, 0, 0),
    P0Run(4090, 4105, 0, 320, 32, 6),
    P0Run(4106, 4117, 96, 320),
    P0Run(4118, 4121, 0, 0),
    TPoseRun{.First = 4122, .Last = 4130, .Sx = 0, .Sy = 128, .StepX = 32, .Every = 2, .Cycle = 4},
    OwnRun(4131, 4131, FloatRiderComes),
    OwnRun(4132, 4143, InTheHole),
    OwnRun(4223, 4315, InTheHole),
    PoseRun(4316, 4382, 32, 256),
    P0Run(4383, 4390, 128, 128),
    P0Run(4391, 4394, 160, 128),
    P0Run(4395, 4438, 0, 0),
    P0Run(4439, 4443, 32, 0),
    WalkRun(4444, 4969),
    // The end.
    P0Run(4970, 4975, 192, 0),
    P0Run(4976, 4999, 0, 0),
    TPoseRun{.First = 5000, .Last = 5050, .Sx = 0, .Sy = 640, .MaskDy = 64, .Dx = -1},
    OwnRun(5051, 5083, LastPose),
};

// His motion by frames: DX and DY cells a frame, First through Last.
struct TMoveRun {
  int First, Last;
  long double DX, DY;
};

constexpr std::array kMainActorMoves = {
    TMoveRun{kFromTheStart, 519, 0.05L, 0},
    // The three hops against the block.
    TMoveRun{1006, 1012, 0, -0.14L},
    TMoveRun{1015, 1021, 0, 0.14L},
    TMoveRun{1062, 1068, 0, -0.14L},
    TMoveRun{1071, 1077, 0, 0.14L},
    TMoveRun{1118, 1124, 0, -0.14L},
    TMoveRun{1127, 1133, 0, 0.14L},
    TMoveRun{1770, 1790, -0.05L, 0},
    TMoveRun{1824, 1942, -0.05L, 0},
    // Into the hole, and up out of it on the float.
    TMoveRun{4106, 4109, 0, -0.175L},
    TMoveRun{4110, 4113, 0, -0.075L},
    TMoveRun{4114, 4117, 0, 0.075L},
    TMoveRun{4118, 4143, 0, 0.175L},
    TMoveRun{4223, 4281, 0, -0.065L},
};

const TPoseRun* PoseRunAt(int f) {
  for (const TPoseRun& run : kMainActorPoses)
    if (In(f, run.First, run.Last)) return &run;
  return nullptr;
}

void TrackD5(int f) {
  auto& S = Stage;
  const TPoseRun* run = PoseRunAt(f);
  // Every walk after the first starts from the same step.
  if (run && run->Draw == TPoseDraw::Walk && f == run->First && run->First != kFromTheStart) S.WalkFrame = 4;
  // The warp puts him seven cells on.
  if (f == 1803) Step(S.PlayerX, 7.0L);
  const int x = Px(S.PlayerX), y = Px(S.PlayerY);

  if (run) {
    switch (run->Draw) {
      case TPoseDraw::Walk: DrawWalk(x, y); break;
      case TPoseDraw::Own: run->Own(f - run->First, x, y); break;
      case TPoseDraw::Sprite: {
        const int since = f - run->First;
        const int t = run->Cycle != 0 ? since % run->Cycle : since;
        const int sy = run->Sy == kFacingRow ? 64 * S.PlayerFacing : run->Sy;
        Sprite(run->Sheet, run->Sx + run->StepX * (t / run->Every), sy, sy + run->MaskDy, run->W, 32, x + run->Dx,
               y + run->Dy);
        break;
      }
    }
  }

  // The float under the main actor.
  if (In(f, 4223, 4438)) {
    const int sx = f >= 4421 ? 0 : 32 + 32 * (((f - 4260) % 14) / 7);
    Sprite(shLifts, sx, 0, 128, 32, 32, x, RoundL(32.0L * S.PlayerY + 32) - 3);
  }
  if (In(f, 4131, 4382)) DrawFloatRider(f);

  for (const TMoveRun& move : kMainActorMoves) {
    if (!In(f, move.First, move.Last)) continue;
    if (move.DX != 0) Step(S.PlayerX, move.DX);
    if (move.DY != 0) Step(S.PlayerY, move.DY);
  }

  S.WalkFrame = static_cast<std::uint8_t>(S.WalkFrame >= 27 ? 0 : S.WalkFrame + 1);
}

// D6: the block and the items bumped out of it.
void TrackD6(int f) {
  if (!In(f, 707, 1429)) return;
  float& x = EndingActorX(1);
  if (f == 707) {
    x = 21.0f;
    EndingActorY(1) = static_cast<float>(Stage.PlayerY - 1.0L);
  }
  const bool bump = In(f, 1014, 1016) || In(f, 1070, 1072) || In(f, 1126, 1128);
  const int sx = f >= 1126 ? 192 : 160;
  const int sy = f >= 1126 ? 0 : 32;
  if (bump)
    Sprite(shGround, sx, sy, 32, 32, 32, AX(1), AY(1, -34 - 4 * (f % 2)));
  else
    Sprite(shGround, sx, sy, 32, 32, 32, AX(1), AY(1, -30));

  for (int b : {1012, 1068, 1124}) {
    const int k = f - b;
    const plat::Bitmap& sheet = AssetSheet(shBadges);
    if (In(k, 2, 9))
      StretchMasked(sheet, 32 * (k % 4), 128, 160, 27, 27, Surfaces.BackBuffer, AX(1, 3), AY(1, -48 - 12 * (k - 2)), 32,
                    32);
    else if (In(k, 10, 19))
      StretchMasked(sheet, 32 * (k % 4), 128, 160, 27, 27, Surfaces.BackBuffer, AX(1, 3), AY(1, -144 + 9 * (k - 10)),
                    32, 32);
    else if (In(k, 20, 40))
      Sprite(shBadges, 128, 64, 96, 32, 32, AX(1), AY(1, -59 - RoundL(1.5L * (k - 20))));
  }
  if (In(f, 708, 947) || In(f, 1170, 1379)) Step(x, -0.05L);
}

// D7: character 3 drops in and runs beside the main actor; the bridge; the
// ring around the main actor.
void TrackD7(int f) {
  if (!In(f, 2620, 3781)) return;
  auto& S = Stage;
  float& x3 = EndingActorX(3);
  float& y3 = EndingActorY(3);
  if (f == 2620) {
    x3 = static_cast<float>(S.PlayerX - 6.6L);
    y3 = -1.0f;
  }
  if (f == 2656) y3 = S.PlayerY;
  if (f == 3425) y3 = static_cast<float>(9.2L);

  const int x = AX(3), y = AY(3);
  auto c3 = [&](int sx, int sy) { Sprite(shChara3, sx, sy, sy + 32, 32, 32, x, y); };
  if (f <= 2655)
    c3(32 * (((f - 2620) % 12) / 6), 128);
  else if (f <= 2663)
    c3(128, 128);
  else if (f <= 2669)
    c3(160, 128);
  else if (f <= 2702)
    c3(0, 0);
  else if (f <= 3399)
    c3(32 * (((f - 2703) % 16) / 2), 0);
  else if (f <= 3424)
    c3(32 * (((f - 3394) % 12) / 6), 128);
  else if (In(f, 3474, 3514)) {
    const int e = (f - 3473) % 5;
    if (e != 4) Copy(shEffects, 320, 128 + 64 * e, 64, 64, x - 16, y + 32);
    const int j = (f - 3472) % 8;
    if (j != 7) c3(32 * j, 512);
  } else {
    c3(96, 576);
  }
  if (f == 2928) {
    EndingActorX(1) = 21.0f;
    EndingActorY(1) = static_cast<float>(S.PlayerY + 1.0L);
  }

  // The bridge.
  if (f >= 2929) {
    float& bx = EndingActorX(1);
    const long double px = 32.0L * bx, py = 32.0L * EndingActorY(1);
    BlackBox(px, py + 32, px + 320, py + 96);
    const int tile = f <= 3396 ? 96 : f <= 3399 ? 64 : f <= 3402 ? 32 : 0;
    for (int c = 0; c <= 9; ++c) Copy(shOnOffBlocks, tile, 64, 32, 32, AX(1, 32 * c), AY(1));
    if (f <= 3393)
      Sprite(shSwitchesAlt, 32 * (((f - 2703) % 24) / 6), 0, 32, 32, 32, AX(1, 352), AY(1, -32));
    else if (f <= 3527)
      Sprite(shSwitchesAlt, 128, 0, 32, 32, 32, AX(1, 352), AY(1, -32));
    else if (f <= 3539)
      Sprite(shChara4, 256 + 24 * (((f - 3528) % 12) / 2), 192, 216, 24, 24, AX(1, 356), AY(1, -28));
    BlackBox(100, 293, 180, 403);
    if (f <= 3369 || f >= 3576) Step(bx, -0.05L);
  }

  // The ring.
  if (In(f, 3394, 3405)) {
    const plat::Colour colour = f <= 3397 ? plat::kWhite : Grey(25 * (3404 - f) + 40);
    const long double cx = 32.0L * S.PlayerX + 38, cy = 32.0L * S.PlayerY + 7;
    const int r = std::abs(f - 3396);
    DrawEllipse(colour, bsClear, pmMerge, static_cast<float>(RoundL(cx - r)), static_cast<float>(RoundL(cy - r)),
                static_cast<float>(RoundL(cx + r)), static_cast<float>(RoundL(cy + r)));
  }

  if (In(f, 2620, 2655))
    Step(y3, 0.21L);  // falls in from above the screen
  else if (In(f, 3370, 3399))
    Step(x3, 0.05L);
  else if (In(f, 3400, 3424))
    Step(y3, 0.182L);
  else if (In(f, 3474, 3514))
    Step(y3, -0.347L);
}

}  // namespace

void DrawEndingScene() {
  const int f = MainUnit.FrameCounter;
  DrawEpilogueSky();
  DrawGround(f);
  DrawEpilogueFloor();
  TrackD1(f);
  TrackD2(f);
  TrackD3(f);
  TrackD4(f);
  TrackD5(f);
  TrackD6(f);
  TrackD7(f);
  DrawEpilogueActors();
  DrawCorners();
}
