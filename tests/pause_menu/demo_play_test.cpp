// The attract demo's start: which file it plays, what it refuses and how
// it says so, what it installs, what it keeps and how that comes back, and
// the hand-over to the start-stage step and out again on a key.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/integrity.h"
#include "files/stage_files.h"
#include "model/stage_model.h"
#include "pause_fixture.h"
#include "platform/keys.h"
#include "program/main_loop.h"
#include "services/demo_play.h"
#include "services/draw.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/pause_menu.h"
#include "services/replay_log.h"
#include "services/screens.h"
#include "services/wipes.h"
#include "support/needs.h"

namespace pausetest {
namespace {

namespace vk = plat::vk;
using plat::MsgResult;

constexpr const char* kMissing = "デモプレイファイルが存在しません。";
constexpr const char* kBroken = "デモプレイデータが壊れています。";
constexpr const char* kReadFailed = "デモプレイファイルの読込に失敗しました。";

// A valid demonstration play of character `character` with seed `seed`.
TReplayFileData Demo(std::int32_t seed, std::uint8_t character = 1) {
  TReplayFileData d;
  d.Keys = {0, 2, 16};
  d.Runs = {5, 40, 30};
  d.LastEntry = 2;
  d.RandomSeed = seed;
  d.Map = MakeMap(tcKey);
  d.Attr.StageCharacter = character;
  d.Attr.MusicNo = 4;
  d.ReplayCert = ComputeReplayCert(d.Map);
  d.Caption[0] = 'c';
  d.StartLatch = 1;
  d.Maker[0] = 'm';
  d.Player[0] = 'p';
  return d;
}

class DemoPlayTest : public PauseTest {
 protected:
  void SetUp() override {
    PauseTest::SetUp();
    InstallPauseScreens();
    Screens.PlayStageMusic = [this] { ++stageMusic; };
    // The title screen over built-in stage 7, after a normal play.
    MainUnit.GameState = gsTitle;
    MainUnit.TitleCursor = tiExit;
    MainUnit.FrameCounter = 9;
    Stage.StageNo = 7;
    Stage.StageMap = MakeMap(tcLadder);
    Stage.Attr.MusicNo = 17;
    Stage.Attr.StageCharacter = 2;
    Stage.ClearCert = 1234;
    Stage.ClearableMark = 55;
    Stage.StagePhrase[0] = 'x';
    Stage.StageMaker = "maker";
    Stage.StageMakerBytes[0] = 'M';
    Stage.ReplayPlayer = "player";
    Stage.ReplayPlayerBytes[0] = 'P';
    MainUnit.HintText = "a hint";
    MainUnit.RandomSeed = 99;
    ReplayLog.ReplayCapacity = 500;
    ReplayLog.ReplayKeys.assign(501, 0);
    ReplayLog.ReplayRuns.assign(501, 0);
    ReplayLog.ReplayKeys[3] = 8;
    ReplayLog.ReplayRuns[3] = 12;
    ReplayLog.ReplayStartLatch = 0;
    ReplayLog.ReplayLength = 321;
  }

  void PutDemo(int n, const TReplayFileData& d) {
    ASSERT_TRUE(StoreReplayFile(session->folder.DataPath(DemoFileName(n)), d));
  }
  void PutAllDemos() {
    for (int n = 0; n < 6; ++n) PutDemo(n, Demo(10 + n));
  }
  // The demo over: what the title menu does on entry.
  void BackToTitle() {
    RestoreDemoBackup();
    MainUnit.PlayMode = pmNormal;
    MainUnit.GameState = gsTitle;
  }
  void ExpectStageUntouched() {
    EXPECT_EQ(Stage.StageMap, MakeMap(tcLadder));
    EXPECT_EQ(Stage.Attr.MusicNo, 17);
    EXPECT_EQ(Stage.ClearCert, 1234);
    EXPECT_EQ(MainUnit.HintText, "a hint");
    EXPECT_EQ(ReplayLog.ReplayRuns[3], 12);
    EXPECT_EQ(MainUnit.RandomSeed, 99);
    EXPECT_EQ(Stage.StageNo, 7);
    EXPECT_EQ(MainUnit.PlayMode, pmNormal);
    EXPECT_EQ(MainUnit.GameState, gsTitle);
    EXPECT_EQ(DemoPlay.DemoBackupState, kNoDemoBackup);
  }

