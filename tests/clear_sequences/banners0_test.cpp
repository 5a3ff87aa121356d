// Character 0's banners: the choice between the normal and the rare one,
// their sounds by frame and their layers through the draw-call recorder;
// and the banner frame they share (letters, underline, fireworks).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "clear/banner_frame.h"
#include "clear/banners0.h"
#include "clear/goal_phase.h"
#include "clear_fixture.h"
#include "files/results.h"
#include "files/settings.h"
#include "model/stage_model.h"
#include "platform/draw_log.h"
#include "platform/keys.h"
#include "render/stage_frame.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/surfaces.h"

namespace cleartest {
namespace {

namespace vk = plat::vk;

// A banner run from where the goal phase leaves character 0, on a stage
// from a file that leads back to the file-stage screen without a question.
class BannerTest : public ClearTest {
 protected:
  void SetUp() override {
    ClearTest::SetUp();
    BuildGoalStage(1, 13, fcRight, fcRight);
    Stage.StageNo = FileStageNo;
    Settings.ReplayAskOption = 2;
    Stage.PlayerX = 7.625f;
    Stage.PlayerY = 6.875f;
    MainUnit.FrameStart = 1000;
  }

  // Runs `banner` with the draw log on; the records of frame f are
  // [start[f], start[f + 1]).
  void Run(void (*banner)()) {
    onTurn = [this](int) { start[Clear.ClearFrame] = plat::DrawLog.Records.size(); };
    plat::EnableDrawLog();
    banner();
    start[Clear.ClearFrame] = plat::DrawLog.Records.size();
    plat::DisableDrawLog();
    for (int e : TakeEffects()) effects.emplace_back(Clear.ClearFrame - 1, e);
  }

  std::vector<plat::DrawRecord> InFrame(int f, const std::string& primitive, const plat::Bitmap* src = nullptr) const {
    std::vector<plat::DrawRecord> out;
    const auto& all = plat::DrawLog.Records;
    for (std::size_t i = start.at(f); i < start.at(f + 1); ++i)
      if (all[i].primitive == primitive && (src == nullptr || all[i].src == src)) out.push_back(all[i]);
    return out;
  }

  // The BlitMasked records of data32 in frame f with sprite row `row`.
  std::vector<plat::DrawRecord> Sheet32Row(int f, int row) const {
    std::vector<plat::DrawRecord> out;
    for (const auto& r : InFrame(f, "BlitMasked", &AssetSheet(shChara0Poses)))
      if (r.args[1] == row) out.push_back(r);
    return out;
  }

