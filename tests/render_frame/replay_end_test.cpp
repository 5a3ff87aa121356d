// The frame once recorded input has run out: a replay freezes on the stage
// with the event that was running (door flash and rings, magic-balls rings,
// barrier and gate vanish, the player in the warp); a demonstration ends
// and goes back to the title.
#include "render/replay_end.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "files/results.h"
#include "frame_fixture.h"
#include "model/stage_model.h"
#include "platform/draw_log.h"
#include "render/object_passes.h"
#include "render/warp_player.h"
#include "services/demo_play.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/screens.h"
#include "services/surfaces.h"

namespace frametest {
namespace {

std::string Grey3(int g) {
  const std::string s = std::to_string(g);
  return " c" + s + "/" + s + "/" + s;
}

void MarkPlayer() {
  plat::DrawRecord r;
  r.primitive = "Player";
  r.dest = &Surfaces.BackBuffer;
  if (plat::DrawLogOn()) plat::LogDraw(r);
}

bool DrewPlayer() {
  for (const auto& r : plat::DrawLog.Records)
    if (r.primitive == "Player") return true;
  return false;
}

class ReplayEndTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    MainUnit.PlayMode = pmReplay;
    Screens.DrawPlayer = MarkPlayer;
    // The renderer draws the player in a warp through the screen table too.
    Screens.DrawPlayerWarp = DrawPlayerWarp;
    Place(tcGoal, 1, 13);
  }
};

// Bursts, vanishing clouds, closing gates and pops hold their value; the
// last burst value still clears its cell; rope ladders still fade.
TEST_F(ReplayEndTest, StageFreezesButFinishedVanishesClearTheirCells) {
  REQUIRE_SHEETS();
  auto& S = Stage;
  const int k1 = Place(tcKey, 5, 4), k2 = Place(tcKey, 6, 4);
  S.KeyObjects.State[k1] = 5;
  S.KeyObjects.State[k2] = 20;
  const int ball = Place(tcMagicBall, 7, 4);
  S.MagicBallObjects.State[ball] = 20;
  const int c1 = Place(tcCloud, 8, 4), c2 = Place(tcCloud, 9, 4);
  S.CloudObjects.CloudPressed[c1] = 6;
  S.CloudObjects.CloudPressed[c2] = 10;
  const int gate = Place(tcGateClosed, 10, 4);
  S.GateObjects.State[gate] = 10;
  const int o = Place(tcOneShotStand, 11, 4);
  S.OneShotStandObjects.PopFrame[o] = 4;
  S.OneShotStandObjects.StandSpent[o] = 1;
  const int rev = Place(tcConveyorReverser, 12, 4);
  S.ConveyorReverserObjects.ReverserFlash[rev] = 6;
  const int ladder = Place(tcRopeLadder, 13, 4);
  S.RopeLadderObjects.State[ladder] = 3;
  S.SparkleFrame = 4;
  for (int frame = 0; frame < 3; ++frame) {
    ForgetDraws();
    DrawReplayEndFrame();
  }
  EXPECT_EQ(S.KeyObjects.State[k1], 5);
  EXPECT_EQ(CellCode(5, 4), tcKey);
  EXPECT_EQ(S.KeyObjects.State[k2], 20);
  EXPECT_EQ(CellCode(6, 4), tcEmpty);
  EXPECT_EQ(S.MagicBallObjects.State[ball], 20);
  EXPECT_EQ(CellCode(7, 4), tcEmpty);
  EXPECT_EQ(S.CloudObjects.CloudPressed[c1], 6);
  EXPECT_EQ(CellCode(8, 4), tcCloud);
  EXPECT_EQ(CellCode(9, 4), tcEmpty);
  EXPECT_EQ(S.GateObjects.State[gate], 10);
  EXPECT_EQ(S.OneShotStandObjects.PopFrame[o], 4);
  EXPECT_GE(S.OneShotStandObjects.StandPhase[o], 6) << "the seal-tag decision still runs";
  EXPECT_TRUE(EffectsOnChannels().empty()) << "but silently";
  EXPECT_EQ(S.ConveyorReverserObjects.ReverserFlash[rev], 6);
  EXPECT_EQ(S.ConveyorFlash, 6);
  EXPECT_EQ(S.RopeLadderObjects.State[ladder], 6);
  EXPECT_EQ(S.SparkleFrame, 4) << "no sparkle step";
  // The frozen burst is drawn at its value (s = 5: grey 150).
  const auto shapes = BackRecords("DrawEllipse");
  ASSERT_FALSE(shapes.empty());
  EXPECT_EQ(Describe(shapes[0]), "DrawEllipse 166,134,186,154" + Grey3(150) + " ring");
  EXPECT_TRUE(DrewPlayer());
  // The "end" tag replaces the replay tag.
  EXPECT_EQ(Describe(RecordsFrom(Sheet(shReplayTags))),
            (std::vector<std::string>{"BlitMasked 0,72,36,80,18,7,8", "BlitMasked 0,72,36,80,18,9,8",
                                      "BlitMasked 0,72,36,80,18,8,7", "BlitMasked 0,72,36,80,18,8,9",
                                      "BlitMasked 0,0,36,80,18,8,8"}));
}

