// The stage file is rewritten after a clear: clearable first, cleared from
// then on; the other edition's file gets its flag; a file changed or removed
// since it was loaded is asked about or made anew; a failed write is told.
#include "services/write_back.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "clear_files_fixture.h"
#include "files/integrity.h"
#include "files/save_io.h"
#include "files/settings.h"
#include "files/stage_files.h"
#include "model/stage_model.h"
#include "platform/dialogs.h"
#include "services/file_loading.h"
#include "services/main_unit.h"
#include "support/needs.h"
#include "support/not_a_file.h"

namespace clearfiles {
namespace {

using plat::MsgResult;

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

class WriteBackTest : public ClearFilesTest {
 protected:
  void SetUp() override {
    ClearFilesTest::SetUp();
    Settings.ReplayAskOption = 2;  // no record question after the write-back
  }

  // Writes `bytes` as `name` in the run folder and loads it as the file stage.
  std::string Load(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    Folder().PutFile(name, bytes);
    const std::string path = Folder().At(name);
    EXPECT_EQ(LoadFileByPath(path), lrLoaded);
    return path;
  }

  std::vector<std::uint8_t> OnDisk(const std::string& name) { return Bytes(Folder().ReadFile(name).value_or("")); }

  TStageFileData DiskStage(const std::string& name) { return DecodeStageFile(OnDisk(name)); }
};

// A stage with its own phrase and maker, stored without the mark.
TStageFileData NamedStage() {
  TStageFileData d = SmallStage();
  const auto phrase = TextToField("右の風船を使う", PhraseFieldSize);
  std::copy(phrase.begin(), phrase.end(), d.StagePhrase.begin());
  const auto maker = TextToField("作者", NameFieldSize);
  std::copy(maker.begin(), maker.end(), d.Maker.begin());
  return d;
}

TEST_F(WriteBackTest, StageFileGoesFromClearableToClearedAndBack) {
  const TStageFileData original = NamedStage();
  const auto unmarked = EncodeStageFile(original, TMarkByte::WhenValid);
  ASSERT_EQ(unmarked.size(), StageFileSizeWithoutMark);
  Load("mine.tvm", unmarked);
  const std::uint8_t mark = ClearableMarkOf(original.Map);
  const std::int32_t cert = ComputeClearCert(original.Map);

  // First clear: the maker has proved the stage clearable.
  WriteBackStageFile();
  ASSERT_EQ(OnDisk("mine.tvm").size(), StageFileSize);
  TStageFileData expected = original;
  expected.ClearCert = 0;
  expected.ClearableMark = mark;
  EXPECT_EQ(DiskStage("mine.tvm"), expected);
  EXPECT_EQ(Stage.ClearCert, 0);
  EXPECT_EQ(Stage.ClearableMark, mark);
  EXPECT_EQ(FileLoading.LoadedStageBackup.ClearableMark, mark);

  // Second clear: now it is stored as cleared.
  WriteBackStageFile();
  expected.ClearCert = cert;
  EXPECT_EQ(DiskStage("mine.tvm"), expected);
  EXPECT_EQ(Stage.ClearCert, cert);
  EXPECT_EQ(FileLoading.LoadedStageBackup.ClearCert, cert);

  // Taken back on the file-stage screen: clearable again, mark kept.
  ResetStageFileClear();
  expected.ClearCert = 0;
  EXPECT_EQ(DiskStage("mine.tvm"), expected);
  EXPECT_EQ(Stage.ClearCert, 0);
  EXPECT_EQ(FileLoading.LoadedStageBackup.ClearCert, 0);
  EXPECT_EQ(Stage.ClearableMark, mark);
  EXPECT_TRUE(Dialogs().Seen().empty());
}

TEST_F(WriteBackTest, OnlyTheLoadedStructureCountsAsAChangeOnDisk) {
  struct Case {
    const char* what;
    std::size_t offset;
    bool asks;
  };
  const Case cases[] = {
      {"a map cell", 5 * 20 + 7, true},   {"the first attribute group", 305, true},
      {"the character", 314, true},       {"the last second-group attribute", 324, true},
      {"a phrase byte", 340, true},       {"the cloud variant", 385, true},
      {"a maker byte", 400, true},        {"the certificate", 311, false},
      {"the clearable mark", 417, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TStageFileData d = NamedStage();
    d.ClearableMark = ClearableMarkOf(d.Map);
    const auto bytes = EncodeStageFile(d, TMarkByte::Always);
    Load("edited.tvm", bytes);
    auto edited = bytes;
    edited[c.offset] ^= 0x01;
    Folder().PutFile("edited.tvm", edited);
    if (c.asks) Dialogs().Answer(MsgResult::No, kStageFileChangedText);
    WriteBackStageFile();
    EXPECT_EQ(Dialogs().Pending(), 0u);
    Dialogs().ClearSeen();
  }
}

TEST_F(WriteBackTest, ChangedFileIsOverwrittenOnlyAfterYes) {
  for (const MsgResult answer : {MsgResult::Yes, MsgResult::No}) {
    SCOPED_TRACE(answer == MsgResult::Yes ? "Yes" : "No");
    const TStageFileData loaded = NamedStage();
    Load("stage.tvm", EncodeStageFile(loaded, TMarkByte::WhenValid));
    // Edited in the editor meanwhile: one block moved.
    TStageFileData edited = loaded;
    edited.Map[FileIndex(9, 13)] = tcBlock;
    const auto editedBytes = EncodeStageFile(edited, TMarkByte::WhenValid);
    Folder().PutFile("stage.tvm", editedBytes);

    Dialogs().Answer(answer, kStageFileChangedText);
    WriteBackStageFile();
    ASSERT_EQ(Dialogs().Seen().size(), 1u);
    EXPECT_EQ(Dialogs().Seen()[0].buttons, plat::MsgButtons::YesNo);
    EXPECT_EQ(Dialogs().Seen()[0].icon, plat::MsgIcon::None);
    EXPECT_EQ(Dialogs().Seen()[0].caption, kGameCaption);
    if (answer == MsgResult::Yes) {
      TStageFileData expected = loaded;
      expected.ClearableMark = ClearableMarkOf(loaded.Map);
      EXPECT_EQ(DiskStage("stage.tvm"), expected);
      EXPECT_EQ(Stage.ClearableMark, expected.ClearableMark);
    } else {
      EXPECT_EQ(OnDisk("stage.tvm"), editedBytes);
      EXPECT_EQ(Stage.ClearableMark, 0);
      EXPECT_EQ(FileLoading.LoadedStageBackup.ClearableMark, 0);
    }
    Dialogs().ClearSeen();
  }
}

// The other edition's file: block variant 3 stands for block type 7, and the
// music number is stored 12 lower.
TVdmFileData VdmWithVariant3() {
  TVdmFileData v;
  v.Map = SmallStage().Map;
  v.Attr.BlockVariant = 3;
  v.Attr.MusicNo = 2;
  v.Attr.LadderVariant = 4;
  v.ClearedFlag = 0;
  return v;
}

TEST_F(WriteBackTest, OtherEditionFileGetsItsFlagInItsOwnValues) {
  const TVdmFileData vdm = VdmWithVariant3();
  Load("old.vdm", EncodeVdmFile(vdm));
  ASSERT_EQ(Stage.Attr.BlockType, 7);
  ASSERT_EQ(Stage.Attr.BlockVariant, 0);
  ASSERT_EQ(Stage.Attr.MusicNo, 14);

  WriteBackStageFile();
  TVdmFileData expected = vdm;
  expected.ClearedFlag = 1;
  EXPECT_EQ(OnDisk("old.vdm"), EncodeVdmFile(expected));
  // The stage plays on in the game's values.
  EXPECT_EQ(Stage.Attr.BlockType, 7);
  EXPECT_EQ(Stage.Attr.BlockVariant, 0);
  EXPECT_EQ(Stage.Attr.MusicNo, 14);
  EXPECT_EQ(Stage.ClearCert, 1);
  EXPECT_EQ(Stage.ClearableMark, 0);
  EXPECT_EQ(FileLoading.LoadedStageBackup.ClearCert, 1);
  EXPECT_TRUE(Dialogs().Seen().empty());
}

TEST_F(WriteBackTest, OtherEditionFileChangedAndNoKeepsFileAndGameValues) {
  const TVdmFileData vdm = VdmWithVariant3();
  Load("old.vdm", EncodeVdmFile(vdm));
  TVdmFileData edited = vdm;
  edited.Attr.LadderVariant = 5;  // one of the ten compared bytes
  const auto editedBytes = EncodeVdmFile(edited);
  Folder().PutFile("old.vdm", editedBytes);

  Dialogs().Answer(MsgResult::No, kStageFileChangedText);
  WriteBackStageFile();
  EXPECT_EQ(OnDisk("old.vdm"), editedBytes);
  EXPECT_EQ(Stage.Attr.BlockType, 7);
  EXPECT_EQ(Stage.Attr.BlockVariant, 0);
  EXPECT_EQ(Stage.Attr.MusicNo, 14);
  EXPECT_EQ(Stage.ClearCert, 0);

  // Only the flag differs: not a change.
  TVdmFileData flagged = vdm;
  flagged.ClearedFlag = 7;
  Folder().PutFile("old.vdm", EncodeVdmFile(flagged));
  WriteBackStageFile();
  EXPECT_EQ(DecodeVdmFile(OnDisk("old.vdm")).ClearedFlag, 1);
}

TEST_F(WriteBackTest, RemovedFileIsToldAboutAndMadeAnew) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::size_t writtenSize;
  };
  const Case cases[] = {
      {"gone.tvm", EncodeStageFile(NamedStage(), TMarkByte::WhenValid), StageFileSize},
      {"gone.vdm", EncodeVdmFile(VdmWithVariant3()), VdmFileSize},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.name, c.bytes);
    Folder().Remove(c.name);
    Dialogs().Answer(MsgResult::Ok, kStageFileMissingText);
    WriteBackStageFile();
    ASSERT_EQ(Dialogs().Seen().size(), 1u);
    EXPECT_EQ(Dialogs().Seen()[0].icon, plat::MsgIcon::Information);
    EXPECT_EQ(Dialogs().Seen()[0].buttons, plat::MsgButtons::Ok);
    EXPECT_EQ(OnDisk(c.name).size(), c.writtenSize);
    Dialogs().ClearSeen();
  }
}

