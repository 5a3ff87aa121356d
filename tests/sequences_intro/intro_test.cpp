// The stage intro: the letter banner and the caption loop frame by frame,
// the hand-over to play (the start cell, the replay log's entry 0 and the
// playback latches), the pause menu inside the intro, and the early ways
// out (a menu choice, a key that ends a demonstration, a quit request).
#include "sequences/intro.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/stage_model.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "program/main_loop.h"
#include "render/stage_frame.h"
#include "seq_fixture.h"
#include "sequences/intro_banner.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/pause_menu.h"
#include "services/replay_log.h"
#include "services/screens.h"
#include "services/surfaces.h"

namespace seqtest {
namespace {

namespace vk = plat::vk;

constexpr int kBannerFrames = 48;
constexpr int kCaptionFrames = 161;
constexpr int kBigFont = 40;  // 30 points

class IntroTest : public SequenceTest {
 protected:
  void SetUp() override {
    SequenceTest::SetUp();
    InstallPauseScreens();
    MainUnit.GameState = gsStageIntro;
    Stage.StageNo = 6;
    SetFieldWithStart(3, 13);
    LogRestartFresh();
    // Left over from an earlier play: the hand-over must reset entry 0.
    ReplayLog.ReplayKeys[0] = 0x10;
    ReplayLog.ReplayRuns[0] = 7;
  }

  // The 40-pixel outlined texts of one frame (the banner and the label).
  static std::vector<TOutlined> BigTexts(const TFrameRecord& f) {
    std::vector<TOutlined> out;
    for (const auto& t : OutlinedTexts(f.Draws))
      if (t.Size == kBigFont) out.push_back(t);
    return out;
  }
};

struct TBannerCase {
  int frame;            // frame of the intro, from 0
  const char* settled;  // nullptr: none
  const char* falling;  // nullptr: none
  int fallX, fallY, fallGrey, fallOutline;
};

TEST_F(IntroTest, BannerBuildsTheWordLetterByLetterThenCaptionsFollowAndPlayStarts) {
  REQUIRE_WINDOW();
  std::vector<std::uint32_t> starts;
  Run(RunStageIntro, [&](int) { starts.push_back(plat::TimeMs()); });

  ASSERT_EQ(Frames.size(), static_cast<std::size_t>(kBannerFrames + kCaptionFrames));

  const TBannerCase cases[] = {
      {0, nullptr, nullptr, 0, 0, 0, 0},      {11, nullptr, nullptr, 0, 0, 0, 0},
      {12, nullptr, "S", 212, 190, 0, 0},     {17, nullptr, "S", 212, 200, 200, 55},
      {18, "S", "T", 252, 190, 0, 0},         {27, "S T", "A", 292, 196, 120, 33},
      {36, "S T A G", "E", 372, 190, 0, 0},   {42, "S T A G E", nullptr, 0, 0, 0, 0},
      {47, "S T A G E", nullptr, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame);
    const auto texts = BigTexts(Frames[c.frame]);
    std::size_t k = 0;
    if (c.settled) {
      ASSERT_GT(texts.size(), k);
      EXPECT_EQ(texts[k].Text, c.settled);
      EXPECT_EQ(texts[k].X, 212);
      EXPECT_EQ(texts[k].Y, 202);
      EXPECT_EQ(texts[k].TextColour, plat::kWhite);
      EXPECT_EQ(texts[k].OutlineColour, Grey(68));
      ++k;
    }
    if (c.falling) {
      ASSERT_GT(texts.size(), k);
      EXPECT_EQ(texts[k].Text, c.falling);
      EXPECT_EQ(texts[k].X, c.fallX);
      EXPECT_EQ(texts[k].Y, c.fallY);
      EXPECT_EQ(texts[k].TextColour, Grey(c.fallGrey));
      EXPECT_EQ(texts[k].OutlineColour, Grey(c.fallOutline));
      ++k;
    }
    EXPECT_EQ(texts.size(), k);
  }

  // The banner lies over the HUD's texts.
  const auto all = OutlinedTexts(Frames[30].Draws);
  int hudAt = -1, bannerAt = -1;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].Text == "STAGE") hudAt = static_cast<int>(i);
    if (all[i].Size == kBigFont && bannerAt < 0) bannerAt = static_cast<int>(i);
  }
  ASSERT_GE(hudAt, 0);
  EXPECT_GT(bannerAt, hudAt);

  // The last banner frame is not waited out: the captions start at once.
  EXPECT_GE(starts[kBannerFrames - 1] - starts[kBannerFrames - 2], 25u);
  EXPECT_LT(starts[kBannerFrames] - starts[kBannerFrames - 1], 25u);

  // Captions: the label of stage 7 with the ring halves round it; at
  // caption frame 8 the ring narrows, so its left half is behind the label.
  const TFrameRecord& c8 = Frames[kBannerFrames + 8];
  const auto rings = Of(c8.Draws, "BlitMasked");
  std::vector<std::vector<int>> ringBlits;
  for (const auto& r : rings)
    if (r.src == &Surfaces.ScratchBitmap) ringBlits.push_back(r.args);
  ASSERT_EQ(ringBlits.size(), 2u);
  EXPECT_EQ(ringBlits[0], (std::vector<int>{0, 0, 50, 26, 50, 406, 196}));
  EXPECT_EQ(ringBlits[1], (std::vector<int>{26, 0, 50, 26, 50, 432, 196}));
  const auto label = BigTexts(c8);
  ASSERT_EQ(label.size(), 2u);
  EXPECT_EQ(label[1].Text, " 7");
  EXPECT_EQ(label[1].X, 402);
  // The bare stage at the end: no caption layer.
  EXPECT_TRUE(BigTexts(Frames[kBannerFrames + 132]).empty());
  EXPECT_TRUE(BigTexts(Frames.back()).empty());

  // The hand-over.
  EXPECT_EQ(MainUnit.GameState, gsPlay);
  EXPECT_EQ(CellAt(3, 13), tcEmpty);
  EXPECT_EQ(ReplayLog.ReplayKeys[0], 0);
  EXPECT_EQ(ReplayLog.ReplayRuns[0], 0);
  EXPECT_EQ(ReplayLog.ReplayStartLatch, 0);
  // The intro's frames are not logged.
  EXPECT_EQ(ReplayLog.ReplayPos, 0);
}

