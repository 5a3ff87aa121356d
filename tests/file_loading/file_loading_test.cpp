// Loading stage and replay files into the game: by path and through the
// open dialog, with fixtures written by the file writers into a temporary
// program folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "files/folder_memory.h"
#include "files/integrity.h"
#include "files/paths.h"
#include "files/stage_files.h"
#include "model/stage_model.h"
#include "platform/modal_timer.h"
#include "services/file_loading.h"
#include "services/main_unit.h"
#include "services/replay_log.h"
#include "services_stubs.h"
#include "support/run_folder.h"
#include "support/scripted_dialogs.h"

namespace {

// Caption every error message box must carry; the dialog cases below compare it with what each
// message box was shown with.
constexpr const char* kCaption = "Tovarinelle ver.Brimax";

// Turns text into a fixed N-byte field with TextToField and copies it into a zero-filled array, so
// bytes past the converted text stay 0; it expects TextToField to return at most N bytes.
template <std::size_t N>
std::array<std::uint8_t, N> Field(const std::string& text) {
  const std::vector<std::uint8_t> bytes = TextToField(text, N);
  std::array<std::uint8_t, N> out{};
  std::copy(bytes.begin(), bytes.end(), out.begin());
  return out;
}

// Border cells are blocks and the inside is empty, with exactly one start, one goal and one
// balloon. The broken-file cases each break one of these: a second goal at (6,6), or an opened
// border cell at (0,5).
TFileMap ValidMap() {
  TFileMap map{};
  for (int x = 0; x < MapWidth; ++x)
    for (int y = 0; y < MapHeight; ++y) map[FileIndex(x, y)] = IsBorderCell(x, y) ? tcBlock : tcEmpty;
  map[FileIndex(2, 13)] = tcStart;
  map[FileIndex(17, 13)] = tcGoal;
  map[FileIndex(5, 12)] = tcBalloon;
  return map;
}

// A stage that passes every check: its attributes are in range, and both certificates are computed
// from this same map so that they verify on load.
TStageFileData ValidStage() {
  TStageFileData d;
  d.Map = ValidMap();
  d.Attr.StageCharacter = 3;
  d.Attr.BackType = 7;
  d.Attr.BackVariant = 8;
  d.Attr.BlockType = 7;
  d.Attr.BlockVariant = 9;
  d.Attr.MusicNo = 21;
  d.Attr.CloudVariant = 8;
  d.Attr.StartFacing = 1;
  d.ClearCert = ComputeClearCert(d.Map);
  // Only the low byte of the computed mark is kept, because the file holds the mark in a single
  // byte.
  d.ClearableMark = static_cast<std::uint8_t>(ComputeClearableMark(d.Map) & 0xFF);
  d.StagePhrase = Field<PhraseFieldSize>("風に乗れ");
  d.Maker = Field<NameFieldSize>("作者さん");
  return d;
}

// Stage in the other edition's format. MusicNo uses that file's own numbering, and ClearedFlag 1
// is what the loader turns into ClearCert 1.
TVdmFileData ValidVdm() {
  TVdmFileData v;
  v.Map = ValidMap();
  v.Attr.BackVariant = 2;
  v.Attr.BlockVariant = 3;
  // The file's 9 is expected as 21 after loading; the file's 10 would be 22 and is refused further
  // down.
  v.Attr.MusicNo = 9;  // the game's 21
  v.Attr.StartFacing = 1;
  v.ClearedFlag = 1;
  return v;
}

// Builds a replay whose keys and runs are meant to have the same length. LastEntry holds N, the
// last index, which the loader reports as ReplayCapacity: four keys give N = 3.
TReplayFileData ValidReplay(std::vector<std::uint8_t> keys, std::vector<std::int32_t> runs) {
  TReplayFileData r;
  // This must run before keys is moved on the next line, since a moved-from vector no longer gives
  // the caller's size.
  r.LastEntry = static_cast<std::int32_t>(keys.size()) - 1;
  r.Keys = std::move(keys);
  r.Runs = std::move(runs);
  r.RandomSeed = 77;
  r.Map = ValidMap();
  // Used to show that a replay keeps its own character value after loading.
  r.Attr.StageCharacter = 4;  // a character only a replay may hold
  r.Attr.MusicNo = 3;
  r.ReplayCert = ComputeReplayCert(r.Map);
  r.Caption = Field<PhraseFieldSize>("録画のヒント");
  r.StartLatch = 1;
  r.Maker = Field<NameFieldSize>("作者さん");
  r.Player = Field<NameFieldSize>("遊んだ人");
  return r;
}

// PutFile takes text, so the encoded bytes are carried in a std::string unchanged.
std::string Bytes(const std::vector<std::uint8_t>& v) { return std::string(v.begin(), v.end()); }

class FileLoadingTest : public ::testing::Test {
 protected:
  // Every global that the loader reads or writes is reset, so state cannot leak from one test to
  // the next. The program folder then points at this test's fresh folder, and both remembered
  // folders start out there.
  void SetUp() override {
    MainUnit = {};
    ReplayLog = {};
    Stage = {};
    FileLoading = {};
    FolderMemory = {};
    ServiceCalls = {};
    plat::ClearModalTimer();
    SetProgramFolder(folder.Path());
    StoreFolderField(FolderMemory.OpenFolder, ProgramFolder());
    StoreFolderField(FolderMemory.ReplayFolder, ProgramFolder());
  }
  // Clears the modal timer even when a test stops in the middle of a dialog.
  void TearDown() override { plat::ClearModalTimer(); }

