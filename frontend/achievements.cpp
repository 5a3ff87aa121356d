/*
 * Draws the achievement viewer and runs its per-frame loop: a grid of icons in rows of ten, a
 * further bonus row, a bar, and the title and quote of the entry under the cursor. Each icon
 * animates through a counter in Results.AchievementIconFrames. DrawAchievementIcon starts that
 * counter when the cursor is on the icon and wraps it at IconCycleLength. DrawIconPicture turns
 * the counter into a picture through kIconFormulas, using a strip, a step list or an own drawing
 * function. RunAchievementViewer redraws the whole screen each frame and moves the cursor,
 * clearing the New mark of each cell it leaves. It returns on X, Esc, or Z away from the bonus
 * row; the state it shares lives in Front, Results, Input and MainUnit.
 */
#include "frontend/achievements.h"

#include <span>
#include <string>

#include "files/check_table.h"
#include "files/progress.h"
#include "files/results.h"
#include "frontend/front_state.h"
#include "frontend/select_bar.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "services/draw.h"
#include "services/form.h"
#include "services/frame.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/overlay.h"
#include "services/pause_menu.h"
#include "services/surfaces.h"
#include "services/wipes.h"

// Frames in one animation cycle, per achievement. DrawAchievementIcon wraps the counter to 0 at
// this length, which ends the loop until the cursor restarts it.
const std::array<std::int32_t, 40> IconCycleLength = {
    48, 48, 45, 48, 50,  16,  48, 77, 64,  64,  48,  36,  48,  97,  48,  64,  48,  96,  47,  47,
    78, 48, 39, 60, 118, 136, 48, 54, 104, 270, 244, 342, 294, 333, 163, 121, 246, 243, 300, 100};

// Titles by achievement index, drawn by DrawAchievementText only for unlocked achievements.
const std::array<const char*, 40> AchievementTitles = {
    "復習エリアを制覇した",
    "スイッチエリアを制覇した",
    "反転エリアを制覇した",
    "ワープエリアを制覇した",
    "tarnovエリア３を制覇した",
    "リフトエリアを制覇した",
    "オールドエリアを制覇した",
    "ハンドルエリアを制覇した",
    "tarnovエリア４を制覇した",
    "テクニカルエリアを制覇した",
    "ちびVaエリアを制覇した",
    "トライアルエリアを制覇した",
    "ラストエリアを制覇した",
    "エクストラエリアを制覇した",
    "エンディングをみた",
    "エクストラエリアを解禁させた",
    "全てのステージをクリアした",
    "全員集合のタイトル画面をみた",
    "デモプレイを再生させた",
    "全てのデモプレイを最後まで再生した",
    "ロゴ裏のキャラを余すところなく確認した",
    "ハネツキの存在を確認した",
    "ハネツキが火を吹いた",
    "ペコー＆シャンが居眠りした",
    "トヴァリアが居眠りした",
    "トヴァリア(無印ver.)がダンスした",
    "ちびVaが空を飛んだ",
    "ちびVaが空を飛べなかった",
    "Varroダンスをみた",
    "ペコー＆シャンが正面を向いて瞬きした",
    "トヴァリアが正面を向いて瞬きした",
    "トヴァリア(無印ver.)が正面を向いて瞬きした",
    "ちびVaが正面を向いて回転した",
    "Varroが正面を向いて瞬きした",
    "一発台に封印札を貼った",
    "ペコーが大きいケーキを食べた",
    "Varroが流れ星に飛ばされた",
    "ちびVaがヘルメット一発芸をお披露目した",
    "トヴァリアが箒でお掃除した",
    "Varroが氷上のダンスを踊った",
};

// Quotes in the same order, drawn below the title in a smaller size.
const std::array<const char*, 40> AchievementQuotes = {
    "「基本はばっちり。次へ行こう」",
    "「押せば変わる、それがスイッチ」",
    "「右が左で左が右で」",
    "「向こう側まで一瞬です」",
    "「埋めて、戻って、積み上げて」",
    "「上へ参ります」",
    "「昔ながらの手ごわさでした」",
    "「回せば動く、動けば届く」",
    "「敷いて、上って、くぐり抜け」",
    "「手順がすべて」",
    "「小さくたって負けません」",
    "「試練はここまで」",
    "「最後の扉が開きました」",
    "「おまけと呼ぶには手ごわすぎ」",
    "「おつかれさまでした」",
    "「まだ続きがあるなんて」",
    "「全部まわってきました」",
    "「みんなそろって、はいポーズ」",
    "「見るのも練習のうち」",
    "「最後までじっくり見ました」",
    "「裏側までのぞきました」",
    "「いまの、なに？」",
    "「あちち」",
    "「すやすや」",
    "「うとうと」",
    "「くるっと一回転」",
    "「飛んだ！」",
    "「飛べなかった……」",
    "「キレのある動き」",
    "「ぱちぱち」",
    "「ぱちり」",
    "「ぱちくり」",
    "「くるくる」",
    "「まばたきひとつ」",
    "「もう跳ねません」",
    "「いただきます」",
    "「お星さまにお願い……されてない」",
    "「かぶってみました」",
    "「きれい好き」",
    "「すべって、くるり」",
};