  int stageMusic = 0;
};

TEST_F(DemoPlayTest, SixCallsPlaySixFilesInTurnThenStartOver) {
  PutAllDemos();
  MainUnit.NextDemoNo = 4;
  std::vector<std::int32_t> seeds;
  for (int i = 0; i < 7; ++i) {
    ASSERT_EQ(StartDemoPlay(), 0);
    seeds.push_back(MainUnit.RandomSeed);
    BackToTitle();
  }
  EXPECT_EQ(seeds, (std::vector<std::int32_t>{14, 15, 10, 11, 12, 13, 14}));
  EXPECT_EQ(MainUnit.NextDemoNo, 5);
}

TEST_F(DemoPlayTest, RefusedDemosShowTheirMessageAndLeaveTheStageAlone) {
  struct Case {
    const char* what;
    const char* message;
  };
  const Case cases[] = {
      {"missing", kMissing},    {"too many entries", kBroken}, {"run too long", kBroken},
      {"border cell", kBroken}, {"bad latch", kBroken},        {"unreadable", kReadFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = session->folder.DataPath("dmply1.dat");
    std::filesystem::remove_all(path);
    const std::string what = c.what;
    if (what == "too many entries") {
      std::vector<std::uint8_t> bytes = EncodeReplayFile(Demo(1));
      bytes[0] = 0x31, bytes[1] = 0x75, bytes[2] = 0, bytes[3] = 0;  // N = 30001
      session->folder.PutFile("brimaxdata/dmply1.dat", bytes);
    } else if (what == "run too long") {
      TReplayFileData d = Demo(1);
      d.Runs[1] = 30002;
      PutDemo(0, d);
    } else if (what == "border cell") {
      TReplayFileData d = Demo(1);
      d.Map[FileIndex(0, 4)] = tcEmpty;
      PutDemo(0, d);
    } else if (what == "bad latch") {
      TReplayFileData d = Demo(1);
      d.StartLatch = 2;
      PutDemo(0, d);
    } else if (what == "unreadable") {
      std::filesystem::create_directories(path);  // a folder by that name
    }
    MainUnit.NextDemoNo = 0;
    MainUnit.TitleCursor = tiExit;
    MainUnit.FrameCounter = 9;
    Music.MusicHoldFrames = 10;  // the music keeper counts one down per call
    session->dialogs.Answer(MsgResult::Ok, c.message);

    EXPECT_EQ(StartDemoPlay(), 1);

    ASSERT_EQ(session->dialogs.Seen().size(), 1u);
    EXPECT_EQ(session->dialogs.Seen()[0].caption, "Tovarinelle ver.Brimax");
    EXPECT_EQ(session->dialogs.Seen()[0].icon, plat::MsgIcon::Error);
    session->dialogs.ClearSeen();
    EXPECT_EQ(Music.MusicHoldFrames, 9);
    EXPECT_EQ(MainUnit.NextDemoNo, 1);
    ExpectStageUntouched();
    // The title menu puts these back from what the call kept.
    EXPECT_EQ(DemoPlay.DemoBackup.TitleCursor, tiExit);
    EXPECT_EQ(DemoPlay.DemoBackup.FrameCounter, 9);
    EXPECT_EQ(stageMusic, 0);
  }
}

TEST_F(DemoPlayTest, AMissingThirdDemoIsReportedOnceAndTheFourthPlaysNext) {
  PutAllDemos();
  session->folder.Remove("brimaxdata/dmply3.dat");
  MainUnit.NextDemoNo = 2;
  session->dialogs.Answer(MsgResult::Ok, kMissing);
  EXPECT_EQ(StartDemoPlay(), 1);
  EXPECT_EQ(StartDemoPlay(), 0);
  EXPECT_EQ(MainUnit.RandomSeed, 13);
  EXPECT_EQ(session->dialogs.Seen().size(), 1u);
}

// With no demo files at all every attempt shows the box, as the title menu
// retries after each idle stretch.
TEST_F(DemoPlayTest, WithoutDemoFilesEveryAttemptShowsTheBox) {
  for (int i = 0; i < 8; ++i) session->dialogs.Answer(MsgResult::Ok, kMissing);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(StartDemoPlay(), 1);
  EXPECT_EQ(session->dialogs.Seen().size(), 8u);
  EXPECT_EQ(MainUnit.NextDemoNo, 8 % 6);
}

TEST_F(DemoPlayTest, InstallsTheDemoAndKeepsWhatItOverwrites) {
  TReplayFileData d = Demo(42, 4);  // character 4 is valid in a demo
  PutDemo(0, d);
  MainUnit.NextDemoNo = 0;
  EXPECT_EQ(StartDemoPlay(), 0);

  EXPECT_EQ(MainUnit.GameState, gsStartStage);
  EXPECT_EQ(MainUnit.PlayMode, pmDemo);
  EXPECT_EQ(ReplayLog.DemoKeyLatch, 1);
  EXPECT_EQ(MainUnit.SavedStageNo, 7);
  EXPECT_EQ(Stage.StageNo, FileStageNo);
  EXPECT_EQ(Stage.CharacterNo, 4);
  EXPECT_EQ(Stage.StageMap, d.Map);
  EXPECT_EQ(Stage.WorkMap[CellIndex(10, 5)], tcKey);
  EXPECT_EQ(Stage.Attr.MusicNo, 4);
  EXPECT_EQ(Stage.ClearCert, d.ReplayCert);
  EXPECT_EQ(Stage.StagePhrase, d.Caption);
  EXPECT_EQ(MainUnit.HintText, "DEMO MODE");
  EXPECT_TRUE(Stage.StageMaker.empty());
  EXPECT_EQ(Stage.StageMakerBytes, d.Maker);
  EXPECT_TRUE(Stage.ReplayPlayer.empty());
  EXPECT_EQ(Stage.ReplayPlayerBytes, d.Player);
  EXPECT_EQ(ReplayLog.ReplayCapacity, 2);
  EXPECT_EQ(ReplayLog.ReplayRuns, d.Runs);
  EXPECT_EQ(ReplayLog.ReplayKeys, d.Keys);
  EXPECT_EQ(MainUnit.RandomSeed, 42);
  EXPECT_EQ(ReplayLog.ReplayStartLatch, 1);
  EXPECT_EQ(MainUnit.FrameCounter, 0);
  EXPECT_EQ(Wipes.WipeInPending, 1);
  EXPECT_EQ(stageMusic, 1);
  // Neither kept nor changed.
  EXPECT_EQ(Stage.ClearableMark, 55);
  EXPECT_EQ(ReplayLog.ReplayLength, 321);
  // The logo's own generator, seeded from the clock.
  const auto& O = DemoOverlay;
  EXPECT_EQ(O.LogoPhase, 0);
  EXPECT_EQ(O.LetterWave, 80);
  EXPECT_EQ(O.LogoRandom, (37 * O.LogoSeed + 9) % 256);
  EXPECT_EQ(O.LogoChara, RoundToInt(O.LogoRandom / 255.0f * 72.0f) / 5);
  EXPECT_LE(O.LogoChara, 14);

  EXPECT_EQ(DemoPlay.DemoBackupState, pmNormal);
  EXPECT_TRUE(RestoreDemoBackup());
  EXPECT_EQ(DemoPlay.DemoBackupState, kNoDemoBackup);
  MainUnit.PlayMode = pmNormal;
  MainUnit.GameState = gsTitle;
  Stage.StageNo = 7;
  ExpectStageUntouched();
  EXPECT_EQ(Stage.Attr.StageCharacter, 2);
  EXPECT_EQ(Stage.StagePhrase[0], 'x');
  EXPECT_EQ(Stage.StageMaker, "maker");
  EXPECT_EQ(Stage.StageMakerBytes[0], 'M');
  EXPECT_EQ(Stage.ReplayPlayer, "player");
  EXPECT_EQ(Stage.ReplayPlayerBytes[0], 'P');
  EXPECT_EQ(ReplayLog.ReplayCapacity, 500);
  EXPECT_EQ(ReplayLog.ReplayKeys.size(), 501u);
  EXPECT_EQ(ReplayLog.ReplayKeys[3], 8);
  EXPECT_EQ(ReplayLog.ReplayStartLatch, 0);
  // The backup is used once.
  Stage.StageMap = d.Map;
  EXPECT_FALSE(RestoreDemoBackup());
  EXPECT_EQ(Stage.StageMap, d.Map);
}

TEST_F(DemoPlayTest, ACertificateOfAnotherMapIsDropped) {
  TReplayFileData d = Demo(42);
  d.ReplayCert = ComputeReplayCert(MakeMap(tcLadder));
  PutDemo(0, d);
  MainUnit.NextDemoNo = 0;
  EXPECT_EQ(StartDemoPlay(), 0);
  EXPECT_EQ(Stage.ClearCert, 0);
}

TEST_F(DemoPlayTest, AfterAReplayTheBackupRemembersReplayMode) {
  PutDemo(0, Demo(42));
  MainUnit.PlayMode = pmReplay;
  MainUnit.NextDemoNo = 0;
  EXPECT_EQ(StartDemoPlay(), 0);
  EXPECT_EQ(DemoPlay.DemoBackupState, pmReplay);
  EXPECT_TRUE(RestoreDemoBackup());
}

// Started, set up by the start-stage step with its own seed and log, then
// ended by a key that was pressed after every key had been up once.
TEST_F(DemoPlayTest, DemoRunsOnItsOwnLogAndAKeyReturnsToTheTitle) {
  if (!MakeShownWindow()) BRIMAX_MISSING(harness::Need::Display) << "no window here";
  PutDemo(0, Demo(42));
  MainUnit.NextDemoNo = 0;
  int setups = 0;
  Screens.SetupStage = [&] { ++setups; };
  // Stand-in intro: straight into play.
  Screens.RunStageIntro = [] { MainUnit.GameState = gsPlay; };
  const int f0 = session->Frame();
  // Z is held from before the demo starts until a few frames into it.
  session->input.Hold(vk::Z, f0, f0 + 40);
  ASSERT_EQ(StartDemoPlay(), 0);
  RunOneFrame();  // the start-stage step
  EXPECT_EQ(setups, 1);
  EXPECT_EQ(MainUnit.GameState, gsStageIntro);
  EXPECT_EQ(MainUnit.RandomState, (42 * 37 + 9) % 256);
  EXPECT_EQ(ReplayLog.ReplayRuns, (std::vector<std::int32_t>{5, 40, 30}));

  Wipes.WipeInPending = 0;
  for (int i = 0; i < 10; ++i) RunOneFrame();
  // The held Z did not end it; the log is being played.
  EXPECT_EQ(MainUnit.PlayMode, pmDemo);
  EXPECT_EQ(MainUnit.GameState, gsPlay);
  EXPECT_GT(ReplayLog.ReplayPos, 0);

  const int f1 = session->Frame();
  session->input.Press(vk::Left, f1 + 2);
  ExpectTrackRequest("brimax.ogg");
  for (int i = 0; i < 3; ++i) RunOneFrame();
  EXPECT_EQ(MainUnit.PlayMode, pmNormal);
  EXPECT_EQ(MainUnit.GameState, gsTitle);
  EXPECT_EQ(Stage.StageNo, 7);
  EXPECT_EQ(MainUnit.TitleCursor, tiExit);  // as it was when the demo started
  // The title menu's entry puts the stage back.
  EXPECT_TRUE(RestoreDemoBackup());
  EXPECT_EQ(Stage.StageMap, MakeMap(tcLadder));
}

}  // namespace
}  // namespace pausetest