TEST_F(WriteBackTest, FailedWriteIsToldAndTheNewStateKeptInMemory) {
  const TStageFileData d = NamedStage();
  const auto bytes = EncodeStageFile(d, TMarkByte::WhenValid);

  // A write-protected file: it stays as it was.
  const std::string path = Load("locked.tvm", bytes);
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  Dialogs().Answer(MsgResult::Ok, kStageFileWriteFailedText);
  WriteBackStageFile();
  ASSERT_EQ(Dialogs().Seen().size(), 1u);
  EXPECT_EQ(Dialogs().Seen()[0].icon, plat::MsgIcon::Error);
  EXPECT_EQ(OnDisk("locked.tvm"), bytes);
  EXPECT_EQ(Stage.ClearableMark, ClearableMarkOf(d.Map));
  EXPECT_EQ(FileLoading.LoadedStageBackup.ClearableMark, ClearableMarkOf(d.Map));
  ::chmod(path.c_str(), 0644);

  // A folder where the file was: missing, then the write fails.
  Dialogs().ClearSeen();
  Load("folder.tvm", bytes);
  Folder().Remove("folder.tvm");
  std::filesystem::create_directory(Folder().At("folder.tvm"));
  Dialogs().Answer(MsgResult::Ok, kStageFileMissingText).Answer(MsgResult::Ok, kStageFileWriteFailedText);
  WriteBackStageFile();
  EXPECT_EQ(Dialogs().MessageTexts().size(), 2u);
}

