// Key frames of the heroine's banner and of Varro's three banners, read
// from the draw records and the effects of each frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clear/banners1.h"
#include "clear/banners4.h"
#include "clear/goal_phase.h"
#include "clear/heroine_varro_banner.h"
#include "files/check_table.h"
#include "files/results.h"
#include "heroine_varro_fixture.h"
#include "model/stage_model.h"
#include "render/stage_frame.h"
#include "services/draw.h"
#include "services/main_unit.h"
#include "services/music.h"

namespace heroinevarrotest {
namespace {

// A sprite cell as the records give it: (x or picture x, row or mask x,
// mask row or row) and where it went.
struct TBlit {
  int frame;
  int data;
  int a0, a1, a2;
  int x, y;
};

class HeroineVarroBanners : public HeroineVarroClearTest {
 protected:
  // The character at (290, 220) as the goal phase leaves it, the banner
  // start, then the banner with every frame recorded.
  void Play(int character, void (*banner)()) {
    BuildGoalStage(character, 9, 7, fcRight, fcRight);
    Stage.PlayerX = 9.0625f;
    Stage.PlayerY = 6.875f;
    StartClearBanner(character);
    Record();
    banner();
    Flush();
  }

  bool Has(const TBlit& b) const {
    for (const auto& r : DrawnIn(b.frame, b.data))
      if (r.args.size() >= 7 && r.args[0] == b.a0 && r.args[1] == b.a1 && r.args[2] == b.a2 && r.args[5] == b.x &&
          r.args[6] == b.y)
        return true;
    return false;
  }
  void ExpectAll(const std::vector<TBlit>& blits) const {
    for (const TBlit& b : blits)
      EXPECT_TRUE(Has(b)) << "frame " << b.frame << " data" << b.data << " (" << b.a0 << ", " << b.a1 << ", " << b.a2
                          << ") at (" << b.x << ", " << b.y << ")";
  }
  // Blits of picture dataN with row (args[1]) `row` in `frame`.
  int Count(int frame, int data, int row) const {
    int n = 0;
    for (const auto& r : DrawnIn(frame, data))
      if (r.args[1] == row) ++n;
    return n;
  }
  std::vector<plat::DrawRecord> Of(int frame, const std::string& primitive) const {
    std::vector<plat::DrawRecord> out;
    for (const auto& r : DrawnIn(frame))
      if (r.primitive == primitive) out.push_back(r);
    return out;
  }
  int Letters(int frame) const {
    int n = 0;
    for (const auto& r : Of(frame, "DrawText"))
      if (r.args[1] == 330) ++n;
    return n;
  }
  int Underlines(int frame) const {
    int n = 0;
    for (const auto& r : Of(frame, "DrawLine"))
      if (r.args[1] == 385 && r.args[3] == 385) ++n;
    return n;
  }
};

TEST_F(HeroineVarroBanners, HeroineBanner) {
  REQUIRE_WINDOW();
  Play(1, ShowClearBanner1);
  EXPECT_EQ(Clear.ClearFrame, 212);
  EXPECT_EQ(turns, 212);
  ExpectAll({
      // Opening poses: slow turn from column 1 (a step after frame 6), quick
      // turn, fixed poses.
      {0, 34, 160, 576, 608, 290, 220},
      {7, 34, 192, 576, 608, 290, 220},
      {84, 34, 32, 576, 608, 290, 220},
      {85, 34, 64, 576, 608, 290, 220},
      {98, 34, 0, 576, 608, 290, 220},
      {99, 34, 128, 512, 544, 290, 220},
      {105, 34, 128, 512, 544, 290, 220},
      // The prop (mask beside it) enters from (646, 302); the heroine waits.
      {106, 8, 64, 96, 160, 646, 302},
      {106, 34, 160, 512, 544, 290, 220},
      {127, 8, 64, 96, 160, 310, 218},
      // Frame 128: both ride off, the heroine moved by 12 and 3 pixels.
      {128, 8, 64, 96, 160, 298, 215},
      {128, 34, 192, 512, 544, 278, 217},
      {129, 34, 192, 512, 544, 262, 213},
      // The first sparkle, placed on frame 106 half a cell left of and below
      // the prop.
      {107, 9, 0, 0, 15, 630, 318},
      // The marks over her head.
      {109, 34, 208, 128, 160, 288, 192},
      {109, 34, 208, 152, 184, 289, 214},
      {131, 34, 216, 136, 168, 228, 186},
      // Fireworks of the heroine: rocket, then the burst of row 0.
      {120, 20, 0, 120, 152, 76, 34},
      {128, 20, 128, 120, 152, 76, 34},
      {129, 30, 0, 0, 64, 60, 18},
      {145, 30, 320, 0, 64, 60, 18},
      {169, 30, 320, 0, 64, 302, 29},
  });
  EXPECT_EQ(Count(106, 9, 0), 0);  // the first sparkle is only placed
  EXPECT_EQ(Count(143, 34, 128), 0);
  // Group 2 slot 1 stops after cell 4 on frame 149.
  EXPECT_EQ(Count(149, 9, 0), 3);
  bool cell4 = false;
  for (const auto& r : DrawnIn(149, 9)) cell4 = cell4 || r.args[0] == 60;
  EXPECT_TRUE(cell4);
  EXPECT_EQ(Count(150, 9, 0), 2);

  // The wedge: glowing from frame 106, fading until 187.
  const auto w106 = Of(106, "FillTriangle");
  ASSERT_EQ(w106.size(), 1u);
  EXPECT_EQ(w106[0].colour, plat::Rgb(19, 19, 131));
  EXPECT_EQ(w106[0].penMode, pmMerge);
  EXPECT_EQ(w106[0].args, (std::vector<int>{678, 331, 682, 340, 672, 337, 672, 337}));
  const auto w128 = Of(128, "FillTriangle");
  ASSERT_EQ(w128.size(), 1u);
  EXPECT_EQ(w128[0].colour, plat::Rgb(45, 45, 255));
  EXPECT_EQ(Of(187, "FillTriangle").size(), 1u);
  EXPECT_TRUE(Of(188, "FillTriangle").empty());

  // Letters and underline of the heroine's timing.
  EXPECT_EQ(Letters(24), 0);
  EXPECT_EQ(Letters(117), 10);
  EXPECT_EQ(Letters(201), 1);
  EXPECT_EQ(Letters(202), 0);
  EXPECT_EQ(Underlines(199), 1);
  EXPECT_EQ(Underlines(200), 0);

  // Only the five launches sound.
  EXPECT_EQ(AllEffects(), (std::vector<int>(5, SndFirework)));
  for (int f : {120, 126, 132, 138, 144}) EXPECT_EQ(EffectsIn(f), (std::vector<int>{SndFirework}));

  // Where they end: the prop off the screen, the heroine 508 and 127
  // pixels from where she stood.
  EXPECT_EQ(RoundToInt(Clear.BannerActorX), -198);
  EXPECT_EQ(RoundToInt(Clear.BannerActorY), 91);
  EXPECT_EQ(32.0f * Stage.PlayerX, 290.0f - 508.0f);
  EXPECT_EQ(32.0f * Stage.PlayerY, 220.0f - 127.0f);
}

TEST_F(HeroineVarroBanners, Banner4A) {
  REQUIRE_WINDOW();
  Play(4, ShowClearBanner4A);
  EXPECT_EQ(Clear.ClearFrame, 207);
  ExpectAll({
      {0, 38, 288, 64, 96, 290, 220},
      {84, 38, 32, 736, 768, 290, 220},
      {98, 38, 212, 320, 352, 290, 220},
      {100, 38, 276, 320, 352, 290, 220},
      // The prop: beyond the edge on 107 and 108, on screen from 109.
      {107, 39, 240, 128, 164, 640, 297},
      {109, 39, 240, 128, 164, 624, 293},
      {127, 38, 276, 320, 352, 290, 220},
      {127, 39, 240, 128, 164, 336, 221},
      {128, 39, 240, 128, 164, 320, 217},
      {129, 39, 240, 128, 164, 308, 214},
      // The spin starts with cell 1; the burst flashes on him.
      {128, 38, 40, 928, 968, 274, 206},
      {130, 38, 80, 928, 968, 250, 186},
      {128, 39, 0, 0, 64, 280, 210},
      {139, 39, 320, 0, 64, 280, 210},
      // The first sparkle, by the prop of frame 109.
      {110, 9, 0, 0, 15, 608, 309},
      // Silent fireworks of the other set and burst row.
      {109, 20, 0, 120, 152, 80, 30},
      {118, 30, 0, 128, 64, 64, 14},
  });
  // The prop is drawn once before frame 110, twice while it covers him.
  EXPECT_EQ(Count(107, 39, 128), 1);
  EXPECT_EQ(Count(108, 39, 128), 1);
  EXPECT_EQ(Count(110, 39, 128), 2);
  EXPECT_EQ(Count(128, 39, 128), 1);
  EXPECT_EQ(Count(140, 39, 0), 0);
  EXPECT_EQ(Count(109, 9, 0), 0);
  const auto w = Of(109, "FillTriangle");
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].colour, plat::Rgb(19, 19, 131));
  EXPECT_EQ(w[0].args[0], 656);
  EXPECT_EQ(w[0].args[1], 322);
  EXPECT_EQ(Of(190, "FillTriangle").size(), 1u);
  EXPECT_TRUE(Of(191, "FillTriangle").empty());
  // Varro's letter timing.
  EXPECT_EQ(Letters(190), 1);
  EXPECT_EQ(Letters(191), 0);
  EXPECT_EQ(Underlines(188), 1);
  EXPECT_EQ(Underlines(189), 0);
  // The hit sounds once, on frame 127; the fireworks are silent.
  EXPECT_EQ(AllEffects(), (std::vector<int>{SndBannerHit}));
  EXPECT_EQ(EffectsIn(127), (std::vector<int>{SndBannerHit}));
  EXPECT_EQ(RoundToInt(Clear.BannerActorX), -220);
  EXPECT_EQ(RoundToInt(Clear.BannerActorY), 82);
}

