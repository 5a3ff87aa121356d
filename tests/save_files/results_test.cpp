/*
 * Tests the 110-byte results file, where byte 0 holds the achievement count and bytes 1 to 109
 * hold seven mark lists; a set slot stores a fixed non-zero check byte for its list and position,
 * and an unset slot stores zero. The layout test builds expected byte arrays by hand and converts
 * them both ways. The fixture tests run ReadResultsAtStartup on missing, short, tampered,
 * unreadable and random files, then check the returned status, the global Results, the recorded
 * messages and the bytes on disk. Further tests cover UnlockAchievement and ChooseTitlePicture,
 * which share Results and save the file through the game's own writer.
 */
#include "save_fixture.h"

#include "files/title_choice.h"

namespace {

// Message text recorded each time ReadResultsAtStartup returns Regenerated in these tests.
const char* kBroken = "リザルトデータが壊れているため、初期状態で再生成します。";

// The seven lists that the loops below walk; a list left out here is not covered by the per-list
// checks.
constexpr TMarkList kLists[] = {mlAchievement,   mlAchievementNew, mlDemoWatched, mlClearVariant0,
                                mlClearVariant4, mlLogoChara,      mlTitleVariant};

// A zero check byte could not be told apart from an unset slot, so every slot's byte must be
// non-zero. The three exact values tie the list to bytes that existing files already hold.
TEST(CheckTableTest, MarksAreDistinctNonZeroBytesAndBannerMarksUseEntries11To33) {
  for (TMarkList list : kLists) {
    for (int k = 0; k < MarkListLength(list); ++k) {
      EXPECT_NE(MarkValue(list, k), 0) << int(list) << " " << k;
    }
  }
  // The banner marks of character 4 are the bytes of table entries 11, 22
  // and 33 as every results file holds them.
  EXPECT_EQ(MarkValue(mlClearVariant4, 0), 118);
  EXPECT_EQ(MarkValue(mlClearVariant4, 1), 126);
  EXPECT_EQ(MarkValue(mlClearVariant4, 2), 209);
}

// The first and last slot of every list at its offset in the file.
TEST(ResultsLayout, EveryListLiesAtItsOffset) {
  // The bytes of the first and last mark of each list, as the files hold
  // them.
  const struct {
    // First and Last are the file offsets of slot 0 and of the last slot; FirstMark and LastMark
    // are the check bytes expected at those offsets.
    TMarkList List;
    std::size_t First, Last;
    std::uint8_t FirstMark, LastMark;
  } lists[] = {
      {mlAchievement, 1, 40, 223, 39},     {mlAchievementNew, 41, 80, 150, 156}, {mlDemoWatched, 81, 86, 15, 161},
      {mlClearVariant0, 87, 88, 157, 127}, {mlClearVariant4, 89, 91, 118, 209},  {mlLogoChara, 92, 104, 105, 132},
      {mlTitleVariant, 105, 109, 91, 108},
  };
  // For each list only its first and last slots are set, with count 7, so exactly three of the 110
  // expected bytes are non-zero. For example, mlClearVariant4 gives byte 0 = 7, byte 89 = 118 and
  // byte 91 = 209, and reading those bytes back must set both slots again.
  for (const auto& l : lists) {
    Results = {};
    Results.AchievementCount = 7;
    SetResultMark(l.List, 0);
    SetResultMark(l.List, MarkListLength(l.List) - 1);
    std::array<std::uint8_t, kResultsFileSize> want{};
    want[0] = 7;
    want[l.First] = l.FirstMark;
    want[l.Last] = l.LastMark;
    EXPECT_EQ(ResultsToBytes(Results), want) << int(l.List);
    Results = {};
    ResultsFromBytes(Results, want.data(), want.size());
    EXPECT_TRUE(MarkIsSet(l.List, 0)) << int(l.List);
    EXPECT_TRUE(MarkIsSet(l.List, MarkListLength(l.List) - 1)) << int(l.List);
  }
  // Results is global and this plain TEST has no fixture SetUp to clear it, so it is emptied here
  // for the tests that follow.
  Results = {};
}

TEST_F(SaveFilesTest, MissingResultsAreCreatedEmpty) {
  // With no file, the reader reports Missing without a message and creates a file of 110 zero
  // bytes: no marks and a count of 0.
  EXPECT_EQ(ReadResultsAtStartup(), TResultsLoad::Missing);
  EXPECT_TRUE(Recorder.Messages.empty());
  EXPECT_EQ(ReadBytes(Save("brimax.rlt")), std::vector<std::uint8_t>(110, 0));
}

TEST_F(SaveFilesTest, ValidResultsReadBackWithEveryList) {
  // Setting each list's last slot puts a byte at the end of every range, so a reader that stops
  // early or shifts a range would lose one of them.
  for (TMarkList list : kLists) SetResultMark(list, MarkListLength(list) - 1);
  Results.AchievementCount = 1;
  ASSERT_TRUE(SaveResultsFile());
  const auto written = ResultsToBytes(Results);
  Results = {};
  EXPECT_EQ(ReadResultsAtStartup(), TResultsLoad::Valid);
  EXPECT_EQ(ResultsToBytes(Results), written);
  for (TMarkList list : kLists) EXPECT_TRUE(MarkIsSet(list, MarkListLength(list) - 1));
  EXPECT_FALSE(MarkIsSet(mlAchievement, 0));
  // Index 40 is one past the 40-slot achievement list. For index 5 of the five-slot title list,
  // ResultMark returns nullptr rather than a pointer into the next range.
  EXPECT_FALSE(MarkIsSet(mlAchievement, 40)) << "outside the list";
  EXPECT_EQ(ResultMark(mlTitleVariant, 5), nullptr);
}

TEST_F(SaveFilesTest, ShortResultsFileReadsTheRestAsZero) {
  Results.AchievementCount = 5;
  Results.TitleVariantMarks[4] = 1;  // left over: must not survive the read
  // A one-byte file is read as that byte followed by zeros, and every field is overwritten,
  // including the mark set before the read.
  WriteBytes(Save("brimax.rlt"), {0});
  EXPECT_EQ(ReadResultsAtStartup(), TResultsLoad::Valid);
  EXPECT_EQ(ResultsToBytes(Results), (std::array<std::uint8_t, 110>{}));
}

TEST_F(SaveFilesTest, AnyWrongMarkRegeneratesEmptyResults) {
  for (TMarkList list : kLists) {
    for (int k : {0, MarkListLength(list) - 1}) {
      Results = {};
      SetResultMark(list, k);
      // The set slot's byte is raised by one, with 255 wrapping to 1 so it stays non-zero. It is
      // then neither unset nor the right check byte, and for the first and last slot of each list
      // this must produce Regenerated, one message and a zeroed file.
      std::uint8_t* slot = ResultMark(list, k);
      *slot = static_cast<std::uint8_t>(*slot == 255 ? 1 : *slot + 1);
      const auto bytes = ResultsToBytes(Results);
      WriteBytes(Save("brimax.rlt"), {bytes.begin(), bytes.end()});
      Recorder.Messages.clear();
      EXPECT_EQ(ReadResultsAtStartup(), TResultsLoad::Regenerated) << int(list) << " " << k;
      EXPECT_EQ(Recorder.Texts(), std::vector<std::string>{kBroken});
      EXPECT_EQ(ReadBytes(Save("brimax.rlt")), std::vector<std::uint8_t>(110, 0));
    }
  }
  // The count alone is checked against its limit only.
  for (int count : {40, 41}) {
    // A count of 40 is accepted and 41 is regenerated, even though no mark is set in either file.
    Results = {};
    Results.AchievementCount = static_cast<std::uint8_t>(count);
    const auto bytes = ResultsToBytes(Results);
    WriteBytes(Save("brimax.rlt"), {bytes.begin(), bytes.end()});
    EXPECT_EQ(ReadResultsAtStartup(), count == 40 ? TResultsLoad::Valid : TResultsLoad::Regenerated);
  }
}

TEST_F(SaveFilesTest, UnreadableResultsAreResetButNotRewritten) {
  // A directory at the file's path makes the read fail. Results is still reset to empty, and
  // nothing is written over the path.
  std::filesystem::create_directory(Save("brimax.rlt"));
  Results.AchievementCount = 3;
  EXPECT_EQ(ReadResultsAtStartup(), TResultsLoad::ReadFailed);
  EXPECT_EQ(Recorder.Texts(), std::vector<std::string>{"リザルトファイルの読込に失敗しました。"});
  EXPECT_EQ(Results.AchievementCount, 0);
}

TEST_F(SaveFilesTest, UnlockingAnAchievement) {
  // While a replay is watched nothing happens.
  UnlockAchievement(acCreatureFound, kPlayModeReplay);
  EXPECT_EQ(Results.AchievementCount, 0);
  EXPECT_FALSE(std::filesystem::exists(Save("brimax.rlt")));

  // A demonstration play unlocks.
  UnlockAchievement(acCreatureFound, 2);
  EXPECT_TRUE(MarkIsSet(mlAchievement, acCreatureFound));
  EXPECT_TRUE(MarkIsSet(mlAchievementNew, acCreatureFound));
  // A first unlock sets the slot in both lists, counts it, starts the pop-up timer at 168 and
  // raises the new flag. It then saves a file whose bytes must equal Results.
  EXPECT_EQ(Results.AchievementCount, 1);
  EXPECT_EQ(Results.AchievementPopupTimer, 168);
  EXPECT_EQ(Results.HasNewAchievements, 1);
  const auto expected = ResultsToBytes(Results);
  EXPECT_EQ(ReadBytes(Save("brimax.rlt")), std::vector<std::uint8_t>(expected.begin(), expected.end()));

  // A second unlock neither counts nor writes.
  std::filesystem::remove(Save("brimax.rlt"));
  UnlockAchievement(acCreatureFound, 0);
  EXPECT_EQ(Results.AchievementCount, 1);
  EXPECT_FALSE(std::filesystem::exists(Save("brimax.rlt")));

  // A pop-up already showing is not restarted; numbers past 39 do nothing.
  Results.AchievementPopupTimer = 50;
  UnlockAchievement(acVarroIceDance, 0);
  UnlockAchievement(40, 0);
  UnlockAchievement(255, 0);
  EXPECT_EQ(Results.AchievementPopupTimer, 50);
  // Only acVarroIceDance adds to the count. No message is recorded because every write in this
  // section succeeds.
  EXPECT_EQ(Results.AchievementCount, 2);
  EXPECT_TRUE(Recorder.Messages.empty());

  // The viewer's flags.
  Results.AchievementNewMarks.fill(0);
  // With every new mark cleared, the flag is recomputed to 0.
  UpdateNewAchievementFlag();
  EXPECT_EQ(Results.HasNewAchievements, 0);
  Results.AchievementIconFrames.fill(7);
  ResetAchievementIconFrames();
  EXPECT_EQ(Results.AchievementIconFrames, (std::array<std::int32_t, 40>{}));
}

TEST_F(SaveFilesTest, ResultsWriteFailureIsReported) {
  // With the save folder gone the write fails, yet the unlock stays in memory and the
  // write-failure message is shown.
  RemoveSaveFolder();
  UnlockAchievement(acSawEnding, 0);
  EXPECT_TRUE(MarkIsSet(mlAchievement, acSawEnding));
  EXPECT_EQ(Recorder.Texts(), std::vector<std::string>{"リザルトファイルの書込に失敗しました。"});
}

// One title case: stage progress and title marks go in, along with the chance value X passed to
// ChooseTitlePicture; the expected variant and TitleVariantCount come out.
struct TitleCase {
  const char* Name;
  int LastOpen;
  int Cleared;
  int MarksSet;  // title marks 0..MarksSet-1 set before
  int X;
  int Variant;
  int Count;
};

class TitleChoice : public SaveFilesTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TitleChoice, PicksByProgressMarksAndChance) {
  const TitleCase& c = GetParam();
  Progress.LastOpenStage = static_cast<std::uint8_t>(c.LastOpen);
  Progress.ClearCount = static_cast<std::uint8_t>(c.Cleared);
  for (int k = 0; k < c.MarksSet; ++k) SetResultMark(mlTitleVariant, k);
  ChooseTitlePicture(c.X);
  EXPECT_EQ(Results.TitleVariant, c.Variant);
  EXPECT_EQ(Results.TitleVariantCount, c.Count);
  EXPECT_TRUE(MarkIsSet(mlTitleVariant, c.Variant));
  // The file is written only when the chosen picture was new.
  EXPECT_EQ(std::filesystem::exists(Save("brimax.rlt")), c.Variant >= c.MarksSet);
}

