// The replay converter: replays written here with the game's replay writer
// are converted through the converter's own entry points, with scripted
// dialogs, in a temporary program folder.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "converter/conversion.h"
#include "converter/converter_form.h"
#include "converter/converter_state.h"
#include "converter/folder_store.h"
#include "files/integrity.h"
#include "files/paths.h"
#include "files/stage_files.h"
#include "platform/dialogs_fltk.h"
#include "platform/instance_lock.h"
#include "support/not_a_file.h"
#include "support/run_folder.h"
#include "support/scripted_dialogs.h"
#include "support/session.h"

namespace {

using harness::ScriptedDialogs;
using plat::MsgResult;

// A small valid stage: blocks round the border, a start, a goal, two warps.
TFileMap TestMap(std::uint8_t extra = 0) {
  TFileMap m{};
  for (int y = 0; y < MapHeight; ++y)
    for (int x = 0; x < MapWidth; ++x) m[FileIndex(x, y)] = IsBorderCell(x, y) ? tcBlock : tcEmpty;
  m[FileIndex(2, 13)] = tcStart;
  m[FileIndex(17, 13)] = tcGoal;
  m[FileIndex(5, 13)] = tcWarp;
  m[FileIndex(9, 13)] = tcWarp;
  m[FileIndex(4, 4)] = extra;
  return m;
}

// A replay of a play that reached the goal of TestMap.
TReplayFileData ClearedReplay() {
  TReplayFileData r;
  r.Keys = {0, 8, 0};
  r.Runs = {3, 40, ReplayEndMark};
  r.LastEntry = 2;
  r.RandomSeed = 77;
  r.Map = TestMap(tcLadder);
  r.Attr.StageCharacter = 1;
  r.Attr.BackType = 7;
  r.Attr.BackVariant = 8;
  r.Attr.BlockType = 7;
  r.Attr.BlockVariant = 9;
  r.Attr.MusicNo = 21;
  r.Attr.StartFacing = 1;
  r.Attr.CloudVariant = 8;
  r.Attr.UpdraftVariant = 17;
  r.ReplayCert = ComputeReplayCert(r.Map);
  // Bytes after the terminators are carried over unchanged.
  r.Caption = {'R', 'E', 'P', 0, 'x', 'y'};
  r.Caption.back() = 'z';
  r.StartLatch = 1;
  r.Maker = {'M', 'a', 'k', 0, 'q'};
  r.Player = {'P', 'l', 'a', 'y', 'e', 'r'};
  return r;
}

void PutI32(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}
std::int32_t GetI32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + i])) << (8 * i);
  return static_cast<std::int32_t>(v);
}
std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

class ConverterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Converter = {};
    SetProgramFolder(folder.Path());
  }
  void TearDown() override { Converter = {}; }

  std::string Folder(const std::string& rel) const {
    std::string f = folder.At(rel);
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    return f;
  }
  std::string PutReplay(const std::string& rel, const std::vector<std::uint8_t>& bytes) {
    folder.PutFile(rel, bytes);
    return folder.At(rel);
  }
  std::string PutReplay(const std::string& rel, const TReplayFileData& r) {
    return PutReplay(rel, EncodeReplayFile(r));
  }
  // The converter's folder memory as stored: SaveFolder, OpenFolder.
  std::pair<std::string, std::string> StoredFolders() const {
    const auto bytes = folder.ReadFile("savedata/rpy_to_tvm.str");
    if (!bytes || bytes->size() != 2048) return {"?", "?"};
    return {std::string(bytes->c_str()), std::string(bytes->c_str() + 1024)};
  }

  harness::TestClockScope clock;
  harness::RunFolder folder;
  ScriptedDialogs dialogs;
};