  // folder.Path() ends with a separator. Dropping it gives the form that folder memory stores,
  // which is compared with folder.At("...") of a folder.
  std::string ProgramFolder() const {
    std::string f = folder.Path();
    f.pop_back();
    return f;
  }
  // Writes an encoded stage under the run folder and returns its full path. By default the
  // clearable-mark byte is always written.
  std::string PutStage(const std::string& rel, const TStageFileData& d, TMarkByte mark = TMarkByte::Always) {
    folder.PutFile(rel, Bytes(EncodeStageFile(d, mark)));
    return folder.At(rel);
  }
  std::string PutReplay(const std::string& rel, const TReplayFileData& r) {
    folder.PutFile(rel, Bytes(EncodeReplayFile(r)));
    return folder.At(rel);
  }
  // A stage that a failed load must leave alone.
  void LoadSomethingFirst() {
    // After a valid load, LoadResult and StartupFileLoaded are zeroed so that later checks can
    // tell whether a failed load set them.
    ASSERT_EQ(LoadFileByPath(PutStage("first/first.tvm", ValidStage())), lrLoaded);
    MainUnit.LoadResult = 0;
    MainUnit.StartupFileLoaded = 0;
  }

  harness::RunFolder folder;
};

// ---------------------------------------------------------------------------
// By path: stage files

TEST_F(FileLoadingTest, StageFileInstallsTheStageAndRemembersIt) {
  // Pretends a replay was loaded before. This shows that loading a stage switches back to pmNormal
  // and clears the old player, yet keeps the replay log.
  MainUnit.PlayMode = pmReplay;  // a replay loaded before
  ReplayLog.ReplayKeys = {1, 2};
  ReplayLog.ReplayRuns = {5, 6};
  Stage.ReplayPlayer = "前の人";
  Stage.ReplayPlayerBytes = Field<NameFieldSize>("前の人");
  const TStageFileData d = ValidStage();
  // The space in the name must survive into the dialog names, and .tvm becomes .rpy for the save
  // dialog.
  const std::string path = PutStage("stages/my stage.tvm", d);

  ASSERT_EQ(LoadFileByPath(path), lrLoaded);

  // Each load resets play state exactly once.
  EXPECT_EQ(ServiceCalls.ResetPlayState, 1);
  EXPECT_EQ(Stage.StageMap, d.Map);
  EXPECT_EQ(Stage.Attr, d.Attr);
  EXPECT_EQ(Stage.ClearCert, d.ClearCert);
  EXPECT_EQ(Stage.ClearableMark, d.ClearableMark);
  EXPECT_EQ(Stage.StagePhrase, d.StagePhrase);
  EXPECT_EQ(MainUnit.HintText, "風に乗れ");
  EXPECT_EQ(Stage.StageMaker, "作者さん");
  EXPECT_EQ(Stage.StageMakerBytes, d.Maker);
  EXPECT_EQ(Stage.ReplayPlayer, "");
  EXPECT_EQ(Stage.ReplayPlayerBytes, TNameField{});
  EXPECT_EQ(MainUnit.PlayMode, pmNormal);
  EXPECT_EQ(ReplayLog.ReplayRuns, (std::vector<std::int32_t>{5, 6})) << "a stage leaves the log alone";
  EXPECT_EQ(Stage.StageNo, FileStageNo);
  EXPECT_EQ(MainUnit.FileLoaded, 1);
  // LoadResult 1 marks success. A load by path also sets StartupFileLoaded, which a load through
  // the dialog does not.
  EXPECT_EQ(MainUnit.LoadResult, 1);
  EXPECT_EQ(MainUnit.StartupFileLoaded, 1);
  EXPECT_EQ(MainUnit.LoadedFileName, path);
  // The open dialog gets only the file name, while LoadedFileName keeps the full path.
  EXPECT_EQ(MainUnit.OpenDialog1FileName, "my stage.tvm");
  EXPECT_EQ(MainUnit.SaveDialog1FileName, "my stage.rpy");

  // The folder memory, in memory and on disk.
  EXPECT_EQ(FolderMemory.OpenFolder.Text, folder.At("stages"));
  EXPECT_EQ(FolderMemory.ReloadPath.Text, path);
  // Slot 0 is the replay folder, slot 1 the open folder and slot 2 the reload path.
  std::array<TFolderField, 3> onDisk;
  ASSERT_EQ(ReadFolderMemoryFile(folder.SavePath("brimax.str"), onDisk), TFolderMemoryLoad::Read);
  EXPECT_EQ(onDisk[1].Text, folder.At("stages"));
  EXPECT_EQ(onDisk[2].Text, path);

  // The kept copy.
  const TLoadedStageBackup& b = FileLoading.LoadedStageBackup;
  EXPECT_EQ(b.StageMap, d.Map);
  EXPECT_EQ(b.Attr, d.Attr);
  EXPECT_EQ(b.HintText, "風に乗れ");
  EXPECT_EQ(b.PlayMode, pmNormal);
  EXPECT_TRUE(b.ReplayKeys.empty());
}

TEST_F(FileLoadingTest, StageFileCertificatesAndShortFiles) {
  TStageFileData otherMap = ValidStage();
  otherMap.Map[FileIndex(9, 9)] = tcBlock;

  // Each case gives the file bytes and the certificate, mark and attributes expected after a
  // successful load.
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::int32_t clearCert;
    std::uint8_t mark;
    TStageAttr attr;
  };
  const TStageFileData good = ValidStage();
  TStageFileData wrong = good;
  // Both the certificate of another map and a mark off by one read back as 0, yet the load still
  // succeeds with its attributes.
  wrong.ClearCert = ComputeClearCert(otherMap.Map);
  wrong.ClearableMark = static_cast<std::uint8_t>(good.ClearableMark + 1);
  TStageFileData noMark = good;
  // With mark 0 and WhenValid, the encoder leaves the mark byte out; the size check at the end
  // confirms this short layout.
  noMark.ClearableMark = 0;
  std::vector<std::uint8_t> mapOnly = EncodeStageFile(good, TMarkByte::Always);
  // Cutting the file to the map alone still loads, with zeroed attributes and certificates.
  mapOnly.resize(MapCells);