// Shown in place of a title for any cell of the bonus row.
const char* const BonusTitle = " Zキー押下で実績開放演出を流します";
const char* const BonusQuote = "「何度でもどうぞ」";

namespace {

// Outline colour for the bar texts; the New! label uses its own colours.
constexpr plat::Colour kBarOutline = plat::Rgb(68, 68, 0);

// The first bar item of each opener: the stage choice or the load item.
constexpr TBarItem kViewerFirstItem[2] = {{240, 97, 49, 16}, {344, 81, 65, 33}};

plat::Colour SilhouetteColour(int grey) {
  // Wraps any int into 0-255, negatives included, then inverts it. Grey 0 gives white, 42 gives
  // (213, 213, 213), and -1 wraps to 255 and gives black.
  const int g = ((grey % 256) + 256) % 256;
  return plat::Rgb(255 - g, 255 - g, 255 - g);
}

// Drawing of one icon at its cell (x0, y0).
struct TIconPen {
  // The cell's top-left corner on the back buffer; each method adds dx and dy to it.
  int x0, y0;
  // Draws from the sheet at (x, y) using the mask row maskY; the default size is one 32x32 cell.
  void Masked(TSheet sheet, int x, int y, int maskY, int w = 32, int h = 32, int dx = 0, int dy = 0) const {
    BlitMasked(AssetSheet(sheet), x, y, maskY, w, h, Surfaces.BackBuffer, x0 + dx, y0 + dy);
  }
  // Takes the mask from column maskX of the same row instead of from a separate mask row.
  void MaskedX(TSheet sheet, int x, int maskX, int y, int w = 32, int h = 32, int dx = 0, int dy = 0) const {
    BlitMaskedX(AssetSheet(sheet), x, maskX, y, w, h, Surfaces.BackBuffer, x0 + dx, y0 + dy);
  }
  // Draws the masked shape in one flat colour given by SilhouetteColour(grey).
  void Silhouette(TSheet sheet, int x, int y, int maskY, int grey, int w = 32, int h = 32, int dx = 0,
                  int dy = 0) const {
    BlitSilhouette(AssetSheet(sheet), x, y, maskY, w, h, Surfaces.BackBuffer, x0 + dx, y0 + dy, SilhouetteColour(grey));
  }
  // A plain copy with no mask, for opaque pictures.
  void Copy(TSheet sheet, int x, int y, int w, int h, int dx = 0, int dy = 0) const {
    BlitCopy(AssetSheet(sheet), x, y, w, h, Surfaces.BackBuffer, x0 + dx, y0 + dy);
  }
};

// How an icon's picture follows its frame c. A strip: the cell at
// x0 + 32 * (((c + shift) mod period) / hold) (no mod when period is 0). A
// step list: k = c mod period (c when period is 0), the first step whose
// last frame is k or later gives the cell (x -1: nothing drawn); a step's
// own rows stand in for the icon's.
struct TIconStep {
  // The highest k this step covers. The search takes the first step whose last reaches k, so the
  // steps of a list rise.
  int last;
  int x;
  // -1 keeps the formula's row.
  int y = -1;
  int maskY = -1;
};
// A last so large that the step catches every remaining k.
constexpr int kLastFrame = 1 << 30;

struct TIconFormula {
  TSheet sheet = shBalloons;
  // The row of the picture and the row of its mask.
  int y = 0, maskY = 32;
  // x0 is the strip's first cell, shift offsets the frame before the modulo, and hold is frames
  // per cell; hold stays at least 1 for the division.
  int x0 = 0, shift = 0, period = 0, hold = 1;
  // A non-empty list selects step-list mode instead of strip mode.
  std::span<const TIconStep> steps{};
  // The mask beside the picture, this far to its right in the same row.
  int maskDX = 0;
  // The picture's size and its offset within the cell.
  int w = 32, h = 32, dx = 0, dy = 0;
  // The icons whose pictures are more than one cell of one sheet.
  void (*own)(int c, const TIconPen& p) = nullptr;
};

void OwnIcon2(int c, const TIconPen& p) {
  // Draws the switch, then from c 6 to 18 a silhouette over it whose grey falls by 18 each frame:
  // c 6 gives grey 234 and c 18 gives 18.
  p.Masked(shSwitches, 96, 0, 32);
  if (In(c, 6, 18)) p.Silhouette(shSwitches, 96, 0, 32, 18 * (19 - c));
}

void OwnIcon5(int c, const TIconPen& p) {
  // The lift moves only while the cursor is on this cell, where c / 8 over its 16-frame cycle
  // picks the cells at 32 and 64; otherwise the picture stays still.
  if (Front.AchievementCursor == acLiftArea)
    p.Masked(shLifts, 32 + 32 * (c / 8), 0, 32);
  else
    p.Masked(shLifts, 0, 0, 32);
}

void OwnIcon7(int c, const TIconPen& p) {
  p.Masked(shSwitches, 224, 0, 32);
  // The colour cycles every four frames through grey 0, 42, 84 and 126.
  const int grey = 42 * (c % 4);
  auto layer = [&](int x, int w, int dx) {
    // Skips zero width, which c = 6 produces.
    if (w <= 0) return;
    p.Masked(shLifts, x, 96, 128, w, 32, dx);
    p.Silhouette(shLifts, x, 96, 128, grey, w, 32, dx);
  };
  // The layer grows 4 pixels a frame from c 6 to 13 (width 0 to 28), stays full from 14 to 38,
  // then from 39 to 46 shrinks while sliding right by the same amount. Outside those frames only
  // the switch shows.
  if (In(c, 6, 13))
    layer(32 * (c / 8) + 64 - 4 * (c - 6), 4 * (c - 6), 0);
  else if (In(c, 14, 38))
    layer(32 + 32 * ((c % 16) / 8), 32, 0);
  else if (In(c, 39, 46))
    layer(32 + 32 * ((c % 16) / 8), 32 - 4 * (c - 39), 4 * (c - 39));
}

void OwnIcon8(int c, const TIconPen& p) {
  // A horizontal scroll. For k = 10, source columns 330-351 go to the cell's left 22 pixels and
  // columns 320-329 to its right 10, so the picture wraps around.
  const int k = c % 32;
  p.Copy(shGround, 320 + k, 256, 32 - k, 32);
  if (k > 0) p.Copy(shGround, 320, 256, k, 32, 32 - k);
}

void OwnIcon13(int c, const TIconPen& p) {
  // Frames 0-31 shrink a centred square from 32 pixels: c = 10 gives r = 5 and a 22-pixel square
  // at (5, 5). Frames 32-63 grow one out from the centre, and later frames show the picture whole.
  if (c <= 31) {
    const int r = RoundToInt(static_cast<float>(c) / 2.0f);
    p.Copy(shGround, 384 + r, 320 + r, 32 - c, 32 - c, r, r);
  } else if (c <= 63) {
    const int r = RoundToInt(static_cast<float>(c - 32) / 2.0f);
    p.Copy(shGround, 400 - r, 336 - r, c - 32, c - 32, 16 - r, 16 - r);
  } else {
    p.Copy(shGround, 384, 320, 32, 32);
  }
}

void OwnIcon25(int c, const TIconPen& p) {
  // Frame ranges pick a pose for each part of the 136-frame cycle. Frames 9-80 step through four
  // cells every 8 frames, and frames 82-115 step through four cells every 2 frames.
  if (In(c, 0, 2) || In(c, 129, 135))
    p.MaskedX(shChara2Front, 32, 96, 128);
  else if (In(c, 3, 8) || In(c, 117, 128))
    p.MaskedX(shChara2Front, 0, 64, 128);
  else if (In(c, 9, 80))
    p.Masked(shChara2Front, 32 * (((c - 9) % 32) / 8), 64, 96);
  else if (c == 81 || c == 116)
    p.Masked(shChara2Front, 0, 0, 32);
  else if (In(c, 82, 115))
    p.Masked(shChara2Front, 32 * (((c - 82) % 8) / 2), 0, 32);
}

void OwnIcon34(int c, const TIconPen& p) {
  // For c 0-63, h = c / 2 runs from 0 to 31, and the two pieces trade size so that one picture
  // replaces the other over 64 frames.
  if (c <= 63) {
    const int h = c / 2;
    p.Masked(shOneShotStands, 224, 13, 58, 32 - h, 32, h);
    if (h > 0) p.Masked(shOneShotStands, 0, 45 - h, 90 - h, 32, h);
  } else if (c <= 103) {
    p.Masked(shOneShotStands, 0, 13, 58);
  } else if (c <= 111) {
    p.Masked(shOneShotStands, 224, 13, 58);
    // q = (c - 102) / 3 is 0 at c 104, then 1, 2 and 3 by c 111. Cloud cell q is stretched to 34 +
    // 4q pixels and moved up and left by about 2q, so it stays centred over the icon.
    const int q = (c - 102) / 3;
    StretchMasked(AssetSheet(shClouds), 32 * q, 0, 32, 4 * q + 34, 4 * q + 34, Surfaces.BackBuffer, p.x0 - 2 * q - 1,
                  p.y0 - 2 * q + 1, 32, 32);
  } else {
    p.Masked(shOneShotStands, 224, 13, 58);
  }
}

void OwnIcon35(int c, const TIconPen& p) {
  // Frames 0-4 and 72-120 show the plain picture; frames 23-63 and anything past 120 draw nothing.
  if (c <= 4 || In(c, 72, 120)) {
    p.Masked(shChara0Poses, 224, 256, 288);
  } else if (c <= 10) {
    p.Masked(shChara0Poses, 224, 256, 288);
    // For c 5-10 the picture is tinted with grey 0 up to 210, in steps of 42.
    p.Silhouette(shChara0Poses, 224, 256, 288, 42 * (c - 5));
  } else if (c <= 22) {
    // Over c 11-22 (k 0-11) the silhouette narrows from 32 to 3 pixels and stretches up by rise,
    // round(4.825k), which reaches 53. Meanwhile its grey falls from 255 by 22 a frame.
    const int k = c - 11;
    const int w = 32 - RoundToInt(32.0f * static_cast<float>(k) / 12.0f);
    const int rise = RoundToInt(4.825f * static_cast<float>(k));
    StretchSilhouette(AssetSheet(shChara0Poses), 224, 256, 288, w, 32 + rise, Surfaces.BackBuffer,
                      p.x0 + RoundToInt(32.0f * static_cast<float>(k) / 24.0f), p.y0 - rise, 32, 32,
                      SilhouetteColour(255 - 22 * k));
  } else if (In(c, 64, 71)) {
    // For c 64-71 only the silhouette shows, with grey 0 to 147.
    p.Silhouette(shChara0Poses, 224, 256, 288, 21 * (c - 64));
  }
}

void OwnIcon36(int c, const TIconPen& p) {
  // Frames 6-101: d = (c - 6) / 3 runs from 0 to 31. Each step cuts d rows off the bottom of the
  // first picture and fills the cell's lower d rows from the second, so the second rises into the
  // cell.
  if (c <= 5 || In(c, 159, 245)) {
    p.Masked(shChara4, 4, 1011, 971);
  } else if (c <= 101) {
    const int d = (c - 6) / 3;
    if (d < 32) p.Masked(shChara4, 4, 1011, 971, 32, 32 - d);
    if (d > 0) p.Masked(shChara4, 288, 160 - d, 192 - d, 32, d, 0, 32 - d);
  } else if (c <= 138) {
    p.Masked(shChara4, 288, 128, 160);
  } else if (c <= 140) {
    p.Masked(shChara4, 4, 931, 971);
  } else {
    // Frames 141-158 add a 40x40 effect over the icon, moving to a new cell every 3 frames (cells
    // 0-5); from frame 159 on, the first branch applies.
    p.Masked(shChara4, 4, 1011, 971);
    p.Masked(shEffects, 40 * ((c - 141) / 3), 128, 168, 40, 40, -4, -7);
  }
}

// Each {last, x} covers frames up to last. A list without kLastFrame relies on the formula's
// period to keep k within its last step, as kSteps28 does with period 52 ending at 51.
constexpr TIconStep kSteps4[] = {{4, 0}, {10, 32}, {18, 64}, {21, 32}, {kLastFrame, 0}};
constexpr TIconStep kSteps11[] = {{2, 32}, {5, 64}, {8, 96}, {11, 0}};
constexpr TIconStep kSteps18[] = {{7, 64}, {11, 96}, {38, 0}, {kLastFrame, 32}};
constexpr TIconStep kSteps20[] = {{2, 96}, {5, 64}, {8, 32}, {16, 0}, {19, 32}, {22, 64}, {kLastFrame, 96}};
// An x of -1 draws nothing, so this icon is blank for k 12-34 and from 39 on.
constexpr TIconStep kSteps22[] = {{3, 24}, {7, 48}, {11, 72}, {34, -1}, {38, 0}, {kLastFrame, -1}};
constexpr TIconStep kSteps24[] = {{6, 32}, {13, 64}, {19, 96}, {24, 0}, {kLastFrame, 32}};
// These steps also switch rows: frames 13-20 use rows 0 and 32 instead of 128 and 160.
constexpr TIconStep kSteps27[] = {{6, 128, 128, 160}, {12, 160, 128, 160}, {20, 0, 0, 32}, {kLastFrame, 160, 128, 160}};
constexpr TIconStep kSteps28[] = {{3, 74},   {8, 111},  {12, 148}, {16, 185}, {21, 222}, {25, 259},
                                  {29, 296}, {34, 333}, {38, 370}, {42, 407}, {47, 0},   {51, 37}};
// The third value is the row; the mask row stays the formula's 704.
constexpr TIconStep kSteps29[] = {{4, 64, 672},   {9, 96, 672},   {95, 0, 640},  {99, 32, 640},
                                  {104, 64, 640}, {109, 96, 640}, {129, 0, 672}, {kLastFrame, 32, 672}};
constexpr TIconStep kSteps30[] = {{5, 224}, {99, 192}, {105, 224}, {kLastFrame, 192}};
constexpr TIconStep kSteps31[] = {{4, 64}, {9, 96}, {108, 0}, {kLastFrame, 32}};
constexpr TIconStep kSteps32[] = {{2, 160}, {5, 192}, {8, 224},  {11, 0},          {14, 32},
                                  {17, 64}, {20, 96}, {23, 128}, {kLastFrame, 160}};
constexpr TIconStep kSteps33[] = {{5, 160}, {10, 192}, {105, 0}, {kLastFrame, 128}};
constexpr TIconStep kSteps37[] = {{11, 96},   {106, 128}, {112, 96},  {114, 128},
                                  {116, 160}, {118, 192}, {120, 224}, {kLastFrame, 96}};
constexpr TIconStep kSteps39[] = {{5, 64},   {8, 96}, {11, 128}, {14, 160},       {30, 192},
                                  {33, 224}, {36, 0}, {39, 32},  {kLastFrame, 64}};

// By achievement.
const std::array<TIconFormula, kAchievementCount> kIconFormulas = {{
    /* 0 */ {.sheet = shBalloons, .period = 24, .hold = 6},
    /* 1 */ {.sheet = shSwitches, .period = 16, .hold = 8},
    /* 2 */ {.own = OwnIcon2},
    /* 3 */ {.sheet = shWarps, .period = 24, .hold = 6},
    /* 4 */ {.sheet = shJumpStands, .y = 8, .maskY = 48, .steps = kSteps4},
    /* 5 */ {.own = OwnIcon5},
    /* 6 */ {.sheet = shChara2, .period = 16, .hold = 2},
    /* 7 */ {.own = OwnIcon7},
    /* 8 */ {.own = OwnIcon8},
    /* 9 */ {.sheet = shClouds, .y = 416, .maskY = 512, .period = 32, .hold = 8},
    /* 10 */ {.sheet = shChara3, .period = 16, .hold = 2},
    /* 11 */ {.sheet = shConveyors, .y = 96, .maskY = 160, .period = 12, .steps = kSteps11},
    /* 12 */ {.sheet = shGoal, .y = 64, .maskY = 96, .hold = 6},
    /* 13 */ {.own = OwnIcon13},
    /* 14 */ {.sheet = shBadges, .y = 64, .maskY = 96, .period = 16, .hold = 4},
    /* 15 */ {.sheet = shKeys, .y = 384, .maskY = 416, .period = 32, .hold = 8},
    /* 16 */ {.sheet = shBadges, .period = 16, .hold = 4},
    /* 17 */ {.sheet = shGoal, .period = 48, .hold = 6},
    /* 18 */ {.sheet = shChara1, .y = 256, .maskY = 288, .steps = kSteps18},
    /* 19 */ {.sheet = shChara2, .y = 256, .maskY = 288, .steps = kSteps18},
    /* 20 */ {.sheet = shOnOffBlocks, .y = 256, .period = 39, .steps = kSteps20, .maskDX = 128},
    /* 21 */
    {.sheet = shCreature, .y = 96, .maskY = 216, .shift = 12, .period = 24, .hold = 6, .h = 24, .dy = 1},
    /* 22 */
    {.sheet = shSmallSprites, .maskY = 20, .steps = kSteps22, .w = 24, .h = 20, .dx = 4, .dy = 5},
    /* 23 */ {.sheet = shChara0, .y = 576, .maskY = 608, .x0 = 64, .period = 20, .hold = 10},
    /* 24 */ {.sheet = shChara1, .y = 512, .maskY = 544, .period = 59, .steps = kSteps24},
    /* 25 */ {.own = OwnIcon25},
    /* 26 */ {.sheet = shChara3, .y = 512, .maskY = 544, .shift = 28, .period = 16, .hold = 2},
    /* 27 */ {.sheet = shChara3, .period = 27, .steps = kSteps27},
    /* 28 */
    {.sheet = shChara4, .y = 864, .maskY = 896, .period = 52, .steps = kSteps28, .w = 37, .dx = -2},
    /* 29 */ {.sheet = shChara0, .maskY = 704, .period = 135, .steps = kSteps29},
    /* 30 */ {.sheet = shChara1, .y = 384, .maskY = 416, .period = 122, .steps = kSteps30},
    /* 31 */ {.sheet = shChara2Front, .y = 196, .maskY = 228, .period = 114, .steps = kSteps31},
    /* 32 */ {.sheet = shChara3, .y = 576, .maskY = 416, .period = 98, .steps = kSteps32},
    /* 33 */ {.sheet = shChara4, .y = 736, .maskY = 768, .period = 111, .steps = kSteps33},
    /* 34 */ {.own = OwnIcon34},
    /* 35 */ {.own = OwnIcon35},
    /* 36 */ {.own = OwnIcon36},
    /* 37 */ {.sheet = shChara3, .y = 640, .maskY = 672, .steps = kSteps37, .dy = 3},
    /* 38 */ {.sheet = shChara2, .y = 448, .maskY = 480, .x0 = 64, .shift = 37, .period = 150, .hold = 75},
    /* 39 */ {.sheet = shChara4, .period = 50, .steps = kSteps39},
}};

void DrawIconPicture(int a, int c, const TIconPen& p) {
  // Out-of-range indices draw nothing.
  if (a < 0 || a >= kAchievementCount) return;
  const TIconFormula& f = kIconFormulas[a];
  if (f.own) {
    f.own(c, p);
    return;
  }
  int x = 0, y = f.y, maskY = f.maskY;
  if (f.steps.empty()) {
    // Strip mode. For achievement 21 (shift 12, period 24, hold 6), c = 0 gives k = 12 and x = 64.
    // For achievement 12 (period 0, hold 6), c = 47 gives x = 224.
    const int k = f.period ? (c + f.shift) % f.period : c + f.shift;
    x = f.x0 + 32 * (k / f.hold);
  } else {
    // Step mode. For achievement 4 the period is 0, so k = c; c = 7 falls in the step ending at
    // 10, which gives x = 32.
    const int k = f.period ? c % f.period : c;
    const TIconStep* step = nullptr;
    for (const TIconStep& s : f.steps)
      if (k <= s.last) {
        step = &s;
        break;
      }
    // No matching step, or an x of -1, leaves the cell undrawn.
    if (!step || step->x < 0) return;
    x = step->x;
    if (step->y >= 0) y = step->y;
    if (step->maskY >= 0) maskY = step->maskY;
  }
  // When maskDX is set, the mask comes from the same row, maskDX pixels to the right, and maskY is
  // unused.
  if (f.maskDX)
    p.MaskedX(f.sheet, x, x + f.maskDX, y, f.w, f.h, f.dx, f.dy);
  else
    p.Masked(f.sheet, x, y, maskY, f.w, f.h, f.dx, f.dy);
}

// Clears the unseen mark of achievement a (0-39) when it holds its marker,
// and writes the results file.
void ClearNewMark(int a) {
  // Only a mark holding exactly the marker MarkValue gives for this index is cleared. Any other
  // nonzero value stays, and the file is written only when something changed.
  if (a < 0 || a >= kAchievementCount) return;
  if (Results.AchievementNewMarks[a] != MarkValue(mlAchievementNew, a)) return;
  Results.AchievementNewMarks[a] = 0;
  SaveResultsFile();
  // Refreshes the summary flag after the save.
  UpdateNewAchievementFlag();
}

void DrawViewerHeader(std::uint8_t mode) {
  // Mode 0 draws the stage-choice header, adding the corners only when ClearCount is 55; any other
  // mode draws the file header.
  if (mode == 0) {
    if (Progress.ClearCount == 55) DrawAllClearedCorners();
    DrawStageCaption();
  } else {
    DrawFileClearCorners(false);
    DrawFileStageHeader();
  }
}

void DrawViewerBar(std::uint8_t mode) {
  auto& bb = Surfaces.BackBuffer;
  const auto& labels = AssetSheet(shMenuLabels);
  // s is the panel slide in pixels; every bar item moves left by it.
  const int s = PanelSlidePixels();
  const int y = kBarY - ViewerBarOffset;
  DrawBarBackground(430 - ViewerBarOffset);
  // Mode 0 takes the stage-choice item; any other mode takes the load item.
  const TBarItem& first = kViewerFirstItem[mode == 0 ? 0 : 1];
  BlitCopy(labels, first.sourceX, 64, first.width, 32, bb, first.x - s, y);
  // Items 1-3 come from the stage menu bar, and only item 3 uses its highlighted row.
  for (int i = 1; i < 4; ++i) {
    const TBarItem& item = kStageMenuBar[i];
    BlitCopy(labels, item.sourceX, BarLabelRow(i == 3), item.width, 32, bb, item.x - s, y);
  }
  BlitMaskedX(AssetSheet(shCursor), 32 * PauseMenu.MenuSpriteFrame, 96, 0, 32, 32, bb, 454 - s, y);
  // The count text moves 1.07 pixels per slide pixel, slightly faster than the labels.
  DrawOutlinedText(12, plat::kWhite, kBarOutline, 653.0f - 1.07f * static_cast<float>(s), 454 - ViewerBarOffset,
                   std::string(TwoDigits(Results.AchievementCount)) + "/40");
}

void DrawAchievementGrid() {
  for (int a = 0; a < kAchievementCount; ++a) {
    const std::uint8_t mark = Results.AchievementMarks[a];
    // Mark 0 shows a locked tile, alternating between two tiles: (a / 10 + a) % 2 is 0 for a = 0
    // and 1 for a = 1 and a = 10, so each row starts opposite the row above. A nonzero mark that
    // MarkIsSet rejects leaves the cell empty.
    if (mark == 0)
      BlitCopy(AssetSheet(shLockedTiles), 32 * ((a / 10 + a) % 2), 32, 32, 32, Surfaces.BackBuffer, AchievementCellX(a),
               AchievementCellY(a));
    else if (MarkIsSet(mlAchievement, a))
      DrawAchievementIcon(a);
  }
  const int a = Front.AchievementCursor;
  const int x0 = AchievementCellX(a), y0 = AchievementCellY(a);
  // This cell gets a box 40 pixels wide from x0 - 4, instead of the 34 from x0 - 1 that every
  // other cell gets.
  if (a == acVarroDance && MarkIsSet(mlAchievement, acVarroDance))
    DrawBox(PulseColour(), bsClear, pmCopy, x0 - 4, y0 - 1, x0 + 36, y0 + 33);
  else
    DrawBox(PulseColour(), bsClear, pmCopy, x0 - 1, y0 - 1, x0 + 33, y0 + 33);
}

}  // namespace