TEST_F(ConverterTest, ClearedReplayBecomesAClearableStageFile) {
  const TReplayFileData replay = ClearedReplay();
  const std::string path = PutReplay("plays/run.rpy", replay);
  folder.PutFile("maps/.keep", std::string());
  dialogs.AnswerSave(folder.At("maps/out"));  // the default extension is added

  ConvertReplayFile(path);

  ASSERT_EQ(dialogs.Seen().size(), 1u);
  const plat::FileDialogRequest& save = dialogs.Seen()[0].request;
  EXPECT_EQ(save.fileName, "run.tvm");
  EXPECT_TRUE(save.overwritePrompt);
  EXPECT_EQ(save.filters.at(0).description, "Tovariマップ(*.tvm)");
  const auto out = folder.ReadFile("maps/out.tvm");
  ASSERT_TRUE(out);
  ASSERT_EQ(out->size(), StageFileSize);
  EXPECT_EQ(static_cast<std::uint8_t>(out->back()), ClearableMarkOf(replay.Map));
  EXPECT_EQ(GetI32(*out, 310), 0) << "a converted stage is never marked cleared";

  // Everything else is the replay's stage block as it was, the texts with
  // the bytes after their terminators; the player name is not written.
  const TStageFileData d = DecodeStageFile(Bytes(*out));
  EXPECT_EQ(d.Map, replay.Map);
  EXPECT_EQ(d.Attr, replay.Attr);
  EXPECT_EQ(d.StagePhrase, replay.Caption);
  EXPECT_EQ(d.Maker, replay.Maker);
  EXPECT_EQ(out->find("Player"), std::string::npos);

  // The game and the editor read it as clearable, not cleared.
  TStageFileData read;
  ASSERT_EQ(ReadStageFile(folder.At("maps/out.tvm"), read), TFileRead::Ok);
  EXPECT_EQ(read.ClearCert, 0);
  EXPECT_NE(read.ClearableMark, 0);

  // Both folders are remembered, in memory and in the file.
  EXPECT_EQ(StoredFolders(), std::make_pair(Folder("maps"), Folder("plays")));
  EXPECT_EQ(Converter.OpenDialogFileName, "run.rpy");
  EXPECT_EQ(Converter.SaveDialogFileName, "out.tvm");
}

TEST_F(ConverterTest, MarkAndCharacterFollowTheReplay) {
  struct Case {
    const char* name;
    std::function<void(TReplayFileData&)> change;
    std::size_t size;
    std::uint8_t character;
  } cases[] = {
      {"certificate of the map", [](TReplayFileData&) {}, 418, 1},
      {"no certificate", [](TReplayFileData& r) { r.ReplayCert = 0; }, 417, 1},
      {"certificate of another map", [](TReplayFileData& r) { r.ReplayCert = ComputeReplayCert(TestMap(tcKey)); }, 417,
       1},
      {"a stage file's certificate", [](TReplayFileData& r) { r.ReplayCert = ComputeClearCert(r.Map); }, 417, 1},
      {"character 4", [](TReplayFileData& r) { r.Attr.StageCharacter = 4; }, 418, 0},
      {"character 3", [](TReplayFileData& r) { r.Attr.StageCharacter = 3; }, 418, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TReplayFileData r = ClearedReplay();
    c.change(r);
    const std::string path = PutReplay("a.rpy", r);
    dialogs.AnswerSave(folder.At("a.tvm"));
    ConvertReplayFile(path);
    const auto out = folder.ReadFile("a.tvm");
    ASSERT_TRUE(out);
    EXPECT_EQ(out->size(), c.size);
    EXPECT_EQ(static_cast<std::uint8_t>((*out)[314]), c.character);
    EXPECT_EQ(GetI32(*out, 310), 0);
    folder.Remove("a.tvm");
  }
}

// Replays as bytes, with the offsets of a replay of three log entries.
constexpr std::size_t kLog = 4;                // first entry
constexpr std::size_t kBlock = 4 + 5 * 3 + 4;  // stage block
constexpr std::size_t kLatch = kBlock + 386;

TEST_F(ConverterTest, BrokenReplaysAreRefusedWithTheirMessages) {
  struct Case {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> change;
    const char* message;  // nullptr: converted
  } cases[] = {
      {"last entry 30001", [](auto& b) { PutI32(b, 0, 30001); }, kMsgReplayBroken},
      {"last entry below -1", [](auto& b) { PutI32(b, 0, -2); }, kMsgReplayReadFailed},
      {"border cell 0", [](auto& b) { b[kBlock + 5] = 0; }, kMsgReplayBroken},
      {"interior code 34", [](auto& b) { b[kBlock + FileIndex(3, 3)] = 34; }, kMsgReplayBroken},
      {"one warp", [](auto& b) { b[kBlock + FileIndex(9, 13)] = 0; }, kMsgReplayBroken},
      {"character 5", [](auto& b) { b[kBlock + 314] = 5; }, kMsgReplayBroken},
      {"block variant beyond its type", [](auto& b) { b[kBlock + 301] = 10; }, kMsgReplayBroken},
      {"cloud variant 9", [](auto& b) { b[kBlock + 385] = 9; }, kMsgReplayBroken},
      {"start latch 2", [](auto& b) { b[kLatch] = 2; }, kMsgReplayBroken},
      {"run 30002", [](auto& b) { PutI32(b, kLog + 5 + 1, 30002); }, kMsgReplayBroken},
      {"run 32001", [](auto& b) { PutI32(b, kLog + 1, 32001); }, kMsgReplayBroken},
      {"run 30001", [](auto& b) { PutI32(b, kLog + 5 + 1, 30001); }, nullptr},
      {"run 32000 first", [](auto& b) { PutI32(b, kLog + 1, 32000); }, nullptr},
      {"negative run", [](auto& b) { PutI32(b, kLog + 5 + 1, -7); }, nullptr},
      {"any input masks", [](auto& b) { b[kLog] = 0xFF; }, nullptr},
  };
  const std::vector<std::uint8_t> good = EncodeReplayFile(ClearedReplay());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Converter = {};
    Converter.OpenDialogFileName = "before.rpy";
    std::vector<std::uint8_t> bytes = good;
    c.change(bytes);
    const std::string path = PutReplay("in/r.rpy", bytes);
    if (c.message) {
      dialogs.Answer(MsgResult::Ok, c.message);
    } else {
      dialogs.AnswerSave(folder.At("r.tvm"));
    }
    ConvertReplayFile(path);
    if (c.message) {
      ASSERT_FALSE(dialogs.Seen().empty());
      EXPECT_EQ(dialogs.Seen().back().caption, "RpyToTvm");
      EXPECT_EQ(dialogs.Seen().back().icon, plat::MsgIcon::Error);
      EXPECT_EQ(Converter.OpenDialogFileName, "before.rpy");
      // Nothing is remembered from a refused replay.
      EXPECT_FALSE(folder.Exists("savedata/rpy_to_tvm.str"));
    } else {
      EXPECT_TRUE(folder.Exists("r.tvm"));
      folder.Remove("r.tvm");
      folder.Remove("savedata/rpy_to_tvm.str");
    }
    dialogs.ClearSeen();
  }
}

