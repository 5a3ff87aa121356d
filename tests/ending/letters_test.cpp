// The driver's own drawing: the letters of "CONGRATULATIONS" (sparkle,
// burst, standing letter, the grow-and-fade away) and the title caption's
// slanted edge, frame by frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ending_fixture.h"
#include "frontend/ending.h"
#include "frontend/ending_scene.h"
#include "services/surfaces.h"

namespace endingtest {
namespace {

class EndingLettersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetModules();
    MakeSheets();
  }
  void TearDown() override { ResetModules(); }

  void DrawAt(int f) {
    plat::EnableDrawLog();
    DrawEndingLetters(f);
    DrawEndingCaptions(f);
    plat::DisableDrawLog();
  }
  static std::vector<plat::DrawRecord> Drawn() {
    std::vector<plat::DrawRecord> out;
    for (const auto& r : plat::DrawLog.Records)
      if (r.primitive != "TextOut") out.push_back(r);
    return out;
  }
};

TEST_F(EndingLettersTest, TheLastLetterSparklesBurstsStandsAndGrowsAway) {
  // Letter 14 ("S") runs 56 frames behind letter 0.
  DrawAt(56 + 7);  // sparkle cell 3, nothing else of it
  auto d = Drawn();
  ASSERT_EQ(d.size(), 19u) << "letters 0..9 stand, 10..13 burst, 14 sparkles";
  EXPECT_EQ(d.back().primitive, "BlitMasked");
  EXPECT_EQ(d.back().src, &AssetSheet(shStars));
  EXPECT_EQ(d.back().args, (std::vector<int>{96, 120, 152, 32, 32, 570, 370}));

  DrawAt(56 + 9);  // the letter in grey 0, then the burst of an even letter
  d = Drawn();
  ASSERT_GE(d.size(), 2u);
  EXPECT_EQ(d[d.size() - 2].text, "S");
  EXPECT_EQ(d[d.size() - 2].colour, plat::kBlack);
  EXPECT_EQ(d[d.size() - 2].args, (std::vector<int>{568, 348}));
  EXPECT_EQ(d.back().src, &AssetSheet(shBursts));
  EXPECT_EQ(d.back().args, (std::vector<int>{0, 0, 64, 64, 64, 554, 354}));

  DrawAt(56 + 245);  // d = 15: grey 15, 116 pt, up and to the left
  d = Drawn();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].text, "S");
  EXPECT_EQ(d[0].colour, plat::Rgb(15, 15, 15));
  EXPECT_EQ(d[0].size, 155);
  EXPECT_EQ(d[0].args, (std::vector<int>{568 - 23, 348 - 38}));

  DrawAt(56 + 246);
  EXPECT_TRUE(Drawn().empty()) << "the last letter is gone after F 301";
}

TEST_F(EndingLettersTest, TitleCaptionIsUncoveredAndCoveredByItsSlantedEdge) {
  const struct {
    int f;
    int grey;              // -1: not drawn
    std::vector<int> box;  // empty: no mask
    std::vector<int> triangle;
  } cases[] = {
      {491, -1, {}, {}},  {497, 75, {177, 352, 550, 392}, {117, 392, 177, 352, 177, 392, 177, 392}},
      {545, 255, {}, {}}, {714, 235, {75, 352, 117, 392}, {177, 352, 117, 352, 117, 392, 117, 392}},
      {760, -1, {}, {}},
  };
  for (const auto& c : cases) {
    DrawAt(c.f);
    const auto d = Drawn();
    if (c.grey < 0) {
      for (const auto& r : d) EXPECT_NE(r.text, "Tova☆ri Brimax") << "frame " << c.f;
      continue;
    }
    // (From 554 on the staff caption follows.)
    ASSERT_GE(d.size(), c.box.empty() ? 1u : 3u) << "frame " << c.f;
    if (c.box.empty()) {
      EXPECT_EQ(d.size(), 1u) << "frame " << c.f;
    }
    EXPECT_EQ(d[0].text, "Tova☆ri Brimax");
    EXPECT_EQ(d[0].colour, plat::Rgb(c.grey, c.grey, c.grey)) << "frame " << c.f;
    if (c.box.empty()) continue;
    EXPECT_EQ(d[1].args, c.box) << "frame " << c.f << ": 8.3 x 5 = 41.5 rounds up";
    EXPECT_EQ(d[2].args, c.triangle) << "frame " << c.f;
  }
}

}  // namespace
}  // namespace endingtest
