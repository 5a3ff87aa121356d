// The record question after a clear, driven frame by frame with scripted
// keys: its fade-in, its answers, the key latch that a key held from the
// goal cannot get past, the notice after a save and the fade-outs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "clear_files_fixture.h"
#include "files/results.h"
#include "model/stage_model.h"
#include "platform/clock.h"
#include "platform/draw_log.h"
#include "platform/keys.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/replay_log.h"
#include "services/replay_writer.h"
#include "services/surfaces.h"
#include "services/wipes.h"
#include "support/needs.h"

namespace clearfiles {
namespace {

namespace vk = plat::vk;

constexpr plat::Colour Grey(int g) { return plat::Rgb(g, g, g); }

constexpr const char* kQuestion = "今のプレイを記録しますか？";
constexpr const char* kCannot = "リプレイファイルは";
constexpr const char* kSaved = "作成しました";

class RecordDialogTest : public ClearFilesTest {
 protected:
  // What the game's state was as each frame began.
  struct Seen {
    int cursor;
    int clearFrame;
    int wipeCount;
    int latch;
    std::size_t firstRecord;  // the frame's first draw record
  };

  void SetUp() override {
    ClearFilesTest::SetUp();
    if (!MakeScreen()) BRIMAX_MISSING(harness::Need::Display) << "no window here";
    Stage.StageMap = SmallStage().Map;
    plat::EnableDrawLog();
    plat::SetFrameHook([this] {
      seen.push_back({MainUnit.MenuCursor, ReplayWriter.ClearFrame, Wipes.WipeCount, Input.KeyLatch,
                      plat::DrawLog.Records.size()});
      Keys().Apply(static_cast<int>(seen.size()) - 1);
    });
  }

  int FrameCount() const { return static_cast<int>(seen.size()); }

  // The colour `text` was drawn in during frame `frame` (its last drawing,
  // which is the text over its outline); 1 when it was not drawn.
  plat::Colour TextColour(int frame, const std::string& text) const {
    const auto& r = plat::DrawLog.Records;
    const std::size_t end = frame + 1 < FrameCount() ? seen[frame + 1].firstRecord : r.size();
    plat::Colour colour = 1;
    for (std::size_t i = seen[frame].firstRecord; i < end; ++i)
      if (r[i].primitive == "DrawText" && r[i].text == text) colour = r[i].colour;
    return colour;
  }

  bool EverDrawn(const std::string& text) const {
    for (const auto& r : plat::DrawLog.Records)
      if (r.primitive == "DrawText" && r.text == text) return true;
    return false;
  }

  // Blits from sheet `sheet` in frame `frame`.
  int BlitsFrom(int frame, int sheet) const {
    const auto& r = plat::DrawLog.Records;
    const std::size_t end = frame + 1 < FrameCount() ? seen[frame + 1].firstRecord : r.size();
    int n = 0;
    for (std::size_t i = seen[frame].firstRecord; i < end; ++i)
      if (r[i].primitive == "BlitMasked" && r[i].src == &Surfaces.AssetBitmaps[sheet]) ++n;
    return n;
  }

