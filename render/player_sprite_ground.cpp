// The player on the ground: standing, walking and climbing, facing the
// front, gripping a handle, and the idle gags each character plays when the
// player keeps still facing sideways.
#include <array>
#include <initializer_list>
#include <utility>

#include "model/stage_model.h"
#include "render/player_sprite.h"
#include "render/player_sprite_parts.h"
#include "services/draw.h"
#include "services/frame.h"
#include "services/surfaces.h"

namespace {

using TWindows = std::initializer_list<std::pair<int, int>>;

// Each window is an inclusive range, and the windows may come in any order. An empty list never
// matches.
bool InWindows(int t, TWindows windows) {
  for (const auto& w : windows)
    if (t >= w.first && t <= w.second) return true;
  return false;
}

// Sideways: the side frame of each character.
void DrawSideFrame() {
  auto& S = Stage;
  const int F = S.PlayerFacing;
  const int WF = S.WalkFrame;
  switch (S.CharacterNo) {
    case 0: {
      // SettleTimer st picks the frame. The landing frame shows only while st is 0. 17-20, 21-24
      // and 25-28 show columns 160, 192 and 224. Below 17, the column is 32 * (st / 3), so st 0-2
      // gives column 0 and st 15-16 gives 160.
      const int st = S.SettleTimer;
      TSpriteFrame f;
      if (S.LandingPoseTimer > 0 && st == 0)
        f = SpriteFrame32(shChara0, 64 * F + 160, 128);
      else if (st >= 17 && st <= 20)
        f = SpriteFrame32(shChara0, 160, 64 * F);
      else if (st >= 21 && st <= 24)
        f = SpriteFrame32(shChara0, 192, 64 * F);
      else if (st >= 25 && st <= 28)
        f = SpriteFrame32(shChara0, 224, 64 * F);
      else
        f = SpriteFrame32(shChara0, 32 * (st / 3), 64 * F);
      DrawFrameWithGlow(f);
      // The settle run ends at 24; a run started above 24 plays once more
      // from 5.
      if (st == 24) S.SettleTimer = 0;
      if (st == 28) S.SettleTimer = 5;
      break;
    }
    case 1:
      // Character 1 shows its standing pose only at WalkFrame 0 or 4 once SpriteHoldTimer is 0.
      // Any other walk frame resets the timer to 3, which keeps the walking row on screen at 0 and
      // 4 until the timer is back at 0.
      if ((WF == 0 || WF == 4) && S.SpriteHoldTimer == 0) {
        DrawFrameWithGlow(SpriteFrame32(shChara1, 128 * F, 256));
      } else {
        if (WF != 0 && WF != 4) S.SpriteHoldTimer = 3;
        DrawFrameWithGlow(SpriteFrame32(shChara1, 32 * WF, 64 * F));
      }
      break;
    default: DrawFrameWithGlow(SpriteFrame32(PlayerSheet(S.CharacterNo), 32 * WF, 64 * F)); break;
  }
}

// Facing the front: the blink cycle of each character by FrontTimer, with
// one fixed glow silhouette for all its front frames. Past the last window
// nothing is drawn (the input handler loops the timer before that).

// One step of a blink cycle: the frame shown while FrontTimer is at most
// upTo (and above the step before).
struct TFrontStep {
  // upTo is an inclusive upper bound on FrontTimer. Steps must be in ascending order, because the
  // first step that fits is drawn.
  int upTo = 0, column = 0, row = 0;
};

struct TFrontCycle {
  // maskRow and the glow fields are shared by every step. The glow silhouette takes each step's
  // row but a fixed column and mask row.
  TSheet sheet;
  int maskRow;
  // Only the first stepCount entries of steps are read; the rest stay zero.
  int stepCount;
  std::array<TFrontStep, 8> steps;
  TSheet glowSheet;
  int glowColumn, glowMaskRow;
  bool greenSealed;  // the front-facing sealed colour instead of the character's
};

// Any character outside 0-4 gets character 0's cycle. For example, character 1 with FrontTimer 410
// falls in the third step (upTo 421) and draws column 192 of row 384.
const TFrontCycle& FrontCycle(int character) {
  // clang-format off
  static const std::array<TFrontCycle, 5> kCycles = {{
      {shChara0, 704, 8,
       {{{400, 0, 640}, {405, 32, 640}, {410, 64, 640}, {415, 96, 640},
         {436, 0, 672}, {441, 32, 672}, {446, 64, 672}, {451, 96, 672}}},
       shChara0, 0, 704, false},
      {shChara1, 416, 4,
       {{{399, 192, 384}, {405, 224, 384}, {421, 192, 384}, {427, 224, 384}}},
       shChara1, 0, 32, true},
      {shChara2Front, 228, 4,
       {{{399, 0, 196}, {404, 32, 196}, {409, 64, 196}, {414, 96, 196}}},
       shChara2Front, 0, 32, true},
      // Two short runs, three counts a frame: 192, 224, then 0 to 128.
      {shChara3, 608, 8,
       {{{399, 160, 576}, {402, 192, 576}, {405, 224, 576}, {408, 0, 576},
         {411, 32, 576}, {414, 64, 576}, {417, 96, 576}, {420, 128, 576}}},
       shChara3, 160, 608, false},
      {shChara4, 768, 4,
       {{{399, 0, 736}, {404, 128, 736}, {410, 160, 736}, {415, 192, 736}}},
       shChara4, 0, 768, false},
  }};
  // clang-format on
  return kCycles[character >= 0 && character <= 4 ? character : 0];
}

void DrawFrontFrame() {
  const auto& S = Stage;
  const TFrontCycle& cycle = FrontCycle(S.CharacterNo);
  for (int i = 0; i < cycle.stepCount; ++i) {
    const TFrontStep& step = cycle.steps[i];
    // Steps whose bound is already passed are skipped. Character 0 at FrontTimer 452 matches no
    // step and draws nothing.
    if (S.FrontTimer > step.upTo) continue;
    DrawSpriteFrame(SpriteFrame32Mask(cycle.sheet, step.column, step.row, cycle.maskRow));
    const int m = SpriteGlowPhase();
    DrawGlowOf(SpriteFrame32Mask(cycle.glowSheet, cycle.glowColumn, step.row, cycle.glowMaskRow),
               cycle.greenSealed ? FrontSealedGlowColour(m) : SealedGlowColour(S.CharacterNo, m));
    return;
  }
}

// Idle gags by character; each returns whether a gag frame was drawn.

bool Gag0(int t, int F) {
  // The first blinks use row 384 and the second ones row 448, alternating between two columns in
  // the facing's 96-pixel block. The gag frames of characters 0, 1 and 4 are drawn without any
  // glow.
  const int blinkA = 96 * F + 32, blinkB = 96 * F + 64;
  if (InWindows(t, {{949, 953}, {959, 963}, {1076, 1080}, {1086, 1090}, {1204, 1208}, {1214, 1218}})) {
    DrawSpriteFrame(SpriteFrame32(shChara0, blinkA, 384));
    return true;
  }
  if (InWindows(t, {{954, 958}, {1081, 1085}, {1209, 1213}})) {
    DrawSpriteFrame(SpriteFrame32(shChara0, blinkB, 384));
    return true;
  }
  if (InWindows(t, {{1004, 1008}, {1014, 1018}, {1126, 1130}, {1136, 1140}, {1260, 1264}, {1270, 1274}})) {
    DrawSpriteFrame(SpriteFrame32(shChara0, blinkA, 448));
    return true;
  }
  if (InWindows(t, {{1009, 1013}, {1131, 1135}, {1265, 1269}})) {
    DrawSpriteFrame(SpriteFrame32(shChara0, blinkB, 448));
    return true;
  }
  int column = -1;
  if (InWindows(t, {{1370, 1373}}))
    column = 0;
  else if (InWindows(t, {{1374, 1387}}))
    column = 32;
  else if (InWindows(t, {{1388, 1405}, {1415, 1424}, {1435, 1444}, {1455, 1464}, {1475, 1484}, {1495, 1517}}))
    column = 96;
  else if (InWindows(t, {{1406, 1414}, {1425, 1434}, {1445, 1454}, {1465, 1474}, {1485, 1494}}))
    column = 64;
  else if (InWindows(t, {{1518, 1530}}))
    column = 128;
  else if (InWindows(t, {{1531, 1670}, {1691, 1830}, {1851, 1990}, {2011, 2058}}))
    column = 160;
  else if (InWindows(t, {{1671, 1690}, {1831, 1850}, {1991, 2010}}))
    column = 192;
  else if (InWindows(t, {{2059, 2064}}))
    column = 224;
  else if (InWindows(t, {{2065, 2150}, {2171, 2310}}))
    column = 288;
  else if (InWindows(t, {{2151, 2170}, {2311, 2330}}))
    column = 256;
  if (column < 0) return false;
  // The long gag takes the row 576 - 64 * facing, so the two facings use different rows.
  DrawSpriteFrame(SpriteFrame32(shChara0, column, 576 - 64 * F));
  return true;
}

bool Gag1(int t, int F) {
  // The first gag plays on row 448 and the second on row 512, each in the facing's 128-pixel
  // block.
  int column = -1, row = 448;
  if (InWindows(
          t,
          {{950, 955}, {971, 976}, {1083, 1088}, {1104, 1109}, {1217, 1222}, {1238, 1243}, {1360, 1367}, {1638, 1645}}))
    column = 0;
  else if (InWindows(t, {{1368, 1502}, {1646, 1786}}))
    column = 32;
  else if (InWindows(t, {{1503, 1508}, {1787, 1792}}))
    column = 64;
  else if (InWindows(t, {{1509, 1514}, {1793, 1798}}))
    column = 96;
  else if (InWindows(t, {{1927, 1934}, {2082, 2085}}))
    column = 0, row = 512;
  else if (InWindows(t, {{1935, 2068}, {2086, 2208}}))
    column = 32, row = 512;
  else if (InWindows(t, {{2069, 2075}, {2209, 2215}}))
    column = 64, row = 512;
  else if (InWindows(t, {{2076, 2081}, {2216, 2221}}))
    column = 96, row = 512;
  if (column < 0) return false;
  DrawSpriteFrame(SpriteFrame32(shChara1, 128 * F + column, row));
  return true;
}

bool Gag2(int t, int F) {
  const plat::Bitmap& second = AssetSheet(shChara2Front);
  // x0 and y0 place the two bow frames, which are drawn with BlitMaskedX, not through a
  // TSpriteFrame.
  const int x0 = FrameOriginX(), y0 = FrameOriginY();
  if (InWindows(t, {{950, 954}, {961, 965}, {1085, 1089}, {1096, 1100}, {1220, 1224}, {1231, 1235}}))
    DrawSpriteFrame(SpriteFrame32(shChara2, 64 * F, 384));
  else if (InWindows(t, {{955, 960}, {1090, 1095}, {1225, 1230}}))
    DrawSpriteFrame(SpriteFrame32(shChara2, 64 * F + 32, 384));
  else if (InWindows(t, {{1379, 1530}}))
    DrawSpriteFrame(SpriteFrame32(shChara2Front, 0, 64));
  else if (InWindows(t, {{1531, 1986}}))
    DrawSpriteFrame(SpriteFrame32(shChara2Front, 32 * (((t - 1531) % 32) / 8), 64));
  else if (t == 1987 || t == 2022)
    DrawSpriteFrame(SpriteFrame32(shChara2Front, 0, 0));
  else if (InWindows(t, {{1988, 2021}}))
    DrawSpriteFrame(SpriteFrame32(shChara2Front, 32 * (((t - 1988) % 8) / 2), 0));
  else if (InWindows(t, {{2023, 2034}, {2045, 2050}}))
    // The bow: masks beside the pictures in the same row.
    BlitMaskedX(second, 0, 64, 128, 32, 32, Surfaces.BackBuffer, x0, y0);
  else if (InWindows(t, {{2035, 2044}}))
    BlitMaskedX(second, 32, 96, 128, 32, 32, Surfaces.BackBuffer, x0, y0);
  else
    return false;
  return true;
}

bool Gag3(int t, int F) {
  // The later gag frames use row 512 + 64 * facing.
  const int row = 512 + 64 * F;
  if (InWindows(t, {{950, 1147}})) {
    // Eight walking frames of 6 counts each: t = 962 gives column 64.
    DrawSpriteFrame(SpriteFrame32(shChara3, 32 * (((t - 950) / 6) % 8), 64 * F));
    return true;
  }
  if (InWindows(t, {{1153, 1158},
                    {1166, 1171},
                    {1180, 1185},
                    {1193, 1198},
                    {1207, 1212},
                    {1220, 1225},
                    {1234, 1239},
                    {1247, 1252},
                    {1261, 1266},
                    {1274, 1280},
                    {1289, 1294},
                    {1302, 1307},
                    {1316, 1321},
                    {1329, 1334},
                    {1343, 1348},
                    {1356, 1361}})) {
    DrawSpriteFrame(SpriteFrame32(shChara3, 64 * F + 160, 128));
    return true;
  }
  if (InWindows(t, {{1159, 1165},
                    {1186, 1192},
                    {1213, 1219},
                    {1240, 1246},
                    {1267, 1273},
                    {1295, 1301},
                    {1322, 1328},
                    {1349, 1355}})) {
    DrawSpriteFrame(SpriteFrame32(shChara3, 64 * F + 128, 128));
    return true;
  }
  if (InWindows(t, {{1482, 1621}})) {
    DrawSpriteFrame(SpriteFrame32(shChara3, 224, row));
    return true;
  }
  if (InWindows(t, {{1622, 1689}})) {
    DrawSpriteFrame(SpriteFrame32(shChara3, 32 * (((t - 1622) % 32) / 4), row));
    return true;
  }
  if (InWindows(t, {{1690, 1770}})) {
    // The offset of 1684 makes the run start mid-cycle. t = 1690 gives (6 % 24) / 3 = 2, column
    // 64, with 3 counts per frame.
    DrawSpriteFrame(SpriteFrame32(shChara3, 32 * (((t - 1684) % 24) / 3), row));
    return true;
  }
  if (t < 1771) return false;
  // Flapping faster and faster, then rising and hovering.
  TSpriteFrame f = SpriteFrame32(shChara3, 32 * (((t - 1761) % 16) / 2), row);
  if (t >= 1911 && t <= 1950) {
    // The rise lifts the frame by one pixel every 8 counts, reaching 4 pixels at t = 1950.
    f.destY -= ((t - 1911) % 48) / 8;
  } else if (t >= 1951) {
    const int u = ((t - 1951) % 48) / 8;
    // u steps 0..5 every 8 counts, giving offsets of -5, -4, -3, -2, -3, -4. The frame then bobs
    // between 5 and 2 pixels above its place.
    f.destY += u <= 2 ? u - 5 : 1 - u;
  }
  DrawSpriteFrame(f);
  return true;
}

bool Gag4(int t, int F) {
  if (InWindows(t, {{950, 954}, {962, 966}, {1090, 1094}, {1102, 1106}, {1230, 1234}, {1242, 1246}})) {
    DrawSpriteFrame(SpriteFrame32Mask(shChara4, 96 * F, 800, 832));
    return true;
  }
  if (InWindows(t, {{955, 961}, {1095, 1101}, {1235, 1241}})) {
    DrawSpriteFrame(SpriteFrame32Mask(shChara4, 96 * F + 32, 800, 832));
    return true;
  }
  // The dance: 37 x 32 frames, the same for both facings.
  struct TDanceStep {
    int from, to, column;
  };
  // The dance frames step 37 pixels along row 864, with their mask on row 896. The first step
  // holds column 0 from 1391 to 1635.
  static constexpr TDanceStep kDance[] = {{1391, 1635, 0},   {1636, 1639, 37},  {1640, 1643, 74},  {1644, 1648, 111},
                                          {1649, 1652, 148}, {1653, 1656, 185}, {1657, 1661, 222}, {1662, 1665, 259},
                                          {1666, 1669, 296}, {1670, 1674, 333}, {1675, 1678, 370}, {1679, 1682, 407}};
  for (const auto& step : kDance) {
    if (t >= step.from && t <= step.to) {
      // The frame is shifted 2 pixels left so that the 37-pixel frame sits over the 32-pixel cell.
      DrawSpriteFrame({shChara4, step.column, 864, 896, 37, 32, FrameOriginX() - 2, FrameOriginY()});
      return true;
    }
  }
  return false;
}

}  // namespace

