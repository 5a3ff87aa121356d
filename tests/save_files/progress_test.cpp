/*
 * Checks the 63-byte progress record. It covers the byte layout, exact round trips, and the
 * refusal of hand-changed, out-of-range, all-zero, short or unreadable files; a refused file is
 * reported and rewritten with the defaults. It also checks how clearing a stage opens later areas,
 * the extra area and achievements. Tests share the global Progress, Results and marks and the
 * fixture's Recorder, and where nothing changes the tests expect no file to be written.
 */
#include "save_fixture.h"

#include <algorithm>
#include <set>

namespace {

// The message shown whenever a progress file is refused and regenerated.
const char* kBroken = "セーブデータが壊れています。\r初期状態で再生成します。";

// Indices of every achievement whose mark is set, for comparing with an expected set.
std::set<int> UnlockedAchievements() {
  std::set<int> s;
  for (int k = 0; k < kAchievementCount; ++k) {
    if (MarkIsSet(mlAchievement, k)) s.insert(k);
  }
  return s;
}

TEST_F(SaveFilesTest, MissingProgressStartsAtTheDefaultsWithoutAFile) {
  EXPECT_EQ(ReadProgressAtStartup(), TProgressLoad::Missing);
  EXPECT_TRUE(Recorder.Messages.empty());
  // The defaults open up to stage 3, the end of the first area, with nothing cleared.
  EXPECT_EQ(Progress.LastOpenStage, 3);
  EXPECT_EQ(Progress.ClearCount, 0);
  // A missing file is not written back at startup.
  EXPECT_FALSE(std::filesystem::exists(Save("brimax.sav")));
}

TEST_F(SaveFilesTest, SavedProgressReadsBackExactly) {
  SetDefaultProgress(Progress);
  Progress.StageCleared[0] = Progress.StageCleared[17] = Progress.StageCleared[54] = 1;
  Progress.ClearCount = 3;
  Progress.LastOpenStage = 54;
  Progress.ExtraOpen = 1;
  ASSERT_TRUE(WriteProgressFile());
  // Taken after the write, so any check value the writer stored is part of it.
  const TProgressState written = Progress;
  EXPECT_EQ(ReadBytes(Save("brimax.sav")).size(), 63u);
  Progress = {};
  EXPECT_EQ(ReadProgressAtStartup(), TProgressLoad::Valid);
  EXPECT_TRUE(Recorder.Messages.empty());
  EXPECT_EQ(ProgressToBytes(Progress), ProgressToBytes(written));
}

TEST(ProgressLayout, EveryFieldLiesAtItsOffset) {
  TProgressState p;
  p.LastOpenStage = 11;
  p.StageCleared[0] = 1;
  p.StageCleared[55] = 1;
  p.ClearCount = 9;
  p.ExtraOpen = 1;
  // Any four bytes do here; the expected bytes below show the check value is stored low byte
  // first.
  p.SaveCheck = 0x12345678;
  const auto b = ProgressToBytes(p);
  std::array<std::uint8_t, 63> want{};
  want[0] = 11;
  want[1] = 1;   // StageCleared[0]
  want[56] = 1;  // StageCleared[55]
  want[57] = 9;  // ClearCount before ExtraOpen
  want[58] = 1;
  want[59] = 0x78, want[60] = 0x56, want[61] = 0x34, want[62] = 0x12;
  EXPECT_EQ(b, want);
  // Reading the bytes and turning them back into bytes gives the same 63.
  EXPECT_EQ(ProgressToBytes(ProgressFromBytes(want.data(), want.size())), want);
}

// A file changed by hand (with or without a matching check value) is
// refused, reported and replaced by the defaults on disk.
struct BrokenProgressCase {
  const char* Name;
  void (*Change)(TProgressState&);
  bool FixCheck;  // recompute the check value after the change
};

class BrokenProgress : public SaveFilesTest, public ::testing::WithParamInterface<BrokenProgressCase> {};

TEST_P(BrokenProgress, IsRegeneratedWithTheDefaults) {
  TProgressState p;
  SetDefaultProgress(p);
  p.StageCleared[0] = 1;
  p.ClearCount = 1;
  p.LastOpenStage = 7;
  // Starts from a consistent record with a matching check, so that only the change makes it wrong.
  p.SaveCheck = ComputeSaveCheck(p);
  GetParam().Change(p);
  // With the check recomputed, the file must be refused on its values alone.
  if (GetParam().FixCheck) p.SaveCheck = ComputeSaveCheck(p);
  const auto bytes = ProgressToBytes(p);
  WriteBytes(Save("brimax.sav"), {bytes.begin(), bytes.end()});
  EXPECT_EQ(ReadProgressAtStartup(), TProgressLoad::Regenerated);
  EXPECT_EQ(Recorder.Texts(), std::vector<std::string>{kBroken});
  TProgressState defaults;
  SetDefaultProgress(defaults);
  // Memory and disk both end up as the defaults, not as the refused values.
  EXPECT_EQ(ProgressToBytes(Progress), ProgressToBytes(defaults));
  const auto onDisk = ReadBytes(Save("brimax.sav"));
  const auto expected = ProgressToBytes(defaults);
  EXPECT_EQ(onDisk, std::vector<std::uint8_t>(expected.begin(), expected.end()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenProgress,
    ::testing::Values(BrokenProgressCase{"LastOpenRaisedByHand", [](TProgressState& p) { p.LastOpenStage = 47; },
                                         false},
                      BrokenProgressCase{"FlagSetByHand", [](TProgressState& p) { p.StageCleared[9] = 1; }, false},
                      BrokenProgressCase{"CheckChanged", [](TProgressState& p) { p.SaveCheck += 1; }, false},
                      BrokenProgressCase{"LastOpenAbove54", [](TProgressState& p) { p.LastOpenStage = 200; }, true},
                      BrokenProgressCase{"FlagOf2", [](TProgressState& p) { p.StageCleared[3] = 2; }, true},
                      BrokenProgressCase{"ExtraOpenOf2", [](TProgressState& p) { p.ExtraOpen = 2; }, true},
                      BrokenProgressCase{"ClearCountAbove55", [](TProgressState& p) { p.ClearCount = 56; }, true}),
    [](const auto& info) { return std::string(info.param.Name); });

// A file of zeros, of any length up to the whole record, would open no
// area beyond the first stage: it is refused and replaced by the defaults.
TEST_F(SaveFilesTest, AllZeroProgressFilesOfAnyLengthAreRefused) {
  TProgressState defaults;
  SetDefaultProgress(defaults);
  const auto expected = ProgressToBytes(defaults);
  // From empty up to the full 63 bytes.
  for (std::size_t length : {0u, 1u, 4u, 58u, 62u, 63u}) {
    SCOPED_TRACE("length " + std::to_string(length));
    Recorder.Messages.clear();
    WriteBytes(Save("brimax.sav"), std::vector<std::uint8_t>(length, 0));
    EXPECT_EQ(ReadProgressAtStartup(), TProgressLoad::Regenerated);
    EXPECT_EQ(Recorder.Texts(), std::vector<std::string>{kBroken});
    EXPECT_EQ(Progress.LastOpenStage, 3);
    EXPECT_EQ(ReadBytes(Save("brimax.sav")), std::vector<std::uint8_t>(expected.begin(), expected.end()));
  }
}

TEST_F(SaveFilesTest, ShortOrUnreadableProgressFiles) {
  // A short file misses part of its check value.
  WriteBytes(Save("brimax.sav"), {3, 0, 0});
  EXPECT_EQ(ReadProgressAtStartup(), TProgressLoad::Regenerated);
  EXPECT_EQ(ReadBytes(Save("brimax.sav")).size(), 63u);

  Recorder.Messages.clear();
  std::filesystem::remove(Save("brimax.sav"));
  // A folder in the file's place cannot be read.
  std::filesystem::create_directory(Save("brimax.sav"));
  EXPECT_EQ(ReadProgressAtStartup(), TProgressLoad::ReadFailed);
  EXPECT_EQ(Recorder.Texts(), std::vector<std::string>{"セーブファイルの読込に失敗しました。"});
  EXPECT_EQ(Progress.LastOpenStage, 3);
  // A failed read regenerates nothing, so the folder is left where it was.
  EXPECT_TRUE(std::filesystem::is_directory(Save("brimax.sav")));
}

struct AreaCase {
  const char* Name;
  std::vector<int> ClearedBefore;
  int LastOpenBefore;
  int ExtraOpen;
  int Cleared;  // the stage cleared now
  int LastOpenAfter;
};

class AreaUnlocking : public SaveFilesTest, public ::testing::WithParamInterface<AreaCase> {};

TEST_P(AreaUnlocking, OpensTheNextAreasAndWritesTheFile) {
  const AreaCase& c = GetParam();
  SetDefaultProgress(Progress);
  for (int s : c.ClearedBefore) Progress.StageCleared[s] = 1;
  Progress.ClearCount = static_cast<std::uint8_t>(c.ClearedBefore.size());
  Progress.LastOpenStage = static_cast<std::uint8_t>(c.LastOpenBefore);
  Progress.ExtraOpen = static_cast<std::uint8_t>(c.ExtraOpen);
  // Stage numbers are one-based here: stage index Cleared is number Cleared+1.
  SaveStageCleared(static_cast<std::uint8_t>(c.Cleared + 1), 0);
  EXPECT_EQ(Progress.LastOpenStage, c.LastOpenAfter);
  EXPECT_EQ(Progress.StageCleared[c.Cleared], 1);
  EXPECT_EQ(Progress.ClearCount, c.ClearedBefore.size() + 1);
  // Reading the file back proves the clear was written.
  Progress = {};
  EXPECT_EQ(ReadProgressAtStartup(), TProgressLoad::Valid);
  EXPECT_EQ(Progress.LastOpenStage, c.LastOpenAfter);
}

// Both ends are included, so Range(0, 43) is the 44 stages before area 11.
std::vector<int> Range(int from, int to) {
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

// In LaterAreasAlreadyHoldClears, clearing 1 opens 4 to 7. That area holds the clear of 5, so 8 to
// 11 opens; that holds 9, so 12 to 15 opens, giving last open 15. Beyond area 11 the end stays at
// 49 unless the extra flag is set, which gives 54.
INSTANTIATE_TEST_SUITE_P(Cases, AreaUnlocking,
                         ::testing::Values(AreaCase{"LastStageOfFirstArea", {}, 3, 0, 3, 7},
                                           AreaCase{"FirstStageOfFirstArea", {}, 3, 0, 0, 7},
                                           AreaCase{"AreaNotAtTheEnd", {}, 7, 0, 2, 7},
                                           AreaCase{"LaterAreasAlreadyHoldClears", {5, 9}, 3, 0, 1, 15},
                                           AreaCase{"Area11CappedAtLastArea", Range(0, 43), 47, 0, 44, 49},
                                           AreaCase{"Area11WithExtraOpen", Range(0, 43), 47, 1, 44, 54},
                                           AreaCase{"LastAreaStaysTheEnd", Range(0, 47), 49, 0, 48, 49},
                                           AreaCase{"ExtraStage", Range(0, 49), 54, 1, 52, 54}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SaveFilesTest, SecondClearOnlyRechecksAchievements) {
  SetDefaultProgress(Progress);
  for (int s = 0; s < 4; ++s) Progress.StageCleared[s] = 1;
  Progress.ClearCount = 4;
  Progress.LastOpenStage = 7;
  // Number 2 is stage index 1, already cleared: no write and no new count, only the area
  // achievement.
  SaveStageCleared(2, 0);
  EXPECT_FALSE(std::filesystem::exists(Save("brimax.sav")));
  EXPECT_EQ(Progress.ClearCount, 4);
  EXPECT_EQ(UnlockedAchievements(), std::set<int>{acReviewArea});
}

TEST_F(SaveFilesTest, StageNumbersOutsideTheBuiltinStagesAreIgnored) {
  SetDefaultProgress(Progress);
  const auto before = ProgressToBytes(Progress);
  // 0 and anything above 55 name no built-in stage.
  for (int stageNo : {0, 56, 200, 255}) SaveStageCleared(static_cast<std::uint8_t>(stageNo), 0);
  EXPECT_EQ(ProgressToBytes(Progress), before);
  EXPECT_FALSE(std::filesystem::exists(Save("brimax.sav")));
}

TEST_F(SaveFilesTest, ExtraAreaOpensWithAtMostTenStagesLeft) {
  // With 40 cleared the extra area opens and with 39 it does not; only an opening sets the
  // achievement and writes the file.
  for (int cleared : {39, 40}) {
    SetDefaultProgress(Progress);
    Results = {};
    for (int s = 0; s < cleared; ++s) Progress.StageCleared[s] = 1;
    Progress.ClearCount = static_cast<std::uint8_t>(cleared);
    Progress.LastOpenStage = 49;
    OpenExtraArea(0);
    const bool opened = cleared == 40;
    EXPECT_EQ(Progress.ExtraOpen, opened ? 1 : 0) << cleared;
    EXPECT_EQ(Progress.LastOpenStage, opened ? 54 : 49) << cleared;
    EXPECT_EQ(MarkIsSet(mlAchievement, acOpenedExtraArea), opened) << cleared;
    EXPECT_EQ(std::filesystem::exists(Save("brimax.sav")), opened) << cleared;
  }
}

TEST_F(SaveFilesTest, ExtraAreaUnlockIsReportedWhenTheWriteFails) {
  SetDefaultProgress(Progress);
  for (int s = 0; s < 50; ++s) Progress.StageCleared[s] = 1;
  // The write fails, yet the area stays open in memory, the achievement is kept and the write
  // failure is the first message.
  RemoveSaveFolder();
  OpenExtraArea(0);
  EXPECT_EQ(Progress.ExtraOpen, 1);
  EXPECT_TRUE(MarkIsSet(mlAchievement, acOpenedExtraArea));
  ASSERT_GE(Recorder.Messages.size(), 1u);
  EXPECT_EQ(Recorder.Messages[0].Text, "セーブファイルの書込に失敗しました。");
}

TEST_F(SaveFilesTest, AreaAchievementsFollowTheClearedFlags) {
  SetDefaultProgress(Progress);
  for (int s : Range(4, 7)) Progress.StageCleared[s] = 1;    // area 1
  for (int s : Range(44, 47)) Progress.StageCleared[s] = 1;  // area 11
  Progress.StageCleared[48] = 1;
  // While a replay is watched nothing unlocks, even with areas complete.
  CheckAreaAchievements(kPlayModeReplay);
  EXPECT_TRUE(UnlockedAchievements().empty()) << "nothing while a replay is watched";
  CheckAreaAchievements(0);
  // Area 1 (4 to 7) and area 11 (44 to 47) are complete; 48 alone does not complete its area.
  EXPECT_EQ(UnlockedAchievements(), (std::set<int>{acSwitchArea, acTrialArea}));
  for (int s : Range(0, 54)) Progress.StageCleared[s] = 1;
  CheckAreaAchievements(2);  // a demonstration unlocks too
  std::set<int> all = {acLastArea, acExtraArea, acAllStagesCleared};
  // With every stage cleared, achievements 0 to 11 unlock as well as the last, extra and
  // all-stages ones.
  for (int a = 0; a <= 11; ++a) all.insert(a);
  EXPECT_EQ(UnlockedAchievements(), all);
  // The results count matches the marks set.
  EXPECT_EQ(Results.AchievementCount, all.size());
}

TEST_F(SaveFilesTest, ProgressReaderSurvivesCorruptFiles) {
  TFuzzRandom rnd{2};
  TProgressState good;
  SetDefaultProgress(good);
  good.StageCleared[0] = 1;
  good.LastOpenStage = 7;
  good.SaveCheck = ComputeSaveCheck(good);
  const auto goodBytes = ProgressToBytes(good);
  for (int round = 0; round < 400; ++round) {
    std::vector<std::uint8_t> b(goodBytes.begin(), goodBytes.end());
    // Each round cuts the good record, or pads it with zeros, to under 80 bytes, then sets up to
    // three bytes at random.
    b.resize(rnd.Below(80), 0);
    for (int n = rnd.Below(4); n > 0 && !b.empty(); --n) b[rnd.Below(b.size())] = rnd.Next();
    WriteBytes(Save("brimax.sav"), b);
    const TProgressLoad r = ReadProgressAtStartup();
    // The reader either accepts the file or regenerates it, and the state it leaves is always
    // valid.
    ASSERT_TRUE(r == TProgressLoad::Valid || r == TProgressLoad::Regenerated);
    ASSERT_TRUE(ProgressValid(Progress));
    // A random clear, numbered 0 to 55, is run on whatever was loaded; number 0 is ignored.
    SaveStageCleared(static_cast<std::uint8_t>(rnd.Below(56)), 0);
  }
}

}  // namespace
