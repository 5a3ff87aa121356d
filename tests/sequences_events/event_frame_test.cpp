// The frame shared by the three sequences: every early return (quit before
// and during, a replay-seek restart, a replay running out of input) leaves
// the sequence's state as it was; Esc opens the menu only below each
// sequence's limit and never in a replay; the sequence renderer's
// differences from the stage frame.
#include <algorithm>
#include <string>

#include "model/stage_model.h"
#include "platform/draw_log.h"
#include "platform/keys.h"
#include "render/stage_frame.h"
#include "seq_fixture.h"
#include "sequences/event_screens.h"
#include "sequences/key_door.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/replay_log.h"
#include "services/screens.h"
#include "services/surfaces.h"

namespace seqtest {
namespace {

namespace vk = plat::vk;

const char* KindName(std::uint8_t kind) { return kind == esWarp ? "warp" : kind == esSwitch ? "switch" : "key door"; }

std::int32_t Counter(std::uint8_t kind) {
  return kind == esWarp ? Stage.WarpFrame : kind == esSwitch ? Stage.SwitchFrame : Stage.DoorFrame;
}
std::int32_t Counter(std::uint8_t kind, const TSeen& s) {
  return kind == esWarp ? s.warpFrame : kind == esSwitch ? s.switchFrame : s.doorFrame;
}
// The counter of the first drawn frame, and the Esc limit.
std::int32_t FirstFrame(std::uint8_t kind) { return kind == esSwitch ? 2 : 1; }
std::int32_t EscLimit(std::uint8_t kind) { return kind == esWarp ? 17 : kind == esSwitch ? 11 : 33; }

class EventFrameTest : public SequenceTest {
 protected:
  void BuildFor(std::uint8_t kind) {
    if (kind == esWarp)
      BuildWarpStage();
    else if (kind == esSwitch)
      BuildSwitchStage();
    else
      BuildDoorStage();
  }
  // The play state a sequence left behind, compared after an early return.
  void ExpectUnfinished(std::uint8_t kind, std::int32_t counter, const std::string& why) {
    SCOPED_TRACE(std::string(KindName(kind)) + ": " + why);
    EXPECT_EQ(Counter(kind), counter);
    if (kind == esWarp) {
      const bool moved = counter >= 9;
      EXPECT_EQ(Stage.PlayerX, moved ? 15.0f : 3.0f);
      EXPECT_EQ(Stage.WarpAnimTick, counter);
    } else if (kind == esKeyDoor) {
      EXPECT_EQ(Work(5, 13), tcKeyDoor);
      EXPECT_EQ(Stage.KeyDoorObjects.State[1], 1);
    } else {
      EXPECT_EQ(Work(5, 13), tcSwitchB);  // the face changed in the prelude
      EXPECT_EQ(Work(8, 10), tcOnBlock);  // no block code changed
      EXPECT_EQ(Work(10, 12), tcOffBlock);
      EXPECT_EQ(Stage.PlayerAction, paUseEnd);
    }
  }
};

TEST_F(EventFrameTest, QuitBeforeTheFirstTurnReturnsWithoutDrawing) {
  REQUIRE_WINDOW();
  for (std::uint8_t kind : {esWarp, esSwitch, esKeyDoor}) {
    BuildFor(kind);
    seen.clear();
    turns = 0;
    MainUnit.QuitRequested = 1;
    Play(kind);
    EXPECT_EQ(turns, 0) << KindName(kind);
    EXPECT_TRUE(seen.empty()) << KindName(kind);
    ExpectUnfinished(kind, kind == esSwitch ? 1 : 0, "quit before");
    MainUnit.QuitRequested = 0;
  }
}

TEST_F(EventFrameTest, QuitAndSeekRestartLeaveTheSequenceAtItsFrame) {
  REQUIRE_WINDOW();
  enum Cause { kQuit, kSeek };
  for (Cause cause : {kQuit, kSeek}) {
    for (std::uint8_t kind : {esWarp, esSwitch, esKeyDoor}) {
      BuildFor(kind);
      MainUnit.QuitRequested = 0;
      ReplayLog.ReplaySeek = 0;
      seen.clear();
      turns = 0;
      onDraw = [&](const TSeen& s) {
        if (Counter(kind, s) != 10) return;
        if (cause == kQuit)
          MainUnit.QuitRequested = 1;
        else
          ReplayLog.ReplaySeek = 1;
      };
      Play(kind);
      const std::string why = cause == kQuit ? "quit" : "seek";
      ASSERT_FALSE(seen.empty());
      EXPECT_EQ(Counter(kind, seen.back()), 10) << why << " " << KindName(kind);
      const int drawn = 10 - FirstFrame(kind) + 1;
      EXPECT_EQ(static_cast<int>(seen.size()), drawn) << why << " " << KindName(kind);
      // The seek is seen at the start of the next turn, which does nothing else.
      EXPECT_EQ(turns, cause == kQuit ? drawn : drawn + 1) << why << " " << KindName(kind);
      if (cause == kSeek) {
        EXPECT_EQ(ReplayLog.ReplaySeek, 2);
      }
      ExpectUnfinished(kind, 10, why);
    }
  }
  MainUnit.QuitRequested = 0;
  ReplayLog.ReplaySeek = 0;
}

// A replay whose recorded input runs out in the middle of a sequence leaves
// it at that frame. The recorded Esc of its first frames only sets the key
// latch: a replay never opens the in-stage menu.
TEST_F(EventFrameTest, ReplayRunningOutLeavesTheSequenceAtThatFrame) {
  REQUIRE_WINDOW();
  for (std::uint8_t kind : {esWarp, esSwitch, esKeyDoor}) {
    BuildFor(kind);
    MainUnit.PlayMode = pmReplay;
    ReplayLog = TReplayLogState{};
    ReplayLog.ReplayKeys = {128, 0};
    ReplayLog.ReplayRuns = {3, ReplayEndMark};
    Input.KeyLatch = 0;
    seen.clear();
    turns = 0;
    std::vector<int> latch, menu;
    onDraw = [&](const TSeen&) {
      latch.push_back(Input.KeyLatch);
      menu.push_back(MainUnit.PauseMenuOpen);
    };
    Play(kind);
    const int last = FirstFrame(kind) + 3;
    ASSERT_EQ(seen.size(), 4u) << KindName(kind);
    EXPECT_EQ(ReplayLog.ReplayEnded, 1);
    EXPECT_EQ(turns, 4);
    ExpectUnfinished(kind, last, "replay ran out");
    EXPECT_EQ(menu, (std::vector<int>{0, 0, 0, 0})) << KindName(kind);
    EXPECT_EQ(latch[1], 1) << KindName(kind);  // set by the Esc of the first turn
    for (const TSeen& s : seen)
      EXPECT_EQ(std::count(s.effects.begin(), s.effects.end(), SndPause), 0) << KindName(kind);
  }
}

// Any key ends a demonstration play, also in the middle of a sequence: the
// sequence returns in that turn and the title takes over.
TEST_F(EventFrameTest, KeyPressDuringADemoLeavesTheSequence) {
  REQUIRE_WINDOW();
  BuildDoorStage();
  MainUnit.PlayMode = pmDemo;
  ReplayLog.ReplayKeys = {0, 0};
  ReplayLog.ReplayRuns = {200, ReplayEndMark};
  session->input.Hold(vk::X, 3, 3);
  // The title track is already the current one: nothing to load.
  session->folder.PutFile("brimaxogg/brimax.ogg", std::string("x"));
  Music.CurrentMusicFile = "brimax.ogg";
  PlayKeyDoorSequence();
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_EQ(MainUnit.GameState, gsTitle);
  EXPECT_EQ(MainUnit.PlayMode, pmNormal);
  EXPECT_EQ(Work(5, 13), tcKeyDoor);
}

TEST_F(EventFrameTest, EscOpensTheMenuOnlyBelowEachSequencesLimit) {
  REQUIRE_WINDOW();
  for (std::uint8_t kind : {esWarp, esSwitch, esKeyDoor}) {
    for (int at : {EscLimit(kind) - 1, EscLimit(kind)}) {
      BuildFor(kind);
      session->input = harness::InputScript{};
      turns = 0;
      seen.clear();
      MainUnit.QuitRequested = 0;
      MainUnit.PauseMenuOpen = 0;
      Input.KeyLatch = 0;
      const int escTurn = at - FirstFrame(kind);
      session->input.Hold(vk::Escape, escTurn, escTurn);
      int menuAfter = -1, latchAfter = -1;
      onTurn = [&](int turn) {
        if (turn != escTurn + 1) return;
        menuAfter = MainUnit.PauseMenuOpen;
        latchAfter = Input.KeyLatch;
        if (MainUnit.PauseMenuOpen) MainUnit.QuitRequested = 1;  // done with it
      };
      Play(kind);
      if (menuAfter < 0) {  // the Esc turn was the last one
        menuAfter = MainUnit.PauseMenuOpen;
        latchAfter = Input.KeyLatch;
      }
      const bool opens = at < EscLimit(kind);
      SCOPED_TRACE(std::string(KindName(kind)) + " Esc at " + std::to_string(at));
      // At the limit the press is ignored altogether, latch included.
      EXPECT_EQ(menuAfter, opens ? 1 : 0);
      EXPECT_EQ(latchAfter, opens ? 1 : 0);
      EXPECT_EQ(Counter(kind), opens ? at : 0);  // held, or run to its end
    }
  }
  MainUnit.QuitRequested = 0;
}

// What one sequence frame draws and changes, against the stage frame.
class SequenceRendererTest : public SequenceTest {
 protected:
  void SetUp() override {
    SequenceTest::SetUp();
    TRows rows = Walled();
    Put(rows, 2, 13, "P>");
    Put(rows, 3, 13, "Wp");
    Put(rows, 15, 9, "Wp");
    Put(rows, 6, 6, "L0");
    Put(rows, 8, 13, "Js");
    Put(rows, 9, 13, "J1");
    Put(rows, 11, 13, "J1");
    Put(rows, 13, 13, "KD");
    Build(rows);
    PlacePlayer(2, 13, fcRight);
  }
  // Draws one sequence frame and returns its records.
  std::vector<plat::DrawRecord> Frame(std::uint8_t kind) {
    plat::EnableDrawLog();
    DrawEventSequenceFrame(static_cast<TEventSequence>(kind));
    plat::DisableDrawLog();
    return plat::DrawLog.Records;
  }
  static std::vector<plat::DrawRecord> From(const std::vector<plat::DrawRecord>& rs, const plat::Bitmap& src,
                                            const std::string& prim) {
    std::vector<plat::DrawRecord> out;
    for (const auto& r : rs)
      if (r.src == &src && r.primitive == prim) out.push_back(r);
    return out;
  }
};

TEST_F(SequenceRendererTest, WarpZonesFollowTheWarpsOwnTickTable) {
  // -1: both zones hidden.
  const int rowOfTick[] = {0, 0, 0, 1, 1, 2, 2, 3, 3, -1, -1, 3, 3, 2, 2, 1, 1, 0, 0};
  for (int tick = 0; tick <= 18; ++tick) {
    Stage.WarpAnimTick = static_cast<std::uint8_t>(tick);
    const auto zones = From(Frame(esWarp), AssetSheet(shWarps), "BlitMaskedX");
    const int row = rowOfTick[tick];
    ASSERT_EQ(zones.size(), row < 0 ? 0u : 2u) << "tick " << tick;
    for (const auto& r : zones) EXPECT_EQ(r.args[2], 32 * row) << "tick " << tick;
  }
  // Outside the warp the zones show the play row.
  Stage.WarpAnimTick = 0;
  const auto zones = From(Frame(esKeyDoor), AssetSheet(shWarps), "BlitMaskedX");
  ASSERT_EQ(zones.size(), 2u);
  EXPECT_EQ(zones[0].args[2], 0);
}

TEST_F(SequenceRendererTest, LiftsAreDrawnOnceWholeAndTheSparkleHolds) {
  for (std::uint8_t kind : {esWarp, esSwitch, esKeyDoor}) {
    Stage.SparkleFrame = 3;
    const auto lift = From(Frame(kind), AssetSheet(shLifts), "BlitMasked");
    ASSERT_EQ(lift.size(), 1u) << KindName(kind);
    EXPECT_EQ(lift[0].args[4], 32) << KindName(kind);          // all 32 rows
    EXPECT_EQ(lift[0].args[6], 6 * 32 - 3) << KindName(kind);  // 3 px above the cell
    EXPECT_EQ(Stage.SparkleFrame, 3) << KindName(kind);
  }
}

TEST_F(SequenceRendererTest, OnlyTheWarpCutsStandLaunchesOff) {
  for (std::uint8_t kind : {esWarp, esSwitch, esKeyDoor}) {
    Stage.JumpStandObjects.StandPhase[1] = 2;
    Stage.OneShotStandObjects.StandPhase[1] = 3;
    Stage.OneShotStandObjects.StandPhase[2] = 6;  // spent: keeps its mark
    Frame(kind);
    const bool warp = kind == esWarp;
    EXPECT_EQ(Stage.JumpStandObjects.StandPhase[1], warp ? 0 : 2) << KindName(kind);
    EXPECT_EQ(Stage.OneShotStandObjects.StandPhase[1], warp ? 0 : 3) << KindName(kind);
    EXPECT_EQ(Stage.OneShotStandObjects.StandPhase[2], 6) << KindName(kind);
  }
}

// The opening door's flash shows in the switch's and the key door's frames
// (with the door-open sound at DoorFrame 1), the rings only in the key
// door's; the warp does not draw an opening door at all.
TEST_F(SequenceRendererTest, DoorFlashAndRingsByKind) {
  Stage.KeyDoorObjects.State[1] = 1;
  Stage.DoorCell = {13, 13};
  for (std::uint8_t kind : {esWarp, esSwitch, esKeyDoor}) {
    Stage.DoorFrame = 1;
    TakeEffects();
    const auto records = Frame(kind);
    const auto door = From(records, AssetSheet(shFixtures), "BlitMasked");
    const auto flash = From(records, AssetSheet(shFixtures), "BlitSilhouette");
    std::size_t rings = 0;
    for (const auto& r : records) rings += r.primitive == "DrawEllipse";
    std::vector<int> effects = TakeEffects();
    // The player stand-in takes what was played before it in the frame.
    effects.insert(effects.end(), seen.back().effects.begin(), seen.back().effects.end());
    const bool sound = std::count(effects.begin(), effects.end(), SndDoorOpen) == 1;
    EXPECT_EQ(door.size(), kind == esWarp ? 0u : 1u) << KindName(kind);
    EXPECT_EQ(flash.size(), kind == esWarp ? 0u : 1u) << KindName(kind);
    EXPECT_EQ(sound, kind != esWarp) << KindName(kind);
    EXPECT_EQ(rings, kind == esKeyDoor ? 2u : 0u) << KindName(kind);
  }
  // No rings once the door has passed frame 33.
  Stage.DoorFrame = 34;
  std::size_t rings = 0;
  for (const auto& r : Frame(esKeyDoor)) rings += r.primitive == "DrawEllipse";
  EXPECT_EQ(rings, 0u);
}

// A rope ladder vanishing under a player resting on it with his back turned
// gives him his side facing back only when his own cell is not a ladder,
// except in the key door's frames, where it always does.
TEST_F(SequenceRendererTest, VanishedRopeLadderTurnsThePlayerInTheKeyDoorFrames) {
  int contacts = 0;
  Screens.UpdatePlayerContact = [&] { ++contacts; };
  for (std::uint8_t kind : {esWarp, esSwitch, esKeyDoor}) {
    auto& t = Stage.RopeLadderObjects;
    t.Count = 1;
    t.X[1] = 6;
    t.Y[1] = 10;
    t.State[1] = 10;  // its last vanishing frame
    Stage.WorkMap[CellIndex(6, 10)] = tcRopeLadder;
    Stage.WorkMap[CellIndex(6, 9)] = tcLadder;
    Stage.PlayerX = 6.0f;
    Stage.PlayerY = 9.0f;
    Stage.PlayerAction = paLadderBelow;
    Stage.PlayerFacing = fcBack;
    Stage.LastSideFacing = fcLeft;
    contacts = 0;
    Frame(kind);
    EXPECT_EQ(Work(6, 10), tcEmpty) << KindName(kind);
    EXPECT_EQ(contacts, 1) << KindName(kind);
    EXPECT_EQ(Stage.PlayerFacing, kind == esKeyDoor ? fcLeft : fcBack) << KindName(kind);
  }
}

}  // namespace
}  // namespace seqtest
