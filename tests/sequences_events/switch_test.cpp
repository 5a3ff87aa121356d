// The switch: the prelude's frame, the face change, the eleven loop frames
// with the use pose running down, the block animation and the occupancy
// decision at frame 3, the codes written at the end, the flags and the
// menu that was already open when the use began.
#include "model/stage_model.h"
#include "platform/keys.h"
#include "seq_fixture.h"
#include "sequences/switch_seq.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/screens.h"

namespace seqtest {
namespace {

namespace vk = plat::vk;

class SwitchTest : public SequenceTest {
 protected:
  // Slots of the blocks of the switch stage, by cell.
  int Slot(int x, int y) const {
    const auto& t = Stage.OnOffBlockObjects;
    for (int i = 1; i <= t.Count; ++i)
      if (t.X[i] == x && t.Y[i] == y) return i;
    return 0;
  }
  // A balloon resting inside the OFF block's cell at (x, y).
  void BalloonInBlock(int x, int y) {
    auto& b = Stage.BalloonObjects;
    const int i = ++b.Count;
    b.X[i] = static_cast<float>(x);
    b.Y[i] = static_cast<float>(y);
    Stage.WorkMap[CellIndex(x, y)] = tcBalloon;
  }
  int prelude = 0;
};

TEST_F(SwitchTest, ElevenFramesFlipTheFreeBlocksAndKeepTheOccupiedOne) {
  REQUIRE_WINDOW();
  BuildSwitchStage();
  BalloonInBlock(12, 12);
  // The prelude's frame comes after the sound (on channel 6) and the flag
  // that keeps the sprite's use chime quiet.
  bool soundOnSix = false, flagSet = false;
  Screens.DrawStageFrame = [&] {
    ++prelude;
    soundOnSix = sound.GetChannel(6)->WaveData() == SoundEffect(SndSwitch);
    flagSet = Stage.FrameEventFlags[1] == 1;
  };
  const int on = Slot(8, 10), off = Slot(10, 12), held = Slot(12, 12);
  ASSERT_TRUE(on && off && held);
  std::vector<int> onStates, offStates, heldStates, flag;
  std::vector<std::uint8_t> face;
  auto& t = Stage.OnOffBlockObjects;
  onDraw = [&](const TSeen&) {
    onStates.push_back(t.State[on]);
    offStates.push_back(t.State[off]);
    heldStates.push_back(t.State[held]);
    flag.push_back(Stage.FrameEventFlags[1]);
    face.push_back(Work(5, 13));
  };

  PlaySwitchSequence();

  EXPECT_EQ(prelude, 1);
  EXPECT_TRUE(soundOnSix);
  EXPECT_TRUE(flagSet);
  ASSERT_EQ(seen.size(), 11u);
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(seen[i].switchFrame, i + 2) << i;
    EXPECT_EQ(seen[i].actionFrames, 12 - i) << i;
    EXPECT_EQ(face[i], tcSwitchB) << i;
    EXPECT_EQ(flag[i], 1) << i;
  }
  // The switch sound on channel 6, before the first loop frame.
  EXPECT_EQ(seen[0].effects, std::vector<int>{SndSwitch});
  // States after each frame's block pass (SwitchFrame 2..12).
  EXPECT_EQ(onStates, (std::vector<int>{7, 8, 9, 10, 11, 12, 13, 0, 0, 0, 0}));
  EXPECT_EQ(offStates, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 7, 7, 7}));
  EXPECT_EQ(heldStates, (std::vector<int>(11, 0)));

  EXPECT_EQ(Work(8, 10), tcOffBlock);
  EXPECT_EQ(Base(8, 10), tcOffBlock);
  EXPECT_EQ(Work(10, 12), tcOnBlock);
  EXPECT_EQ(Base(10, 12), tcOnBlock);
  EXPECT_EQ(Work(12, 12), tcBalloon);
  EXPECT_EQ(Base(12, 12), tcOffBlock);
  EXPECT_EQ(t.OnOffBlocked[held], 1);
  EXPECT_EQ(t.OnOffBlocked[on], 0);
  EXPECT_EQ(t.OnOffBlocked[off], 0);

  EXPECT_EQ(Work(5, 13), tcSwitchB);
  EXPECT_EQ(Base(5, 13), tcSwitchA);
  EXPECT_EQ(Stage.SwitchObjects.SwitchIsA[1], 0);
  EXPECT_EQ(Stage.SwitchCell, (std::array<std::uint8_t, 2>{5, 13}));
  EXPECT_EQ(Stage.SwitchFrame, 0);
  EXPECT_EQ(Stage.PlayerAction, paNone);
  EXPECT_EQ(Stage.ActionFrames, 0);
  EXPECT_EQ(Stage.FrameEventFlags[1], 1);  // left for the player sprite to clear
  EXPECT_EQ(MainUnit.GameState, gsPlay);
  EXPECT_EQ(turns, 11);
}

TEST_F(SwitchTest, UsingTheSwitchAgainFlipsEverythingBack) {
  REQUIRE_WINDOW();
  BuildSwitchStage();
  PlaySwitchSequence();
  EXPECT_EQ(Work(5, 13), tcSwitchB);
  Stage.PlayerAction = paUseEnd;
  Stage.ActionFrames = 12;
  PlaySwitchSequence();

  EXPECT_EQ(Work(5, 13), tcSwitchA);
  EXPECT_EQ(Stage.SwitchObjects.SwitchIsA[1], 1);
  EXPECT_EQ(Work(8, 10), tcOnBlock);
  EXPECT_EQ(Work(10, 12), tcOffBlock);
  EXPECT_EQ(Work(12, 12), tcOffBlock);
  EXPECT_EQ(Base(8, 10), tcOnBlock);
  EXPECT_EQ(seen.size(), 22u);
}

