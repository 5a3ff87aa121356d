// The whole play chain on the game's own data: start-up, the start-stage
// step, the intro, play on scripted keys along each stage's route, the goal,
// the clear sequence, the saved progress and the hand-over to the next
// stage: the first four built-in stages in a row, then every stage from its
// own start, and the wrong routes that must not clear.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "clear/hand_over.h"
#include "files/progress.h"
#include "files/round_to_int.h"
#include "files/settings.h"
#include "model/stage_model.h"
#include "play_fixture.h"
#include "services/main_unit.h"
#include "services/replay_log.h"
#include "services/screens.h"

namespace playtest {
namespace {

namespace fs = std::filesystem;

constexpr int kFrameCap = 6000;
// Frames after a route's last for the clear sequence and the hand-over.
constexpr int kHandOverFrames = 2000;
// Idle frames after a wrong route's keys.
constexpr int kWrongMargin = 400;

class RouteTest : public PlayTest {};

TEST_F(RouteTest, FirstFourStagesAreClearedInARowAndEachClearIsSaved) {
  REQUIRE_GAME_DATA();
  ASSERT_TRUE(StartGame());
  Settings.ReplayAskOption = 2;  // no "record this play?" between stages
  const auto noKeys = [](int) -> std::uint8_t { return 0; };

  for (int stage = 0; stage <= 3; ++stage) {
    SCOPED_TRACE("stage " + std::to_string(stage));
    char name[32];
    std::snprintf(name, sizeof name, "tests/play/routes/stage%02d.txt", stage);
    const TDemoScript route = LoadScript(name);
    ASSERT_EQ(route.StageNo, stage);
    // The hand-over of the stage before has set this stage up already.
    if (stage > 0) {
      EXPECT_EQ(MainUnit.GameState, gsStartStage);
      EXPECT_EQ(Stage.StageNo, stage);
    }

    const TScriptPlay play = PlayScript(route, kFrameCap, noKeys);

    ASSERT_TRUE(play.Cleared) << "stuck in state " << int(MainUnit.GameState) << " at (" << Stage.PlayerX << ", "
                              << Stage.PlayerY << ") after " << play.Frames << " frames";
    // The goal was reached on the route's last frame.
    EXPECT_EQ(play.GoalFrame, static_cast<int>(route.Frames.size()));
    EXPECT_EQ(play.PlayFrames, static_cast<int>(route.Frames.size()));
    EXPECT_EQ(Stage.StageNo, stage + 1);
    EXPECT_EQ(MainUnit.GameState, gsStartStage);
    EXPECT_EQ(MainUnit.SaveDialog1FileName, "stage" + std::to_string(stage + 2) + ".rpy");
    EXPECT_EQ(Progress.StageCleared[stage], 1);
    EXPECT_EQ(Progress.StageCleared[stage + 1], 0);
    // What is on disk is what is in memory.
    const auto saved = session->folder.ReadFile("savedata/brimax.sav");
    ASSERT_TRUE(saved.has_value());
    const auto bytes = ProgressToBytes(Progress);
    EXPECT_EQ(*saved, std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(session->dialogs.MessageTexts(), std::vector<std::string>{});
  }
}

// Every built-in stage's route (tests/play/routes/stageNN.txt), each played
// from its own start: the goal is reached exactly as the route's keys run
// out, the clear is saved and the next stage is set up (after slots 49 and
// 54, the last stages of their sets, the ending takes over instead); and it
// still clears when the player reacts late at each wait (below). A slot
// without a route file is skipped here and counted by the test below.
constexpr int kStageSlots = BuiltinStagesChecked;

std::string RoutePath(int slot) {
  char name[40];
  std::snprintf(name, sizeof name, "tests/play/routes/stage%02d.txt", slot);
  return name;
}

bool RouteExists(int slot) { return fs::exists(harness::SourcePath(RoutePath(slot))); }

// A player who reacts to what he sees is late by half a second or so. Each
// wait of a route (a run of frames without keys, but the one the goal comes
// in) that ends while something still moves is lengthened by that much, one
// at a time, and the route must still clear, the goal coming that much later:
// no stage asks for a reaction faster than half a second. A wait that ends
// with everything at rest is left as it is: nothing changes while nothing
// moves, so lengthening it would prove nothing.
constexpr int kReactionFrames = 20;

// The states of the objects that run on by themselves once set off: clouds
// and rope ladders vanishing, balls bursting, keys and doors opening, gates
// closing or opening, ON/OFF blocks switching.
std::vector<int> RunningObjectStates() {
  const auto& S = Stage;
  std::vector<int> out;
  for (const TStateObjectTable* t :
       {&S.KeyObjects, &S.KeyDoorObjects, &S.MagicBallObjects, &S.GateObjects, &S.RopeLadderObjects})
    out.insert(out.end(), t->State.begin(), t->State.begin() + t->Count + 1);
  out.insert(out.end(), S.CloudObjects.CloudPressed.begin(),
             S.CloudObjects.CloudPressed.begin() + S.CloudObjects.Count + 1);
  out.insert(out.end(), S.OnOffBlockObjects.State.begin(),
             S.OnOffBlockObjects.State.begin() + S.OnOffBlockObjects.Count + 1);
  return out;
}

// The player can act (no action running, no selection delay; on a cloud he
// stands with its eight frames set), no lift runs and no object falls.
bool PlayerAndObjectsAtRest() {
  const auto& S = Stage;
  const int x = RoundToInt(S.PlayerX), y = RoundToInt(S.PlayerY);
  const bool onCloud = S.PlayerAction == paNone && S.ActionFrames == 8 && CellCode(x, y + 1) == tcCloud;
  if (S.DirectionDelay != 0 || (S.ActionFrames != 0 && !onCloud)) return false;
  for (int i = 1; i <= S.LiftObjects.Count && i < ObjectSlots; ++i)
    if (S.LiftObjects.LiftMotion[static_cast<std::size_t>(i)] != lmStopped) return false;
  for (int k = 0; k < MovableKindCount; ++k) {
    const TMovableTable& t = MovableTable(k);
    for (int i = 1; i <= t.Count && i < ObjectSlots; ++i)
      if (t.State[static_cast<std::size_t>(i)] == 1 || t.FallTimer[static_cast<std::size_t>(i)] != 0) return false;
  }
  return true;
}

// The frame after each run of frames without keys that ends before the
// route's last frame.
std::vector<int> WaitEnds(const TDemoScript& route) {
  std::vector<int> ends;
  const auto& f = route.Frames;
  for (std::size_t i = 1; i < f.size(); ++i)
    if (f[i - 1] == 0 && f[i] != 0) ends.push_back(static_cast<int>(i));
  return ends;
}

class StageRouteTest : public PlayTest, public ::testing::WithParamInterface<int> {};

TEST_P(StageRouteTest, RouteClearsOnItsLastFrameAndHandsOverAlsoWithLateReactions) {
  const int stage = GetParam();
  // Every stage has its proven route.
  ASSERT_TRUE(RouteExists(stage)) << "no route for slot " << stage << " (" << RoutePath(stage) << ")";
  REQUIRE_GAME_DATA();
  ASSERT_TRUE(StartGame());
  Settings.ReplayAskOption = 2;
  // The ending after the last stage of a set is its own tests' business.
  int endings = 0;
  Screens.RunEnding = [&endings] { ++endings; };
  const TDemoScript route = LoadScript(RoutePath(stage));
  ASSERT_EQ(route.StageNo, stage);
  const auto noKeys = [](int) -> std::uint8_t { return 0; };

  // Where does a wait end while something still moves? A wait that ends
  // inside a sequence (a switch, a warp) counts as moving.
  const std::vector<int> ends = WaitEnds(route);
  std::vector<int> moving;
  std::size_t next = 0;
  std::vector<int> before = RunningObjectStates();
  const auto lookAtWaitEnds = [&](const TScriptFeeder& feeder) {
    const std::vector<int> now = RunningObjectStates();
    for (; next < ends.size() && feeder.Fed() >= ends[next]; ++next)
      if (feeder.Fed() != ends[next] || !PlayerAndObjectsAtRest() || now != before) moving.push_back(ends[next]);
    before = now;
  };
  const TScriptPlay play =
      PlayScript(route, static_cast<int>(route.Frames.size()) + kHandOverFrames, noKeys, lookAtWaitEnds);

  ASSERT_TRUE(play.Cleared) << "stuck in state " << int(MainUnit.GameState) << " at (" << Stage.PlayerX << ", "
                            << Stage.PlayerY << ") after " << play.PlayFrames << " frames of the route";
  // The goal comes on the route's last frame: not later, and not before
  // (a route with idle frames after the goal is not trimmed; the clear
  // sequence would take them up, so the frames fed alone do not tell).
  EXPECT_EQ(play.GoalFrame, static_cast<int>(route.Frames.size()));
  EXPECT_EQ(play.PlayFrames, static_cast<int>(route.Frames.size()));
  EXPECT_EQ(Stage.StageNo, stage + 1);
  EXPECT_EQ(Progress.StageCleared[static_cast<std::size_t>(stage)], 1);
  if (stage == kLastMainStage || stage == kLastExtraStage) {
    EXPECT_EQ(MainUnit.GameState, gsEnding);
    EXPECT_EQ(endings, 1);
  } else {
    EXPECT_EQ(MainUnit.GameState, gsStartStage);
    EXPECT_EQ(endings, 0);
  }
  const auto saved = session->folder.ReadFile("savedata/brimax.sav");
  ASSERT_TRUE(saved.has_value());
  const auto bytes = ProgressToBytes(Progress);
  EXPECT_EQ(*saved, std::string(bytes.begin(), bytes.end()));
  EXPECT_EQ(session->dialogs.MessageTexts(), std::vector<std::string>{});

  // The same route with each of those waits lengthened, one at a time.
  ASSERT_EQ(next, ends.size());
  for (const int end : moving) {
    SCOPED_TRACE("the wait that ends on frame " + std::to_string(end) + " lengthened by " +
                 std::to_string(kReactionFrames) + " frames");
    TDemoScript late = route;
    late.Frames.insert(late.Frames.begin() + end, kReactionFrames, std::uint8_t{0});
    const TScriptPlay latePlay = PlayScript(late, static_cast<int>(late.Frames.size()) + kHandOverFrames, noKeys);
    EXPECT_TRUE(latePlay.Cleared);
    EXPECT_EQ(latePlay.GoalFrame, static_cast<int>(late.Frames.size()));
  }
}

INSTANTIATE_TEST_SUITE_P(Stages, StageRouteTest, ::testing::Range(0, kStageSlots),
                         [](const ::testing::TestParamInfo<int>& info) {
                           char name[16];
                           std::snprintf(name, sizeof name, "Slot%02d", info.param);
                           return std::string(name);
                         });

// Every slot 0-54 has its proven route: a stage without one fails here (the
// route tests above only skip it).
TEST(StageRouteFiles, EverySlotHasARoute) {
  std::vector<int> missing;
  for (int slot = 0; slot < kStageSlots; ++slot)
    if (!RouteExists(slot)) missing.push_back(slot);
  EXPECT_EQ(missing, std::vector<int>{}) << "slots without tests/play/routes/stageNN.txt";
}

// Routes that must fail (tests/play/routes/wrong/*.txt): the obvious way
// that skips a stage's idea. Each is played with a margin of idle frames
// after its keys and never clears. (The stage lab's tests search on from
// where each ends: no clear may be reachable there, or the route names the
// recoverable state it shows in its "expect" lines.)
std::vector<std::string> WrongRoutes() {
  std::vector<std::string> names = harness::TextFilesIn("tests/play/routes/wrong");
  if (names.empty()) names.push_back("");  // keeps the suite instantiated
  return names;
}

class WrongRouteTest : public PlayTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(WrongRouteTest, NeverClears) {
  if (GetParam().empty()) GTEST_SKIP() << "no wrong routes";
  REQUIRE_GAME_DATA();
  ASSERT_TRUE(StartGame());
  Settings.ReplayAskOption = 2;
  int endings = 0;
  Screens.RunEnding = [&endings] { ++endings; };
  const TDemoScript route = LoadScript("tests/play/routes/wrong/" + GetParam());
  ASSERT_GE(route.StageNo, 0);

  const TScriptPlay play =
      PlayScript(route, static_cast<int>(route.Frames.size()) + kWrongMargin, [](int) -> std::uint8_t { return 0; });

  EXPECT_FALSE(play.Cleared) << "the wrong route reached the goal on frame " << play.GoalFrame;
  EXPECT_EQ(play.GoalFrame, -1);
  EXPECT_EQ(Stage.StageNo, route.StageNo);
  EXPECT_EQ(Progress.StageCleared[static_cast<std::size_t>(route.StageNo)], 0);
  EXPECT_EQ(endings, 0);
}

INSTANTIATE_TEST_SUITE_P(Wrong, WrongRouteTest, ::testing::ValuesIn(WrongRoutes()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return harness::FileCaseName(info.param);
                         });

// A play that never reaches the goal stays in play: nothing is saved and
// the stage stays current however long it runs.
TEST_F(RouteTest, WalkingIntoTheWallNeverClears) {
  REQUIRE_GAME_DATA();
  ASSERT_TRUE(StartGame());
  TDemoScript script;
  std::string error;
  ASSERT_TRUE(ParseDemoScript("stage 0\nR 400\n", script, error)) << error;
  const TScriptPlay play = PlayScript(script, 600, [](int) -> std::uint8_t { return 0; });
  EXPECT_FALSE(play.Cleared);
  EXPECT_EQ(MainUnit.GameState, gsPlay);
  EXPECT_EQ(Stage.StageNo, 0);
  // Stopped on a whole cell by whatever stands in his way (the stage's own
  // layout decides where).
  EXPECT_FLOAT_EQ(Stage.PlayerX, std::round(Stage.PlayerX));
  EXPECT_EQ(Progress.StageCleared[0], 0);
  EXPECT_FALSE(session->folder.Exists("savedata/brimax.sav"));
}

}  // namespace
}  // namespace playtest
