// The cut-scene and its epilogue, driven frame by frame from the ending's
// first frame: the main actor's walk in and his poses, the ground's
// scroll, the block's three item throws, the only random draws, the new
// floor without a gap, the creature's hover and character 4's blink loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ending_fixture.h"
#include "frontend/ending.h"
#include "frontend/ending_scene.h"
#include "model/stage_model.h"
#include "services/main_unit.h"
#include "services/surfaces.h"

namespace endingtest {
namespace {

class EndingSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetModules();
    MakeSheets();
    MainUnit.RandomState = 77;
  }
  void TearDown() override { ResetModules(); }

  // Runs the scene from the ending's first frame through `last`, as the
  // driver does, recording the draws of the frames `watch` names; `after`
  // sees every frame once it is drawn.
  void RunScene(int last, const std::function<bool(int)>& watch, const std::function<void(int)>& after = nullptr) {
    BeginEndingScene();
    for (int f = kEndingFirstFrame; f <= last; ++f) {
      MainUnit.FrameCounter = f;
      const bool on = watch && watch(f);
      if (on) plat::EnableDrawLog();
      DrawEndingScene();
      if (on) {
        plat::DisableDrawLog();
        frames[f] = plat::DrawLog.Records;
        plat::DrawLog.Records.clear();
      }
      if (after) after(f);
      Ending.EndingCycle = static_cast<std::uint8_t>(Ending.EndingCycle >= 39 ? 0 : Ending.EndingCycle + 1);
    }
  }

  // The records of frame f taken from sheet `sheet`.
  std::vector<plat::DrawRecord> FromSheet(int f, int sheet) {
    std::vector<plat::DrawRecord> out;
    for (const auto& r : frames[f])
      if (r.src == &Surfaces.AssetBitmaps[sheet]) out.push_back(r);
    return out;
  }

  std::map<int, std::vector<plat::DrawRecord>> frames;
};

TEST_F(EndingSceneTest, MainActorWalksInFromFarLeftToNineCells) {
  RunScene(521, [](int f) { return f == -200 || f == 520 || f == 521; });
  const struct { int f, x; } cases[] = {{-200, -864}, {520, 288}, {521, 288}};
  for (const auto& c : cases) {
    const auto walk = FromSheet(c.f, shChara0);
    ASSERT_EQ(walk.size(), 1u) << "frame " << c.f;
    EXPECT_EQ(walk[0].args[5], c.x) << "frame " << c.f;
    EXPECT_EQ(walk[0].args[6], 205) << "6.4 cells";
  }
  // Walking cell of WalkFrame 10 at the first frame: (96, 0), mask row 32.
  const auto first = FromSheet(-200, shChara0);
  EXPECT_EQ(std::vector<int>(first[0].args.begin(), first[0].args.begin() + 3), (std::vector<int>{96, 0, 32}));
  // The corner sprites close every frame: cycle 21 gives cell 4.
  const auto corners = FromSheet(-200, shSmallSprites);
  ASSERT_EQ(corners.size(), 2u);
  EXPECT_EQ(corners[0].args, (std::vector<int>{80, 40, 56, 20, 16, 22, 21}));
  EXPECT_EQ(corners[1].args[5], 597);
}