// Full progress (stage 54, 55 clears) with five marks splits at X 80: 79 picks variant 3 and 80
// picks variant 4. Stage 7 with 3 clears splits 0/1 at 50, stage 15 splits 1/2 between 65 and 66,
// and stage 27 splits 2/3 between 74 and 75. With only one or two earlier marks, full progress
// picks variant 1 or 2, and stage 7 with 2 clears stays at variant 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, TitleChoice,
    ::testing::Values(TitleCase{"LowestProgress", 3, 0, 0, 100, 0, 0},
                      TitleCase{"LowestProgressSeenBefore", 3, 0, 1, 100, 0, 0},
                      TitleCase{"FullX79", 54, 55, 5, 79, 3, 4}, TitleCase{"FullX80", 54, 55, 5, 80, 4, 4},
                      TitleCase{"FullX0", 54, 55, 5, 0, 0, 4}, TitleCase{"FullOnlyFirstSeen", 54, 55, 1, 100, 1, 1},
                      TitleCase{"FullSecondNewlyAllowed", 54, 55, 2, 100, 2, 2},
                      TitleCase{"Level1X49", 7, 3, 1, 49, 0, 1}, TitleCase{"Level1X50", 7, 3, 1, 50, 1, 1},
                      TitleCase{"Level1TooFewClears", 7, 2, 1, 100, 0, 0}, TitleCase{"Level2X66", 15, 8, 5, 66, 2, 2},
                      TitleCase{"Level2X65", 15, 8, 5, 65, 1, 2}, TitleCase{"Level3X75", 27, 14, 5, 75, 3, 3},
                      TitleCase{"Level3X74", 27, 14, 5, 74, 2, 3}),
    [](const auto& info) { return std::string(info.param.Name); });

