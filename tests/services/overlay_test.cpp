// Text and the frame overlay, checked through the draw-call recorder: the
// outlined text, the achievement pop-up's frames, the end of the frame's
// event flags, the frame-rate figure and the replay clock, and the Ctrl key.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "files/results.h"
#include "model/stage_model.h"
#include "platform/clock.h"
#include "platform/draw_log.h"
#include "platform/keys.h"
#include "services/main_unit.h"
#include "services/overlay.h"
#include "services/replay_log.h"
#include "services/surfaces.h"
#include "services_fixture.h"

namespace servicestest {
namespace {

using plat::DrawRecord;

// Texts() with kWhiteText picks out the overlay's figures themselves, and with kGreyOutline their
// outlines, which the tests find one pixel to the left (the "FPS" label white at x 602, grey at
// 601).
const plat::Colour kWhiteText = plat::Rgb(255, 255, 255);
const plat::Colour kGreyOutline = plat::Rgb(68, 68, 68);

// Each test gets fresh modules, the surfaces with the shade strip, and a 1000 by 416 medal sheet
// whose address the pop-up records are matched against.
class OverlayTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    MakeSurfacesWithStrip();
    Surfaces.AssetBitmaps[shMedal] = plat::Bitmap(1000, 416);
  }
  // One overlay frame; the records it made.
  std::vector<DrawRecord> Overlay1() {
    // The log is on only around the one call, so nothing drawn during set-up gets in; the records
    // are returned as a copy.
    plat::EnableDrawLog();
    DrawFrameOverlay();
    plat::DisableDrawLog();
    return plat::DrawLog.Records;
  }
  // The texts drawn in the text colour, as "text@x,y".
  static std::vector<std::string> Texts(const std::vector<DrawRecord>& records, plat::Colour colour) {
    // Only DrawText records of exactly that colour count, written as text, x and y from args[0]
    // and args[1], so an outline at another colour never matches a figure.
    std::vector<std::string> out;
    for (const auto& r : records)
      if (r.primitive == "DrawText" && r.colour == colour)
        out.push_back(r.text + "@" + std::to_string(r.args[0]) + "," + std::to_string(r.args[1]));
    return out;
  }
  static bool Has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  }
};

// The four outlines come left, right, up, down in the outline colour, and the text comes last so
// it sits on top of them; with x 10.5 and y 20 that is (10,20), (12,20), (11,19), (11,21), then
// (11,20).
TEST_F(OverlayTest, OutlinedTextDrawsFourOutlinesThenTheText) {
  plat::EnableDrawLog();
  DrawOutlinedText(12, plat::Rgb(1, 2, 3), plat::Rgb(4, 5, 6), 10.5f, 20.0f, "A");
  plat::DisableDrawLog();
  // Each DrawText is kept as x, y, colour and pixel size, in the order drawn.
  std::vector<std::tuple<int, int, plat::Colour, int>> got;
  for (const auto& r : plat::DrawLog.Records)
    if (r.primitive == "DrawText") got.emplace_back(r.args[0], r.args[1], r.colour, r.size);
  const plat::Colour o = plat::Rgb(4, 5, 6), t = plat::Rgb(1, 2, 3);
  // Halves round away from zero: 9.5 -> 10, 11.5 -> 12, 10.5 -> 11; 12 points are 16 pixels.
  EXPECT_EQ(got, (std::vector<std::tuple<int, int, plat::Colour, int>>{
                     {10, 20, o, 16}, {12, 20, o, 16}, {11, 19, o, 16}, {11, 21, o, 16}, {11, 20, t, 16}}));
  // Nothing while a seek fast-forwards.
  ReplayLog.ReplaySeek = 2;
  // With ReplaySeek at 2, neither the outlined nor the plain text call records anything.
  plat::EnableDrawLog();
  DrawOutlinedText(12, t, o, 0, 0, "A");
  DrawText(12, t, "A", 0, 0);
  plat::DisableDrawLog();
  EXPECT_TRUE(plat::DrawLog.Records.empty());
}

