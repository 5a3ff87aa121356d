// The achievement viewer: the grid of locked tiles and icons, the cursor's
// moves with their wrap-arounds, the key repeat, the bonus row once all are
// unlocked, the unseen marks and the results file, and the bar slide.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "files/check_table.h"
#include "files/results.h"
#include "frontend/achievements.h"
#include "frontend/front_state.h"
#include "model/stage_model.h"
#include "platform/draw_log.h"
#include "platform/keys.h"
#include "select_fixture.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/surfaces.h"

namespace selecttest {
namespace {

namespace vk = plat::vk;

class ViewerTest : public SelectTest {
 protected:
  void SetUp() override {
    SelectTest::SetUp();
    if (IsSkipped()) return;
    MainUnit.GameState = gsStageMenu;
  }
  void Unlock(int a) {
    SetResultMark(mlAchievement, a);
    Results.AchievementCount = 0;
    for (int k = 0; k < kAchievementCount; ++k) Results.AchievementCount += MarkIsSet(mlAchievement, k);
  }
  void UnlockAll() {
    for (int a = 0; a < kAchievementCount; ++a) Unlock(a);
  }
  // Runs the viewer from `cursor`; X leaves after the script.
  void RunFrom(int cursor, std::uint8_t mode = 0) {
    Front.AchievementCursor = cursor;
    Input.KeyLatch = 0;
    session->input.Press(vk::X, std::max(session->input.LastFrame(), Frames()) + 8);
    RunAchievementViewer(mode);
  }
};

TEST_F(ViewerTest, GridShowsLockedTilesAsAChessboardAndIconsForUnlocked) {
  Unlock(0);
  Unlock(17);
  Results.AchievementMarks[5] = 99;  // a damaged mark: neither tile nor icon
  plat::EnableDrawLog();
  RunFrom(0);
  plat::DisableDrawLog();
  // The first frame's 37 locked tiles.
  const auto tiles = Draws("BlitCopy", 57);
  ASSERT_GE(tiles.size(), 37u);
  for (int i = 0; i < 37; ++i) {
    const int x0 = tiles[i].args[4], y0 = tiles[i].args[5];
    const int a = (x0 - 66) / 53 + 10 * ((y0 - 290) / 48);
    EXPECT_NE(a, 0);
    EXPECT_NE(a, 17);
    EXPECT_NE(a, 5);
    EXPECT_EQ(tiles[i].args[0], 32 * ((a / 10 + a) % 2)) << a;
  }
  EXPECT_EQ(tiles[37].args[4], 119);  // the next frame starts again at achievement 1
  // The icon of achievement 17 from its sheet in its cell.
  const auto icons = Draws("BlitMasked", 10);
  ASSERT_FALSE(icons.empty());
  EXPECT_EQ(icons[0].args[5], AchievementCellX(17));
  EXPECT_EQ(icons[0].args[6], AchievementCellY(17));
  const auto texts = Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "02/40"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "復習エリアを制覇した"), texts.end());
}

TEST_F(ViewerTest, CursorMovesAndWraps) {
  struct Case {
    int start;
    int key;
    bool allOpen;
    int expected;
  };
  const Case cases[] = {
      {20, vk::Left, false, 29}, {29, vk::Right, false, 20}, {35, vk::Down, false, 5},  {5, vk::Up, false, 35},
      {3, vk::Up, true, 43},     {43, vk::Up, true, 33},     {43, vk::Down, true, 3},   {37, vk::Down, true, 47},
      {43, vk::Left, true, 43},  {43, vk::Right, true, 43},  {14, vk::Down, false, 24},
  };
  for (const Case& c : cases) {
    Results = TResultsState{};
    if (c.allOpen) UnlockAll();
    session->input.Press(c.key, Frames() + 1);
    RunFrom(c.start);
    EXPECT_EQ(Front.AchievementCursor, c.expected) << c.start;
  }
}

TEST_F(ViewerTest, HeldKeyMovesEverySixFramesAndDiagonalsMoveBothWays) {
  const int f = Frames();
  session->input.Hold(vk::Right, f + 1, f + 13);  // moves at f+1, f+7, f+13
  RunFrom(0);
  EXPECT_EQ(Front.AchievementCursor, 3);
  const int g = Frames();
  session->input.Press(vk::Right, g + 1).Press(vk::Down, g + 1);
  RunFrom(0);
  EXPECT_EQ(Front.AchievementCursor, 11);
}