  const std::vector<Case> cases = {
      {"full file", EncodeStageFile(good, TMarkByte::Always), good.ClearCert, good.ClearableMark, good.Attr},
      {"417 bytes", EncodeStageFile(noMark, TMarkByte::WhenValid), good.ClearCert, 0, good.Attr},
      {"another map's marks", EncodeStageFile(wrong, TMarkByte::Always), 0, 0, good.Attr},
      {"map only", mapOnly, 0, 0, TStageAttr{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stage is cleared for each case so that values left from the previous case cannot pass the
    // checks.
    Stage = {};
    folder.PutFile("s.tvm", Bytes(c.bytes));
    ASSERT_EQ(LoadFileByPath(folder.At("s.tvm")), lrLoaded);
    EXPECT_EQ(Stage.ClearCert, c.clearCert);
    EXPECT_EQ(Stage.ClearableMark, c.mark);
    EXPECT_EQ(Stage.Attr, c.attr);
  }
  // Confirms the second case really is the file without its mark byte.
  EXPECT_EQ(cases[1].bytes.size(), StageFileSizeWithoutMark);
}

TEST_F(FileLoadingTest, OtherEditionStageTakesTheGameValues) {
  const std::string path = folder.At("old.vdm");
  folder.PutFile("old.vdm", Bytes(EncodeVdmFile(ValidVdm())));
  ASSERT_EQ(LoadFileByPath(path), lrLoaded);
  // Character, block type and back type take fixed game values whatever the file holds;
  // BackVariant 2 is kept and the file's BlockVariant 3 becomes 0.
  EXPECT_EQ(Stage.Attr.StageCharacter, 2);
  EXPECT_EQ(Stage.Attr.BlockType, 7);
  EXPECT_EQ(Stage.Attr.BlockVariant, 0);
  EXPECT_EQ(Stage.Attr.BackType, 0);
  EXPECT_EQ(Stage.Attr.BackVariant, 2);
  EXPECT_EQ(Stage.Attr.MusicNo, 21);
  EXPECT_EQ(Stage.Attr.StartFacing, 1);
  EXPECT_EQ(Stage.ClearCert, 1) << "cleared flag";
  EXPECT_EQ(Stage.ClearableMark, 0);
  // This format has no phrase or maker, so both come out empty.
  EXPECT_EQ(Stage.StagePhrase, TPhraseField{});
  EXPECT_EQ(MainUnit.HintText, "");
  EXPECT_EQ(Stage.StageMaker, "");
  EXPECT_EQ(MainUnit.SaveDialog1FileName, "old.rpy");

  // Music 10 of the file is the game's 22: out of range, refused.
  TVdmFileData loud = ValidVdm();
  // 10 maps to 22 in the game's numbering, which is past the accepted music range.
  loud.Attr.MusicNo = 10;
  folder.PutFile("loud.vdm", Bytes(EncodeVdmFile(loud)));
  MainUnit.LoadResult = 0;
  EXPECT_EQ(LoadFileByPath(folder.At("loud.vdm")), lrStageBroken);
  // A refused content check sets LoadResult to 2, and the earlier stage stays in place.
  EXPECT_EQ(MainUnit.LoadResult, 2);
  EXPECT_EQ(MainUnit.LoadedFileName, path) << "the first file stays loaded";
  EXPECT_EQ(Stage.Attr.MusicNo, 21);
}

// ---------------------------------------------------------------------------
// By path: replays

TEST_F(FileLoadingTest, ReplayInstallsItsLogSeedAndTexts) {
  // Set to a nonzero value to show that a replay load zeroes the clearable mark.
  Stage.ClearableMark = 99;
  // Three-quarters of the way through is where the end mark sits, not last: the length is 0 + 40 +
  // 7 = 47, skipping it, and N = 3.
  const TReplayFileData r = ValidReplay({0, 2, 1, 0}, {0, 40, ReplayEndMark, 7});  // the mark anywhere
  const std::string path = PutReplay("replays/run.rpy", r);

  ASSERT_EQ(LoadFileByPath(path), lrLoaded);

  EXPECT_EQ(MainUnit.PlayMode, pmReplay);
  EXPECT_EQ(ReplayLog.ReplayKeys, r.Keys);
  EXPECT_EQ(ReplayLog.ReplayRuns, r.Runs);
  EXPECT_EQ(ReplayLog.ReplayCapacity, 3);
  EXPECT_EQ(ReplayLog.ReplayLength, 47) << "the end mark is not counted";
  EXPECT_EQ(MainUnit.RandomSeed, 77);
  EXPECT_EQ(ReplayLog.ReplayStartLatch, 1);
  EXPECT_EQ(Stage.StageMap, r.Map);
  EXPECT_EQ(Stage.Attr.StageCharacter, 4);
  EXPECT_EQ(Stage.ClearCert, r.ReplayCert);
  EXPECT_EQ(Stage.ClearableMark, 0);
  EXPECT_EQ(Stage.StagePhrase, r.Caption);
  // A replay shows a fixed hint, and its caption goes into StagePhrase instead.
  EXPECT_EQ(MainUnit.HintText, "REPLAY MODE");
  EXPECT_EQ(Stage.StageMaker, "作者さん");
  EXPECT_EQ(Stage.ReplayPlayer, "遊んだ人");
  EXPECT_EQ(Stage.ReplayPlayerBytes, r.Player);
  EXPECT_EQ(Stage.StageNo, FileStageNo);
  EXPECT_EQ(MainUnit.OpenDialog1FileName, "run.rpy");
  // The save dialog name keeps .rpy, because the loaded file is already a replay.
  EXPECT_EQ(MainUnit.SaveDialog1FileName, "run.rpy");
  EXPECT_EQ(FolderMemory.ReloadPath.Text, path);

  const TLoadedStageBackup& b = FileLoading.LoadedStageBackup;
  EXPECT_EQ(b.PlayMode, pmReplay);
  // The kept copy holds the log, its capacity and the seed, so that the replay can be restored
  // later.
  EXPECT_EQ(b.ReplayCapacity, 3);
  EXPECT_EQ(b.ReplayRuns, r.Runs);
  EXPECT_EQ(b.RandomSeed, 77);
}

TEST_F(FileLoadingTest, ReplayCertificateAndEntryCountBounds) {
  // N = 0: one entry, 462 bytes.
  TReplayFileData one = ValidReplay({0}, {120});
  // A certificate that does not match the map does not stop the load; it is stored as 0.
  one.ReplayCert = 12345;  // not this map's
  const std::string onePath = PutReplay("one.rpy", one);
  // Header, map, texts and one entry make up 462 bytes.
  EXPECT_EQ(std::filesystem::file_size(onePath), 462u);
  ASSERT_EQ(LoadFileByPath(onePath), lrLoaded);
  EXPECT_EQ(ReplayLog.ReplayKeys.size(), 1u);
  EXPECT_EQ(ReplayLog.ReplayCapacity, 0);
  EXPECT_EQ(ReplayLog.ReplayLength, 120);
  EXPECT_EQ(Stage.ClearCert, 0) << "a certificate of another map reads as none";

  // N = 30000 is the largest log.
  const std::vector<std::uint8_t> keys(30001, 0);
  const std::vector<std::int32_t> runs(30001, 1);
  ASSERT_EQ(LoadFileByPath(PutReplay("long.rpy", ValidReplay(keys, runs))), lrLoaded);
  EXPECT_EQ(ReplayLog.ReplayCapacity, 30000);
  EXPECT_EQ(ReplayLog.ReplayLength, 30001);

  // N = 30001 is refused before the log is read: the log, LoadResult and the
  // loaded file stay.
  std::vector<std::uint8_t> tooMany = EncodeReplayFile(ValidReplay({0}, {1}));
  // The first four bytes hold N with the low byte first; bytes 2 and 3 stay 0 from N = 0, so these
  // two bytes make 0x7531.
  tooMany[0] = 0x31;  // N = 30001 (0x7531)
  tooMany[1] = 0x75;
  folder.PutFile("many.rpy", Bytes(tooMany));
  MainUnit.LoadResult = 0;
  EXPECT_EQ(LoadFileByPath(folder.At("many.rpy")), lrReplayBroken);
  // An N over the limit is refused before anything is installed and leaves LoadResult at 0. A
  // broken entry or a negative N sets 2.
  EXPECT_EQ(MainUnit.LoadResult, 0);
  EXPECT_EQ(ReplayLog.ReplayCapacity, 30000);
  EXPECT_EQ(MainUnit.LoadedFileName, folder.At("long.rpy"));
}

TEST_F(FileLoadingTest, BrokenReplayContentIsRefused) {
  // The earlier load is a stage, so the log starts empty; every refused replay must keep it empty
  // and keep pmNormal.
  LoadSomethingFirst();
  struct Case {
    const char* name;
    TReplayFileData replay;
  };
  TReplayFileData badLatch = ValidReplay({0}, {5});
  badLatch.StartLatch = 2;
  TReplayFileData badMap = ValidReplay({0}, {5});
  badMap.Map[FileIndex(0, 5)] = tcEmpty;
  const std::vector<Case> cases = {
      {"run of 30002", ValidReplay({0, 1}, {5, 30002})},
      {"negative run", ValidReplay({0, 1}, {5, -3})},
      {"empty run after the first entry", ValidReplay({0, 1}, {0, 0})},
      {"start latch 2", badLatch},
      {"open border cell", badMap},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MainUnit.LoadResult = 0;
    EXPECT_EQ(LoadFileByPath(PutReplay("bad.rpy", c.replay)), lrReplayBroken);
    EXPECT_EQ(MainUnit.LoadResult, 2);
    EXPECT_EQ(MainUnit.PlayMode, pmNormal);
    EXPECT_EQ(MainUnit.LoadedFileName, folder.At("first/first.tvm"));
    EXPECT_TRUE(ReplayLog.ReplayKeys.empty());
  }
  // A negative N is broken content too.
  std::vector<std::uint8_t> negative = EncodeReplayFile(ValidReplay({0}, {1}));
  // All-0xFF bytes make N = -1, which counts as broken content, so LoadResult becomes 2.
  std::fill_n(negative.begin(), 4, 0xFF);
  folder.PutFile("neg.rpy", Bytes(negative));
  MainUnit.LoadResult = 0;
  EXPECT_EQ(LoadFileByPath(folder.At("neg.rpy")), lrReplayBroken);
  EXPECT_EQ(MainUnit.LoadResult, 2);
}

// ---------------------------------------------------------------------------
// By path: what is not loaded

TEST_F(FileLoadingTest, MissingFilesAndOtherExtensions) {
  LoadSomethingFirst();
  const TStageFileData d = ValidStage();
  // The extension match is case-sensitive: CAPS.TVM is read as an unknown type, not as a stage.
  PutStage("CAPS.TVM", d);
  PutStage("notes.txt", d);
  PutStage("noext", d);
  // A folder with a stage extension counts as a missing stage file.
  std::filesystem::create_directories(folder.At("folder.tvm"));

  struct Case {
    const char* rel;
    TLoadFileResult result;
  };
  // Missing files with a known extension report missing stage or replay, while any unknown
  // extension reports a read failure whether or not the file exists.
  const Case cases[] = {
      {"gone.tvm", lrStageMissing}, {"gone.vdm", lrStageMissing},   {"gone.rpy", lrReplayMissing},
      {"gone.txt", lrReadFailed},   {"notes.txt", lrReadFailed},    {"CAPS.TVM", lrReadFailed},
      {"noext", lrReadFailed},      {"folder.tvm", lrStageMissing},
  };
  const std::string reload = FolderMemory.ReloadPath.Text;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rel);
    EXPECT_EQ(LoadFileByPath(folder.At(c.rel)), c.result);
    // None of these failures sets LoadResult or moves the reload path.
    EXPECT_EQ(MainUnit.LoadResult, 0);
    EXPECT_EQ(MainUnit.StartupFileLoaded, 0);
    EXPECT_EQ(MainUnit.LoadedFileName, folder.At("first/first.tvm"));
    EXPECT_EQ(MainUnit.OpenDialog1FileName, "first.tvm");
    EXPECT_EQ(FolderMemory.ReloadPath.Text, reload);
  }
  // An empty path is treated like an unknown extension.
  EXPECT_EQ(LoadFileByPath(""), lrReadFailed);
}