// A block that turns ON under the player's feet is solid at once: the
// contact check at the end sees it. Standing in an OFF block's cell keeps
// that block OFF.
TEST_F(SwitchTest, ThePlayerInsideAnOffBlockKeepsIt) {
  REQUIRE_WINDOW();
  TRows rows = Walled();
  Put(rows, 4, 13, "P>");
  Put(rows, 5, 13, "Sa");
  Put(rows, 4, 13, "of");  // the player stands in it
  Put(rows, 9, 13, "of");
  Build(rows);
  PlacePlayer(4, 13, fcRight);
  Stage.PlayerAction = paUseEnd;
  Stage.ActionFrames = 12;
  MainUnit.GameState = gsPlay;  // as the play frame that began the use leaves it
  PlaySwitchSequence();
  EXPECT_EQ(Work(4, 13), tcOffBlock);
  EXPECT_EQ(Work(9, 13), tcOnBlock);
  EXPECT_EQ(Stage.OnOffBlockObjects.OnOffBlocked[1], 1);
}

// The player opened the menu in the play frame that started the use: the
// prelude's frame is darkened, the menu comes first, resuming leaves the
// game state alone, and the end of the sequence takes it back to play.
TEST_F(SwitchTest, UseBegunWithTheMenuOpenEndsBackInPlay) {
  REQUIRE_WINDOW();
  BuildSwitchStage();
  MainUnit.GameState = gsPause;
  MainUnit.PauseMenuOpen = 1;
  Input.KeyLatch = 1;
  session->input.Hold(vk::Z, 2, 2);
  std::vector<std::uint8_t> states;
  onDraw = [&](const TSeen&) { states.push_back(MainUnit.GameState); };

  PlaySwitchSequence();

  ASSERT_EQ(seen.size(), 11u);
  EXPECT_EQ(seen[0].switchFrame, 2);
  EXPECT_EQ(states.front(), gsPause);
  EXPECT_EQ(MainUnit.GameState, gsPlay);
  EXPECT_EQ(MainUnit.PauseMenuOpen, 0);
  EXPECT_EQ(turns, 14);
  EXPECT_EQ(Work(10, 12), tcOnBlock);
}

TEST(SwitchOccupancy, OverlapsAreTakenFromTheFourCornerCells) {
  struct Case {
    const char* what;
    float x, y;
    bool turningOn;
    bool occupied;
  };
  // The block is at (10, 10); each case puts one thing at (x, y).
  const Case cases[] = {
      {"balloon", 10.0f, 10.0f, true, true},  {"balloon", 9.2f, 10.0f, true, true},  // 9.2 + 0.9 reaches column 10
      {"balloon", 9.05f, 10.0f, true, false},                                        // 9.95 stays in column 9
      {"balloon", 10.0f, 9.3f, false, true},  {"balloon", 10.95f, 10.0f, true, true},
      {"balloon", 11.0f, 10.0f, true, false}, {"balloon", 10.0f, 8.95f, true, false},
      {"switch", 10.0f, 9.5f, true, true},    {"lift", 10.0f, 9.5f, true, true},
      {"lift", 10.0f, 9.5f, false, false},  // a lift never stops a block turning OFF
      {"player", 10.0f, 10.0f, true, true},   {"player", 10.0f, 10.0f, false, true},
      {"player", 11.0f, 10.0f, true, false},
  };
  for (const Case& c : cases) {
    Stage = {};
    Stage.PlayerX = 3.0f;
    Stage.PlayerY = 3.0f;
    auto& blocks = Stage.OnOffBlockObjects;
    blocks.Count = 1;
    blocks.X[1] = 10;
    blocks.Y[1] = 10;
    const std::string what = c.what;
    if (what == "player") {
      Stage.PlayerX = c.x;
      Stage.PlayerY = c.y;
    } else {
      TObjectTableBase<float>& t = what == "balloon"  ? static_cast<TObjectTableBase<float>&>(Stage.BalloonObjects)
                                   : what == "switch" ? static_cast<TObjectTableBase<float>&>(Stage.SwitchObjects)
                                                      : static_cast<TObjectTableBase<float>&>(Stage.LiftObjects);
      t.Count = 1;
      t.X[1] = c.x;
      t.Y[1] = c.y;
    }
    EXPECT_EQ(OnOffBlockOccupied(1, c.turningOn), c.occupied)
        << c.what << " at " << c.x << "," << c.y << (c.turningOn ? " on" : " off");
  }
  // A movable object's code in the block's own cell occupies it.
  Stage = {};
  Stage.OnOffBlockObjects.Count = 1;
  Stage.OnOffBlockObjects.X[1] = 10;
  Stage.OnOffBlockObjects.Y[1] = 10;
  for (std::uint8_t code : {tcBalloon, tcJumpStand, tcSwitchA, tcSwitchB, tcOneShotStand, tcConveyorReverser}) {
    Stage.WorkMap[CellIndex(10, 10)] = code;
    EXPECT_TRUE(OnOffBlockOccupied(1, true)) << int(code);
  }
  Stage.WorkMap[CellIndex(10, 10)] = tcOffBlock;
  EXPECT_FALSE(OnOffBlockOccupied(1, true));
  Stage = {};
}

}  // namespace
}  // namespace seqtest
