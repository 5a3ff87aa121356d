// Character 3's clear: the banner's key frames (the quickening spin, the
// hit with its rings and sparks, the launch and its trail of sparkles) and
// where the hand-over leads afterwards.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "banner_fixture.h"
#include "clear/banners3.h"
#include "clear/goal_phase.h"
#include "files/progress.h"
#include "files/settings.h"
#include "model/stage_model.h"
#include "render/stage_frame.h"
#include "services/draw.h"
#include "services/main_unit.h"
#include "services/music.h"

namespace classicchibivatest {
namespace {

int R(double v) { return RoundToInt(static_cast<float>(v)); }

class Banner3Test : public BannerTest {
 protected:
  // Character 3 clears built-in stage 4 from the goal at (9, 13); its float
  // ends near (290, 220). The start (pixels) and the spin column are noted
  // when the banner's first frame begins.
  void RunFromGoal() {
    BuildGoalStage(3, 9, 13, 4);
    Settings.ReplayAskOption = 1;  // no record question after a built-in stage
    onTurn = [this](int turn) {
      if (turn == kGoalTurns) {
        x0 = 32.0 * Stage.PlayerX;
        y0 = 32.0 * Stage.PlayerY;
        spinAtStart = Clear.SpinFrame;
      }
    };
    Record([] { RunStageClear3(); });
  }

  // The spinning character of banner frame f.
  plat::DrawRecord Character(int f) const {
    const auto got = BannerDraws(f, "BlitMasked", shChara3);
    EXPECT_EQ(got.size(), 1u) << f;
    return got.empty() ? plat::DrawRecord{} : got[0];
  }
  int Column(int f) const {
    const auto r = Character(f);
    return r.args.empty() ? -1 : r.args[0] / 32;
  }

  double x0 = 0, y0 = 0;
  int spinAtStart = -1;
};

TEST_F(Banner3Test, SpinsFasterThenShootsUpOutOfTheScreen) {
  REQUIRE_WINDOW();
  RunFromGoal();
  ASSERT_TRUE(BannerRanWhole(kBanner3Length));
  EXPECT_EQ(R(x0), 290);
  EXPECT_EQ(R(y0), 220);

  // The column the goal phase left, then a step after frames 0 mod 4 up to
  // 44, 0 mod 3 up to 84, even frames up to 119, every frame from 120.
  EXPECT_EQ(Column(0), spinAtStart);
  const std::vector<std::array<int, 2>> steps = {{0, 1},  {1, 0},  {3, 0},   {44, 1},  {45, 1},  {46, 0}, {84, 1},
                                                 {85, 0}, {86, 1}, {119, 0}, {120, 1}, {121, 1}, {218, 1}};
  for (const auto& [f, step] : steps) EXPECT_EQ(Column(f + 1), (Column(f) + step) % 8) << f;
  // 143 steps in all: it ends one column before where it started.
  EXPECT_EQ(Clear.SpinFrame, (spinAtStart + 7) % 8);

  // Sprite rows, and the launch from the end of frame 170: 20.8 px a frame.
  const auto first = Character(0);
  ASSERT_EQ(first.args.size(), 7u);
  EXPECT_EQ(first.args[1], 576);
  EXPECT_EQ(first.args[2], 608);
  struct TPos {
    int f, y;
  };
  for (const TPos& p : {TPos{0, R(y0)}, TPos{170, R(y0)}, TPos{171, R(y0 - 20.8)}, TPos{183, R(y0 - 13 * 20.8)},
                        TPos{219, R(y0 - 49 * 20.8)}}) {
    const auto r = Character(p.f);
    ASSERT_EQ(r.args.size(), 7u);
    EXPECT_EQ(r.args[5], R(x0)) << p.f;
    EXPECT_EQ(r.args[6], p.y) << p.f;
  }
  // From frame 183 it is wholly above the screen.
  EXPECT_LT(Character(183).args[6], -32);
  EXPECT_GT(Character(182).args[6], -32);

  // Drawn last in every frame, over the rings, sparkles and sparks.
  for (int f = 0; f < kBanner3Length; ++f) {
    const auto all = BannerDraws(f);
    ASSERT_FALSE(all.empty()) << f;
    EXPECT_EQ(all.back().src, &AssetSheet(shChara3)) << f;
  }
}

TEST_F(Banner3Test, TheHitSpreadsRingsSparksAndATrailOfSparkles) {
  REQUIRE_WINDOW();
  RunFromGoal();
  ASSERT_TRUE(BannerRanWhole(kBanner3Length));

  // One sound in the whole banner: the hit in frame 170.
  for (int f = 0; f < kBanner3Length; ++f)
    EXPECT_EQ(BannerEffects(f), f == 170 ? std::vector<int>{SndBannerHit} : std::vector<int>{}) << f;

  // Rings 170-190: three outlines round the point under the feet at the
  // banner's entry, widening 50 and deepening 8 px a frame, white to grey 15.
  const double cx = x0 + 16, cy = y0 + 44;
  for (int f = 0; f < kBanner3Length; ++f) {
    const auto rings = BannerDraws(f, "DrawEllipse", 0);
    ASSERT_EQ(rings.size(), (f >= 170 && f <= 190) ? 3u : 0u) << f;
    for (int i = 0; i < static_cast<int>(rings.size()); ++i) {
      const int k = f - 170;
      const auto& r = rings[static_cast<std::size_t>(i)];
      EXPECT_EQ(r.colour, Grey(255 - 12 * k)) << f;
      EXPECT_EQ(r.brushStyle, bsClear);
      EXPECT_EQ(r.penMode, pmCopy);
      EXPECT_EQ(r.args,
                (std::vector<int>{R(cx - i - 25 * k), R(cy - i - 4 * k), R(cx + i + 25 * k), R(cy + i + 4 * k)}))
          << f << " ring " << i;
    }
  }

  // Sparks 171-195 from fixed points, moving apart; column 6 in 195 only.
  for (int f = 0; f < kBanner3Length; ++f) {
    const auto sparks = BannerDraws(f, "BlitMasked", shStars);
    ASSERT_EQ(sparks.size(), (f >= 171 && f <= 195) ? 4u : 0u) << f;
  }
  struct TSpark {
    int f, column;
    std::array<std::array<int, 2>, 4> at;
  };
  for (const TSpark& s : {TSpark{171, 0, {{{272, 227}, {272, 257}, {312, 227}, {312, 257}}}},
                          TSpark{195, 192, {{{224, 203}, {224, 281}, {360, 203}, {360, 281}}}}}) {
    const auto sparks = BannerDraws(s.f, "BlitMasked", shStars);
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(sparks[i].args[0], s.column) << s.f;
      EXPECT_EQ(sparks[i].args[1], 120);
      EXPECT_EQ(sparks[i].args[2], 152);
      EXPECT_EQ(sparks[i].args[5], s.at[i][0]) << s.f << " spark " << i;
      EXPECT_EQ(sparks[i].args[6], s.at[i][1]) << s.f << " spark " << i;
    }
  }

