// The ending's driver: its whole run to the automatic end, the Z exit and
// its key latch around "Fin.", the exits' achievements and the extra area
// (the hidden unlock included), a quit in the middle, a held pop-up and an
// inactive window that freezes the ending.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ending_fixture.h"
#include "files/progress.h"
#include "files/results.h"
#include "frontend/ending.h"
#include "model/stage_model.h"
#include "platform/dialogs.h"
#include "platform/keys.h"
#include "platform/modal_timer.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/replay_log.h"
#include "services/surfaces.h"
#include "support/needs.h"

namespace endingtest {
namespace {

namespace vk = plat::vk;

class EndingDriverTest : public EndingTest {
 protected:
  void SetUp() override {
    EndingTest::SetUp();
    if (!MakeShownWindow()) BRIMAX_MISSING(harness::Need::Display) << "no window here";
    EnterAsCaller(49);
    onFrame = [this](int n) {
      if (n == 0 && startAt) MainUnit.FrameCounter = *startAt;
      if (suspendFrom <= n && n <= suspendTo) MainUnit.Suspended = 1;
      // The closing wipe of an exit runs frames of its own, after the ending.
      if (MainUnit.GameState != gsEnding) return;
      counters.push_back(MainUnit.FrameCounter);
      if (onEndingFrame) onEndingFrame(n);
    };
  }

  // Stands the ending at frame `counter` from its first turn on: the exits
  // do not depend on what the cut-scene drew before.
  void StartAt(int counter) { startAt = counter; }

  void ClearStages(int n) {
    for (int i = 0; i < n; ++i) Progress.StageCleared[i] = 1;
    Progress.ClearCount = static_cast<std::uint8_t>(n);
  }

  std::set<int> Unlocked() const {
    std::set<int> out;
    for (int n = 0; n < kAchievementCount; ++n)
      if (MarkIsSet(mlAchievement, n)) out.insert(n);
    return out;
  }

  // The title state that every exit leaves.
  void ExpectBackAtTitle() {
    EXPECT_EQ(MainUnit.GameState, gsTitle);
    EXPECT_EQ(Stage.StageNo, 49) << "StageNo comes back from SavedStageNo";
    EXPECT_EQ(MainUnit.FrameCounter, 0) << "the play state is reset";
    EXPECT_EQ(Music.MusicState, 2) << "the title track is asked for";
    EXPECT_EQ(Music.CurrentMusicFile, "brimax.ogg");
  }