// Character 0's sprites in frames at the edges of the main actor's poses:
// each pose holds through its last frame, the frames between poses show
// none, and each walk after the first starts from its fifth step. The
// other sprites of the two sheets in these frames are the float's rider
// (x 317) and the large pose passing by (64 x 64).
TEST_F(EndingSceneTest, TheMainActorsPosesHoldForTheirFrames) {
  const struct {
    int f;
    std::vector<std::string> drawn;  // "primitive sheet: arguments"
  } cases[] = {
      {951, {"BlitMasked 0: 96 0 32 32 32 288 205"}},  // the walk in
      {952, {"BlitMasked 0: 128 0 32 32 32 288 205"}},
      {958, {"BlitMasked 0: 160 0 32 32 32 288 205"}},  // a step every 6 frames
      {1174, {"BlitMasked 0: 32 0 32 32 32 288 205"}},
      {1175, {"BlitMasked 0: 64 0 32 32 32 288 205"}},  // walking from step 4
      {1793, {"BlitMasked 0: 64 192 224 32 32 254 205"}},
      {1794, {}},
      {1795, {"StretchSilhouette 0: 64 192 224 32 32 254 205 32 32"}},  // into the warp
      {1801, {}},
      {1802, {}},
      {1803, {"StretchSilhouette 0: 0 640 704 7 57 490 183 32 32"}},  // seven cells on
      {1809, {"BlitMasked 0: 0 640 704 32 32 478 205"}},
      {3382, {"BlitMasked 0: 0 256 288 38 32 288 205"}},
      {3388, {"BlitMasked 0: 38 256 288 38 32 288 205"}},
      {3394, {"BlitMasked 0: 76 256 288 38 32 288 205"}},
      {4124, {"BlitMasked 0: 32 128 160 32 32 288 216"}},
      {4126, {"BlitMasked 0: 0 128 160 32 32 288 227"}},  // back to the first of two cells
      {4131, {"BlitMasked 0: 128 128 160 32 32 288 255"}},
      {4143, {"BlitMasked 1: 64 256 288 32 32 288 322"}},
      {4144, {}},                                           // hidden in the hole
      {4222, {"BlitMasked 1: 160 320 352 32 32 317 205"}},  // the rider only
      {4223, {"BlitMasked 1: 64 256 288 32 32 288 328", "BlitMasked 1: 160 320 352 32 32 317 205"}},
      {4394, {"BlitMasked 0: 160 128 160 32 32 288 205"}},
      {4395, {"BlitMasked 0: 0 0 32 32 32 288 205"}},
      {5000, {"BlitMasked 1: 256 128 192 64 64 272 182", "BlitMasked 0: 0 640 704 32 32 287 205"}},
      {5058, {"BlitMasked 1: 256 128 192 64 64 272 182", "BlitMasked 0: 64 192 224 32 32 287 206"}},
      {5059,
       {"BlitMasked 1: 256 128 192 64 64 272 182", "BlitMasked 0: 64 192 224 32 32 287 206",
        "BlitSilhouette 0: 64 192 224 32 32 287 206"}},
      {5084, {"BlitMasked 1: 256 128 192 64 64 272 182"}},
  };
  std::set<int> watched;
  for (const auto& c : cases) watched.insert(c.f);
  RunScene(5084, [&](int f) { return watched.count(f) > 0; });
  for (const auto& c : cases) {
    std::vector<std::string> drawn;
    for (const auto& r : frames[c.f]) {
      const int sheet = r.src == &Surfaces.AssetBitmaps[shChara0]        ? 0
                        : r.src == &Surfaces.AssetBitmaps[shChara0Poses] ? 1
                                                                         : -1;
      if (sheet < 0) continue;
      std::string text = r.primitive + " " + std::to_string(sheet) + ":";
      for (int a : r.args) text += " " + std::to_string(a);
      drawn.push_back(text);
    }
    EXPECT_EQ(drawn, c.drawn) << "frame " << c.f;
  }
}

TEST_F(EndingSceneTest, GroundScrollsByItsTableAndRepeatsEveryTwentyFrames) {
  const struct {
    int f, s;
  } cases[] = {{-200, 0},  {519, 0},    {520, 0},    {521, 2},    {539, 30},   {540, 0},   {948, 13},
               {1170, 13}, {1694, 19},  {2493, 2},   {4106, 19},  {4107, 23},  {4121, 79}, {4122, 19},
               {9000, 18}, {10260, 11}, {10352, 11}, {10353, 14}, {10361, 40}, {10362, 11}};
  for (const auto& c : cases) EXPECT_EQ(EndingGroundOffset(c.f), c.s) << "frame " << c.f;
  for (int f = 520; f + 20 <= 947; ++f) EXPECT_EQ(EndingGroundOffset(f), EndingGroundOffset(f + 20));

  // 22 columns, each a full tile and the top 24 rows below it.
  RunScene(521, [](int f) { return f == 521; });
  const auto ground = FromSheet(521, shGround);
  ASSERT_EQ(ground.size(), 44u);
  EXPECT_EQ(ground[0].args, (std::vector<int>{96, 0, 32, 32, -2, 237}));
  EXPECT_EQ(ground[1].args, (std::vector<int>{96, 0, 32, 24, -2, 269}));
  EXPECT_EQ(ground[43].args[4], 32 * 21 - 2);
}

TEST_F(EndingSceneTest, TheBlocksThreeItemThrowsHaveTheSameShape) {
  RunScene(1170, [](int f) { return f >= 1012 && f <= 1170; });
  const int bumps[] = {1012, 1068, 1124};
  for (int k = 0; k <= 44; ++k) {
    const auto first = FromSheet(bumps[0] + k, shBadges);
    for (int b : {bumps[1], bumps[2]}) {
      const auto other = FromSheet(b + k, shBadges);
      ASSERT_EQ(other.size(), first.size()) << "frame " << k << " of the throw at " << b;
      for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(other[i].primitive, first[i].primitive);
        EXPECT_EQ(other[i].args, first[i].args) << "frame " << k << " of the throw at " << b;
      }
    }
    // An item shows from b + 2 to b + 40, shrunk to 27 x 27 while it flies.
    EXPECT_EQ(first.size(), k >= 2 && k <= 40 ? 1u : 0u) << "frame " << k;
    if (k >= 2 && k <= 19) {
      EXPECT_EQ(first[0].primitive, "StretchMasked");
      EXPECT_EQ(first[0].args[3], 27);
      EXPECT_EQ(first[0].args[4], 27);
    }
  }
  // The third bump turns the block into its used cell.
  const auto block = FromSheet(1129, shGround);
  ASSERT_FALSE(block.empty());
  EXPECT_EQ(block.back().args[0], 192);
  EXPECT_EQ(block.back().args[1], 0);
}