// Opening /proc/self/mem works, but reading at offset 0 fails because address 0 is not mapped. The
// test skips where that read succeeds.
TEST_F(FileLoadingTest, UnreadableFilesReportReadFailures) {
  // A file that opens but cannot be read: the process's own memory at
  // address 0.
  if (ReadFileBytes("/proc/self/mem", 4).has_value()) GTEST_SKIP() << "no unreadable file here";
  LoadSomethingFirst();
  // The symlinks give the unreadable target each of the three extensions.
  std::filesystem::create_symlink("/proc/self/mem", folder.At("bad.tvm"));
  std::filesystem::create_symlink("/proc/self/mem", folder.At("bad.vdm"));
  std::filesystem::create_symlink("/proc/self/mem", folder.At("bad.rpy"));
  EXPECT_EQ(LoadFileByPath(folder.At("bad.tvm")), lrStageReadFailed);
  EXPECT_EQ(LoadFileByPath(folder.At("bad.vdm")), lrStageReadFailed);
  EXPECT_EQ(LoadFileByPath(folder.At("bad.rpy")), lrReplayReadFailed);
  EXPECT_EQ(MainUnit.LoadResult, 0);
  EXPECT_EQ(MainUnit.LoadedFileName, folder.At("first/first.tvm"));
}