TEST_F(ConverterTest, LogLengthsAtTheirLimits) {
  // An empty log (last entry -1) and the longest log both convert.
  for (const int last : {-1, 30000}) {
    SCOPED_TRACE(last);
    TReplayFileData r = ClearedReplay();
    r.Keys.assign(static_cast<std::size_t>(last + 1), 0);
    r.Runs.assign(static_cast<std::size_t>(last + 1), 1);
    std::vector<std::uint8_t> bytes = EncodeReplayFile(r);
    ASSERT_EQ(bytes.size(), ReplayFileSize(last));
    const std::string path = PutReplay("long.rpy", bytes);
    dialogs.AnswerSave(folder.At("long.tvm"));
    ConvertReplayFile(path);
    const auto out = folder.ReadFile("long.tvm");
    ASSERT_TRUE(out);
    EXPECT_EQ(DecodeStageFile(Bytes(*out)).Map, r.Map);
    EXPECT_EQ(Converter.LastEntry, last);
    EXPECT_EQ(Converter.ReplayRuns.size(), static_cast<std::size_t>(last + 1));
    folder.Remove("long.tvm");
  }
}

TEST_F(ConverterTest, ShortReplayReadsItsMissingFieldsAsZero) {
  // A first conversion leaves its values behind; a replay cut after its map
  // must not pick them up.
  TReplayFileData first = ClearedReplay();
  first.Attr.StageCharacter = 3;
  first.Attr.LadderVariant = 6;
  dialogs.AnswerSave(folder.At("first.tvm"));
  ConvertReplayFile(PutReplay("first.rpy", first));

  std::vector<std::uint8_t> cut = EncodeReplayFile(ClearedReplay());
  cut.resize(kBlock + 300);
  dialogs.AnswerSave(folder.At("cut.tvm"));
  ConvertReplayFile(PutReplay("cut.rpy", cut));
  const auto out = folder.ReadFile("cut.tvm");
  ASSERT_TRUE(out);
  EXPECT_EQ(out->size(), StageFileSizeWithoutMark) << "no certificate, so no mark";
  const TStageFileData d = DecodeStageFile(Bytes(*out));
  EXPECT_EQ(d.Attr, TStageAttr{});
  EXPECT_EQ(d.Maker, TNameField{});
  EXPECT_EQ(Converter.ReplayPlayer, TNameField{});
}

