/*
 * Draws the ending's staff roll purely from the frame number and the progress counters. Each staff
 * entry moves through hidden, fade-in, white and fade-out phases counted from its start frame.
 * During a fade, its text changes grey while a black box with a 60-pixel slanted triangle edge
 * slides across it. The staff table is drawn in order, with the four handles inserted after the
 * team role, then the closing lines, then the product name and edition glyph by glyph, then
 * "Fin.". Besides setting the key latch at the frame "Fin." is fully shown, nothing carries over
 * between frames.
 */
#include "frontend/staff_roll.h"

#include <cmath>
#include <iterator>
#include <utility>

#include "files/progress.h"
#include "files/results.h"
#include "frontend/ending_actors.h"
#include "services/draw.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/overlay.h"

using ending_draw::RoundL;
using ending_draw::Text;
using ending_draw::Triangle;

namespace {

// The edges can cross: for handle 0 the fade-in edge reaches 77 + 7.1·50 = 432, past its boxEnd of
// 310. The swap keeps the box ordered left to right.
void Box(long double x1, long double y1, long double x2, long double y2) {
  if (x2 < x1) std::swap(x1, x2);
  ending_draw::BlackBox(x1, y1, x2, y2);
}

// One staff text with its masked fade.
struct TStaffEntry {
  std::string_view text;
  int size;
  int x, y;
  int start;
  long double speed;  // mask speed, pixels per frame
  int maskIn;         // fade-in mask base
  int boxEnd;         // fade-in box end
  int boxOutStart;    // fade-out box start
  int maskOut;        // fade-out mask base
  int lastOut;        // frames after start + 217 that the fade-out lasts
};

enum TFadePhase { kHidden, kFadeIn, kWhite, kFadeOut };

// The phases are fade-in for k 0–50, white for k 51–216, and fade-out for k 217 to 217 + lastOut.
// For the first role (start 880, lastOut 50) that is 880–930, 931–1096 and 1097–1147.
TFadePhase PhaseOf(const TStaffEntry& e, int f) {
  const int k = f - e.start;
  if (k < 0) return kHidden;
  if (k <= 50) return kFadeIn;
  if (k <= 216) return kWhite;
  if (k <= 217 + e.lastOut) return kFadeOut;
  return kHidden;
}

// In both fades the text grey moves 4 per frame, from 55 to 255 at d = 50 and back down. The mask
// edge moves by `speed` per frame. With maskIn + 50·speed = boxEnd (e.g. 65 + 6·50 = 365), the
// fade-in cover shrinks to nothing just as the text turns white.
void DrawEntry(const TStaffEntry& e, int f) {
  const int y = e.y;
  switch (PhaseOf(e, f)) {
    case kHidden: return;
    case kFadeIn: {
      const int d = f - e.start;
      Text(e.size, Grey(55 + 4 * d), e.text, e.x, y);
      const long double edge = e.maskIn + e.speed * d;
      Box(edge, y + 2, e.boxEnd, y + 42);
      Triangle(edge - 60, y + 42, edge, y + 2, edge, y + 42);
      return;
    }
    case kWhite: Text(e.size, plat::kWhite, e.text, e.x, y); return;
    case kFadeOut: {
      const int d = f - e.start - 217;
      Text(e.size, Grey(255 - 4 * d), e.text, e.x, y);
      // The fade-out box starts at zero width, because boxOutStart is maskOut − 60 for every role
      // and name. It then grows rightward as the edge moves.
      const long double edge = e.maskOut - 60 + e.speed * d;
      Box(e.boxOutStart, y + 2, edge, y + 42);
      Triangle(e.maskOut + e.speed * d, y + 2, edge, y + 2, edge, y + 42);
      return;
    }
  }
}

// Role lines all sit at (65, 331) with a 50-frame fade-out. Their fade-out box starts 60 pixels
// left of the text.
constexpr TStaffEntry Role(std::string_view text, int start, long double v, int xe) {
  return {text, 32, 65, 331, start, v, 65, xe, 5, 65, 50};
}
// Name lines sit at y 397, with a 49-frame fade-out.
constexpr TStaffEntry Name(std::string_view text, int start, int x, long double v, int xe) {
  return {text, 32, x, 397, start, v, x, xe, x - 60, x, 49};
}

// Roles start 380 frames apart, and each name starts 62 frames after its role. The team role at
// index 16 has no Name entry; its handles start at 3920 + 62 = 3982.
constexpr TStaffEntry kStaff[] = {
    Role("企画", 880, 3.4L, 235),
    Name("tarnov ＆ Kesh Varro", 942, 90, 10, 590),
    Role("プログラム", 1260, 6, 365),
    Name("tarnov", 1322, 252, 4, 452),
    Role("エフェクト", 1640, 6, 365),
    Name("tarnov", 1702, 252, 4, 452),
    Role("グラフィック", 2020, 6.9L, 410),
    Name("Kesh Varro", 2082, 202, 6.2L, 512),
    Role("ミュージック", 2400, 6.9L, 410),
    Name("Kesh Varro", 2462, 202, 6.2L, 512),
    Role("効果音", 2780, 4.2L, 275),
    Name("Kesh Varro", 2842, 202, 6.2L, 512),
    Role("システム設計", 3160, 6.9L, 410),
    Name("tarnov ＆ Kesh Varro", 3222, 90, 10, 590),
    Role("ステージ作成", 3540, 6.9L, 410),
    Name("tarnov", 3602, 252, 4, 452),
    Role("パズル品質向上チーム", 3920, 10.2L, 510),
    Role("管理責任者", 4300, 6, 365),
    Name("tarnov", 4362, 252, 4, 452),
};
// Role 9's names: four handles of the puzzle-quality team.
constexpr int kHandleRole = 16;  // index of that role in kStaff
// The four handles form a two-by-two grid at x 87/362 and y 382/427. They share one start frame
// and one fade-out length, so all four are always in the same phase.
constexpr TStaffEntry kHandles[4] = {
    {"Mirelda K", 31, 87, 382, 3982, 7.1L, 77, 310, 17, 77, 49},
    {"pollux86", 31, 362, 382, 3982, 5.5L, 362, 600, 362, 362, 49},
    {"Yuzuh", 31, 87, 427, 3982, 3.7L, 87, 310, 27, 87, 49},
    {"Odo Banner", 31, 362, 427, 3982, 6.6L, 352, 600, 292, 352, 49},
};

void DrawHandles(int f) {
  // During the fade-out the handles are drawn in the order 3, 1, 2, 0. Each later entry's text and
  // box paint over those drawn before it.
  if (PhaseOf(kHandles[0], f) == kFadeOut) {
    for (int i : {3, 1, 2, 0}) DrawEntry(kHandles[i], f);
  } else {
    for (const TStaffEntry& h : kHandles) DrawEntry(h, f);
  }
}

void DrawStaff(int f) {
  for (int i = 0; i < static_cast<int>(std::size(kStaff)); ++i) {
    DrawEntry(kStaff[i], f);
    if (i == kHandleRole) DrawHandles(f);
  }
}

struct TClosingLine {
  int start;
  int progressLine;  // 0: fixed text; 1..3: the progress line
  std::string_view text;
};
constexpr TClosingLine kClosing[] = {
    {4675, 0, "エンディング到達、おめでとうございます。"},
    {4705, 0, "そして、ここまでのプレイ、ありがとうございます。"},
    {4780, 1, {}},
    {4810, 2, {}},
    {4840, 3, {}},
    {4915, 0, "「Fin.」の文言表示後に“Zキー”を押すと"},
    {4945, 0, "タイトル画面に戻ります。"},
    {4975, 0, "引き続き、本ゲームを楽しんでいただけると幸いです。"},
    {5005, 0, "お疲れさまでした。"},
};

// Each closing line lives 220 frames (k 0–219) and rises half a pixel per frame from y 437,
// reaching 327.5. Its grey climbs 5 per frame to 250 at k 49, stays white, then falls from k 170
// down to 10 at k 219. Progress lines that come back empty are skipped.
void DrawClosing(int f) {
  const auto lines = EndingProgressLines(Progress.ExtraOpen, Progress.ClearCount, Results.AchievementCount);
  for (const TClosingLine& l : kClosing) {
    const int k = f - l.start;
    if (k < 0 || k > 219) continue;
    const std::string_view text = l.progressLine ? lines[l.progressLine - 1] : l.text;
    if (text.empty()) continue;
    int grey = 255;
    if (k <= 49)
      grey = 5 + 5 * k;
    else if (k >= 170)
      grey = 255 - 5 * (k - 170);
    Text(12, Grey(grey), text, 30, 437.0L - k / 2.0L);
  }
}

void DrawGlyph(std::string_view glyph, int size, int grey, long double x, long double y) {
  Text(size, Grey(grey), glyph, x, y);
}

void DrawProductName(int f) {
  constexpr std::string_view kName = "Tovarinelle";
  for (int i = 0; i < static_cast<int>(kName.size()); ++i) {
    // Glyph i of the name starts 4·i frames after 5261. Over its first 16 frames it shrinks from
    // size 67 to 37 and brightens from 0 to 240. It slides right by one pixel per frame and drops
    // toward y 319, then settles at size 35 and x 47·i + 59.
    const int t = f - (4 * i + 5261);
    if (t < 0) continue;
    const std::string_view g = kName.substr(i, 1);
    if (t <= 15)
      DrawGlyph(g, 67 - 2 * t, 16 * t, 47 * i + 43 + t, 319 - (16 - t) / 8.0L);
    else
      DrawGlyph(g, 35, 255, 47 * i + 59, 319);
  }
  constexpr std::string_view kEdition = "ver.Brimax";
  // The last edition glyph (j 9) starts at 5343 and settles by 5359. From 5362 on, the whole
  // string is drawn as one text at the settled place.
  if (f >= 5362) {
    DrawGlyph(kEdition, 39, 255, 191, 364);
  } else if (f >= 5307) {
    for (int j = 0; j < static_cast<int>(kEdition.size()); ++j) {
      const int t = f - (4 * j + 5307);
      if (t < 0) continue;
      const std::string_view g = kEdition.substr(j, 1);
      if (t <= 15)
        DrawGlyph(g, 71 - 2 * t, 16 * t, 26 * j + 191 - (16 - t) / 2.0L, 364 - (16 - t) / 2.0L);
      else
        DrawGlyph(g, 39, 255, 26 * j + 191, 364);
    }
  }
}

void DrawFin(int f) {
  if (f < 5369) return;
  // The grey is 6·(f − 5369) + 9, which would reach 261 at frame 5411. From that frame on, plain
  // white is used instead.
  const plat::Colour colour = f >= kFinFullFrame ? plat::kWhite : Grey(6 * (f - 5369) + 9);
  Text(35, colour, "Fin.", 279, 422);
  DrawLine(colour, pmCopy, 269, 465, 371, 465);
  // This fires only on the single frame equal to kFinFullFrame.
  if (f == kFinFullFrame) Input.KeyLatch = 1;
}

}  // namespace