// The path still loads, but a reload path that cannot be stored is cleared rather than kept as a
// different, lossy path.
TEST_F(FileLoadingTest, PathTheFolderMemoryCannotHoldIsNotReloadedAsAnother) {
  LoadSomethingFirst();
  // The folder memory keeps Shift-JIS text, which has no "é".
  const std::string path = PutStage("Café/c.tvm", ValidStage());
  ASSERT_EQ(LoadFileByPath(path), lrLoaded);
  EXPECT_EQ(MainUnit.LoadedFileName, path);
  EXPECT_EQ(FolderMemory.ReloadPath.Text, "");
  std::array<TFolderField, 3> onDisk;
  ASSERT_EQ(ReadFolderMemoryFile(folder.SavePath("brimax.str"), onDisk), TFolderMemoryLoad::Read);
  EXPECT_EQ(onDisk[2].Text, "");
}

TEST_F(FileLoadingTest, RelativePathIsRememberedInFull) {
  PutStage("rel/r.tvm", ValidStage());
  // Relative to the folder the program was started in.
  const std::string cwd = std::filesystem::current_path().string();
  const std::string rel = std::filesystem::relative(folder.At("rel/r.tvm"), cwd).string();
  ASSERT_EQ(LoadFileByPath(rel), lrLoaded);
  EXPECT_TRUE(std::filesystem::path(MainUnit.LoadedFileName).is_absolute());
  EXPECT_EQ(std::filesystem::canonical(MainUnit.LoadedFileName), std::filesystem::canonical(folder.At("rel/r.tvm")));
  EXPECT_EQ(FolderMemory.ReloadPath.Text, MainUnit.LoadedFileName);
}

