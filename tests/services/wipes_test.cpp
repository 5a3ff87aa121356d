// Screen wipes, checked on the back buffer's pixels: a test shade strip
// whose tile k clears bit k tells from a cell's colour which tiles were
// ANDed into it. The music fades of the blocking wipe run on a real stream.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "files/results.h"
#include "media/oggdata.h"
#include "media/oggplayer.h"
#include "media/oggzudovizi.h"
#include "platform/clock.h"
#include "platform/draw_log.h"
#include "program/main_form.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/surfaces.h"
#include "services/wipes.h"
#include "services_fixture.h"
#include "support/needs.h"

namespace servicestest {
namespace {

// Starts from white and ANDs in each tile's colour; since tile k clears bit k, tiles {0, 1, 1}
// give white without bits 0 and 1, and repeated tiles change nothing.
plat::Colour AndOfTiles(const std::vector<int>& tiles) {
  plat::Colour c = plat::kWhite;
  for (int t : tiles) c &= StripColour(t);
  return c;
}

// The cells that a whole-screen wipe touches all show `colour`.
void ExpectWholeScreen(plat::Colour colour) {
  const auto& b = Surfaces.BackBuffer;
  for (auto [x, y] : {std::pair{0, 0}, {31, 31}, {320, 240}, {639, 0}, {0, 479}, {639, 479}, {600, 450}})
    EXPECT_EQ(b.At(x, y), colour) << x << "," << y;
}

class WipesTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    // The white start makes every later AND visible, since no bit is cleared yet.
    MakeSurfacesWithStrip();
    FillBackBufferWhite();
  }
};

TEST_F(WipesTest, WipeOutDarkensThroughTheStripFor31Frames) {
  std::vector<plat::Colour> afterFrames;  // the picture after 0, 1, 2, ... frames
  // The hook fires once per frame and the last push adds the picture after the wipe, so 31 frames
  // give 32 entries.
  plat::SetFrameHook([&] { afterFrames.push_back(Surfaces.BackBuffer.At(100, 100)); });
  WipeOut(0);
  plat::SetFrameHook(nullptr);
  afterFrames.push_back(Surfaces.BackBuffer.At(100, 100));
  ASSERT_EQ(afterFrames.size(), 32u);  // 31 frames
  std::vector<int> used;
  for (int f = 1; f <= 31; ++f) {
    // Frame f ANDs tile f/3 up to frame 20 and tile 7 after, and the picture keeps every earlier
    // AND: frame 4 shows tiles 0, 0, 1, 1, white less bits 0 and 1.
    used.push_back(f < 21 ? f / 3 : 7);
    EXPECT_EQ(afterFrames[f], AndOfTiles(used)) << "frame " << f;
  }
  // Frame 20 still used tile 6; frame 21 the darkest.
  EXPECT_EQ(afterFrames[20] & (1u << 7), 1u << 7);
  EXPECT_EQ(afterFrames[21] & (1u << 7), 0u);
  ExpectWholeScreen(AndOfTiles(used));
  // A finished wipe-out leaves the opening wipe pending from its first step.
  EXPECT_EQ(Wipes.WipeOutFrame, 31);
  EXPECT_EQ(Wipes.WipeInPending, 1);
  EXPECT_EQ(Wipes.WipeInStepNo, 0);
}

TEST_F(WipesTest, StartedWipeOutRunsToItsEndWhenTheWindowLosesTheFocus) {
  if (!MakeShownWindow()) BRIMAX_MISSING(harness::Need::Display) << "no window here";
  int frames = 0;
  plat::SetFrameHook([&] {
    // Hiding the window at the fifth frame must not cut the wipe short.
    if (++frames == 5) MainForm.Form->Hide();
  });
  WipeOut(0);
  plat::SetFrameHook(nullptr);
  EXPECT_EQ(frames, 31);
  EXPECT_EQ(Wipes.WipeOutFrame, 31);
}

TEST_F(WipesTest, QuitEndsAWipeAtOnce) {
  // With quit requested no frame is drawn, but the opening wipe is still set pending as after a
  // full wipe.
  MainUnit.QuitRequested = 1;
  WipeOut(0);
  EXPECT_EQ(Frames(), 0);
  EXPECT_EQ(Wipes.WipeInPending, 1);
}

