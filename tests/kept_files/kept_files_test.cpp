// Files the game wrote on 2026-12-14, kept for good in files/: progress,
// results, settings, folder memory, stage files of both editions, a replay
// and the built-in stages file. Players have files like these on their
// disks; every later build must read them as that day's build did and write
// the same state back to the same bytes.
//
// A change that breaks one of these tests breaks the players' own files:
// never make the kept files again to fit new code. The key bytes below are
// written out by hand (not computed by the code under test), so that a
// changed table, weight or layout cannot agree with itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "files/builtin_stages.h"
#include "files/integrity.h"
#include "files/stage_files.h"
#include "save_files/save_fixture.h"
#include "support/needs.h"
#include "support/run_folder.h"

namespace {

std::string KeptPath(const std::string& name) { return harness::SourcePath("tests/kept_files/files/" + name); }

std::vector<std::uint8_t> Kept(const std::string& name) {
  std::ifstream f(KeptPath(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::int32_t I32At(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
                                   static_cast<std::uint32_t>(b[at + 2]) << 16 |
                                   static_cast<std::uint32_t>(b[at + 3]) << 24);
}

class KeptFilesTest : public SaveFilesTest {
 protected:
  // Puts a kept file into the save folder of the test's program folder.
  void PutSave(const std::string& name) { WriteBytes(Save(name), Kept(name)); }
};

// ---------------------------------------------------------------------------
// Progress: stages 0-5 and 9-11 cleared, in that order.

TEST_F(KeptFilesTest, ProgressReadsAndWritesAsOnTheDayItWasSaved) {
  const std::vector<std::uint8_t> kept = Kept("brimax.sav");
  ASSERT_EQ(kept.size(), 63u);
  EXPECT_EQ(kept[0], 15);  // LastOpenStage: areas 0-3 open
  EXPECT_EQ(kept[57], 9);  // ClearCount
  EXPECT_EQ(kept[58], 0);  // ExtraOpen
  // The check value: the weighted sum 1046568 plus check-table entry 10
  // (195), the entry that the check byte of these clears selects.
  EXPECT_EQ(I32At(kept, 59), 1046763);

  PutSave("brimax.sav");
  EXPECT_EQ(ReadProgressAtStartup(), TProgressLoad::Valid);
  EXPECT_TRUE(Recorder.Messages.empty());
  const std::set<int> cleared = {0, 1, 2, 3, 4, 5, 9, 10, 11};
  for (int s = 0; s < 56; ++s) EXPECT_EQ(Progress.StageCleared[s], cleared.count(s) ? 1 : 0) << s;
  EXPECT_EQ(Progress.LastOpenStage, 15);
  EXPECT_EQ(Progress.ClearCount, 9);
  EXPECT_EQ(Progress.ExtraOpen, 0);

  // The same state written again is the same file.
  std::filesystem::remove(Save("brimax.sav"));
  ASSERT_TRUE(WriteProgressFile());
  EXPECT_EQ(ReadBytes(Save("brimax.sav")), kept);
}

// ---------------------------------------------------------------------------
// Results: three achievements (the first already seen in the viewer) and
// marks of every list.

TEST_F(KeptFilesTest, ResultsReadAndWriteAsOnTheDayTheyWereSaved) {
  const std::vector<std::uint8_t> kept = Kept("brimax.rlt");
  ASSERT_EQ(kept.size(), 110u);
  const struct {
    std::size_t at;
    std::uint8_t mark;
  } marks[] = {
      {0, 3},      // AchievementCount
      {1, 223},    // achievement 0 (table entry 17)
      {19, 228},   // achievement 18 (entry 107)
      {22, 222},   // achievement 21 (entry 122)
      {41, 0},     // achievement 0 no longer new
      {59, 108},   // achievement 18 new (entry 155)
      {62, 50},    // achievement 21 new (entry 164)
      {81, 15},    // demonstration 1 watched (entry 40)
      {82, 0},     //
      {83, 71},    // demonstration 3 watched (entry 98)
      {86, 161},   // demonstration 6 watched (entry 185)
      {88, 127},   // clear banner 1 of character 0 (entry 219)
      {91, 209},   // clear banner 3 of character 4 (entry 33)
      {92, 105},   // logo character 0 (entry 60)
      {99, 229},   // logo character 7 (entry 151)
      {104, 132},  // logo character 12 (entry 216)
      {105, 91},   // title picture 0 (entry 7)
      {106, 197},  // title picture 1 (entry 44)
      {107, 0},    //
  };
  for (const auto& m : marks) EXPECT_EQ(kept[m.at], m.mark) << "byte " << m.at;

  PutSave("brimax.rlt");
  EXPECT_EQ(ReadResultsAtStartup(), TResultsLoad::Valid);
  EXPECT_TRUE(Recorder.Messages.empty());
  EXPECT_EQ(Results.AchievementCount, 3);
  const struct {
    TMarkList list;
    std::set<int> set;
  } lists[] = {
      {mlAchievement, {0, 18, 21}}, {mlAchievementNew, {18, 21}}, {mlDemoWatched, {0, 2, 5}}, {mlClearVariant0, {1}},
      {mlClearVariant4, {2}},       {mlLogoChara, {0, 7, 12}},    {mlTitleVariant, {0, 1}},
  };
  for (const auto& l : lists)
    for (int k = 0; k < MarkListLength(l.list); ++k)
      EXPECT_EQ(MarkIsSet(l.list, k), l.set.count(k) == 1) << "list " << int(l.list) << " slot " << k;

  std::filesystem::remove(Save("brimax.rlt"));
  ASSERT_TRUE(SaveResultsFile());
  EXPECT_EQ(ReadBytes(Save("brimax.rlt")), kept);
}

// ---------------------------------------------------------------------------
// Settings: every field that has a choice away from its default, a stored
// name.

TEST_F(KeptFilesTest, SettingsReadAndWriteAsOnTheDayTheyWereSaved) {
  const std::vector<std::uint8_t> kept = Kept("brimax.cfg");
  ASSERT_EQ(kept.size(), 44u);
  const std::vector<std::uint8_t> head = {2, 1, 4, 3, 0, 1, 1, 1, 1, 1, 0, 0, 1};
  EXPECT_EQ(std::vector<std::uint8_t>(kept.begin(), kept.begin() + 13), head);
  // "トヴァリア" in Shift-JIS, then zeros.
  const std::vector<std::uint8_t> name = {0x83, 0x67, 0x83, 0x94, 0x83, 0x40, 0x83, 0x8a, 0x83, 0x41, 0};
  EXPECT_EQ(std::vector<std::uint8_t>(kept.begin() + 13, kept.begin() + 24), name);

  PutSave("brimax.cfg");
  TSettingsState s;
  EXPECT_EQ(LoadSettingsFile(s, Save("brimax.cfg").string(), GameSettingsMessages()), TSettingsLoad::Valid);
  EXPECT_TRUE(Recorder.Messages.empty());
  EXPECT_EQ(s.JoyButton, (std::array<std::uint8_t, 4>{2, 1, 4, 3}));
  EXPECT_EQ(s.UseJoystick, 0);
  EXPECT_EQ(s.ReplayAskOption, 1);
  EXPECT_EQ(s.SoundMode, 1);
  EXPECT_EQ(s.FullScreenAtStart, 1);
  EXPECT_EQ(s.AutoLoadLastFile, 1);
  EXPECT_EQ(s.EditorAutoLoad, 1);
  EXPECT_EQ(s.DisableComposition, 0);
  EXPECT_EQ(s.FullScreenByDisplayMode, 0);
  EXPECT_EQ(s.UseStoredName, 1);
  EXPECT_EQ(PlayerNameText(s), "トヴァリア");

  ASSERT_TRUE(WriteSettingsFile(s, Save("again.cfg").string()));
  EXPECT_EQ(ReadBytes(Save("again.cfg")), kept);
}

// ---------------------------------------------------------------------------
// Folder memory: the reload path was forgotten, its old text is left behind
// the terminator.

TEST_F(KeptFilesTest, FolderMemoryReadsAndWritesAsOnTheDayItWasSaved) {
  const std::vector<std::uint8_t> kept = Kept("brimax.str");
  ASSERT_EQ(kept.size(), 3072u);
  const std::string replay = "/home/player/";
  EXPECT_TRUE(std::equal(replay.begin(), replay.end(), kept.begin()));
  // "リプレイ" in Shift-JIS, then the terminator.
  const std::vector<std::uint8_t> tail = {0x83, 0x8a, 0x83, 0x76, 0x83, 0x8c, 0x83, 0x43, 0};
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), kept.begin() + 13));
  EXPECT_EQ(kept[1024 + 19], 0);  // after "/home/player/stages"
  EXPECT_EQ(kept[2048], 0);       // the reload path is empty...
  EXPECT_EQ(kept[2049], 'h');     // ...with the old path behind it