TEST_F(FileLoadingTest, ResultMessages) {
  // Success has an empty message, and every failure result has its own text.
  EXPECT_STREQ(LoadFileResultMessage(lrLoaded), "");
  EXPECT_STREQ(LoadFileResultMessage(lrStageReadFailed), "ステージファイルの読込に失敗しました。");
  EXPECT_STREQ(LoadFileResultMessage(lrStageBroken), "ステージデータが壊れています。");
  EXPECT_STREQ(LoadFileResultMessage(lrReplayReadFailed), "リプレイファイルの読込に失敗しました。");
  EXPECT_STREQ(LoadFileResultMessage(lrReplayBroken), "リプレイデータが壊れています。");
  EXPECT_STREQ(LoadFileResultMessage(lrReadFailed), "ファイルの読込に失敗しました。");
  EXPECT_STREQ(LoadFileResultMessage(lrStageMissing), "起動時読み込み対象のステージファイルが存在しません。");
  EXPECT_STREQ(LoadFileResultMessage(lrReplayMissing), "起動時読み込み対象のリプレイファイルが存在しません。");
}

// ---------------------------------------------------------------------------
// The kept copy

TEST_F(FileLoadingTest, RestoreBringsTheLoadedReplayBack) {
  const TReplayFileData r = ValidReplay({0, 4}, {3, 9});
  ASSERT_EQ(LoadFileByPath(PutReplay("r.rpy", r)), lrLoaded);
  // A copy taken right after loading, to compare with what the restore brings back.
  const TStageState loaded = Stage;
  const std::string hint = MainUnit.HintText;

  // A built-in stage or a demonstration play overwrites all of it.
  Stage.StageNo = 12;
  Stage.StageMap.fill(1);
  Stage.Attr = TStageAttr{};
  Stage.ClearCert = 5;
  Stage.ClearableMark = 6;
  Stage.StagePhrase.fill('x');
  Stage.StageMaker.clear();
  Stage.StageMakerBytes.fill(0);
  Stage.ReplayPlayer.clear();
  Stage.ReplayPlayerBytes.fill(0);
  MainUnit.HintText = "DEMO MODE";
  MainUnit.PlayMode = pmDemo;
  MainUnit.RandomSeed = 3;
  ReplayLog.ReplayKeys.assign(501, 0);
  ReplayLog.ReplayRuns.assign(501, 0);
  ReplayLog.ReplayCapacity = 500;
  ReplayLog.ReplayStartLatch = 0;
  ReplayLog.ReplayLength = 1234;

  RestoreLoadedStage();
  EXPECT_EQ(Stage.StageNo, FileStageNo);
  EXPECT_EQ(Stage.StageMap, loaded.StageMap);
  EXPECT_EQ(Stage.Attr, loaded.Attr);
  EXPECT_EQ(Stage.ClearCert, loaded.ClearCert);
  EXPECT_EQ(Stage.ClearableMark, loaded.ClearableMark);
  EXPECT_EQ(Stage.StagePhrase, loaded.StagePhrase);
  EXPECT_EQ(Stage.StageMaker, loaded.StageMaker);
  EXPECT_EQ(Stage.StageMakerBytes, loaded.StageMakerBytes);
  EXPECT_EQ(Stage.ReplayPlayer, loaded.ReplayPlayer);
  EXPECT_EQ(Stage.ReplayPlayerBytes, loaded.ReplayPlayerBytes);
  EXPECT_EQ(MainUnit.HintText, hint);
  EXPECT_EQ(MainUnit.PlayMode, pmReplay);
  EXPECT_EQ(MainUnit.RandomSeed, 77);
  EXPECT_EQ(ReplayLog.ReplayKeys, r.Keys);
  EXPECT_EQ(ReplayLog.ReplayRuns, r.Runs);
  // Two keys give N = 1.
  EXPECT_EQ(ReplayLog.ReplayCapacity, 1);
  EXPECT_EQ(ReplayLog.ReplayStartLatch, 1);
  EXPECT_EQ(ReplayLog.ReplayLength, 1234) << "the length is not part of the copy";
}