TEST_F(WipesTest, WipeOutInstantDarkensInOneFrameAndHoldsBackAStartingPopup) {
  // A medal bitmap and a nonzero timer would let the pop-up draw; the draw log then shows the
  // bitmap was never a source.
  Surfaces.AssetBitmaps[shMedal] = plat::Bitmap(1000, 416);
  Results.AchievementPopupTimer = 168;
  Wipes.WipeInStepNo = 9;
  plat::EnableDrawLog();
  WipeOutInstant();
  plat::DisableDrawLog();
  EXPECT_EQ(Frames(), 1);
  // One frame of tile 7 alone, not the AND of all tiles that WipeOut leaves.
  ExpectWholeScreen(StripColour(7));
  // The pop-up did not start over the dark frame; it starts with the next.
  for (const auto& r : plat::DrawLog.Records) EXPECT_NE(r.src, &Surfaces.AssetBitmaps[shMedal]);
  EXPECT_EQ(Results.AchievementPopupTimer, 168);
  EXPECT_EQ(Wipes.WipeInPending, 1);
  EXPECT_EQ(Wipes.WipeInStepNo, 0);
}

TEST_F(WipesTest, WipeInStepOpensThroughTheStripInReverse) {
  Wipes.WipeInPending = 1;
  // Each step repaints white first, so the cells show just that step's tile: steps 1-2 use tile 7,
  // 3-5 tile 6, down to 21-23 tile 0; step 24 shows the picture and 25 ends the wipe.
  for (int step = 1; step <= 25; ++step) {
    SCOPED_TRACE(step);
    FillBackBufferWhite();
    WipeInStep();
    if (step < 24) {
      ExpectWholeScreen(StripColour(7 - step / 3));
    } else {
      ExpectWholeScreen(plat::kWhite);  // the full picture
    }
    EXPECT_EQ(Wipes.WipeInPending, step < 25 ? 1 : 0);
    EXPECT_EQ(Wipes.WipeInRunning, step < 25 ? 1 : 0);
    EXPECT_EQ(Wipes.WipeInStepNo, step < 25 ? step : 0);
  }
  // The opening wipe also leaves the closing wipe's frame count at 0.
  EXPECT_EQ(Wipes.WipeOutFrame, 0);
}

TEST_F(WipesTest, WipeInStepHoldsWhileThePauseMenuIsOpen) {
  Wipes.WipeInPending = 1;
  Wipes.WipeInStepNo = 10;
  MainUnit.PauseMenuOpen = 1;
  // Each held call still draws, with step 10's tile, 7 - 3 = 4.
  for (int i = 0; i < 3; ++i) {
    FillBackBufferWhite();
    WipeInStep();
    EXPECT_EQ(Wipes.WipeInStepNo, 10);
    ExpectWholeScreen(StripColour(7 - 10 / 3));
  }
}

TEST_F(WipesTest, WipeOutStepRoundsTheCountToATile) {
  // WipeCount is never reset in the loop, so each call adds one until it stops at 24; call 25
  // stays at 24.
  for (int count = 1; count <= 25; ++count) {
    SCOPED_TRACE(count);
    FillBackBufferWhite();
    WipeOutStep();
    const int c = count < 24 ? count : 24;
    EXPECT_EQ(Wipes.WipeCount, c);
    // Thirds never fall on a half: 1 -> 0, 2 -> 1, 22 -> 7, 23 -> 8 (the
    // strip's spare tile); a full count uses the darkest tile.
    const int tile = c < 24 ? (c + 1) / 3 : 7;
    ExpectWholeScreen(StripColour(tile));
  }
  // It holds while the pause menu is open.
  Wipes.WipeCount = 5;
  MainUnit.PauseMenuOpen = 1;
  WipeOutStep();
  EXPECT_EQ(Wipes.WipeCount, 5);
}

TEST_F(WipesTest, WipeOutStepDialogDarkensOnlyTheDialogArea) {
  // The count stops at 16 and selects tile c/2, so count 5 uses tile 2; only the rectangle from
  // (160, 320) to (511, 415) darkens, and the points just outside it stay white.
  for (int count = 1; count <= 17; ++count) {
    SCOPED_TRACE(count);
    FillBackBufferWhite();
    WipeOutStepDialog();
    const int c = count < 16 ? count : 16;
    EXPECT_EQ(Wipes.WipeCount, c);
    const plat::Colour inside = StripColour(c < 16 ? c / 2 : 7);
    const auto& b = Surfaces.BackBuffer;
    for (auto [x, y] : {std::pair{160, 320}, {511, 415}, {300, 380}}) EXPECT_EQ(b.At(x, y), inside);
    for (auto [x, y] : {std::pair{159, 320}, {512, 320}, {160, 319}, {160, 416}}) EXPECT_EQ(b.At(x, y), plat::kWhite);
  }
}

