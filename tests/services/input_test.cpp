// The controls: the eight input bytes from keyboard and joystick, the
// key-release latch of every screen, the key flush, and the replay log
// (recording, overflow, playback, the seek keys and the demo interrupt).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "files/results.h"
#include "files/settings.h"
#include "model/stage_model.h"
#include "platform/clock.h"
#include "platform/draw_log.h"
#include "platform/keys.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/replay_interrupt.h"
#include "services/replay_log.h"
#include "services/screens.h"
#include "services/wipes.h"
#include "services_fixture.h"

namespace servicestest {
namespace {

namespace vk = plat::vk;

// Keyboard-only input by default. Each test builds its key state with Press or InjectKey and reads
// the result through PollInput.
class InputTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    Settings.UseJoystick = 0;
    Settings.JoyButton = {1, 2, 4, 8};  // as masks, as start-up leaves them
  }
  // The keyboard is reset first, so only the listed keys are down and no tap from an earlier step
  // is left over.
  static void Press(const std::vector<int>& keys) {
    plat::ResetKeyboard();
    for (int k : keys) plat::InjectKey(k, true);
  }
};

// Which keys hold KeyLatch in each screen; every other key lets it go.
TEST_F(InputTest, KeyLatchIsHeldOnlyByTheKeysOfTheCurrentScreen) {
  // Sixteen keys are tried on each screen. Digit 6 is in no hold set, so it always lets the latch
  // go.
  const std::vector<int> every = {vk::Z,    vk::X,        vk::Shift,    vk::Escape,  vk::Up, vk::Down,
                                  vk::Left, vk::Right,    vk::M,        vk::P,       vk::H,  vk::C,
                                  vk::R,    vk::Digit(1), vk::Digit(5), vk::Digit(6)};
  const std::vector<int> digits = {vk::Digit(1), vk::Digit(5)};
  struct Case {
    const char* name;
    std::uint8_t state;
    std::uint8_t playMode;
    std::set<int> hold;
  };
  // Adds digits 1 and 5 to the keys held on the screens that use them.
  auto with = [&](std::set<int> s, bool addDigits) {
    if (addDigits) s.insert(digits.begin(), digits.end());
    return s;
  };
  // The pause of a normal game also holds R, but the pause of a replay does not. The start-stage
  // and intro screens are not in this list because they release the latch themselves.
  const std::vector<Case> cases = {
      {"title", gsTitle, pmNormal, with({vk::Z, vk::X, vk::Up, vk::Down, vk::Shift, vk::Escape}, true)},
      {"file stage", gsFileStage, pmNormal,
       with({vk::Z, vk::M, vk::P, vk::X, vk::H, vk::C, vk::Left, vk::Right, vk::Shift, vk::Escape}, true)},
      {"play", gsPlay, pmNormal, {vk::Z, vk::X, vk::Escape}},
      {"pause recording", gsPause, pmNormal, {vk::Z, vk::X, vk::Up, vk::Down, vk::Escape, vk::R}},
      {"pause of a replay", gsPause, pmReplay, {vk::Z, vk::X, vk::Up, vk::Down, vk::Escape}},
      {"stage menu", gsStageMenu, pmNormal,
       with({vk::Z, vk::M, vk::P, vk::X, vk::H, vk::Left, vk::Right, vk::Shift, vk::Escape}, true)},
      {"picker", gsStagePicker, pmNormal, {vk::Z, vk::H, vk::X, vk::Left, vk::Right, vk::Escape}},
      {"opening", gsOpening, pmNormal, with({vk::Z, vk::X}, true)},
      {"ending", gsEnding, pmNormal, {vk::Z}},
  };
  for (const Case& c : cases) {
    for (int key : every) {
      SCOPED_TRACE(std::string(c.name) + " key " + std::to_string(key));
      MainUnit.GameState = c.state;
      MainUnit.PlayMode = c.playMode;
      // Playback bytes stay clear in a replay's pause: read the devices live.
      Press({key});
      PollInput();
      // The latch is set before every update, so the result shows only whether this one key keeps
      // it.
      Input.KeyLatch = 1;
      UpdateKeyReleaseLatch();
      EXPECT_EQ(Input.KeyLatch, c.hold.count(key) ? 1 : 0);
    }
  }
  // The start-stage and intro steps release the latch themselves.
  for (std::uint8_t state : {gsStartStage, gsStageIntro}) {
    Press({});
    MainUnit.GameState = state;
    MainUnit.PlayMode = pmNormal;
    PollInput();
    Input.KeyLatch = 1;
    UpdateKeyReleaseLatch();
    EXPECT_EQ(Input.KeyLatch, 1);
  }
  // Nothing changes while the window is inactive.
  MainUnit.GameState = gsTitle;
  // While the window is suspended the update leaves the latch as it is, even though no key is
  // down.
  MainUnit.Suspended = 1;
  Input.KeyLatch = 1;
  UpdateKeyReleaseLatch();
  EXPECT_EQ(Input.KeyLatch, 1);
}

