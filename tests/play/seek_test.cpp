// A seek through a recorded replay lands in exactly the state that watching
// it straight through reaches at the same replay frame: the seek runs the
// same rules on the same log, only without drawing.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "model/stage_model.h"
#include "platform/clock.h"
#include "play_fixture.h"
#include "program/main_loop.h"
#include "rules/settle.h"
#include "services/file_loading.h"
#include "services/main_unit.h"
#include "services/replay_log.h"
#include "support/session.h"

namespace playtest {
namespace {

constexpr int kFrameCap = 40000;

// The play state that later frames depend on, as bytes.
std::vector<std::uint8_t> Snapshot() {
  std::vector<std::uint8_t> out;
  auto add = [&out](const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    out.insert(out.end(), b, b + n);
  };
  const auto& S = Stage;
  add(S.WorkMap.data(), S.WorkMap.size());
  add(&S.PlayerX, sizeof S.PlayerX);
  add(&S.PlayerY, sizeof S.PlayerY);
  add(&S.PlayerAction, sizeof S.PlayerAction);
  add(&S.ActionFrames, sizeof S.ActionFrames);
  add(&S.PlayerFacing, sizeof S.PlayerFacing);
  add(&S.CarryFlag, sizeof S.CarryFlag);
  add(&S.KeyCount, sizeof S.KeyCount);
  add(&S.MagicBallsTaken, sizeof S.MagicBallsTaken);
  for (int kind = 0; kind < MovableKindCount; ++kind) {
    const TMovableTable& t = MovableTable(kind);
    add(&t.Count, sizeof t.Count);
    add(t.X.data(), sizeof(float) * t.X.size());
    add(t.Y.data(), sizeof(float) * t.Y.size());
    add(t.State.data(), t.State.size());
  }
  add(&MainUnit.RandomState, sizeof MainUnit.RandomState);
  add(&ReplayLog.ReplayPos, sizeof ReplayLog.ReplayPos);
  return out;
}

class ReplaySeekTest : public PlayTest {
 protected:
  // The first demonstration play, loaded as a replay file.
  bool LoadDemoAsReplay() {
    const std::string replay = session->folder.At("watched.rpy");
    std::error_code ec;
    std::filesystem::copy_file(harness::BinaryPath("brimaxdata/dmply1.dat"), replay,
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) return false;
    if (LoadFileByPath(replay) != lrLoaded) return false;
    MainUnit.GameState = gsStartStage;
    return MainUnit.PlayMode == pmReplay;
  }
};

TEST_F(ReplaySeekTest, SeekingForwardLandsInTheStateOfStraightPlayback) {
  REQUIRE_GAME_DATA();
  ASSERT_TRUE(StartGame());

  // Straight through: the state at the start of every frame of play, by
  // replay frame.
  ASSERT_TRUE(LoadDemoAsReplay());
  std::map<int, std::vector<std::uint8_t>> straight;
  int length = 0;
  for (int f = 0; f < kFrameCap && MainUnit.GameState != gsFileStage; ++f) {
    if (MainUnit.GameState == gsPlay && ReplayLog.ReplaySeek == 0 && !straight.count(ReplayLog.ReplayFrame))
      straight[ReplayLog.ReplayFrame] = Snapshot();
    length = ReplayLog.ReplayLength;
    RunOneFrame();
  }
  ASSERT_GT(length, 200);
  ASSERT_GT(straight.size(), 100u);

  // Again, seeking from early on to two thirds of the way, as Right does.
  ASSERT_TRUE(LoadDemoAsReplay());
  const int target = length * 2 / 3;
  bool sought = false;
  bool compared = false;
  for (int f = 0; f < kFrameCap && MainUnit.GameState != gsFileStage && !compared; ++f) {
    if (!sought && MainUnit.GameState == gsPlay && ReplayLog.ReplayFrame >= 10) {
      ReplayLog.SeekTarget = target;
      RestartReplayForSeek();
      sought = true;
    } else if (sought && ReplayLog.ReplaySeek == 0 && MainUnit.GameState == gsPlay) {
      ASSERT_GE(ReplayLog.ReplayFrame, target);
      ASSERT_TRUE(straight.count(ReplayLog.ReplayFrame)) << "frame " << ReplayLog.ReplayFrame;
      EXPECT_TRUE(Snapshot() == straight[ReplayLog.ReplayFrame]) << "at replay frame " << ReplayLog.ReplayFrame;
      compared = true;
    }
    RunOneFrame();
  }
  EXPECT_TRUE(sought);
  EXPECT_TRUE(compared);
}

}  // namespace
}  // namespace playtest