TEST_F(FileLoadingTest, RestoreOfAStageLeavesTheLogAlone) {
  ASSERT_EQ(LoadFileByPath(PutStage("s.tvm", ValidStage())), lrLoaded);
  // Demo mode, other keys and another seed: restoring a stage resets only the mode and the stage
  // fields.
  MainUnit.PlayMode = pmDemo;
  ReplayLog.ReplayKeys = {7};
  MainUnit.RandomSeed = 9;
  RestoreLoadedStage();
  EXPECT_EQ(MainUnit.PlayMode, pmNormal);
  EXPECT_EQ(ReplayLog.ReplayKeys, std::vector<std::uint8_t>{7});
  EXPECT_EQ(MainUnit.RandomSeed, 9);
  EXPECT_EQ(MainUnit.HintText, "風に乗れ");
}

// ---------------------------------------------------------------------------
// The open dialog

class OpenDialogTest : public FileLoadingTest {
 protected:
  // Answers the open dialog and message boxes from a queued script and records each request it
  // sees.
  harness::ScriptedDialogs dialogs;
};

TEST_F(OpenDialogTest, CancelChangesNothingAndTheMusicKeepsGoing) {
  LoadSomethingFirst();
  // Reset so that the counts cover only the dialog call.
  ServiceCalls = {};
  // std::nullopt is the scripted cancel.
  dialogs.AnswerOpen(std::nullopt);

  OpenStageOrReplay();

  ASSERT_EQ(dialogs.Seen().size(), 1u);
  const plat::FileDialogRequest& req = dialogs.Seen()[0].request;
  // One combined filter covers all three file types.
  ASSERT_EQ(req.filters.size(), 1u);
  EXPECT_EQ(req.filters[0].description, "Tovariマップ(*.tvm);Vendrikマップ(*.vdm);Tovariリプレイ(*.rpy)");
  EXPECT_EQ(req.filters[0].patterns, "*.tvm;*.vdm;*.rpy");
  EXPECT_EQ(req.defaultExtension, "*.tvm;*.vdm;*.rpy");
  EXPECT_TRUE(req.fileMustExist);
  // The dialog proposes the name and folder of the last loaded file.
  EXPECT_EQ(req.fileName, "first.tvm");
  EXPECT_EQ(req.initialFolder, folder.At("first")) << "the remembered open folder";

  // Play state is reset even when the dialog is cancelled.
  EXPECT_EQ(ServiceCalls.ResetPlayState, 1);
  EXPECT_EQ(ServiceCalls.KeepMusicLooping, 1) << "the dialog ran the music timer";
  EXPECT_FALSE(plat::ModalTimerSet()) << "the timer is off afterwards";
  // A cancel does not wait; after a successful load the wait is 50 ms.
  EXPECT_TRUE(ServiceCalls.WaitMs.empty());
  EXPECT_EQ(MainUnit.LoadResult, 0);
  EXPECT_EQ(MainUnit.LoadedFileName, folder.At("first/first.tvm"));
}

TEST_F(OpenDialogTest, StartsInTheProgramFolderWhenTheRememberedOneIsGone) {
  // A remembered folder that no longer exists makes the dialog start in the program folder.
  StoreFolderField(FolderMemory.OpenFolder, folder.At("no such folder"));
  dialogs.AnswerOpen(std::nullopt);
  OpenStageOrReplay();
  ASSERT_EQ(dialogs.Seen().size(), 1u);
  EXPECT_EQ(dialogs.Seen()[0].request.initialFolder, ProgramFolder());
}