TEST_F(ViewerTest, UnseenMarkClearsWhenTheCursorLeavesIt) {
  UnlockAll();
  SetResultMark(mlAchievementNew, 4);
  SetResultMark(mlAchievementNew, 6);
  Results.AchievementNewMarks[7] = 55;  // not its marker: never cleared
  UpdateNewAchievementFlag();
  ASSERT_EQ(Results.HasNewAchievements, 1);
  // Resting on 4 keeps its mark; Right clears it and writes the file.
  session->input.Press(vk::Right, Frames() + 5);
  RunFrom(4);
  EXPECT_EQ(Results.AchievementNewMarks[4], 0);
  EXPECT_NE(Results.AchievementNewMarks[6], 0);
  const auto saved = session->folder.ReadFile("savedata/brimax.rlt");
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(static_cast<std::uint8_t>((*saved)[1 + 40 + 4]), 0);
  // Leaving the viewer from 6 clears 6; 7 keeps its odd mark.
  RunFrom(6);
  EXPECT_EQ(Results.AchievementNewMarks[6], 0);
  RunFrom(7);
  EXPECT_EQ(Results.AchievementNewMarks[7], 55);
  EXPECT_EQ(Results.HasNewAchievements, 1);
}

TEST_F(ViewerTest, BonusRowReplaysThePopupAndStays) {
  UnlockAll();
  const int f = Frames();
  session->input.Press(vk::Z, f + 2).Press(vk::Z, f + 5);
  plat::EnableDrawLog();
  RunFrom(44);
  plat::DisableDrawLog();
  EXPECT_GT(Results.AchievementPopupTimer, 0);
  EXPECT_EQ(Front.AchievementCursor, 44);
  const auto texts = Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "おまけ"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), BonusTitle), texts.end());
  // The pulsing frame around the small sprite marks the bonus row.
  bool frame = false;
  for (const auto& r : Draws("DrawBox", -1)) frame |= r.brushStyle == 1 && r.args[1] == 435 - 194;
  EXPECT_TRUE(frame);
}

TEST_F(ViewerTest, LockedAchievementShowsQuestionMarks) {
  plat::EnableDrawLog();
  RunFrom(12);
  plat::DisableDrawLog();
  const auto texts = Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "？？？"), texts.end());
  EXPECT_EQ(std::find(texts.begin(), texts.end(), AchievementTitles[12]), texts.end());
}

TEST_F(ViewerTest, BarSlidesOutInSevenFramesAndStays) {
  plat::EnableDrawLog();
  RunFrom(0);
  plat::DisableDrawLog();
  EXPECT_NEAR(Front.PanelSlide, 438.2f, 0.01f);
  // The achievements item in each frame: 486 - s.
  std::vector<int> x;
  for (const auto& r : Draws("BlitCopy", 37))
    if (r.args[0] == 120) x.push_back(r.args[4]);
  ASSERT_GE(x.size(), 7u);
  EXPECT_EQ(x[0], 486 - 63);
  EXPECT_EQ(x[6], 486 - 438);
}

TEST_F(ViewerTest, IconAnimatesFromTheCursorAndRunsOneCycle) {
  Unlock(5);
  Unlock(0);
  RunFrom(0);
  EXPECT_GT(Results.AchievementIconFrames[0], 0);
  EXPECT_EQ(Results.AchievementIconFrames[5], 0);
  // After the cursor left, the counter completes its cycle and stays at 0.
  Front.AchievementCursor = 1;
  for (int i = 0; i < IconCycleLength[0]; ++i) DrawAchievementIcon(0);
  EXPECT_EQ(Results.AchievementIconFrames[0], 0);
  DrawAchievementIcon(0);
  EXPECT_EQ(Results.AchievementIconFrames[0], 0);
}