  std::optional<int> startAt;
  int suspendFrom = -1, suspendTo = -2;
  std::vector<int> counters;  // FrameCounter at the start of each frame of the ending
  std::function<void(int)> onEndingFrame;
};

TEST_F(EndingDriverTest, WatchedToTheEndItRunsEveryFrameThenReturnsToTheTitle) {
  Results.AchievementPopupTimer = 0;
  Run();
  // Frames -200 .. 11866, one turn each.
  EXPECT_EQ(counters.size(), 12067u);
  ASSERT_FALSE(counters.empty());
  EXPECT_EQ(counters.front(), -200);
  EXPECT_EQ(counters.back(), 11866);
  ExpectBackAtTitle();
  EXPECT_EQ(Effects(), (std::vector<int>{SndConfirm}));
  EXPECT_EQ(Unlocked(), (std::set<int>{acSawEnding, acVarroIceDance}));
  EXPECT_EQ(Progress.ExtraOpen, 0) << "nothing cleared: the extra area stays closed";
  EXPECT_EQ(ReplayLog.Recording, 1);
  EXPECT_EQ(Input.KeyLatch, 1);
  // The ending leaves the static layer black.
  const auto& layer = Surfaces.StaticLayer;
  for (int y : {0, 240, 479})
    for (int x : {0, 320, 639}) EXPECT_EQ(layer.At(x, y), plat::kBlack);
}

TEST_F(EndingDriverTest, ZCountsOnlyAsAFreshPressOnceFinIsShown) {
  StartAt(5300);                        // frame n draws F = 5300 + n
  session->input.Press(vk::Z, 1);       // F 5301: too early, ignored
  session->input.Hold(vk::Z, 5, 130);   // held across 5411, when the latch is set
  session->input.Press(vk::Z, 200, 3);  // a fresh press at F 5500
  std::vector<int> latchAt;
  onEndingFrame = [&](int) { latchAt.push_back(Input.KeyLatch); };
  Run();
  EXPECT_EQ(counters.size(), 201u) << "the ending ends in the frame of the fresh press";
  EXPECT_EQ(counters.back(), 5500);
  ExpectBackAtTitle();
  EXPECT_EQ(Effects(), (std::vector<int>{SndConfirm}));
  EXPECT_EQ(Unlocked(), (std::set<int>{acSawEnding}));
  // The latch: clear before "Fin.", set from F 5411 while Z is held, clear
  // again once Z is up.
  ASSERT_GT(latchAt.size(), 150u);
  EXPECT_EQ(latchAt[110], 0);  // start of frame F 5410
  EXPECT_EQ(latchAt[112], 1);  // after F 5411 was drawn
  EXPECT_EQ(latchAt[130], 1);  // Z still held
  EXPECT_EQ(latchAt[150], 0);
}

struct TExitCase {
  const char* name;
  bool pressZ;      // Z at F 5500; otherwise wait for the automatic end
  bool hiddenKeys;  // Shift, M, P and 5 held to the end
  int cleared;      // stages 0.. cleared beforehand
  int extraOpen;
  std::vector<int> achievements;  // in the order they are unlocked
  int effect;
  int extraOpenAfter;
};

const TExitCase kExitCases[] = {
    {"ZWithFewClears", true, false, 5, 0, {acSawEnding}, SndConfirm, 0},
    {"ZWithFortyClearsOpensTheExtraArea", true, false, 40, 0, {acSawEnding, acOpenedExtraArea}, SndConfirm, 1},
    {"AutomaticEndWithFortyClears",
     false,
     false,
     40,
     0,
     {acOpenedExtraArea, acSawEnding, acVarroIceDance},
     SndConfirm,
     1},
    {"HiddenKeysOpenTheAreaWhateverWasCleared",
     false,
     true,
     0,
     0,
     {acSawEnding, acOpenedExtraArea, acVarroIceDance},
     SndKey,
     1},
    {"HiddenKeysWithTheAreaOpenGiveTheOrdinaryEnd", false, true, 50, 1, {acSawEnding, acVarroIceDance}, SndConfirm, 1},
};

class EndingExits : public EndingDriverTest, public ::testing::WithParamInterface<TExitCase> {
 protected:
  void Arrange(const TExitCase& c) {
    ClearStages(c.cleared);
    Progress.ExtraOpen = static_cast<std::uint8_t>(c.extraOpen);
    Progress.LastOpenStage = c.extraOpen ? 54 : 3;
    if (c.pressZ) {
      StartAt(5490);
      session->input.Press(vk::Z, 10, 2);
    } else {
      StartAt(11850);
    }
    if (c.hiddenKeys)
      for (int key : {vk::Shift, vk::M, vk::P, vk::Digit(5)}) session->input.Hold(key, 0, 100);
  }
};

TEST_P(EndingExits, UnlockAndOpenAsTheExitSays) {
  const TExitCase& c = GetParam();
  Arrange(c);
  Run();
  ExpectBackAtTitle();
  EXPECT_EQ(Unlocked(), std::set<int>(c.achievements.begin(), c.achievements.end()));
  EXPECT_EQ(Effects(), (std::vector<int>{c.effect}));
  EXPECT_EQ(Progress.ExtraOpen, c.extraOpenAfter);
  if (c.extraOpenAfter) {
    EXPECT_EQ(Progress.LastOpenStage, 54);
    // The progress on disk says the same, with a valid check value.
    const auto bytes = session->folder.ReadFile("savedata/brimax.sav");
    if (c.extraOpen == 0) {
      ASSERT_TRUE(bytes.has_value());
      ASSERT_EQ(bytes->size(), kProgressFileSize);
      const TProgressState onDisk =
          ProgressFromBytes(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
      EXPECT_EQ(onDisk.ExtraOpen, 1);
      EXPECT_EQ(onDisk.LastOpenStage, 54);
      EXPECT_TRUE(ProgressValid(onDisk));
    }
  }
}

// The order of the unlocks, seen through the results file: with the file
// write-protected every unlock's save fails with its message box, and the
// box's modal tick notes which achievement has just been unlocked.
TEST_P(EndingExits, UnlockInTheExitsOrder) {
  const TExitCase& c = GetParam();
  Arrange(c);
  const std::string results = "savedata/brimax.rlt";
  session->folder.PutFile(results, std::string(110, '\0'));
  ASSERT_EQ(::chmod(session->folder.At(results).c_str(), 0444), 0);
  for (std::size_t i = 0; i < c.achievements.size(); ++i)
    session->dialogs.Answer(plat::MsgResult::Ok, "リザルトファイルの書込に失敗しました。");
  std::vector<int> order;
  std::set<int> before = Unlocked();
  plat::SetModalTimer([&] {
    for (int n : Unlocked())
      if (before.insert(n).second) order.push_back(n);
  });
  Run();
  plat::ClearModalTimer();
  EXPECT_EQ(order, c.achievements);
}

INSTANTIATE_TEST_SUITE_P(Cases, EndingExits, ::testing::ValuesIn(kExitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EndingDriverTest, QuitEndsAtOnceWithoutExitStepsAndGivesBackAHeldPopup) {
  Results.AchievementPopupTimer = kAchievementPopupFrames;  // triggered, not yet drawn
  std::vector<int> popupTimer;
  onEndingFrame = [&](int n) {
    popupTimer.push_back(Results.AchievementPopupTimer);
    if (n == 10) MainUnit.QuitRequested = 1;
  };
  Run();
  EXPECT_EQ(counters.size(), 11u) << "the frame that sees the request is the last";
  EXPECT_EQ(MainUnit.GameState, gsEnding);
  EXPECT_TRUE(Unlocked().empty());
  EXPECT_TRUE(Effects().empty());
  for (int t : popupTimer) EXPECT_EQ(t, 0) << "the pop-up waits while the ending runs";
  EXPECT_EQ(Results.AchievementPopupTimer, kAchievementPopupFrames);
}

TEST_F(EndingDriverTest, AnInactiveWindowFreezesTheEndingWhereItStands) {
  StartAt(11850);
  suspendFrom = 3;
  suspendTo = 7;
  std::vector<std::size_t> drawn;
  plat::EnableDrawLog();
  onEndingFrame = [&](int) { drawn.push_back(plat::DrawLog.Records.size()); };
  Run();
  // 17 drawn frames (11850..11866) and 5 frozen ones.
  EXPECT_EQ(counters.size(), 22u);
  ASSERT_GE(counters.size(), 9u);
  for (int n = 3; n <= 8; ++n) EXPECT_EQ(counters[n], 11853) << "frame " << n;
  EXPECT_EQ(counters[9], 11854);
  for (int n = 4; n <= 8; ++n) EXPECT_EQ(drawn[n], drawn[3]) << "nothing drawn in frame " << n - 1;
  ExpectBackAtTitle();
  EXPECT_EQ(Unlocked(), (std::set<int>{acSawEnding, acVarroIceDance}));
}

}  // namespace
}  // namespace endingtest