// The first colour is counted as outline and the second as ring; the oval picture fills rows 0 to
// 49 of ScratchBitmap and its mask fills rows 50 to 99, checked over the first 52 columns.
TEST_F(OverlayTest, OutlinedOvalHasItsMaskFiftyRowsBelow) {
  DrawOutlinedOval(plat::Rgb(200, 0, 0), plat::Rgb(0, 200, 0), 8, 8, 40, 38);
  const auto& s = Surfaces.ScratchBitmap;
  int ring = 0, outline = 0;
  for (int y = 0; y < 50; ++y) {
    for (int x = 0; x < 52; ++x) {
      const plat::Colour top = s.At(x, y), mask = s.At(x, y + 50);
      EXPECT_TRUE(top == plat::kBlack || top == plat::Rgb(200, 0, 0) || top == plat::Rgb(0, 200, 0));
      // The mask is black exactly under the drawn ring.
      EXPECT_EQ(mask, top == plat::kBlack ? plat::kWhite : plat::kBlack) << x << "," << y;
      ring += top == plat::Rgb(0, 200, 0);
      outline += top == plat::Rgb(200, 0, 0);
    }
  }
  EXPECT_GT(ring, 0);
  EXPECT_GT(outline, 0);
}

// A seek shows nothing, so the oval's picture is not made either (the intro
// draws one every frame, and a seek runs through the intro).
TEST_F(OverlayTest, OutlinedOvalIsNotMadeWhileSeeking) {
  // The sentinel fill makes any write to the scratch bitmap show up as a changed pixel.
  auto& s = Surfaces.ScratchBitmap;
  std::fill(s.pixels.begin(), s.pixels.end(), plat::Rgb(1, 2, 3));
  const auto before = s.pixels;
  ReplayLog.ReplaySeek = 2;
  DrawOutlinedOval(plat::Rgb(200, 0, 0), plat::Rgb(0, 200, 0), 8, 8, 40, 38);
  ReplayLog.ReplaySeek = 0;
  EXPECT_EQ(s.pixels, before);
}

// The medal record is the BlitMasked from the medal sheet that is 100 wide; the test keeps its
// source x, picture y, mask y and its fixed place at 540,392. Any other draw from the sheet is the
// banner. The banner grows from 7 by 2 at 592,449 (timer 162) to 94 by 31 at 549,434 (timer 150).
// It is a plain 96 by 32 blit at 548,434 at timers 149 and 140, and shrinks again from timer 32 to
// 10 by 3 at timer 20. The medal's source x steps by 100 through the timers.
TEST_F(OverlayTest, AchievementPopupFramesByTimer) {
  struct Case {
    int timer;
    std::vector<int> medal;   // srcX, pictureY, maskY (empty: none)
    std::string bannerKind;   // "", "BlitMasked" or "StretchMasked"
    std::vector<int> banner;  // the banner's record arguments
  };
  const std::vector<Case> cases = {
      {168, {0, 176, 264}, "", {}},
      {163, {100, 176, 264}, "", {}},
      {162, {100, 176, 264}, "StretchMasked", {0, 352, 384, 7, 2, 592, 449, 96, 32}},
      {150, {0, 0, 88}, "StretchMasked", {0, 352, 384, 94, 31, 549, 434, 96, 32}},
      {149, {0, 0, 88}, "BlitMasked", {0, 352, 384, 96, 32, 548, 434}},
      {140, {300, 0, 88}, "BlitMasked", {96, 352, 384, 96, 32, 548, 434}},
      {32, {600, 0, 88}, "StretchMasked", {0, 352, 384, 96, 32, 548, 434, 96, 32}},
      {20, {500, 176, 264}, "StretchMasked", {0, 352, 384, 10, 3, 591, 450, 96, 32}},
      {19, {500, 176, 264}, "", {}},
      {8, {800, 176, 264}, "", {}},
      {1, {900, 176, 264}, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timer);
    Results.AchievementPopupTimer = c.timer;
    const auto records = Overlay1();
    // Each overlay frame takes one from the timer.
    EXPECT_EQ(Results.AchievementPopupTimer, c.timer - 1);
    std::vector<std::vector<int>> medals;
    std::vector<DrawRecord> banners;
    for (const auto& r : records) {
      if (r.src != &Surfaces.AssetBitmaps[shMedal]) continue;
      if (r.primitive == "BlitMasked" && r.args[3] == 100)
        medals.push_back({r.args[0], r.args[1], r.args[2], r.args[5], r.args[6]});
      else
        banners.push_back(r);
    }
    ASSERT_EQ(medals.size(), 1u);
    EXPECT_EQ(medals[0], (std::vector<int>{c.medal[0], c.medal[1], c.medal[2], 540, 392}));
    if (c.bannerKind.empty()) {
      EXPECT_TRUE(banners.empty());
    } else {
      ASSERT_EQ(banners.size(), 1u);
      EXPECT_EQ(banners[0].primitive, c.bannerKind);
      EXPECT_EQ(banners[0].args, c.banner);
    }
  }
  // At 0 nothing from the medal sheet is drawn, and the timer is not taken below 0.
  Results.AchievementPopupTimer = 0;
  for (const auto& r : Overlay1()) EXPECT_NE(r.src, &Surfaces.AssetBitmaps[shMedal]);
  EXPECT_EQ(Results.AchievementPopupTimer, 0);
}