TEST_F(EndingSceneTest, CharacterThreeFallsInFromAboveAndLandsBesideTheMainActor) {
  RunScene(2656, [](int f) { return f >= 2620 && f <= 2656; });
  // Dropped in a cell above the top edge, 0.21 cell a frame, then set down
  // on the ground at 2656.
  const struct { int f, y; } cases[] = {{2620, -32}, {2621, -25}, {2630, 35}, {2655, 203}, {2656, 205}};
  for (const auto& c : cases) {
    const auto c3 = FromSheet(c.f, shChara3);
    ASSERT_EQ(c3.size(), 1u) << "frame " << c.f;
    EXPECT_EQ(c3[0].args[6], c.y) << "frame " << c.f;
  }
  int last = -1000;
  for (int f = 2620; f <= 2656; ++f) {
    const int y = FromSheet(f, shChara3).at(0).args[6];
    EXPECT_GT(y, last) << "frame " << f;
    last = y;
  }
}

TEST_F(EndingSceneTest, OnlyTheRisingSymbolsDrawRandomNumbersAndEveryRunIsTheSame) {
  std::vector<int> drewRandom;
  std::vector<std::size_t> hashes;
  int before = MainUnit.RandomState;
  auto hashFrame = [&](int) {
    std::size_t h = 0;
    for (const auto& r : plat::DrawLog.Records) {
      h = h * 131 + std::hash<std::string>()(r.primitive);
      for (int a : r.args) h = h * 31 + static_cast<std::size_t>(a);
    }
    plat::DrawLog.Records.clear();
    return h;
  };
  plat::EnableDrawLog();
  RunScene(kEndingLastZ, nullptr, [&](int f) {
    if (MainUnit.RandomState != before) drewRandom.push_back(f);
    before = MainUnit.RandomState;
    hashes.push_back(hashFrame(f));
  });
  for (int f : drewRandom) EXPECT_TRUE((f >= 1431 && f <= 2154) || f >= 11490) << "random draw at frame " << f;
  // Character 1's symbol picks its colour in 26 frames of every 140 from
  // 1431 on (the first and the last cycle are cut to 25 frames).
  EXPECT_EQ(std::count_if(drewRandom.begin(), drewRandom.end(), [](int f) { return f <= 2154; }), 25 + 4 * 26 + 25);
  const std::vector<std::size_t> firstRun = hashes;
  hashes.clear();
  ResetModules();
  MakeSheets();
  MainUnit.RandomState = 77;
  plat::EnableDrawLog();
  RunScene(kEndingLastZ, nullptr, [&](int f) { hashes.push_back(hashFrame(f)); });
  EXPECT_TRUE(hashes == firstRun);
}

TEST_F(EndingSceneTest, EpilogueFloorCreatureAndCharacterFour) {
  std::vector<int> floorLeft;
  std::map<int, std::pair<float, float>> creature;
  std::map<int, int> k0;
  RunScene(
      11000, [](int f) { return f >= 10042 || f == 8913 || f == 8912; },
      [&](int f) {
        if (f >= 8097 && f <= 8280) creature[f] = {EndingActorX(1), EndingActorY(1)};
        if (f >= 10639 && f <= 10691) k0[f] = EndingK0();
      });
  // The new floor: 22 tiles of (224, 0); once its left end has wrapped it
  // stays between -32 and 0, so the row never leaves a gap.
  bool wrapped = false;
  for (int f = 10042; f <= 11000; ++f) {
    std::vector<int> xs;
    for (const auto& r : FromSheet(f, shGround))
      if (r.primitive == "BlitCopy" && r.args[0] == 224 && r.args[1] == 0) xs.push_back(r.args[4]);
    ASSERT_EQ(xs.size(), 22u) << "frame " << f;
    if (xs[0] <= 0) wrapped = true;
    if (wrapped) {
      EXPECT_GE(xs[0], -32) << "frame " << f;
      EXPECT_LE(xs[0], 0) << "frame " << f;
    }
  }
  EXPECT_TRUE(wrapped);
  EXPECT_EQ(FromSheet(10042, shGround).back().args[4], 22 * 32 - 32 + 21 * 32);
  // The creature hovers in place, and is gone after its flight.
  for (const auto& [f, pos] : creature) EXPECT_EQ(pos, creature.begin()->second) << "frame " << f;
  EXPECT_EQ(FromSheet(8912, shCreature).size(), 1u);
  EXPECT_TRUE(FromSheet(8913, shCreature).empty());
  // Character 4's 50-frame blink loop starts at 0 in frame 10640.
  EXPECT_EQ(k0[10640], 0);
  EXPECT_EQ(k0[10641], 1);
  EXPECT_EQ(k0[10689], 49);
  EXPECT_EQ(k0[10690], 0);
  const auto c4 = FromSheet(10640, shChara4);
  ASSERT_EQ(c4.size(), 1u);
  EXPECT_EQ(std::vector<int>(c4[0].args.begin(), c4[0].args.begin() + 3), (std::vector<int>{0, 0, 32}));
}