// The rectangles of its source sheet that one logged draw call reads: the
// picture and, for the masked kinds, the mask (x, y, w, h each).
std::vector<std::array<int, 4>> SourceRects(const plat::DrawRecord& r) {
  const std::vector<int>& a = r.args;
  const std::string& p = r.primitive;
  if (p == "BlitCopy") return {{a[0], a[1], a[2], a[3]}};
  if (p == "StretchCopy") return {{a[0], a[1], a[6], a[7]}};
  // srcX, pictureY, maskY, w, h, ...
  if (p == "BlitMasked" || p == "BlitSilhouette") return {{a[0], a[1], a[3], a[4]}, {a[0], a[2], a[3], a[4]}};
  // pictureX, maskX, srcY, w, h, ...
  if (p == "BlitMaskedX" || p == "BlitSilhouetteAt") return {{a[0], a[2], a[3], a[4]}, {a[1], a[2], a[3], a[4]}};
  // srcX, pictureY, maskY, destW, destH, destX, destY, srcW, srcH
  if (p == "StretchMasked" || p == "StretchSilhouette") return {{a[0], a[1], a[7], a[8]}, {a[0], a[2], a[7], a[8]}};
  ADD_FAILURE() << "a draw call of unknown kind: " << p;
  return {};
}

TEST_F(ViewerTest, EveryIconDrawsThroughItsWholeCycle) {
  // Each icon's drawing for every counter value reads only inside its
  // picture sheet (the drawing routines clip, so a picture taken from past
  // a sheet's edge would only show as a cut or empty icon).
  UnlockAll();
  int checked = 0;
  for (int a = 0; a < kAchievementCount; ++a) {
    Front.AchievementCursor = a;
    Results.AchievementIconFrames[a] = 0;
    for (int i = 0; i <= IconCycleLength[a]; ++i) {
      plat::DrawLog.Records.clear();
      plat::EnableDrawLog();
      DrawAchievementIcon(a);
      plat::DisableDrawLog();
      for (const plat::DrawRecord& r : plat::DrawLog.Records) {
        if (!r.src || r.src == &Surfaces.ScratchBitmap) continue;
        ASSERT_GT(r.src->width, 0) << "achievement " << a << ": an empty sheet";
        for (const auto& [x, y, w, h] : SourceRects(r)) {
          ++checked;
          if (w == 0 || h == 0) continue;  // reads nothing
          EXPECT_TRUE(x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= r.src->width && y + h <= r.src->height)
              << "achievement " << a << " frame " << i << ": " << r.primitive << " reads " << w << "x" << h << " at "
              << x << "," << y << " of a " << r.src->width << "x" << r.src->height << " sheet";
        }
      }
    }
  }
  EXPECT_GT(checked, 0);
}

