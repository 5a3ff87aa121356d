// The player inside a warp, and the demonstration overlay: the pulsing
// letters, the turning logo, the character on its back with its marks and
// achievement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/results.h"
#include "frame_fixture.h"
#include "model/stage_model.h"
#include "render/demo_overlay.h"
#include "render/warp_player.h"
#include "services/demo_play.h"
#include "services/main_unit.h"

namespace frametest {
namespace {

std::string Rgb3(int r, int g, int b) {
  return " c" + std::to_string(r) + "/" + std::to_string(g) + "/" + std::to_string(b);
}

// Character 0 at cell (5, 4): standing, shrinking into the warp, gone,
// growing out, standing.
TEST_F(FrameTest, PlayerWarpFrameByFrame) {
  REQUIRE_SHEETS();
  Stage.PlayerX = 5.0f, Stage.PlayerY = 4.0f;
  const std::string depart = "BlitMasked 64,192,224,32,32,160,128";
  const std::string arrive = "BlitMasked 0,640,704,32,32,160,128";
  auto shrink = [](int w, int h, int x, int y, int g, int b) {
    return "StretchSilhouette 64,224,224," + std::to_string(w) + "," + std::to_string(h) + "," + std::to_string(x) +
           "," + std::to_string(y) + ",32,32" + Rgb3(255, g, b);
  };
  auto grow = [](int w, int h, int x, int y, int g, int b) {
    return "StretchSilhouette 0,704,704," + std::to_string(w) + "," + std::to_string(h) + "," + std::to_string(x) +
           "," + std::to_string(y) + ",32,32" + Rgb3(255, g, b);
  };
  const std::vector<std::pair<int, std::string>> frames = {
      {0, depart},
      {1, depart},
      {2, depart},
      {3, shrink(32, 32, 160, 128, 24, 140)},
      {4, shrink(27, 37, 162, 124, 54, 154)},
      {5, shrink(21, 43, 165, 119, 84, 168)},
      {6, shrink(16, 48, 167, 115, 114, 182)},
      {7, shrink(11, 53, 169, 110, 144, 196)},
      {8, shrink(5, 59, 172, 106, 174, 210)},
      {9, ""},
      {10, ""},
      {11, grow(7, 57, 172, 106, 174, 210)},
      {12, grow(12, 52, 169, 110, 144, 196)},
      {13, grow(17, 47, 167, 115, 114, 182)},
      {14, grow(22, 42, 165, 119, 84, 168)},
      {15, grow(27, 37, 162, 124, 54, 154)},
      {16, grow(32, 32, 160, 128, 24, 140)},
      {17, arrive},
      {40, arrive},
  };
  for (const auto& [w, expected] : frames) {
    Stage.WarpFrame = w;
    ForgetDraws();
    DrawPlayerWarp();
    const auto got = Describe(BackRecords());
    if (expected.empty()) {
      EXPECT_TRUE(got.empty()) << w;
    } else {
      EXPECT_EQ(got, std::vector<std::string>{expected}) << w;
      EXPECT_EQ(BackRecords()[0].src, Sheet(shChara0));
    }
  }
  EXPECT_EQ(Stage.WarpFrame, 40) << "the layer changes nothing";
}

// Every character's pictures: departure, shrinking mask, growing mask,
// arrival.
TEST_F(FrameTest, PlayerWarpPicturesByCharacter) {
  REQUIRE_SHEETS();
  struct Row {
    int character, sheet;
    std::string depart, shrinkMask, growMask, arrive;
  };
  const std::vector<Row> rows = {
      {1, 34, "64,576,608", "64,608,608", "0,608,608", "0,576,608"},
      {2, 8, "64,0,32", "64,32,32", "0,228,228", "0,196,228"},
      {3, 14, "32,448,480", "32,480,480", "160,480,480", "160,448,480"},
      {4, 38, "64,736,768", "64,768,768", "0,768,768", "0,736,768"},
  };
  for (const Row& row : rows) {
    Stage.CharacterNo = static_cast<std::uint8_t>(row.character);
    std::vector<std::string> got;
    for (int w : {1, 3, 11, 17}) {
      Stage.WarpFrame = w;
      ForgetDraws();
      DrawPlayerWarp();
      const auto rs = BackRecords();
      ASSERT_EQ(rs.size(), 1u);
      EXPECT_EQ(rs[0].src, SheetOfFile(row.sheet));
      got.push_back(std::to_string(rs[0].args[0]) + "," + std::to_string(rs[0].args[1]) + "," +
                    std::to_string(rs[0].args[2]));
    }
    EXPECT_EQ(got, (std::vector<std::string>{row.depart, row.shrinkMask, row.growMask, row.arrive})) << row.character;
  }
  Stage.CharacterNo = 5;
  ForgetDraws();
  DrawPlayerWarp();
  EXPECT_TRUE(BackRecords().empty());
}

class DemoOverlayTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    MainUnit.PlayMode = pmDemo;
    DemoOverlay.LetterWave = 80;
  }
  // The logo pieces drawn: "sheet width@x".
  std::vector<std::string> Pieces() {
    std::vector<std::string> out;
    for (const auto& r : BackRecords("StretchMasked")) {
      int sheet = -1;
      for (int n : {12, 13, 40, 41})
        if (r.src == SheetOfFile(n)) sheet = n;
      out.push_back(std::to_string(sheet) + " " + std::to_string(r.args[3]) + "@" + std::to_string(r.args[5]) + "," +
                    std::to_string(r.args[6]));
    }
    return out;
  }
};