  PutSave("brimax.str");
  EXPECT_EQ(ReadFolderMemoryAtStartup(), TFolderMemoryLoad::Read);
  EXPECT_TRUE(Recorder.Messages.empty());
  EXPECT_EQ(FolderMemory.ReplayFolder.Text, "/home/player/リプレイ");
  EXPECT_EQ(FolderMemory.OpenFolder.Text, "/home/player/stages");
  EXPECT_EQ(FolderMemory.ReloadPath.Text, "");

  std::filesystem::remove(Save("brimax.str"));
  ASSERT_TRUE(WriteGameFolderMemory());
  EXPECT_EQ(ReadBytes(Save("brimax.str")), kept);
}

// ---------------------------------------------------------------------------
// Stage files made from built-in stage 0: one cleared, one clearable, and
// the other edition's file of the same stage, cleared.

TEST_F(KeptFilesTest, StageFilesReadAndWriteAsOnTheDayTheyWereSaved) {
  const std::vector<std::uint8_t> cleared = Kept("cleared.tvm");
  const std::vector<std::uint8_t> clearable = Kept("clearable.tvm");
  ASSERT_EQ(cleared.size(), 418u);
  ASSERT_EQ(clearable.size(), 418u);
  EXPECT_EQ(cleared[20 * 11 + 1], tcStart);
  EXPECT_EQ(cleared[20 * 10 + 15], tcGoal);
  EXPECT_EQ(cleared[308], 14);                 // MusicNo
  EXPECT_EQ(cleared[314], 1);                  // StageCharacter
  EXPECT_EQ(I32At(cleared, 310), 0x7d04940b);  // the clear certificate of this map
  EXPECT_EQ(I32At(clearable, 310), 0);
  EXPECT_EQ(cleared[417], 0xc0);  // the clearable mark of this map
  EXPECT_EQ(clearable[417], 0xc0);

  TStageFileData data;
  ASSERT_EQ(ReadStageFile(KeptPath("cleared.tvm"), data), TFileRead::Ok);
  EXPECT_EQ(data.ClearCert, 0x7d04940b);  // still counts as cleared
  EXPECT_EQ(data.ClearableMark, 0xc0);
  EXPECT_EQ(data.Attr.StageCharacter, 1);
  EXPECT_EQ(data.Attr.MusicNo, 14);
  EXPECT_EQ(FieldToText(data.StagePhrase), "はじめの一歩");
  EXPECT_EQ(FieldToText(data.Maker), "ぺコー");
  EXPECT_EQ(EncodeStageFile(data, TMarkByte::Always), cleared);
  EXPECT_EQ(EncodeStageFile(data, TMarkByte::WhenValid), cleared);
  const TFileMap map = data.Map;

  ASSERT_EQ(ReadStageFile(KeptPath("clearable.tvm"), data), TFileRead::Ok);
  EXPECT_EQ(data.ClearCert, 0);
  EXPECT_EQ(data.ClearableMark, 0xc0);  // still counts as clearable
  EXPECT_EQ(data.Map, map);
  EXPECT_EQ(EncodeStageFile(data, TMarkByte::WhenValid), clearable);

  const std::vector<std::uint8_t> vdmBytes = Kept("cleared.vdm");
  ASSERT_EQ(vdmBytes.size(), 314u);
  EXPECT_EQ(vdmBytes[308], 2);  // MusicNo 14 as the other edition numbers it
  EXPECT_EQ(I32At(vdmBytes, 310), 1);
  TVdmFileData vdm;
  ASSERT_EQ(ReadVdmFile(KeptPath("cleared.vdm"), data, &vdm), TFileRead::Ok);
  EXPECT_EQ(data.Map, map);
  EXPECT_EQ(data.ClearCert, 1);  // cleared
  EXPECT_EQ(data.Attr.MusicNo, 14);
  EXPECT_EQ(data.Attr.StageCharacter, 2);
  EXPECT_EQ(EncodeVdmFile(vdm), vdmBytes);
}