// Traced over two frames: slots 0, 5 and 6 clear at once, and slots 1 and 4 stay set. Slot 3 goes
// 2, 1, 0, and slot 2 holds one frame before it clears.
TEST_F(OverlayTest, FrameEventFlagsEndWithTheFrame) {
  auto& f = Stage.FrameEventFlags;
  f = {1, 1, 1, 2, 1, 1, 1};
  DrawFrameOverlay();
  EXPECT_EQ(f, (std::remove_reference_t<decltype(f)>{0, 1, 1, 1, 1, 0, 0}));
  DrawFrameOverlay();
  EXPECT_EQ(f, (std::remove_reference_t<decltype(f)>{0, 1, 0, 0, 1, 0, 0}));
}

// Each added digit moves the figure 8 pixels left (586, 578, 570), while the "FPS" label stays at
// 602,458.
TEST_F(OverlayTest, FrameRateFigureMovesLeftAsItGrows) {
  Overlay.ShowFps = 1;
  for (auto [value, x] : {std::pair{9, 586}, {10, 578}, {99, 578}, {100, 570}}) {
    Overlay.FpsValue = value;
    // Resetting the window start to now keeps the one-second window from closing during this frame
    // and replacing FpsValue.
    Overlay.FpsWindowStart = plat::TimeMs();
    const auto records = Overlay1();
    const auto texts = Texts(records, kWhiteText);
    EXPECT_TRUE(Has(texts, std::to_string(value) + "@" + std::to_string(x) + ",458")) << value;
    EXPECT_TRUE(Has(texts, "FPS@602,458"));
    EXPECT_TRUE(Has(Texts(records, kGreyOutline), "FPS@601,458"));
  }
  // Not shown when switched off.
  Overlay.ShowFps = 0;
  EXPECT_TRUE(Texts(Overlay1(), kWhiteText).empty());
}

// With Recording at 0 the figure is drawn in yellow with a dark yellow outline one pixel left, and
// no white figure is drawn.
TEST_F(OverlayTest, FrameRateTurnsYellowOnceTheLogHasOverflowed) {
  Overlay.ShowFps = 1;
  Overlay.FpsValue = 40;
  Overlay.FpsWindowStart = plat::TimeMs();
  ReplayLog.Recording = 0;
  const auto records = Overlay1();
  EXPECT_TRUE(Has(Texts(records, plat::Rgb(255, 255, 0)), "40@578,458"));
  EXPECT_TRUE(Has(Texts(records, plat::Rgb(68, 68, 0)), "40@577,458"));
  EXPECT_TRUE(Texts(records, kWhiteText).empty());
}

