// Character 2's clear: the banner's key frames (the turn, the poses, the
// mount, the wedge of light, the sparkles, the fireworks and their sounds)
// and where the hand-over leads afterwards.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "banner_fixture.h"
#include "clear/banners2.h"
#include "clear/goal_phase.h"
#include "files/settings.h"
#include "model/stage_model.h"
#include "render/stage_frame.h"
#include "services/draw.h"
#include "services/main_unit.h"
#include "services/music.h"

namespace classicchibivatest {
namespace {

int R(double v) { return RoundToInt(static_cast<float>(v)); }

class Banner2Test : public BannerTest {
 protected:
  // Character 2 clears a file stage from the goal at (9, 13); its float
  // ends near (290, 220). The character's start in pixels is noted when the
  // banner's first frame begins.
  void RunFromGoal() {
    BuildGoalStage(2, 9, 13, FileStageNo);
    Settings.ReplayAskOption = 2;  // no record question after a file stage
    onTurn = [this](int turn) {
      if (turn == kGoalTurns) {
        x0 = 32.0 * Stage.PlayerX;
        y0 = 32.0 * Stage.PlayerY;
        spinAtStart = Clear.SpinFrame;
      }
    };
    Record([] { RunStageClear2(); });
  }

  // (column or picture x, mask, row, x, y) of the character's (and the
  // mount's) sprites of "data8.dat" in banner frame f, in drawing order.
  struct TSprite {
    const char* primitive;
    int a, b, c, x, y;
  };
  std::vector<TSprite> Sprites(int f) const {
    std::vector<TSprite> out;
    for (const char* p : {"BlitMasked", "BlitMaskedX"})
      for (const auto& r : BannerDraws(f, p, shChara2Front))
        out.push_back({p, r.args[0], r.args[1], r.args[2], r.args[5], r.args[6]});
    return out;
  }

  double x0 = 0, y0 = 0;
  int spinAtStart = -1;
};

TEST_F(Banner2Test, TurnsThenRidesTheMountOffToTheUpperLeft) {
  REQUIRE_WINDOW();
  RunFromGoal();
  ASSERT_TRUE(BannerRanWhole(kBanner2Length));
  EXPECT_EQ(spinAtStart, 1);
  EXPECT_EQ(R(x0), 290);
  EXPECT_EQ(R(y0), 220);
  const int px = R(x0), py = R(y0);

  struct TCase {
    int f;
    TSprite want;
  };
  const std::vector<TCase> cases = {
      // The slow turn from column 1, a step after every frame 6 mod 7.
      {0, {"BlitMasked", 32, 64, 96, px, py}},
      {6, {"BlitMasked", 32, 64, 96, px, py}},
      {7, {"BlitMasked", 64, 64, 96, px, py}},
      {83, {"BlitMasked", 0, 64, 96, px, py}},
      // Twelve steps later the fast turn starts at column 1 again.
      {84, {"BlitMasked", 32, 0, 32, px, py}},
      {85, {"BlitMasked", 64, 0, 32, px, py}},
      {86, {"BlitMasked", 64, 0, 32, px, py}},
      {97, {"BlitMasked", 0, 0, 32, px, py}},
      // Still, first pose.
      {98, {"BlitMasked", 0, 0, 32, px, py}},
      {99, {"BlitMasked", 0, 0, 32, px, py}},
      {100, {"BlitMaskedX", 0, 64, 128, px, py}},
      {106, {"BlitMaskedX", 0, 64, 128, px, py}},
      // Riding: the character moves with the mount from frame 128 on.
      {128, {"BlitMaskedX", 0, 32, 160, R(x0 - 12), R(y0 - 3)}},
      {129, {"BlitMaskedX", 0, 32, 160, R(x0 - 28), R(y0 - 7)}},
      {159, {"BlitMaskedX", 0, 32, 160, R(x0 - 508), R(y0 - 127)}},
      {211, {"BlitMaskedX", 0, 32, 160, R(x0 - 508), R(y0 - 127)}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.f);
    const std::vector<TSprite> got = Sprites(c.f);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_STREQ(got[0].primitive, c.want.primitive);
    EXPECT_EQ(got[0].a, c.want.a);
    EXPECT_EQ(got[0].b, c.want.b);
    EXPECT_EQ(got[0].c, c.want.c);
    EXPECT_EQ(got[0].x, c.want.x);
    EXPECT_EQ(got[0].y, c.want.y);
  }

  // Frames 107-127: the second pose, then the mount coming in 16 px left and
  // 4 up a frame: (624, 306) would be frame 106, where it is not drawn yet.
  for (int f = 107; f <= 127; ++f) {
    SCOPED_TRACE(f);
    const std::vector<TSprite> got = Sprites(f);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].a, 32);
    EXPECT_EQ(got[0].c, 128);
    EXPECT_EQ(got[0].x, px);
    EXPECT_EQ(got[1].a, 64);
    EXPECT_EQ(got[1].b, 96);
    EXPECT_EQ(got[1].c, 160);
    EXPECT_EQ(got[1].x, 640 - 16 * (f - 105));
    EXPECT_EQ(got[1].y, 310 - 4 * (f - 105));
  }
  EXPECT_EQ(Sprites(127)[1].x, 288);
  EXPECT_EQ(Sprites(127)[1].y, 222);