  std::map<int, std::size_t> start;
};

TEST_F(BannerTest, NormalBannerPlaysItsSoundsAtTheListedFramesAndHandsOver) {
  REQUIRE_WINDOW();
  Run(ShowClearBanner0A);
  EXPECT_EQ(Clear.ClearFrame, kBanner0Length);
  std::map<int, std::vector<int>> byFrame;
  for (const auto& [f, e] : effects) byFrame[f].push_back(e);
  const std::map<int, std::vector<int>> expected = {
      {6, {SndJump}},       {16, {SndLand}},      {50, {SndWarp}},      {86, {SndSwitch}},    {135, {SndFirework}},
      {141, {SndFirework}}, {147, {SndFirework}}, {153, {SndFirework}}, {159, {SndFirework}}, {194, {SndWarp}}};
  EXPECT_EQ(byFrame, expected);
  // The hand-over followed: back to the file-stage screen.
  EXPECT_EQ(MainUnit.GameState, gsFileStage);
  EXPECT_EQ(Stage.PlayerX, 0.0f);
  EXPECT_EQ(Results.AchievementMarks[acPekoeBigCake], 0);
}

TEST_F(BannerTest, RareBannerAddsTheLandingAndItsAchievement) {
  REQUIRE_WINDOW();
  Run(ShowClearBanner0B);
  EXPECT_EQ(EffectsIn(72), std::vector<int>{SndLand});
  EXPECT_EQ(EffectsIn(6), std::vector<int>{SndJump});
  EXPECT_TRUE(MarkIsSet(mlAchievement, acPekoeBigCake));
  // The sparkle pair of frames 73-80, two cells of data15.
  const auto pair = InFrame(75, "BlitMasked", &AssetSheet(shLandSparkle));
  ASSERT_EQ(pair.size(), 2u);
  EXPECT_EQ(pair[0].args[0], 16);
  EXPECT_EQ(pair[0].args[5], 198);
  EXPECT_EQ(pair[1].args[5], 241);
  EXPECT_TRUE(InFrame(81, "BlitMasked", &AssetSheet(shLandSparkle)).empty());
  // The large item's stretched silhouette has width 3 in frame 201.
  const auto stretch = InFrame(201, "StretchSilhouette");
  ASSERT_EQ(stretch.size(), 1u);
  EXPECT_EQ(stretch[0].args[3], 3);
}

TEST_F(BannerTest, RareBannerUnlocksItsAchievementOnAQuitToo) {
  REQUIRE_WINDOW();
  onTurn = [](int turn) {
    if (turn == 10) MainUnit.QuitRequested = 1;
  };
  ShowClearBanner0B();
  EXPECT_EQ(Clear.ClearFrame, 11);
  EXPECT_TRUE(MarkIsSet(mlAchievement, acPekoeBigCake));
  EXPECT_EQ(MainUnit.GameState, gsFileStage);
}

TEST_F(BannerTest, ThePairAndTheItemMoveAsScripted) {
  REQUIRE_WINDOW();
  Run(ShowClearBanner0A);
  // Frame 6: the companion (row 320) half a cell above the lead figure.
  auto companion = Sheet32Row(6, 320);
  ASSERT_EQ(companion.size(), 1u);
  EXPECT_EQ(companion[0].args[0], 96);
  EXPECT_EQ(companion[0].args[5], 244);
  EXPECT_EQ(companion[0].args[6], 204);
  EXPECT_TRUE(Sheet32Row(5, 320).empty());
  // After the hop the companion stands a cell to the left, at BY 6.865:
  // the small item at y 212 in frame 64, 216 in 65, 240 by 71 and from 78.
  auto itemY = [&](int f) {
    std::vector<plat::DrawRecord> r;
    for (const auto& rec : Sheet32Row(f, 256))
      if (rec.args[3] == 12) r.push_back(rec);
    EXPECT_EQ(r.size(), 1u) << "frame " << f;
    return r.empty() ? -1 : r[0].args[6];
  };
  EXPECT_EQ(itemY(64), 212);
  EXPECT_EQ(itemY(65), 216);
  EXPECT_EQ(itemY(71), 240);
  EXPECT_EQ(itemY(78), 240);
  for (int f = 72; f <= 77; ++f) EXPECT_GE(itemY(f), 235);
  // The lead figure (rows 256 and 384) is last drawn in frame 158, the
  // companion in 169.
  EXPECT_EQ(Sheet32Row(158, 384).size(), 1u);
  EXPECT_TRUE(Sheet32Row(159, 384).empty());
  EXPECT_EQ(Sheet32Row(169, 320).size(), 1u);
  EXPECT_TRUE(Sheet32Row(170, 320).empty());
  // The item stops at x 267 and whitens, then stretches to width 1 in frame
  // 201 and is gone in 202.
  const auto rest = Sheet32Row(160, 256);
  ASSERT_EQ(rest.size(), 1u);
  EXPECT_EQ(rest[0].args[5], 267);
  const auto whiten = InFrame(186, "BlitSilhouette");
  ASSERT_EQ(whiten.size(), 1u);
  EXPECT_EQ(whiten[0].colour, Grey(255 - 42 * 3));
  const auto stretch = InFrame(201, "StretchSilhouette");
  ASSERT_EQ(stretch.size(), 1u);
  EXPECT_EQ(stretch[0].args[3], 1);
  EXPECT_TRUE(InFrame(202, "StretchSilhouette").empty());
  // The large figure warps in at (288, 198) in frame 50.
  const auto large = InFrame(50, "BlitMasked", &AssetSheet(shChara0Poses));
  bool figure = false;
  for (const auto& r : large) figure = figure || (r.args[3] == 64 && r.args[5] == 288 && r.args[6] == 198);
  EXPECT_TRUE(figure);
}

TEST_F(BannerTest, LettersUnderlineAndFireworksFollowTheFrame) {
  REQUIRE_WINDOW();
  Run(ShowClearBanner0A);
  auto texts = [&](int f) { return InFrame(f, "DrawText"); };
  EXPECT_TRUE(texts(24).empty());
  // Frame 25: a 160-point grey-15 "S" at (55, 330).
  ASSERT_EQ(texts(25).size(), 1u);
  EXPECT_EQ(texts(25)[0].text, "S");
  EXPECT_EQ(texts(25)[0].args, (std::vector<int>{55, 330}));
  EXPECT_EQ(texts(25)[0].size, 213);
  EXPECT_EQ(texts(25)[0].colour, Grey(15));
  // Frame 45: T zooming at 140 in grey 159, A at 145 in grey 63, then S at
  // rest (drawn last of the three: E G A T S order).
  const auto f45 = texts(45);
  ASSERT_EQ(f45.size(), 3u);
  EXPECT_EQ(f45[0].text, "A");
  EXPECT_EQ(f45[0].args[0], 145);
  EXPECT_EQ(f45[0].colour, Grey(63));
  EXPECT_EQ(f45[1].text, "T");
  EXPECT_EQ(f45[1].args[0], 140);
  EXPECT_EQ(f45[1].size, 117);  // 88 points
  EXPECT_EQ(f45[2].text, "S");
  EXPECT_EQ(f45[2].colour, plat::kWhite);
  const auto line45 = InFrame(45, "DrawLine");
  ASSERT_EQ(line45.size(), 1u);
  EXPECT_EQ(line45[0].args[2], 210);
  EXPECT_EQ(line45[0].penMode, 10);
  // Frame 117: all ten rest in white.
  EXPECT_EQ(texts(117).size(), 10u);
  // Frame 174: S gone, T grey 80, A grey 180, G at 255 fading; the line
  // from 200 to 530 in grey 207.
  const auto f174 = texts(174);
  ASSERT_EQ(f174.size(), 9u);
  std::map<std::string, plat::Colour> stage;
  for (int i = 0; i < 4; ++i) stage[f174[static_cast<std::size_t>(i)].text] = f174[static_cast<std::size_t>(i)].colour;
  EXPECT_EQ(stage["T"], Grey(80));
  EXPECT_EQ(stage["A"], Grey(180));
  EXPECT_EQ(stage["G"], Grey(255));
  const auto line174 = InFrame(174, "DrawLine");
  ASSERT_EQ(line174.size(), 1u);
  EXPECT_EQ(line174[0].args[0], 200);
  EXPECT_EQ(line174[0].colour, Grey(207));
  EXPECT_EQ(line174[0].penMode, 4);
  // Frame 208: only the R, grey 5; no line after 206.
  ASSERT_EQ(texts(208).size(), 1u);
  EXPECT_EQ(texts(208)[0].text, "R");
  EXPECT_EQ(texts(208)[0].colour, Grey(5));
  EXPECT_EQ(InFrame(206, "DrawLine").size(), 1u);
  EXPECT_TRUE(InFrame(207, "DrawLine").empty());
  // Firework 1: spark cells 0,0,1,1,2,2,3,3,4 from frame 135 at (169, 124),
  // then the burst (row 128) at (153, 108) in frames 144-160.
  for (int k = 0; k <= 8; ++k) {
    const auto spark = InFrame(135 + k, "BlitMasked", &AssetSheet(shStars));
    ASSERT_FALSE(spark.empty()) << k;
    EXPECT_EQ(spark[0].args[0], 32 * (k / 2));
    EXPECT_EQ(spark[0].args[5], 169);
  }
  const auto burst = InFrame(144, "BlitMasked", &AssetSheet(shBursts));
  ASSERT_FALSE(burst.empty());
  EXPECT_EQ(burst[0].args[1], 128);
  EXPECT_EQ(burst[0].args[5], 153);
  EXPECT_EQ(InFrame(160, "BlitMasked", &AssetSheet(shBursts))[0].args[0], 320);
  EXPECT_TRUE(InFrame(185, "BlitMasked", &AssetSheet(shBursts)).empty());
}

struct TChoiceCase {
  const char* name;
  std::uint8_t playMode;
  bool mark0, mark1;
  int draw;  // NextRandom gives draw / 255
  int keys;  // bit 0: digit 1 held, bit 1: digit 2 held
  bool rare;
  bool mark0After, mark1After;
  bool resultsWritten;  // by the choice (the normal banner writes nothing else)
};

class BannerChoice : public BannerTest, public ::testing::WithParamInterface<TChoiceCase> {};

TEST_P(BannerChoice, PicksTheBannerAndKeepsTheMarks) {
  REQUIRE_WINDOW();
  const TChoiceCase& c = GetParam();
  MainUnit.PlayMode = c.playMode;
  if (c.mark0) SetResultMark(mlClearVariant0, 0);
  if (c.mark1) SetResultMark(mlClearVariant0, 1);
  NextRandomGives(c.draw);
  if (c.keys & 1) plat::InjectKey(vk::Digit(1), true);
  if (c.keys & 2) plat::InjectKey(vk::Digit(2), true);
  // Only the first frames: the sparkle pair of frame 73 tells the banners
  // apart.
  onTurn = [](int turn) {
    if (turn == 74) MainUnit.QuitRequested = 1;
  };
  plat::EnableDrawLog();
  ChooseClearBanner0();
  plat::DisableDrawLog();
  plat::ResetKeyboard();

  bool pair = false;
  for (const auto& r : plat::DrawLog.Records) pair = pair || r.src == &AssetSheet(shLandSparkle);
  EXPECT_EQ(pair, c.rare);
  EXPECT_EQ(MarkIsSet(mlClearVariant0, 0), c.mark0After);
  EXPECT_EQ(MarkIsSet(mlClearVariant0, 1), c.mark1After);
  if (!c.rare) {
    EXPECT_EQ(session->folder.Exists("savedata/brimax.rlt"), c.resultsWritten);
  }
  EXPECT_EQ(MarkIsSet(mlAchievement, acPekoeBigCake), c.rare && c.playMode == pmNormal);
}

// Draws: 160/255 gives 3, 10 gives 0, 110 gives 2, 255 gives 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, BannerChoice,
    ::testing::Values(
        TChoiceCase{"FirstClearIsNormalWhateverTheDraw", pmNormal, false, false, 160, 0, false, true, false, true},
        TChoiceCase{"FirstClearIsNormalEvenWithKey2", pmNormal, false, false, 10, 2, false, true, false, true},
        TChoiceCase{"DrawOf3ShowsTheRareOnce", pmNormal, true, false, 160, 0, true, true, true, true},
        TChoiceCase{"Key2ShowsTheRare", pmNormal, true, true, 10, 2, true, true, true, false},
        TChoiceCase{"Key1WinsOverKey2", pmNormal, true, true, 160, 3, false, true, true, false},
        TChoiceCase{"DrawOf5IsNormal", pmNormal, true, false, 255, 0, false, true, false, false},
        TChoiceCase{"ReplayFollowsTheDrawAlone", pmReplay, false, false, 160, 0, true, false, false, false},
        TChoiceCase{"ReplayReadsNoKey", pmReplay, true, false, 110, 2, false, true, false, false}),
    [](const ::testing::TestParamInfo<TChoiceCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cleartest
