// The staff roll: the masked fade of a role and its name (windows, greys
// and the slanted edge), the handle slots' drawing order, the closing
// messages chosen by progress and rising, the product name and edition, and
// "Fin." with the one frame that arms the key latch.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ending_fixture.h"
#include "files/progress.h"
#include "files/results.h"
#include "frontend/staff_roll.h"
#include "services/input.h"
#include "services/main_unit.h"

namespace endingtest {
namespace {

plat::Colour Grey(int g) { return plat::Rgb(g, g, g); }

class StaffRollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetModules();
    MakeSheets();
  }
  void TearDown() override { ResetModules(); }

  // Draws frame f alone and keeps its records.
  void DrawAt(int f) {
    MainUnit.FrameCounter = f;
    plat::EnableDrawLog();
    DrawStaffRoll();
    plat::DisableDrawLog();
  }

  // The text record of `text` in the last drawn frame.
  static std::optional<plat::DrawRecord> TextRecord(const std::string& text) {
    for (const auto& r : plat::DrawLog.Records)
      if (r.primitive == "DrawText" && r.text == text) return r;
    return std::nullopt;
  }
  // The records that follow the text record of `text`, up to the next text.
  static std::vector<plat::DrawRecord> MaskAfter(const std::string& text) {
    std::vector<plat::DrawRecord> out;
    bool in = false;
    for (const auto& r : plat::DrawLog.Records) {
      if (r.primitive == "TextOut") continue;  // the text layer's own record
      if (r.primitive == "DrawText") {
        if (in) break;
        in = r.text == text;
        continue;
      }
      if (in) out.push_back(r);
    }
    return out;
  }
};

TEST_F(StaffRollTest, ARoleAndItsNameFadeInShowAndFadeOutInTheirWindows) {
  const struct {
    int f;
    const char* text;
    int grey;  // -1: not drawn
  } cases[] = {
      {879, "企画", -1},
      {880, "企画", 55},
      {930, "企画", 255},
      {931, "企画", 255},
      {1097, "企画", 255},
      {1147, "企画", 55},
      {1148, "企画", -1},
      {941, "tarnov ＆ Kesh Varro", -1},
      {942, "tarnov ＆ Kesh Varro", 55},
      {1208, "tarnov ＆ Kesh Varro", 59},
      {1209, "tarnov ＆ Kesh Varro", -1},
      {1260, "プログラム", 55},
      {4300 + 267, "管理責任者", 55},
  };
  for (const auto& c : cases) {
    DrawAt(c.f);
    const auto r = TextRecord(c.text);
    if (c.grey < 0) {
      EXPECT_FALSE(r.has_value()) << c.text << " at " << c.f;
      continue;
    }
    ASSERT_TRUE(r.has_value()) << c.text << " at " << c.f;
    EXPECT_EQ(r->colour, Grey(c.grey)) << c.text << " at " << c.f;
  }
  // Roles above names: both are on the screen together for a while.
  DrawAt(1000);
  ASSERT_TRUE(TextRecord("企画") && TextRecord("tarnov ＆ Kesh Varro"));
  EXPECT_EQ(TextRecord("企画")->args, (std::vector<int>{65, 331}));
  EXPECT_EQ(TextRecord("tarnov ＆ Kesh Varro")->args, (std::vector<int>{90, 397}));
}

TEST_F(StaffRollTest, TheSlantedEdgeUncoversThenCoversFromLeftToRight) {
  // Role 1 (v 3.4, X 65, box end 235), 10 frames into its fade-in: the edge
  // stands at 65 + 34 = 99 and hides everything right of it.
  DrawAt(890);
  auto mask = MaskAfter("企画");
  ASSERT_EQ(mask.size(), 2u);
  EXPECT_EQ(mask[0].primitive, "DrawBox");
  EXPECT_EQ(mask[0].args, (std::vector<int>{99, 333, 235, 373}));
  EXPECT_EQ(mask[0].colour, plat::kBlack);
  EXPECT_EQ(mask[1].primitive, "FillTriangle");
  EXPECT_EQ(mask[1].args, (std::vector<int>{39, 373, 99, 333, 99, 373, 99, 373}));
  // 10 frames into its fade-out the edge has moved 34 pixels from 5 and
  // hides everything left of it.
  DrawAt(880 + 227);
  mask = MaskAfter("企画");
  ASSERT_EQ(mask.size(), 2u);
  EXPECT_EQ(mask[0].args, (std::vector<int>{5, 333, 39, 373}));
  EXPECT_EQ(mask[1].args, (std::vector<int>{99, 333, 39, 333, 39, 373, 39, 373}));
  // In the white frames nothing covers it.
  DrawAt(1000);
  EXPECT_TRUE(MaskAfter("企画").empty());
}