// Ten cells to a row, 53 pixels apart from x 66 and 48 pixels apart from y 290: achievement 13
// sits at (225, 338).
int AchievementCellX(int a) { return 66 + 53 * (a % 10); }
int AchievementCellY(int a) { return 290 + 48 * (a / 10); }

void DrawAchievementIcon(int a) {
  if (a < 0 || a >= kAchievementCount) return;
  // 0 means at rest. Under the cursor the counter starts at 1, then each call adds 1 and wraps at
  // the cycle length. Example: a 16-frame cycle counts 1 to 15, then 0, and restarts on the next
  // call if the cursor is still there. A counter already running finishes its loop after the
  // cursor leaves.
  std::int32_t& c = Results.AchievementIconFrames[a];
  if (c == 0 && a == Front.AchievementCursor)
    c = 1;
  else if (c > 0)
    c = (c + 1) % IconCycleLength[a];
  const TIconPen pen{AchievementCellX(a), AchievementCellY(a)};
  DrawIconPicture(a, c, pen);
  if (Results.AchievementNewMarks[a] != 0) {
    // The New! outline flips between dark red and dark blue every 10 frames of FrameCounter.
    const plat::Colour outline = MainUnit.FrameCounter % 20 < 10 ? plat::Rgb(127, 0, 0) : plat::Rgb(0, 0, 127);
    DrawOutlinedText(8, plat::kWhite, outline, static_cast<float>(pen.x0 + 10), static_cast<float>(pen.y0 + 23),
                     "New!");
  }
}

