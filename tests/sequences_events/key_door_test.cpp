// The key door: 34 drawn frames, the door-open sound on the first, the door
// cell emptied and the door open at the end; nothing else of the stage
// moves; the pause menu inside it; retry from that menu.
#include <algorithm>

#include "model/stage_model.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "program/main_form.h"
#include "seq_fixture.h"
#include "sequences/event_frame.h"
#include "sequences/key_door.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"

namespace seqtest {
namespace {

namespace vk = plat::vk;

using KeyDoorTest = SequenceTest;

int Count(const std::vector<int>& v, int x) { return static_cast<int>(std::count(v.begin(), v.end(), x)); }

std::vector<int> AllEffects(const std::vector<TSeen>& seen) {
  std::vector<int> out;
  for (const TSeen& s : seen) out.insert(out.end(), s.effects.begin(), s.effects.end());
  return out;
}

TEST_F(KeyDoorTest, OpensAfterThirtyFourDrawnFramesWithTheSoundOnTheFirst) {
  REQUIRE_WINDOW();
  BuildDoorStage();
  auto& S = Stage;
  ASSERT_EQ(S.KeyDoorObjects.Count, 1);
  S.WalkFrame = 5;  // mid-stride: rounded up to 8, which is 0
  // A balloon in the middle of a fall stays where it is.
  const int b = ++S.BalloonObjects.Count;
  S.BalloonObjects.X[b] = 10.0f;
  S.BalloonObjects.Y[b] = 5.35f;
  S.BalloonObjects.State[b] = 1;
  S.BalloonObjects.FallTimer[b] = 3;
  std::vector<int> doorStates;
  onDraw = [&](const TSeen&) { doorStates.push_back(S.KeyDoorObjects.State[1]); };

  PlayKeyDoorSequence();
  // The last turn returns without its wait: the caller's frame completes it.
  const std::uint32_t sinceLastTurn = plat::TimeMs() - MainUnit.FrameStart;

  ASSERT_EQ(seen.size(), 34u);
  for (int i = 0; i < 34; ++i) EXPECT_EQ(seen[i].doorFrame, i + 1) << i;
  EXPECT_EQ(seen[0].effects, std::vector<int>{SndDoorOpen});
  EXPECT_EQ(Count(AllEffects(seen), SndDoorOpen), 1);
  EXPECT_EQ(std::count(doorStates.begin(), doorStates.end(), 1), 34);
  EXPECT_EQ(turns, 34);
  EXPECT_LT(sinceLastTurn, 25u);

  EXPECT_EQ(Work(5, 13), tcEmpty);
  EXPECT_EQ(Base(5, 13), tcKeyDoor);
  EXPECT_EQ(S.KeyDoorObjects.State[1], 2);
  EXPECT_EQ(S.DoorFrame, 0);
  EXPECT_EQ(S.DoorSlot, 1);
  EXPECT_EQ(S.DoorCell, (std::array<std::uint8_t, 2>{5, 13}));
  EXPECT_EQ(S.WalkFrame, 0);
  EXPECT_FLOAT_EQ(S.BalloonObjects.Y[b], 5.35f);
  EXPECT_EQ(S.BalloonObjects.FallTimer[b], 3);
  EXPECT_EQ(S.PlayerX, 4.0f);
  EXPECT_EQ(MainUnit.GameState, gsPlay);
}

TEST_F(KeyDoorTest, FacingLeftOpensTheDoorOnTheLeft) {
  REQUIRE_WINDOW();
  TRows rows = Walled();
  Put(rows, 6, 13, "P>");
  Put(rows, 5, 13, "KD");
  Put(rows, 9, 13, "KD");
  Build(rows);
  PlacePlayer(6, 13, fcLeft);
  PlayKeyDoorSequence();
  EXPECT_EQ(Work(5, 13), tcEmpty);
  EXPECT_EQ(Work(9, 13), tcKeyDoor);
  EXPECT_EQ(Stage.KeyDoorObjects.State[1], 2);
  EXPECT_EQ(Stage.KeyDoorObjects.State[2], 0);
  EXPECT_EQ(Stage.DoorSlot, 1);
}

// Esc opens the menu in the frame that drew DoorFrame 5; the sequence holds
// while the menu is open and resumes where it stopped.
TEST_F(KeyDoorTest, PauseMenuHoldsTheDoorAndResumeFinishesIt) {
  REQUIRE_WINDOW();
  BuildDoorStage();
  session->input.Hold(vk::Escape, 4, 4).Hold(vk::Z, 8, 8);
  std::vector<int> menuTurns;
  onTurn = [&](int turn) {
    if (MainUnit.PauseMenuOpen == 1) menuTurns.push_back(turn);
  };
  PlayKeyDoorSequence();

  ASSERT_EQ(seen.size(), 34u);
  for (int i = 0; i < 34; ++i) EXPECT_EQ(seen[i].doorFrame, i + 1) << i;
  EXPECT_EQ(menuTurns, (std::vector<int>{5, 6, 7, 8}));
  EXPECT_EQ(turns, 38);
  const std::vector<int> effects = AllEffects(seen);
  EXPECT_EQ(Count(effects, SndPause), 2);  // opened and closed
  EXPECT_EQ(MainUnit.PauseMenuOpen, 0);
  EXPECT_EQ(MainUnit.GameState, gsPlay);
  EXPECT_EQ(Work(5, 13), tcEmpty);
}

TEST_F(KeyDoorTest, RetryFromTheMenuReturnsAndTheStageIsReloaded) {
  REQUIRE_WINDOW();
  BuildDoorStage();
  Stage.KeyCount = 0;  // the caller has spent the only key
  session->input.Hold(vk::Escape, 2, 2).Hold(vk::Down, 4, 4).Hold(vk::Z, 6, 6);
  PlayKeyDoorSequence();

  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(MainUnit.GameState, gsStartStage);
  EXPECT_EQ(Work(5, 13), tcKeyDoor);
  ASSERT_EQ(Stage.KeyDoorObjects.Count, 1);
  EXPECT_EQ(Stage.KeyDoorObjects.State[1], 0);
  EXPECT_EQ(Stage.DoorFrame, 0);
}

TEST_F(KeyDoorTest, InactiveWindowHoldsTheCounterUntilItIsActiveAgain) {
  REQUIRE_WINDOW();
  BuildDoorStage();
  onDraw = [&](const TSeen& s) {
    if (s.doorFrame == 5) MainForm.Form->Minimise();
  };
  std::vector<int> suspendedTurns;
  onTurn = [&](int turn) {
    if (MainUnit.Suspended) suspendedTurns.push_back(turn);
    if (turn == 12) MainForm.Form->Activate();
  };
  PlayKeyDoorSequence();

  ASSERT_EQ(seen.size(), 34u);
  for (int i = 0; i < 34; ++i) EXPECT_EQ(seen[i].doorFrame, i + 1) << i;
  EXPECT_EQ(suspendedTurns.front(), 5);
  EXPECT_EQ(suspendedTurns.back(), 12);
  EXPECT_EQ(turns, 34 + static_cast<int>(suspendedTurns.size()));
  EXPECT_EQ(Work(5, 13), tcEmpty);
}

TEST(KeyDoorWalkFrame, SideFacingRoundsTheWalkCycleUpToAStandingFrame) {
  struct Case {
    std::uint8_t facing, before, after;
  };
  const Case cases[] = {
      {fcRight, 0, 0}, {fcRight, 1, 4}, {fcRight, 3, 4}, {fcRight, 4, 4},
      {fcLeft, 5, 0},  {fcLeft, 7, 0},  {fcFront, 3, 3}, {fcBack, 5, 5},
  };
  for (const Case& c : cases) {
    Stage.PlayerFacing = c.facing;
    Stage.WalkFrame = c.before;
    RoundWalkFrameToStand();
    EXPECT_EQ(Stage.WalkFrame, c.after) << int(c.facing) << " " << int(c.before);
  }
  Stage = {};
}

}  // namespace
}  // namespace seqtest