// ---------------------------------------------------------------------------
// A replay of that stage: five log entries ending in the end mark.

TEST_F(KeptFilesTest, ReplayReadsAndWritesAsOnTheDayItWasSaved) {
  const std::vector<std::uint8_t> kept = Kept("replay.rpy");
  ASSERT_EQ(kept.size(), 482u);  // 5 * 5 + 457
  EXPECT_EQ(I32At(kept, 0), 4);
  EXPECT_EQ(kept[9], 0x02);                      // entry 1: Right...
  EXPECT_EQ(I32At(kept, 10), 40);                // ...for 40 frames
  EXPECT_EQ(I32At(kept, 25), 32000);             // the end mark
  EXPECT_EQ(I32At(kept, 29), 173);               // the random seed
  EXPECT_EQ(I32At(kept, 33 + 310), 0x48d78b30);  // the replay certificate of the map
  EXPECT_EQ(kept[33 + 314], 4);                  // the character played
  EXPECT_EQ(kept[29 + 390], 1);                  // the start latch

  TReplayFileData replay;
  ASSERT_EQ(ReadReplayFile(KeptPath("replay.rpy"), replay), TFileRead::Ok);
  EXPECT_EQ(replay.LastEntry, 4);
  EXPECT_EQ(replay.Keys, (std::vector<std::uint8_t>{0x00, 0x02, 0x12, 0x00, 0x00}));
  EXPECT_EQ(replay.Runs, (std::vector<std::int32_t>{3, 40, 12, 25, 32000}));
  EXPECT_EQ(replay.RandomSeed, 173);
  EXPECT_EQ(replay.ReplayCert, 0x48d78b30);  // still a replay of a play that reached the goal
  EXPECT_EQ(replay.Attr.StageCharacter, 4);
  EXPECT_EQ(replay.StartLatch, 1);
  EXPECT_EQ(FieldToText(replay.Caption), "はじめの一歩");
  EXPECT_EQ(FieldToText(replay.Maker), "ぺコー");
  EXPECT_EQ(FieldToText(replay.Player), "トヴァリア");
  EXPECT_EQ(replay.Map, DecodeStageFile(Kept("cleared.tvm")).Map);
  EXPECT_EQ(EncodeReplayFile(replay), kept);
}