bool DrawIdleGagFrame() {
  const auto& S = Stage;
  const int t = S.IdleTimer;
  const int F = S.PlayerFacing;
  switch (S.CharacterNo) {
    case 0: return Gag0(t, F);
    case 1: return Gag1(t, F);
    case 2:
    case 3: {
      // Only characters 2 and 3 get a glow over their gags. It takes the current walk frame's
      // shape, while the other characters' gags have no glow.
      const bool drawn = S.CharacterNo == 2 ? Gag2(t, F) : Gag3(t, F);
      // The glow keeps the outline of the walking frame, whatever the gag shows.
      if (drawn) DrawGlowOf(SpriteFrame32(PlayerSheet(S.CharacterNo), 32 * S.WalkFrame, 64 * F), CurrentSealedColour());
      return drawn;
    }
    case 4: return Gag4(t, F);
    default: return false;
  }
}

void RunDozeIconsAndEmoteStart() {
  auto& S = Stage;
  const int t = S.IdleTimer;
  const int F = S.PlayerFacing;
  if (t == 1968) {
    // EmoteX is used here as the icon-row choice of the doze icons, row 128 + 8 * EmoteX. It is
    // set from NextRandom at the start of each run, 1968 and 2109.
    S.EmoteX = static_cast<int>(NextRandom() * 2.0f) % 2 + 1;
  } else if (t == 2109) {
    S.EmoteX = static_cast<int>(NextRandom() * 4.0f) % 4;
  } else {
    int start = 0, step = -1;
    if (t >= 1969 && t <= 2039)
      start = 1969, step = t <= 2025 ? 0 : t <= 2030 ? 1 : t <= 2035 ? 2 : 3;
    else if (t >= 2109 && t <= 2183)
      start = 2109, step = t <= 2169 ? 0 : t <= 2174 ? 1 : t <= 2179 ? 2 : 3;
    if (step >= 0) {
      // The icon rises one pixel every 6 counts from 3 pixels below the frame's top. At t = 2030,
      // s is 10, so it is drawn 7 pixels above the top.
      const int s = (t - start) / 6;
      const int column = (F == fcRight ? 128 : 208) + 8 * step;
      const int row = 128 + 8 * S.EmoteX;
      // Facing right, the icon sits 24 pixels in and uses columns from 128. Otherwise it sits at
      // the frame's left edge and uses columns from 208.
      const int x = FrameOriginX() + (F == fcRight ? 24 : 0);
      BlitMasked(AssetSheet(shChara1), column, row, row + 32, 8, 8, Surfaces.BackBuffer, x, FrameOriginY() + 3 - s);
    }
  }
  if (t == 1375 || t == 1652) {
    // The bubble starts at the player's cell truncated to pixels, 23 - 22 * facing pixels in and 7
    // down. It rises for 131 counts after t = 1375 and 138 after 1652, and DrawEmoteBubble then
    // runs it.
    S.EmoteX = 32 * static_cast<int>(S.PlayerX) + 23 - 22 * F;
    S.EmoteY = 32 * static_cast<int>(S.PlayerY) + 7;
    S.EmoteTimer = 1;
    S.EmoteLength = t == 1375 ? 131 : 138;
  }
}