  // Sparkle i is placed in frame 170 + 4i and shown the 16 frames after.
  for (int f = 0; f < kBanner3Length; ++f) {
    std::size_t want = 0;
    for (int i = 0; i < 5; ++i) want += (f >= 171 + 4 * i && f <= 186 + 4 * i) ? 1 : 0;
    ASSERT_EQ(BannerDraws(f, "BlitMasked", shSparkle).size(), want) << f;
  }
  struct TSparkle {
    int f, index, column;
    double x, y;
  };
  const std::vector<TSparkle> sparkles = {
      // Sparkle 0 from where the character stood at the hit.
      {171, 0, 0, x0 + 16, y0 + 16},
      // Sparkle 1 placed after four launch steps, 1.45 cells below.
      {175, 1, 0, x0, y0 - 4 * 20.8 + 46.4},
      // Sparkle 4 after sixteen steps; its last frame shows column 5,
      // having sunk 2.56 px a frame for 15 frames.
      {202, 0, 75, x0 + 13.44, y0 - 16 * 20.8 + 137.6 + 15 * 2.56},
  };
  for (const TSparkle& s : sparkles) {
    const auto got = BannerDraws(s.f, "BlitMasked", shSparkle);
    ASSERT_GT(got.size(), static_cast<std::size_t>(s.index)) << s.f;
    const auto& r = got[static_cast<std::size_t>(s.index)];
    EXPECT_EQ(r.args[0], s.column) << s.f;
    EXPECT_EQ(r.args[5], R(s.x)) << s.f;
    EXPECT_EQ(r.args[6], R(s.y)) << s.f;
  }
  // From frame 203 nothing of the scene is left on the screen.
  for (int f = 203; f < kBanner3Length; ++f) EXPECT_TRUE(BannerDraws(f, "BlitMasked", shSparkle).empty());
}

TEST_F(Banner3Test, ABuiltinClearSavesProgressAndSetsUpTheNextStage) {
  REQUIRE_WINDOW();
  RunFromGoal();
  EXPECT_EQ(Progress.StageCleared[4], 1);
  EXPECT_EQ(Stage.StageNo, 5);
  EXPECT_EQ(MainUnit.GameState, gsStartStage);
  EXPECT_EQ(stageMusicRequests, 1);
  EXPECT_EQ(MainUnit.SaveDialog1FileName, "stage6.rpy");
  EXPECT_TRUE(session->folder.Exists("savedata/brimax.sav"));
}

}  // namespace
}  // namespace classicchibivatest