// A FIFO, a device or a link to a FIFO put where the loaded file was: it
// cannot be read back (at once, not waiting on the FIFO), so it counts as
// changed; after Yes the write is refused and told, and the node stays.
TEST_F(WriteBackTest, ANodeWhereTheFileWasIsNeverReplaced) {
  using namespace std::chrono_literals;
  const auto bytes = EncodeStageFile(NamedStage(), TMarkByte::WhenValid);
  for (harness::NotAFile kind : {harness::NotAFile::Fifo, harness::NotAFile::LinkToFifo, harness::NotAFile::Device}) {
    SCOPED_TRACE(harness::NotAFileName(kind));
    const std::string path = Load("node.tvm", bytes);
    if (!harness::MakeNotAFileOrSkip(kind, path)) continue;
    Dialogs().ClearSeen();
    Dialogs().Answer(MsgResult::Yes, kStageFileChangedText).Answer(MsgResult::Ok, kStageFileWriteFailedText);
    EXPECT_TRUE(harness::RunWithin([] { WriteBackStageFile(); }, 3000ms, {path, path + ".fifo"}));
    EXPECT_EQ(Dialogs().MessageTexts().size(), 2u);
    EXPECT_TRUE(harness::StillNotAFile(kind, path));
    harness::RemoveNotAFile(kind, path);
  }
}