TEST_F(OpenDialogTest, LoadsTheChosenFileWithoutMarkingAStartupLoad) {
  const TReplayFileData r = ValidReplay({0, 1}, {10, 20});
  const std::string path = PutReplay("picked/p.rpy", r);
  dialogs.AnswerOpen(path);

  OpenStageOrReplay();

  EXPECT_EQ(MainUnit.LoadResult, 1);
  // A load through the dialog sets LoadResult but leaves StartupFileLoaded at 0.
  EXPECT_EQ(MainUnit.StartupFileLoaded, 0);
  EXPECT_EQ(MainUnit.PlayMode, pmReplay);
  // 10 + 20.
  EXPECT_EQ(ReplayLog.ReplayLength, 30);
  EXPECT_EQ(MainUnit.LoadedFileName, path);
  EXPECT_EQ(MainUnit.OpenDialog1FileName, "p.rpy");
  EXPECT_EQ(Stage.StageNo, FileStageNo);
  EXPECT_EQ(ServiceCalls.WaitMs, std::vector<int>{50});
  EXPECT_FALSE(plat::ModalTimerSet());
  EXPECT_EQ(FileLoading.LoadedStageBackup.ReplayRuns, r.Runs);
}

TEST_F(OpenDialogTest, FailuresAreReportedAndLeaveThePreviousFile) {
  LoadSomethingFirst();
  TStageFileData broken = ValidStage();
  // A second goal makes the stage fail its content check.
  broken.Map[FileIndex(6, 6)] = tcGoal;  // two goals
  PutStage("x/broken.tvm", broken);
  PutStage("x/notes.txt", ValidStage());
  TReplayFileData badRun = ValidReplay({0, 1}, {5, 30002});
  PutReplay("x/bad.rpy", badRun);
  std::vector<std::uint8_t> tooMany = EncodeReplayFile(ValidReplay({0}, {1}));
  // The same N = 30001 patch as above: the message says broken, yet LoadResult stays 0.
  tooMany[0] = 0x31;
  tooMany[1] = 0x75;
  folder.PutFile("x/many.rpy", Bytes(tooMany));

  struct Case {
    const char* rel;
    const char* message;
    std::uint8_t loadResult;
  };
  const Case cases[] = {
      {"x/broken.tvm", "ステージデータが壊れています。", 2},
      {"x/notes.txt", "ファイルの読込に失敗しました。", 0},
      {"x/bad.rpy", "リプレイデータが壊れています。", 2},
      {"x/many.rpy", "リプレイデータが壊れています。", 0},
  };
  const std::string reload = FolderMemory.ReloadPath.Text;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rel);
    dialogs.ClearSeen();
    MainUnit.LoadResult = 0;
    // First the open dialog answers with the file, then a message box is expected with this text
    // and answered with Ok.
    dialogs.AnswerOpen(folder.At(c.rel)).Answer(plat::MsgResult::Ok, c.message);
    OpenStageOrReplay();
    ASSERT_EQ(dialogs.Seen().size(), 2u);
    EXPECT_EQ(dialogs.Seen()[1].caption, kCaption);
    EXPECT_EQ(dialogs.Seen()[1].icon, plat::MsgIcon::Error);
    EXPECT_EQ(MainUnit.LoadResult, c.loadResult);
    EXPECT_EQ(MainUnit.LoadedFileName, folder.At("first/first.tvm"));
    EXPECT_EQ(MainUnit.OpenDialog1FileName, "first.tvm");
    EXPECT_EQ(FolderMemory.ReloadPath.Text, reload);
    EXPECT_FALSE(plat::ModalTimerSet());
  }

  // A file removed before it was read: as if cancelled, without a message.
  dialogs.ClearSeen();
  dialogs.AnswerOpen(folder.At("x/vanished.tvm"));
  OpenStageOrReplay();
  // Only the open dialog was shown.
  EXPECT_EQ(dialogs.Seen().size(), 1u);
  EXPECT_EQ(MainUnit.LoadResult, 0);
}

TEST_F(OpenDialogTest, FolderMemoryFollowsTheLastLoad) {
  ASSERT_EQ(LoadFileByPath(PutStage("a/one.tvm", ValidStage())), lrLoaded);
  const std::string second = PutReplay("b/two.rpy", ValidReplay({0}, {8}));
  dialogs.AnswerOpen(second);
  OpenStageOrReplay();
  ASSERT_EQ(MainUnit.LoadResult, 1);

  EXPECT_EQ(FolderMemory.OpenFolder.Text, folder.At("b"));
  EXPECT_EQ(FolderMemory.ReloadPath.Text, second);
  std::array<TFolderField, 3> onDisk;
  ASSERT_EQ(ReadFolderMemoryFile(folder.SavePath("brimax.str"), onDisk), TFolderMemoryLoad::Read);
  // Loading through the open dialog writes only the open folder and the reload path.
  EXPECT_EQ(onDisk[0].Text, ProgramFolder()) << "the replay folder is not touched";
  EXPECT_EQ(onDisk[1].Text, folder.At("b"));
  EXPECT_EQ(onDisk[2].Text, second);

  // The next dialog starts there, proposing the last name.
  dialogs.AnswerOpen(std::nullopt);
  OpenStageOrReplay();
  // Seen() keeps growing until ClearSeen, so back() is this second dialog's request.
  EXPECT_EQ(dialogs.Seen().back().request.initialFolder, folder.At("b"));
  EXPECT_EQ(dialogs.Seen().back().request.fileName, "two.rpy");
}

}  // namespace
