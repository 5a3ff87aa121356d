// Idle gags and the overlays that outlive an action: each character's gag
// frames by IdleTimer, character 1's doze icons and emote bubble, and the
// landing sparkle.
#include <gtest/gtest.h>

#include <vector>

#include "model/stage_model.h"
#include "render/player_sprite.h"
#include "services/main_unit.h"
#include "services/replay_log.h"
#include "sprite_fixture.h"

namespace spritetest {
namespace {

constexpr int S0 = shChara0, S1 = shChara1, S2 = shChara2, S2F = shChara2Front, S3 = shChara3, S4 = shChara4;

class IdleTest : public SpriteTest {};

TEST_F(IdleTest, GagFramesByIdleTimer) {
  REQUIRE_SHEETS();
  struct Case {
    int character, facing, idle;
    Call frame;
  };
  const int wf = 3;  // the walking frame of the side frame of characters 1-4
  const std::vector<Case> cases = {
      {0, fcRight, 1000, Blit32(S0, 0, 0, kX0, kY0)},  // no window: side frame
      {0, fcRight, 1005, Blit32(S0, 32, 448, kX0, kY0)},
      {0, fcLeft, 956, Blit32(S0, 160, 384, kX0, kY0)},
      {0, fcLeft, 1212, Blit32(S0, 160, 384, kX0, kY0)},
      {0, fcRight, 1380, Blit32(S0, 32, 576, kX0, kY0)},
      {0, fcRight, 1410, Blit32(S0, 64, 576, kX0, kY0)},
      {0, fcLeft, 1700, Blit32(S0, 160, 512, kX0, kY0)},
      {0, fcLeft, 2200, Blit32(S0, 288, 512, kX0, kY0)},
      {0, fcLeft, 2320, Blit32(S0, 256, 512, kX0, kY0)},
      {1, fcRight, 1400, Blit32(S1, 32, 448, kX0, kY0)},
      {1, fcLeft, 1505, Blit32(S1, 192, 448, kX0, kY0)},
      {1, fcLeft, 2070, Blit32(S1, 192, 512, kX0, kY0)},
      {1, fcRight, 1900, Blit32(S1, 32 * wf, 0, kX0, kY0)},
      {2, fcRight, 952, Blit32(S2, 0, 384, kX0, kY0)},
      {2, fcLeft, 957, Blit32(S2, 96, 384, kX0, kY0)},
      {2, fcLeft, 1400, Blit32(S2F, 0, 64, kX0, kY0)},
      {2, fcRight, 1540, Blit32(S2F, 32, 64, kX0, kY0)},
      {2, fcRight, 1987, Blit32(S2F, 0, 0, kX0, kY0)},
      {2, fcRight, 1995, Blit32(S2F, 96, 0, kX0, kY0)},
      {2, fcLeft, 2022, Blit32(S2F, 0, 0, kX0, kY0)},
      {2, fcRight, 2030, BlitX(S2F, 0, 64, 128, 32, 32, kX0, kY0)},
      {2, fcRight, 2040, BlitX(S2F, 32, 96, 128, 32, 32, kX0, kY0)},
      {3, fcRight, 1010, Blit32(S3, 64, 0, kX0, kY0)},
      {3, fcLeft, 1160, Blit32(S3, 192, 128, kX0, kY0)},
      {3, fcRight, 1155, Blit32(S3, 160, 128, kX0, kY0)},
      {3, fcRight, 1150, Blit32(S3, 32 * wf, 0, kX0, kY0)},  // between the parts
      {3, fcRight, 1400, Blit32(S3, 32 * wf, 0, kX0, kY0)},
      {3, fcLeft, 1500, Blit32(S3, 224, 576, kX0, kY0)},
      {3, fcRight, 1700, Blit32(S3, 160, 512, kX0, kY0)},
      {3, fcRight, 1800, Blit32(S3, 96, 512, kX0, kY0)},
      // Rising, then hovering 5 to 2 pixels above the cell.
      {3, fcRight, 1920, Blit32(S3, 224, 512, kX0, kY0 - 1)},
      {3, fcRight, 1950, Blit32(S3, 192, 512, kX0, kY0 - 4)},
      {3, fcRight, 1951, Blit32(S3, 224, 512, kX0, kY0 - 5)},
      {3, fcRight, 1975, Blit32(S3, 96, 512, kX0, kY0 - 2)},
      {3, fcRight, 1991, Blit32(S3, 96, 512, kX0, kY0 - 4)},
      {4, fcLeft, 958, Blit(S4, 128, 800, 832, 32, 32, kX0, kY0)},
      {4, fcRight, 1300, Blit32(S4, 32 * wf, 0, kX0, kY0)},
      {4, fcLeft, 1500, Blit(S4, 0, 864, 896, 37, 32, kX0 - 2, kY0)},
      {4, fcRight, 1645, Blit(S4, 111, 864, 896, 37, 32, kX0 - 2, kY0)},
      {4, fcRight, 1682, Blit(S4, 407, 864, 896, 37, 32, kX0 - 2, kY0)},
  };
  for (const auto& c : cases) {
    SetUp();
    Place(c.character, c.facing);
    Stage.WalkFrame = wf;
    Stage.SpriteHoldTimer = 1;
    Stage.IdleTimer = c.idle;
    DrawPlayer();
    EXPECT_EQ(Calls(), std::vector<Call>{c.frame}) << "character " << c.character << " IdleTimer " << c.idle;
  }
}

// Gag frames of characters 0, 1 and 4 have no glow; those of 2 and 3 keep
// the glow outline of the walking frame, at the player's cell.
TEST_F(IdleTest, GagGlowFollowsTheWalkingFrame) {
  REQUIRE_SHEETS();
  struct Case {
    int character, idle;
    std::size_t calls;
  };
  const std::vector<Case> cases = {{0, 1005, 1}, {1, 1400, 1}, {4, 1500, 1}, {2, 1540, 2}, {3, 1951, 2}};
  for (const auto& c : cases) {
    SetUp();
    Place(c.character, fcLeft);
    Stage.WalkFrame = 5;
    Stage.IdleTimer = c.idle;
    Stage.ForbiddenGlow = 1;
    DrawPlayer();
    const auto calls = Calls();
    ASSERT_EQ(calls.size(), c.calls) << "character " << c.character;
    if (c.calls == 2) {
      EXPECT_EQ(calls[1], Sil(PlayerSheet(c.character), 160, 96, 32, 32, kX0, kY0, plat::Rgb(255, 255, 255)));
    }
  }
}

// Character 1's doze: the icon row is drawn at random at 1968 and 2109; the
// icon floats up one pixel every 6 counts and changes near its end.
TEST_F(IdleTest, Character1DozeIcons) {
  REQUIRE_SHEETS();
  Place(1, fcLeft);
  // From state 200 the generator gives 241/255: rows 2 (of 1-2) and 3 (of 0-3).
  MainUnit.RandomState = 200;
  Stage.IdleTimer = 1968;
  DrawPlayer();
  EXPECT_EQ(Stage.EmoteX, 2);
  EXPECT_EQ(Calls(), std::vector<Call>{Blit32(S1, 160, 512, kX0, kY0)}) << "no icon yet";

  struct Case {
    int facing, idle, column, dx, dy;
  };
  const std::vector<Case> cases = {
      {fcLeft, 1969, 208, kX0, kY0 + 3},       {fcLeft, 2025, 208, kX0, kY0 - 6},
      {fcLeft, 2027, 216, kX0, kY0 - 6},       {fcRight, 2033, 144, kX0 + 24, kY0 - 7},
      {fcRight, 2039, 152, kX0 + 24, kY0 - 8},
  };
  for (const auto& c : cases) {
    Forget();
    Stage.PlayerFacing = static_cast<std::uint8_t>(c.facing);
    Stage.IdleTimer = c.idle;
    DrawPlayer();
    const auto calls = Calls();
    ASSERT_EQ(calls.size(), 2u) << "IdleTimer " << c.idle;
    EXPECT_EQ(calls[1], Blit(S1, c.column, 144, 176, 8, 8, c.dx, c.dy)) << "IdleTimer " << c.idle;
  }

  Forget();
  MainUnit.RandomState = 200;
  Stage.IdleTimer = 2109;
  DrawPlayer();
  EXPECT_EQ(Stage.EmoteX, 3);
  EXPECT_EQ(Calls().size(), 1u);
  Forget();
  Stage.PlayerFacing = fcRight;
  Stage.IdleTimer = 2170;
  DrawPlayer();
  ASSERT_EQ(Calls().size(), 2u);
  EXPECT_EQ(Calls()[1], Blit(S1, 136, 152, 184, 8, 8, kX0 + 24, kY0 - 7));
}

// The emote bubble: started by character 1's doze, it rises with two icons
// in turn, pops over 11 frames once the player moves, then is gone.
TEST_F(IdleTest, EmoteBubbleRisesAndPops) {
  REQUIRE_SHEETS();
  Place(1, fcLeft);
  Stage.PlayerX = 5.5f;  // the bubble's place uses the truncated cell
  Stage.IdleTimer = 1375;
  DrawPlayer();
  EXPECT_EQ(Stage.EmoteX, 32 * 5 + 23 - 22);
  EXPECT_EQ(Stage.EmoteY, 32 * 7 + 7);
  EXPECT_EQ(Stage.EmoteLength, 131);
  EXPECT_EQ(Stage.EmoteTimer, 2) << "started, then advanced by the same frame";
  auto calls = Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1], Blit(S1, 160, 128, 160, 8, 8, 161, 231));

