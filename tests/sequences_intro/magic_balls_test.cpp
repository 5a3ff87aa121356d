// The sequence after the last magic ball: the sparkle and ring phases and
// the barrier vanish frame by frame (counters, sounds, what each frame
// draws, the cells and gates of frame 50), the pause menu's windows, the
// menu already open at entry, and the early ways out (the end of a
// replay's input, a seek, a menu choice, a quit).
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "model/stage_model.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/raster.h"
#include "program/main_loop.h"
#include "render/stage_frame.h"
#include "seq_fixture.h"
#include "sequences/barrier_vanish.h"
#include "sequences/magic_balls_done.h"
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

constexpr int kSparkleFrames = 30;
constexpr int kRingFrames = 78;
constexpr int kVanishFrames = 51;
constexpr int kAllFrames = kSparkleFrames + kRingFrames + kVanishFrames;

// The frame of the whole run (from 0) that draws counter value f of a phase.
int IndexOf(TSequencePhase phase, int f) {
  switch (phase) {
    case spSparkles: return f - 2;
    case spRings: return kSparkleFrames + f - 1;
    default: return kSparkleFrames + kRingFrames + f - 1;
  }
}

class MagicBallsTest : public SequenceTest {
 protected:
  void SetUp() override {
    SequenceTest::SetUp();
    InstallPauseScreens();
    auto& S = Stage;
    MainUnit.GameState = gsPlay;
    S.StageNo = 4;
    SetFieldWithStart(5, 10);
    S.WorkMap[CellIndex(5, 10)] = tcEmpty;
    S.PlayerFacing = fcRight;
    // The last ball, just taken: its burst began (state 1) and the caller's
    // stage frame has drawn its first step.
    ball = PlaceCell(tcMagicBall, 8, 10);
    S.MagicBallObjects.State[ball] = 2;
    S.MagicBallsTaken = S.MagicBallTotal = 1;
    PlaceCell(tcBarrier, 12, 5);
    PlaceCell(tcBarrier, 12, 6);
    openGate = PlaceCell(tcGateOpen, 14, 13);
    closedGate = PlaceCell(tcGateClosed, 15, 13);
    S.GateObjects.State[closedGate] = 22;
    closingGate = PlaceCell(tcGateClosed, 16, 13);
    S.GateObjects.State[closingGate] = 5;
    LogRestartFresh();
  }

  // Runs the sequence, noting the ball's cell and the clock at the start of
  // every frame.
  void RunSequence(std::function<void(int)> extra = nullptr) {
    ballCell.clear();
    starts.clear();
    Run(PlayMagicBallsDoneSequence, [&](int n) {
      ballCell.push_back(CellAt(8, 10));
      starts.push_back(plat::TimeMs());
      if (extra) extra(n);
    });
  }

  static std::vector<plat::DrawRecord> SolidEllipses(const TFrameRecord& f) {
    std::vector<plat::DrawRecord> out;
    for (const auto& r : Of(f.Draws, "DrawEllipse"))
      if (r.brushStyle == 0) out.push_back(r);
    return out;
  }
  static std::vector<plat::DrawRecord> From(const TFrameRecord& f, const plat::Bitmap* src) {
    std::vector<plat::DrawRecord> out;
    for (const auto& r : f.Draws)
      if (r.src == src) out.push_back(r);
    return out;
  }

  int ball = 0, openGate = 0, closedGate = 0, closingGate = 0;
  std::vector<std::uint8_t> ballCell;
  std::vector<std::uint32_t> starts;
};