// The four cases are tested in order, and only the first match counts. Any other combination
// returns three empty views, which DrawClosing skips: for example, extraOpen 1 with clearCount 56,
// or extraOpen 2.
std::array<std::string_view, 3> EndingProgressLines(int extraOpen, int clearCount, int achievementCount) {
  if (extraOpen == 0 && clearCount < 40)
    return {"ステージクリア数が40を超えると", "隠しエリアに挑戦できます。",
            "よろしければ、エリア開放を目標に、更なる攻略を頑張ってください。"};
  if (extraOpen == 0)
    return {"ステージクリア数が40を超えたため", "隠しエリアが選択可能になりました。",
            "新たなキャラで、五つの新ステージに挑戦してください。"};
  if (extraOpen == 1 && (clearCount < 55 || achievementCount < 40))
    return {"「PLAY」にカーソルを合わせて、“SHIFTキー” & “Mキー” & “Pキー”",
            "および“1～5”のいずれかのキーを押すと、使用キャラを変更できます。",
            "また、数字のキーは他にも使える場面が幾つかあります。"};
  if (extraOpen == 1 && clearCount == 55 && achievementCount == 40)
    return {"TovariBrimax本編の全制覇を達成しました！", "素晴らしいやり込みに、感謝の意を表します。",
            "楽しんでいただけたなら嬉しい限りです。ありがとうございました！"};
  return {};
}

// The draw order sets the layering: staff first, then closing lines, product name and "Fin." on
// top.
void DrawStaffRoll() {
  const int f = MainUnit.FrameCounter;
  DrawStaff(f);
  DrawClosing(f);
  DrawProductName(f);
  DrawFin(f);
}
