// The opening: its script of frames (phase lengths, the four logo sounds and
// the title track at their frames), the fast logo with Z or X held, the
// skips of the title build-up and their key latch, and the title picture
// chosen with a held digit.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "files/results.h"
#include "frontend/opening.h"
#include "platform/clock.h"
#include "platform/draw_log.h"
#include "platform/keys.h"
#include "program/main_form.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/surfaces.h"
#include "support/needs.h"
#include "title_fixture.h"

namespace titletest {
namespace {

namespace vk = plat::vk;

class OpeningTest : public TitleTest {
 protected:
  void SetUp() override {
    TitleTest::SetUp();
    if (!MakeShownWindow()) BRIMAX_MISSING(harness::Need::Display) << "no window here";
    WatchTrack("brimax.ogg");
    onFrame = [this](int) { phases.push_back(Opening.Phase); };
  }

  void Run() {
    RunOpening();
    Collect();
  }

  // Frames spent in each phase, in order of the phases.
  std::vector<int> PhaseLengths() const {
    std::vector<int> out;
    int last = -1;
    for (int p : phases) {
      if (p != last) out.push_back(0);
      ++out.back();
      last = p;
    }
    return out;
  }

  std::vector<int> phases;
};

TEST_F(OpeningTest, UntouchedOpeningRunsItsWholeScriptAndHandsOverToTheTitle) {
  Run();
  // Logo A1-A7 (272 frames, 6.8 s), then the build-up B1-B5.
  EXPECT_EQ(PhaseLengths(), (std::vector<int>{33, 28, 13, 16, 7, 67, 108, 215, 165, 50, 72, 73}));
  EXPECT_EQ(frame, 847);
  EXPECT_EQ(MainUnit.GameState, gsTitle);
  EXPECT_EQ(MainUnit.FrameCounter, 0);

  // The four logo sounds on channel 7, each once, at its script frame.
  std::map<int, int> soundAt;
  for (const auto& e : effects) {
    EXPECT_EQ(e.channel, 7) << "effect " << e.effect;
    EXPECT_EQ(soundAt.count(e.effect), 0u) << "effect " << e.effect << " played twice";
    soundAt[e.effect] = e.counter;
  }
  EXPECT_EQ(soundAt,
            (std::map<int, int>{{SndOpening1, 58}, {SndOpening2, 100}, {SndOpening3, 122}, {SndOpening4, 138}}));
  // The title track is asked for once, at frame 322 of the clock, in the
  // fade-out: the 216th frame of the logo (frame 215 counted from 0).
  ASSERT_EQ(tracks.size(), 1u);
  EXPECT_EQ(tracks[0].track, "brimax.ogg");
  EXPECT_EQ(tracks[0].counter, 322);
  EXPECT_EQ(phases[tracks[0].frame], opFadeOut);
  EXPECT_EQ(tracks[0].frame, 215);
}

TEST_F(OpeningTest, LogoDrawsRingsBallAndFadingNamesOnWhite) {
  // Watch the frames of clock values 70 (the first rings fade out white), a
  // frame of the disc, and the end of the names' fade-out.
  // By clock value: the frames before the fade-out, and the fade-out (whose
  // clock was set back to 240).
  std::map<int, std::vector<plat::DrawRecord>> at, fade;
  onFrame = [&](int) {
    const int last = phases.empty() ? 0 : phases.back();
    phases.push_back(Opening.Phase);
    if (plat::DrawLogOn() && last < opFadeOut) at[MainUnit.FrameCounter] = plat::DrawLog.Records;
    if (plat::DrawLogOn() && last == opFadeOut) fade[MainUnit.FrameCounter] = plat::DrawLog.Records;
    plat::EnableDrawLog();
  };
  Run();
  plat::DisableDrawLog();

  auto ellipses = [](const std::vector<plat::DrawRecord>& rs) {
    std::vector<plat::DrawRecord> out;
    for (const auto& r : rs)
      if (r.primitive == "DrawEllipse") out.push_back(r);
    return out;
  };
  auto texts = [](const std::vector<plat::DrawRecord>& rs) {
    std::map<std::string, plat::Colour> out;
    for (const auto& r : rs)
      if (r.primitive == "DrawText") out[r.text + "@" + std::to_string(r.args[0])] = r.colour;
    return out;
  };

  // F 70: the tarnov rings at their last frame, white on white, radii
  // 1.15 x 20 and 1.15 x 21 round (73, 140); the name fully faded in.
  ASSERT_TRUE(at.count(70));
  const auto rings = ellipses(at[70]);
  ASSERT_GE(rings.size(), 3u);
  EXPECT_EQ(rings[0].colour, plat::kWhite);
  EXPECT_EQ(rings[0].brushStyle, 1);
  EXPECT_EQ(rings[0].args, (std::vector<int>{73 - 23, 140 - 23, 73 + 23, 140 + 23}));
  EXPECT_EQ(rings[1].args, (std::vector<int>{73 - 24, 140 - 24, 73 + 24, 140 + 24}));
  EXPECT_EQ(rings[2].colour, plat::Rgb(85, 85, 85));  // the ball, drawn after the rings
  EXPECT_EQ(rings[2].brushStyle, 0);
  EXPECT_EQ(rings[2].args[2] - rings[2].args[0], 26);
  EXPECT_EQ(texts(at[70])["tarnov@225"], plat::Rgb(55, 55, 55));

  // In the disc phase the white disc of radius 1.3 (F - 150) covers the ball.
  int discFrame = -1;
  for (const auto& [f, rs] : at)
    if (f > 152 && f <= 165 && discFrame < 0) discFrame = f;
  ASSERT_GT(discFrame, 0);
  bool disc = false;
  for (const auto& r : ellipses(at[discFrame]))
    if (r.colour == plat::kWhite && r.brushStyle == 0) {
      const int radius = static_cast<int>(std::lround(1.3 * (discFrame - 150)));
      EXPECT_EQ(r.args[2] - r.args[0], 2 * radius);
      disc = true;
    }
  EXPECT_TRUE(disc);
  // After 165 the ball is gone.
  for (const auto& [f, rs] : at)
    if (f > 165) {
      for (const auto& r : ellipses(rs)) {
        EXPECT_NE(r.colour, plat::Rgb(85, 85, 85)) << f;
      }
    }

  // The letters of PRESENT appear one by one; in the fade-out each name
  // brightens 5 a frame from its own start and is gone 40 frames later.
  ASSERT_TRUE(fade.count(242));
  for (const auto& [f, rs] : fade) {
    if (f < 242) continue;  // the last frame: the counter is already back at 0
    const auto t = texts(rs);
    if (f <= 240 + 40) {
      ASSERT_TRUE(t.count("tarnov@225")) << f;
      EXPECT_EQ(t.at("tarnov@225"), plat::Rgb(55 + 5 * (f - 240), 55 + 5 * (f - 240), 55 + 5 * (f - 240)));
    }
    if (f > 280) {
      EXPECT_EQ(t.count("tarnov@225"), 0u) << f;
    }
    if (f > 319) {
      EXPECT_TRUE(t.empty()) << f;
    }
  }
  for (const auto& [f, rs] : at) {
    if (f < 142 || f > 200) continue;
    const auto t = texts(rs);
    EXPECT_EQ(t.count("T@504"), f > 178 - 21 ? 1u : 0u) << f;
    EXPECT_EQ(t.count("P@300"), 1u) << f;
  }
}

TEST_F(OpeningTest, BuildUpRevealsTheLogosAndItemsPieceByPiece) {
  // Records of every build-up frame, by phase and frame number in the phase.
  std::map<std::pair<int, int>, std::vector<plat::DrawRecord>> at;
  std::map<int, int> seen;
  onFrame = [&](int) {
    const int last = phases.empty() ? 0 : phases.back();
    phases.push_back(Opening.Phase);
    if (plat::DrawLogOn() && last >= opCurtain) at[{last, seen[last]++}] = plat::DrawLog.Records;
    plat::DisableDrawLog();
    if (Opening.Phase >= opCurtain) plat::EnableDrawLog();
  };
  Run();
  at[{opItems, seen[opItems]++}] = plat::DrawLog.Records;
  plat::DisableDrawLog();

  const plat::Bitmap* bigLogo = &AssetSheet(shBigLogo);
  const plat::Bitmap* piece = &AssetSheet(shLogoPiece);
  auto calls = [](const std::vector<plat::DrawRecord>& rs, const char* what, const plat::Bitmap* src) {
    std::vector<std::vector<int>> out;
    for (const auto& r : rs)
      if (r.primitive == what && r.src == src) out.push_back(r.args);
    return out;
  };
  using V = std::vector<std::vector<int>>;
  // The curtain's first frame: white down to 480 - 2.5.
  bool curtain = false;
  for (const auto& r : at[{opCurtain, 0}])
    if (r.primitive == "DrawBox" && r.colour == plat::kWhite) {
      EXPECT_EQ(r.args, (std::vector<int>{0, 0, 640, 477}));
      curtain = true;
    }
  EXPECT_TRUE(curtain);
  // The big logo's first frame: its bottom row, and that row stretched over
  // everything above it.
  EXPECT_EQ(calls(at[{opBigLogo, 0}], "BlitMasked", bigLogo), (V{{0, 233, 467, 270, 1, 337, 256}}));
  EXPECT_EQ(calls(at[{opBigLogo, 0}], "StretchMasked", bigLogo), (V{{0, 233, 467, 270, 257, 337, 0, 270, 1}}));
  // The second piece starts mirrored (height -124 from y 191) and ends
  // upright, 105 high, in its last frame.
  EXPECT_EQ(calls(at[{opFlip, 0}], "StretchMasked", piece), (V{{0, 208, 312, 306, -124, 317, 191, 306, 104}}));
  EXPECT_EQ(calls(at[{opFlip, 49}], "StretchMasked", piece), (V{{0, 208, 312, 306, 105, 317, 76, 306, 104}}));
  // Stripes: the even columns at once, the odd ones from the middle out.
  EXPECT_EQ(calls(at[{opStripes, 0}], "BlitMasked", piece).size(), 154u + 2u);
  EXPECT_EQ(calls(at[{opStripes, 44}], "BlitMasked", piece).size(), 154u + 2u * 77u);
  // The last frame: everything in place, the three items whole.
  const auto& last = at[{opItems, 72}];
  EXPECT_EQ(calls(last, "BlitMasked", piece), (V{{0, 0, 104, 306, 104, 317, 77}}));
  EXPECT_EQ(calls(last, "BlitMasked", &AssetSheet(shTitleItems)),
            (V{{0, 0, 96, 210, 32, 367, 283}, {216, 0, 96, 168, 32, 389, 343}, {390, 0, 96, 64, 32, 441, 402}}));
  EXPECT_EQ(calls(last, "BlitMasked", &AssetSheet(shSmallLogo)), (V{{0, 0, 32, 136, 32, 404, 169}}));
  // An item halfway through its zoom: item 0 at f 31, 16 high round line 299.
  EXPECT_EQ(calls(at[{opItems, 30}], "StretchMasked", &AssetSheet(shTitleItems)),
            (V{{0, 0, 96, 210, 16, 367, 291, 210, 32}}));
}

TEST_F(OpeningTest, HeldZRunsTheLogoFastAndSkipsTheBuildUpAtOnce) {
  session->input.Hold(vk::Z, 0, 2000);
  std::uint32_t logoEnd = 0;
  const std::uint32_t start = plat::TimeMs();
  onFrame = [&](int) {
    phases.push_back(Opening.Phase);
    if (Opening.Phase == opCurtain && logoEnd == 0) logoEnd = plat::TimeMs();
  };
  Music.MusicStartPhase = 2;
  Run();
  // The logo's 272 frames took about 2 ms each instead of 25.
  EXPECT_EQ(PhaseLengths(), (std::vector<int>{33, 28, 13, 16, 7, 67, 108, 1}));
  ASSERT_NE(logoEnd, 0u);
  EXPECT_LT(logoEnd - start, 272u * 6);
  // The first curtain frame skips, though the key never went up: the music
  // starts at once.
  EXPECT_EQ(MainUnit.GameState, gsTitle);
  EXPECT_EQ(MainUnit.FrameCounter, 0);
  EXPECT_EQ(Input.KeyLatch, 1);
  EXPECT_EQ(Music.MusicStartPhase, 0);
  EXPECT_EQ(tracks.size(), 1u);
}

TEST_F(OpeningTest, UnheldLogoWaitsFullFrames) {
  std::uint32_t logoEnd = 0;
  const std::uint32_t start = plat::TimeMs();
  onFrame = [&](int) {
    phases.push_back(Opening.Phase);
    if (Opening.Phase == opCurtain && logoEnd == 0) logoEnd = plat::TimeMs();
  };
  session->input.Press(vk::Z, 900);  // long after the end
  Run();
  // Every frame but the last of each of the seven phases waits out 25 ms.
  EXPECT_GE(logoEnd - start, (272u - 7u) * 25);
}

TEST_F(OpeningTest, BuildUpSkipWaitsForEveryOpeningKeyToBeReleased) {
  // Logo frames 0-271, the curtain 272-486, the big logo from 487.
  Results.TitleVariantCount = 2;
  session->input.Hold(vk::Digit(3), 260, 560);
  session->input.Hold(vk::Z, 500, 520);  // digit still held: nothing
  session->input.Hold(vk::Z, 600, 605);
  Run();
  EXPECT_EQ(frame, 601);
  EXPECT_EQ(phases.back(), opBigLogo);
  EXPECT_EQ(MainUnit.GameState, gsTitle);
  EXPECT_EQ(Results.TitleVariant, 2);
  EXPECT_EQ(Music.MusicHoldFrames, 0);
}

TEST_F(OpeningTest, ZDuringTheCurtainSkipsEvenWithADigitHeld) {
  session->input.Hold(vk::Digit(1), 260, 400);
  session->input.Press(vk::Z, 300);
  Run();
  EXPECT_EQ(frame, 301);
  EXPECT_EQ(phases.back(), opCurtain);
  EXPECT_EQ(MainUnit.GameState, gsTitle);
}

TEST_F(OpeningTest, LosingFocusFreezesTheScript) {
  std::vector<float> clockAt;
  onFrame = [&](int f) {
    phases.push_back(Opening.Phase);
    clockAt.push_back(Opening.ScriptClock);
    if (f == 100) MainForm.Form->Minimise();
    if (f == 140) {
      MainForm.Form->Restore();
      MainForm.Form->Activate();
    }
  };
  Run();
  if (frame == 847) BRIMAX_MISSING(harness::Need::Display) << "the window never lost focus here";
  const int frozen = frame - 847;
  EXPECT_GE(frozen, 30);
  // While frozen the clock stood still; the script still played whole.
  EXPECT_EQ(clockAt[110], clockAt[120]);
  std::map<int, int> soundAt;
  for (const auto& e : effects) soundAt[e.effect] = e.counter;
  EXPECT_EQ(soundAt,
            (std::map<int, int>{{SndOpening1, 58}, {SndOpening2, 100}, {SndOpening3, 122}, {SndOpening4, 138}}));
  EXPECT_EQ(MainUnit.GameState, gsTitle);
}

TEST_F(OpeningTest, QuitEndsTheOpeningAtOnce) {
  quitAt = 40;
  Run();
  EXPECT_EQ(frame, 41);
  EXPECT_NE(MainUnit.GameState, gsTitle);
}

class TitlePictureChoiceTest : public TitleTest {};

TEST_F(TitlePictureChoiceTest, HeldDigitPicksAnUnlockedPictureAndMarksItOnce) {
  struct Case {
    int count, digit, expected;
    bool written;
  };
  const Case cases[] = {
      {0, 1, 0, false},  // picture 0 needs no unlock and no new mark
      {1, 3, 4, false},  // not unlocked: the start-up choice (4 here) stays
      {2, 3, 2, true},  {4, 5, 4, true}, {3, 5, 4, false}, {4, 0, 4, false},  // no digit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "count " << c.count << " digit " << c.digit);
    plat::ResetKeyboard();
    session->folder.Remove("savedata/brimax.rlt");
    Results = TResultsState{};
    Results.TitleVariant = 4;
    Results.TitleVariantCount = static_cast<std::uint8_t>(c.count);
    if (c.digit) plat::InjectKey(vk::Digit(c.digit), true);
    ChooseTitlePictureByDigit();
    EXPECT_EQ(Results.TitleVariant, c.expected);
    EXPECT_EQ(session->folder.Exists("savedata/brimax.rlt"), c.written);
    if (c.written) {
      EXPECT_TRUE(MarkIsSet(mlTitleVariant, c.expected));
    }
  }
  // A picture seen before is not written again.
  plat::ResetKeyboard();
  session->folder.Remove("savedata/brimax.rlt");
  Results.TitleVariantCount = 4;
  SetResultMark(mlTitleVariant, 2);
  plat::InjectKey(vk::Digit(3), true);
  ChooseTitlePictureByDigit();
  EXPECT_EQ(Results.TitleVariant, 2);
  EXPECT_FALSE(session->folder.Exists("savedata/brimax.rlt"));
  // An entry that holds something other than its marker is not 0 either:
  // it is neither overwritten nor saved.
  plat::ResetKeyboard();
  Results.TitleVariantMarks[3] = 0x5A;
  ASSERT_FALSE(MarkIsSet(mlTitleVariant, 3));
  plat::InjectKey(vk::Digit(4), true);
  ChooseTitlePictureByDigit();
  EXPECT_EQ(Results.TitleVariant, 3);
  EXPECT_EQ(Results.TitleVariantMarks[3], 0x5A);
  EXPECT_FALSE(session->folder.Exists("savedata/brimax.rlt"));
}

}  // namespace
}  // namespace titletest
