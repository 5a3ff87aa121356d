// The second set of kept files, written on 2026-12-15 (files/fields.*):
// settings, a stage file, the other edition's stage file and a replay in
// which neighbouring fields hold different values wherever their ranges
// allow. A reader and a writer that both swapped two neighbouring fields
// would still read and write the first set back unchanged where those
// fields hold the same value; here every such swap changes what is read.
//
// As with the first set: never make these files again to fit new code. The
// key bytes are written out by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/settings.h"
#include "files/stage_files.h"
#include "save_files/save_fixture.h"
#include "support/run_folder.h"

namespace {

std::string KeptPath(const std::string& name) { return harness::SourcePath("tests/kept_files/files/" + name); }

std::vector<std::uint8_t> Kept(const std::string& name) {
  std::ifstream f(KeptPath(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> Bytes(const std::vector<std::uint8_t>& b, std::size_t from, std::size_t to) {
  return {b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(to)};
}

using KeptFieldsTest = SaveFilesTest;

// Settings: the flags alternate around the reply option 2.

TEST_F(KeptFieldsTest, SettingsWithNeighboursApartReadAndWriteBack) {
  const std::vector<std::uint8_t> kept = Kept("fields.cfg");
  ASSERT_EQ(kept.size(), 44u);
  EXPECT_EQ(Bytes(kept, 0, 13), (std::vector<std::uint8_t>{5, 8, 3, 6, 1, 2, 1, 0, 1, 0, 1, 0, 1}));
  // "ぺコー" in Shift-JIS, then zeros.
  EXPECT_EQ(Bytes(kept, 13, 20), (std::vector<std::uint8_t>{0x82, 0xd8, 0x83, 0x52, 0x81, 0x5b, 0}));

  const std::filesystem::path path = Save("brimax.cfg");
  WriteBytes(path, kept);
  TSettingsState s;
  ASSERT_EQ(LoadSettingsFile(s, path.string(), GameSettingsMessages()), TSettingsLoad::Valid);
  EXPECT_TRUE(Recorder.Messages.empty());
  EXPECT_EQ(s.JoyButton, (std::array<std::uint8_t, 4>{5, 8, 3, 6}));
  EXPECT_EQ(s.UseJoystick, 1);
  EXPECT_EQ(s.ReplayAskOption, 2);
  EXPECT_EQ(s.SoundMode, 1);
  EXPECT_EQ(s.FullScreenAtStart, 0);
  EXPECT_EQ(s.AutoLoadLastFile, 1);
  EXPECT_EQ(s.EditorAutoLoad, 0);
  EXPECT_EQ(s.DisableComposition, 1);
  EXPECT_EQ(s.FullScreenByDisplayMode, 0);
  EXPECT_EQ(s.UseStoredName, 1);
  EXPECT_EQ(PlayerNameText(s), "ぺコー");

  ASSERT_TRUE(WriteSettingsFile(s, Save("again.cfg").string()));
  EXPECT_EQ(ReadBytes(Save("again.cfg")), kept);
}

// A stage file: bytes 300-309 and 314-324 hold 21 attributes, each unlike
// the ones beside it.

TEST(KeptFields, StageFileWithNeighboursApartReadsAndWritesBack) {
  const std::vector<std::uint8_t> kept = Kept("fields.tvm");
  ASSERT_EQ(kept.size(), 418u);
  // BackVariant, BlockVariant, LadderVariant, IceVariant, ForbiddenFloorVariant,
  // KeyVariant, BalloonVariant, BarrierVariant, MusicNo, StartFacing.
  EXPECT_EQ(Bytes(kept, 300, 310), (std::vector<std::uint8_t>{10, 11, 6, 4, 1, 3, 5, 2, 19, 1}));
  EXPECT_EQ(Bytes(kept, 310, 314), (std::vector<std::uint8_t>{0x0b, 0x94, 0x04, 0x7d}));  // the clear certificate
  // StageCharacter, BackType, BlockType, ConveyorVariant, MagicBallVariant,
  // OnOffVariant, RopeLadderVariant, SwitchVariant, SealedFloorVariant,
  // UpdraftVariant, ConveyorReverserVariant.
  EXPECT_EQ(Bytes(kept, 314, 325), (std::vector<std::uint8_t>{3, 9, 5, 8, 4, 12, 6, 2, 1, 17, 0}));
  EXPECT_EQ(Bytes(kept, 384, 387), (std::vector<std::uint8_t>{0, 7, 0x82}));  // phrase's end, CloudVariant, maker
  EXPECT_EQ(kept[417], 0xc0);

  TStageFileData data;
  ASSERT_EQ(ReadStageFile(KeptPath("fields.tvm"), data), TFileRead::Ok);
  const TStageAttr& a = data.Attr;
  const std::vector<int> read = {a.BackVariant,        a.BlockVariant,          a.LadderVariant,
                                 a.IceVariant,         a.ForbiddenFloorVariant, a.KeyVariant,
                                 a.BalloonVariant,     a.BarrierVariant,        a.MusicNo,
                                 a.StartFacing,        a.StageCharacter,        a.BackType,
                                 a.BlockType,          a.ConveyorVariant,       a.MagicBallVariant,
                                 a.OnOffVariant,       a.RopeLadderVariant,     a.SwitchVariant,
                                 a.SealedFloorVariant, a.UpdraftVariant,        a.ConveyorReverserVariant,
                                 a.CloudVariant};
  EXPECT_EQ(read, (std::vector<int>{10, 11, 6, 4, 1, 3, 5, 2, 19, 1, 3, 9, 5, 8, 4, 12, 6, 2, 1, 17, 0, 7}));
  EXPECT_EQ(data.ClearCert, 0x7d04940b);  // still counts as cleared
  EXPECT_EQ(data.ClearableMark, 0xc0);
  EXPECT_EQ(FieldToText(data.StagePhrase), "となりどうし");
  EXPECT_EQ(FieldToText(data.Maker), "ぺコー");
  EXPECT_EQ(data.Map, DecodeStageFile(Kept("cleared.tvm")).Map);
  EXPECT_EQ(EncodeStageFile(data, TMarkByte::Always), kept);
}

// The other edition's file: its ten attributes within its own ranges, block
// variant 3 (block type 7 in the game).

TEST(KeptFields, OtherEditionsFileWithNeighboursApartReadsAndWritesBack) {
  const std::vector<std::uint8_t> kept = Kept("fields.vdm");
  ASSERT_EQ(kept.size(), 314u);
  EXPECT_EQ(Bytes(kept, 300, 314), (std::vector<std::uint8_t>{2, 3, 6, 4, 1, 3, 5, 2, 7, 0, 1, 0, 0, 0}));

  TStageFileData data;
  TVdmFileData vdm;
  ASSERT_EQ(ReadVdmFile(KeptPath("fields.vdm"), data, &vdm), TFileRead::Ok);
  const TStageAttr& a = data.Attr;
  const std::vector<int> read = {
      a.BackVariant, a.BlockType,      a.BlockVariant,   a.LadderVariant, a.IceVariant, a.ForbiddenFloorVariant,
      a.KeyVariant,  a.BalloonVariant, a.BarrierVariant, a.MusicNo,       a.StartFacing};
  EXPECT_EQ(read, (std::vector<int>{2, 7, 0, 6, 4, 1, 3, 5, 2, 19, 0}));
  EXPECT_EQ(data.ClearCert, 1);  // cleared
  EXPECT_EQ(data.Map, DecodeStageFile(Kept("cleared.tvm")).Map);
  EXPECT_EQ(EncodeVdmFile(vdm), kept);
  // Written back from the game's own values, as the converter and the
  // editor write it.
  EXPECT_EQ(EncodeVdmFile(GameStageToVdm(data.Map, data.Attr, 1)), kept);
}

// A replay of the stage file's stage: the stage block as in the stage file
// (the character played, 4, at 314), the cloud, the start latch and the
// names after it.

TEST(KeptFields, ReplayWithNeighboursApartReadsAndWritesBack) {
  const std::vector<std::uint8_t> kept = Kept("fields.rpy");
  ASSERT_EQ(kept.size(), 477u);  // 4 * 5 + 457
  // The last entry's index, then each entry's keys and run.
  EXPECT_EQ(Bytes(kept, 0, 24), (std::vector<std::uint8_t>{3,    0,    0,    0,         //
                                                           0x00, 4,    0,    0, 0,      //
                                                           0x02, 37,   0,    0, 0,      //
                                                           0x12, 9,    0,    0, 0,      //
                                                           0x10, 0x00, 0x7d, 0, 0}));   // the end mark
  EXPECT_EQ(Bytes(kept, 24, 28), (std::vector<std::uint8_t>{0x67, 0x45, 0x23, 0x01}));  // the random seed
  const std::size_t block = 28;
  EXPECT_EQ(Bytes(kept, block + 300, block + 310), (std::vector<std::uint8_t>{10, 11, 6, 4, 1, 3, 5, 2, 19, 1}));
  EXPECT_EQ(Bytes(kept, block + 310, block + 314), (std::vector<std::uint8_t>{0x30, 0x8b, 0xd7, 0x48}));
  EXPECT_EQ(Bytes(kept, block + 314, block + 325), (std::vector<std::uint8_t>{4, 9, 5, 8, 4, 12, 6, 2, 1, 17, 0}));
  // The caption's end, CloudVariant, the start latch, the maker.
  EXPECT_EQ(Bytes(kept, 24 + 388, 24 + 392), (std::vector<std::uint8_t>{0, 7, 1, 0x82}));
  EXPECT_EQ(Bytes(kept, 24 + 421, 24 + 423), (std::vector<std::uint8_t>{0, 0x83}));  // the maker's end, the player

  TReplayFileData replay;
  ASSERT_EQ(ReadReplayFile(KeptPath("fields.rpy"), replay), TFileRead::Ok);
  EXPECT_EQ(replay.LastEntry, 3);
  EXPECT_EQ(replay.Keys, (std::vector<std::uint8_t>{0x00, 0x02, 0x12, 0x10}));
  EXPECT_EQ(replay.Runs, (std::vector<std::int32_t>{4, 37, 9, 32000}));
  EXPECT_EQ(replay.RandomSeed, 0x1234567);
  EXPECT_EQ(replay.ReplayCert, 0x48d78b30);
  const TStageAttr& a = replay.Attr;
  const std::vector<int> read = {a.BackVariant,        a.BlockVariant,          a.LadderVariant,
                                 a.IceVariant,         a.ForbiddenFloorVariant, a.KeyVariant,
                                 a.BalloonVariant,     a.BarrierVariant,        a.MusicNo,
                                 a.StartFacing,        a.StageCharacter,        a.BackType,
                                 a.BlockType,          a.ConveyorVariant,       a.MagicBallVariant,
                                 a.OnOffVariant,       a.RopeLadderVariant,     a.SwitchVariant,
                                 a.SealedFloorVariant, a.UpdraftVariant,        a.ConveyorReverserVariant,
                                 a.CloudVariant};
  EXPECT_EQ(read, (std::vector<int>{10, 11, 6, 4, 1, 3, 5, 2, 19, 1, 4, 9, 5, 8, 4, 12, 6, 2, 1, 17, 0, 7}));
  EXPECT_EQ(replay.StartLatch, 1);
  EXPECT_EQ(FieldToText(replay.Caption), "となりどうし");
  EXPECT_EQ(FieldToText(replay.Maker), "ぺコー");
  EXPECT_EQ(FieldToText(replay.Player), "トヴァリア");
  EXPECT_EQ(replay.Map, DecodeStageFile(Kept("cleared.tvm")).Map);
  EXPECT_EQ(EncodeReplayFile(replay), kept);
}

}  // namespace