// Thirteen letters at size 24 across y 240, 16 pixels apart; letter i is
// brightest when LetterWave is 22 + 3(i - 1).
TEST_F(DemoOverlayTest, LettersPulseInAWave) {
  REQUIRE_SHEETS();
  DemoOverlay.LetterWave = 22;
  DrawDemoOverlay();
  // Each letter is drawn outlined: four outline texts, then the text.
  std::vector<plat::DrawRecord> texts;
  for (const auto& r : BackRecords("DrawText")) texts.push_back(r);
  ASSERT_EQ(texts.size(), 65u);
  std::string word;
  for (int i = 0; i < 13; ++i) {
    const auto& t = texts[5 * i + 4];
    word += t.text;
    EXPECT_EQ(t.args, (std::vector<int>{215 + 16 * i, 240}));
    EXPECT_EQ(t.size, 32);
  }
  EXPECT_EQ(word, "DEMONSTRATION");
  EXPECT_EQ(texts[4].colour, plat::Rgb(255, 255, 255));
  EXPECT_EQ(texts[0].colour, plat::Rgb(95, 95, 95));
  EXPECT_EQ(texts[0].args, (std::vector<int>{214, 240}));
  EXPECT_EQ(DemoOverlay.LetterWave, 23);

  // The last letter peaks 36 frames later; the wave wraps at 7740.
  DemoOverlay.LetterWave = 58;
  ForgetDraws();
  DrawDemoOverlay();
  texts = BackRecords("DrawText");
  EXPECT_EQ(texts[64].colour, plat::Rgb(255, 255, 255));
  DemoOverlay.LetterWave = 7739;
  DrawDemoOverlay();
  EXPECT_EQ(DemoOverlay.LetterWave, 0);
}

// The logo turns: front pieces 1-5 stretched about their centre lines,
// then the mirrored back, pieces 5-1, with the character last.
TEST_F(DemoOverlayTest, LogoTurnsFrontAndBack) {
  REQUIRE_SHEETS();
  DemoOverlay.LogoPhase = 33;
  DrawDemoOverlay();
  EXPECT_EQ(Pieces(), (std::vector<std::string>{"12 220@371,7", "13 308@326,61", "12 270@346,163", "12 226@367,184",
                                                "40 136@413,153"}));
  EXPECT_EQ(DemoOverlay.LogoPhase, 34);

  DemoOverlay.LogoPhase = 100;
  DemoOverlay.LogoChara = 7;
  ForgetDraws();
  DrawDemoOverlay();
  EXPECT_EQ(Pieces(), (std::vector<std::string>{"40 -136@549,153", "12 -226@593,184", "12 -270@616,163",
                                                "13 -308@634,61", "12 -220@591,7", "41 -80@523,61"}));
  // Character 7 from its column and row, with its column's mask strip.
  const auto chara = RecordsFrom(Sheet(shLogoCharacters));
  ASSERT_EQ(chara.size(), 1u);
  EXPECT_EQ(chara[0].args, (std::vector<int>{160, 56, 168, -80, 56, 523, 61, 80, 56}));

  // The turn's edges: width 0 at LogoPhase 0 and 67, both fronts.
  for (int phase : {0, 67}) {
    DemoOverlay.LogoPhase = phase;
    ForgetDraws();
    DrawDemoOverlay();
    EXPECT_EQ(Pieces(),
              (std::vector<std::string>{"12 0@481,7", "13 0@480,61", "12 0@481,163", "12 0@480,184", "40 0@481,153"}))
        << phase;
  }
  DemoOverlay.LogoPhase = 12099;
  DrawDemoOverlay();
  EXPECT_EQ(DemoOverlay.LogoPhase, 0);
}