// The 38 draws 25 ms apart fill 950 ms; the extra 100 ms puts the 39th draw past one second, which
// publishes 38 and starts the count again from 0.
TEST_F(OverlayTest, FrameRateCountsDrawnFramesPerSecond) {
  Overlay.FpsWindowStart = plat::TimeMs();
  for (int i = 0; i < 38; ++i) {
    DrawFrameOverlay();
    plat::AdvanceTestClock(25);
  }
  plat::AdvanceTestClock(100);
  DrawFrameOverlay();
  EXPECT_EQ(Overlay.FpsValue, 38);
  EXPECT_EQ(Overlay.FpsFrames, 0);
  // An empty second shows 1; seeking frames are not counted.
  ReplayLog.ReplaySeek = 2;
  plat::AdvanceTestClock(2000);
  DrawFrameOverlay();
  EXPECT_EQ(Overlay.FpsValue, 38);
  ReplayLog.ReplaySeek = 0;
  DrawFrameOverlay();
  EXPECT_EQ(Overlay.FpsValue, 1);
}

// A replay second is 25 frames: the length of 4625 frames shows as 03:05, drawn digit by digit at
// y 437 from x 583. The position of 18874 frames shows as 12:34 at y 416, with the 24 spare frames
// dropped. The "±" sign and the skip step sit at y 396 and 397, both moving 8 pixels left for each
// extra digit of the step.
TEST_F(OverlayTest, ReplayClockAndSkipStep) {
  Overlay.ShowFps = 1;
  Overlay.FpsValue = 40;
  MainUnit.PlayMode = pmReplay;
  MainUnit.GameState = gsPlay;
  ReplayLog.ReplayLength = (3 * 60 + 5) * 25;        // 03:05
  ReplayLog.ReplayFrame = (12 * 60 + 34) * 25 + 24;  // 12:34
  struct Step {
    int step, plusX, stepX;
  };
  for (Step s : {Step{1, 601, 617}, {10, 593, 609}, {100, 585, 601}, {1000, 577, 593}}) {
    SCOPED_TRACE(s.step);
    ReplayLog.SkipStep = s.step;
    Overlay.FpsWindowStart = plat::TimeMs();
    const auto texts = Texts(Overlay1(), kWhiteText);
    EXPECT_TRUE(Has(texts, "±@" + std::to_string(s.plusX) + ",396"));
    EXPECT_TRUE(Has(texts, std::to_string(s.step) + "@" + std::to_string(s.stepX) + ",397"));
    for (const char* shown :
         {"0@583,437", "3@591,437", ":@601,437", "0@609,437", "5@617,437", "12@583,416", ":@601,416", "34@609,416"})
      EXPECT_TRUE(Has(texts, shown)) << shown;
  }
  // Outside play only the length is shown.
  MainUnit.GameState = gsPause;
  // In the pause state the length is still drawn, but nothing is drawn at the position's row or
  // the skip step's row.
  const auto texts = Texts(Overlay1(), kWhiteText);
  EXPECT_TRUE(Has(texts, "5@617,437"));
  for (const auto& t : texts) {
    EXPECT_EQ(t.find(",416"), std::string::npos) << t;
    EXPECT_EQ(t.find(",396"), std::string::npos) << t;
  }
}

// ShowFps starts at 0. The first frame that sees Ctrl down sets it to 1, a frame with Ctrl still
// down leaves it alone, and the frame that sees it up clears FpsKeyLatch, so the next press turns
// it back to 0.
TEST_F(OverlayTest, CtrlTogglesTheFrameRateOncePerPress) {
  plat::InjectKey(plat::vk::Control, true);
  DrawFrameOverlay();
  EXPECT_EQ(Overlay.ShowFps, 1);
  DrawFrameOverlay();
  EXPECT_EQ(Overlay.ShowFps, 1);
  plat::InjectKey(plat::vk::Control, false);
  DrawFrameOverlay();
  EXPECT_EQ(Overlay.FpsKeyLatch, 0);
  plat::InjectKey(plat::vk::Control, true);
  DrawFrameOverlay();
  EXPECT_EQ(Overlay.ShowFps, 0);
  // A tap between two frames does not count: only a key down now does.
  plat::InjectKey(plat::vk::Control, false);
  DrawFrameOverlay();
  plat::InjectKey(plat::vk::Control, true);
  plat::InjectKey(plat::vk::Control, false);
  DrawFrameOverlay();
  EXPECT_EQ(Overlay.ShowFps, 0);
}

}  // namespace
}  // namespace servicestest