TEST_F(MagicBallsTest, SparklesRingsAndBarrierVanishRunFrameByFrame) {
  REQUIRE_WINDOW();
  RunSequence();
  ASSERT_EQ(Frames.size(), static_cast<std::size_t>(kAllFrames));

  // The counters each frame drew with.
  for (int i = 0; i < kAllFrames; ++i) {
    SCOPED_TRACE(i);
    const TSequencePhase phase = i < kSparkleFrames                 ? spSparkles
                                 : i < kSparkleFrames + kRingFrames ? spRings
                                                                    : spBarrierVanish;
    const int f = phase == spSparkles ? i + 2
                  : phase == spRings  ? i - kSparkleFrames + 1
                                      : i - kSparkleFrames - kRingFrames + 1;
    EXPECT_EQ(Frames[i].DrawnPhase, phase);
    EXPECT_EQ(Frames[i].DrawnF, f);
    ASSERT_EQ(IndexOf(phase, f), i);
  }
  // The frame that ends each phase is not waited out.
  for (int end : {IndexOf(spSparkles, 31), IndexOf(spRings, 78)}) {
    EXPECT_GE(starts[end] - starts[end - 1], 25u) << end;
    EXPECT_LT(starts[end + 1] - starts[end], 25u) << end;
  }

  // Sounds: the two chimes, the barrier sound, one gate sound for two gates.
  EXPECT_EQ(AllEffects(), (std::vector<int>{SndConfirm, SndConfirm, SndBarrierVanish, SndGateClose}));
  EXPECT_EQ(FrameWith(spRings, 7)->Effects, (std::vector<int>{SndConfirm}));
  EXPECT_EQ(FrameWith(spRings, 40)->Effects, (std::vector<int>{SndConfirm}));
  EXPECT_EQ(FrameWith(spBarrierVanish, 1)->Effects, (std::vector<int>{SndBarrierVanish}));
  EXPECT_EQ(FrameWith(spBarrierVanish, 50)->Effects, (std::vector<int>{SndGateClose}));

  // Phase 0 draws its four sparkles and nothing of the ball's burst, whose
  // cell is still cleared when its state reaches 20 (F = 19).
  for (int f = 2; f <= 31; ++f) EXPECT_EQ(SolidEllipses(*FrameWith(spSparkles, f)).size(), 4u) << f;
  EXPECT_EQ(ballCell[IndexOf(spSparkles, 18) + 1], tcMagicBall);
  EXPECT_EQ(ballCell[IndexOf(spSparkles, 19) + 1], tcEmpty);
  // At F = 30 the sparkles meet in one disc at the player's centre.
  for (const auto& r : SolidEllipses(*FrameWith(spSparkles, 30))) {
    EXPECT_EQ(r.args, (std::vector<int>{173, 333, 179, 339}));
    EXPECT_EQ(r.colour, Grey(220));
    EXPECT_EQ(r.penMode, 10);
  }
  // The rings lie between the last object pass and the HUD.
  const auto& ringFrame = FrameWith(spRings, 41)->Draws;
  int lastRing = -1, firstText = -1;
  for (std::size_t i = 0; i < ringFrame.size(); ++i) {
    if (ringFrame[i].primitive == "DrawEllipse") lastRing = static_cast<int>(i);
    if (ringFrame[i].primitive == "DrawText" && firstText < 0) firstText = static_cast<int>(i);
  }
  EXPECT_LT(lastRing, firstText);
  EXPECT_EQ(Of(FrameWith(spRings, 41)->Draws, "DrawEllipse").size(), 2u + 2u + 3u);

  // The barriers: tile and brightening box, then the box alone, fading.
  const plat::Bitmap* barrierSheet = &AssetSheet(shBarriers);
  struct {
    int f;
    std::size_t tiles;
    int grey;
  } barrier[] = {{1, 2, 6}, {29, 2, 174}, {30, 0, 165}, {49, 0, 32}, {50, 0, 25}};
  for (const auto& b : barrier) {
    SCOPED_TRACE(b.f);
    const TFrameRecord& fr = *FrameWith(spBarrierVanish, b.f);
    EXPECT_EQ(From(fr, barrierSheet).size(), b.tiles);
    const auto boxes = Of(fr.Draws, "DrawRoundBox");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].args, (std::vector<int>{384, 160, 416, 192, 18, 18}));
    EXPECT_EQ(boxes[0].colour, Grey(b.grey));
  }
  EXPECT_TRUE(From(Frames.back(), barrierSheet).empty());
  EXPECT_TRUE(Of(Frames.back().Draws, "DrawRoundBox").empty());
  EXPECT_EQ(From(*FrameWith(spRings, 78), barrierSheet).size(), 2u);
  // Open and closed gates flash (by then the closing gate has closed).
  std::size_t flashes = 0;
  for (const auto& r : Of(FrameWith(spBarrierVanish, 1)->Draws, "BlitSilhouette"))
    if (r.colour == Grey(220)) ++flashes;
  EXPECT_EQ(flashes, 3u);

  // What play finds afterwards.
  const auto& S = Stage;
  EXPECT_EQ(S.MagicBallsDoneFrame, 0);
  EXPECT_EQ(S.SequencePhase, spSparkles);
  EXPECT_EQ(S.BarriersGone, 1);
  EXPECT_EQ(CellAt(12, 5), tcEmpty);
  EXPECT_EQ(CellAt(12, 6), tcEmpty);
  for (int x : {14, 15, 16}) EXPECT_EQ(CellAt(x, 13), tcGateOpen) << x;
  EXPECT_EQ(S.GateObjects.State[openGate], 43);
  EXPECT_EQ(S.GateObjects.State[closedGate], 25);
  EXPECT_EQ(S.GateObjects.State[closingGate], 25);
  EXPECT_EQ(S.MagicBallsTaken, 0);
  EXPECT_EQ(S.MagicBallTotal, 0);
  EXPECT_EQ(MainUnit.GameState, gsPlay);
  // Every frame ran in play and was logged like a play frame.
  const auto& L = ReplayLog;
  EXPECT_EQ(std::accumulate(L.ReplayRuns.begin(), L.ReplayRuns.begin() + L.ReplayPos + 1, 0), kAllFrames);
}