struct ChoiceCase {
  std::string name;
  int logoRandom;  // before the choice
  int nextRandom;  // the generator's next state
  int chara;       // LogoChara chosen
  int mark;        // the mark set
  bool drawn;      // a character is shown on the back
};

class LogoChoiceTest : public DemoOverlayTest, public ::testing::WithParamInterface<ChoiceCase> {};

// At the end of every back half (each positive multiple of 134) the logo's
// own generator picks the next character; each pick sets its mark and
// saves the results.
TEST_P(LogoChoiceTest, PicksTheNextCharacterAndMarksIt) {
  REQUIRE_SHEETS();
  const ChoiceCase& c = GetParam();
  DemoOverlay.LogoPhase = 268;
  DemoOverlay.LogoRandom = c.logoRandom;
  const std::int32_t gameRandom = MainUnit.RandomState = 77;
  DrawDemoOverlay();
  EXPECT_EQ(DemoOverlay.LogoRandom, c.nextRandom);
  EXPECT_EQ(DemoOverlay.LogoChara, c.chara);
  EXPECT_EQ(MainUnit.RandomState, gameRandom) << "the game's generator is untouched";
  for (int m = 0; m < 13; ++m) EXPECT_EQ(MarkIsSet(mlLogoChara, m), m == c.mark) << m;
  EXPECT_TRUE(session->folder.Exists("savedata/brimax.rlt"));
  EXPECT_EQ(RecordsFrom(Sheet(shLogoCharacters)).size(), c.drawn ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Choices, LogoChoiceTest,
                         ::testing::Values(ChoiceCase{"First", 0, 9, 0, 0, true},
                                           ChoiceCase{"Eleven", 213, 210, 11, 11, true},
                                           ChoiceCase{"TwelveIsEmpty", 130, 211, 12, 12, false},
                                           ChoiceCase{"FourteenCountsAsTwelve", 62, 255, 14, 12, false}),
                         [](const auto& info) { return info.param.name; });

// A mark already set is not saved again; the thirteenth mark unlocks the
// achievement in the middle of the next back half.
TEST_F(DemoOverlayTest, AllThirteenMarksUnlockTheAchievement) {
  REQUIRE_SHEETS();
  for (int m = 0; m < 12; ++m) SetResultMark(mlLogoChara, m);
  DemoOverlay.LogoPhase = 134;
  DemoOverlay.LogoRandom = 0;  // picks character 0, already marked
  DrawDemoOverlay();
  EXPECT_FALSE(session->folder.Exists("savedata/brimax.rlt"));
  DemoOverlay.LogoPhase = 100;
  DrawDemoOverlay();
  EXPECT_FALSE(MarkIsSet(mlAchievement, acAllLogoCharacters));
  SetResultMark(mlLogoChara, 12);
  DemoOverlay.LogoPhase = 99;
  DrawDemoOverlay();
  EXPECT_FALSE(MarkIsSet(mlAchievement, acAllLogoCharacters)) << "only at mod 67 = 33";
  DrawDemoOverlay();
  EXPECT_TRUE(MarkIsSet(mlAchievement, acAllLogoCharacters));
}

TEST_F(DemoOverlayTest, NothingOutsideADemo) {
  REQUIRE_SHEETS();
  for (std::uint8_t mode : {pmNormal, pmReplay}) {
    MainUnit.PlayMode = mode;
    DemoOverlay.LogoPhase = 134;
    DemoOverlay.LetterWave = 5;
    DemoOverlay.LogoRandom = 3;
    DrawDemoOverlay();
    EXPECT_TRUE(plat::DrawLog.Records.empty());
    EXPECT_EQ(DemoOverlay.LogoPhase, 134);
    EXPECT_EQ(DemoOverlay.LetterWave, 5);
    EXPECT_EQ(DemoOverlay.LogoRandom, 3);
  }
}

}  // namespace
}  // namespace frametest