// Character 4 in every frame from her first (9549) to the ending's last:
// what she draws (her sheet, and the sparkle she shows up in), where she
// then stands and her counter K0, as digests of blocks of 100 frames,
// recorded from the game as it plays her part: a change to any frame of
// her poses, hops, blinks or dance names its block.
TEST_F(EndingSceneTest, CharacterFourDrawsAndMovesAsRecordedInEveryFrame) {
  constexpr int kFirst = 9549, kBlock = 100;
  const std::map<int, std::uint64_t> recorded = {
      {9549, 0x95ab5bfa51a3ed3bull},  {9649, 0xd3bf50cdf86d9bcull},   {9749, 0x3e7bf51cea81123dull},
      {9849, 0xdd248c7a102c34edull},  {9949, 0x6b964494d8782b8aull},  {10049, 0x6a814a7a78bce931ull},
      {10149, 0xe80fc2e649b45a54ull}, {10249, 0x98c19a0fd2f15635ull}, {10349, 0x539ae262801a19d3ull},
      {10449, 0x6385f0027d8424b6ull}, {10549, 0xbc26a3df2c56f659ull}, {10649, 0xa630563b6dc88269ull},
      {10749, 0x31ca514e384c133cull}, {10849, 0x668dbb51768342bdull}, {10949, 0x711d3cc0bf21c189ull},
      {11049, 0x78c5fc9fc350a392ull}, {11149, 0xda1910d24e9df00dull}, {11249, 0x8d4ce8f220a84a45ull},
      {11349, 0x71cb64ea8ae8de6cull}, {11449, 0x1c418c50077a2aceull}, {11549, 0x310cf3eb73caec29ull},
      {11649, 0xdb2886d25f9ba8aull},  {11749, 0x3f13280d1a43fa2full}, {11849, 0x9b758832cb3c1436ull},
  };
  auto mix = [](std::uint64_t& h, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      h ^= (v >> (8 * i)) & 0xFFu;
      h *= 1099511628211ull;  // FNV-1a
    }
  };
  auto bits = [](float v) {
    std::uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
  };
  std::map<int, std::uint64_t> digests;
  RunScene(
      kEndingLastZ, [](int f) { return f >= kFirst; },
      [&](int f) {
        if (f < kFirst) return;
        std::uint64_t& h =
            digests.try_emplace(kFirst + (f - kFirst) / kBlock * kBlock, 14695981039346656037ull).first->second;
        mix(h, static_cast<std::uint32_t>(f));
        for (const auto& r : frames[f]) {
          if (r.src != &Surfaces.AssetBitmaps[shChara4] && r.src != &Surfaces.AssetBitmaps[shEffects]) continue;
          mix(h, r.src == &Surfaces.AssetBitmaps[shChara4] ? 4u : 39u);
          for (char c : r.primitive) mix(h, static_cast<unsigned char>(c));
          for (int a : r.args) mix(h, static_cast<std::uint32_t>(a));
        }
        mix(h, bits(EndingActorX(1)));
        mix(h, bits(EndingActorY(1)));
        mix(h, EndingK0());
        frames.erase(f);
      });
  for (const auto& [first, digest] : digests) {
    const auto it = recorded.find(first);
    EXPECT_EQ(digest, it == recorded.end() ? 0 : it->second)
        << "frames " << first << " to " << std::min(first + kBlock - 1, kEndingLastZ) << " differ: {" << first << ", 0x"
        << std::hex << digest << "ull}";
  }
  EXPECT_EQ(digests.size(), recorded.size());
}

}  // namespace
}  // namespace endingtest