// A press and release between two polls makes InputZ 1 on the next poll and 0 on the poll after
// it.
TEST_F(InputTest, TapBetweenFramesCountsOnceAndTheFlushForgetsIt) {
  MainUnit.GameState = gsTitle;
  plat::InjectKey(vk::Z, true);
  plat::InjectKey(vk::Z, false);
  PollInput();
  EXPECT_EQ(Input.InputZ, 1);
  PollInput();
  EXPECT_EQ(Input.InputZ, 0);
  // A tap followed by the frame's flush is gone by the next frame...
  plat::InjectKey(vk::X, true);
  plat::InjectKey(vk::X, false);
  // The flush clears a pending tap, so the next poll sees X up.
  FlushKeyStates();
  PollInput();
  EXPECT_EQ(Input.InputX, 0);
  // ...but not while the window is inactive: the flush then does nothing.
  plat::InjectKey(vk::X, true);
  plat::InjectKey(vk::X, false);
  MainUnit.Suspended = 1;
  FlushKeyStates();
  MainUnit.Suspended = 0;
  PollInput();
  EXPECT_EQ(Input.InputX, 1);
}

// While the window is suspended the input bytes keep their last values instead of following the
// keys.
TEST_F(InputTest, InactiveWindowKeepsTheLastInputBytes) {
  Press({vk::Left});
  PollInput();
  ASSERT_EQ(Input.InputLeft, 1);
  plat::ResetKeyboard();
  MainUnit.Suspended = 1;
  PollInput();
  EXPECT_EQ(Input.InputLeft, 1);
}

