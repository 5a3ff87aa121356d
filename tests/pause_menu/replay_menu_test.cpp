// The replay's pause menu, a frame loop of its own on the real keys: its
// four items, its key latch, how it gives the screen back, and the drawing
// of the panel that every pause menu shares.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "files/settings.h"
#include "model/stage_model.h"
#include "pause_fixture.h"
#include "platform/clock.h"
#include "platform/draw_log.h"
#include "platform/keys.h"
#include "platform/raster.h"
#include "program/main_loop.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/pause_menu.h"
#include "services/replay_interrupt.h"
#include "services/replay_log.h"
#include "services/screens.h"
#include "services/surfaces.h"
#include "services/wipes.h"
#include "support/needs.h"

namespace pausetest {
namespace {

namespace vk = plat::vk;

// Runs the replay's pause menu on a shown window over a replay of a file stage with a short stored
// log. The stage-setup, stage-music and replay-write hooks are replaced by counters, so a test can
// tell which of them ran.
class ReplayMenuTest : public PauseTest {
 protected:
  void SetUp() override {
    PauseTest::SetUp();
    // The menu loop reads real keys frame by frame, so without a display the test is reported as
    // lacking that need instead of being run.
    if (!MakeShownWindow()) BRIMAX_MISSING(harness::Need::Display) << "no window here";
    InstallPauseScreens();
    // A replay of a file stage being shown.
    MainUnit.PlayMode = pmReplay;
    MainUnit.GameState = gsPlay;
    // Retry in a replay keeps this seed and rebuilds the state from it: (77 * 37 + 9) % 256 = 2858
    // % 256 = 42, replacing the 5 set below.
    MainUnit.RandomSeed = 77;
    MainUnit.RandomState = 5;
    // Title from a file stage restores this stage number, 11.
    MainUnit.SavedStageNo = 11;
    Stage.StageNo = FileStageNo;
    Stage.StageMap = MakeMap(tcKey);
    // Retry must leave ReplayRuns as they are while ReplayPos and ReplayFrame go back to 0.
    ReplayLog.ReplayKeys = {0, 2, 1};
    ReplayLog.ReplayRuns = {0, 30, 32000};
    ReplayLog.ReplayCapacity = 2;
    ReplayLog.ReplayPos = 2;
    ReplayLog.ReplayFrame = 30;
    Screens.SetupStage = [this] { ++setups; };
    Screens.PlayStageMusic = [this] { ++stageMusic; };
    // Counts the calls only; no test in a replay expects any.
    Screens.WriteReplayFile = [this](std::uint8_t) { ++writes; };
  }

  // Returns true when a choice left the paused play (Retry, Stage select or Title), and false when
  // the menu resumed or a quit ended it.
  bool RunMenu() { return RunReplayPauseMenu(); }
  // Scheduled key presses are given as frame numbers relative to this counter.
  int Frames() const { return session->Frame(); }
  // The item under the cursor in each menu frame drawn so far.
  static std::vector<std::int32_t> DrawnCursors() {
    std::vector<std::int32_t> out;
    for (const auto& r : plat::DrawLog.Records)
      if (r.primitive == "BlitMaskedX") out.push_back((r.args[6] - 144) / 40);
    return out;
  }