struct TEscCase {
  TSequencePhase phase;
  int f;
  bool opens;
};

// Esc opens the menu only while each loop's window is open; while the menu
// shows the counter stands, and closing it carries on with the next frame.
TEST_F(MagicBallsTest, EscOpensTheMenuOnlyBeforeEachLoopsLastFrames) {
  REQUIRE_WINDOW();
  const TEscCase cases[] = {{spSparkles, 29, true}, {spSparkles, 30, false},     {spRings, 76, true},
                            {spRings, 77, false},   {spBarrierVanish, 49, true}, {spBarrierVanish, 50, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.phase << "/" << c.f);
    if (&c != &cases[0]) {
      TearDown();
      SetUp();
    }
    if (!windowShown) return;
    const int at = IndexOf(c.phase, c.f);
    session->input.Press(vk::Escape, at).Press(vk::X, at + 2);
    RunSequence();
    EXPECT_EQ(Frames.size(), static_cast<std::size_t>(kAllFrames + (c.opens ? 2 : 0)));
    EXPECT_EQ(Frames[at].PauseMenuOpen, c.opens ? 1 : 0);
    if (c.opens) {
      EXPECT_EQ(Frames[at].Effects, (std::vector<int>{SndPause}));
      EXPECT_EQ(Frames[at + 1].MagicBallsDoneFrame, c.f);
      EXPECT_EQ(Frames[at + 2].MagicBallsDoneFrame, c.f);
      EXPECT_EQ(Frames[at + 2].PauseMenuOpen, 0);
      EXPECT_EQ(Frames[at + 3].MagicBallsDoneFrame, c.f + 1);
    }
    EXPECT_EQ(Stage.BarriersGone, 1);
    EXPECT_EQ(MainUnit.GameState, gsPlay);
  }
}

// Frames with the window inactive neither draw, advance nor log: the
// sequence goes on from the same frame once the window is active again.
TEST_F(MagicBallsTest, InactiveWindowHoldsTheSequenceWithoutLoggingInput) {
  REQUIRE_WINDOW();
  RunSequence([](int n) {
    if (n == 5 || n == 6) MainUnit.Suspended = 1;
  });
  ASSERT_EQ(Frames.size(), static_cast<std::size_t>(kAllFrames + 2));
  for (int i = 5; i <= 6; ++i) {
    EXPECT_EQ(Frames[i].DrawnF, -1) << i;
    EXPECT_TRUE(Frames[i].Draws.empty()) << i;
    EXPECT_EQ(Frames[i].MagicBallsDoneFrame, 6) << i;
  }
  EXPECT_EQ(Frames[7].DrawnF, 7);
  const auto& L = ReplayLog;
  EXPECT_EQ(std::accumulate(L.ReplayRuns.begin(), L.ReplayRuns.begin() + L.ReplayPos + 1, 0), kAllFrames);
  EXPECT_EQ(Stage.BarriersGone, 1);
}