// A replay that ends during the key-door sequence: the door at its flash,
// the rings frozen at DoorFrame, and SndDoorOpen in every frame at 1.
TEST_F(ReplayEndTest, KeyDoorFlashAndRings) {
  REQUIRE_SHEETS();
  const int door = Place(tcKeyDoor, 5, 4);
  Stage.KeyDoorObjects.State[door] = 1;
  Stage.DoorCell = {5, 4};
  Stage.DoorFrame = 1;
  for (int frame = 0; frame < 3; ++frame) {
    ForgetDraws();
    ForgetEffects();
    DrawReplayEndFrame();
    EXPECT_EQ(EffectsOnChannels(), std::vector<int>{SndDoorOpen}) << frame;
    EXPECT_EQ(Describe(RecordsFrom(SheetM1())),
              (std::vector<std::string>{"BlitMasked 64,0,32,32,32,160,128",
                                        "BlitSilhouette 64,0,32,32,32,160,128" + Grey3(227)}));
    EXPECT_EQ(Describe(BackRecords("DrawEllipse")),
              (std::vector<std::string>{"DrawEllipse 174,142,178,146" + Grey3(248) + " ring",
                                        "DrawEllipse 173,141,179,147" + Grey3(248) + " ring"}));
  }
  Stage.DoorFrame = 32;
  ForgetDraws();
  ForgetEffects();
  DrawReplayEndFrame();
  EXPECT_TRUE(EffectsOnChannels().empty());
  EXPECT_EQ(Describe(RecordsFrom(SheetM1())), std::vector<std::string>{"BlitMasked 64,0,32,32,32,160,128"});
  EXPECT_EQ(Describe(BackRecords("DrawEllipse")),
            (std::vector<std::string>{"DrawEllipse 112,80,240,208" + Grey3(31) + " ring",
                                      "DrawEllipse 111,79,241,209" + Grey3(31) + " ring"}));
  Stage.DoorFrame = 34;
  ForgetDraws();
  DrawReplayEndFrame();
  EXPECT_TRUE(BackRecords("DrawEllipse").empty());
  // In the play frame a door in state 1 is left to the sequence.
  ForgetDraws();
  DrawKeyDoors();
  EXPECT_TRUE(BackRecords().empty());
}

// A replay that ends in the barrier-vanish phase: barriers whiten and fade,
// reopening gates run on to 43 with one SndGateClose each, open and closed
// gates flash by the sequence's frame.
TEST_F(ReplayEndTest, BarrierAndGateVanish) {
  REQUIRE_SHEETS();
  Place(tcBarrier, 5, 4);
  const int open = Place(tcGateOpen, 7, 4);
  const int closed = Place(tcGateClosed, 8, 4);
  const int reopening = Place(tcGateClosed, 9, 4);
  const int closing = Place(tcGateClosed, 10, 4);
  auto& st = Stage.GateObjects.State;
  st[open] = 0;
  st[closed] = 22;
  st[reopening] = 23;
  st[closing] = 10;
  Stage.SequencePhase = spBarrierVanish;
  Stage.MagicBallsDoneFrame = 10;
  Stage.BarrierFlicker = 85;
  ForgetEffects();
  DrawReplayEndFrame();
  EXPECT_EQ(Describe(RecordsFrom(Sheet(shBarriers))), std::vector<std::string>{"BlitMasked 64,0,96,32,32,160,128"});
  EXPECT_EQ(Describe(BackRecords("DrawRoundBox")),
            std::vector<std::string>{"DrawRoundBox 160,128,192,160,18,18" + Grey3(60) + " disc"});
  const auto gates = Describe(RecordsFrom(SheetM1()));
  ASSERT_GE(gates.size(), 4u);
  EXPECT_EQ(gates[0], "BlitMasked 128,0,32,32,32,224,128");
  EXPECT_EQ(gates[1], "BlitSilhouette 128,0,32,32,32,224,128" + Grey3(185));
  EXPECT_EQ(gates[2], "BlitMasked 96,0,32,32,32,256,128");
  EXPECT_EQ(gates[3], "BlitSilhouette 96,0,32,32,32,256,128" + Grey3(185));
  EXPECT_EQ(EffectsOnChannels(), std::vector<int>{SndGateClose});
  EXPECT_EQ(st[reopening], 24);
  EXPECT_EQ(st[closing], 11);

  for (int frame = 0; frame < 30; ++frame) {
    ForgetEffects();
    DrawReplayEndFrame();
    EXPECT_TRUE(EffectsOnChannels().empty()) << frame;
  }
  EXPECT_EQ(st[reopening], 43);
  EXPECT_EQ(st[closing], 22);
  EXPECT_EQ(st[open], 0);
  EXPECT_EQ(st[closed], 22);

  // Past frame 30 only the fading glow is left.
  Stage.MagicBallsDoneFrame = 40;
  ForgetDraws();
  DrawReplayEndFrame();
  EXPECT_TRUE(RecordsFrom(Sheet(shBarriers)).empty());
  EXPECT_EQ(Describe(BackRecords("DrawRoundBox")),
            std::vector<std::string>{"DrawRoundBox 160,128,192,160,18,18" + Grey3(95) + " disc"});
  // Outside the phase the gates are frozen and the barriers plain.
  Stage.SequencePhase = spRings;
  st[reopening] = 30;
  ForgetDraws();
  DrawReplayEndFrame();
  EXPECT_EQ(st[reopening], 30);
  EXPECT_TRUE(BackRecords("DrawRoundBox").empty());
  EXPECT_EQ(RecordsFrom(Sheet(shBarriers)).size(), 1u);
}