  std::vector<Seen> seen;
};

TEST_F(RecordDialogTest, OverflowedLogOnlyTellsAndWaitsForTheFadeIn) {
  ReplayLog.Recording = 0;
  Keys().Press(vk::X, 5).Press(vk::X, 20);
  AskRecordReplay();

  // 21 frames up to the accepted X (the one at frame 5 came before the
  // fade-in had ended), then 15 of fade-out.
  EXPECT_EQ(FrameCount(), 21 + 15);
  EXPECT_FALSE(EverDrawn(kQuestion));
  EXPECT_FALSE(EverDrawn("YES"));
  EXPECT_EQ(TextColour(0, kCannot), Grey(0));
  EXPECT_EQ(TextColour(7, kCannot), Grey(17 * 7));
  EXPECT_EQ(TextColour(15, kCannot), Grey(255));
  EXPECT_EQ(TextColour(15, "作成できません"), Grey(255));
  EXPECT_EQ(TextColour(21, kCannot), Grey(255));  // the fade-out starts at the top
  EXPECT_EQ(TextColour(35, kCannot), Grey(17));
  EXPECT_EQ(ReplayWriter.ClearFrame, 0);
  EXPECT_EQ(MainUnit.MenuCursor, 0);
}

TEST_F(RecordDialogTest, KeyHeldFromTheGoalDoesNotAnswerAndTheCursorMoves) {
  Keys()
      .Hold(vk::Z, 0, 29)  // still held from the goal
      .Press(vk::Escape, 32)
      .Press(vk::X, 34)
      .Press(vk::Up, 36)
      .Press(vk::Down, 38)
      .Press(vk::Z, 40);
  AskRecordReplay();

  EXPECT_EQ(FrameCount(), 41 + 15);  // answered NO at frame 40
  EXPECT_EQ(seen[20].latch, 1);      // the fade-in has ended, the held Z is not taken
  EXPECT_EQ(seen[20].clearFrame, 15);
  EXPECT_EQ(seen[32].cursor, 0);
  EXPECT_EQ(seen[33].cursor, 1);  // Esc on YES moves to NO
  EXPECT_EQ(seen[35].cursor, 1);  // X on NO does nothing
  EXPECT_EQ(seen[37].cursor, 0);  // Up
  EXPECT_EQ(seen[39].cursor, 1);  // Down
  EXPECT_EQ(TextColour(31, "YES"), Grey(255));
  EXPECT_EQ(TextColour(31, "NO"), Grey(7 * 15));
  EXPECT_EQ(TextColour(33, "YES"), Grey(7 * 15));
  EXPECT_EQ(TextColour(33, "NO"), Grey(255));
  EXPECT_EQ(TextColour(33, kQuestion), Grey(255));
  // The fade-out counts down from 15 to 1.
  EXPECT_EQ(seen[41].clearFrame, 15);
  EXPECT_EQ(seen[55].clearFrame, 1);
  EXPECT_EQ(ReplayWriter.SavedReplayName, "");
  EXPECT_EQ(MainUnit.MenuCursor, 0);
}

TEST_F(RecordDialogTest, HeldSceneKeyAlsoKeepsTheLatchAndDoesNotCallTheGag) {
  Keys().Hold(vk::Digit(1), 0, 40).Press(vk::Z, 20).Press(vk::Down, 43).Press(vk::Z, 45);
  AskRecordReplay();
  EXPECT_EQ(FrameCount(), 46 + 15);
  // The scene counted one frame per frame: no jump to the gag.
  EXPECT_EQ(ReplayWriter.RecordSceneFrame, 46 + 15);
}

TEST_F(RecordDialogTest, SceneKeyCallsTheGagTenFramesLater) {
  Keys().Press(vk::Digit(2), 5).Press(vk::Down, 20).Press(vk::Z, 22);
  AskRecordReplay();
  EXPECT_EQ(ReplayWriter.RecordSceneVariant, 1);
  EXPECT_EQ(BlitsFrom(14, 13), 0);
  EXPECT_EQ(BlitsFrom(15, 13), 1);  // the character of the broom gag
  EXPECT_EQ(BlitsFrom(15, 43), 1);  // and its sparkle
}

TEST_F(RecordDialogTest, YesSavesAfterACancelledTryThenTellsAndFades) {
  const std::string path = Folder().At("after_clear.rpy");
  Dialogs().AnswerSave(std::nullopt).AnswerSave(path);
  Keys().Press(vk::Z, 16).Press(vk::Z, 18).Press(vk::Z, 49);
  AskRecordReplay();

  EXPECT_EQ(Dialogs().Seen().size(), 2u);
  EXPECT_EQ(ReplayWriter.SavedReplayName, path);
  EXPECT_TRUE(Folder().Exists("after_clear.rpy"));
  // 19 question frames (the cancelled try stays in the question), 15 of
  // fade-out without darkening, 16 of the notice, 15 of darkening fade-out.
  EXPECT_EQ(FrameCount(), 19 + 15 + 16 + 15);
  EXPECT_EQ(seen[17].clearFrame, 15);
  for (int f = 20; f <= 34; ++f) EXPECT_EQ(seen[f].wipeCount, 0) << f;
  EXPECT_EQ(seen[34].clearFrame, 0);  // the notice fades in anew
  EXPECT_EQ(TextColour(49, kSaved), Grey(255));
  EXPECT_EQ(TextColour(49, "リプレイファイルを"), Grey(255));
  EXPECT_EQ(Wipes.WipeCount, 15);
  EXPECT_EQ(MainUnit.MenuCursor, 0);
}

TEST_F(RecordDialogTest, QuitEndsTheQuestion) {
  plat::SetFrameHook([this] {
    seen.push_back({});
    if (seen.size() == 10) MainUnit.QuitRequested = 1;
  });
  AskRecordReplay();
  EXPECT_EQ(FrameCount(), 10);
  EXPECT_EQ(MainUnit.MenuCursor, 0);
}

// ---------------------------------------------------------------------------
// The scene, one call per frame.

class RecordSceneTest : public ClearFilesTest {
 protected:
  void SetUp() override {
    ClearFilesTest::SetUp();
    MakeSurfaces();
  }

