// The whole stage frame: the order of its steps, the head-up display, the
// replay tag, the wipe hand-over, the frame overlay and the present, the
// sparkle step, and the passes' state changes while a replay seek
// suppresses drawing.
#include "render/stage_frame.h"
#include "render/frame_screens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "files/results.h"
#include "frame_fixture.h"
#include "model/stage_model.h"
#include "platform/draw_log.h"
#include "program/main_form.h"
#include "services/main_unit.h"
#include "services/replay_log.h"
#include "services/screens.h"
#include "services/surfaces.h"
#include "services/wipes.h"
#include "support/needs.h"

namespace frametest {
namespace {

// A stand-in player sprite that leaves a mark in the records.
void MarkPlayer() {
  if (!plat::DrawLogOn()) return;
  plat::DrawRecord r;
  r.primitive = "Player";
  r.dest = &Surfaces.BackBuffer;
  plat::LogDraw(r);
}

// The step a record belongs to.
std::string StepOf(const plat::DrawRecord& r) {
  if (r.primitive == "Player") return "player";
  if (r.primitive == "DrawText") return "hud";
  if (r.primitive == "DrawEllipse") return "rings";
  if (r.src == &Surfaces.StaticLayer) return "static";
  if (r.src == SheetM1()) return r.args[0] == 64 ? "keydoor" : "gates";
  if (r.src == Sheet(shKeys)) return r.args[6] == 0 && r.args[5] >= 552 ? "hud" : "items";
  if (r.src == Sheet(shClouds)) return r.primitive == "StretchMasked" ? "pops" : "clouds";
  if (r.src == Sheet(shConveyors)) return "conveyors";
  if (r.src == Sheet(shBarriers)) return "barriers";
  if (r.src == Sheet(shOnOffBlocks)) return "onoff";
  if (r.src == Sheet(shRopeLadders)) return "ropeladders";
  if (r.src == Sheet(shWarps)) return "warps";
  if (r.src == Sheet(shInertWarps)) return "inertwarps";
  if (r.src == Sheet(shUpdrafts)) return "updrafts";
  if (r.src == Sheet(shSwitches)) return r.args[0] == 224 ? "handles" : "movables";
  if (r.src == Sheet(shGoal)) return "goal";
  if (r.src == Sheet(shLifts)) return r.args[4] == 29 ? "liftbodies" : "lifttops";
  if (r.src == Sheet(shBalloons) || r.src == Sheet(shJumpStands) || r.src == Sheet(shOneShotStands)) return "movables";
  if (r.src == Sheet(shCreature)) return "creature";
  if (r.src == Sheet(shReplayTags)) return "tag";
  if (r.src == Sheet(shMedal)) return "overlay";
  if (r.src == Sheet(shBigLogo) || r.src == Sheet(shLogoPiece) || r.src == Sheet(shSmallLogo) ||
      r.src == Sheet(shLogoCharacters))
    return "demo";
  return "?";
}

std::vector<std::string> Steps() {
  std::vector<std::string> out;
  for (const auto& r : plat::DrawLog.Records) {
    if (r.primitive == "TextOut") continue;  // the platform's record of a text drawn
    const std::string s = StepOf(r);
    if (out.empty() || out.back() != s) out.push_back(s);
  }
  return out;
}

// One object of every kind, a landing ring, a stand pop, the creature and
// a pending achievement pop-up.
void BuildBusyStage() {
  auto& S = Stage;
  Place(tcGoal, 1, 13);
  Place(tcHandle, 2, 13);
  Place(tcUpdraft, 3, 13);
  Place(tcInertWarp, 4, 13);
  Place(tcWarp, 5, 13);
  Place(tcWarp, 6, 13);
  Place(tcRopeLadder, 7, 13);
  Place(tcOnBlock, 8, 13);
  Place(tcBarrier, 9, 13);
  Place(tcConveyorRight, 10, 13);
  Place(tcCloud, 11, 13);
  Place(tcMagicBall, 12, 13);
  Place(tcKey, 13, 13);
  Place(tcKeyDoor, 14, 13);
  Place(tcLift, 15, 13);
  const int b = Place(tcBalloon, 16, 13);
  S.BalloonObjects.LandTimer[b] = 5;
  const int o = Place(tcOneShotStand, 17, 13);
  S.OneShotStandObjects.PopFrame[o] = 3;
  S.OneShotStandObjects.StandPhase[o] = 6;
  Place(tcGateClosed, 18, 13);
  S.CreaturePresent = 1;
  S.CreatureX = 64, S.CreatureY = 40;
  Results.AchievementPopupTimer = 100;
}

TEST_F(FrameTest, StepsRunInTheirFixedOrder) {
  REQUIRE_SHEETS();
  BuildBusyStage();
  Screens.DrawPlayer = MarkPlayer;
  MainUnit.PlayMode = pmReplay;
  DrawStageFrame();
  EXPECT_EQ(Steps(),
            (std::vector<std::string>{"static",   "keydoor",     "items",    "clouds",     "conveyors", "barriers",
                                      "onoff",    "ropeladders", "warps",    "inertwarps", "updrafts",  "handles",
                                      "goal",     "liftbodies",  "movables", "creature",   "player",    "gates",
                                      "lifttops", "rings",       "pops",     "hud",        "tag",       "overlay"}));
  // The static layer is copied whole.
  EXPECT_EQ(plat::DrawLog.Records[0].args, (std::vector<int>{0, 0, 640, 480, 0, 0}));
}

// Outside a replay there is no tag; in a demo the overlay follows the HUD.
TEST_F(FrameTest, ReplayTagOnlyInReplaysAndDemoOverlayOnlyInDemos) {
  REQUIRE_SHEETS();
  Place(tcGoal, 1, 13);
  for (std::uint8_t mode : {pmNormal, pmReplay, pmDemo}) {
    MainUnit.PlayMode = mode;
    ForgetDraws();
    DrawStageFrame();
    const auto steps = Steps();
    const auto has = [&](const std::string& s) { return std::find(steps.begin(), steps.end(), s) != steps.end(); };
    EXPECT_EQ(has("tag"), mode == pmReplay);
    EXPECT_EQ(has("demo"), mode == pmDemo);
    if (mode == pmReplay) {
      EXPECT_EQ(Describe(RecordsFrom(Sheet(shReplayTags))),
                (std::vector<std::string>{"BlitMasked 0,90,54,80,18,7,8", "BlitMasked 0,90,54,80,18,9,8",
                                          "BlitMasked 0,90,54,80,18,8,7", "BlitMasked 0,90,54,80,18,8,9",
                                          "BlitMasked 0,18,54,80,18,8,8"}));
    }
  }
}

struct HudCase {
  std::string name;
  std::uint8_t stageNo;
  std::uint8_t playMode;
  std::uint8_t keyCount;
  std::vector<std::string> texts;  // "text@x,y" of the white texts
};

class HudTest : public FrameTest, public ::testing::WithParamInterface<HudCase> {};

TEST_P(HudTest, ShowsKeysAndStage) {
  REQUIRE_SHEETS();
  const HudCase& c = GetParam();
  Stage.StageNo = c.stageNo;
  MainUnit.PlayMode = c.playMode;
  Stage.KeyCount = c.keyCount;
  DrawStageHud();
  std::vector<std::string> white;
  int outlines = 0;
  for (const auto& r : BackRecords("DrawText")) {
    if (r.colour == plat::kWhite)
      white.push_back(r.text + "@" + std::to_string(r.args[0]) + "," + std::to_string(r.args[1]) + " h" +
                      std::to_string(r.size));
    else if (r.colour == plat::Rgb(68, 68, 68))
      ++outlines;
  }
  EXPECT_EQ(white, c.texts);
  EXPECT_EQ(outlines, 4 * static_cast<int>(c.texts.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Captions, HudTest,
    ::testing::Values(
        HudCase{"Stage1", 0, pmNormal, 0, {"×@586,4 h24", " 0@600,4 h23", "STAGE@275,3 h24", "1@347,3 h24"}},
        HudCase{"Stage9OneDigit", 8, pmNormal, 3, {"×@586,4 h24", " 3@600,4 h23", "STAGE@275,3 h24", "9@347,3 h24"}},
        HudCase{
            "Stage10TwoDigits", 9, pmReplay, 12, {"×@586,4 h24", " 12@600,4 h23", "STAGE@275,3 h24", "10@342,3 h24"}},
        HudCase{"Stage55", 54, pmDemo, 99, {"×@586,4 h24", " 99@600,4 h23", "STAGE@275,3 h24", "55@342,3 h24"}},
        HudCase{"FileStage", FileStageNo, pmNormal, 1, {"×@586,4 h24", " 1@600,4 h23", "STAGE E@275,3 h24"}},
        HudCase{"FileStageReplay", FileStageNo, pmReplay, 1, {"×@586,4 h24", " 1@600,4 h23", "STAGE R@275,3 h24"}},
        HudCase{"FileStageDemo", FileStageNo, pmDemo, 1, {"×@586,4 h24", " 1@600,4 h23", "STAGE D@275,3 h24"}}),
    [](const auto& info) { return info.param.name; });

// The key icon: the key's frame and rows, placed by variant.
TEST_F(FrameTest, HudKeyIconByVariant) {
  REQUIRE_SHEETS();
  Stage.KeyAnimFrame = 2;
  const std::vector<std::string> expected = {"BlitMasked 64,0,32,32,32,552,0", "BlitMasked 64,64,96,32,32,559,0",
                                             "BlitMasked 64,256,288,32,32,552,0", "BlitMasked 64,320,352,32,32,559,0",
                                             "BlitMasked 64,384,416,32,32,558,0"};
  for (int v = 0; v <= 5; ++v) {
    Stage.Attr.KeyVariant = static_cast<std::uint8_t>(v);
    ForgetDraws();
    DrawStageHud();
    const auto icon = Describe(RecordsFrom(Sheet(shKeys)));
    if (v <= 4)
      EXPECT_EQ(icon, std::vector<std::string>{expected[v]}) << v;
    else
      EXPECT_TRUE(icon.empty());
  }
}

// The frame ends with the wipe step (over everything drawn, the HUD
// included), then the frame overlay, then the present; the sparkle step
// follows the present.
TEST_F(FrameTest, WipeOverlayPresentAndSparkleEndTheFrame) {
  REQUIRE_SHEETS();
  if (!MakeWindow()) BRIMAX_MISSING(harness::Need::Display) << "no window can be made here";
  Place(tcGoal, 1, 13);
  Stage.SparkleFrame = 8;
  Wipes.WipeInPending = 1;
  Wipes.WipeInStepNo = 0;
  DrawStageFrame();
  EXPECT_EQ(Wipes.WipeInStepNo, 1);
  EXPECT_EQ(Stage.SparkleFrame, 0) << "8 -> 9 -> 0";
  // The first opening step darkens the whole picture with the darkest tile.
  bool allBlack = true;
  for (plat::Colour c : Surfaces.BackBuffer.pixels) allBlack = allBlack && c == 0;
  EXPECT_TRUE(allBlack);

  // Without a wipe the picture stays; the window shows exactly the back
  // buffer, the overlay's pop-up included.
  Wipes.WipeInPending = 0;
  Results.AchievementPopupTimer = 100;
  Stage.SparkleFrame = 3;
  ForgetDraws();
  DrawStageFrame();
  EXPECT_EQ(Wipes.WipeInStepNo, 1);
  EXPECT_EQ(Stage.SparkleFrame, 4);
  EXPECT_FALSE(RecordsFrom(Sheet(shMedal)).empty()) << "the overlay drew its pop-up";
  const auto shown = MainForm.Form->ReadPixels();
  ASSERT_TRUE(shown.has_value());
  EXPECT_TRUE(shown->pixels == Surfaces.BackBuffer.pixels);

  Stage.SparkleFrame = 0;
  DrawStageFrame();
  EXPECT_EQ(Stage.SparkleFrame, 0);
}

// While a replay seek fast-forwards nothing is drawn, but the passes still
// run: bursts advance and clear their cells, gates and pops count on, a
// spent stand still takes its random draw, and the sparkle steps.
TEST_F(FrameTest, SeekingDrawsNothingButThePassesStillRun) {
  REQUIRE_SHEETS();
  auto& S = Stage;
  const int key = Place(tcKey, 5, 4);
  S.KeyObjects.State[key] = 18;
  const int cloud = Place(tcCloud, 6, 4);
  S.CloudObjects.CloudPressed[cloud] = 9;
  const int gate = Place(tcGateClosed, 7, 4);
  S.GateObjects.State[gate] = 5;
  const int o = Place(tcOneShotStand, 8, 4);
  S.OneShotStandObjects.StandSpent[o] = 1;
  S.OneShotStandObjects.PopFrame[o] = 2;
  const int rev = Place(tcConveyorReverser, 9, 4);
  S.ConveyorReverserObjects.ReverserFlash[rev] = 4;
  S.SparkleFrame = 2;
  MainUnit.RandomState = 30;
  ReplayLog.ReplaySeek = 2;
  DrawStageFrame();
  EXPECT_TRUE(plat::DrawLog.Records.empty());
  EXPECT_EQ(S.KeyObjects.State[key], 19);
  DrawStageFrame();
  EXPECT_EQ(S.KeyObjects.State[key], 20);
  EXPECT_EQ(CellCode(5, 4), tcEmpty);
  EXPECT_EQ(S.CloudObjects.CloudPressed[cloud], 11);
  EXPECT_EQ(CellCode(6, 4), tcEmpty);
  EXPECT_EQ(S.GateObjects.State[gate], 7);
  EXPECT_EQ(S.OneShotStandObjects.PopFrame[o], 4);
  EXPECT_EQ(S.OneShotStandObjects.StandPhase[o], 6);  // state 30 -> 95: Trunc(9.3) = 9
  EXPECT_EQ(MainUnit.RandomState, (37 * 30 + 9) % 256);
  EXPECT_EQ(S.ConveyorReverserObjects.ReverserFlash[rev], 2);
  EXPECT_EQ(S.ConveyorFlash, 2);
  EXPECT_EQ(S.SparkleFrame, 4);
  EXPECT_TRUE(plat::DrawLog.Records.empty());
}

// The resting movable objects are snapped to whole cells before drawing;
// a falling one is drawn where it is.
TEST_F(FrameTest, FrameSnapsRestingObjectsFirst) {
  REQUIRE_SHEETS();
  const int rest = Place(tcBalloon, 5, 4);
  const int falling = Place(tcBalloon, 7, 4);
  Stage.BalloonObjects.Y[rest] = 4.1f;
  Stage.BalloonObjects.Y[falling] = 4.35f;
  Stage.BalloonObjects.State[falling] = 1;
  Stage.BalloonObjects.FallTimer[falling] = 4;
  DrawStageFrame();
  const auto rs = RecordsFrom(Sheet(shBalloons));
  ASSERT_EQ(rs.size(), 2u);
  EXPECT_EQ(rs[0].args[6], 128);
  EXPECT_EQ(rs[1].args[6], 139);  // 139.2
}

TEST_F(FrameTest, InstallSetsTheFrameSteps) {
  InstallStageFrameScreens();
  EXPECT_TRUE(static_cast<bool>(Screens.DrawStageFrame));
  EXPECT_TRUE(static_cast<bool>(Screens.DrawReplayEndFrame));
  EXPECT_TRUE(static_cast<bool>(Screens.DrawPlayerWarp));
}

}  // namespace
}  // namespace frametest