// --- The music fades of WipeOut ------------------------------------------------

class WipeMusicTest : public WipesTest {
 protected:
  // Without the built decoder library and music file the test is skipped as missing data;
  // otherwise slot 0 holds the title music, ready for each case to play.
  void SetUp() override {
    WipesTest::SetUp();
    const std::string lib = harness::BinaryPath("brimaxogg/zudovizi.so");
    const std::string ogg = harness::BinaryPath("brimaxogg/brimax.ogg");
    if (!std::filesystem::exists(lib) || !std::filesystem::exists(ogg))
      BRIMAX_MISSING(harness::Need::Data) << "the decoder library and the title music are not built";
    ASSERT_TRUE(LoadVorbisFileDLL(lib));
    std::ifstream in(ogg, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Music.OggPlayer = std::make_unique<TOggPlayer>(MusicBufferSize, MusicSlotCount);
    Music.OggData = std::make_unique<TOggData>(MusicBufferSize);
    ASSERT_TRUE(Music.OggData->LoadFromStream(bytes));
    Music.OggPlayer->SetSlot(0, Music.OggData.get());
  }
  // Player and data are released before the decoder library is freed, the reverse of SetUp's
  // order.
  void TearDown() override {
    Music.OggPlayer.reset();
    Music.OggData.reset();
    FreeVorbisFileDLL();
    WipesTest::TearDown();
  }
};

TEST_F(WipeMusicTest, EachTypeFadesAsItShould) {
  struct Case {
    std::uint8_t type;
    float target;
    int stateAfter;      // 3 looping, 2 playing once
    float volumeAtHalf;  // after 0.3375 s of output
  };
  // The volume after 0.3375 s is 1 minus the elapsed share of the fade: 0.3375 / 0.675 = 0.5 for
  // types 1 and 3, and 0.3375 / 0.75 = 0.45 for type 2.
  const std::vector<Case> cases = {
      {0, 1.0f, 3, 1.0f},
      {1, 0.0f, 2, 0.5f},          // 0.675 s
      {2, 0.0f, 2, 1.0f - 0.45f},  // 0.75 s
      {3, 0.0f, 3, 0.5f},          // 0.675 s, still looping
  };
  // 0.3375 s at 44100 Hz truncates to 14883 frames, and two samples per frame give 29766 samples.
  std::vector<std::int16_t> buffer(static_cast<std::size_t>(0.3375 * 44100) * 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    // Each case restarts looping playback at full volume, so an earlier case's fade cannot carry
    // into it.
    Music.OggData->Stop();
    Music.OggPlayer->SetSlotVolume(0, 1.0f);
    Music.OggPlayer->PlaySlot(0, true);
    FillBackBufferWhite();
    WipeOut(c.type);
    EXPECT_FLOAT_EQ(Music.OggData->GetTargetVolume(), c.target);
    EXPECT_EQ(Music.OggData->GetState(), c.stateAfter);
    // The size passed is buffer.size() * 2, the buffer's length in bytes.
    Music.OggData->FillBuffer(buffer.data(), static_cast<int>(buffer.size() * 2));
    EXPECT_NEAR(Music.OggData->GetVolume(), c.volumeAtHalf, 0.02f);
  }
}

TEST_F(WipeMusicTest, NoFadeWithoutSound) {
  // With SoundMode 2, a type-1 wipe leaves the volume target and the looping state as they were.
  MainUnit.SoundMode = 2;
  Music.OggPlayer->SetSlotVolume(0, 1.0f);
  Music.OggPlayer->PlaySlot(0, true);
  WipeOut(1);
  EXPECT_FLOAT_EQ(Music.OggData->GetTargetVolume(), 1.0f);
  EXPECT_EQ(Music.OggData->GetState(), 3);
}

}  // namespace
}  // namespace servicestest
