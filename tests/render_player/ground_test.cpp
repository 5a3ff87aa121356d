// The player on the ground: side, walking, climbing, handle and front
// frames of every character, character 0's settle run, character 1's rest
// frame, the floor glows, and the hook the stage frame calls.
#include <gtest/gtest.h>

#include <vector>

#include "model/stage_model.h"
#include "render/player_sprite.h"
#include "rules/settle.h"
#include "services/main_unit.h"
#include "services/replay_log.h"
#include "services/screens.h"
#include "sprite_fixture.h"

namespace spritetest {
namespace {

constexpr int S0 = shChara0, S1 = shChara1, S2 = shChara2, S2F = shChara2Front, S3 = shChara3, S4 = shChara4;

class GroundTest : public SpriteTest {};

TEST_F(GroundTest, SideClimbAndHandleFramesOfEachCharacter) {
  REQUIRE_SHEETS();
  struct Case {
    int character, facing, walkFrame, action;
    Call expected;
  };
  const std::vector<Case> cases = {
      // Sideways: characters 2-4 step through the walking row by WalkFrame.
      {2, fcRight, 3, paWalkRight, Blit32(S2, 96, 0, kX0, kY0)},
      {3, fcLeft, 5, paWalkLeft, Blit32(S3, 160, 64, kX0, kY0)},
      {4, fcLeft, 7, paConveyLeft, Blit32(S4, 224, 64, kX0, kY0)},
      {4, fcRight, 0, paNone, Blit32(S4, 0, 0, kX0, kY0)},
      // Character 0 walks by SettleTimer alone: at 0 it stands.
      {0, fcRight, 5, paWalkRight, Blit32(S0, 0, 0, kX0, kY0)},
      {0, fcLeft, 0, paCloudLaunch, Blit32(S0, 0, 64, kX0, kY0)},
      // Climbing: the climb row whatever the character, mask row 224.
      {0, fcBack, 5, paClimbUp, Blit32(S0, 160, 192, kX0, kY0)},
      {1, fcBack, 2, paClimbDown, Blit32(S1, 64, 192, kX0, kY0)},
      {4, fcBack, 7, paLadderBothWays, Blit32(S4, 224, 192, kX0, kY0)},
      // Gripping a handle.
      {0, fcHandle, 3, paHandleTurn, Blit32(S0, 64, 192, kX0, kY0)},
      {3, fcHandle, 0, paLiftControl, Blit32(S3, 64, 192, kX0, kY0)},
      {4, fcHandle, 0, paHandleTurn, Blit32(S4, 224, 736, kX0, kY0)},
  };
  for (const auto& c : cases) {
    SetUp();
    Place(c.character, c.facing, c.action, 3);
    Stage.WalkFrame = static_cast<std::uint8_t>(c.walkFrame);
    Stage.PlayerPose = 9;
    DrawPlayer();
    EXPECT_EQ(Calls(), std::vector<Call>{c.expected})
        << "character " << c.character << " facing " << c.facing << " action " << c.action;
    EXPECT_EQ(Stage.PlayerPose, 0);
  }
}

TEST_F(GroundTest, PositionIsRoundedHalvesAwayFromZero) {
  REQUIRE_SHEETS();
  Place(2, fcRight);
  Stage.PlayerX = 5.015625f;  // 160.5 pixels
  Stage.PlayerY = 6.984375f;  // 223.5 pixels
  DrawPlayer();
  EXPECT_EQ(Calls(), std::vector<Call>{Blit32(S2, 0, 0, 161, 224)});
}

TEST_F(GroundTest, ClimbingHoldsSettleTimerAtZero) {
  REQUIRE_SHEETS();
  Place(0, fcBack, paClimbUp, 4);
  Stage.SettleTimer = 12;
  DrawPlayer();
  EXPECT_EQ(Stage.SettleTimer, 0);
}

// Character 0's side frames run on SettleTimer: the walking columns, three
// settle frames, and the two ends of the run.
TEST_F(GroundTest, Character0SettleRun) {
  REQUIRE_SHEETS();
  struct Case {
    int facing, settle, landingPose;
    int column, row;
    int settleAfter;
  };
  const std::vector<Case> cases = {
      {fcRight, 0, 3, 160, 128, 0},  // crouch while the landing pose lasts
      {fcLeft, 0, 3, 224, 128, 0},
      {fcRight, 2, 3, 0, 0, 2},  // the crouch only shows at
                                 // SettleTimer 0
      {fcRight, 5, 0, 32, 0, 5},
      {fcLeft, 8, 0, 64, 64, 8},
      {fcRight, 16, 0, 160, 0, 16},
      {fcRight, 17, 0, 160, 0, 17},
      {fcLeft, 20, 0, 160, 64, 20},
      {fcRight, 21, 0, 192, 0, 21},
      {fcRight, 24, 0, 192, 0, 0},  // the run ends at 24
      {fcRight, 25, 0, 224, 0, 25},
      {fcLeft, 28, 0, 224, 64, 5},  // 28 plays the settle once more
                                    // from 5
  };
  for (const auto& c : cases) {
    SetUp();
    Place(0, c.facing);
    Stage.SettleTimer = c.settle;
    Stage.LandingPoseTimer = c.landingPose;
    DrawPlayer();
    EXPECT_EQ(Calls(), std::vector<Call>{Blit32(S0, c.column, c.row, kX0, kY0)}) << "SettleTimer " << c.settle;
    EXPECT_EQ(Stage.SettleTimer, c.settleAfter) << "SettleTimer " << c.settle;
  }
}

// Frame by frame with the settling pass that advances the timers: a turn
// (SettleTimer 25) plays the settle frames, runs through the walking
// columns once more from 5 and comes to rest at 0; character 1's rest frame
// comes back three frames after its last walking frame.
TEST_F(GroundTest, SettleRunsDriveTheSideFramesOverFrames) {
  REQUIRE_SHEETS();
  Place(0, fcRight);
  Stage.SettleTimer = 25;
  std::vector<int> columns;
  for (int frame = 0; frame < 30; ++frame) {
    Forget();
    DrawPlayer();
    columns.push_back(Calls().at(0).args[0]);
    SettleObjects();
  }
  std::vector<int> expected = {224, 224, 224, 224, 64,  64,  64,  96,  96, 96, 128, 128, 128, 160, 160,
                               160, 160, 160, 160, 192, 192, 192, 192, 0,  0,  0,   0,   0,   0,   0};
  EXPECT_EQ(columns, expected);

  SetUp();
  Place(1, fcRight, paWalkRight, 1);
  std::vector<Call> frames;
  for (int wf : {6, 7, 0, 0, 0, 0}) {
    Stage.WalkFrame = static_cast<std::uint8_t>(wf);
    Forget();
    DrawPlayer();
    frames.push_back(Calls().at(0));
    SettleObjects();
  }
  EXPECT_EQ(frames, (std::vector<Call>{Blit32(S1, 192, 0, kX0, kY0), Blit32(S1, 224, 0, kX0, kY0),
                                       Blit32(S1, 0, 0, kX0, kY0), Blit32(S1, 0, 0, kX0, kY0),
                                       Blit32(S1, 0, 256, kX0, kY0), Blit32(S1, 0, 256, kX0, kY0)}));
}

// Character 1 shows its rest frame only once the hold timer, set by every
// walking frame other than 0 and 4, has run down.
TEST_F(GroundTest, Character1RestFrameWaitsForHoldTimer) {
  REQUIRE_SHEETS();
  Place(1, fcLeft, paWalkLeft, 4);
  Stage.WalkFrame = 6;
  DrawPlayer();
  EXPECT_EQ(Calls(), std::vector<Call>{Blit32(S1, 192, 64, kX0, kY0)});
  EXPECT_EQ(Stage.SpriteHoldTimer, 3);

  Forget();
  Stage.WalkFrame = 4;
  Stage.SpriteHoldTimer = 2;
  DrawPlayer();
  EXPECT_EQ(Calls(), std::vector<Call>{Blit32(S1, 128, 64, kX0, kY0)});
  EXPECT_EQ(Stage.SpriteHoldTimer, 2) << "a rest walking frame does not renew the hold";

  Forget();
  Stage.SpriteHoldTimer = 0;
  DrawPlayer();
  EXPECT_EQ(Calls(), std::vector<Call>{Blit32(S1, 128, 256, kX0, kY0)});
}

// Facing the front: the blink cycle by FrontTimer, and one fixed glow
// silhouette per character with its own sealed colour.
TEST_F(GroundTest, FrontFramesAndTheirFixedGlow) {
  REQUIRE_SHEETS();
  struct Case {
    int character, timer;
    Call frame;
  };
  const std::vector<Case> cases = {
      {0, 0, Blit(S0, 0, 640, 704, 32, 32, kX0, kY0)},     {0, 400, Blit(S0, 0, 640, 704, 32, 32, kX0, kY0)},
      {0, 401, Blit(S0, 32, 640, 704, 32, 32, kX0, kY0)},  {0, 415, Blit(S0, 96, 640, 704, 32, 32, kX0, kY0)},
      {0, 420, Blit(S0, 0, 672, 704, 32, 32, kX0, kY0)},   {0, 451, Blit(S0, 96, 672, 704, 32, 32, kX0, kY0)},
      {1, 399, Blit(S1, 192, 384, 416, 32, 32, kX0, kY0)}, {1, 405, Blit(S1, 224, 384, 416, 32, 32, kX0, kY0)},
      {1, 410, Blit(S1, 192, 384, 416, 32, 32, kX0, kY0)}, {1, 427, Blit(S1, 224, 384, 416, 32, 32, kX0, kY0)},
      {2, 300, Blit(S2F, 0, 196, 228, 32, 32, kX0, kY0)},  {2, 412, Blit(S2F, 96, 196, 228, 32, 32, kX0, kY0)},
      {3, 399, Blit(S3, 160, 576, 608, 32, 32, kX0, kY0)}, {3, 400, Blit(S3, 192, 576, 608, 32, 32, kX0, kY0)},
      {3, 403, Blit(S3, 224, 576, 608, 32, 32, kX0, kY0)}, {3, 406, Blit(S3, 0, 576, 608, 32, 32, kX0, kY0)},
      {3, 420, Blit(S3, 128, 576, 608, 32, 32, kX0, kY0)}, {4, 402, Blit(S4, 128, 736, 768, 32, 32, kX0, kY0)},
      {4, 410, Blit(S4, 160, 736, 768, 32, 32, kX0, kY0)}, {4, 415, Blit(S4, 192, 736, 768, 32, 32, kX0, kY0)},
  };
  for (const auto& c : cases) {
    SetUp();
    Place(c.character, fcFront);
    Stage.FrontTimer = c.timer;
    DrawPlayer();
    EXPECT_EQ(Calls(), std::vector<Call>{c.frame}) << "character " << c.character << " FrontTimer " << c.timer;
  }

  // Glow at m = 1: forbidden white then the sealed tint, both through the
  // character's fixed silhouette.
  struct GlowCase {
    int character;
    int sheet, column, maskRow;
    plat::Colour sealed;
  };
  const std::vector<GlowCase> glows = {
      {0, S0, 0, 704, plat::Rgb(203, 255, 191)}, {1, S1, 0, 32, plat::Rgb(255, 213, 255)},
      {2, S2F, 0, 32, plat::Rgb(255, 213, 255)}, {3, S3, 160, 608, plat::Rgb(212, 255, 212)},
      {4, S4, 0, 768, plat::Rgb(208, 255, 201)},
  };
  for (const auto& g : glows) {
    SetUp();
    Place(g.character, fcFront);
    Stage.FrontTimer = 100;
    Stage.ForbiddenGlow = 1;
    Stage.SealedGlow = 1;
    MainUnit.FrameCounter = 5;
    DrawPlayer();
    const auto calls = Calls();
    ASSERT_EQ(calls.size(), 3u) << "character " << g.character;
    EXPECT_EQ(calls[1], Sil(g.sheet, g.column, g.maskRow, 32, 32, kX0, kY0, plat::Rgb(205, 205, 205)));
    EXPECT_EQ(calls[2], Sil(g.sheet, g.column, g.maskRow, 32, 32, kX0, kY0, g.sealed));
  }
}

TEST_F(GroundTest, FrontTimerPastTheLastWindowDrawsNothing) {
  REQUIRE_SHEETS();
  const int pastLast[] = {452, 428, 415, 421, 416};
  for (int ch = 0; ch <= 4; ++ch) {
    SetUp();
    Place(ch, fcFront);
    Stage.FrontTimer = pastLast[ch];
    Stage.ForbiddenGlow = 1;
    DrawPlayer();
    EXPECT_TRUE(Calls().empty()) << "character " << ch;
  }
}

// The floor glows repeat the frame's silhouette: forbidden white first,
// then the character's sealed tint; m = 0 leaves the sprite as it is.
TEST_F(GroundTest, GlowColoursByPhaseAndCharacter) {
  REQUIRE_SHEETS();
  struct Case {
    int character, frameCounter;
    bool forbidden, sealed;
    std::vector<plat::Colour> colours;
  };
  const std::vector<Case> cases = {
      {2, 0, true, false, {plat::Rgb(255, 255, 255)}},
      {2, 7, true, false, {plat::Rgb(105, 105, 105)}},
      {0, 2, false, true, {plat::Rgb(151, 255, 127)}},
      {1, 2, false, true, {plat::Rgb(169, 255, 169)}},
      {3, 6, false, true, {plat::Rgb(169, 255, 169)}},
      {4, 2, false, true, {plat::Rgb(161, 255, 147)}},
      {4, 3, true, true, {plat::Rgb(105, 105, 105), plat::Rgb(114, 255, 93)}},
  };
  for (const auto& c : cases) {
    SetUp();
    Place(c.character, fcLeft);
    Stage.WalkFrame = 2;
    Stage.ForbiddenGlow = c.forbidden;
    Stage.SealedGlow = c.sealed;
    MainUnit.FrameCounter = c.frameCounter;
    DrawPlayer();
    const auto calls = Calls();
    ASSERT_EQ(calls.size(), 1 + c.colours.size()) << "character " << c.character;
    const Call& frame = calls[0];
    for (std::size_t i = 0; i < c.colours.size(); ++i) {
      // Same column, mask row, size and place as the frame just drawn.
      EXPECT_EQ(calls[1 + i], Sil(frame.sheet, frame.args[0], frame.args[2], 32, 32, kX0, kY0, c.colours[i]))
          << "character " << c.character << " glow " << i;
    }
  }
}

// While a replay is sought nothing is drawn, yet the sprite's state moves
// on as in a drawn frame.
TEST_F(GroundTest, SeekingDrawsNothingButKeepsTheState) {
  REQUIRE_SHEETS();
  Place(0, fcRight);
  Stage.SettleTimer = 24;
  Stage.EmoteTimer = 5;
  Stage.EmoteLength = 131;
  Stage.IdleTimer = 1300;  // between the blinks and the doze
  ReplayLog.ReplaySeek = 2;
  DrawPlayer();
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(Stage.SettleTimer, 0);
  EXPECT_EQ(Stage.EmoteTimer, 6);
}

TEST_F(GroundTest, InstalledAsTheStageFrameStep) {
  REQUIRE_SHEETS();
  Screens = {};
  InstallPlayerSpriteScreens();
  ASSERT_TRUE(Screens.DrawPlayer);
  Place(3, fcRight);
  Stage.WalkFrame = 1;
  Screens.DrawPlayer();
  EXPECT_EQ(Calls(), std::vector<Call>{Blit32(S3, 32, 0, kX0, kY0)});
}

}  // namespace
}  // namespace spritetest