void DrawStandingBlock() {
  auto& S = Stage;
  // Only the back facing clears SettleTimer here. The side facings keep it, because DrawSideFrame
  // plays character 0's settle run from it.
  if (S.PlayerFacing == fcBack) S.SettleTimer = 0;
  S.PlayerPose = 0;
  switch (S.PlayerFacing) {
    case fcRight:
    case fcLeft:
      // A gag frame replaces the side frame. For character 1 the doze icons are drawn after the
      // body, so they lie over it.
      if (!DrawIdleGagFrame()) DrawSideFrame();
      if (S.CharacterNo == 1) RunDozeIconsAndEmoteStart();
      break;
    case fcBack: DrawFrameWithGlow(SpriteFrame32Mask(PlayerSheet(S.CharacterNo), 32 * S.WalkFrame, 192, 224)); break;
    case fcHandle:
      // Character 4 has its own handle frame on row 736. The other characters use column 64 of
      // their back row.
      if (S.CharacterNo == 4)
        DrawFrameWithGlow(SpriteFrame32Mask(shChara4, 224, 736, 768));
      else
        DrawFrameWithGlow(SpriteFrame32Mask(PlayerSheet(S.CharacterNo), 64, 192, 224));
      break;
    case fcFront: DrawFrontFrame(); break;
    default: break;
  }
}