  // The blits of one scene frame `f` of gag `variant`.
  std::vector<plat::DrawRecord> SceneFrame(int f, int variant) {
    ReplayWriter.RecordSceneFrame = f;
    ReplayWriter.RecordSceneVariant = static_cast<std::uint8_t>(variant);
    plat::EnableDrawLog();
    DrawRecordDialogScene();
    plat::DisableDrawLog();
    return plat::DrawLog.Records;
  }

  static const plat::Bitmap* Sheet(int n) { return &Surfaces.AssetBitmaps[n]; }
};

TEST_F(RecordSceneTest, SceneKeysWorkOnlyEarlyAndWithTheLatchFree) {
  struct Case {
    int key;
    int frame;
    int latch;
    int frameAfter;  // the gag starts at 1000, ten calls after the jump to 990
    int variant;
  };
  const Case cases[] = {
      {1, 0, 0, 991, 0}, {2, 500, 0, 991, 1}, {1, 989, 0, 991, 0}, {2, 990, 0, 991, 0},  // too late: just counts on
      {1, 10, 1, 11, 0},                                                                 // a dialog key is held
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.key << " at " << c.frame);
    plat::ResetKeyboard();
    plat::InjectKey(vk::Digit(c.key), true);
    Input.KeyLatch = static_cast<std::uint8_t>(c.latch);
    ReplayWriter.RecordSceneFrame = c.frame;
    ReplayWriter.RecordSceneVariant = 0;
    DrawRecordDialogScene();
    EXPECT_EQ(ReplayWriter.RecordSceneFrame, c.frameAfter);
    EXPECT_EQ(ReplayWriter.RecordSceneVariant, c.variant);
  }
}

TEST_F(RecordSceneTest, HelmetGagPosesAndHop) {
  struct Case {
    int frame;
    int cellX;
    int y;
  };
  const Case cases[] = {
      {1000, 0, 367},   {1179, 0, 367},   {1180, 32, 367},  {1199, 32, 367},  {1200, 0, 367},
      {1239, 32, 367},  {1279, 32, 367},  {1280, 0, 367},   {1399, 0, 367},   {1400, 128, 367},
      {1405, 160, 367}, {1419, 224, 367}, {1420, 64, 367},  {1423, 64, 362},  {1429, 64, 373},
      {1436, 64, 373},  {1437, 96, 373},  {2076, 96, 373},  {2077, 128, 373}, {2167, 96, 373},
      {2327, 128, 373}, {2422, 96, 373},  {2428, 128, 373}, {2431, 160, 373}, {2435, 224, 373},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    const auto records = SceneFrame(c.frame, 0);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0].src, Sheet(shChara3));
    EXPECT_EQ(records[0].args, (std::vector<int>{c.cellX, 640, 672, 32, 32, 303, c.y}));
  }
  // The sparkle over the character as the gag starts, a new frame every 3.
  for (auto [frame, cellX] : {std::pair{1000, 0}, {1002, 0}, {1003, 40}, {1017, 200}}) {
    const auto records = SceneFrame(frame, 0);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].src, Sheet(shEffects));
    EXPECT_EQ(records[1].args, (std::vector<int>{cellX, 128, 168, 40, 40, 299, 360}));
  }
  EXPECT_EQ(SceneFrame(1018, 0).size(), 1u);
  EXPECT_TRUE(SceneFrame(999, 0).empty());
}

TEST_F(RecordSceneTest, GagsLoopAndUnlockTheirAchievements) {
  SceneFrame(2434, 0);
  EXPECT_EQ(ReplayWriter.RecordSceneFrame, 2435);
  EXPECT_FALSE(MarkIsSet(mlAchievement, acChibiVaHelmet));
  SceneFrame(2435, 0);
  EXPECT_EQ(ReplayWriter.RecordSceneFrame, 1851);
  EXPECT_TRUE(MarkIsSet(mlAchievement, acChibiVaHelmet));

  Stage.PlayerX = 300;
  Stage.PlayerY = 100;
  SceneFrame(1928, 1);
  EXPECT_FALSE(MarkIsSet(mlAchievement, acHeroineBroom));
  SceneFrame(1929, 1);
  EXPECT_TRUE(MarkIsSet(mlAchievement, acHeroineBroom));
  SceneFrame(3499, 1);
  EXPECT_EQ(ReplayWriter.RecordSceneFrame, 1700);
}