  // Every frame draws the character exactly once (with the mount in
  // 107-127), and it is drawn last, after the wedge, sparkles and fireworks.
  for (int f = 0; f < kBanner2Length; ++f) {
    const auto all = BannerDraws(f);
    ASSERT_FALSE(all.empty()) << f;
    const std::size_t expected = (f >= 107 && f <= 127) ? 2 : 1;
    ASSERT_EQ(Sprites(f).size(), expected) << f;
    const auto& last = all[all.size() - expected];
    EXPECT_EQ(last.src, &AssetSheet(shChara2Front)) << f;
  }
}

TEST_F(Banner2Test, WedgeSparklesAndFireworksFollowTheMount) {
  REQUIRE_WINDOW();
  RunFromGoal();
  ASSERT_TRUE(BannerRanWhole(kBanner2Length));

  // The wedge of light: merged, from the mount to (672, 337).
  struct TWedge {
    int f;
    plat::Colour colour;
    std::array<int, 4> near;
  };
  const std::vector<TWedge> wedges = {
      {106, plat::Rgb(19, 19, 131), {656, 335, 660, 344}},
      {127, plat::Rgb(40, 40, 198), {320, 251, 327, 265}},
      {128, plat::Rgb(45, 45, 255), {288, 228, 330, 277}},
      // Narrowed until the near points have crossed.
      {187, plat::Rgb(16, 16, 19), {-179, 133, -195, 124}},
  };
  for (const TWedge& w : wedges) {
    SCOPED_TRACE(w.f);
    const auto got = BannerDraws(w.f, "FillTriangle", 0);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].colour, w.colour);
    EXPECT_EQ(got[0].penMode, pmMerge);
    EXPECT_EQ(got[0].args, (std::vector<int>{w.near[0], w.near[1], w.near[2], w.near[3], 672, 337, 672, 337}));
  }
  int wedgeFrames = 0;
  for (int f = 0; f < kBanner2Length; ++f) wedgeFrames += static_cast<int>(BannerDraws(f, "FillTriangle", 0).size());
  EXPECT_EQ(wedgeFrames, 187 - 106 + 1);

  // Sparkles: how many show in each frame (sparkle 7 is cut short at 149).
  const std::array<std::array<int, 2>, 10> shown = {{{107, 122},
                                                     {112, 127},
                                                     {117, 132},
                                                     {122, 137},
                                                     {127, 142},
                                                     {132, 147},
                                                     {137, 149},
                                                     {142, 157},
                                                     {147, 162},
                                                     {152, 167}}};
  for (int f = 0; f < kBanner2Length; ++f) {
    std::size_t want = 0;
    for (const auto& w : shown) want += (f >= w[0] && f <= w[1]) ? 1 : 0;
    ASSERT_EQ(BannerDraws(f, "BlitMasked", shSparkle).size(), want) << f;
  }
  // index: the sparkle's place among those drawn in frame f.
  struct TSparkle {
    int f, index, column, x, y;
  };
  const std::vector<TSparkle> sparkles = {
      // Sparkle 1, placed at frame 106 half a cell left of and below the
      // mount at (624, 306), drifts 2.56 px right and 1.28 down a frame.
      {107, 0, 0, 608, 322},
      {122, 0, 75, 646, 341},
      // Sparkle 4, placed from the mount at (384, 246) in frame 121.
      {122, 3, 0, 414, 268},
      // Sparkle 6 from the character after four fly-off steps (60, 15 px);
      // its columns count from 131.
      {132, 3, 0, R(x0 - 60 + 44.8), R(y0 - 15 + 32)},
      {146, 0, 75, R(x0 - 60 + 44.8 + 14 * 2.56), R(y0 - 15 + 32 + 14 * 1.28)},
      // Sparkle 7 ends with its column 4.
      {149, 0, 60, -1, -1},
  };
  for (const TSparkle& s : sparkles) {
    SCOPED_TRACE(s.f);
    const auto got = BannerDraws(s.f, "BlitMasked", shSparkle);
    ASSERT_GT(got.size(), static_cast<std::size_t>(s.index));
    const auto& r = got[static_cast<std::size_t>(s.index)];
    EXPECT_EQ(r.args[0], s.column);
    EXPECT_EQ(r.args[1], 0);
    EXPECT_EQ(r.args[2], 15);
    if (s.x >= 0) {
      EXPECT_EQ(r.args[5], s.x);
      EXPECT_EQ(r.args[6], s.y);
    }
  }

  // Fireworks: the sound in the start frame, the spark cells 0 0 1 1 2 2 3
  // 3 4, then the burst from row 0 of its sheet for 17 frames.
  struct TFw {
    int F, bx, by;
  };
  const std::vector<TFw> fireworks = {{120, 60, 18}, {126, 406, 116}, {132, 512, 14}, {138, 176, 73}, {144, 302, 29}};
  for (const TFw& fw : fireworks) {
    SCOPED_TRACE(fw.F);
    for (int d = 0; d <= 8; ++d) {
      bool found = false;
      for (const auto& r : BannerDraws(fw.F + d, "BlitMasked", shStars))
        if (r.args[5] == fw.bx + 16 && r.args[6] == fw.by + 16) {
          found = true;
          EXPECT_EQ(r.args[0], 32 * (d / 2)) << d;
          EXPECT_EQ(r.args[1], 120);
          EXPECT_EQ(r.args[2], 152);
        }
      EXPECT_TRUE(found) << d;
    }
    for (int d = 9; d <= 26; ++d) {
      int bursts = 0;
      for (const auto& r : BannerDraws(fw.F + d, "BlitMasked", shBursts))
        if (r.args[5] == fw.bx && r.args[6] == fw.by) {
          ++bursts;
          EXPECT_EQ(r.args[0], 64 * ((d - 9) / 3)) << d;
          EXPECT_EQ(r.args[1], 0);
          EXPECT_EQ(r.args[2], 64);
          EXPECT_EQ(r.args[3], 64);
        }
      EXPECT_EQ(bursts, d <= 25 ? 1 : 0) << d;
    }
  }
  for (int f = 0; f < kBanner2Length; ++f) {
    const bool anyFirework =
        !BannerDraws(f, "BlitMasked", shStars).empty() || !BannerDraws(f, "BlitMasked", shBursts).empty();
    EXPECT_EQ(anyFirework, f >= 120 && f <= 169) << f;
  }

  // The only sounds of the banner are the five fireworks.
  for (int f = 0; f < kBanner2Length; ++f) {
    const bool start = f >= 120 && f <= 144 && (f - 120) % 6 == 0;
    EXPECT_EQ(BannerEffects(f), start ? std::vector<int>{SndFirework} : std::vector<int>{}) << f;
  }
}

TEST_F(Banner2Test, AFileStageClearLeadsToTheFileStageScreen) {
  REQUIRE_WINDOW();
  RunFromGoal();
  EXPECT_EQ(MainUnit.GameState, gsFileStage);
  EXPECT_EQ(Stage.StageNo, FileStageNo);
  EXPECT_EQ(Stage.PlayerX, 0.0f);
  EXPECT_EQ(Stage.PlayerY, 0.0f);
  EXPECT_EQ(stageMusicRequests, 0);
  // The mount ended at (-220, 95).
  EXPECT_EQ(Clear.BannerActorX, -220.0f);
  EXPECT_EQ(Clear.BannerActorY, 95.0f);
}

}  // namespace
}  // namespace classicchibivatest