void DrawAchievementText(int a, int raise) {
  const int s = PanelSlidePixels();
  // t is the slide scaled by 1.07 and rounded, used for the sprite and the box.
  const int t = RoundToInt(1.07f * Front.PanelSlide);
  const float x = 760.0f - 1.07f * static_cast<float>(s);
  // The bonus row is the ten indices from kBonusRowFirst.
  const bool bonus = a >= kBonusRowFirst && a < kBonusRowFirst + 10;
  // A locked achievement shows question marks in place of both lines.
  if (a >= 0 && a < kAchievementCount && Results.AchievementMarks[a] == 0) {
    DrawOutlinedText(11, plat::kWhite, kBarOutline, x, static_cast<float>(439 - raise), "？？？");
    return;
  }
  const bool unlocked = a >= 0 && a < kAchievementCount && MarkIsSet(mlAchievement, a);
  // An index that is neither unlocked nor in the bonus row shows no text, so AchievementTitles is
  // indexed only for an unlocked a in range.
  if (!unlocked && !bonus) return;
  DrawOutlinedText(11, plat::kWhite, kBarOutline, x, static_cast<float>(439 - raise),
                   bonus ? BonusTitle : AchievementTitles[a]);
  DrawOutlinedText(9, plat::kWhite, kBarOutline, x, static_cast<float>(458 - raise),
                   bonus ? BonusQuote : AchievementQuotes[a]);
  // When all are unlocked, a small sprite cycles beside the text, one cell every 5 frames of
  // CornerCycle offset by 20 frames; on the bonus row it also gets a pulsing box.
  if (Results.AchievementCount == kAchievementCount) {
    BlitMasked(AssetSheet(shSmallSprites), 16 * (((Front.CornerCycle + 20) % 40) / 5), 72, 88, 16, 16,
               Surfaces.BackBuffer, 664 - t, 436 - raise);
    if (bonus) DrawBox(PulseColour(), bsClear, pmCopy, 664 - t, 435 - raise, 680 - t, 451 - raise);
  }
}