  int setups = 0;
  int stageMusic = 0;
  int writes = 0;
};

TEST_F(ReplayMenuTest, UpWrapsToTitleAndRetryKeepsTheStoredSeedAndLog) {
  // The presses are two frames apart, so the key latch is released between two moves.
  const int f = Frames();
  // Up: Resume -> Title (no Save replay in a replay); Down: -> Resume;
  // Down: -> Retry; Z.
  session->input.Press(vk::Up, f + 1).Press(vk::Down, f + 3).Press(vk::Down, f + 5).Press(vk::Z, f + 7);
  plat::EnableDrawLog();
  EXPECT_TRUE(RunMenu());
  plat::DisableDrawLog();
  const auto cursors = DrawnCursors();
  // Eight menu frames are drawn before Z ends the menu. Frames 2, 4 and 6 are the first to show
  // each move.
  ASSERT_EQ(cursors.size(), 8u);
  EXPECT_EQ(cursors[2], 3);
  EXPECT_EQ(cursors[4], 0);
  EXPECT_EQ(cursors[6], 1);

  EXPECT_EQ(MainUnit.GameState, gsStartStage);
  // Retry keeps replay mode and the stored seed, unlike Retry in a normal play, which takes a new
  // seed.
  EXPECT_EQ(MainUnit.PlayMode, pmReplay);
  EXPECT_EQ(MainUnit.RandomSeed, 77);
  EXPECT_EQ(MainUnit.RandomState, (77 * 37 + 9) % 256);
  EXPECT_EQ(ReplayLog.ReplayRuns, (std::vector<std::int32_t>{0, 30, 32000}));
  EXPECT_EQ(ReplayLog.ReplayPos, 0);
  EXPECT_EQ(ReplayLog.ReplayFrame, 0);
  EXPECT_EQ(Stage.WorkMap[CellIndex(10, 5)], tcKey);
  EXPECT_EQ(setups, 1);
  EXPECT_EQ(stageMusic, 1);
  EXPECT_EQ(writes, 0);
}

// R only saves while a normal play is recorded. Here it does nothing, and Esc then resumes, so the
// menu returns false.
TEST_F(ReplayMenuTest, RIsNotASaveKeyInAReplay) {
  const int f = Frames();
  session->input.Press(vk::R, f + 1).Press(vk::Escape, f + 3);
  EXPECT_FALSE(RunMenu());
  EXPECT_EQ(writes, 0);
}

TEST_F(ReplayMenuTest, StageSelectAndTitleLeaveTheReplay) {
  struct Case {
    const char* what;
    // Down twice from Resume reaches Stage select. Up once wraps straight to Title because a
    // replay has no Save replay item.
    int moveKey;  // one press from Resume
    int presses;
    std::uint8_t state;
    const char* track;
    std::uint8_t stageNo;
    std::int32_t titleCursor;
  };
  // Stage select keeps the file stage and leaves the title cursor alone. Title restores
  // SavedStageNo 11 and points the title cursor at tiFileStage.
  const Case cases[] = {
      {"stage select", vk::Down, 2, gsFileStage, "s_select.ogg", FileStageNo, tiExit},
      {"title", vk::Up, 1, gsTitle, "brimax.ogg", 11, tiFileStage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MainUnit.GameState = gsPlay;
    MainUnit.MenuCursor = 0;
    MainUnit.TitleCursor = tiExit;
    Stage.StageNo = FileStageNo;
    Stage.KeyCount = 3;
    ReplayLog.ReplayFrame = 30;
    ReplayLog.ReplayDeviceLatch = 0;
    ExpectTrackRequest(c.track);
    const int f = Frames();
    // Moves come at f+1, f+3 and so on, and Z two frames after the last move.
    for (int i = 0; i < c.presses; ++i) session->input.Press(c.moveKey, f + 1 + 2 * i);
    session->input.Press(vk::Z, f + 1 + 2 * c.presses);
    EXPECT_TRUE(RunMenu());
    EXPECT_EQ(MainUnit.GameState, c.state);
    EXPECT_TRUE(TrackWasRequested());
    EXPECT_EQ(Stage.StageNo, c.stageNo);
    EXPECT_EQ(MainUnit.TitleCursor, c.titleCursor);
    EXPECT_EQ(Stage.KeyCount, 0);
    EXPECT_EQ(ReplayLog.ReplayFrame, 0);
    // Leaving the replay turns recording back on for the next play.
    EXPECT_EQ(ReplayLog.Recording, 1);
    EXPECT_EQ(MainUnit.PauseMenuOpen, 0);
  }
}

// Esc is held from before the menu opens. The held key must not close the menu at once, so only a
// second press, after a release, resumes.
TEST_F(ReplayMenuTest, EscHeldFromOpeningClosesOnlyAfterARelease) {
  plat::FillRect(Surfaces.StaticLayer, 0, 0, 640, 480, plat::Rgb(12, 34, 56));
  plat::FillRect(Surfaces.BackBuffer, 0, 0, 640, 480, plat::kWhite);
  const int f = Frames();
  // Esc is down when the replay frame sees it and stays down for four
  // frames of the menu; the next press resumes.
  session->input.Hold(vk::Escape, f, f + 4).Press(vk::Escape, f + 7);
  // Marks Esc as already seen by the replay frame, which is what makes CheckReplayInterrupt open
  // the menu.
  Input.RawInput[rawEsc] = 1;
  ForgetEffects();
  EXPECT_FALSE(CheckReplayInterrupt());
  // The last frame run is the one with the second Esc press at f+7, so the Esc held through f+4
  // closed nothing.
  EXPECT_EQ(Frames() - 1, f + 7);
  EXPECT_EQ(LastEffect(), SndPause);
  EXPECT_EQ(MainUnit.GameState, gsPlay);
  EXPECT_EQ(MainUnit.MenuCursor, 0);
  // The darkened frame and the panel are replaced by the static layer.
  EXPECT_EQ(Surfaces.BackBuffer.At(300, 200), plat::Rgb(12, 34, 56));
}

TEST_F(ReplayMenuTest, LeavingWithXWhileTheClearWipeCoveredTheScreenLeavesItBlack) {
  plat::FillRect(Surfaces.StaticLayer, 0, 0, 640, 480, plat::Rgb(12, 34, 56));
  // With the wipe count at 21, leaving does not restore the static layer and the whole back buffer
  // is left black.
  Wipes.WipeCount = 21;
  const int f = Frames();
  session->input.Press(vk::X, f + 1);
  EXPECT_FALSE(RunMenu());
  EXPECT_EQ(Surfaces.BackBuffer.At(300, 200), plat::kBlack);
  EXPECT_EQ(Surfaces.BackBuffer.At(639, 479), plat::kBlack);
  EXPECT_EQ(ReplayLog.ReplayDeviceLatch, 1);
}

TEST_F(ReplayMenuTest, JoystickDrivesTheMenuWhenTheSettingsAskForIt) {
  Settings.UseJoystick = 1;
  const int f = Frames();
  plat::JoyInfo down;
  // A y of 60000 reads as down. The default JoyInfo is centred, and `fire` presses the first
  // configured button.
  down.y = 60000;
  plat::JoyInfo centre;
  plat::JoyInfo fire;
  fire.buttons = Settings.JoyButton[0];
  // Down at f+1, centre at f+2 to release the latch, fire at f+3 on Retry. The drawn cursors are
  // therefore 0, 0, 1, 1.
  session->input.Joystick(f + 1, down).Joystick(f + 2, centre).Joystick(f + 3, fire);
  plat::EnableDrawLog();
  EXPECT_TRUE(RunMenu());  // Retry
  plat::DisableDrawLog();
  EXPECT_EQ(DrawnCursors(), (std::vector<std::int32_t>{0, 0, 1, 1}));
  EXPECT_EQ(MainUnit.GameState, gsStartStage);
}

TEST_F(ReplayMenuTest, QuitEndsTheMenuWithoutAChoice) {
  int frames = 0;
  // The hook asks to quit on the fourth frame. The menu returns false at once and leaves the game
  // state unchanged.
  plat::SetFrameHook([&] {
    if (++frames == 4) MainUnit.QuitRequested = 1;
  });
  EXPECT_FALSE(RunReplayPauseMenu());
  EXPECT_EQ(MainUnit.GameState, gsPlay);
  EXPECT_EQ(frames, 4);
}

// ---------------------------------------------------------------------------
// Drawing

class PauseDrawingTest : public PauseTest {};

// Keeps the records whose primitive starts with "Blit"; rfind from position 0 is a prefix test.
std::vector<plat::DrawRecord> Blits() {
  std::vector<plat::DrawRecord> out;
  for (const auto& r : plat::DrawLog.Records)
    if (r.primitive.rfind("Blit", 0) == 0) out.push_back(r);
  return out;
}

TEST_F(PauseDrawingTest, PanelCursorAndLabelsWithTheBlinkingSelection) {
  struct Case {
    std::uint8_t blinkBefore;
    int selectedRow;  // after the step (22 wraps to 0): mod 22 below 11 row 32, else row 0
  };
  // BlinkCycle is stepped before the test, and 22 wraps to 0. For example 9 becomes 10, below 11,
  // so row 32; 10 becomes 11, so row 0; 21 becomes 22, which wraps to 0, so row 32.
  const Case cases[] = {{0, 32}, {9, 32}, {10, 0}, {20, 0}, {21, 32}, {22, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.blinkBefore));
    PauseMenu.BlinkCycle = c.blinkBefore;
    PauseMenu.MenuSpriteFrame = 2;
    MainUnit.MenuFrame = 0;
    MainUnit.MenuCursor = 3;
    plat::EnableDrawLog();
    DrawPauseMenu();
    plat::DisableDrawLog();
    const auto blits = Blits();
    // Seven blits: the panel, the cursor, then one label for each of the five items.
    ASSERT_EQ(blits.size(), 7u);
    const auto& sheets = Surfaces.AssetBitmaps;
    EXPECT_EQ(blits[0].primitive, "BlitMasked");
    EXPECT_EQ(blits[0].src, &sheets[shPausePanel]);
    EXPECT_EQ(blits[0].args, (std::vector<int>{0, 0, 232, 251, 232, 195, 124}));
    // The cursor: frame 2 of row 0, its mask at x 96, beside the item.
    EXPECT_EQ(blits[1].primitive, "BlitMaskedX");
    EXPECT_EQ(blits[1].src, &sheets[shCursor]);
    EXPECT_EQ(blits[1].args, (std::vector<int>{64, 96, 0, 32, 32, 221, 264}));
    // For each item: the label's source x, its width and its destination y. The rows go down 40
    // pixels at a time from 144.
    const int labels[5][3] = {{760, 77, 144}, {848, 134, 184}, {0, 114, 224}, {528, 95, 264}, {632, 116, 304}};
    for (int i = 0; i < 5; ++i) {
      const auto& r = blits[2 + i];
      EXPECT_EQ(r.primitive, "BlitCopy");
      EXPECT_EQ(r.src, &sheets[shMenuLabels]);
      // Only the label under the cursor (item 3) switches rows. The others are always copied from
      // row 64.
      const int row = i == 3 ? c.selectedRow : 64;
      EXPECT_EQ(r.args, (std::vector<int>{labels[i][0], row, labels[i][1], 32, 255, labels[i][2]})) << "item " << i;
    }
  }
}

TEST_F(PauseDrawingTest, CursorFrameAdvancesEveryEighthMenuFrame) {
  struct Case {
    std::int32_t menuFrame, spriteFrame;
    std::int32_t menuFrameAfter, spriteFrameAfter;
  };
  // MenuFrame counts up and wraps at 480 (479 becomes 0). The sprite frame steps through 0, 1, 2
  // and only when the new MenuFrame is 7 mod 8. For example 6 becomes 7 and 0 becomes 1, and 14
  // becomes 15 and 2 wraps to 0.
  const Case cases[] = {{0, 0, 1, 0}, {6, 0, 7, 1}, {14, 2, 15, 0}, {7, 1, 8, 1}, {479, 1, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.menuFrame);
    MainUnit.MenuFrame = c.menuFrame;
    PauseMenu.MenuSpriteFrame = c.spriteFrame;
    DrawPauseMenu();
    EXPECT_EQ(MainUnit.MenuFrame, c.menuFrameAfter);
    EXPECT_EQ(PauseMenu.MenuSpriteFrame, c.spriteFrameAfter);
  }
}

TEST_F(PauseDrawingTest, OverlayCornerIsDimmedAgainAndFollowsAPendingOpeningWipe) {
  plat::FillRect(Surfaces.BackBuffer, 0, 0, 640, 480, plat::kWhite);
  // The corner as last frame's overlay kept it: clean and white.
  plat::FillRect(Surfaces.OverlaySaveUnder, 0, 0, 100, 100, plat::kWhite);
  Wipes.WipeInPending = 1;
  Wipes.WipeInStepNo = 6;  // tile 7 - 6 div 3 = 5
  DrawPauseMenu();
  const auto& b = Surfaces.BackBuffer;
  // Inside the overlay corner: the pause dimming and the wipe's tile.
  EXPECT_EQ(b.At(600, 450), StripColour(2) & StripColour(5));
  // Cells (16..19, 11..14) outside the dimmed block get the wipe's tile only.
  EXPECT_EQ(b.At(520, 360), StripColour(5));
  // The dimmed block starts at (533, 358).
  EXPECT_EQ(b.At(533, 358), StripColour(2) & StripColour(5));
  // Outside the overlay corner the back buffer stays white.
  EXPECT_EQ(b.At(100, 100), plat::kWhite);

  Wipes.WipeInStepNo = 24;  // the wipe is showing the whole picture
  plat::FillRect(Surfaces.BackBuffer, 0, 0, 640, 480, plat::kWhite);
  DrawPauseMenu();
  // At step 24 the wipe puts no tile there, so the pixel stays white.
  EXPECT_EQ(b.At(520, 360), plat::kWhite);
}

TEST_F(PauseDrawingTest, NothingIsDrawnWhileASeekFastForwards) {
  plat::FillRect(Surfaces.BackBuffer, 0, 0, 640, 480, plat::kWhite);
  plat::FillRect(Surfaces.OverlaySaveUnder, 0, 0, 100, 100, plat::kWhite);
  // While a seek is fast-forwarding, DrawPauseMenu neither blits nor dims.
  ReplayLog.ReplaySeek = 2;
  plat::EnableDrawLog();
  DrawPauseMenu();
  plat::DisableDrawLog();
  EXPECT_TRUE(Blits().empty());
  EXPECT_EQ(Surfaces.BackBuffer.At(600, 450), plat::kWhite);
}

}  // namespace
}  // namespace pausetest
