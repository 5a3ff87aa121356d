// The warp: 17 drawn frames, the move to the other warp at the end of frame
// 9 (repeated while a menu holds the frame there), the arrival with the
// sprite state cleared and a facing from the cell below, and the live stage
// (objects fall, landings hold their timer).
#include "sequences/warp.h"
#include "model/stage_model.h"
#include "platform/keys.h"
#include "seq_fixture.h"
#include "services/main_unit.h"
#include "services/music.h"

namespace seqtest {
namespace {

namespace vk = plat::vk;

using WarpTest = SequenceTest;

TEST_F(WarpTest, MovesAtFrameNineAndEndsAtSeventeen) {
  REQUIRE_WINDOW();
  BuildWarpStage();
  auto& S = Stage;
  // Whatever the player was doing is cleared at the arrival.
  S.WalkFrame = 3;
  S.SettleTimer = 4;
  S.LandingPoseTimer = 5;
  S.SpriteHoldTimer = 6;
  S.EmoteTimer = 7;
  S.IdleTimer = 8;
  S.FrontTimer = 9;
  S.StandLaunched = 1;
  S.ActionFrames = 2;
  std::vector<int> ticks;
  onDraw = [&](const TSeen&) { ticks.push_back(S.WarpAnimTick); };

  PlayWarpSequence();

  ASSERT_EQ(seen.size(), 17u);
  for (int i = 0; i < 17; ++i) {
    EXPECT_EQ(seen[i].warpFrame, i + 1) << i;
    EXPECT_EQ(ticks[i], i + 1) << i;
    const bool moved = i + 1 >= 10;
    EXPECT_EQ(seen[i].playerX, moved ? 15.0f : 3.0f) << i;
    EXPECT_EQ(seen[i].playerY, moved ? 9.0f : 13.0f) << i;
  }
  EXPECT_EQ(seen[0].effects, std::vector<int>{SndWarp});
  EXPECT_EQ(turns, 17);

  EXPECT_EQ(S.PlayerX, 15.0f);
  EXPECT_EQ(S.PlayerY, 9.0f);
  EXPECT_EQ(S.PlayerFacing, fcFront);  // a block below
  EXPECT_EQ(S.WarpFrame, 0);
  EXPECT_EQ(S.WarpAnimTick, 0);
  EXPECT_EQ(S.PlayerAction, paNone);
  EXPECT_EQ(S.ActionFrames, 0);
  for (std::int32_t v : {static_cast<std::int32_t>(S.WalkFrame), S.SettleTimer, S.LandingPoseTimer, S.SpriteHoldTimer,
                         S.EmoteTimer, S.IdleTimer, S.FrontTimer, static_cast<std::int32_t>(S.StandLaunched)})
    EXPECT_EQ(v, 0);
  EXPECT_EQ(S.JustWarped, 1);  // holding Up does not warp straight back
}

TEST_F(WarpTest, ArrivalAboveAnOpenCellKeepsTheSideFacing) {
  REQUIRE_WINDOW();
  BuildWarpStage();
  Stage.WorkMap[CellIndex(15, 10)] = tcKey;
  PlayWarpSequence();
  EXPECT_EQ(Stage.PlayerFacing, fcLeft);
}

// The menu opened in the frame that drew WarpFrame 9: the move is made in
// every turn while the frame stands at 9, with the same result, and the
// warp goes on after the resume.
TEST_F(WarpTest, MenuHeldAtFrameNineRepeatsTheMoveHarmlessly) {
  REQUIRE_WINDOW();
  BuildWarpStage();
  session->input.Hold(vk::Escape, 8, 8).Hold(vk::Z, 12, 12);
  std::vector<float> heldX;
  onTurn = [&](int) {
    if (MainUnit.PauseMenuOpen == 1) heldX.push_back(Stage.PlayerX);
  };
  PlayWarpSequence();

  ASSERT_EQ(seen.size(), 17u);
  for (int i = 0; i < 17; ++i) EXPECT_EQ(seen[i].warpFrame, i + 1) << i;
  EXPECT_EQ(heldX, (std::vector<float>{15.0f, 15.0f, 15.0f, 15.0f}));
  EXPECT_EQ(seen[9].playerX, 15.0f);
  EXPECT_EQ(turns, 21);
  EXPECT_EQ(Stage.PlayerX, 15.0f);
  EXPECT_EQ(Stage.PlayerY, 9.0f);
  EXPECT_EQ(MainUnit.GameState, gsPlay);
}

// A balloon over an empty cell starts falling in the first warp frame,
// falls 0.175 a frame, lands, and its landing timer holds until play goes
// on.
TEST_F(WarpTest, ObjectsFallDuringTheWarpAndTheirLandingHolds) {
  REQUIRE_WINDOW();
  TRows rows = Walled();
  Put(rows, 3, 13, "Wp");
  Put(rows, 1, 13, "P>");
  Put(rows, 15, 9, "Wp");
  Put(rows, 15, 10, "##");
  Put(rows, 10, 12, "Bl");
  Build(rows);
  PlacePlayer(3, 13, fcRight);
  Stage.WarpTarget = {15, 9};
  Stage.JustWarped = 1;
  auto& b = Stage.BalloonObjects;
  ASSERT_EQ(b.Count, 1);
  std::vector<float> y;
  onDraw = [&](const TSeen&) { y.push_back(b.Y[1]); };

  PlayWarpSequence();

  ASSERT_EQ(y.size(), 17u);
  EXPECT_EQ(y[0], 12.0f);
  for (int i = 1; i <= 6; ++i) EXPECT_NEAR(y[i] - y[i - 1], 0.175f, 1e-5f) << i;
  for (int i = 7; i < 17; ++i) EXPECT_EQ(y[i], 13.0f) << i;
  EXPECT_EQ(b.State[1], 0);
  EXPECT_EQ(b.LandTimer[1], 12);
  EXPECT_EQ(Work(10, 13), tcBalloon);
  EXPECT_EQ(Work(10, 12), tcEmpty);
}

TEST(WarpArrival, FacingFollowsTheCellBelow) {
  struct Case {
    std::uint8_t below;
    int standPhase;  // -1: no one-shot stand slot under the player
    std::uint8_t facing;
  };
  const Case cases[] = {
      {tcConveyorRight, -1, fcLeft}, {tcConveyorLeft, -1, fcLeft}, {tcEmpty, -1, fcLeft},
      {tcKey, -1, fcLeft},           {tcMagicBall, -1, fcLeft},    {tcGoal, -1, fcLeft},
      {tcOffBlock, -1, fcLeft},      {tcWarp, -1, fcLeft},         {tcInertWarp, -1, fcLeft},
      {tcJumpStand, -1, fcLeft},     {tcHandle, -1, fcLeft},       {tcBlock, -1, fcFront},
      {tcLadder, -1, fcFront},       {tcBalloon, -1, fcFront},     {tcOnBlock, -1, fcFront},
      {tcUpdraft, -1, fcFront},      {tcLift, -1, fcFront},        {tcOneShotStand, 0, fcLeft},
      {tcOneShotStand, 5, fcLeft},   {tcOneShotStand, 6, fcFront}, {tcOneShotStand, 7, fcFront},
      {tcOneShotStand, -1, fcLeft},
  };
  for (const Case& c : cases) {
    Stage = {};
    Stage.PlayerX = 7.0f;
    Stage.PlayerY = 4.0f;
    Stage.LastSideFacing = fcLeft;
    Stage.WorkMap[CellIndex(7, 5)] = c.below;
    auto& t = Stage.OneShotStandObjects;
    // A spent stand elsewhere must not be taken for the one below.
    t.Count = 1;
    t.X[1] = 3.0f;
    t.Y[1] = 5.0f;
    t.StandPhase[1] = 7;
    if (c.standPhase >= 0) {
      t.Count = 2;
      t.X[2] = 7.0f;
      t.Y[2] = 5.0f;
      t.StandPhase[2] = static_cast<std::uint8_t>(c.standPhase);
    }
    EXPECT_EQ(WarpArrivalFacing(), c.facing) << int(c.below) << " phase " << c.standPhase;
  }
  Stage = {};
}

}  // namespace
}  // namespace seqtest