  // Rising: the second icon from 7 on in each 14, one pixel up at each 14.
  Stage.EmoteTimer = 12;
  Stage.IdleTimer = 1390;
  std::vector<Call> icons;
  for (int i = 0; i < 3; ++i) {
    Forget();
    DrawPlayer();
    icons.push_back(Calls().back());
  }
  EXPECT_EQ(icons[0], Blit(S1, 168, 128, 160, 8, 8, 161, 231));  // 13
  EXPECT_EQ(icons[1], Blit(S1, 160, 128, 160, 8, 8, 161, 230));  // 14: up
  EXPECT_EQ(icons[2], Blit(S1, 160, 128, 160, 8, 8, 161, 230));  // 15

  // The player moves: IdleTimer drops and the bubble pops.
  Stage.IdleTimer = 0;
  std::vector<int> columns;
  for (int i = 0; i < 14; ++i) {
    Forget();
    DrawPlayer();
    calls = Calls();
    columns.push_back(calls.size() == 2 ? calls[1].args[0] : 0);
  }
  EXPECT_EQ(columns, (std::vector<int>{160, 176, 176, 184, 184, 184, 192, 192, 192, 200, 200, 200, 0, 0}));
  EXPECT_EQ(Stage.EmoteTimer, 0);
}

// The second bubble of the doze is longer.
TEST_F(IdleTest, SecondBubbleIsLonger) {
  REQUIRE_SHEETS();
  Place(1, fcRight);
  Stage.IdleTimer = 1652;
  DrawPlayer();
  EXPECT_EQ(Stage.EmoteLength, 138);
  EXPECT_EQ(Stage.EmoteX, 32 * 5 + 23);
}