// The joystick is ORed into the same bytes as the keyboard. The cases fix the axis thresholds: x
// 13106 is left but 13107 is centre; 52428 is centre but 52429 is right (and down on y). Buttons 1
// to 4 give Z, X, Shift and Esc in that order.
TEST_F(InputTest, JoystickAxesAndButtonsJoinTheKeyboard) {
  Settings.UseJoystick = 1;
  struct Case {
    std::uint32_t x, y, buttons;
    std::uint8_t left, right, up, down, z, xKey, shift, esc;
  };
  const std::vector<Case> cases = {
      {13106, 32767, 0, 1, 0, 0, 0, 0, 0, 0, 0},    {13107, 52428, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {52429, 13106, 0, 0, 1, 1, 0, 0, 0, 0, 0},    {32767, 52429, 0, 0, 0, 0, 1, 0, 0, 0, 0},
      {32767, 32767, 0x1, 0, 0, 0, 0, 1, 0, 0, 0},  {32767, 32767, 0x2, 0, 0, 0, 0, 0, 1, 0, 0},
      {32767, 32767, 0x4, 0, 0, 0, 0, 0, 0, 1, 0},  {32767, 32767, 0x8, 0, 0, 0, 0, 0, 0, 0, 1},
      {32767, 32767, 0xF0, 0, 0, 0, 0, 0, 0, 0, 0},  // buttons 5-8 do nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " b" + std::to_string(c.buttons));
    plat::SetTestJoystick(plat::JoyInfo{c.x, c.y, 32767, c.buttons});
    PollInput();
    EXPECT_EQ(Input.JoyResult, plat::kJoyOk);
    EXPECT_EQ(std::vector<std::uint8_t>({Input.InputLeft, Input.InputRight, Input.InputUp, Input.InputDown,
                                         Input.InputZ, Input.InputX, Input.InputShift, Input.InputEsc}),
              std::vector<std::uint8_t>({c.left, c.right, c.up, c.down, c.z, c.xKey, c.shift, c.esc}));
  }
  // Unplugged: the keyboard alone still works.
  plat::SetTestJoystick(std::nullopt);
  Press({vk::Z});
  PollInput();
  // With no joystick the poll reports a failed read but still fills the bytes from the keyboard.
  EXPECT_NE(Input.JoyResult, plat::kJoyOk);
  EXPECT_EQ(Input.InputZ, 1);
}

// During a demo, outside play the game's input bytes stay clear, while RawInput still follows the
// real keys so that they can be checked separately.
TEST_F(InputTest, DemoKeepsTheInputBytesClearOutsidePlay) {
  MainUnit.PlayMode = pmDemo;
  MainUnit.GameState = gsStageIntro;
  Press({vk::Right, vk::Z});
  PollInput();
  EXPECT_EQ(Input.InputRight, 0);
  EXPECT_EQ(Input.InputZ, 0);
  EXPECT_EQ(Input.RawInput[rawRight], 1);
  EXPECT_EQ(Input.RawInput[rawZ], 1);
}

// --- Recording --------------------------------------------------------------

class ReplayLogTest : public InputTest {
 protected:
  // Each test starts from an empty, fresh recording.
  void SetUp() override {
    InputTest::SetUp();
    MakeSurfacesWithStrip();
    LogRestartFresh();
  }
  // Sets the input bytes from a mask and records one frame, without going through the devices.
  static void Frame(std::uint8_t mask) {
    InputFromMask(mask);
    RecordInputFrame();
  }
};

// Each entry is a key mask with a run length, and a run holds at most 30001 frames: 30002 idle
// frames fill entry 0 with 30001 and start entry 1 with 1, and ReplayPos points at entry 1.
TEST_F(ReplayLogTest, IdleFramesRunUpTo30001PerEntry) {
  for (int i = 0; i < 30002; ++i) Frame(0);
  EXPECT_EQ(ReplayLog.ReplayPos, 1);
  EXPECT_EQ(ReplayLog.ReplayKeys[0], 0);
  EXPECT_EQ(ReplayLog.ReplayRuns[0], 30001);
  EXPECT_EQ(ReplayLog.ReplayKeys[1], 0);
  EXPECT_EQ(ReplayLog.ReplayRuns[1], 1);
}

// Entry 0 is kept for a leading idle run. When the first frame already has a key down, entry 0
// keeps run 0 and the keys start at entry 1.
TEST_F(ReplayLogTest, StartWithAKeyHeldLeavesEntryZeroEmpty) {
  Frame(16);
  Frame(16);
  Frame(1 | 16);
  EXPECT_EQ(ReplayLog.ReplayRuns[0], 0);
  EXPECT_EQ(ReplayLog.ReplayKeys[1], 16);
  EXPECT_EQ(ReplayLog.ReplayRuns[1], 2);
  EXPECT_EQ(ReplayLog.ReplayKeys[2], 17);
  EXPECT_EQ(ReplayLog.ReplayRuns[2], 1);
}

// Alternating masks 1 and 2 open a new entry every frame, and the first one goes in entry 1.
// Frames 1 to 29999 fill entries 1 to 29999; at frame 30000 recording stops, with ReplayPos at
// 30000 and that entry unwritten.
TEST_F(ReplayLogTest, OverflowStopsTheRecordingAt30000Entries) {
  std::vector<std::int32_t> capacities;
  for (int i = 1; i <= 30000; ++i) {
    Frame(static_cast<std::uint8_t>(i % 2 ? 1 : 2));
    // Notes each new capacity value, so the growth steps can be checked afterwards.
    if (capacities.empty() || capacities.back() != ReplayLog.ReplayCapacity)
      capacities.push_back(ReplayLog.ReplayCapacity);
  }
  EXPECT_EQ(ReplayLog.Recording, 0);
  EXPECT_EQ(ReplayLog.ReplayPos, 30000);
  EXPECT_EQ(ReplayLog.ReplayRuns[29999], 1);  // the last entry written
  EXPECT_EQ(ReplayLog.ReplayRuns[30000], 0);  // never written
  // The log grew in steps of 500 entries.
  EXPECT_EQ(capacities.front(), 500);
  for (std::size_t i = 1; i < capacities.size(); ++i) EXPECT_EQ(capacities[i] - capacities[i - 1], 500);
  EXPECT_GE(ReplayLog.ReplayKeys.size(), 30001u);
  EXPECT_EQ(ReplayLog.ReplayKeys.size(), ReplayLog.ReplayRuns.size());
  // Nothing more is recorded by the frames of this stage.
  MainUnit.GameState = gsPlay;
  Press({vk::Z});
  // A copy taken before the poll, so any write by a stopped recording would show.
  const auto runs = ReplayLog.ReplayRuns;
  PollInput();
  EXPECT_EQ(ReplayLog.ReplayRuns, runs);
}

// Only play in normal mode with the pause menu closed writes to the log; the intro, the pause
// screen and an open pause menu do not.
TEST_F(ReplayLogTest, PollInputRecordsOnlyUnpausedNormalPlay) {
  struct Case {
    std::uint8_t state, mode;
    int pauseOpen;
    bool records;
  };
  for (const Case& c : {Case{gsPlay, pmNormal, 0, true}, Case{gsPlay, pmNormal, 1, false},
                        Case{gsStageIntro, pmNormal, 0, false}, Case{gsPause, pmNormal, 0, false}}) {
    LogRestartFresh();
    MainUnit.GameState = c.state;
    MainUnit.PlayMode = c.mode;
    MainUnit.PauseMenuOpen = c.pauseOpen;
    Press({vk::X});
    PollInput();
    EXPECT_EQ(ReplayLog.ReplayPos, c.records ? 1 : 0) << int(c.state) << " " << c.pauseOpen;
  }
}

// --- Playback -----------------------------------------------------------------

TEST_F(ReplayLogTest, PlaybackFeedsTheInputBytesUntilTheEndMark) {
  // The entries are: entry 0 empty, mask 16 for 2 frames, mask 1 for 1 frame, then the end mark.
  // This gives masks 16, 16, 1 and then 0 once the end is reached, with the replay clock stopping
  // at 3.
  MainUnit.PlayMode = pmReplay;
  MainUnit.GameState = gsPlay;
  ReplayLog.ReplayKeys = {0, 16, 1, 0};
  ReplayLog.ReplayRuns = {0, 2, 1, ReplayEndMark};
  ReplayLog.ReplayPos = 0;
  ReplayLog.ReplayRunCount = 0;
  Press({vk::Up});  // real keys do not reach the game during a replay
  std::vector<std::uint8_t> masks;
  for (int f = 0; f < 5; ++f) {
    PollInput();
    masks.push_back(InputToMask());
  }
  EXPECT_EQ(masks, (std::vector<std::uint8_t>{16, 16, 1, 0, 0}));
  EXPECT_EQ(ReplayLog.ReplayEnded, 1);
  EXPECT_EQ(ReplayLog.ReplayFrame, 3);  // the clock stops at the end
  // The real Up key still reaches RawInput, but not the game's bytes.
  EXPECT_EQ(Input.RawInput[rawUp], 1);
}

TEST_F(ReplayLogTest, ReplayClockStandsStillDuringAClosingWipe) {
  MainUnit.PlayMode = pmReplay;
  MainUnit.GameState = gsPlay;
  ReplayLog.ReplayKeys = {0, 0};
  ReplayLog.ReplayRuns = {10, ReplayEndMark};
  // While a closing wipe runs, the replay frame does not advance; it moves on again once
  // WipeOutFrame is 0.
  Wipes.WipeOutFrame = 5;
  PlayBackInputFrame();
  EXPECT_EQ(ReplayLog.ReplayFrame, 0);
  Wipes.WipeOutFrame = 0;
  PlayBackInputFrame();
  EXPECT_EQ(ReplayLog.ReplayFrame, 1);
}

// With no end mark, playback ends at the last entry and ReplayPos stays inside the two-entry log.
TEST_F(ReplayLogTest, LogWithoutEndMarkEndsAtItsLastEntry) {
  MainUnit.PlayMode = pmReplay;
  MainUnit.GameState = gsPlay;
  ReplayLog.ReplayKeys = {0, 16};
  ReplayLog.ReplayRuns = {0, 1};
  for (int f = 0; f < 4; ++f) PlayBackInputFrame();
  EXPECT_EQ(ReplayLog.ReplayEnded, 1);
  EXPECT_LT(ReplayLog.ReplayPos, 2);
}

// --- Seeking --------------------------------------------------------------------

class SeekTest : public ReplayLogTest {
 protected:
  void SetUp() override {
    ReplayLogTest::SetUp();
    MainUnit.PlayMode = pmReplay;
    MainUnit.GameState = gsPlay;
    Stage.StageNo = FileStageNo;
    // A file-stage replay 1000 frames long, stopped at frame 100, with seed 7. SetupStage is
    // replaced by a counter so each restart can be counted.
    ReplayLog.ReplayLength = 1000;
    ReplayLog.ReplayFrame = 100;
    MainUnit.RandomSeed = 7;
    setups = 0;
    Screens.SetupStage = [this] { ++setups; };
  }
  // One frame's seek controls with these real keys down.
  void Skip(const std::vector<int>& keys) {
    Press(keys);
    // No PollInput runs here, so the arrows are copied from the live keys into RawInput, where the
    // skip handler reads them.
    Input.RawInput[rawLeft] = plat::KeyIsDown(vk::Left);
    Input.RawInput[rawRight] = plat::KeyIsDown(vk::Right);
    HandleReplaySkipKeys();
  }
  int setups = 0;
};

TEST_F(SeekTest, SkipTargetsFollowTheDigitHeldAndAreClamped) {
  struct Case {
    std::vector<int> keys;
    std::int32_t frame;
    std::int32_t target;
    std::int32_t step;
  };
  // The target is the current frame plus or minus 25 steps, clamped to the range 0 to
  // ReplayLength. With no digit the step is 1, so 100-25=75. Digit 1 gives step 3, so 100-75=25.
  // Digit 9 gives step 1800, which goes below 0 and is clamped to 0. Digit 2 gives 925+125=1050,
  // clamped to 1000.
  const std::vector<Case> cases = {
      {{vk::Left}, 100, 75, 1},
      {{vk::Left, vk::Digit(1)}, 100, 25, 3},
      {{vk::Left, vk::Digit(9)}, 100, 0, 1800},
      {{vk::Right, vk::Digit(2)}, 925, 1000, 5},
      {{vk::Right, vk::Digit(4), vk::Digit(3)}, 0, 250, 10},  // the first digit held of 1-9
  };
  for (const Case& c : cases) {
    ReplayLog.ReplaySeek = 0;
    ReplayLog.SeekArmed = 0;
    ReplayLog.ReplayEnded = 0;
    ReplayLog.ReplayFrame = c.frame;
    MainUnit.GameState = gsPlay;
    Press(c.keys);
    Input.RawInput[rawLeft] = plat::KeyIsDown(vk::Left);
    Input.RawInput[rawRight] = plat::KeyIsDown(vk::Right);
    HandleReplaySkipKeys();
    EXPECT_EQ(ReplayLog.SeekTarget, c.target);
    EXPECT_EQ(ReplayLog.SkipStep, c.step);
    EXPECT_EQ(ReplayLog.ReplaySeek, 1);
    EXPECT_EQ(ReplayLog.SeekArmed, 1);
    // A skip replays from frame 0 through the stage intro, with the random state reseeded from the
    // seed: (7*37+9)%256 = 12.
    EXPECT_EQ(ReplayLog.ReplayFrame, 0);
    EXPECT_EQ(MainUnit.GameState, gsStageIntro);
    EXPECT_EQ(MainUnit.RandomState, (7 * 37 + 9) % 256);
  }
  // SetupStage runs once for each skip.
  EXPECT_EQ(setups, static_cast<int>(cases.size()));
}

// The skip band is a grey box across y 230 to 249, with white text giving the direction and the
// step (3 for digit 1).
TEST_F(SeekTest, SkipBandIsDrawnWithItsStep) {
  plat::EnableDrawLog();
  Skip({vk::Left, vk::Digit(1)});
  plat::DisableDrawLog();
  const auto& r = plat::DrawLog.Records;
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(r.front().primitive, "DrawBox");
  EXPECT_EQ(r.front().args, (std::vector<int>{0, 230, 640, 249}));
  EXPECT_EQ(r.front().colour, plat::Rgb(75, 75, 75));
  auto drawnAt = [&](const std::string& text, int x, int y) {
    return std::any_of(r.begin(), r.end(), [&](const plat::DrawRecord& d) {
      return d.primitive == "DrawText" && d.text == text && d.args == std::vector<int>{x, y} &&
             d.colour == plat::Rgb(255, 255, 255);
    });
  };
  EXPECT_TRUE(drawnAt("<< Skip Back", 265, 232));
  EXPECT_TRUE(drawnAt("3", 375, 232));
}

// Once the replay has ended, a forward skip starts no seek and no restart.
TEST_F(SeekTest, ForwardSkipIsRefusedOnceTheReplayHasEnded) {
  ReplayLog.ReplayEnded = 1;
  Skip({vk::Right});
  EXPECT_EQ(ReplayLog.ReplaySeek, 0);
  EXPECT_EQ(setups, 0);
}

// A skip starts only on a fresh press of an arrow. Reaching the target ends the seek, but the
// arrow still held then does not start a new skip until a frame sees it up.
TEST_F(SeekTest, HeldArrowBlocksTheNextSkipUntilReleasedAfterTheSeek) {
  Skip({vk::Left});
  ASSERT_EQ(ReplayLog.ReplaySeek, 1);
  ReplayLog.ReplaySeek = 2;  // the intro turned it into a fast-forward
  // Arrived: the seek ends and takes at least 82 ms from its restart.
  ReplayLog.ReplayFrame = ReplayLog.SeekTarget;
  Skip({vk::Left});
  EXPECT_EQ(ReplayLog.ReplaySeek, 0);
  // The end of a seek comes at least 82 ms after SeekStartTime.
  EXPECT_GE(plat::TimeMs() - ReplayLog.SeekStartTime, 82u);
  // Left still held: no new skip.
  Skip({vk::Left});
  EXPECT_EQ(ReplayLog.ReplaySeek, 0);
  EXPECT_EQ(setups, 1);
  Skip({});
  Skip({vk::Left});
  EXPECT_EQ(ReplayLog.ReplaySeek, 1);
  EXPECT_EQ(setups, 2);
}

TEST_F(SeekTest, ForwardSeekPastAnEndMarkInsideTheLogStopsAtTheEnd) {
  // A valid replay may hold its end mark before further entries: it ends
  // after 10 frames although its length counts 60.
  ReplayLog.ReplayKeys = {0, 0, 1};
  ReplayLog.ReplayRuns = {10, ReplayEndMark, 50};
  ReplayLog.ReplayLength = 60;
  ReplayLog.ReplayFrame = 5;
  // The seek target is 5 plus 25 = 30, but the end mark comes after 10 frames.
  Skip({vk::Right});
  ASSERT_EQ(ReplayLog.ReplaySeek, 1);
  ASSERT_EQ(ReplayLog.SeekTarget, 30);
  Press({});
  ReplayLog.ReplaySeek = 2;  // the intro turned it into a fast-forward
  MainUnit.GameState = gsPlay;
  int frames = 0;
  // The 100-poll cap turns a seek that never ends into a failure instead of a hang.
  while (ReplayLog.ReplaySeek != 0 && frames < 100) {
    PollInput();
    ++frames;
  }
  EXPECT_EQ(ReplayLog.ReplaySeek, 0) << "the fast-forward never ended";
  EXPECT_EQ(ReplayLog.ReplayEnded, 1);
  EXPECT_EQ(ReplayLog.ReplayFrame, 10);
  // Counting from frame 0 after the restart, ten polls play entry 0 and the eleventh meets the end
  // mark and ends the seek.
  EXPECT_EQ(frames, 11);
}

// --- Interrupts -------------------------------------------------------------------

TEST_F(ReplayLogTest, EscOpensTheReplayPauseMenuOncePerPress) {
  MainUnit.PlayMode = pmReplay;
  int menus = 0;
  Screens.RunReplayPauseMenu = [&] {
    ++menus;
    return true;
  };
  Input.RawInput[rawEsc] = 1;
  EXPECT_TRUE(CheckReplayInterrupt());
  EXPECT_FALSE(CheckReplayInterrupt());  // still held
  EXPECT_EQ(menus, 1);
  Input.RawInput[rawEsc] = 0;
  EXPECT_FALSE(CheckReplayInterrupt());
  EXPECT_EQ(ReplayLog.ReplayDeviceLatch, 0);
  Input.RawInput[rawEsc] = 1;
  EXPECT_TRUE(CheckReplayInterrupt());
  EXPECT_EQ(menus, 2);
}

// A key already down when the demo starts is ignored until released (DemoKeyLatch). A new press
// then closes the demo with a 31-frame wipe, returns to the title in normal mode, restores the
// stage number from SavedStageNo and the title cursor, and awards achievement 18 with a 168-frame
// popup.
TEST_F(ReplayLogTest, KeyHeldWhenADemoStartsDoesNotEndIt) {
  MainUnit.PlayMode = pmDemo;
  MainUnit.GameState = gsPlay;
  MainUnit.SavedStageNo = 12;
  Stage.StageNo = FileStageNo;
  ReplayLog.DemoKeyLatch = 1;
  session->folder.PutFile("brimaxogg/brimax.ogg", std::string());  // the title music is there
  bool restored = false;
  Screens.RestoreDemoTitleCursor = [&] { restored = true; };
  Input.RawInput[rawZ] = 1;
  EXPECT_FALSE(CheckReplayInterrupt());
  Input.RawInput[rawZ] = 0;
  // Releasing Z clears DemoKeyLatch without ending the demo.
  EXPECT_FALSE(CheckReplayInterrupt());
  EXPECT_EQ(ReplayLog.DemoKeyLatch, 0);
  Input.RawInput[rawDown] = 1;
  const int before = Frames();
  EXPECT_TRUE(CheckReplayInterrupt());
  EXPECT_EQ(Frames() - before, 31);  // the closing wipe
  EXPECT_EQ(MainUnit.GameState, gsTitle);
  EXPECT_EQ(MainUnit.PlayMode, pmNormal);
  EXPECT_EQ(Stage.StageNo, 12);
  EXPECT_TRUE(restored);
  // Watching a demo to its interruption earns its achievement.
  EXPECT_NE(Results.AchievementMarks[18], 0);
  EXPECT_EQ(Results.AchievementPopupTimer, 168);
}

}  // namespace
}  // namespace servicestest