TEST_F(ConverterTest, FileChecksBeforeReading) {
  Converter.OpenDialogFileName = "before.rpy";
  // No file: nothing at all, not even a message.
  ConvertReplayFile(folder.At("missing.rpy"));
  folder.PutFile("sub/dir.rpy/x", std::string());
  ConvertReplayFile(folder.At("sub/dir.rpy"));
  EXPECT_TRUE(dialogs.Seen().empty());
  // The extension is compared exactly.
  const std::vector<std::uint8_t> good = EncodeReplayFile(ClearedReplay());
  for (const char* name : {"upper.RPY", "stage.tvm", "noext"}) {
    SCOPED_TRACE(name);
    dialogs.Answer(MsgResult::Ok, kMsgFileReadFailed);
    ConvertReplayFile(PutReplay(name, good));
  }
  EXPECT_EQ(Converter.OpenDialogFileName, "before.rpy");
  EXPECT_FALSE(folder.Exists("savedata/rpy_to_tvm.str"));
}

TEST_F(ConverterTest, SaveDialogCancelAndWriteFailure) {
  const std::string path = PutReplay("plays/run.rpy", ClearedReplay());
  // Cancelled: nothing written, but the replay's folder is remembered.
  dialogs.AnswerSave(std::nullopt);
  ConvertReplayFile(path);
  EXPECT_EQ(StoredFolders().second, Folder("plays"));
  EXPECT_EQ(Converter.SaveDialogFileName, "run.tvm");

  // A folder that does not exist cannot be written into: the message, the
  // proposed name goes back to what it was and no folder is remembered.
  const auto before = StoredFolders();
  Converter.SaveDialogFileName = "kept.tvm";
  dialogs.AnswerSave(folder.At("nowhere/x.tvm")).Answer(MsgResult::Ok, kMsgStageWriteFailed);
  SaveConvertedStage();
  EXPECT_EQ(Converter.SaveDialogFileName, "kept.tvm");
  EXPECT_EQ(StoredFolders(), before);
  EXPECT_EQ(dialogs.Seen().back().caption, "RpyToTvm");
}

TEST_F(ConverterTest, ConversionByDialog) {
  folder.PutFile("plays/.keep", std::string());
  Converter.OpenFolder.Text = Folder("plays");
  Converter.OpenDialogFileName = "old.rpy";
  // Cancelled: the name stays.
  dialogs.AnswerOpen(std::nullopt);
  ConvertReplayByDialog();
  ASSERT_EQ(dialogs.Seen().size(), 1u);
  const plat::FileDialogRequest& open = dialogs.Seen()[0].request;
  EXPECT_EQ(open.initialFolder, Folder("plays"));
  EXPECT_EQ(open.fileName, "old.rpy");
  EXPECT_TRUE(open.fileMustExist);
  EXPECT_EQ(open.filters.at(0).description, "Tovariリプレイ(*.rpy)");
  EXPECT_EQ(open.filters.at(0).patterns, "*.rpy");
  EXPECT_EQ(Converter.OpenDialogFileName, "old.rpy");

  // Chosen: converted; the open dialog now proposes the replay's name.
  const std::string path = PutReplay("plays/new.rpy", ClearedReplay());
  dialogs.AnswerOpen(path).AnswerSave(folder.At("new.tvm"));
  ConvertReplayByDialog();
  EXPECT_TRUE(folder.Exists("new.tvm"));
  EXPECT_EQ(Converter.OpenDialogFileName, "new.rpy");
  // The save dialog started in the program's folder: nothing remembered yet.
  EXPECT_EQ(dialogs.Seen().back().request.initialFolder, Folder(""));
}