// Esc taken by the play frame that took the last ball: the sequence opens
// on the darkened frame under the menu, holds at F = 1 until it is closed,
// runs in gsPause (not logged) and hands play back at the end of the rings.
TEST_F(MagicBallsTest, EnteredWithTheMenuOpenItWaitsAndReturnsToPlayAfterTheRings) {
  REQUIRE_WINDOW();
  MainUnit.GameState = gsPause;
  MainUnit.PauseMenuOpen = 1;
  plat::FillRect(Surfaces.BackBuffer, 0, 0, 640, 480, plat::kWhite);
  plat::Colour darkened = 0;
  session->input.Press(vk::Z, 2);
  RunSequence([&](int n) {
    if (n == 1) darkened = Surfaces.BackBuffer.At(0, 0);
  });
  EXPECT_EQ(darkened, 0xFFFFFFu & ~(1u << 2));
  ASSERT_EQ(Frames.size(), static_cast<std::size_t>(kAllFrames + 3));
  for (int i = 0; i <= 2; ++i) {
    EXPECT_EQ(Frames[i].MagicBallsDoneFrame, 1) << i;
    EXPECT_EQ(Frames[i].GameState, gsPause) << i;
  }
  EXPECT_EQ(Frames[2].PauseMenuOpen, 0);
  EXPECT_EQ(Frames[3].MagicBallsDoneFrame, 2);
  EXPECT_EQ(Frames[3 + IndexOf(spRings, 77)].GameState, gsPause);
  EXPECT_EQ(Frames[3 + IndexOf(spBarrierVanish, 1)].GameState, gsPlay);
  EXPECT_EQ(MainUnit.GameState, gsPlay);
  EXPECT_EQ(Input.KeyLatch, 0);
  // Only the barrier vanish ran in gsPlay, so only its frames were logged.
  const auto& L = ReplayLog;
  EXPECT_EQ(std::accumulate(L.ReplayRuns.begin(), L.ReplayRuns.begin() + L.ReplayPos + 1, 0), kVanishFrames);
}

// A replay whose recorded input runs out at F = 50 of the rings: the
// sequence returns without the barrier vanish, keeping its counters for the
// replay-end frame. Esc in the log only sets the latch.
TEST_F(MagicBallsTest, ReplayRunningOutLeavesTheSequenceWhereItStood) {
  REQUIRE_WINDOW();
  MainUnit.PlayMode = pmReplay;
  Stage.StageNo = FileStageNo;
  auto& L = ReplayLog;
  L.ReplayKeys = {0, 0, 0x80, 0, 0};
  L.ReplayRuns = {0, 20, 1, 58, ReplayEndMark};
  RunSequence();
  EXPECT_EQ(Frames.size(), static_cast<std::size_t>(IndexOf(spRings, 50) + 1));
  for (const auto& f : Frames) EXPECT_EQ(f.PauseMenuOpen, 0);
  EXPECT_EQ(L.ReplayEnded, 1);
  EXPECT_EQ(Stage.SequencePhase, spRings);
  EXPECT_EQ(Stage.MagicBallsDoneFrame, 50);
  EXPECT_EQ(Stage.BarriersGone, 0);
  EXPECT_EQ(CellAt(12, 5), tcBarrier);
  EXPECT_EQ(Stage.MagicBallTotal, 1);
}

// A seek, a quit and a menu choice each leave at once.
TEST_F(MagicBallsTest, SeekQuitAndMenuChoicesLeaveEarly) {
  REQUIRE_WINDOW();
  {
    SCOPED_TRACE("seek");
    MainUnit.PlayMode = pmReplay;
    Stage.StageNo = FileStageNo;
    ReplayLog.ReplayKeys = {0, 0};
    ReplayLog.ReplayRuns = {0, 1000};
    ReplayLog.SeekTarget = 100000;
    RunSequence([](int n) {
      if (n == 10) ReplayLog.ReplaySeek = 1;
    });
    EXPECT_EQ(Frames.size(), 11u);
    EXPECT_EQ(ReplayLog.ReplaySeek, 2);
    EXPECT_EQ(Stage.SequencePhase, spSparkles);
    EXPECT_EQ(Stage.MagicBallsDoneFrame, 11);
    EXPECT_EQ(Stage.BarriersGone, 0);
    TearDown();
  }
  {
    SCOPED_TRACE("quit");
    SetUp();
    RunSequence([](int n) {
      if (n == 5) MainUnit.QuitRequested = 1;
    });
    // Phase 1 ends with its frame; the rings are skipped and the barrier
    // vanish returns at once, with its set-up and closing step only: its
    // counters are reset by its end test, which never ran, so the phase
    // stays that of the barrier vanish.
    EXPECT_EQ(Frames.size(), 6u);
    EXPECT_EQ(Stage.SequencePhase, spBarrierVanish);
    EXPECT_EQ(Stage.MagicBallsDoneFrame, 0);
    EXPECT_EQ(Stage.BarriersGone, 0);
    EXPECT_EQ(Stage.MagicBallTotal, 1);
    TearDown();
  }
  {
    SCOPED_TRACE("stage select");
    SetUp();
    int setups = 0;
    Screens.SetupStage = [&] { ++setups; };
    const int at = IndexOf(spRings, 20);
    session->input.Press(vk::Escape, at).Press(vk::Down, at + 2).Press(vk::Down, at + 4).Press(vk::Z, at + 6);
    RunSequence();
    EXPECT_EQ(MainUnit.GameState, gsStageMenu);
    // The sequence counters outlive the stage-select reset.
    EXPECT_EQ(Stage.SequencePhase, spRings);
    EXPECT_EQ(Stage.MagicBallsDoneFrame, 20);
    EXPECT_EQ(Stage.BarriersGone, 0);
    EXPECT_EQ(setups, 0);
  }
}