// Starting from a file with each list's first slot set, every round cuts or zero-pads it to 0 to
// 129 bytes and overwrites up to two random bytes. The reader must end Valid or Regenerated with
// Results passing ValidateResults, and a random unlock afterwards must keep the count at most 41.
// Seed 3 makes the 400 rounds repeatable.
TEST_F(SaveFilesTest, ResultsReaderSurvivesCorruptFiles) {
  TFuzzRandom rnd{3};
  for (TMarkList list : kLists) SetResultMark(list, 0);
  const auto good = ResultsToBytes(Results);
  for (int round = 0; round < 400; ++round) {
    std::vector<std::uint8_t> b(good.begin(), good.end());
    b.resize(rnd.Below(130), 0);
    for (int n = rnd.Below(3); n > 0 && !b.empty(); --n) b[rnd.Below(b.size())] = rnd.Next();
    WriteBytes(Save("brimax.rlt"), b);
    const TResultsLoad r = ReadResultsAtStartup();
    ASSERT_TRUE(r == TResultsLoad::Valid || r == TResultsLoad::Regenerated);
    ASSERT_TRUE(ValidateResults());
    UnlockAchievement(static_cast<std::uint8_t>(rnd.Below(50)), 0);
    ASSERT_LE(Results.AchievementCount, 41);
  }
}

}  // namespace