// ---------------------------------------------------------------------------
// The built-in stages file.

// The built-in stages file is the one kept file that is made again, and
// only on purpose: it holds the game's own stages, not a player's file, so a
// stage changed on purpose comes with the built map.dat copied in here in
// the same change (cp <build>/brimaxdata/map.dat tests/kept_files/files/).
// The built file must then equal it in every byte of every slot: a stage
// changed by accident, or a change in how the stages are stored, fails here.

TEST(KeptMapData, CellsOfStageZeroDecodeByHand) {
  const std::vector<std::uint8_t> kept = Kept("map.dat");
  ASSERT_EQ(kept.size(), 18032u);
  // Cell (c, r) of slot 0 is p = 20r + c; it is stored at check-table entry
  // p (for p < 256) as code * divisor + offset, where the offset is
  // (101 + 11c + 17c^2 + 7rc) mod (101 + (3r + 5c) mod 56) and the divisor
  // 1 + (11r + 3c) mod 3.
  const struct {
    std::size_t at;
    std::uint8_t stored;
    const char* what;
  } cells[] = {
      {18, 1, "(0, 0): wall, entry 0 = 18, offset 0, divisor 1"},
      {152, 118, "(9, 0): wall, entry 9 = 152, offset 1577 mod 146 = 117, divisor 1"},
      {195, 100, "(10, 0): wall, entry 10 = 195, offset 1911 mod 151 = 99, divisor 1"},
      {63, 75, "(1, 11): start 4, entry 221 = 63, offset 206 mod 139 = 67, divisor 2"},
      {129, 89, "(15, 10): goal 16, entry 215 = 129, offset 5141 mod 150 = 41, divisor 3"},
      {210, 66, "(9, 11): balloon 5, entry 229 = 210, offset 2270 mod 123 = 56, divisor 2"},
  };
  for (const auto& c : cells) EXPECT_EQ(kept[c.at], c.stored) << c.what;
  // Attribute tables j at 16800 + 56j, slot 0 first: KeyVariant (j 9) 4,
  // MusicNo (j 19) 0, CloudVariant (j 21) 5.
  EXPECT_EQ(kept[16800 + 56 * 9], 4);
  EXPECT_EQ(kept[16800 + 56 * 19], 0);
  EXPECT_EQ(kept[16800 + 56 * 21], 5);

  auto stages = std::make_unique<TBuiltinStageData>();
  ASSERT_TRUE(DecodeMapData(kept, *stages));
  EXPECT_EQ(CellMapToFileMap(stages->Stages[0]), DecodeStageFile(Kept("cleared.tvm")).Map);
  EXPECT_EQ(stages->Attrs[21][0], 0);  // StartFacing, memory order
  EXPECT_EQ(stages->Attrs[19][0], 5);  // CloudVariant, memory order
}