struct TWalkCase {
  std::uint8_t facing, walk, expected;
};

// The walk cycle stops on a standing frame for a sideways player only.
TEST_F(MagicBallsTest, SidewaysWalkFrameStopsOnTheNextStandingFrame) {
  const TWalkCase cases[] = {{fcRight, 0, 0}, {fcRight, 1, 4}, {fcRight, 2, 4}, {fcLeft, 3, 4}, {fcRight, 4, 4},
                             {fcLeft, 5, 0},  {fcRight, 6, 0}, {fcLeft, 7, 0},  {fcBack, 6, 6}, {fcFront, 3, 3}};
  MainUnit.QuitRequested = 1;  // the set-up only: no frame runs
  for (const auto& c : cases) {
    Stage.PlayerFacing = c.facing;
    Stage.WalkFrame = c.walk;
    Run(PlayMagicBallsDoneSequence);
    EXPECT_TRUE(Frames.empty());
    EXPECT_EQ(Stage.WalkFrame, c.expected) << int(c.facing) << "/" << int(c.walk);
  }
}

class BarrierVanishTest : public MagicBallsTest {};

// No barriers, only open gates: all 51 frames still run, no sound plays,
// the gates reopen for good and the counters clear in frame 50.
TEST_F(BarrierVanishTest, WithoutBarriersAndClosedGatesItRunsSilently) {
  REQUIRE_WINDOW();
  auto& S = Stage;
  S.BarrierObjects.Count = 0;
  S.GateObjects.State[closedGate] = 1;
  S.GateObjects.State[closingGate] = 0;
  std::uint8_t takenAt49 = 9, takenAt50 = 9;
  Run(PlayBarrierVanishSequence, [&](int n) {
    if (n == 49) takenAt49 = S.MagicBallsTaken;
    if (n == 50) takenAt50 = S.MagicBallsTaken;
  });
  EXPECT_EQ(Frames.size(), static_cast<std::size_t>(kVanishFrames));
  EXPECT_TRUE(AllEffects().empty());
  EXPECT_EQ(takenAt49, 1);
  EXPECT_EQ(takenAt50, 0);
  for (int g = 1; g <= 3; ++g) EXPECT_EQ(S.GateObjects.State[g], 43) << g;
  EXPECT_EQ(S.BarriersGone, 0);
}

// A barrier cell that a movable object or a lift occupies in frame 50 keeps
// its code.
TEST_F(BarrierVanishTest, OccupiedBarrierCellsKeepTheirCode) {
  REQUIRE_WINDOW();
  Stage.WorkMap[CellIndex(12, 6)] = tcBalloon;
  Run(PlayBarrierVanishSequence);
  EXPECT_EQ(CellAt(12, 5), tcEmpty);
  EXPECT_EQ(CellAt(12, 6), tcBalloon);
  EXPECT_EQ(Stage.BarriersGone, 1);
}

// Character 3 drifting stops at once when play resumes; other characters
// and other actions go on.
TEST_F(BarrierVanishTest, OnlyCharacterThreesDriftIsCutShort) {
  const struct {
    std::uint8_t character, action;
    std::uint8_t framesAfter;
  } cases[] = {{3, paDriftRight, 0}, {3, paDriftLeft, 0}, {3, paRiseRight, 6}, {0, paDriftRight, 6}};
  MainUnit.QuitRequested = 1;  // the closing step still runs
  for (const auto& c : cases) {
    Stage.CharacterNo = c.character;
    Stage.PlayerAction = c.action;
    Stage.ActionFrames = 6;
    Run(PlayBarrierVanishSequence);
    EXPECT_EQ(Stage.ActionFrames, c.framesAfter) << int(c.character) << "/" << int(c.action);
  }
}

}  // namespace
}  // namespace seqtest