// The broom gag from its start to the figure's landing, frame by frame.
TEST_F(RecordSceneTest, BroomGagFigureAppearsFliesAndLands) {
  ReplayWriter.RecordSceneFrame = 1000;
  ReplayWriter.RecordSceneVariant = 1;
  std::vector<std::vector<plat::DrawRecord>> frames(1700);
  for (int f = 1000; f < 1700; ++f) {
    plat::EnableDrawLog();
    DrawRecordDialogScene();
    plat::DisableDrawLog();
    frames[f] = plat::DrawLog.Records;
  }
  auto find = [&](int f, int sheet, int pictureY) -> const plat::DrawRecord* {
    for (const auto& r : frames[f])
      if (r.src == Sheet(sheet) && r.args.size() > 1 && r.args[1] == pictureY) return &r;
    return nullptr;
  };
  // The standing character: front-facing, then turning.
  ASSERT_NE(find(1659, 13, 196), nullptr);
  EXPECT_EQ(find(1660, 13, 196), nullptr);
  ASSERT_NE(find(1679, 5, 448), nullptr);
  EXPECT_EQ(find(1679, 5, 448)->args[0], 192);
  EXPECT_EQ(find(1680, 5, 448)->args[0], 224);
  // The object flickers, then bursts.
  EXPECT_EQ(find(1154, 34, 320), nullptr);
  EXPECT_EQ(find(1155, 34, 320)->args, (std::vector<int>{0, 320, 345, 25, 25, 320, 363}));
  EXPECT_EQ(find(1157, 34, 320)->args[0], 25);
  EXPECT_EQ(find(1364, 34, 320)->args[0], 0);
  EXPECT_EQ(find(1365, 34, 192)->args, (std::vector<int>{0, 192, 256, 64, 64, 301, 342}));
  EXPECT_EQ(find(1380, 34, 192)->args[0], 448);
  // The figure appears as a brightening silhouette under its picture.
  for (auto [f, cellX] : {std::pair{1381, 64}, {1389, 88}, {1397, 112}, {1400, 112}}) {
    SCOPED_TRACE(f);
    ASSERT_EQ(frames[f].size(), 3u);
    EXPECT_EQ(frames[f][1].primitive, "BlitSilhouette");
    EXPECT_EQ(frames[f][1].colour, Grey((13 * f - 33) % 256));
    EXPECT_EQ(frames[f][2].args, (std::vector<int>{cellX, 320, 360, 24, 40, 318, 347}));
  }
  EXPECT_EQ(frames[1401].size(), 2u);
  // The flight, against the curve worked out here.
  double x = 318, y = 347;
  for (int f = 1636; f <= 1673; ++f) {
    const double t = f - 1636;
    x += std::min(0.8 * std::sin(t * 3.1415926535 / 64 + 0.5235987755833), 0.63);
    y -= 1.6 * std::cos(t * 3.1415926535 / 34 + 0.5235987755833);
    const auto* r = find(f, 34, 320);
    ASSERT_NE(r, nullptr) << f;
    EXPECT_EQ(r->args[5], static_cast<int>(std::lround(x))) << f;
    EXPECT_EQ(r->args[6], static_cast<int>(std::lround(y))) << f;
  }
  EXPECT_EQ(find(1689, 34, 320)->args[6], static_cast<int>(std::lround(y)));
  const auto* landing = find(1690, 34, 320);
  ASSERT_NE(landing, nullptr);
  EXPECT_EQ(landing->args, (std::vector<int>{144, 320, 356, 32, 36, static_cast<int>(std::lround(x + 3)),
                                             static_cast<int>(std::lround(y + 8))}));
  // Ready to walk: to the right, with the first turn 120 frames away.
  EXPECT_EQ(Stage.PlayerFacing, 0);
  EXPECT_EQ(Stage.PlayerY, 120.0f);
  EXPECT_NEAR(Stage.PlayerX, x, 1e-3);
}

// The game's random generator, one step ahead of the stage's state.
float NextRandomFrom(int& state) {
  state = (state * 37 + 9) % 256;
  return static_cast<float>(state) / 255.0f;
}