TEST(KeptMapData, TheBuiltFileIsTheKeptOneByteForByte) {
  const std::vector<std::uint8_t> kept = Kept("map.dat");
  std::ifstream f(harness::BinaryPath("brimaxdata/map.dat"), std::ios::binary);
  if (!f) BRIMAX_MISSING(harness::Need::Data) << "map.dat not built";
  const std::vector<std::uint8_t> built{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  ASSERT_EQ(built.size(), kept.size());
  ASSERT_EQ(built.size(), MapDataSize);
  // Byte for byte, each difference named by the slot or table it lies in.
  std::vector<int> slotOfByte(MapDataSize, -1);
  for (int p = 0; p < 300 * BuiltinStageSlots; ++p) slotOfByte[MapDataPosition(static_cast<std::size_t>(p))] = p / 300;
  int differing = 0;
  for (std::size_t at = 0; at < MapDataSize; ++at) {
    if (built[at] == kept[at]) continue;
    if (++differing > 20) continue;
    if (at >= MapDataCellBytes)
      ADD_FAILURE() << "byte " << at << ": attribute table " << (at - MapDataCellBytes) / BuiltinStageSlots << ", slot "
                    << (at - MapDataCellBytes) % BuiltinStageSlots;
    else
      ADD_FAILURE() << "byte " << at << ": cells of slot " << slotOfByte[at];
  }
  EXPECT_EQ(differing, 0);
  // Both decode, to the same stages.
  auto a = std::make_unique<TBuiltinStageData>();
  auto b = std::make_unique<TBuiltinStageData>();
  ASSERT_TRUE(DecodeMapData(kept, *a));
  ASSERT_TRUE(DecodeMapData(built, *b));
  for (int s = 0; s < BuiltinStagesChecked; ++s) EXPECT_EQ(a->Stages[s], b->Stages[s]) << "slot " << s;
}

}  // namespace