TEST_F(StaffRollTest, HandleSlotsKeepTheirOwnMasksAndFadeOutInTheOrder4231) {
  auto order = [] {
    std::vector<std::string> out;
    for (const auto& t : TextsDrawn())
      if (t != "パズル品質向上チーム") out.push_back(t);
    return out;
  };
  DrawAt(4100);
  const std::vector<std::string> inOrder = order();
  // The team's four handles, slots 1-4, each at its own place.
  ASSERT_EQ(inOrder, (std::vector<std::string>{"Mirelda K", "pollux86", "Yuzuh", "Odo Banner"}));
  const std::vector<int> places[4] = {{87, 382}, {362, 382}, {87, 427}, {362, 427}};
  for (int i = 0; i < 4; ++i) {
    const auto r = TextRecord(inOrder[static_cast<std::size_t>(i)]);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->args, places[i]) << inOrder[static_cast<std::size_t>(i)];
    EXPECT_EQ(r->colour, plat::kWhite);
  }
  DrawAt(3982 + 220);
  const std::vector<std::string> outOrder = order();
  EXPECT_EQ(outOrder, (std::vector<std::string>{inOrder[3], inOrder[1], inOrder[2], inOrder[0]}));
  // Slot 2's fade-out box starts at its own 362, not 60 left of its edge:
  // 10 frames in, the box spans 302 + 55 = 357 .. 362.
  DrawAt(3982 + 227);
  const auto mask = MaskAfter(inOrder[1]);
  ASSERT_FALSE(mask.empty());
  EXPECT_EQ(mask[0].args, (std::vector<int>{357, 384, 362, 424}));
  // Every handle is short and they are gone after s + 266.
  for (const auto& h : inOrder) EXPECT_LE(h.size(), 10u);
  DrawAt(3982 + 267);
  EXPECT_TRUE(order().empty());
}

TEST_F(StaffRollTest, ProgressChoosesTheClosingLinesAndTheyRiseHalfAPixelAFrame) {
  const struct {
    int extraOpen, clears, achievements;
    const char* first;  // nullptr: no progress lines
  } cases[] = {
      {0, 39, 40, "ステージクリア数が40を超えると"},
      {0, 40, 0, "ステージクリア数が40を超えたため"},
      {1, 54, 40, "「PLAY」にカーソルを合わせて、“SHIFTキー” & “Mキー” & “Pキー”"},
      {1, 55, 39, "「PLAY」にカーソルを合わせて、“SHIFTキー” & “Mキー” & “Pキー”"},
      {1, 55, 40, "TovariBrimax本編の全制覇を達成しました！"},
      {2, 55, 40, nullptr},
  };
  for (const auto& c : cases) {
    const auto lines = EndingProgressLines(c.extraOpen, c.clears, c.achievements);
    if (c.first == nullptr) {
      EXPECT_TRUE(lines[0].empty() && lines[1].empty() && lines[2].empty());
      continue;
    }
    EXPECT_EQ(lines[0], c.first) << c.extraOpen << "/" << c.clears << "/" << c.achievements;
    // The frame reads the progress as it is now.
    Progress.ExtraOpen = static_cast<std::uint8_t>(c.extraOpen);
    Progress.ClearCount = static_cast<std::uint8_t>(c.clears);
    Results.AchievementCount = static_cast<std::uint8_t>(c.achievements);
    DrawAt(4780 + 101);
    const auto r = TextRecord(c.first);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->args, (std::vector<int>{30, 387})) << "437 - 50.5, halves away from zero";
    EXPECT_EQ(r->colour, plat::kWhite);
  }
  // Fade-in and fade-out greys of a fixed line.
  DrawAt(4675);
  EXPECT_EQ(TextRecord("エンディング到達、おめでとうございます。")->colour, Grey(5));
  DrawAt(4675 + 219);
  EXPECT_EQ(TextRecord("エンディング到達、おめでとうございます。")->colour, Grey(10));
  DrawAt(4675 + 220);
  EXPECT_FALSE(TextRecord("エンディング到達、おめでとうございます。").has_value());
}

TEST_F(StaffRollTest, ProductNameAndEditionSpellThemselvesOut) {
  DrawAt(5261);
  auto t = TextRecord("T");
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(t->args, (std::vector<int>{43, 317}));
  EXPECT_EQ(t->size, 89) << "67 pt";
  EXPECT_EQ(t->colour, Grey(0));
  // Mid-way through the edition: glyph 0 settled, glyph 9 not begun.
  DrawAt(5330);
  EXPECT_TRUE(TextRecord("v").has_value());
  EXPECT_FALSE(TextRecord("ver.Brimax").has_value());
  // From 5362 the edition is one string; the name's letters stay.
  DrawAt(5400);
  ASSERT_TRUE(TextRecord("ver.Brimax").has_value());
  EXPECT_EQ(TextRecord("ver.Brimax")->args, (std::vector<int>{191, 364}));
  EXPECT_EQ(TextRecord("T")->args, (std::vector<int>{59, 319}));
  EXPECT_EQ(TextRecord("T")->colour, plat::kWhite);
}

TEST_F(StaffRollTest, FinFadesInAndOnlyItsFirstWhiteFrameArmsTheKeyLatch) {
  const struct {
    int f;
    int grey;  // -1: not drawn
    int latch;
  } cases[] = {{5368, -1, 0}, {5369, 9, 0}, {5410, 255, 0}, {5411, 255, 1}, {5412, 255, 0}, {11866, 255, 0}};
  for (const auto& c : cases) {
    Input.KeyLatch = 0;
    DrawAt(c.f);
    const auto fin = TextRecord("Fin.");
    EXPECT_EQ(Input.KeyLatch, c.latch) << "frame " << c.f;
    if (c.grey < 0) {
      EXPECT_FALSE(fin.has_value());
      continue;
    }
    ASSERT_TRUE(fin.has_value()) << "frame " << c.f;
    EXPECT_EQ(fin->colour, c.f >= 5411 ? plat::kWhite : Grey(c.grey));
    const auto lines = RecordsOf("DrawLine");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].args, (std::vector<int>{269, 465, 371, 465}));
    EXPECT_EQ(lines[0].colour, fin->colour);
  }
}

}  // namespace
}  // namespace endingtest
