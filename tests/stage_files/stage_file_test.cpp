// The stage file, the other edition's stage file and the replay file:
// layouts, certificates, validity and reading and writing by path.
#include <gtest/gtest.h>

#include <filesystem>

#include "files/atomic_write.h"
#include "files/integrity.h"
#include "files/stage_files.h"
#include "helpers.h"

namespace {

// Distinct values within each group of the file, so that a swapped field
// shows.
TStageAttr DistinctAttr() {
  // Bytes 310-313, between the two groups below, hold the clear certificate as a little-endian
  // int32.
  TStageAttr a;
  // Bytes 300-309.
  a.BackVariant = 7;
  a.BlockVariant = 8;
  a.LadderVariant = 6;
  a.IceVariant = 3;
  a.ForbiddenFloorVariant = 1;
  a.KeyVariant = 4;
  a.BalloonVariant = 5;
  a.BarrierVariant = 2;
  a.MusicNo = 9;
  // Facing is 0 here and 1 in SampleVdm; facing 2 is refused in AttributeBounds.
  a.StartFacing = 0;
  // Bytes 314-324.
  a.StageCharacter = 2;
  a.BackType = 9;
  a.BlockType = 5;
  a.ConveyorVariant = 10;
  a.MagicBallVariant = 4;
  a.OnOffVariant = 12;
  a.RopeLadderVariant = 6;
  a.SwitchVariant = 3;
  a.SealedFloorVariant = 1;
  a.UpdraftVariant = 17;
  a.ConveyorReverserVariant = 0;
  a.CloudVariant = 7;
  return a;
}

// Certificates are computed from the final map so DropInvalidCertificates keeps them. Both text
// fields are filled to their last byte with no NUL, so their ends can be checked at fixed offsets.
TStageFileData SampleStage() {
  TStageFileData d;
  d.Map = ValidMap();
  d.Attr = DistinctAttr();
  d.ClearCert = ComputeClearCert(d.Map);
  d.ClearableMark = ClearableMarkOf(d.Map);
  // StagePhrase spans 60 bytes (325-384), so its last byte is 'a' + 59 % 26 = 'h'.
  for (std::size_t i = 0; i < d.StagePhrase.size(); ++i) d.StagePhrase[i] = static_cast<std::uint8_t>('a' + i % 26);
  // Maker spans 31 bytes (386-416), ending with 'A' + 30 % 26 = 'E'.
  for (std::size_t i = 0; i < d.Maker.size(); ++i) d.Maker[i] = static_cast<std::uint8_t>('A' + i % 26);
  return d;
}

// Builds a replay the reader accepts. The first entry has run 0 and entry i has i + 5. Keys are i
// * 37 + 1, wrapping in a byte. The character is 4, allowed only in replays, and the replay
// certificate is computed from the map.
TReplayFileData SampleReplay(int entries) {
  TReplayFileData r;
  r.LastEntry = entries - 1;
  for (int i = 0; i < entries; ++i) {
    r.Keys.push_back(static_cast<std::uint8_t>(i * 37 + 1));
    r.Runs.push_back(i == 0 ? 0 : i + 5);
  }
  r.RandomSeed = 0x12345678;
  r.Map = ValidMap();
  r.Attr = DistinctAttr();
  r.Attr.StageCharacter = 4;
  r.ReplayCert = ComputeReplayCert(r.Map);
  r.Caption.fill('c');
  r.StartLatch = 1;
  r.Maker.fill('m');
  r.Player.fill('p');
  return r;
}

// Reads a little-endian int32. The top byte is widened to uint32 before the shift, so a value of
// 0x80 or more does not shift into the sign bit of an int. For example, 0x31 0x75 0x00 0x00 gives
// 30001.
std::int32_t I32At(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                   static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// ---------------------------------------------------------------------------

TEST(FileKind, ExtensionIsExactAndCaseSensitive) {
  const struct {
    const char* path;
    TStageFileKind kind;
  } cases[] = {
      {"/x/a.tvm", TStageFileKind::Tvm},       {"/x/a.vdm", TStageFileKind::Vdm},
      {"/x/a.rpy", TStageFileKind::Rpy},       {"/x/a.TVM", TStageFileKind::Other},
      {"/x/a.Rpy", TStageFileKind::Other},     {"/x/a.txt", TStageFileKind::Other},
      {"/x/a.tvm.bak", TStageFileKind::Other}, {"/x.tvm/name", TStageFileKind::Other},
      {"a.b.rpy", TStageFileKind::Rpy},        {"noext", TStageFileKind::Other},
  };
  // Only the final extension counts, and it must match in lower case. a.tvm.bak is .bak,
  // /x.tvm/name has its dot in a folder name, and a.b.rpy is .rpy.
  for (const auto& c : cases) EXPECT_EQ(FileKindOf(c.path), c.kind) << c.path;
}

TEST(StageFile, LayoutPutsEveryFieldAtItsOffset) {
  const TStageFileData d = SampleStage();
  const std::vector<std::uint8_t> b = EncodeStageFile(d, TMarkByte::Always);
  // Bytes 0-299 are the map, with FileIndex giving a cell's offset. Then come the attribute
  // groups, certificate, phrase, cloud variant and maker, and last, at 417, the mark byte.
  ASSERT_EQ(b.size(), StageFileSize);
  const TStageAttr& a = d.Attr;
  const struct {
    std::size_t offset;
    std::uint8_t value;
  } bytes[] = {
      {300, a.BackVariant},
      {301, a.BlockVariant},
      {302, a.LadderVariant},
      {303, a.IceVariant},
      {304, a.ForbiddenFloorVariant},
      {305, a.KeyVariant},
      {306, a.BalloonVariant},
      {307, a.BarrierVariant},
      {308, a.MusicNo},
      {309, a.StartFacing},
      {314, a.StageCharacter},
      {315, a.BackType},
      {316, a.BlockType},
      {317, a.ConveyorVariant},
      {318, a.MagicBallVariant},
      {319, a.OnOffVariant},
      {320, a.RopeLadderVariant},
      {321, a.SwitchVariant},
      {322, a.SealedFloorVariant},
      {323, a.UpdraftVariant},
      {324, a.ConveyorReverserVariant},
      {325, 'a'},
      {384, d.StagePhrase[59]},
      {385, a.CloudVariant},
      {386, 'A'},
      {416, d.Maker[30]},
      {417, d.ClearableMark},
      {FileIndex(2, 12), tcStart},
      {FileIndex(17, 12), tcGoal},
  };
  for (const auto& e : bytes) EXPECT_EQ(b[e.offset], e.value) << "offset " << e.offset;
  EXPECT_EQ(I32At(b, 310), d.ClearCert);
  EXPECT_EQ(DecodeStageFile(b), d);
}

TEST(StageFile, MarkByteIsWrittenOnlyWhenValidForTheEditor) {
  TStageFileData d = SampleStage();
  EXPECT_EQ(EncodeStageFile(d, TMarkByte::WhenValid).size(), StageFileSize);
  d.ClearableMark = 0;
  // With the mark zero, WhenValid leaves out the last byte, giving StageFileSizeWithoutMark, while
  // Always still writes it.
  EXPECT_EQ(EncodeStageFile(d, TMarkByte::WhenValid).size(), StageFileSizeWithoutMark);
  EXPECT_EQ(EncodeStageFile(d, TMarkByte::Always).size(), StageFileSize);
  // A mark one above the map's true value is as invalid as zero and is also left out.
  d.ClearableMark = static_cast<std::uint8_t>(ClearableMarkOf(d.Map) + 1);
  EXPECT_EQ(EncodeStageFile(d, TMarkByte::WhenValid).size(), StageFileSizeWithoutMark);
}

TEST(StageFile, CertificatesSurviveOnlyOnTheirOwnMap) {
  const TStageFileData good = SampleStage();
  const std::vector<std::uint8_t> full = EncodeStageFile(good, TMarkByte::Always);

  TStageFileData kept = DecodeStageFile(full);
  DropInvalidCertificates(kept);
  EXPECT_EQ(kept.ClearCert, good.ClearCert);
  EXPECT_EQ(kept.ClearableMark, good.ClearableMark);

  // 417 bytes: no mark, the same as a wrong last byte.
  TStageFileData short417 = DecodeStageFile(std::span(full).first(StageFileSizeWithoutMark));
  DropInvalidCertificates(short417);
  EXPECT_EQ(short417.ClearableMark, 0);
  EXPECT_EQ(short417.ClearCert, good.ClearCert);
  std::vector<std::uint8_t> wrongMark = full;
  // Flipping the low bit gives a mark that no longer matches the map.
  wrongMark[417] ^= 0x01;
  TStageFileData wrong = DecodeStageFile(wrongMark);
  DropInvalidCertificates(wrong);
  EXPECT_EQ(wrong.ClearableMark, 0);

  // One edited cell: neither cleared nor clearable any more.
  std::vector<std::uint8_t> edited = full;
  // Writes tcBlock over the tcEmpty that ValidMap has at (5,5), changing the map that both digests
  // are computed from.
  edited[FileIndex(5, 5)] = tcBlock;
  TStageFileData e = DecodeStageFile(edited);
  DropInvalidCertificates(e);
  EXPECT_EQ(e.ClearCert, 0);
  EXPECT_EQ(e.ClearableMark, 0);
}

TEST(StageFile, ShortFileReadsMissingFieldsAsZero) {
  const std::vector<std::uint8_t> full = EncodeStageFile(SampleStage(), TMarkByte::Always);
  // 300 bytes hold the map alone; every later field is absent.
  const TStageFileData d = DecodeStageFile(std::span(full).first(300));
  EXPECT_EQ(d.Map, ValidMap());
  EXPECT_EQ(d.Attr, TStageAttr{});
  EXPECT_EQ(d.ClearCert, 0);
  EXPECT_EQ(d.StagePhrase, TPhraseField{});
  EXPECT_EQ(d.Maker, TNameField{});
  // Such a file is a valid stage: character 0, background and blocks type 0.
  EXPECT_TRUE(CheckStage(d.Map, d.Attr, StageFileCharacterMax).Valid());
  // And a field cut in the middle keeps only the bytes that are there.
  const TStageFileData cut = DecodeStageFile(std::span(full).first(312));
  // Bytes 310 and 311 are present and 312-313 are not, so only the low 16 bits of the certificate
  // are read and its upper half is zero.
  EXPECT_EQ(cut.ClearCert, I32At(full, 310) & 0xFFFF);
}

// ---------------------------------------------------------------------------

TEST(StageValidity, MapRules) {
  // Each case changes one cell of ValidMap and names the expected fault. Edge cells may hold
  // block, ice, sealed floor or conveyor, but not empty or key. Interior 33 passes while 34 and
  // 255 are refused. Start and goal must each appear once, and a lone warp is refused.
  const struct {
    const char* what;
    int x, y;
    std::uint8_t code;
    TStageFault fault;
  } cases[] = {
      {"border 0", 0, 5, tcEmpty, TStageFault::BorderCell},
      {"border key", 19, 5, tcKey, TStageFault::BorderCell},
      {"border ice", 7, 0, tcIceBlock, TStageFault::None},
      {"border sealed floor", 7, 14, tcSealedFloor, TStageFault::None},
      {"border conveyor", 19, 3, tcConveyorLeft, TStageFault::None},
      {"interior 33", 5, 5, tcInertWarp, TStageFault::None},
      {"interior 34", 5, 5, 34, TStageFault::InteriorCell},
      {"interior 255", 5, 5, 255, TStageFault::InteriorCell},
      {"second start", 5, 5, tcStart, TStageFault::StartCount},
      {"second goal", 5, 5, tcGoal, TStageFault::GoalCount},
      {"start removed", 2, 12, tcEmpty, TStageFault::StartCount},
      {"goal removed", 17, 12, tcEmpty, TStageFault::GoalCount},
      {"one warp", 5, 5, tcWarp, TStageFault::WarpCount},
  };
  for (const auto& c : cases) {
    TFileMap m = ValidMap();
    m[FileIndex(c.x, c.y)] = c.code;
    // The character bound 3 is passed directly; these cases leave the attributes at their
    // defaults.
    EXPECT_EQ(CheckStage(m, TStageAttr{}, 3).Fault, c.fault) << c.what;
  }
  TFileMap warps = ValidMap();
  warps[FileIndex(5, 5)] = tcWarp;
  warps[FileIndex(6, 5)] = tcWarp;
  EXPECT_TRUE(CheckStage(warps, TStageAttr{}, 3).Valid());
  warps[FileIndex(7, 5)] = tcWarp;
  // Two warps pass and a third is refused again, so one and three warps both fail.
  EXPECT_EQ(CheckStage(warps, TStageAttr{}, 3).Fault, TStageFault::WarpCount);
}

TEST(StageValidity, AttributeBounds) {
  // k indexes TStageAttr through operator[]: 0 character, 1 back type, 2 block type, 3 back
  // variant, 4 block variant, 5 ladder, 17 updraft, 19 cloud, 20 music, 21 facing. Variant limits
  // depend on the type. Type 7 allows back variant 8 and block variant 9, while type 14 allows
  // back variant 6 but not block variant 5.
  const struct {
    const char* what;
    int k;
    std::uint8_t value;
    std::uint8_t backType, blockType;
    bool valid;
  } cases[] = {
      {"character 3", 0, 3, 0, 0, true},
      {"character 4 in a stage file", 0, 4, 0, 0, false},
      {"back type 19", 1, 19, 0, 0, true},
      {"back type 20", 1, 20, 0, 0, false},
      {"block type 18", 2, 18, 0, 0, false},
      {"back variant 8 of type 7", 3, 8, 7, 0, true},
      {"back variant 9 of type 7", 3, 9, 7, 0, false},
      {"block variant 9 of type 7", 4, 9, 0, 7, true},
      {"block variant 10 of type 7", 4, 10, 0, 7, false},
      {"back variant 6 of type 14", 3, 6, 14, 0, true},
      {"block variant 5 of type 14", 4, 5, 0, 14, false},
      {"back variant 3 of type 19", 3, 3, 19, 0, true},
      {"ladder 7", 5, 7, 0, 0, false},
      {"updraft 17", 17, 17, 0, 0, true},
      {"updraft 18", 17, 18, 0, 0, false},
      {"cloud 8", 19, 8, 0, 0, true},
      {"cloud 9", 19, 9, 0, 0, false},
      {"music 21", 20, 21, 0, 0, true},
      {"music 22", 20, 22, 0, 0, false},
      {"facing 2", 21, 2, 0, 0, false},
  };
  for (const auto& c : cases) {
    TStageAttr a;
    a.BackType = c.backType;
    a.BlockType = c.blockType;
    // Set after the types, so for k of 1 or 2 the case value replaces the type just set.
    a[c.k] = c.value;
    const TStageCheck check = CheckStage(ValidMap(), a, StageFileCharacterMax);
    EXPECT_EQ(check.Valid(), c.valid) << c.what;
    if (!c.valid) {
      // On failure, Index names the attribute that broke its bound.
      EXPECT_EQ(check.Index, c.k) << c.what;
    }
  }
  TStageAttr four;
  four.StageCharacter = 4;
  EXPECT_TRUE(CheckStage(ValidMap(), four, ReplayCharacterMax).Valid());
  four.StageCharacter = 5;
  EXPECT_FALSE(CheckStage(ValidMap(), four, ReplayCharacterMax).Valid());
}

// ---------------------------------------------------------------------------

TVdmFileData SampleVdm() {
  TVdmFileData v;
  v.Map = ValidMap();
  v.Attr.BackVariant = 1;
  v.Attr.BlockVariant = 2;
  v.Attr.LadderVariant = 3;
  v.Attr.MusicNo = 4;
  v.Attr.StartFacing = 1;
  v.ClearedFlag = 1;
  return v;
}

// A vdm shares the stage file offsets for block variant (301) and music (308). It keeps its
// cleared flag as an int32 at 310, where a stage file has the clear certificate.
TEST(VdmFile, LayoutAndGameValues) {
  const TVdmFileData v = SampleVdm();
  const std::vector<std::uint8_t> b = EncodeVdmFile(v);
  ASSERT_EQ(b.size(), VdmFileSize);
  EXPECT_EQ(b[301], 2);
  EXPECT_EQ(b[308], 4);
  EXPECT_EQ(I32At(b, 310), 1);
  EXPECT_EQ(DecodeVdmFile(b), v);

  const std::optional<TStageFileData> g = VdmToGameStage(v);
  ASSERT_TRUE(g);
  // The converted stage has character 2, and its music is the stored number plus 12: 4 becomes 16,
  // and the next test maps 0 to 12 and 9 to 21.
  EXPECT_EQ(g->Attr.StageCharacter, 2);
  EXPECT_EQ(g->Attr.MusicNo, 16);
  EXPECT_EQ(g->Attr.BlockType, 0);
  EXPECT_EQ(g->Attr.BlockVariant, 2);
  EXPECT_EQ(g->Attr.LadderVariant, 3);
  EXPECT_EQ(g->ClearCert, 1);
  // A cleared flag of 1 becomes ClearCert 1, and a converted vdm stage has no clearable mark.
  EXPECT_EQ(g->ClearableMark, 0);
}

TEST(VdmFile, BlockVariantThreeAndMusicMapping) {
  const struct {
    const char* what;
    std::uint8_t blockVariant, music;
    std::int32_t flag;
    bool loads;
    std::uint8_t blockType, gameVariant, gameMusic;
    std::int32_t cert;
  } cases[] = {
      {"block variant 3 is type 7", 3, 0, 1, true, 7, 0, 12, 1},
      {"music 9 is 21", 0, 9, 0, true, 0, 0, 21, 0},
      {"music 10 would be 22", 0, 10, 0, false, 0, 0, 0, 0},
      {"music 250 must not wrap to 6", 0, 250, 0, false, 0, 0, 0, 0},
      {"flag 2 is not cleared", 1, 0, 2, true, 0, 1, 12, 0},
      {"flag -1 is not cleared", 1, 0, -1, true, 0, 1, 12, 0},
  };
  TempDir dir;
  for (const auto& c : cases) {
    TVdmFileData v = SampleVdm();
    v.Attr.BlockVariant = c.blockVariant;
    v.Attr.MusicNo = c.music;
    v.ClearedFlag = c.flag;
    const std::string path = dir.File("s.vdm");
    ASSERT_TRUE(StoreVdmFile(path, v));
    TStageFileData g;
    TVdmFileData raw;
    // raw receives the file as stored, before conversion to game values.
    const TFileRead r = ReadVdmFile(path, g, &raw);
    ASSERT_EQ(r, c.loads ? TFileRead::Ok : TFileRead::Broken) << c.what;
    if (!c.loads) continue;
    EXPECT_EQ(raw, v) << c.what;
    EXPECT_EQ(g.Attr.BlockType, c.blockType) << c.what;
    EXPECT_EQ(g.Attr.BlockVariant, c.gameVariant) << c.what;
    EXPECT_EQ(g.Attr.MusicNo, c.gameMusic) << c.what;
    EXPECT_EQ(g.ClearCert, c.cert) << c.what;
    // Written back, the file gets its own values again.
    EXPECT_EQ(GameStageToVdm(g.Map, g.Attr, c.flag), v) << c.what;
  }
  // A stored block variant of 4 is out of range for block type 0.
  TVdmFileData bad = SampleVdm();
  // Only variant 3 is remapped, so 4 stays a variant of block type 0. It converts and then fails
  // the stage check.
  bad.Attr.BlockVariant = 4;
  const std::optional<TStageFileData> g = VdmToGameStage(bad);
  ASSERT_TRUE(g);
  EXPECT_FALSE(CheckStage(g->Map, g->Attr, StageFileCharacterMax).Valid());
}

// ---------------------------------------------------------------------------

TEST(ReplayFile, LayoutOfTheSmallestReplay) {
  const TReplayFileData r = SampleReplay(1);
  const std::vector<std::uint8_t> b = EncodeReplayFile(r);
  // 462 is 4 for LastEntry, 5 for the single key and run, 4 for the seed, and 449 for the stage
  // block, caption, latch, maker and player. ReplayFileSize takes LastEntry, here 0, not the
  // count.
  ASSERT_EQ(b.size(), 462u);
  ASSERT_EQ(b.size(), ReplayFileSize(0));
  const std::size_t L = 9;
  EXPECT_EQ(I32At(b, 0), 0);
  EXPECT_EQ(b[4], r.Keys[0]);
  EXPECT_EQ(I32At(b, 5), r.Runs[0]);
  EXPECT_EQ(I32At(b, L), r.RandomSeed);
  // The stage block keeps stage-file offsets shifted by L + 4: back variant 300 becomes L + 304
  // and the certificate L + 314. From L + 390 it differs, holding the latch, then the maker (31
  // bytes), then the player (31 bytes, from L + 422 to the end).
  EXPECT_EQ(b[L + 4 + FileIndex(2, 12)], tcStart);
  EXPECT_EQ(b[L + 304], r.Attr.BackVariant);
  EXPECT_EQ(b[L + 312], r.Attr.MusicNo);
  EXPECT_EQ(I32At(b, L + 314), r.ReplayCert);
  EXPECT_EQ(b[L + 318], 4);
  EXPECT_EQ(b[L + 319], r.Attr.BackType);
  EXPECT_EQ(b[L + 328], r.Attr.ConveyorReverserVariant);
  EXPECT_EQ(b[L + 329], 'c');
  EXPECT_EQ(b[L + 389], r.Attr.CloudVariant);
  EXPECT_EQ(b[L + 390], 1);
  EXPECT_EQ(b[L + 391], 'm');
  EXPECT_EQ(b[L + 422], 'p');
  TReplayFileData back;
  ASSERT_EQ(DecodeReplayFile(b, back), TReplayDecode::Ok);
  EXPECT_EQ(back, r);
  EXPECT_TRUE(CheckReplay(back).Valid());
}

TEST(ReplayFile, StageBlockIsAStageFile) {
  // The converter relies on the block from L+4 being stage-file bytes 0-385.
  const TReplayFileData r = SampleReplay(3);
  const std::vector<std::uint8_t> b = EncodeReplayFile(r);
  // Four bytes of count plus five per entry for three entries puts the seed at 19.
  const std::size_t L = 4 + 5 * 3;
  // The 386 bytes are stage-file bytes 0-385, ending with the cloud variant. The replay
  // certificate sits where the clear certificate would, and the caption where the phrase would.
  const TStageFileData s = DecodeStageFile(std::span(b).subspan(L + 4, 386));
  EXPECT_EQ(s.Map, r.Map);
  EXPECT_EQ(s.Attr, r.Attr);
  EXPECT_EQ(s.ClearCert, r.ReplayCert);
  EXPECT_EQ(s.StagePhrase, r.Caption);
}

TEST(ReplayFile, EntryCountsAndRuns) {
  TempDir dir;
  const std::string path = dir.File("r.rpy");
  // Goes through a real file, so the results are TFileRead values from ReadReplayFile rather than
  // decode codes.
  const auto readWith = [&](std::vector<std::uint8_t> bytes) {
    WriteBytes(path, bytes);
    TReplayFileData out;
    return ReadReplayFile(path, out);
  };
  const auto withRun = [&](std::size_t entry, std::int32_t run) {
    TReplayFileData r = SampleReplay(3);
    r.Runs[entry] = run;
    return readWith(EncodeReplayFile(r));
  };
  // Together the cases give the run rules. Entry 0 may be 0 or more, and later entries must lie
  // from 1 to 30001 or be exactly ReplayEndMark.
  const struct {
    const char* what;
    std::size_t entry;
    std::int32_t run;
    TFileRead result;
  } runs[] = {
      {"entry 0 may be 0", 0, 0, TFileRead::Ok},
      {"entry 0 negative", 0, -1, TFileRead::Broken},
      {"later entry 0", 2, 0, TFileRead::Broken},
      {"later entry negative", 1, -5, TFileRead::Broken},
      {"run 1", 1, 1, TFileRead::Ok},
      {"run 30001", 1, 30001, TFileRead::Ok},
      {"run 30002", 1, 30002, TFileRead::Broken},
      {"end mark anywhere", 1, ReplayEndMark, TFileRead::Ok},
      {"end mark plus one", 2, ReplayEndMark + 1, TFileRead::Broken},
  };
  for (const auto& c : runs) EXPECT_EQ(withRun(c.entry, c.run), c.result) << c.what;

  // N = 30000 is read; 30001 is refused before the log; negative N is broken.
  TReplayFileData big = SampleReplay(30001);
  for (std::size_t i = 1; i < big.Runs.size(); ++i) big.Runs[i] = 1;
  std::vector<std::uint8_t> bytes = EncodeReplayFile(big);
  EXPECT_EQ(bytes.size(), MaxReplayFileSize);
  EXPECT_EQ(readWith(bytes), TFileRead::Ok);
  // Only the low byte changes and the rest stays the valid 30000-entry replay, so TooManyEntries
  // comes from the count alone.
  bytes[0] = 0x31;  // 30001 = 0x7531
  EXPECT_EQ(readWith(bytes), TFileRead::TooManyEntries);
  std::vector<std::uint8_t> negative = EncodeReplayFile(SampleReplay(1));
  // Four 0xFF bytes read as -1. Decoding reports NegativeEntries, and the path reader turns that
  // into Broken.
  negative[0] = negative[1] = negative[2] = negative[3] = 0xFF;
  EXPECT_EQ(readWith(negative), TFileRead::Broken);
  TReplayFileData ignored;
  EXPECT_EQ(DecodeReplayFile(negative, ignored), TReplayDecode::NegativeEntries);

  TReplayFileData latch = SampleReplay(2);
  // A latch of 2 is refused, while the samples use 1.
  latch.StartLatch = 2;
  EXPECT_EQ(readWith(EncodeReplayFile(latch)), TFileRead::Broken);
  TReplayFileData character = SampleReplay(2);
  character.Attr.StageCharacter = 5;
  EXPECT_EQ(readWith(EncodeReplayFile(character)), TFileRead::Broken);
}

TEST(ReplayFile, WrongCertificateStillLoadsWithoutIt) {
  TempDir dir;
  const std::string path = dir.File("r.rpy");
  TReplayFileData r = SampleReplay(2);
  r.ReplayCert = ComputeClearCert(r.Map);  // a digest, but not this one
  ASSERT_NE(r.ReplayCert, ComputeReplayCert(r.Map));
  ASSERT_TRUE(StoreReplayFile(path, r));
  TReplayFileData out;
  ASSERT_EQ(ReadReplayFile(path, out), TFileRead::Ok);
  EXPECT_EQ(out.ReplayCert, 0);
  r.ReplayCert = ComputeReplayCert(r.Map);
  ASSERT_TRUE(StoreReplayFile(path, r));
  ASSERT_EQ(ReadReplayFile(path, out), TFileRead::Ok);
  // With the matching certificate, the read gives back every field, certificate included.
  EXPECT_EQ(out, r);
}

// ---------------------------------------------------------------------------

TEST(StageFilePaths, ReadAndWriteByPath) {
  TempDir dir;
  const TStageFileData d = SampleStage();
  const std::string path = dir.File("a.tvm");
  ASSERT_TRUE(StoreStageFile(path, d, TMarkByte::Always));
  EXPECT_EQ(ReadAll(path).size(), StageFileSize);
  TStageFileData out;
  ASSERT_EQ(ReadStageFile(path, out), TFileRead::Ok);
  EXPECT_EQ(out, d);

  // A character of 4 is for replays only.
  TStageFileData four = d;
  four.Attr.StageCharacter = 4;
  // Storing accepts character 4; only reading refuses it.
  ASSERT_TRUE(StoreStageFile(path, four, TMarkByte::WhenValid));
  EXPECT_EQ(ReadStageFile(path, out), TFileRead::Broken);
  EXPECT_EQ(out, d) << "a refused file leaves the output alone";

  // A missing file and a folder both give ReadFailed, kept apart from Broken content.
  EXPECT_EQ(ReadStageFile(dir.File("missing.tvm"), out), TFileRead::ReadFailed);
  EXPECT_EQ(ReadStageFile(dir.Path().string(), out), TFileRead::ReadFailed);
}

TEST(AtomicWrite, ReplacesWholeOrLeavesTheOldFile) {
  TempDir dir;
  const std::string path = dir.File("f.tvm");
  const std::vector<std::uint8_t> first(418, 7), second(10, 9);
  ASSERT_TRUE(WriteFileAtomic(path, first.data(), first.size()));
  ASSERT_TRUE(WriteFileAtomic(path, second.data(), second.size()));
  // The shorter second write fully replaces the first; nothing of the old 418 bytes remains.
  EXPECT_EQ(ReadAll(path), second);

  // A target that cannot be replaced: the folder stays as it was, with no
  // temporary file left behind.
  std::filesystem::create_directory(dir.File("busy.tvm"));
  // busy.tvm is a folder, which a file cannot replace. nofolder does not exist, so there is no
  // place even for a temporary file.
  EXPECT_FALSE(WriteFileAtomic(dir.File("busy.tvm"), first.data(), first.size()));
  EXPECT_FALSE(WriteFileAtomic(dir.File("nofolder/x.tvm"), first.data(), first.size()));
  EXPECT_FALSE(StoreStageFile(dir.File("busy.tvm"), SampleStage(), TMarkByte::Always));
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 2);
  EXPECT_EQ(ReadAll(path), second);
}

TEST(AtomicWrite, KeepsWriteProtectedFilesAndWritesThroughLinks) {
  namespace fs = std::filesystem;
  TempDir dir;
  const std::vector<std::uint8_t> old(418, 7), fresh(418, 9);
  const auto count = [&](const fs::path& folder) {
    return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
  };

  // A file the player made read-only is not replaced behind his back: the
  // write fails (so the caller shows its message) and the file stays.
  const std::string locked = dir.File("locked.tvm");
  WriteBytes(locked, old);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_FALSE(WriteFileAtomic(locked, fresh.data(), fresh.size()));
  EXPECT_FALSE(StoreStageFile(locked, SampleStage(), TMarkByte::Always));
  EXPECT_EQ(ReadAll(locked), old);
  EXPECT_EQ(fs::status(locked).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Counted before the real folder and the link are made, so 1 means only locked.tvm.
  EXPECT_EQ(count(dir.Path()), 1) << "no temporary file is left behind";

  // A link is written through: the file it names gets the bytes, the link
  // itself stays a link.
  fs::create_directory(dir.File("real"));
  const std::string real = dir.File("real/stage.tvm");
  WriteBytes(real, old);
  const std::string link = dir.File("link.tvm");
  // dir.File gives a full path, so the link names the real file wherever it is read from.
  fs::create_symlink(real, link);
  ASSERT_TRUE(WriteFileAtomic(link, fresh.data(), fresh.size()));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadAll(real), fresh);
  // The real folder holds only the one file, so no temporary file was left next to it.
  EXPECT_EQ(count(dir.File("real")), 1);
}

TEST(TextFields, FullFieldsAndCharacterBoundaries) {
  // A 60-byte text fills its field with no NUL and reads back whole.
  const std::string sixty(60, 'x');
  const std::vector<std::uint8_t> f = TextToField(sixty, 60);
  EXPECT_EQ(f, std::vector<std::uint8_t>(60, 'x'));
  EXPECT_EQ(FieldToText(f), sixty);
  // Two-byte characters are never split: 31 bytes hold 15 of them.
  std::string kana;
  for (int i = 0; i < 20; ++i) kana += "あ";
  const std::vector<std::uint8_t> name = TextToField(kana, 31);
  // Fifteen two-byte characters fill bytes 0-29, byte 29 being the second byte of the fifteenth.
  // Byte 30 has no room for a sixteenth and is 0.
  EXPECT_EQ(name[29], 0xA0);
  EXPECT_EQ(name[30], 0);
  std::string fifteen;
  for (int i = 0; i < 15; ++i) fifteen += "あ";
  EXPECT_EQ(FieldToText(name), fifteen);
  // The text ends at the first NUL.
  const std::uint8_t field[5] = {'a', 'b', 0, 'c', 'd'};
  EXPECT_EQ(FieldToText(field), "ab");
}

}  // namespace