void RunAchievementViewer(std::uint8_t mode) {
  auto& M = MainUnit;
  auto& I = Input;
  auto& cursor = Front.AchievementCursor;
  DrawFrameOverlay();
  WaitForFrameEnd();
  // Frames left before a held direction moves the cursor again.
  std::uint8_t moveDelay = 0;
  // The viewer lets go of the key latch itself, once its own keys are up.
  RunSelectLoop(
      [&] {
        AdvanceSelectCounters(320);
        // The cycles wrap at 16, 40 and 36 frames.
        if (++Front.BadgeCycle >= 16) Front.BadgeCycle = 0;
        if (++Front.CornerCycle >= 40) Front.CornerCycle = 0;
        if (++Front.ClearableCycle >= 36) Front.ClearableCycle = 0;
        // The panel slides in by kPanelSlideStep each frame until it has moved past 420 pixels.
        if (PanelSlidePixels() <= 420) Front.PanelSlide += kPanelSlideStep;

        DrawPreviewCopy();
        DrawViewerHeader(mode);
        DrawViewerBar(mode);
        DrawFrontHint();
        DrawNewLabel(461 - ViewerBarOffset);
        DrawAchievementGrid();
        const float numberX = 710.0f - 1.07f * static_cast<float>(PanelSlidePixels());
        DrawOutlinedText(11, plat::kWhite, kBarOutline, numberX, kBarY - ViewerBarOffset,
                         cursor >= kBonusRowFirst ? std::string("おまけ") : std::string("No.") + TwoDigits(cursor + 1));
        DrawAchievementText(cursor, ViewerBarOffset);

        // Keys.
        const bool onBonus = cursor >= kBonusRowFirst;
        // H works only while no key is latched and HintShown is 0, and it sets both.
        if (I.KeyLatch == 0 && M.HintShown == 0 && plat::QueryKey(plat::vk::H)) {
          PlayFrontSoundOn(SndKey, 5);
          I.KeyLatch = 1;
          M.HintShown = 1;
        }
        // Z on the bonus row starts the popup timer instead of leaving, and does not restart a
        // popup that is already running.
        if (onBonus && I.InputZ && I.KeyLatch == 0) {
          I.KeyLatch = 1;
          if (Results.AchievementPopupTimer == 0) Results.AchievementPopupTimer = kAchievementPopupFrames;
        }
        // Leaving clears the New mark of the cell under the cursor, just as a move does.
        if (((I.InputZ && !onBonus) || I.InputX || I.InputEsc) && I.KeyLatch == 0) {
          PlayFrontSound(SndSelect);
          I.KeyLatch = 1;
          ClearNewMark(cursor);
          return TSelectFrame::Leave;
        }
        const bool allOpen = Results.AchievementCount == kAchievementCount;
        // Left and right work only off the bonus row and wrap within the row: left from column 0
        // goes to column 9, so 20 becomes 29.
        if (I.InputLeft && !I.InputRight && moveDelay == 0 && cursor < kBonusRowFirst) {
          PlayFrontSoundOn(SndCursor, 6);
          ClearNewMark(cursor);
          cursor = cursor % 10 == 0 ? cursor + 9 : cursor - 1;
        }
        if (I.InputRight && !I.InputLeft && moveDelay == 0 && cursor < kBonusRowFirst) {
          PlayFrontSoundOn(SndCursor, 6);
          ClearNewMark(cursor);
          cursor = cursor % 10 == 9 ? cursor - 9 : cursor + 1;
        }
        // Up from the top row goes to the bonus row when every achievement is open, and to row 3
        // otherwise, so cursor 4 becomes 34. Up from the bonus row goes to row 3.
        if (I.InputUp && !I.InputDown && moveDelay == 0) {
          PlayFrontSoundOn(SndCursor, 6);
          ClearNewMark(cursor);
          const int column = cursor % 10;
          if (cursor >= kBonusRowFirst)
            cursor = 30 + column;
          else if (cursor < 10)
            cursor = (allOpen ? kBonusRowFirst : 30) + column;
          else
            cursor -= 10;
        }
        // Down mirrors up: row 3 goes to the bonus row or to row 0, and the bonus row goes to row
        // 0.
        if (I.InputDown && !I.InputUp && moveDelay == 0) {
          PlayFrontSoundOn(SndCursor, 6);
          ClearNewMark(cursor);
          const int column = cursor % 10;
          if (cursor >= kBonusRowFirst)
            cursor = column;
          else if (cursor >= 30)
            cursor = (allOpen ? kBonusRowFirst : 0) + column;
          else
            cursor += 10;
        }
        // While a key is held, the next move comes 6 frames later: the delay is set to 6, this
        // frame's decrement leaves 5, and it reaches 0 five frames on. The latch set here keeps Z,
        // X and Esc from acting until every key is up.
        if (moveDelay == 0 && (I.InputLeft || I.InputRight || I.InputUp || I.InputDown)) {
          I.KeyLatch = 1;
          moveDelay = 6;
        }
        if (moveDelay > 0) --moveDelay;

        // Advances the wipe-in only while it is pending.
        if (Wipes.WipeInPending == 1) WipeInStep();
        DrawFrameOverlay();
        PresentBackBuffer();
        // The latch is released only once all seven watched keys are up, after the frame has been
        // presented.
        if (I.KeyLatch == 1 && !I.InputZ && !I.InputX && !I.InputUp && !I.InputDown && !I.InputLeft && !I.InputRight &&
            !I.InputEsc)
          I.KeyLatch = 0;
        FlushKeyStates();
        return TSelectFrame::Next;
      },
      false);
}

