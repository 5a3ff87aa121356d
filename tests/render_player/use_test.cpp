// The X-key actions: use, grab, lift and put-down frames of every
// character, the ring in front of the player, the use chime and the
// landing of an object put down.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "media/component_load.h"
#include "media/oggdata.h"
#include "media/oggplayer.h"
#include "media/sorvel.h"
#include "model/stage_model.h"
#include "render/player_sprite.h"
#include "services/music.h"
#include "services/replay_log.h"
#include "sprite_fixture.h"

namespace spritetest {
namespace {

constexpr int S0 = shChara0, S1 = shChara1, S2 = shChara2, S3 = shChara3, S4 = shChara4;
constexpr plat::Colour kWhite = plat::Rgb(255, 255, 255);

plat::Colour Grey(int v) { return plat::Rgb(v, v, v); }

// Cells accepted by IsBorderCell get tcBlock and all others tcEmpty. Each test therefore starts
// with an empty room and adds only the objects it places.
void WalledMap() {
  for (int x = 0; x < MapWidth; ++x)
    for (int y = 0; y < MapHeight; ++y) Stage.WorkMap[CellIndex(x, y)] = IsBorderCell(x, y) ? tcBlock : tcEmpty;
}

// Puts a resting object of a movable table at cell (x, y) in slot Count + 1.
template <typename Table>
int AddObject(Table& table, float x, float y, std::uint8_t code) {
  // Count is raised first and its new value is the slot, so slots start at 1 and a table emptied
  // by SetUp gives slot 1. The map cell gets the code with x and y truncated.
  const int i = ++table.Count;
  table.X[i] = x;
  table.Y[i] = y;
  table.State[i] = 0;
  Stage.WorkMap[CellIndex(static_cast<int>(x), static_cast<int>(y))] = code;
  return i;
}

class UseTest : public SpriteTest {};

TEST_F(UseTest, FramesOfEachCharacter) {
  REQUIRE_SHEETS();
  struct Case {
    int character, facing, action, af;
    Call frame;  // no primitive: nothing drawn
  };
  // Frames wider than 32 pixels shift left by their extra width when facing left. Character 0's
  // 38-pixel frames start at kX0 - 6 = 154 and so end at 192, the cell's right edge. Character 4's
  // 36-pixel frames start at kX0 - 4.
  const std::vector<Case> cases = {
      {0, fcLeft, paUseStart, 4, Blit(S0, 152, 256, 288, 38, 32, kX0 - 6, kY0)},
      {0, fcRight, paPutDownStart, 4, Blit(S0, 0, 256, 288, 38, 32, kX0, kY0)},
      {0, fcRight, paUse, 4, Blit(S0, 38, 256, 288, 38, 32, kX0, kY0)},
      {0, fcLeft, paLiftOverhead, 4, Blit(S0, 190, 256, 288, 38, 32, kX0 - 6, kY0)},
      {0, fcRight, paGrab, 4, Blit(S0, 76, 256, 288, 38, 32, kX0, kY0)},
      {0, fcLeft, paPutDownEnd, 3, Blit(S0, 266, 256, 288, 38, 32, kX0 - 6, kY0)},
      {1, fcLeft, paUseStart, 4, Blit32(S1, 128, 256, kX0, kY0)},
      {1, fcRight, paUse, 4, Blit32(S1, 32, 256, kX0, kY0)},
      {1, fcRight, paPutDownEnd, 5, Blit32(S1, 64, 256, kX0, kY0)},
      {1, fcRight, paPutDownEnd, 4, Blit32(S1, 96, 256, kX0, kY0)},
      {2, fcLeft, paPutDownEnd, 4, Blit32(S2, 192, 256, kX0, kY0)},
      {3, fcLeft, paPutDownEnd, 3, Blit32(S3, 224, 256, kX0, kY0)},
      {3, fcRight, paPutDown, 9, Blit32(S3, 32, 256, kX0, kY0)},
      {4, fcLeft, paUseStart, 4, Blit(S4, 0, 320, 352, 36, 32, kX0 - 4, kY0)},
      {4, fcRight, paPutDownStart, 4, Blit32(S4, 0, 608, kX0, kY0)},
      {4, fcLeft, paPutDownStart, 3, Blit32(S4, 32, 672, kX0, kY0)},
      {4, fcRight, paUse, 4, Blit(S4, 36, 256, 288, 36, 32, kX0, kY0)},
      {4, fcRight, paLiftOverhead, 6, Blit(S4, 108, 256, 288, 36, 32, kX0, kY0)},
      {4, fcLeft, paLiftOverhead, 5, Blit(S4, 144, 320, 352, 36, 32, kX0 - 4, kY0)},
      {4, fcRight, paPutDown, 7, Blit32(S4, 64, 608, kX0, kY0)},
      {4, fcRight, paPutDown, 4, Blit32(S4, 96, 608, kX0, kY0)},
      {4, fcRight, paPutDown, 3, Blit32(S4, 160, 608, kX0, kY0)},
      {4, fcLeft, paGrab, 12, Blit(S4, 36, 320, 352, 36, 32, kX0 - 4, kY0)},
      {4, fcLeft, paGrab, 11, Blit(S4, 72, 320, 352, 36, 32, kX0 - 4, kY0)},
      {4, fcRight, paPutDownEnd, 13, Call{}},
      {4, fcRight, paPutDownEnd, 12, Blit32(S4, 160, 608, kX0, kY0)},
      {4, fcRight, paPutDownEnd, 10, Blit32(S4, 128, 608, kX0, kY0)},
      {4, fcRight, paPutDownEnd, 8, Blit32(S4, 160, 608, kX0, kY0)},
  };
  for (const auto& c : cases) {
    // Each case starts from a fresh SetUp because DrawPlayer changes Stage, including PlayerPose,
    // and adds to the draw log.
    SetUp();
    WalledMap();
    Place(c.character, c.facing, c.action, c.af);
    // PlayerPose starts at 5 so the check below can tell whether the draw reset it.
    Stage.PlayerPose = 5;
    DrawPlayer();
    const auto calls = Calls();
    // A default Call has an empty primitive, which marks a case where nothing is drawn, such as
    // character 4 at put-down-end AF 13.
    if (c.frame.primitive.empty()) {
      EXPECT_TRUE(calls.empty());
    } else {
      ASSERT_FALSE(calls.empty());
      // Only the first call, the body frame, is checked here. Any overlays after it are ignored.
      EXPECT_EQ(calls[0], c.frame) << "character " << c.character << " action " << c.action << " AF " << c.af;
    }
    // Only the start frames of use and put-down set PlayerPose to 0. Every other case keeps the 5.
    const bool poseReset = c.action == paUseStart || c.action == paPutDownStart;
    EXPECT_EQ(Stage.PlayerPose, poseReset ? 0 : 5);
  }
}

// In the X-key actions only the forbidden-floor glow is drawn.
TEST_F(UseTest, OnlyTheForbiddenGlow) {
  REQUIRE_SHEETS();
  Place(0, fcLeft, paUse, 4);
  Stage.ForbiddenGlow = 1;
  // SealedGlow is set as well. The single white silhouette expected shows it has no effect in
  // these actions.
  Stage.SealedGlow = 1;
  DrawPlayer();
  EXPECT_EQ(Calls(), (std::vector<Call>{Blit(S0, 190, 256, 288, 38, 32, kX0 - 6, kY0),
                                        Sil(S0, 190, 288, 38, 32, kX0 - 6, kY0, kWhite)}));
}

// The ring of a completed use, placed by what is in front. A ring on an
// object ends the frame: no emote bubble or sparkle then.
TEST_F(UseTest, UseRingPlacement) {
  REQUIRE_SHEETS();
  struct Case {
    std::string name;
    int character, facing, af;
    std::string front;  // what is in front of the player
    Call ring;          // no primitive: no ring
    bool overlays;
  };
  // Player at (5, 7): the right edge is x 192, the left edge x 160.
  const std::vector<Case> cases = {
      {"balloon, white", 0, fcRight, 10, "balloon", Ring(kWhite, 193, 231, 193, 231), false},
      {"balloon, grey", 0, fcRight, 8, "balloon", Ring(Grey(190), 191, 229, 195, 233), false},
      {"balloon facing left", 0, fcLeft, 8, "balloon", Ring(Grey(190), 157, 229, 161, 233), false},
      {"jump stand", 0, fcRight, 8, "jump stand", Ring(Grey(190), 195, 229, 199, 233), false},
      {"one-shot stand", 0, fcRight, 8, "one-shot stand", Ring(Grey(190), 193, 229, 197, 233), false},
      {"reverser", 0, fcRight, 8, "reverser", Ring(Grey(190), 194, 229, 198, 233), false},
      {"reverser elsewhere while the conveyors flash", 0, fcRight, 8, "flash", Ring(Grey(190), 194, 229, 198, 233),
       false},
      {"a balloon that is falling is no target", 0, fcRight, 8, "falling balloon", Ring(Grey(190), 196, 229, 200, 233),
       true},
      {"switch: no table covers it", 0, fcRight, 8, "switch", Ring(Grey(190), 196, 229, 200, 233), true},
      {"block: a flat face", 0, fcRight, 8, "block", Ring(Grey(190), 190, 229, 194, 233), true},
      {"conveyor: flat", 0, fcRight, 8, "conveyor", Ring(Grey(190), 190, 229, 194, 233), true},
      {"conveyor of variant 3: not flat", 0, fcRight, 8, "conveyor v3", Ring(Grey(190), 196, 229, 200, 233), true},
      {"ON block of variant 2: flat", 0, fcRight, 3, "on block v2", Ring(Grey(65), 185, 224, 199, 238), true},
      {"character 1: always at the edge", 1, fcRight, 9, "balloon", Ring(kWhite, 191, 243, 193, 245), true},
      {"character 3 facing left", 3, fcLeft, 10, "block", Ring(kWhite, 160, 244, 160, 244), true},
      {"character 4, balloon", 4, fcRight, 11, "balloon", Ring(kWhite, 195, 237, 191, 233), false},
      {"character 4 at AF 9", 4, fcRight, 9, "balloon", Ring(kWhite, 192, 234, 194, 236), false},
      {"character 4 at AF 12: no ring, still ends", 4, fcRight, 12, "balloon", Call{}, false},
      {"character 4, switch of variant 0", 4, fcRight, 5, "switch", Ring(Grey(115), 190, 230, 200, 240), false},
      {"character 4, switch while the switch runs", 4, fcRight, 5, "switch running",
       Ring(Grey(115), 190, 230, 200, 240), false},
      {"character 4, switch of variant 1", 4, fcRight, 5, "switch v1", Ring(Grey(115), 191, 230, 201, 240), true},
      {"character 4, reverser flash", 4, fcLeft, 5, "flash", Ring(Grey(115), 153, 230, 163, 240), false},
      {"character 4, block", 4, fcRight, 5, "block", Ring(Grey(115), 189, 230, 199, 240), true},
  };
  // For the balloon facing right at AF 8, the ring spans 191 to 195, centred on x 193, one pixel
  // past the right edge 192. Facing left, it spans 157 to 161, centred on 159, one pixel before
  // the left edge 160.
  for (const auto& c : cases) {
    SetUp();
    WalledMap();
    Place(c.character, c.facing, paUseEnd, c.af);
    // A sparkle is set in every case, so the count of sparkle blits shows whether the frame went
    // on past the ring.
    Stage.SparkleFrame = 1;
    Stage.SparkleX = 5;
    Stage.SparkleY = 7;
    // The cell in front is next to the player's cell 5: cell 6 when facing right, otherwise cell
    // 4.
    const float fx = c.facing == fcRight ? 6.0f : 4.0f;
    if (c.front == "balloon") AddObject(Stage.BalloonObjects, fx, 7.0f, tcBalloon);
    if (c.front == "falling balloon") {
      const int i = AddObject(Stage.BalloonObjects, fx, 7.0f, tcBalloon);
      // State 1 marks the balloon as not resting. Its expected ring equals the one for the switch
      // and conveyor v3 cases.
      Stage.BalloonObjects.State[i] = 1;
    }
    if (c.front == "jump stand") AddObject(Stage.JumpStandObjects, fx, 7.0f, tcJumpStand);
    if (c.front == "one-shot stand") AddObject(Stage.OneShotStandObjects, fx, 7.0f, tcOneShotStand);
    if (c.front == "reverser") AddObject(Stage.ConveyorReverserObjects, fx, 7.0f, tcConveyorReverser);
    if (c.front == "flash") {
      // The reverser sits away from the player at (12, 3). With ConveyorFlash non-zero, the ring
      // still takes the reverser position.
      AddObject(Stage.ConveyorReverserObjects, 12.0f, 3.0f, tcConveyorReverser);
      Stage.ConveyorFlash = 5;
    }
    // rfind at position 0 is a prefix test, so every case name starting with "switch" gets a
    // switch object.
    if (c.front.rfind("switch", 0) == 0) AddObject(Stage.SwitchObjects, fx, 7.0f, tcSwitchA);
    if (c.front == "switch running") {
      // Slot 1 is the switch just added, because SetUp left the table empty.
      Stage.SwitchObjects.State[1] = 2;
      Stage.SwitchFrame = 4;
    }
    if (c.front == "switch v1") Stage.Attr.SwitchVariant = 1;
    if (c.front == "block") Stage.WorkMap[CellIndex(static_cast<int>(fx), 7)] = tcBlock;
    // Conveyors go straight onto the map at (6, 7), with no object table behind them.
    if (c.front.rfind("conveyor", 0) == 0) Stage.WorkMap[CellIndex(6, 7)] = tcConveyorLeft;
    if (c.front == "conveyor v3") Stage.Attr.ConveyorVariant = 3;
    if (c.front == "on block v2") {
      Stage.WorkMap[CellIndex(6, 7)] = tcOnBlock;
      Stage.Attr.OnOffVariant = 2;
    }
    DrawPlayer();
    const auto calls = Calls();
    std::vector<Call> rings, sparkles;
    for (const auto& call : calls) {
      if (call.primitive == "DrawEllipse") rings.push_back(call);
      if (call.sheet == shLandSparkle) sparkles.push_back(call);
    }
    if (c.ring.primitive.empty()) {
      EXPECT_TRUE(rings.empty()) << c.name;
    } else {
      EXPECT_EQ(rings, std::vector<Call>{c.ring}) << c.name;
    }
    // When overlays is false, the frame ended at the ring and both sparkle blits are missing. When
    // it is true, both are drawn.
    EXPECT_EQ(sparkles.size(), c.overlays ? 2u : 0u) << c.name;
  }
}

TEST_F(UseTest, GrabRing) {
  REQUIRE_SHEETS();
  struct Case {
    int character, carryKind, af;
    Call ring;
  };
  const std::vector<Case> cases = {
      {0, 2, 9, Ring(kWhite, 198, 232, 196, 230)},
      {0, 1, 5, Ring(Grey(165), 190, 228, 196, 234)},
      {0, 3, 8, Ring(Grey(240), 195, 231, 195, 231)},
      {0, 0, 5, Call{}},
      {3, 2, 4, Ring(Grey(140), 188, 240, 196, 248)},
      {4, 2, 8, Ring(Grey(240), 197, 236, 195, 234)},
      {4, 1, 10, Ring(kWhite, 196, 238, 190, 232)},
      {4, 1, 3, Ring(Grey(115), 188, 230, 198, 240)},
      {4, 1, 12, Call{}},
  };
  for (const auto& c : cases) {
    SetUp();
    // No map is built here. The expected rings come from the character, CarryKind and AF, and kind
    // 0 or AF 12 for character 4 gives none.
    Place(c.character, fcRight, paGrab, c.af);
    Stage.CarryKind = static_cast<std::uint8_t>(c.carryKind);
    Stage.SparkleFrame = 1;
    DrawPlayer();
    std::vector<Call> rings;
    int sparkles = 0;
    for (const auto& call : Calls()) {
      if (call.primitive == "DrawEllipse") rings.push_back(call);
      if (call.sheet == shLandSparkle) ++sparkles;
    }
    EXPECT_EQ(rings, c.ring.primitive.empty() ? std::vector<Call>{} : std::vector<Call>{c.ring})
        << "character " << c.character << " AF " << c.af;
    EXPECT_EQ(sparkles, 2) << "the grab ring never ends the frame early";
  }
}

// The put-down ends with the object's landing: its sound mark once at
// AF 11, then the squash, unless the object will fall.
TEST_F(UseTest, PutDownLanding) {
  REQUIRE_SHEETS();
  struct Case {
    std::string name;
    int af;
    std::uint8_t below;
    int state, landTimer, eventFlag;
    int landTimerAfter, eventFlagAfter;
  };
  const std::vector<Case> cases = {
      {"lands on a block", 11, tcBlock, 0, 0, 0, 12, 1},
      {"the sound mark is taken once a frame", 11, tcBlock, 0, 0, 1, 12, 1},
      {"already squashing", 11, tcBlock, 0, 5, 0, 5, 1},
      {"later frame: squash, no sound", 12, tcBlock, 0, 0, 0, 12, 0},
      {"too early", 10, tcBlock, 0, 0, 0, 0, 0},
      {"not at rest", 11, tcBlock, 1, 0, 0, 0, 0},
      {"will fall: nothing", 11, tcEmpty, 0, 0, 0, 0, 0},
      {"will fall through an updraft", 11, tcUpdraft, 0, 0, 0, 0, 0},
      {"lands on a balloon", 11, tcBalloon, 0, 0, 0, 12, 1},
  };
  for (const auto& c : cases) {
    SetUp();
    WalledMap();
    // Character 2 faces left, so the object put down sits in the cell in front at (4, 7), and the
    // cell tested below it is (4, 8).
    Place(2, fcLeft, paPutDownEnd, c.af);
    const int i = AddObject(Stage.JumpStandObjects, 4.0f, 7.0f, tcJumpStand);
    Stage.JumpStandObjects.State[i] = static_cast<std::uint8_t>(c.state);
    Stage.JumpStandObjects.LandTimer[i] = static_cast<std::uint8_t>(c.landTimer);
    // The cell below decides the landing. Empty and updraft cells leave the timer and the mark at
    // 0, while a block, a balloon or an ice block under the object lets it land.
    Stage.WorkMap[CellIndex(4, 8)] = c.below;
    Stage.CarryKind = 2;
    // CarryKind 2 with CarryIndex i points the carry at the jump stand just added. Later, kind 1
    // is used for a balloon.
    Stage.CarryIndex = static_cast<std::uint8_t>(i);
    // FrameEventFlags[0] is the landing sound mark. Starting it at 1 shows it stays set while the
    // squash still starts at 12.
    Stage.FrameEventFlags[0] = static_cast<std::uint8_t>(c.eventFlag);
    DrawPlayer();
    // A LandTimer of 12 means the squash has started. A timer already running, such as 5, is not
    // restarted.
    EXPECT_EQ(Stage.JumpStandObjects.LandTimer[i], c.landTimerAfter) << c.name;
    EXPECT_EQ(Stage.FrameEventFlags[0], c.eventFlagAfter) << c.name;
  }
  // A carry that names no slot of a table touches nothing.
  SetUp();
  WalledMap();
  Place(0, fcRight, paPutDownEnd, 11);
  // A block under the cell in front means a carry that named a real object would land.
  Stage.WorkMap[CellIndex(6, 8)] = tcBlock;
  for (std::uint8_t kind : {0, 4}) {
    Stage.CarryKind = kind;
    // Kinds 0 and 4 with index 235, and kind 1 with index 255, name no slot. After these draws,
    // the mark must still be 0.
    Stage.CarryIndex = 235;
    DrawPlayer();
  }
  Stage.CarryKind = 1;
  Stage.CarryIndex = 255;
  DrawPlayer();
  EXPECT_EQ(Stage.FrameEventFlags[0], 0);
}

// Effects played into a sound component with every effect loaded.
class UseSoundTest : public UseTest {
 protected:
  void SetUp() override {
    UseTest::SetUp();
    // The component load state is reset here and in TearDown, so each test loads the sound
    // component afresh.
    ComponentLoad = TComponentLoadState{};
    sound = std::make_unique<TSorvel>();
    sound->Name = "Sorvel1";
    sound->ManualOutput = true;
    sound->ManualNotify = true;
    LoadComponent(*sound);
    Music.SoundComponent = sound.get();
    // These lines build a small PCM WAVE in memory. The header declares 16-bit stereo at 44100 Hz,
    // with 176400 bytes a second and 4-byte blocks, followed by a data chunk of 64 bytes holding
    // 32 values of 100. The RIFF size 36 + 64 counts the header after the size field plus the
    // data.
    std::vector<std::uint8_t> wave;
    auto u16 = [&](std::uint32_t v) {
      wave.push_back(static_cast<std::uint8_t>(v));
      wave.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    // The low half is written first, so every field is little-endian as RIFF requires. The comma
    // operator keeps that order.
    auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    auto tag = [&](const char* t) { wave.insert(wave.end(), t, t + 4); };
    tag("RIFF"), u32(36 + 64), tag("WAVE");
    tag("fmt "), u32(16), u16(1), u16(2), u32(44100), u32(176400), u16(4), u16(16);
    tag("data"), u32(64);
    for (int k = 0; k < 32; ++k) u16(100);
    // Each effect from 1 to SoundEffectCount gets its own wave object from the same bytes, so
    // EffectOn can tell effects apart by pointer alone.
    for (int n = 1; n <= SoundEffectCount; ++n)
      Music.SoundEffects[n] =
          TSorvelGenWave::CreateFromMemory(*sound, "effect" + std::to_string(n), wave, false, false);
  }
  void TearDown() override {
    // The effects are released before Music is reset and before the component they were created
    // on.
    for (auto& e : Music.SoundEffects) e.reset();
    Music = TMusicState{};
    sound.reset();
    ComponentLoad = TComponentLoadState{};
    UseTest::TearDown();
  }
  // The effect whose wave channel ch holds, 0 when none.
  int EffectOn(int ch) {
    TSorvelChannel* channel = sound->GetChannel(ch);
    // A missing channel or a channel without a wave yields a null pointer, which matches no effect
    // and gives 0.
    const TSorvelGenWave* wave = channel ? channel->WaveData() : nullptr;
    for (int n = 1; n <= SoundEffectCount; ++n)
      if (wave != nullptr && Music.SoundEffects[n].get() == wave) return n;
    return 0;
  }
  void ForgetEffects() {
    // Clearing channels 1 to 7 means a later check sees only the waves set by the next draw.
    for (int ch = 1; ch <= 7; ++ch)
      if (sound->GetChannel(ch)) sound->GetChannel(ch)->setWaveData(nullptr);
  }
  std::unique_ptr<TSorvel> sound;
};

TEST_F(UseSoundTest, UseChimeOnChannel6) {
  REQUIRE_SHEETS();
  struct Case {
    std::string name;
    int action, af, used, frozen;
    bool chime;
    int usedAfter;
  };
  const std::vector<Case> cases = {
      {"use end", paUseEnd, 11, 0, 0, true, 0},
      {"grab", paGrab, 11, 0, 0, true, 0},
      {"after a switch or reverser: no chime, the mark is taken", paUseEnd, 11, 1, 0, false, 0},
      {"other frames", paGrab, 10, 0, 0, false, 0},
      {"other frames keep the mark", paUseEnd, 12, 1, 0, false, 1},
      {"frozen replay", paUseEnd, 11, 0, 1, false, 0},
      {"frozen replay keeps the mark", paGrab, 11, 1, 1, false, 1},
      {"no chime in a put-down", paPutDownEnd, 11, 0, 0, false, 0},
  };
  for (const auto& c : cases) {
    // No SetUp runs between these cases. Each case sets the action, AF, use mark and replay flag
    // that the chime depends on.
    ForgetEffects();
    Place(1, fcRight, c.action, c.af);
    // FrameEventFlags[1] is the use mark. At AF 11, outside a frozen replay, it stops the chime
    // and is cleared. On other frames, or in a frozen replay, it is kept.
    Stage.FrameEventFlags[1] = static_cast<std::uint8_t>(c.used);
    ReplayLog.ReplayEnded = static_cast<std::uint8_t>(c.frozen);
    DrawPlayer();
    // The chime is the SndSaved effect and goes on channel 6.
    EXPECT_EQ(EffectOn(6), c.chime ? SndSaved : 0) << c.name;
    EXPECT_EQ(Stage.FrameEventFlags[1], c.usedAfter) << c.name;
  }
}

TEST_F(UseSoundTest, PutDownLandingSound) {
  REQUIRE_SHEETS();
  WalledMap();
  Place(3, fcRight, paPutDownEnd, 11);
  const int i = AddObject(Stage.BalloonObjects, 6.0f, 7.0f, tcBalloon);
  Stage.WorkMap[CellIndex(6, 8)] = tcIceBlock;
  Stage.CarryKind = 1;
  Stage.CarryIndex = static_cast<std::uint8_t>(i);
  ForgetEffects();
  // The landing sound goes on whichever channel Music.EffectChannel names, read before the draw.
  const int channel = Music.EffectChannel;
  DrawPlayer();
  EXPECT_EQ(EffectOn(channel), SndLand);

  // Once a frame: the mark is set.
  ForgetEffects();
  // LandTimer is set back to 0 so the landing would start again. The mark left by the first draw
  // keeps the sound off channels 1 to 3.
  Stage.BalloonObjects.LandTimer[i] = 0;
  DrawPlayer();
  for (int ch = 1; ch <= 3; ++ch) EXPECT_EQ(EffectOn(ch), 0);
}

}  // namespace
}  // namespace spritetest