TEST_F(HeroineVarroBanners, Banner4B) {
  REQUIRE_WINDOW();
  Play(4, ShowClearBanner4B);
  EXPECT_EQ(Clear.ClearFrame, 207);
  // The prop rolls along his row rounded to a cell (6.875 -> 7), 3 pixels
  // higher: y 221.
  ExpectAll({
      {110, 39, 64, 208, 272, 734, 205},
      {110, 39, 32, 336, 372, 702, 221},
      // 680.5 rounds away from zero.
      {111, 39, 128, 208, 272, 713, 205},
      {111, 39, 0, 336, 372, 681, 221},
      {128, 39, 224, 336, 372, 315, 221},
      // 16.5 on frame 128, then 21.5 again.
      {129, 39, 192, 336, 372, 299, 221},
      {130, 39, 160, 336, 372, 277, 221},
      {127, 38, 276, 320, 352, 290, 220},
      {128, 38, 40, 928, 968, 286 - 14, 216 - 9},
      {128, 39, 0, 0, 64, 280, 204},
  });
  EXPECT_EQ(Count(140, 39, 0), 0);
  EXPECT_EQ(AllEffects(), (std::vector<int>{SndBannerHit}));
  EXPECT_EQ(EffectsIn(127), (std::vector<int>{SndBannerHit}));
  // 36 steps of 0.45 and 0.29 cells to the upper left.
  EXPECT_NEAR(Stage.PlayerX, 9.0625f - 36 * 0.45f, 1e-3f);
  EXPECT_NEAR(Stage.PlayerY, 6.875f - 36 * 0.29f, 1e-3f);
}