struct TCaptionCase {
  int f;
  plat::Colour text, outline;
  bool wordFaded;  // "S T A G E" in the caption colours, else white on 68
  // Ring blits as (source x, destination x), in drawing order.
  std::vector<std::pair<int, int>> ring;
};

// The colours of the fade and the ring's halves round the label, frame by
// frame of the caption loop.
TEST_F(IntroTest, CaptionLayerFadesAndTurnsTheRingAroundTheLabel) {
  const std::pair<int, int> back0{26, 432}, front0{0, 406};  // ring widening
  const std::pair<int, int> back1{0, 406}, front1{26, 432};  // ring narrowing
  const std::pair<int, int> whole{0, 406};
  const TCaptionCase cases[] = {
      {0, Grey(0), Grey(0), false, {whole}},
      {3, Grey(30), Grey(8), false, {back0, front0}},
      {10, Grey(100), Grey(27), false, {back1, front1}},
      {13, Grey(130), Grey(34), false, {whole}},
      {14, Grey(140), Grey(37), false, {whole}},
      {25, Grey(250), Grey(66), false, {back1, front1}},
      {26, plat::kWhite, Grey(68), false, {back1, front1}},
      {100, plat::kWhite, Grey(68), false, {back0, front0}},
      {101, Grey(247), Grey(66), true, {back0, front0}},
      {131, Grey(7), Grey(1), true, {back0, front0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.f);
    plat::EnableDrawLog();
    DrawIntroCaptions(c.f, (c.f / 7) % 2);
    plat::DisableDrawLog();
    const auto records = plat::DrawLog.Records;
    const auto texts = OutlinedTexts(records);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].Text, "S T A G E");
    EXPECT_EQ(texts[0].TextColour, c.wordFaded ? c.text : plat::kWhite);
    EXPECT_EQ(texts[0].OutlineColour, c.wordFaded ? c.outline : Grey(68));
    EXPECT_EQ(texts[1].Text, " 7");
    EXPECT_EQ(texts[1].TextColour, c.text);
    EXPECT_EQ(texts[1].OutlineColour, c.outline);

    // The back half before the label, the front half after it.
    std::vector<std::pair<int, int>> ring;
    std::vector<int> ringWidths;
    int labelAt = -1, firstRing = -1, lastRing = -1;
    for (std::size_t i = 0; i < records.size(); ++i) {
      const auto& r = records[i];
      if (r.primitive == "BlitMasked" && r.src == &Surfaces.ScratchBitmap) {
        ring.push_back({r.args[0], r.args[5]});
        ringWidths.push_back(r.args[3]);
        if (firstRing < 0) firstRing = static_cast<int>(i);
        lastRing = static_cast<int>(i);
      }
      if (r.primitive == "DrawText" && r.text == " 7") labelAt = static_cast<int>(i);
    }
    EXPECT_EQ(ring, c.ring);
    for (int w : ringWidths) EXPECT_EQ(w, ring.size() == 1 ? 52 : 26);
    if (ring.size() == 2) {
      EXPECT_LT(firstRing, labelAt);
    }
    EXPECT_GT(lastRing, labelAt);
  }
  // From frame 132 on nothing of the layer is drawn.
  plat::EnableDrawLog();
  DrawIntroCaptions(132, 0);
  DrawIntroCaptions(160, 1);
  plat::DisableDrawLog();
  EXPECT_TRUE(plat::DrawLog.Records.empty());
}