// A replay frozen at its end shows the bubble on the same icon at the same
// place in every frame.
TEST_F(IdleTest, FrozenReplayHoldsTheBubble) {
  REQUIRE_SHEETS();
  Place(0, fcRight);
  Stage.IdleTimer = 1300;
  Stage.EmoteTimer = 14;
  Stage.EmoteLength = 131;
  Stage.EmoteX = 100;
  Stage.EmoteY = 50;
  ReplayLog.ReplayEnded = 1;
  for (int i = 0; i < 4; ++i) {
    Forget();
    DrawPlayer();
    EXPECT_EQ(Calls().back(), Blit(S1, 160, 128, 160, 8, 8, 100, 50)) << "frame " << i;
  }
  EXPECT_EQ(Stage.EmoteTimer, 14);
  EXPECT_EQ(Stage.EmoteY, 50);

  Stage.EmoteTimer = 140;  // popping
  for (int i = 0; i < 3; ++i) {
    Forget();
    DrawPlayer();
    EXPECT_EQ(Calls().back(), Blit(S1, 192, 128, 160, 8, 8, 100, 50));
  }
  EXPECT_EQ(Stage.EmoteTimer, 140);
}

TEST_F(IdleTest, LandingSparkleBesideTheFeet) {
  REQUIRE_SHEETS();
  struct Case {
    int character, facing, frame, dl, dr;
  };
  const std::vector<Case> cases = {
      {0, fcRight, 1, -10, 22}, {0, fcLeft, 3, -6, 26},  {1, fcRight, 4, -7, 25},
      {3, fcLeft, 6, -9, 23},   {4, fcRight, 7, -8, 25}, {4, fcLeft, 8, -9, 24},
  };
  for (const auto& c : cases) {
    SetUp();
    Place(c.character, c.facing);
    Stage.SparkleFrame = static_cast<std::uint8_t>(c.frame);
    Stage.SparkleX = 4;
    Stage.SparkleY = 6;
    DrawPlayer();
    const auto calls = Calls();
    ASSERT_EQ(calls.size(), 3u) << "character " << c.character;
    const int column = 16 * ((c.frame - 1) / 2);
    EXPECT_EQ(calls[1], Blit(shLandSparkle, column, 0, 16, 16, 16, 128 + c.dl, 212));
    EXPECT_EQ(calls[2], Blit(shLandSparkle, column, 32, 48, 16, 16, 128 + c.dr, 212));
  }
  // Facing the back, the front or a handle: no sparkle.
  for (int facing : {fcBack, fcFront, fcHandle}) {
    SetUp();
    Place(2, facing);
    Stage.SparkleFrame = 2;
    DrawPlayer();
    EXPECT_EQ(Calls().size(), 1u) << "facing " << facing;
  }
}

}  // namespace
}  // namespace spritetest
