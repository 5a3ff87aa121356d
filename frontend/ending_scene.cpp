#include "frontend/ending_scene.h"

#include <cmath>
#include <cstdlib>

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
void TrackD5(int f) {
  auto& S = Stage;
  if (f == 1175 || f == 1948 || f == 2708 || f == 3581 || f == 4444) S.WalkFrame = 4;
  if (f == 1803) Step(S.PlayerX, 7.0L);
  const int x = Px(S.PlayerX), y = Px(S.PlayerY);
  const int r = 64 * S.PlayerFacing;

  if (f <= 951)
    DrawWalk(x, y);
  else if (In(f, 952, 969))
    P0(128 + 32 * ((f - 952) / 6), r, x, y);
  else if (In(f, 970, 989))
    P0(0, r, x, y);
  else if (In(f, 990, 1005))
    P0(32 * ((f - 990) / 6), 320, x, y);
  else if (In(f, 1006, 1017))
    P0(96, 320, x, y);
  else if (In(f, 1018, 1021))
    P0(0, 0, x, y);
  else if (In(f, 1022, 1033))
    P0(128 + 32 * ((f - 1022) / 6), 128, x, y);
  else if (In(f, 1034, 1049))
    P0(0, r, x, y);
  else if (In(f, 1050, 1061))
    P0(32 * ((f - 1050) / 6), 320, x, y);
  else if (In(f, 1062, 1073))
    P0(96, 320, x, y);
  else if (In(f, 1074, 1077))
    P0(0, 0, x, y);
  else if (In(f, 1078, 1089))
    P0(128 + 32 * ((f - 1078) / 6), 128, x, y);
  else if (In(f, 1090, 1105))
    P0(0, r, x, y);
  else if (In(f, 1106, 1117))
    P0(32 * ((f - 1106) / 6), 320, x, y);
  else if (In(f, 1118, 1129))
    P0(96, 320, x, y);
  else if (In(f, 1130, 1133))
    P0(0, 0, x, y);
  else if (In(f, 1134, 1145))
    P0(128 + 32 * ((f - 1134) / 6), 128, x, y);
  else if (In(f, 1146, 1169))
    P0(0, r, x, y);
  else if (In(f, 1170, 1174))
    P0(32, r, x, y);
  else if (In(f, 1175, 1694))
    DrawWalk(x, y);
  else if (In(f, 1695, 1706))
    P0(160 + 32 * ((f - 1695) / 6), r, x, y);
  else if (In(f, 1707, 1761))
    P0(0, r, x, y);
  else if (In(f, 1762, 1769))
    P0(0, 64, x, y);
  else if (In(f, 1770, 1779))
    P0(32 + 32 * ((f - 1770) / 5), 64, x, y);
  else if (In(f, 1780, 1790))
    P0(96 + 32 * ((f - 1780) / 6), 64, x, y);
  else if (In(f, 1791, 1793))
    P0(64, 192, x, y);
  else if (In(f, 1795, 1800)) {
    const int d = f - 1795;
    const int grow = RoundL(5.33L * d);
    StretchSilhouette(AssetSheet(shChara0), 64, 192, 224, 32 - grow, 32 + grow, Surfaces.BackBuffer,
                      x + RoundL(2.36L * d), y - RoundL(4.4L * d), 32, 32,
                      ShowAs(plat::Rgb(255, 24 + 30 * d, 140 + 14 * d)));
  } else if (In(f, 1803, 1808)) {
    const int d = f - 1803;
    StretchSilhouette(AssetSheet(shChara0), 0, 640, 704, 7 + 5 * d, 57 - 5 * d, Surfaces.BackBuffer,
                      x + RoundL(11.8L - 2.36L * d), y - RoundL(22.0L - 4.4L * d), 32, 32,
                      ShowAs(plat::Rgb(255, 174 - 30 * d, 210 - 14 * d)));
  } else if (In(f, 1809, 1855)) {
    Sprite(shChara0, 0, 640, 704, 32, 32, x, y);
  } else if (In(f, 1856, 1927))
    P0(0, 64, x, y);
  else if (In(f, 1928, 1942))
    P0(0, 0, x, y);
  else if (In(f, 1943, 1947))
    P0(32, 0, x, y);
  else if (In(f, 1948, 2492))
    DrawWalk(x, y);
  else if (In(f, 2493, 2494))
    PPose(32, 256, x, y);
  else if (In(f, 2495, 2505))
    PPose(64, 256, x, y);
  else if (In(f, 2506, 2534))
    PPose(32, 256, x, y);
  else if (In(f, 2535, 2653))
    PPose(128, 384, x, y);
  else if (In(f, 2654, 2661))
    P0(192, 128, x, y);
  else if (In(f, 2662, 2665))
    P0(224, 128, x, y);
  else if (In(f, 2666, 2702))
    P0(0, 64, x, y);
  else if (In(f, 2703, 2707))
    P0(32, 0, x, y);
  else if (In(f, 2708, 3375))
    DrawWalk(x, y);
  else if (In(f, 3376, 3381))
    P0(192, 0, x, y);
  else if (In(f, 3382, 3393))
    Sprite(shChara0, 38 * ((f - 3382) / 6), 256, 288, 38, 32, x, y);
  else if (In(f, 3394, 3402))
    Sprite(shChara0, 76, 256, 288, 38, 32, x, y);
  else if (In(f, 3403, 3405))
    Sprite(shChara0, 114, 256, 288, 38, 32, x, y);
  else if (In(f, 3406, 3413))
    P0(0, 0, x, y);
  else if (In(f, 3414, 3575))
    P0(0, 64, x, y);
  else if (In(f, 3576, 3580))
    P0(32, 0, x, y);
  else if (In(f, 3581, 4050))
    DrawWalk(x, y);
  else if (In(f, 4051, 4056))
    P0(192, 0, x, y);
  else if (In(f, 4057, 4089))
    P0(0, 0, x, y);
  else if (In(f, 4090, 4105))
    P0(32 * ((f - 4090) / 6), 320, x, y);
  else if (In(f, 4106, 4117))
    P0(96, 320, x, y);
  else if (In(f, 4118, 4121))
    P0(0, 0, x, y);
  else if (In(f, 4122, 4130))
    P0(32 * (((f - 4122) % 4) / 2), 128, x, y);
  else if (f == 4131) {
    P0(128, 128, x, y);
    EndingActorX(2) = static_cast<float>(S.PlayerX + 0.115L);
    EndingActorY(2) = static_cast<float>(S.PlayerY - 0.52L);
  } else if (In(f, 4132, 4143) || In(f, 4223, 4315)) {
    PPose(64, 256, x, y);
    BlackBox(250, 293, 340, 403);
  } else if (In(f, 4316, 4382))
    PPose(32, 256, x, y);
  else if (In(f, 4383, 4390))
    P0(128, 128, x, y);
  else if (In(f, 4391, 4394))
    P0(160, 128, x, y);
  else if (In(f, 4395, 4438))
    P0(0, 0, x, y);
  else if (In(f, 4439, 4443))
    P0(32, 0, x, y);
  else if (In(f, 4444, 4969))
    DrawWalk(x, y);
  else if (In(f, 4970, 4975))
    P0(192, 0, x, y);
  else if (In(f, 4976, 4999))
    P0(0, 0, x, y);
  else if (In(f, 5000, 5050))
    Sprite(shChara0, 0, 640, 704, 32, 32, x - 1, y);
  else if (In(f, 5051, 5083)) {
    P0(64, 192, x - 1, y + 1);
    if (f >= 5059)
      BlitSilhouette(AssetSheet(shChara0), 64, 192, 224, 32, 32, Surfaces.BackBuffer, x - 1, y + 1,
                     ShowAs(Grey(255 - 10 * (f - 5059))));
  }

  // The float under the main actor.
  if (In(f, 4223, 4438)) {
    const int sx = f >= 4421 ? 0 : 32 + 32 * (((f - 4260) % 14) / 7);
    Sprite(shLifts, sx, 0, 128, 32, 32, x, RoundL(32.0L * S.PlayerY + 32) - 3);
  }
  if (In(f, 4131, 4382)) DrawFloatRider(f);

  // Motion.
  if (f <= 519) Step(S.PlayerX, 0.05L);
  if (In(f, 1006, 1012) || In(f, 1062, 1068) || In(f, 1118, 1124)) Step(S.PlayerY, -0.14L);
  if (In(f, 1015, 1021) || In(f, 1071, 1077) || In(f, 1127, 1133)) Step(S.PlayerY, 0.14L);
  if (In(f, 1770, 1790) || In(f, 1824, 1942)) Step(S.PlayerX, -0.05L);
  if (In(f, 4106, 4109))
    Step(S.PlayerY, -0.175L);
  else if (In(f, 4110, 4113))
    Step(S.PlayerY, -0.075L);
  else if (In(f, 4114, 4117))
    Step(S.PlayerY, 0.075L);
  else if (In(f, 4118, 4143))
    Step(S.PlayerY, 0.175L);
  else if (In(f, 4223, 4281))
    Step(S.PlayerY, -0.065L);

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
