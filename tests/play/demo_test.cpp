// The six demonstration plays as the title screen starts them: each one is
// read and installed by the demo start, played on its recorded input through
// the intro and the stage to the goal, and hands back to the title screen
// with the stage that was current before it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "files/round_to_int.h"
#include "files/stage_files.h"
#include "model/stage_model.h"
#include "play_fixture.h"
#include "program/main_loop.h"
#include "render/demo_overlay.h"
#include "services/demo_play.h"
#include "services/main_unit.h"
#include "services/replay_log.h"
#include "services/screens.h"
#include "services/surfaces.h"
#include "support/needs.h"

namespace playtest {
namespace {

constexpr int kFrameCap = 4000;

bool DemosBuilt() {
  for (int n = 0; n < kDemoFileCount; ++n)
    if (!std::filesystem::exists(harness::BinaryPath("brimaxdata/" + DemoFileName(n)))) return false;
  return true;
}

class DemoTest : public PlayTest {};

// Where the demonstration overlay draws over the frame, found by drawing it
// over two plain fills: every pixel it changes in a whole turn of the logo
// (front and back, widest with each character on its back) and the letters
// in the shades of their wave.
std::vector<bool> OverlayFootprint() {
  plat::Bitmap& bb = Surfaces.BackBuffer;
  const auto mode = MainUnit.PlayMode;
  const TDemoOverlayState state = DemoOverlay;
  MainUnit.PlayMode = pmDemo;
  std::vector<bool> covered(bb.pixels.size(), false);
  constexpr int kTurn = 134, kWidestBack = 100, kCharacters = 12;
  for (const plat::Colour fill : {plat::kBlack, plat::kWhite})
    for (int phase = 0; phase < kTurn; ++phase)
      for (int chara = 0; chara < (phase == kWidestBack ? kCharacters : 1); ++chara) {
        std::fill(bb.pixels.begin(), bb.pixels.end(), fill);
        DemoOverlay.LogoPhase = phase;
        DemoOverlay.LetterWave = phase * 7;
        DemoOverlay.LogoChara = static_cast<std::uint8_t>(chara);
        DrawDemoOverlay();
        for (std::size_t i = 0; i < covered.size(); ++i)
          if (bb.pixels[i] != fill) covered[i] = true;
      }
  MainUnit.PlayMode = mode;
  DemoOverlay = state;
  return covered;
}

// The overlay's pixels inside the cell of the player standing at (x, y).
int CoveredPixelsOfCell(const std::vector<bool>& covered, float x, float y) {
  const int width = Surfaces.BackBuffer.width;
  const int left = RoundToInt(32.0f * x), top = RoundToInt(32.0f * y);
  int n = 0;
  for (int py = top; py < top + 32; ++py)
    for (int px = left; px < left + 32; ++px) n += covered[static_cast<std::size_t>(py * width + px)] ? 1 : 0;
  return n;
}

TEST_F(DemoTest, EachDemoPlaysToTheGoalAndHandsBackToTheTitle) {
  REQUIRE_GAME_DATA();
  if (!DemosBuilt()) BRIMAX_MISSING(harness::Need::Data) << "the demonstration plays are not built";
  ASSERT_TRUE(StartGame());
  for (int n = 0; n < kDemoFileCount; ++n)
    session->folder.CopyIn(harness::BinaryPath("brimaxdata/" + DemoFileName(n)), "brimaxdata/" + DemoFileName(n));
  // How each demo ended: the goal ends it with its log still running; the
  // log running out ends it from the frozen last frame.
  int endings = 0;
  bool logRanOut = false;
  float endX = -1.0f, endY = -1.0f;
  auto restoreCursor = Screens.RestoreDemoTitleCursor;
  Screens.RestoreDemoTitleCursor = [&] {
    ++endings;
    logRanOut = ReplayLog.ReplayEnded != 0;
    endX = Stage.PlayerX;
    endY = Stage.PlayerY;
    if (restoreCursor) restoreCursor();
  };
  // A viewer sees each goal reached: the player stands at the goal outside
  // everything the overlay draws.
  const std::vector<bool> covered = OverlayFootprint();
  ASSERT_GT(std::count(covered.begin(), covered.end(), true), 10000);
  Stage.StageNo = 7;
  MainUnit.GameState = gsTitle;
  MainUnit.NextDemoNo = 0;

  for (int n = 0; n < kDemoFileCount; ++n) {
    SCOPED_TRACE(DemoFileName(n));
    TReplayFileData file;
    ASSERT_EQ(ReadReplayFile(session->folder.DataPath(DemoFileName(n)), file), TFileRead::Ok);
    EXPECT_EQ(CheckReplay(file).Fault, TStageFault::None);
    int goalX = -1, goalY = -1;
    for (int x = 0; x < MapWidth; ++x)
      for (int y = 0; y < MapHeight; ++y)
        if (file.Map[FileIndex(x, y)] == tcGoal) goalX = x, goalY = y;
    endings = 0;

    ASSERT_EQ(StartDemoPlay(), 0);
    EXPECT_EQ(MainUnit.PlayMode, pmDemo);
    EXPECT_EQ(MainUnit.GameState, gsStartStage);
    int frames = 0;
    bool played = false;
    while (MainUnit.GameState != gsTitle && frames < kFrameCap) {
      RunOneFrame();
      ++frames;
      played = played || MainUnit.GameState == gsPlay;
    }

    ASSERT_EQ(MainUnit.GameState, gsTitle) << "stuck after " << frames << " frames";
    EXPECT_TRUE(played);
    EXPECT_EQ(endings, 1);
    EXPECT_FALSE(logRanOut) << "the log ran out before the goal";
    EXPECT_FLOAT_EQ(endX, static_cast<float>(goalX));
    EXPECT_FLOAT_EQ(endY, static_cast<float>(goalY));
    EXPECT_EQ(CoveredPixelsOfCell(covered, endX, endY), 0) << "the goal is reached under the overlay";
    EXPECT_EQ(MainUnit.PlayMode, pmNormal);
    EXPECT_EQ(Stage.StageNo, 7);
    // The title screen puts the stage back as it was.
    EXPECT_TRUE(RestoreDemoBackup());
    EXPECT_EQ(session->dialogs.MessageTexts(), std::vector<std::string>{});
  }
  EXPECT_EQ(MainUnit.NextDemoNo, 0);
}

// A key pressed in the middle of a demo (once every key has been let go
// since it started) ends it at once: back to the title screen, the stage of
// before put back, no clear saved.
TEST_F(DemoTest, AKeyEndsADemoHalfWay) {
  REQUIRE_GAME_DATA();
  if (!DemosBuilt()) BRIMAX_MISSING(harness::Need::Data) << "the demonstration plays are not built";
  ASSERT_TRUE(StartGame());
  session->folder.CopyIn(harness::BinaryPath("brimaxdata/" + DemoFileName(0)), "brimaxdata/" + DemoFileName(0));
  Stage.StageNo = 7;
  MainUnit.GameState = gsTitle;
  MainUnit.NextDemoNo = 0;
  ASSERT_EQ(StartDemoPlay(), 0);
  int frames = 0;
  int playFrames = 0;
  while (playFrames < 60 && frames < kFrameCap) {
    RunOneFrame();
    ++frames;
    if (MainUnit.GameState == gsPlay) ++playFrames;
  }
  ASSERT_EQ(MainUnit.GameState, gsPlay);
  const float x = Stage.PlayerX;
  EXPECT_GT(x, 1.0f);  // the recorded walk is under way

  SetDemoKeys(kDemoZ);
  RunOneFrame();
  SetDemoKeys(0);

  EXPECT_EQ(MainUnit.GameState, gsTitle);
  EXPECT_EQ(MainUnit.PlayMode, pmNormal);
  EXPECT_EQ(Stage.StageNo, 7);
  EXPECT_TRUE(RestoreDemoBackup());
  EXPECT_FALSE(session->folder.Exists("savedata/brimax.sav"));
}

// The recorder is deterministic: recording the scripts again gives the very
// bytes that were built (which also shows the built demos are current).
TEST(DemoRecordingTest, RecordingAgainGivesTheSameFiles) {
  const std::string tool = harness::BinaryPath("demobuild");
  if (!GameDataBuilt() || !DemosBuilt() || !std::filesystem::exists(tool))
    BRIMAX_MISSING(harness::Need::Data) << "the recorder or the demonstration plays are not built";
  harness::RunFolder out;
  for (int n = 0; n < kDemoFileCount; ++n) {
    SCOPED_TRACE(DemoFileName(n));
    const std::string script = harness::SourcePath("content/demos/demo" + std::to_string(n + 1) + ".txt");
    const std::string again = out.At(DemoFileName(n));
    const std::string command =
        "'" + tool + "' '" + harness::BinaryPath("brimaxdata") + "' '" + script + "' '" + again + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream a(harness::BinaryPath("brimaxdata/" + DemoFileName(n)), std::ios::binary);
    std::ifstream b(again, std::ios::binary);
    const std::string first((std::istreambuf_iterator<char>(a)), std::istreambuf_iterator<char>());
    const std::string second((std::istreambuf_iterator<char>(b)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, second);
  }
}

// A place the recording cannot be saved fails the build step at once,
// with nothing left behind: no folder there, or a folder in the file's place
// (the game's save fails and it asks for another place, which the recorder
// does not have).
TEST(DemoRecordingTest, AnUnwritablePlaceFailsAtOnce) {
  const std::string tool = harness::BinaryPath("demobuild");
  if (!GameDataBuilt() || !std::filesystem::exists(tool))
    BRIMAX_MISSING(harness::Need::Data) << "the recorder is not built";
  harness::RunFolder out;
  std::filesystem::create_directories(out.At("taken/inside"));
  const struct {
    const char* what;
    std::string path;
  } cases[] = {
      {"a missing folder", out.At("missing/demo.dat")},
      {"a folder in the file's place", out.At("taken")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string command = "timeout 60 '" + tool + "' '" + harness::BinaryPath("brimaxdata") + "' '" +
                                harness::SourcePath("content/demos/demo1.txt") + "' '" + c.path + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);  // not 124: the time limit was not needed
    EXPECT_FALSE(std::filesystem::is_regular_file(c.path));
  }
  EXPECT_TRUE(std::filesystem::exists(out.At("taken/inside")));
}

}  // namespace
}  // namespace playtest