struct TLabelCase {
  std::uint8_t stageNo;
  std::uint8_t playMode;
  const char* maker;
  const char* player;
  const char* label;
  int labelX;
  std::vector<std::pair<std::string, int>> names;  // text, y (x is 223)
};

TEST_F(IntroTest, LabelShowsStageNumberOrPlayModeLetterAndTheFileNames) {
  const TLabelCase cases[] = {
      {0, pmNormal, "", "", " 1", 402, {}},
      {6, pmNormal, "", "", " 7", 402, {}},
      {8, pmNormal, "", "", " 9", 402, {}},
      {9, pmNormal, "", "", " 10", 392, {}},
      {54, pmNormal, "", "", " 55", 392, {}},
      {FileStageNo, pmNormal, "Ann", "", "E", 422, {{"Maker: Ann", 249}}},
      {FileStageNo, pmReplay, "Ann", "Bob", "R", 422, {{"Maker:  Ann", 249}, {"Player: Bob", 272}}},
      {FileStageNo, pmDemo, "", "Bob", "D", 422, {{"Player: Bob", 249}}},
      {FileStageNo, pmNormal, "", "", "E", 422, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Stage.StageNo = c.stageNo;
    MainUnit.PlayMode = c.playMode;
    Stage.StageMaker = c.maker;
    Stage.ReplayPlayer = c.player;
    plat::EnableDrawLog();
    DrawIntroCaptions(50, 1);
    plat::DisableDrawLog();
    const auto texts = OutlinedTexts(plat::DrawLog.Records);
    ASSERT_EQ(texts.size(), c.names.size() + 2);
    for (std::size_t k = 0; k < c.names.size(); ++k) {
      EXPECT_EQ(texts[k].Text, c.names[k].first);
      EXPECT_EQ(texts[k].X, 223);
      EXPECT_EQ(texts[k].Y, c.names[k].second);
      EXPECT_EQ(texts[k].Size, 16);
    }
    EXPECT_EQ(texts.back().Text, c.label);
    EXPECT_EQ(texts.back().X, c.labelX);
    EXPECT_EQ(texts.back().Y, 202);
  }
}

struct THandOverCase {
  const char* name;
  std::uint8_t playMode;
  std::uint8_t keyLatch;
  std::uint8_t startLatch;
  std::vector<std::uint8_t> keys;
  std::vector<std::int32_t> runs;
  // Expected.
  std::uint8_t z, x, esc, latchAfter, deviceLatch;
};

// The hand-over lines the key latches up with the recording: the first play
// frame's Z, X and Esc come from entry 1 when entry 0 runs no frames.
TEST_F(IntroTest, HandOverInAReplayOrDemoTakesTheFirstPlayFramesKeysFromTheLog) {
  constexpr std::uint8_t Z = 0x10, X = 0x20, Esc = 0x80, Right = 0x02;
  const THandOverCase cases[] = {
      {"replay X", pmReplay, 1, 0, {0, X | Right, 0}, {0, 5, ReplayEndMark}, 0, 1, 0, 0, 1},
      {"demo Z Esc", pmDemo, 0, 1, {0, Z | Esc, 0}, {0, 5, ReplayEndMark}, 1, 0, 1, 1, 0},
      {"entry 0 runs", pmReplay, 0, 0, {0, Z | X | Esc, 0}, {3, 5, ReplayEndMark}, 0, 0, 0, 0, 0},
      {"no entry 1", pmReplay, 1, 1, {Z}, {0}, 0, 0, 0, 1, 1},
      {"empty log", pmDemo, 0, 0, {}, {}, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetFieldWithStart(4, 9);
    MainUnit.GameState = gsStageIntro;
    MainUnit.PlayMode = c.playMode;
    Input = TInputState{};
    Input.InputZ = Input.InputX = Input.InputEsc = 1;
    Input.KeyLatch = c.keyLatch;
    ReplayLog.ReplayStartLatch = c.startLatch;
    ReplayLog.ReplayKeys = c.keys;
    ReplayLog.ReplayRuns = c.runs;
    HandOverToPlay();
    EXPECT_EQ(Input.InputZ, c.z);
    EXPECT_EQ(Input.InputX, c.x);
    EXPECT_EQ(Input.InputEsc, c.esc);
    EXPECT_EQ(Input.KeyLatch, c.latchAfter);
    EXPECT_EQ(ReplayLog.ReplayDeviceLatch, c.deviceLatch);
    // The loaded log is kept as it is.
    EXPECT_EQ(ReplayLog.ReplayKeys, c.keys);
    EXPECT_EQ(ReplayLog.ReplayRuns, c.runs);
    EXPECT_EQ(CellAt(4, 9), tcEmpty);
    EXPECT_EQ(MainUnit.GameState, gsPlay);
  }
}

TEST_F(IntroTest, HandOverInNormalPlayStartsTheLogAndKeepsAHeldKeysLatch) {
  for (std::uint8_t latch : {0, 1}) {
    SCOPED_TRACE(static_cast<int>(latch));
    Input.KeyLatch = latch;
    ReplayLog.ReplayKeys = {0x10, 0x20};
    ReplayLog.ReplayRuns = {9, 4};
    HandOverToPlay();
    EXPECT_EQ(ReplayLog.ReplayKeys[0], 0);
    EXPECT_EQ(ReplayLog.ReplayRuns[0], 0);
    EXPECT_EQ(ReplayLog.ReplayStartLatch, latch);
    EXPECT_EQ(Input.KeyLatch, latch);
  }
  // An empty log gets its entry 0.
  ReplayLog.ReplayKeys.clear();
  ReplayLog.ReplayRuns.clear();
  HandOverToPlay();
  ASSERT_EQ(ReplayLog.ReplayKeys.size(), 1u);
  ASSERT_EQ(ReplayLog.ReplayRuns.size(), 1u);
  EXPECT_EQ(ReplayLog.ReplayRuns[0], 0);
}

// Esc during letter step 4 opens the menu; the banner holds while it is
// open and goes on with the same letter once it is closed, and the intro is
// never taken for play meanwhile.
TEST_F(IntroTest, PauseMenuFreezesTheBannerAndClosingItContinuesIt) {
  REQUIRE_WINDOW();
  session->input.Hold(vk::Escape, 26, 27).Hold(vk::X, 30, 31);
  Run(RunStageIntro);

  ASSERT_EQ(Frames.size(), static_cast<std::size_t>(kBannerFrames + kCaptionFrames + 4));
  EXPECT_EQ(Frames[26].PauseMenuOpen, 1);
  EXPECT_EQ(Frames[26].Effects, (std::vector<int>{SndPause}));
  for (int i = 26; i <= 30; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Frames[i].IntroStep, 4);
    EXPECT_EQ(Frames[i].IntroFrame, 3);
    EXPECT_EQ(Frames[i].GameState, gsStageIntro);
  }
  EXPECT_EQ(Frames[30].PauseMenuOpen, 0);
  EXPECT_EQ(Frames[30].Effects, (std::vector<int>{SndPause}));
  // No stage drawing while the menu is open; the letter resumes where it
  // stood (frame 3 of "A").
  EXPECT_TRUE(BigTexts(Frames[28]).empty());
  const auto resumed = BigTexts(Frames[31]);
  ASSERT_EQ(resumed.size(), 2u);
  EXPECT_EQ(resumed[1].Text, "A");
  EXPECT_EQ(resumed[1].Y, 196);
  EXPECT_EQ(MainUnit.GameState, gsPlay);
  EXPECT_EQ(CellAt(3, 13), tcEmpty);
}

// A key held from the previous screen: Esc opens nothing until Z, X and Esc
// have all been released once.
TEST_F(IntroTest, HeldLatchKeepsTheMenuShutUntilTheKeysAreReleased) {
  REQUIRE_WINDOW();
  Input.KeyLatch = 1;
  session->input.Hold(vk::Escape, 0, 5).Hold(vk::Escape, 8, 8).Hold(vk::X, 12, 12);
  Run(RunStageIntro);
  for (int i = 0; i <= 5; ++i) EXPECT_EQ(Frames[i].PauseMenuOpen, 0) << i;
  EXPECT_EQ(Frames[8].PauseMenuOpen, 1);
  EXPECT_EQ(MainUnit.GameState, gsPlay);
}

// In a replay the intro offers the in-stage menu; its retry restarts the
// replayed stage from the stored seed and the intro returns without the
// hand-over, the loaded log untouched.
TEST_F(IntroTest, ReplayRetryFromTheIntroMenuRestartsWithTheStoredSeed) {
  REQUIRE_WINDOW();
  MainUnit.PlayMode = pmReplay;
  Stage.StageNo = FileStageNo;
  MainUnit.RandomSeed = 77;
  MainUnit.RandomState = 3;
  const std::vector<std::uint8_t> keys{0, 0x20, 0};
  const std::vector<std::int32_t> runs{0, 5, ReplayEndMark};
  ReplayLog.ReplayKeys = keys;
  ReplayLog.ReplayRuns = runs;
  int setups = 0;
  Screens.SetupStage = [&] { ++setups; };
  // Up from Resume wraps to Title (no Save replay in a replay), Up again to
  // Stage select, Up to Retry.
  session->input.Press(vk::Escape, 5).Press(vk::Up, 7).Press(vk::Up, 9).Press(vk::Up, 11).Press(vk::Z, 13);
  Run(RunStageIntro);

  EXPECT_EQ(MainUnit.GameState, gsStartStage);
  EXPECT_EQ(setups, 1);
  EXPECT_EQ(MainUnit.RandomState, RandomStateFromSeed(77));
  EXPECT_EQ(ReplayLog.ReplayKeys, keys);
  EXPECT_EQ(ReplayLog.ReplayRuns, runs);
  EXPECT_LT(Frames.size(), 100u);
}

// In a demonstration Esc opens no menu; any real key ends the demonstration
// through the interrupt check, and the intro returns without playing.
TEST_F(IntroTest, AKeyInADemonstrationEndsItWithoutTheHandOver) {
  REQUIRE_WINDOW();
  MainUnit.PlayMode = pmDemo;
  Stage.StageNo = FileStageNo;
  MainUnit.SavedStageNo = 12;
  ReplayLog.ReplayKeys = {0, 0x10};
  ReplayLog.ReplayRuns = {0, 40};
  session->input.Press(vk::Escape, 20, 3);
  Run(RunStageIntro);

  for (const auto& f : Frames) EXPECT_EQ(f.PauseMenuOpen, 0);
  EXPECT_EQ(MainUnit.GameState, gsTitle);
  EXPECT_EQ(MainUnit.PlayMode, pmNormal);
  EXPECT_EQ(Stage.StageNo, 12);
  // The hand-over did not run: the start cell stays, the log is untouched.
  EXPECT_EQ(CellAt(3, 13), tcStart);
  EXPECT_EQ(ReplayLog.ReplayKeys, (std::vector<std::uint8_t>{0, 0x10}));
  EXPECT_EQ(Input.InputZ, 0);
}

// A quit request ends the banner and skips the captions, but the hand-over
// still runs so that the main loop finds play set up.
TEST_F(IntroTest, QuitEndsTheLoopsButStillHandsOver) {
  REQUIRE_WINDOW();
  Run(RunStageIntro, [](int n) {
    if (n == 10) MainUnit.QuitRequested = 1;
  });
  EXPECT_EQ(Frames.size(), 11u);
  EXPECT_EQ(MainUnit.GameState, gsPlay);
  EXPECT_EQ(CellAt(3, 13), tcEmpty);
  EXPECT_EQ(ReplayLog.ReplayRuns[0], 0);

  // Already quitting: no frame at all, only the hand-over.
  SetFieldWithStart(3, 13);
  MainUnit.GameState = gsStageIntro;
  Run(RunStageIntro);
  EXPECT_TRUE(Frames.empty());
  EXPECT_EQ(MainUnit.GameState, gsPlay);
  EXPECT_EQ(CellAt(3, 13), tcEmpty);
}

// Through the main loop: the intro runs inside one main-loop frame once the
// opening wipe is over, and that frame's key-release check sees the first
// play frame's keys of a replay, so a latch recorded as held stays held
// only while the recording holds a key.
TEST_F(IntroTest, MainLoopFrameRunsTheIntroAndItsKeyCheckSeesTheRecordedKeys) {
  REQUIRE_WINDOW();
  InstallIntroSequenceScreens();
  for (std::uint8_t firstKeys : {std::uint8_t{0x20}, std::uint8_t{0x02}}) {
    SCOPED_TRACE(static_cast<int>(firstKeys));
    SetFieldWithStart(3, 13);
    MainUnit.GameState = gsStageIntro;
    MainUnit.PlayMode = pmReplay;
    Stage.StageNo = FileStageNo;
    ReplayLog.ReplayStartLatch = 1;
    ReplayLog.ReplayKeys = {0, firstKeys, 0};
    ReplayLog.ReplayRuns = {0, 5, ReplayEndMark};
    Run(RunOneFrame);
    EXPECT_EQ(Frames.size(), static_cast<std::size_t>(1 + kBannerFrames + kCaptionFrames));
    EXPECT_EQ(MainUnit.GameState, gsPlay);
    EXPECT_EQ(Input.KeyLatch, firstKeys == 0x20 ? 1 : 0);
    EXPECT_EQ(ReplayLog.ReplayDeviceLatch, 0);
  }
}

// The screen table reaches the intro and the magic-balls sequence.
TEST_F(IntroTest, InstallSetsTheScreenEntries) {
  InstallIntroSequenceScreens();
  EXPECT_TRUE(static_cast<bool>(Screens.RunStageIntro));
  EXPECT_TRUE(static_cast<bool>(Screens.PlayMagicBallsDoneSequence));
}

}  // namespace
}  // namespace seqtest