// The folder memory linked into a synced folder that is not mounted: the
// start-up's write fails with its message (and the read after it with its
// own), and the link stays; once the folder is there the file is made in
// it, through the link.
TEST_F(ConverterTest, FolderMemoryLinkedToAFolderNotThere) {
  namespace fs = std::filesystem;
  const std::string away = folder.At("unmounted/rpy_to_tvm.str");
  fs::create_symlink(away, folder.SavePath("rpy_to_tvm.str"));
  dialogs.Answer(MsgResult::Ok, "ディレクトリ記憶用ファイルの書込に失敗しました。")
      .Answer(MsgResult::Ok, "ディレクトリ記憶用ファイルの読込に失敗しました。");
  EXPECT_EQ(LoadConverterFolderMemory(), TFolderMemoryLoad::ReadFailed);
  ASSERT_TRUE(fs::is_symlink(folder.SavePath("rpy_to_tvm.str")));
  EXPECT_EQ(fs::read_symlink(folder.SavePath("rpy_to_tvm.str")).string(), away);
  EXPECT_EQ(dialogs.Pending(), 0u);
  fs::create_directory(folder.At("unmounted"));
  EXPECT_EQ(LoadConverterFolderMemory(), TFolderMemoryLoad::Read);
  EXPECT_TRUE(fs::is_symlink(folder.SavePath("rpy_to_tvm.str")));
  EXPECT_TRUE(fs::is_regular_file(away));
}

// Something that is not a file in place of the replay, the stage file to
// write or the folder memory: the read-failure or write-failure message at
// once (a FIFO would keep the converter waiting for ever), a folder counts as
// no replay at all (no message), and the node stays as it was.
TEST_F(ConverterTest, NodesAreRefusedWithTheirMessages) {
  using namespace std::chrono_literals;
  struct Row {
    const char* name;
    std::string path;
    std::function<void(const std::string&)> run;
    // The messages for a FIFO, a link or a device; and for a folder.
    std::vector<std::string> messages, folderMessages;
  };
  const std::string replay = PutReplay("plays/run.rpy", ClearedReplay());
  const std::vector<Row> rows = {
      {"replay",
       folder.At("plays/node.rpy"),
       [](const std::string& p) { ConvertReplayFile(p); },
       {"リプレイファイルの読込に失敗しました。"},
       {}},
      // The save dialog answers with the node's path.
      {"stage file",
       folder.At("maps/node.tvm"),
       [&](const std::string&) { ConvertReplayFile(replay); },
       {"ステージファイルの書込に失敗しました。"},
       {"ステージファイルの書込に失敗しました。"}},
      {"folder memory written",
       folder.SavePath("rpy_to_tvm.str"),
       [](const std::string&) { WriteConverterFolderMemory(kConverterCaption); },
       {"ディレクトリ記憶用ファイルの書込に失敗しました。"},
       {"ディレクトリ記憶用ファイルの書込に失敗しました。"}},
      {"folder memory read",
       folder.SavePath("rpy_to_tvm.str"),
       [](const std::string&) { LoadConverterFolderMemory(); },
       {"ディレクトリ記憶用ファイルの読込に失敗しました。"},
       {"ディレクトリ記憶用ファイルの読込に失敗しました。"}},
  };
  for (const Row& row : rows) {
    for (harness::NotAFile kind : harness::kAllNotAFiles) {
      SCOPED_TRACE(std::string(row.name) + " on a " + harness::NotAFileName(kind));
      if (!harness::MakeNotAFileOrSkip(kind, row.path)) continue;
      dialogs.ClearSeen();
      if (std::string(row.name) == "stage file") dialogs.AnswerSave(row.path);
      const auto& expected = kind == harness::NotAFile::Folder ? row.folderMessages : row.messages;
      for (const std::string& m : expected) dialogs.Answer(MsgResult::Ok, m);
      EXPECT_TRUE(harness::RunWithin([&] { row.run(row.path); }, 3000ms, {row.path, row.path + ".fifo"}));
      EXPECT_EQ(dialogs.MessageTexts(), expected);
      EXPECT_TRUE(harness::StillNotAFile(kind, row.path));
      harness::RemoveNotAFile(kind, row.path);
    }
  }
}

}  // namespace
