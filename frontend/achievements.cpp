#include "frontend/achievements.h"

#include <string>

#include "frontend/front_state.h"
#include "frontend/select_bar.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "shell/draw.h"
#include "shell/files/check_table.h"
#include "shell/files/progress.h"
#include "shell/files/results.h"
#include "shell/input.h"
#include "shell/form.h"
#include "shell/frame.h"
#include "shell/main_unit.h"
#include "shell/music.h"
#include "shell/overlay.h"
#include "shell/pause_menu.h"
#include "shell/surfaces.h"
#include "shell/wipes.h"

const std::array<std::int32_t, 40> IconCycleLength = {
    48, 48, 45, 48, 50,  16,  48, 77, 64,  64,  48,  36,  48,  97,  48,  64,  48,  96,  47,  47,
    78, 48, 39, 60, 118, 136, 48, 54, 104, 270, 244, 342, 294, 333, 163, 121, 246, 243, 300, 100};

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

const std::array<const char*, 40> AchievementQuotes = {
    "「基本はばっちり。次へ行こう」",
    "「押せば変わる、それがスイッチ」",
    "「右が左で左が右で」",
    "「向こう側まで一瞬です」",
    "「跳ねて跳ねて、また跳ねて」",
    "「上へ参ります」",
    "「昔ながらの手ごわさでした」",
    "「回せば動く、動けば届く」",
    "「まだまだ跳ねます」",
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

const char* const BonusTitle = " Zキー押下で実績開放演出を流します";
const char* const BonusQuote = "「何度でもどうぞ」";

namespace {

constexpr plat::Colour kBarOutline = plat::Rgb(68, 68, 0);

// The first bar item of each opener: the stage choice or the load item.
constexpr TBarItem kViewerFirstItem[2] = {{240, 97, 49, 16}, {344, 81, 65, 33}};

plat::Colour SilhouetteColour(int grey) {
  const int g = ((grey % 256) + 256) % 256;
  return plat::Rgb(255 - g, 255 - g, 255 - g);
}

// Drawing of one icon at its cell (x0, y0).
struct TIconPen {
  int x0, y0;
  const plat::Bitmap& Sheet(int n) const { return Surfaces.AssetBitmaps[n]; }
  void Masked(int sheet, int x, int y, int maskY, int w = 32, int h = 32, int dx = 0,
              int dy = 0) const {
    BlitMasked(Sheet(sheet), x, y, maskY, w, h, Surfaces.BackBuffer, x0 + dx, y0 + dy);
  }
  void MaskedX(int sheet, int x, int maskX, int y, int w = 32, int h = 32, int dx = 0,
               int dy = 0) const {
    BlitMaskedX(Sheet(sheet), x, maskX, y, w, h, Surfaces.BackBuffer, x0 + dx, y0 + dy);
  }
  void Silhouette(int sheet, int x, int y, int maskY, int grey, int w = 32, int h = 32, int dx = 0,
                  int dy = 0) const {
    BlitSilhouette(Sheet(sheet), x, y, maskY, w, h, Surfaces.BackBuffer, x0 + dx, y0 + dy,
                   SilhouetteColour(grey));
  }
  void Copy(int sheet, int x, int y, int w, int h, int dx = 0, int dy = 0) const {
    BlitCopy(Sheet(sheet), x, y, w, h, Surfaces.BackBuffer, x0 + dx, y0 + dy);
  }
};


void DrawIconPicture(int a, int c, const TIconPen& p) {
  switch (a) {
    case 0:
      p.Masked(6, 32 * ((c % 24) / 6), 0, 32);
      break;
    case 1:
      p.Masked(30, 32 * ((c % 16) / 8), 0, 32);
      break;
    case 2:
      p.Masked(30, 96, 0, 32);
      if (In(c, 6, 18)) p.Silhouette(30, 96, 0, 32, 18 * (19 - c));
      break;
    case 3:
      p.Masked(32, 32 * ((c % 24) / 6), 0, 32);
      break;
    case 4: {
      const int x = (In(c, 5, 10) || In(c, 19, 21)) ? 32 : In(c, 11, 18) ? 64 : 0;
      p.Masked(7, x, 8, 48);
      break;
    }
    case 5:
      if (Front.AchievementCursor == 5)
        p.Masked(35, 32 + 32 * (c / 8), 0, 32);
      else
        p.Masked(35, 0, 0, 32);
      break;
    case 6:
      p.Masked(5, 32 * ((c % 16) / 2), 0, 32);
      break;
    case 7: {
      p.Masked(30, 224, 0, 32);
      const int grey = 42 * (c % 4);
      auto layer = [&](int x, int w, int dx) {
        if (w <= 0) return;
        p.Masked(35, x, 96, 128, w, 32, dx);
        p.Silhouette(35, x, 96, 128, grey, w, 32, dx);
      };
      if (In(c, 6, 13))
        layer(32 * (c / 8) + 64 - 4 * (c - 6), 4 * (c - 6), 0);
      else if (In(c, 14, 38))
        layer(32 + 32 * ((c % 16) / 8), 32, 0);
      else if (In(c, 39, 46))
        layer(32 + 32 * ((c % 16) / 8), 32 - 4 * (c - 39), 4 * (c - 39));
      break;
    }
    case 8: {
      const int k = c % 32;
      p.Copy(3, 320 + k, 256, 32 - k, 32);
      if (k > 0) p.Copy(3, 320, 256, k, 32, 32 - k);
      break;
    }
    case 9:
      p.Masked(9, 32 * ((c / 8) % 4), 416, 512);
      break;
    case 10:
      p.Masked(19, 32 * ((c % 16) / 2), 0, 32);
      break;
    case 11: {
      const int q = (c % 12) / 3;
      p.Masked(11, q < 3 ? 32 + 32 * q : 0, 96, 160);
      break;
    }
    case 12:
      p.Masked(10, 32 * (c / 6), 64, 96);
      break;
    case 13:
      if (c <= 31) {
        const int r = RoundToInt(static_cast<float>(c) / 2.0f);
        p.Copy(3, 384 + r, 320 + r, 32 - c, 32 - c, r, r);
      } else if (c <= 63) {
        const int r = RoundToInt(static_cast<float>(c - 32) / 2.0f);
        p.Copy(3, 400 - r, 336 - r, c - 32, c - 32, 16 - r, 16 - r);
      } else {
        p.Copy(3, 384, 320, 32, 32);
      }
      break;
    case 14:
      p.Masked(16, 32 * ((c % 16) / 4), 64, 96);
      break;
    case 15:
      p.Masked(8, 32 * ((c % 32) / 8), 384, 416);
      break;
    case 16:
      p.Masked(16, 32 * ((c % 16) / 4), 0, 32);
      break;
    case 17:
      p.Masked(10, 32 * ((c % 48) / 6), 0, 32);
      break;
    case 18:
    case 19: {
      const int x = In(c, 0, 7) ? 64 : In(c, 8, 11) ? 96 : In(c, 12, 38) ? 0 : 32;
      p.Masked(a == 18 ? 38 : 5, x, 256, 288);
      break;
    }
    case 20: {
      const int k = c % 39;
      const int x = k <= 11 ? 96 - 32 * (k / 3) : k <= 13 ? 0 : k <= 25 ? 32 * ((k - 14) / 3) : 96;
      p.MaskedX(28, x, x + 128, 256);
      break;
    }
    case 21:
      p.Masked(21, 32 * (((c + 12) % 24) / 6), 96, 216, 32, 24, 0, 1);
      break;
    case 22:
      if (c <= 11)
        p.Masked(39, 24 * (((c + 4) % 16) / 4), 0, 20, 24, 20, 4, 5);
      else if (In(c, 35, 38))
        p.Masked(39, 0, 0, 20, 24, 20, 4, 5);
      break;
    case 23:
      p.Masked(33, 64 + 32 * ((c % 20) / 10), 576, 608);
      break;
    case 24: {
      const int k = c % 59;
      const int x = In(k, 7, 13) ? 64 : In(k, 14, 19) ? 96 : In(k, 20, 24) ? 0 : 32;
      p.Masked(38, x, 512, 544);
      break;
    }
    case 25:
      if (In(c, 0, 2) || In(c, 129, 135))
        p.MaskedX(13, 32, 96, 128);
      else if (In(c, 3, 8) || In(c, 117, 128))
        p.MaskedX(13, 0, 64, 128);
      else if (In(c, 9, 80))
        p.Masked(13, 32 * (((c - 9) % 32) / 8), 64, 96);
      else if (c == 81 || c == 116)
        p.Masked(13, 0, 0, 32);
      else if (In(c, 82, 115))
        p.Masked(13, 32 * (((c - 82) % 8) / 2), 0, 32);
      break;
    case 26:
      p.Masked(19, 32 * (((c + 28) % 16) / 2), 512, 544);
      break;
    case 27: {
      const int k = c % 27;
      if (k <= 6)
        p.Masked(19, 128, 128, 160);
      else if (In(k, 13, 20))
        p.Masked(19, 0, 0, 32);
      else
        p.Masked(19, 160, 128, 160);
      break;
    }
    case 28: {
      static constexpr int kLast[12] = {3, 8, 12, 16, 21, 25, 29, 34, 38, 42, 47, 51};
      static constexpr int kX[12] = {74, 111, 148, 185, 222, 259, 296, 333, 370, 407, 0, 37};
      const int k = c % 52;
      int i = 0;
      while (k > kLast[i]) ++i;
      p.Masked(42, kX[i], 864, 896, 37, 32, -2);
      break;
    }
    case 29: {
      const int k = c % 135;
      int x = 32, y = 672;
      if (k <= 4)
        x = 64, y = 672;
      else if (k <= 9)
        x = 96, y = 672;
      else if (k <= 95)
        x = 0, y = 640;
      else if (k <= 99)
        x = 32, y = 640;
      else if (k <= 104)
        x = 64, y = 640;
      else if (k <= 109)
        x = 96, y = 640;
      else if (k <= 129)
        x = 0, y = 672;
      p.Masked(33, x, y, 704);
      break;
    }
    case 30: {
      const int k = c % 122;
      p.Masked(38, (k <= 5 || In(k, 100, 105)) ? 224 : 192, 384, 416);
      break;
    }
    case 31: {
      const int k = c % 114;
      const int x = k <= 4 ? 64 : k <= 9 ? 96 : k <= 108 ? 0 : 32;
      p.Masked(13, x, 196, 228);
      break;
    }
    case 32: {
      const int k = c % 98;
      const int x = (k <= 2 || k >= 24) ? 160
                    : k <= 8            ? 192 + 32 * ((k - 3) / 3)
                                        : 32 * ((k - 9) / 3);
      p.Masked(19, x, 576, 416);
      break;
    }
    case 33: {
      const int k = c % 111;
      const int x = k <= 5 ? 160 : k <= 10 ? 192 : k <= 105 ? 0 : 128;
      p.Masked(42, x, 736, 768);
      break;
    }
    case 34:
      if (c <= 63) {
        const int h = c / 2;
        p.Masked(25, 224, 13, 58, 32 - h, 32, h);
        if (h > 0) p.Masked(25, 0, 45 - h, 90 - h, 32, h);
      } else if (c <= 103) {
        p.Masked(25, 0, 13, 58);
      } else if (c <= 111) {
        p.Masked(25, 224, 13, 58);
        const int q = (c - 102) / 3;
        StretchMasked(p.Sheet(9), 32 * q, 0, 32, 4 * q + 34, 4 * q + 34, Surfaces.BackBuffer,
                      p.x0 - 2 * q - 1, p.y0 - 2 * q + 1, 32, 32);
      } else {
        p.Masked(25, 224, 13, 58);
      }
      break;
    case 35:
      if (c <= 4 || In(c, 72, 120)) {
        p.Masked(36, 224, 256, 288);
      } else if (c <= 10) {
        p.Masked(36, 224, 256, 288);
        p.Silhouette(36, 224, 256, 288, 42 * (c - 5));
      } else if (c <= 22) {
        const int k = c - 11;
        const int w = 32 - RoundToInt(32.0f * static_cast<float>(k) / 12.0f);
        const int rise = RoundToInt(4.825f * static_cast<float>(k));
        StretchSilhouette(p.Sheet(36), 224, 256, 288, w, 32 + rise, Surfaces.BackBuffer,
                          p.x0 + RoundToInt(32.0f * static_cast<float>(k) / 24.0f), p.y0 - rise, 32,
                          32, SilhouetteColour(255 - 22 * k));
      } else if (In(c, 64, 71)) {
        p.Silhouette(36, 224, 256, 288, 21 * (c - 64));
      }
      break;
    case 36:
      if (c <= 5 || In(c, 159, 245)) {
        p.Masked(42, 4, 1011, 971);
      } else if (c <= 101) {
        const int d = (c - 6) / 3;
        if (d < 32) p.Masked(42, 4, 1011, 971, 32, 32 - d);
        if (d > 0) p.Masked(42, 288, 160 - d, 192 - d, 32, d, 0, 32 - d);
      } else if (c <= 138) {
        p.Masked(42, 288, 128, 160);
      } else if (c <= 140) {
        p.Masked(42, 4, 931, 971);
      } else {
        p.Masked(42, 4, 1011, 971);
        p.Masked(43, 40 * ((c - 141) / 3), 128, 168, 40, 40, -4, -7);
      }
      break;
    case 37: {
      int x = 96;
      if (In(c, 12, 106))
        x = 128;
      else if (In(c, 113, 120))
        x = 128 + 32 * ((c - 113) / 2);
      p.Masked(19, x, 640, 672, 32, 32, 0, 3);
      break;
    }
    case 38:
      p.Masked(5, 64 + 32 * (((c + 37) % 150) / 75), 448, 480);
      break;
    case 39: {
      const int k = c % 50;
      const int x = (k <= 5 || k >= 40) ? 64
                    : k <= 8            ? 96
                    : k <= 11           ? 128
                    : k <= 14           ? 160
                    : k <= 30           ? 192
                    : k <= 33           ? 224
                    : k <= 36           ? 0
                                        : 32;
      p.Masked(42, x, 0, 32);
      break;
    }
    default:
      break;
  }
}

// Clears the unseen mark of achievement a (0-39) when it holds its marker,
// and writes the results file.
void ClearNewMark(int a) {
  if (a < 0 || a >= kAchievementCount) return;
  if (Results.AchievementNewMarks[a] != MarkValue(mlAchievementNew, a)) return;
  Results.AchievementNewMarks[a] = 0;
  SaveResultsFile();
  UpdateNewAchievementFlag();
}

void DrawViewerHeader(std::uint8_t mode) {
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
  const int s = PanelSlidePixels();
  const int y = kBarY - ViewerBarOffset;
  DrawBarBackground(430 - ViewerBarOffset);
  const TBarItem& first = kViewerFirstItem[mode == 0 ? 0 : 1];
  BlitCopy(labels, first.sourceX, 64, first.width, 32, bb, first.x - s, y);
  for (int i = 1; i < 4; ++i) {
    const TBarItem& item = kStageMenuBar[i];
    BlitCopy(labels, item.sourceX, BarLabelRow(i == 3), item.width, 32, bb, item.x - s, y);
  }
  BlitMaskedX(AssetSheet(shCursor), 32 * PauseMenu.MenuSpriteFrame, 96, 0, 32,
              32, bb, 454 - s, y);
  DrawOutlinedText(12, plat::kWhite, kBarOutline, 653.0f - 1.07f * static_cast<float>(s),
                   454 - ViewerBarOffset, std::string(TwoDigits(Results.AchievementCount)) + "/40");
}

void DrawAchievementGrid() {
  for (int a = 0; a < kAchievementCount; ++a) {
    const std::uint8_t mark = Results.AchievementMarks[a];
    if (mark == 0)
      BlitCopy(AssetSheet(shLockedTiles), 32 * ((a / 10 + a) % 2), 32, 32, 32,
               Surfaces.BackBuffer, AchievementCellX(a), AchievementCellY(a));
    else if (MarkIsSet(mlAchievement, a))
      DrawAchievementIcon(a);
  }
  const int a = Front.AchievementCursor;
  const int x0 = AchievementCellX(a), y0 = AchievementCellY(a);
  if (a == 28 && MarkIsSet(mlAchievement, 28))
    DrawBox(PulseColour(), bsClear, pmCopy, x0 - 4, y0 - 1, x0 + 36, y0 + 33);
  else
    DrawBox(PulseColour(), bsClear, pmCopy, x0 - 1, y0 - 1, x0 + 33, y0 + 33);
}

}  // namespace

int AchievementCellX(int a) { return 66 + 53 * (a % 10); }
int AchievementCellY(int a) { return 290 + 48 * (a / 10); }

void DrawAchievementIcon(int a) {
  if (a < 0 || a >= kAchievementCount) return;
  std::int32_t& c = Results.AchievementIconFrames[a];
  if (c == 0 && a == Front.AchievementCursor)
    c = 1;
  else if (c > 0)
    c = (c + 1) % IconCycleLength[a];
  const TIconPen pen{AchievementCellX(a), AchievementCellY(a)};
  DrawIconPicture(a, c, pen);
  if (Results.AchievementNewMarks[a] != 0) {
    const plat::Colour outline =
        MainUnit.FrameCounter % 20 < 10 ? plat::Rgb(127, 0, 0) : plat::Rgb(0, 0, 127);
    DrawOutlinedText(8, plat::kWhite, outline, static_cast<float>(pen.x0 + 10),
                     static_cast<float>(pen.y0 + 23), "New!");
  }
}

void DrawAchievementText(int a, int raise) {
  const int s = PanelSlidePixels();
  const int t = RoundToInt(1.07f * Front.PanelSlide);
  const float x = 760.0f - 1.07f * static_cast<float>(s);
  const bool bonus = a >= kBonusRowFirst && a < kBonusRowFirst + 10;
  if (a >= 0 && a < kAchievementCount && Results.AchievementMarks[a] == 0) {
    DrawOutlinedText(11, plat::kWhite, kBarOutline, x, static_cast<float>(439 - raise), "？？？");
    return;
  }
  const bool unlocked = a >= 0 && a < kAchievementCount && MarkIsSet(mlAchievement, a);
  if (!unlocked && !bonus) return;
  DrawOutlinedText(11, plat::kWhite, kBarOutline, x, static_cast<float>(439 - raise),
                   bonus ? BonusTitle : AchievementTitles[a]);
  DrawOutlinedText(9, plat::kWhite, kBarOutline, x, static_cast<float>(458 - raise),
                   bonus ? BonusQuote : AchievementQuotes[a]);
  if (Results.AchievementCount == 40) {
    BlitMasked(AssetSheet(shSmallSprites), 16 * (((Front.CornerCycle + 20) % 40) / 5),
               72, 88, 16, 16, Surfaces.BackBuffer, 664 - t, 436 - raise);
    if (bonus) DrawBox(PulseColour(), bsClear, pmCopy, 664 - t, 435 - raise, 680 - t, 451 - raise);
  }
}

void RunAchievementViewer(std::uint8_t mode) {
  auto& M = MainUnit;
  auto& I = Input;
  auto& cursor = Front.AchievementCursor;
  DrawFrameOverlay();
  WaitForFrameEnd();
  std::uint8_t moveDelay = 0;
  while (M.QuitRequested == 0) {
    M.FrameStart = plat::BeginFrame();
    PollInput();
    if (M.Suspended == 0) {
      ++M.FrameCounter;
      ++PauseMenu.BlinkCycle;
      if (M.FrameCounter % 8 == 7 && ++PauseMenu.MenuSpriteFrame > 2) PauseMenu.MenuSpriteFrame = 0;
      if (++Front.BadgeCycle >= 16) Front.BadgeCycle = 0;
      if (++Front.CornerCycle >= 40) Front.CornerCycle = 0;
      if (++Front.ClearableCycle >= 36) Front.ClearableCycle = 0;
      if (M.FrameCounter >= 320) M.FrameCounter = 0;
      if (PauseMenu.BlinkCycle >= 22) PauseMenu.BlinkCycle = 0;
      if (PanelSlidePixels() <= 420) Front.PanelSlide += kPanelSlideStep;

      DrawPreviewCopy();
      DrawViewerHeader(mode);
      DrawViewerBar(mode);
      DrawFrontHint();
      DrawNewLabel(461 - ViewerBarOffset);
      DrawAchievementGrid();
      const float numberX = 710.0f - 1.07f * static_cast<float>(PanelSlidePixels());
      DrawOutlinedText(11, plat::kWhite, kBarOutline, numberX, kBarY - ViewerBarOffset,
                       cursor >= kBonusRowFirst ? std::string("おまけ")
                                                : std::string("No.") + TwoDigits(cursor + 1));
      DrawAchievementText(cursor, ViewerBarOffset);

      // Keys.
      const bool onBonus = cursor >= kBonusRowFirst;
      if (I.KeyLatch == 0 && M.HintShown == 0 && plat::QueryKey(plat::vk::H)) {
        PlayFrontSoundOn(SndKey, 5);
        I.KeyLatch = 1;
        M.HintShown = 1;
      }
      if (onBonus && I.InputZ && I.KeyLatch == 0) {
        I.KeyLatch = 1;
        if (Results.AchievementPopupTimer == 0)
          Results.AchievementPopupTimer = kAchievementPopupFrames;
      }
      if (((I.InputZ && !onBonus) || I.InputX || I.InputEsc) && I.KeyLatch == 0) {
        PlayFrontSound(SndSelect);
        I.KeyLatch = 1;
        ClearNewMark(cursor);
        return;
      }
      const bool allOpen = Results.AchievementCount == 40;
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
      if (moveDelay == 0 && (I.InputLeft || I.InputRight || I.InputUp || I.InputDown)) {
        I.KeyLatch = 1;
        moveDelay = 6;
      }
      if (moveDelay > 0) --moveDelay;

      if (Wipes.WipeInPending == 1) WipeInStep();
      DrawFrameOverlay();
      PresentBackBuffer();
      if (I.KeyLatch == 1 && !I.InputZ && !I.InputX && !I.InputUp && !I.InputDown && !I.InputLeft &&
          !I.InputRight && !I.InputEsc)
        I.KeyLatch = 0;
      FlushKeyStates();
    }
    KeepMusicLooping();
    TrackWindowFocus();
    ProcessMessages();
    WaitForFrameEnd();
  }
}

void DrawFourItemBarScreen(const TBarItem (&bar)[4]) {
  auto& M = MainUnit;
  auto& bb = Surfaces.BackBuffer;
  const int s = PanelSlidePixels();
  const float slideText = 1.07f * static_cast<float>(s);

  DrawBox(plat::kBlack, bsSolid, pmCopy, 0, 0, 40, 480);
  DrawPreviewCopy();
  DrawBarBackground(430);
  for (int i = 0; i < 4; ++i) {
    const TBarItem& item = bar[i];
    BlitCopy(AssetSheet(shMenuLabels), item.sourceX,
             BarLabelRow(i == M.StageMenuCursor), item.width, 32, bb, item.x - s, kBarY);
  }
  if (M.StageMenuCursor >= 0 && M.StageMenuCursor < 4)
    BlitMaskedX(AssetSheet(shCursor), 32 * PauseMenu.MenuSpriteFrame, 96, 0, 32,
                32, bb, bar[M.StageMenuCursor].cursorX - s, kBarY);
  DrawOutlinedText(12, plat::kWhite, kBarOutline, 653.0f - slideText, 454,
                   std::string(TwoDigits(Results.AchievementCount)) + "/40");
  DrawOutlinedText(11, plat::kWhite, kBarOutline, 710.0f - slideText, 439,
                   std::string("No.") + TwoDigits(Front.AchievementCursor + 1));
  DrawAchievementText(Front.AchievementCursor, 0);
  DrawNewLabel(461);
}