TEST_F(HeroineVarroBanners, Banner4CAndItsAchievement) {
  REQUIRE_WINDOW();
  Play(4, ShowClearBanner4C);
  EXPECT_EQ(Clear.ClearFrame, 207);
  ExpectAll({
      // The star starts 248 pixels right of and above him and falls 14 a
      // frame from frame 111: its head 28 pixels on at 112, 10 from him at 127.
      {112, 20, 0, 184, 216, 510, 0},
      {113, 20, 0, 184, 216, 496, 14},
      {113, 20, 32, 184, 216, 519, -9},
      {127, 20, 0, 184, 216, 300, 210},
      {133, 20, 192, 184, 216, 339, 171},
      // The impact flash: cell 0 for three frames, 1 for three, then two
      // frames each.
      {128, 38, 0, 1048, 1112, 274, 204},
      {130, 38, 0, 1048, 1112, 274, 204},
      {131, 38, 64, 1048, 1112, 274, 204},
      {134, 38, 128, 1048, 1112, 274, 204},
      {137, 38, 192, 1048, 1112, 274, 204},
      {141, 38, 320, 1048, 1112, 274, 204},
      // Its spin starts with cell 0 on its own row.
      {128, 38, 0, 1008, 968, 286, 216},
      {130, 38, 40, 1008, 968, 286, 216},
  });
  EXPECT_EQ(Count(111, 20, 184), 0);
  EXPECT_EQ(Count(113, 20, 184), 2);
  EXPECT_EQ(Count(118, 20, 184), 7);
  EXPECT_EQ(Count(128, 20, 184), 6);  // the head is gone, the trail stays
  EXPECT_EQ(Count(134, 20, 184), 0);
  EXPECT_EQ(Count(142, 38, 1048), 0);
  EXPECT_EQ(EffectsIn(127), (std::vector<int>{SndBannerHit}));
  EXPECT_EQ(AllEffects(), (std::vector<int>{SndBannerHit}));
  EXPECT_TRUE(MarkIsSet(mlAchievement, acVarroShootingStar));
  EXPECT_TRUE(session->folder.Exists("savedata/brimax.rlt"));
}

