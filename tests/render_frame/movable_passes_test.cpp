// The passes with float positions and the layers over the player: lifts,
// movable objects with the carried highlight and the one-shot stand's seal
// tag, gates closing and reopening, landing rings and stand pops.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "files/results.h"
#include "frame_fixture.h"
#include "model/stage_model.h"
#include "render/movable_passes.h"
#include "services/main_unit.h"
#include "services/music.h"

namespace frametest {
namespace {

std::string Grey3(int g) {
  const std::string s = std::to_string(g);
  return " c" + s + "/" + s + "/" + s;
}

// Each movable kind at a float cell, drawn at the rounded pixel (objects
// in mid-fall stand between cells).
TEST_F(FrameTest, MovableObjectsDrawAtTheirRoundedPixel) {
  REQUIRE_SHEETS();
  auto& S = Stage;
  S.Attr.BalloonVariant = 2;
  S.WarpAnimFrame = 3;
  const int b = Place(tcBalloon, 5, 4);
  S.BalloonObjects.Y[b] = 4.175f;  // 133.6
  const int j = Place(tcJumpStand, 7, 4);
  S.JumpStandObjects.StandPhase[j] = 2;
  S.JumpStandObjects.X[j] = 7.35f;  // 235.2
  const int o = Place(tcOneShotStand, 9, 4);
  S.OneShotStandObjects.StandPhase[o] = 3;
  S.Attr.ConveyorReverserVariant = 2;
  const int r = Place(tcConveyorReverser, 11, 4);
  S.ConveyorReverserObjects.Y[r] = 4.525f;  // 144.8
  DrawMovableObjects();
  EXPECT_EQ(Describe(BackRecords()),
            (std::vector<std::string>{"BlitMaskedX 96,128,64,32,32,160,134", "BlitMasked 64,0,40,32,40,235,120",
                                      "BlitMasked 96,0,45,32,45,288,115", "BlitMasked 160,0,32,32,32,352,145"}));
  EXPECT_EQ(BackRecords()[0].src, Sheet(shBalloons));
  EXPECT_EQ(BackRecords()[1].src, Sheet(shJumpStands));
  EXPECT_EQ(BackRecords()[2].src, Sheet(shOneShotStands));
  EXPECT_EQ(BackRecords()[3].src, Sheet(shSwitches));
}

// Switches: sheet and column by variant and face; A is animated.
TEST_F(FrameTest, SwitchPictureByVariantAndFace) {
  REQUIRE_SHEETS();
  const int a = Place(tcSwitchA, 5, 4);
  const int bFace = Place(tcSwitchB, 6, 4);
  Stage.SwitchAnimFrame = 1;
  struct Row {
    int variant, sheet, aColumn, bColumn;
  };
  const Row rows[] = {{0, 26, 32, 64}, {1, 27, 32, 128}, {2, 26, 288, 320}, {3, 26, 384, 416}};
  for (const Row& row : rows) {
    Stage.Attr.SwitchVariant = static_cast<std::uint8_t>(row.variant);
    ForgetDraws();
    DrawSwitches();
    const auto rs = BackRecords();
    ASSERT_EQ(rs.size(), 2u) << row.variant;
    EXPECT_EQ(rs[0].src, SheetOfFile(row.sheet));
    EXPECT_EQ(Describe(rs[0]), "BlitMasked " + std::to_string(row.aColumn) + ",0,32,32,32,160,128");
    EXPECT_EQ(Describe(rs[1]), "BlitMasked " + std::to_string(row.bColumn) + ",0,32,32,32,192,128");
  }
  Stage.Attr.SwitchVariant = 4;
  ForgetDraws();
  DrawSwitches();
  EXPECT_TRUE(BackRecords().empty());
  Stage.Attr.SwitchVariant = 0;
  Stage.SwitchObjects.SwitchIsA[a] = 2;
  Stage.SwitchObjects.SwitchIsA[bFace] = 0;
  ForgetDraws();
  DrawSwitches();
  EXPECT_EQ(BackRecords().size(), 1u);
}

// The object held over the head flashes in four greys by FrameCounter;
// the others do not.
TEST_F(FrameTest, CarriedObjectFlashes) {
  REQUIRE_SHEETS();
  auto& S = Stage;
  Place(tcBalloon, 3, 4);
  const int carried = Place(tcBalloon, 5, 4);
  Place(tcJumpStand, 7, 4);
  Place(tcOneShotStand, 9, 4);
  S.CarryFlag = 1;
  S.CarryKind = 1;
  S.CarryIndex = static_cast<std::uint8_t>(carried);
  std::vector<std::string> got;
  for (int fc = 0; fc < 5; ++fc) {
    MainUnit.FrameCounter = fc;
    ForgetDraws();
    DrawMovableObjects();
    for (const auto& r : BackRecords())
      if (r.primitive.find("Silhouette") != std::string::npos) got.push_back(Describe(r));
  }
  const std::string at = "BlitSilhouetteAt 0,128,0,32,32,160,128";
  EXPECT_EQ(got, (std::vector<std::string>{at + Grey3(255), at + Grey3(230), at + Grey3(205), at + Grey3(180),
                                           at + Grey3(255)}));
  // Jump stands and one-shot stands flash with their own masks.
  MainUnit.FrameCounter = 1;
  for (std::uint8_t kind : {2, 3}) {
    S.CarryKind = kind;
    S.CarryIndex = 1;
    ForgetDraws();
    DrawMovableObjects();
    const auto sil = BackRecords("BlitSilhouette");
    ASSERT_EQ(sil.size(), 1u);
    EXPECT_EQ(Describe(sil[0]), kind == 2 ? "BlitSilhouette 0,0,40,32,40,224,120" + Grey3(230)
                                          : "BlitSilhouette 0,0,45,32,45,288,115" + Grey3(230));
  }
  S.CarryFlag = 0;
  ForgetDraws();
  DrawMovableObjects();
  EXPECT_TRUE(BackRecords("BlitSilhouette").empty());
  EXPECT_TRUE(BackRecords("BlitSilhouetteAt").empty());
}

// A spent stand takes one random draw: 30 of the 256 generator states give
// the seal tag (phase 7) with achievement 34, the rest phase 6; each with
// one SndVanish; and the decision is taken once.
TEST_F(FrameTest, SpentOneShotStandDrawsItsSealTagOnce) {
  REQUIRE_SHEETS();
  const int o = Place(tcOneShotStand, 9, 4);
  auto& t = Stage.OneShotStandObjects;
  int sealed = 0;
  for (int state = 0; state < 256; ++state) {
    t.StandSpent[o] = 1;
    t.StandPhase[o] = 0;
    Results = TResultsState{};
    MainUnit.RandomState = state;
    ForgetEffects();
    DrawOneShotStands();
    const int next = (37 * state + 9) % 256;
    ASSERT_EQ(MainUnit.RandomState, next) << "one draw";
    const int r = static_cast<int>(std::trunc(static_cast<float>(next) / 255.0f * 25.0f)) % 10;
    ASSERT_EQ(t.StandPhase[o], r == 3 ? 7 : 6) << state;
    EXPECT_EQ(MarkIsSet(mlAchievement, acSealedOneShotStand), r == 3) << state;
    EXPECT_EQ(EffectsOnChannels(), std::vector<int>{SndVanish}) << state;
    if (r == 3) ++sealed;
    // Decided: no second draw, no sound.
    ForgetEffects();
    DrawOneShotStands();
    ASSERT_EQ(MainUnit.RandomState, next);
    EXPECT_TRUE(EffectsOnChannels().empty());
  }
  EXPECT_EQ(sealed, 30);
  // The decision's picture shows from the next frame on.
  t.StandPhase[o] = 7;
  ForgetDraws();
  DrawOneShotStands();
  EXPECT_EQ(Describe(BackRecords()[0]), "BlitMasked 224,0,45,32,45,288,115");
  // A stand not spent, or still in its launch, draws nothing.
  t.StandSpent[o] = 0;
  t.StandPhase[o] = 0;
  DrawOneShotStands();
  t.StandSpent[o] = 1;
  t.StandPhase[o] = 3;
  DrawOneShotStands();
  EXPECT_EQ(MainUnit.RandomState, (37 * 255 + 9) % 256);
}

TEST_F(FrameTest, SealTagDecisionCanBeSilent) {
  REQUIRE_SHEETS();
  const int o = Place(tcOneShotStand, 9, 4);
  Stage.OneShotStandObjects.StandSpent[o] = 1;
  TMovablePassOptions quiet;
  quiet.SealSound = false;
  DrawOneShotStands(quiet);
  EXPECT_GE(Stage.OneShotStandObjects.StandPhase[o], 6);
  EXPECT_TRUE(EffectsOnChannels().empty());
}

// A gate closing behind the player runs 2 to 22 with widening flat rings;
// one reopening runs 23 to 43 with growing round rings and keeps flashing.
TEST_F(FrameTest, GatesCloseAndReopen) {
  REQUIRE_SHEETS();
  const int g = Place(tcGateOpen, 5, 4);
  auto& st = Stage.GateObjects.State;
  st[g] = 2;
  std::vector<std::vector<std::string>> frames;
  for (int frame = 0; frame < 22; ++frame) {
    ForgetDraws();
    DrawGates();
    frames.push_back(Describe(BackRecords()));
  }
  EXPECT_EQ(st[g], 22);
  EXPECT_EQ(frames[0], (std::vector<std::string>{"BlitMasked 96,0,32,32,32,160,128",
                                                 "DrawEllipse 171,160,181,160" + Grey3(190) + " ring",
                                                 "DrawEllipse 170,160,182,160" + Grey3(190) + " ring"}));
  EXPECT_EQ(frames[3], (std::vector<std::string>{"BlitMasked 96,0,32,32,32,160,128",
                                                 "DrawEllipse 165,158,187,162" + Grey3(160) + " ring",
                                                 "DrawEllipse 164,158,188,162" + Grey3(160) + " ring"}));
  EXPECT_EQ(frames[20], (std::vector<std::string>{"BlitMasked 96,0,32,32,32,160,128"}));

  st[g] = 23;
  MainUnit.FrameCounter = 2;
  for (int frame = 0; frame < 25; ++frame) {
    ForgetDraws();
    DrawGates();
    const auto rs = Describe(BackRecords());
    ASSERT_GE(rs.size(), 2u);
    EXPECT_EQ(rs[0], "BlitMasked 128,0,32,32,32,160,128");
    EXPECT_EQ(rs[1], "BlitSilhouette 128,0,32,32,32,160,128" + Grey3(185));
    if (frame == 0) {
      EXPECT_EQ(rs, (std::vector<std::string>{rs[0], rs[1], "DrawEllipse 173,157,179,163" + Grey3(190) + " ring",
                                              "DrawEllipse 172,156,180,164" + Grey3(190) + " ring"}));
    }
    EXPECT_EQ(rs.size(), frame < 20 ? 4u : 2u) << frame;
  }
  EXPECT_EQ(st[g], 43);

  // Open (0, or 1 with the player inside) and gone (44 and above).
  for (int s : {0, 1}) {
    st[g] = static_cast<std::uint8_t>(s);
    ForgetDraws();
    DrawGates();
    EXPECT_EQ(Describe(BackRecords()), std::vector<std::string>{"BlitMasked 128,0,32,32,32,160,128"});
  }
  st[g] = 44;
  ForgetDraws();
  DrawGates();
  EXPECT_TRUE(BackRecords().empty());
  EXPECT_EQ(st[g], 44);

  // Without advancing (the frozen replay end) the state holds.
  st[g] = 10;
  DrawGates(false);
  EXPECT_EQ(st[g], 10);
}

// Lifts in two parts: body rows 3-31 before the movable objects, top rows
// 0-2 after the gates; the moving column while the player drives one lift or
// turns a handle; only the operated lift flashes at a handle.
TEST_F(FrameTest, LiftBodiesAndTops) {
  REQUIRE_SHEETS();
  auto& S = Stage;
  const int rows[4] = {32, 0, 96, 64};
  for (int type = 0; type < 4; ++type) Place(static_cast<std::uint8_t>(tcLift + type), 3 + 2 * type, 6);
  S.LiftObjects.Y[2] = 6.5f;
  DrawLiftBodies();
  DrawLiftTops();
  auto rs = BackRecords();
  ASSERT_EQ(rs.size(), 8u);
  for (int i = 0; i < 4; ++i) {
    const int px = 32 * (3 + 2 * i), py = i == 1 ? 208 : 192;
    EXPECT_EQ(rs[i].src, Sheet(shLifts));
    EXPECT_EQ(rs[i].args, (std::vector<int>{0, rows[i] + 3, 131, 32, 29, px, py})) << i;
    EXPECT_EQ(rs[4 + i].args, (std::vector<int>{0, rows[i], 128, 32, 3, px, py - 3})) << i;
  }

  // Driving lift 2: only lift 2 moves, nothing flashes.
  S.PlayerAction = paLiftControl;
  S.ActiveLift = 2;
  S.HandleAnimToggle = 1;
  ForgetDraws();
  DrawLiftBodies();
  rs = BackRecords();
  ASSERT_EQ(rs.size(), 4u);
  EXPECT_EQ(rs[0].args[0], 0);
  EXPECT_EQ(rs[1].args[0], 64);
  EXPECT_EQ(rs[2].args[0], 0);

  // Turning a handle for lift 3: every lift moves, lift 3 flashes in both parts.
  S.PlayerAction = paHandleTurn;
  S.ActiveLift = 3;
  S.HandleAnimToggle = 0;
  MainUnit.FrameCounter = 3;
  ForgetDraws();
  DrawLiftBodies();
  DrawLiftTops();
  std::vector<std::string> got = Describe(BackRecords());
  EXPECT_EQ(got, (std::vector<std::string>{
                     "BlitMasked 32,35,131,32,29,96,192", "BlitMasked 32,3,131,32,29,160,208",
                     "BlitMasked 32,99,131,32,29,224,192", "BlitSilhouette 32,99,131,32,29,224,192" + Grey3(129),
                     "BlitMasked 32,67,131,32,29,288,192", "BlitMasked 32,32,128,32,3,96,189",
                     "BlitMasked 32,0,128,32,3,160,205", "BlitMasked 32,96,128,32,3,224,189",
                     "BlitSilhouette 32,96,128,32,3,224,189" + Grey3(129), "BlitMasked 32,64,128,32,3,288,189"}));

  // The sequences' frames draw each lift whole, 3 pixels above its cell.
  ForgetDraws();
  DrawLiftsWhole();
  got = Describe(BackRecords());
  EXPECT_EQ(got, (std::vector<std::string>{"BlitMasked 32,32,128,32,32,96,189", "BlitMasked 32,0,128,32,32,160,205",
                                           "BlitMasked 32,96,128,32,32,224,189",
                                           "BlitSilhouette 32,99,131,32,29,224,192" + Grey3(129),
                                           "BlitMasked 32,64,128,32,32,288,189"}));
}

// A landing sets LandTimer 12: the smallest ring is a flat line under the
// object, widening and fading as the timer runs down; the timer is left.
TEST_F(FrameTest, LandingRingsWidenAndFade) {
  REQUIRE_SHEETS();
  auto& S = Stage;
  const int b = Place(tcBalloon, 5, 4);
  const int j = Place(tcJumpStand, 7, 4);
  const int o = Place(tcOneShotStand, 9, 4);
  const int s = Place(tcSwitchA, 11, 4);
  const int r = Place(tcConveyorReverser, 13, 4);
  S.BalloonObjects.LandTimer[b] = 12;
  S.JumpStandObjects.LandTimer[j] = 6;
  S.OneShotStandObjects.LandTimer[o] = 1;
  S.SwitchObjects.LandTimer[s] = 0;
  S.ConveyorReverserObjects.LandTimer[r] = 11;
  S.ConveyorReverserObjects.X[r] = 13.3f;  // 425.6
  DrawLandingRings();
  EXPECT_EQ(Describe(BackRecords()), (std::vector<std::string>{"DrawEllipse 166,161,186,161" + Grey3(220) + " ring",
                                                               "DrawEllipse 224,158,256,164" + Grey3(112) + " ring",
                                                               "DrawEllipse 283,156,325,167" + Grey3(22) + " ring",
                                                               "DrawEllipse 431,161,453,162" + Grey3(202) + " ring"}));
  EXPECT_EQ(S.BalloonObjects.LandTimer[b], 12);
}

// The pop of a spent one-shot stand: pictures 0-3 of the puff at sides 34,
// 38, 42 and 46, centred on the stand, from PopFrame 2 to 9; it stops at 10.
TEST_F(FrameTest, StandPopRunsEightFrames) {
  REQUIRE_SHEETS();
  const int o = Place(tcOneShotStand, 9, 4);
  auto& p = Stage.OneShotStandObjects.PopFrame;
  p[o] = 2;
  std::vector<std::string> got;
  for (int frame = 0; frame < 10; ++frame) {
    ForgetDraws();
    DrawStandPops();
    for (const auto& r : RecordsFrom(Sheet(shClouds))) got.push_back(Describe(r));
  }
  EXPECT_EQ(p[o], 10);
  const std::string q0 = "StretchMasked 0,0,32,34,34,287,129,32,32";
  const std::string q1 = "StretchMasked 32,0,32,38,38,285,127,32,32";
  const std::string q2 = "StretchMasked 64,0,32,42,42,283,125,32,32";
  const std::string q3 = "StretchMasked 96,0,32,46,46,281,123,32,32";
  EXPECT_EQ(got, (std::vector<std::string>{q0, q1, q1, q1, q2, q2, q2, q3}));
  p[o] = 5;
  DrawStandPops(false);
  EXPECT_EQ(p[o], 5);
}

}  // namespace
}  // namespace frametest