void DrawFourItemBarScreen(const TBarItem (&bar)[4]) {
  auto& M = MainUnit;
  auto& bb = Surfaces.BackBuffer;
  const int s = PanelSlidePixels();
  const float slideText = 1.07f * static_cast<float>(s);

  // Clears a 40-pixel black strip at the left edge before the preview is drawn.
  DrawBox(plat::kBlack, bsSolid, pmCopy, 0, 0, 40, 480);
  DrawPreviewCopy();
  DrawBarBackground(430);
  // An item's label is highlighted when its position equals StageMenuCursor.
  for (int i = 0; i < 4; ++i) {
    const TBarItem& item = bar[i];
    BlitCopy(AssetSheet(shMenuLabels), item.sourceX, BarLabelRow(i == M.StageMenuCursor), item.width, 32, bb,
             item.x - s, kBarY);
  }
  // The cursor sprite is drawn only for a cursor of 0-3, at that item's cursorX.
  if (M.StageMenuCursor >= 0 && M.StageMenuCursor < 4)
    BlitMaskedX(AssetSheet(shCursor), 32 * PauseMenu.MenuSpriteFrame, 96, 0, 32, 32, bb,
                bar[M.StageMenuCursor].cursorX - s, kBarY);
  DrawOutlinedText(12, plat::kWhite, kBarOutline, 653.0f - slideText, 454,
                   std::string(TwoDigits(Results.AchievementCount)) + "/40");
  DrawOutlinedText(11, plat::kWhite, kBarOutline, 710.0f - slideText, 439,
                   std::string("No.") + TwoDigits(Front.AchievementCursor + 1));
  // With raise 0 the text sits at the bar's normal height, while the viewer raises it by
  // ViewerBarOffset.
  DrawAchievementText(Front.AchievementCursor, 0);
  DrawNewLabel(461);
}