TEST_F(WriteBackTest, ReplayOrUnnamedStageIsNotWritten) {
  // An unnamed file stage.
  MainUnit.LoadedFileName.clear();
  WriteBackStageFile();
  // A replay file as the loaded file: left alone.
  Folder().PutFile("play.rpy", std::string("not touched"));
  MainUnit.LoadedFileName = Folder().At("play.rpy");
  WriteBackStageFile();
  EXPECT_EQ(Folder().ReadFile("play.rpy").value_or(""), "not touched");
  // The extension is compared exactly.
  Folder().PutFile("upper.TVM", std::string("not touched"));
  MainUnit.LoadedFileName = Folder().At("upper.TVM");
  WriteBackStageFile();
  EXPECT_EQ(Folder().ReadFile("upper.TVM").value_or(""), "not touched");
  EXPECT_TRUE(Dialogs().Seen().empty());
}

// The record question follows the write-back in normal play when the
// settings ask for it after file stages; the player answers NO.
TEST_F(WriteBackTest, RecordQuestionFollowsInNormalPlayWhenTheSettingsAsk) {
  if (!MakeScreen()) BRIMAX_MISSING(harness::Need::Display) << "no window here";
  struct Case {
    std::uint8_t askOption;
    std::uint8_t playMode;
    bool asks;
  };
  const Case cases[] = {
      {0, pmNormal, true}, {1, pmNormal, true}, {2, pmNormal, false}, {1, pmReplay, false}, {0, pmDemo, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "option " << int(c.askOption) << " mode " << int(c.playMode));
    Load("s.tvm", EncodeStageFile(NamedStage(), TMarkByte::WhenValid));
    Settings.ReplayAskOption = c.askOption;
    MainUnit.PlayMode = c.playMode;
    const int before = Frames();
    Keys().Press(plat::vk::Down, before + 16).Press(plat::vk::Z, before + 18);
    WriteBackStageFile();
    EXPECT_EQ(Frames() > before, c.asks);
    EXPECT_EQ(DiskStage("s.tvm").ClearableMark, ClearableMarkOf(NamedStage().Map));
  }
}

}  // namespace
}  // namespace clearfiles