TEST_F(HeroineVarroBanners, Banner4CInAReplayUnlocksNothing) {
  REQUIRE_WINDOW();
  MainUnit.PlayMode = pmReplay;
  Play(4, ShowClearBanner4C);
  EXPECT_EQ(Clear.ClearFrame, 207);
  EXPECT_FALSE(MarkIsSet(mlAchievement, acVarroShootingStar));
}

// While the window is inactive the banner holds its frame and its motion.
TEST_F(HeroineVarroBanners, AnInactiveWindowHoldsTheBanner) {
  REQUIRE_WINDOW();
  std::vector<int> frames;
  onTurn = [&](int turn) {
    frames.push_back(Clear.ClearFrame);
    if (turn >= 120 && turn <= 124) MainUnit.Suspended = 1;
  };
  Play(4, ShowClearBanner4B);
  EXPECT_EQ(Clear.ClearFrame, 207);
  EXPECT_EQ(frames.size(), 212u);
  EXPECT_EQ(frames[120], frames[125]);
  // The prop still stands at 315 on frame 128 and moves 16.5 there.
  EXPECT_TRUE(Has({128, 39, 224, 336, 372, 315, 221}));
}

// The banner start: the prop's place, the sprite column, the black layer,
// and with a quit already requested no frame at all.
TEST_F(HeroineVarroBanners, StartAndAQuitDuringTheLeadIn) {
  BuildGoalStage(1, 9, 7, fcRight, fcRight);
  Clear.ClearFrame = 123;
  Clear.SpinFrame = 3;
  StartClearBanner(1);
  EXPECT_EQ(Clear.BannerActorX, 662.0f);
  EXPECT_EQ(Clear.BannerActorY, 306.0f);
  EXPECT_EQ(Clear.SpinFrame, 1);
  EXPECT_EQ(Clear.ClearFrame, 0);
  StartClearBanner(4);
  EXPECT_EQ(Clear.BannerActorX, 640.0f);
  EXPECT_EQ(Clear.BannerActorY, 297.0f);
  MainUnit.QuitRequested = 1;
  ShowClearBanner4C();
  ShowClearBanner1();
  EXPECT_EQ(turns, 0);
  EXPECT_EQ(Clear.ClearFrame, 0);
  EXPECT_FALSE(MarkIsSet(mlAchievement, acVarroShootingStar));
}

}  // namespace
}  // namespace heroinevarrotest