// The icon of achievement a with counter c: every call on the back buffer,
// by its source rectangle, size and destination in the grid cell
// (x0 = 66 + 53 (a mod 10), y0 = 290 + 48 (a div 10)).
TEST_F(ViewerTest, IconPicturesFollowTheirFormulas) {
  struct TCall {
    const char* primitive;
    int sheet;
    std::vector<int> args;  // as the draw log keeps them
    plat::Colour colour = 0;
  };
  struct TCase {
    int a, c;
    std::vector<TCall> calls;
  };
  const std::vector<TCase> cases = {
      // Frame (32 ((c mod 24) div 6), 0) of data1.
      {0, 7, {{"BlitMasked", 6, {32, 0, 32, 32, 32, 66, 290}}}},
      // The still picture, then its silhouette in grey 18 (19 - c).
      {2,
       10,
       {{"BlitMasked", 30, {96, 0, 32, 32, 32, 172, 290}},
        {"BlitSilhouette", 30, {96, 0, 32, 32, 32, 172, 290}, plat::Rgb(93, 93, 93)}}},
      {4, 12, {{"BlitMasked", 7, {64, 8, 48, 32, 32, 278, 290}}}},
      // The tile scrolled left by 5 with wrap-around.
      {8, 5, {{"BlitCopy", 3, {325, 256, 27, 32, 490, 290}}, {"BlitCopy", 3, {320, 256, 5, 32, 517, 290}}}},
      {11, 10, {{"BlitMasked", 11, {0, 96, 160, 32, 32, 119, 338}}}},
      // Growing again: side c - 32 from (400 - r, 336 - r), r = 4.
      {13, 40, {{"BlitCopy", 3, {396, 332, 8, 8, 237, 350}}}},
      {20, 45, {{"BlitMaskedX", 28, {32, 160, 256, 32, 32, 66, 386}}}},
      {21, 0, {{"BlitMasked", 21, {64, 96, 216, 32, 24, 119, 387}}}},
      {22, 2, {{"BlitMasked", 39, {24, 0, 20, 24, 20, 176, 391}}}},
      {22, 20, {}},
      {28, 60, {{"BlitMasked", 42, {111, 864, 896, 37, 32, 488, 386}}}},
      {29, 200, {{"BlitMasked", 33, {0, 640, 704, 32, 32, 543, 386}}}},
      {32, 50, {{"BlitMasked", 19, {160, 576, 416, 32, 32, 172, 434}}}},
      {37, 115, {{"BlitMasked", 19, {160, 640, 672, 32, 32, 437, 437}}}},
      {39, 45, {{"BlitMasked", 42, {64, 0, 32, 32, 32, 543, 434}}}},
  };
  UnlockAll();
  for (const TCase& k : cases) {
    SCOPED_TRACE(testing::Message() << "achievement " << k.a << " counter " << k.c);
    Results.AchievementNewMarks.fill(0);
    // The counter is advanced before drawing: from c - 1 with the cursor
    // elsewhere (0 stays 0).
    Front.AchievementCursor = k.a == 0 ? 1 : 0;
    Results.AchievementIconFrames[k.a] = k.c > 0 ? k.c - 1 : 0;
    plat::DrawLog.Records.clear();
    plat::EnableDrawLog();
    DrawAchievementIcon(k.a);
    plat::DisableDrawLog();
    ASSERT_EQ(Results.AchievementIconFrames[k.a], k.c);
    std::vector<const plat::DrawRecord*> drawn;
    for (const auto& r : plat::DrawLog.Records)
      if (r.dest == &Surfaces.BackBuffer) drawn.push_back(&r);
    ASSERT_EQ(drawn.size(), k.calls.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      EXPECT_EQ(drawn[i]->primitive, k.calls[i].primitive) << i;
      EXPECT_EQ(drawn[i]->src, &Surfaces.AssetBitmaps[k.calls[i].sheet]) << i;
      EXPECT_EQ(drawn[i]->args, k.calls[i].args) << i;
      if (k.calls[i].colour != 0) {
        EXPECT_EQ(drawn[i]->colour, k.calls[i].colour) << i;
      }
    }
  }
}

TEST_F(ViewerTest, FromTheFileStageScreenTheHeaderShowsTheFilesClearState) {
  struct Case {
    std::string file;
    std::int32_t cert;
    std::uint8_t mark;
    int badgeRow;  // -1: the clearable mark; -2: nothing
  };
  const Case cases[] = {
      {"/x/old.vdm", 1, 0, 128}, {"/x/new.tvm", 1234, 9, 0}, {"/x/new.tvm", 0, 9, -1}, {"", 0, 0, -2}};
  for (const Case& c : cases) {
    MainUnit.LoadedFileName = c.file;
    Stage.ClearCert = c.cert;
    Stage.ClearableMark = c.mark;
    plat::EnableDrawLog();
    RunFrom(0, 1);
    plat::DisableDrawLog();
    const auto badges = Draws("BlitMasked", 16);
    const auto clearable = Draws("BlitMaskedX", 22);
    if (c.badgeRow >= 0) {
      ASSERT_FALSE(badges.empty()) << c.file;
      EXPECT_EQ(badges[0].args[1], c.badgeRow);
      EXPECT_TRUE(clearable.empty());
    } else {
      EXPECT_TRUE(badges.empty()) << c.file;
      EXPECT_EQ(clearable.empty(), c.badgeRow == -2);
    }
    // The bar's first item is the load item; the caption names the file stage.
    bool loadItem = false;
    for (const auto& r : Draws("BlitCopy", 37)) loadItem |= r.args[0] == 344 && r.args[5] == 245;
    EXPECT_TRUE(loadItem);
    const auto texts = Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "STAGE E"), texts.end());
  }
}

}  // namespace
}  // namespace selecttest