// The all-magic-balls rings around the player (cell (5, 4): centre 176, 144).
TEST_F(ReplayEndTest, MagicBallsDoneRings) {
  REQUIRE_SHEETS();
  Stage.PlayerX = 5.0f, Stage.PlayerY = 4.0f;
  struct Row {
    TSequencePhase phase;
    int k;
    std::vector<std::string> expected;
  };
  const std::vector<Row> rows = {
      // Phase 0, k = 14: the four dots a quarter turn apart, 64 pixels out.
      {spSparkles,
       14,
       {"DrawEllipse 173,205,179,211" + Grey3(172) + " disc", "DrawEllipse 109,141,115,147" + Grey3(172) + " disc",
        "DrawEllipse 173,77,179,83" + Grey3(172) + " disc", "DrawEllipse 237,141,243,147" + Grey3(172) + " disc"}},
      // k = 30: all four meet on the player.
      {spSparkles, 30, std::vector<std::string>(4, "DrawEllipse 173,141,179,147" + Grey3(220) + " disc")},
      {spRings, 7, {}},
      {spRings,
       10,
       {"DrawEllipse 170,138,182,150" + Grey3(211) + " ring", "DrawEllipse 169,137,183,151" + Grey3(211) + " ring"}},
      {spRings,
       45,
       {"DrawEllipse 100,68,252,220" + Grey3(106) + " ring", "DrawEllipse 108,76,244,212" + Grey3(103) + " ring",
        "DrawEllipse 99,67,253,221" + Grey3(106) + " ring", "DrawEllipse 107,75,245,213" + Grey3(103) + " ring",
        "DrawEllipse 151,119,201,169" + Grey3(135) + " ring", "DrawEllipse 150,118,202,170" + Grey3(135) + " ring",
        "DrawEllipse 149,117,203,171" + Grey3(135) + " ring"}},
      {spBarrierVanish, 20, {}},
      {spSparkles, 0, {}},
  };
  for (const Row& row : rows) {
    Stage.SequencePhase = row.phase;
    Stage.MagicBallsDoneFrame = row.k;
    ForgetDraws();
    DrawMagicBallsDoneRings();
    EXPECT_EQ(Describe(BackRecords()), row.expected) << row.phase << "/" << row.k;
  }
}

// A replay that ends inside a warp draws the player through the warp layer.
TEST_F(ReplayEndTest, PlayerInsideAWarp) {
  REQUIRE_SHEETS();
  Stage.WarpFrame = 5;
  DrawReplayEndFrame();
  EXPECT_FALSE(DrewPlayer());
  EXPECT_EQ(RecordsFrom(Sheet(shChara0), "StretchSilhouette").size(), 1u);
  Stage.WarpFrame = 9;
  ForgetDraws();
  DrawReplayEndFrame();
  EXPECT_FALSE(DrewPlayer());
  EXPECT_TRUE(RecordsFrom(Sheet(shChara0)).empty());
  Stage.WarpFrame = 0;
  ForgetDraws();
  DrawReplayEndFrame();
  EXPECT_TRUE(DrewPlayer());
}

class DemoEndTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    auto& M = MainUnit;
    M.PlayMode = pmDemo;
    M.GameState = gsPlay;
    M.SavedStageNo = 7;
    M.NextDemoNo = 2;
    M.TitleCursor = tiPlay;
    DemoPlay.DemoBackup.TitleCursor = tiEnding;
    Stage.StageNo = FileStageNo;
    // The title track is there and already loaded: the request is noted.
    session->folder.PutFile("brimaxogg/brimax.ogg", std::string("x"));
    Music.CurrentMusicFile = "brimax.ogg";
    Music.MusicState = 9;
    Surfaces.StaticLayer.Resize(640, 480, plat::kWhite);
  }
};

// A demo watched to its end: back to the title with the stage that was
// kept, the watched mark of NextDemoNo saved, achievement 18, the title
// music, and the static layer blacked out.
TEST_F(DemoEndTest, EndsTheDemoAndMarksItWatched) {
  REQUIRE_SHEETS();
  DrawReplayEndFrame();
  const auto& M = MainUnit;
  EXPECT_EQ(M.GameState, gsTitle);
  EXPECT_EQ(M.PlayMode, pmNormal);
  EXPECT_EQ(Stage.StageNo, 7);
  EXPECT_EQ(M.TitleCursor, tiEnding);
  EXPECT_TRUE(MarkIsSet(mlDemoWatched, 2));
  EXPECT_FALSE(MarkIsSet(mlDemoWatched, 1));
  EXPECT_TRUE(MarkIsSet(mlAchievement, acDemoPlayed));
  EXPECT_FALSE(MarkIsSet(mlAchievement, acAllDemosWatched));
  EXPECT_EQ(Music.MusicState, 2) << "the title track was asked for";
  const auto file = session->folder.ReadFile("savedata/brimax.rlt");
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(static_cast<std::uint8_t>((*file)[1 + 40 + 40 + 2]), MarkValue(mlDemoWatched, 2));
  // The layer is black up to (646, 446), not below.
  EXPECT_EQ(Surfaces.StaticLayer.At(639, 445), plat::kBlack);
  EXPECT_EQ(Surfaces.StaticLayer.At(0, 0), plat::kBlack);
  EXPECT_EQ(Surfaces.StaticLayer.At(300, 446), plat::kWhite);
  // Nothing of the stage was drawn.
  for (const auto& r : plat::DrawLog.Records) EXPECT_NE(r.src, &Surfaces.StaticLayer);
  EXPECT_TRUE(RecordsFrom(Sheet(shGoal)).empty());
}

// The black-out fills the layer whatever pen and brush the layer was left
// with by the last drawing on it.
TEST_F(DemoEndTest, BlackOutDoesNotHangOnTheLayersPenAndBrush) {
  REQUIRE_SHEETS();
  auto& layer = Surfaces.StaticLayer;
  layer.penColour = plat::kWhite;
  layer.penMode = plat::PenMode::Merge;
  layer.brushStyle = plat::BrushStyle::Clear;
  DrawReplayEndFrame();
  for (auto [x, y] : {std::pair{0, 0}, {320, 200}, {639, 445}, {0, 445}, {639, 0}})
    EXPECT_EQ(layer.At(x, y), plat::kBlack) << x << "," << y;
}

TEST_F(DemoEndTest, SixthMarkUnlocksAllDemosWatched) {
  REQUIRE_SHEETS();
  for (int k : {0, 1, 3, 4, 5}) SetResultMark(mlDemoWatched, k);
  DrawReplayEndFrame();
  EXPECT_TRUE(MarkIsSet(mlAchievement, acAllDemosWatched));
}

// A mark already set, or a demo number out of range, sets nothing more.
TEST_F(DemoEndTest, MarkAlreadySetOrNoDemoNumber) {
  REQUIRE_SHEETS();
  SetResultMark(mlDemoWatched, 2);
  DrawReplayEndFrame();
  EXPECT_TRUE(MarkIsSet(mlAchievement, acDemoPlayed));
  for (int k : {0, 1, 3, 4, 5}) EXPECT_FALSE(MarkIsSet(mlDemoWatched, k));

  Results = TResultsState{};
  MainUnit.PlayMode = pmDemo;
  MainUnit.NextDemoNo = 6;
  DrawReplayEndFrame();
  for (int k = 0; k < 6; ++k) EXPECT_FALSE(MarkIsSet(mlDemoWatched, k));
  EXPECT_EQ(MainUnit.GameState, gsTitle);
}

}  // namespace
}  // namespace frametest