TEST_F(RecordSceneTest, WalkingFigureTurnsAtTheEdgesAndAtRandom) {
  struct Case {
    const char* what;
    float x;
    float countdown;
    int facing;
    int drawnX;  // where this frame draws it
    // Expected afterwards; -1 facing: from the random draws.
    float xAfter;
    int facingAfter;
    bool drawsFirst;   // a countdown from the first rule (+60)
    bool drawsSecond;  // a countdown from the edge rule (+150)
    float countdownAfter;
  };
  const Case cases[] = {
      {"walking on", 300, 5, 0, 303, 300.5f, 0, false, false, 4},
      {"walking left", 300, 5, 1, 288, 299.5f, 1, false, false, 4},
      {"countdown over", 300, 1, 0, 303, 300.5f, -1, true, false, 0},
      {"right edge", 430, 31, 0, 433, 430.5f, 1, false, true, 0},
      {"left edge", 180, 61, 1, 168, 179.5f, 0, false, true, 0},
      {"edge only on a multiple of 30", 430, 33, 0, 433, 430.5f, 0, false, false, 32},
      {"countdown over at the edge", 430, 1, 0, 433, 430.5f, 1, true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MainUnit.RandomState = 123;
    int rng = 123;
    Stage.PlayerX = c.x;
    Stage.PlayerY = c.countdown;
    Stage.PlayerFacing = static_cast<std::uint8_t>(c.facing);
    const auto records = SceneFrame(1800, 1);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].args,
              (std::vector<int>{(c.facing == 0 ? 0 : 192) + 32 * (100 / 5 % 6), 400, 436, 32, 36, c.drawnX, 376}));
    EXPECT_EQ(Stage.PlayerX, c.xAfter);
    int facing = c.facing;
    float countdown = c.countdownAfter;
    if (c.drawsFirst) {
      facing = static_cast<int>(std::lround(NextRandomFrom(rng) * 10.0f)) % 2;
      countdown = static_cast<float>(std::lround(NextRandomFrom(rng) * 3.0f) * 30 + 60);
    }
    if (c.drawsSecond) {
      facing = c.facingAfter;
      countdown = static_cast<float>(std::lround(NextRandomFrom(rng) * 3.0f) * 30 + 150);
    }
    EXPECT_EQ(Stage.PlayerFacing, facing);
    EXPECT_EQ(Stage.PlayerY, countdown);
    EXPECT_EQ(MainUnit.RandomState, rng);
  }
}

TEST_F(RecordSceneTest, StandingCharacterWatchesTheWalkingFigure) {
  struct Case {
    float x;
    int frame;
    int cellX;
  };
  const Case cases[] = {
      {313, 1700, 128},   {400, 1774, 128}, {313, 1775, 160}, {312.5f, 1700, 64},
      {295.5f, 1850, 64}, {300, 1775, 96},  {295, 1700, 0},   {200, 1775, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " at " << c.frame);
    Stage.PlayerX = c.x;
    Stage.PlayerY = 50;
    const auto records = SceneFrame(c.frame, 1);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0].src, Sheet(shChara2));
    EXPECT_EQ(records[0].args, (std::vector<int>{c.cellX, 448, 480, 32, 32, 303, 367}));
  }
}

// The question leaves the music alone: the clear jingle plays once and ends
// while the player thinks, it is not started again.
TEST_F(RecordDialogTest, TheMusicIsNotKeptGoingWhileTheQuestionWaits) {
  MainUnit.SoundMode = 1;
  Music.MusicStartPhase = 0;
  Music.MusicHoldFrames = 500;  // the keeper would count these down first
  Keys().Press(vk::Down, 30).Press(vk::Z, 32);
  AskRecordReplay();
  EXPECT_EQ(FrameCount(), 33 + 15);
  EXPECT_EQ(Music.MusicHoldFrames, 500);
}

// The fade-out frames read no input: keys pressed then are not seen.
TEST_F(RecordDialogTest, TheFadeOutReadsNoInput) {
  std::vector<int> xSeen;
  plat::SetFrameHook([this, &xSeen] {
    seen.push_back(
        {MainUnit.MenuCursor, ReplayWriter.ClearFrame, Wipes.WipeCount, Input.KeyLatch, plat::DrawLog.Records.size()});
    xSeen.push_back(Input.InputX);
    Keys().Apply(static_cast<int>(seen.size()) - 1);
  });
  Keys().Press(vk::Down, 20).Press(vk::Z, 22).Hold(vk::X, 24, 34);
  AskRecordReplay();
  ASSERT_EQ(FrameCount(), 23 + 15);
  for (int f = 23; f < FrameCount(); ++f) EXPECT_EQ(xSeen[f], 0) << "fade-out frame " << f;
}

}  // namespace
}  // namespace clearfiles
