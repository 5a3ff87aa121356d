// The replay writer: the save dialog it opens, the bytes it writes (read
// back with the game's own reader), the cut at the current entry, and its
// cancel and failure paths.
#include "services/replay_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "clear_files_fixture.h"
#include "files/folder_memory.h"
#include "files/integrity.h"
#include "files/save_io.h"
#include "files/settings.h"
#include "files/stage_files.h"
#include "model/stage_model.h"
#include "platform/dialogs.h"
#include "platform/modal_timer.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/replay_log.h"

namespace clearfiles {
namespace {

// The log of a play: four entries in use, the rest of the 501 entries
// holding left-overs that must not be written.
struct TLogEntry {
  std::uint8_t mask;
  std::int32_t run;
};
const std::vector<TLogEntry> kLog = {{0x00, 5}, {0x10, 3}, {0x02, 40}, {0x01, 7}};

// A hint of exactly 60 bytes: stored without a terminator.
const std::string kHint60 = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWX";

template <std::size_t N>
void PutText(std::array<std::uint8_t, N>& field, const std::string& utf8) {
  const auto bytes = TextToField(utf8, N);
  std::copy(bytes.begin(), bytes.end(), field.begin());
}

class ReplayWriterTest : public ClearFilesTest {
 protected:
  void SetUp() override {
    ClearFilesTest::SetUp();
    const TStageFileData stage = SmallStage();
    Stage.StageMap = stage.Map;
    Stage.Attr = stage.Attr;  // the stage's own character is 1
    Stage.CharacterNo = 4;    // the character played
    Stage.ReplayCert = ComputeReplayCert(stage.Map);
    PutText(Stage.StageMakerBytes, "作者");
    PutText(Settings.PlayerName, "プレイヤー");
    MainUnit.HintText = kHint60;
    MainUnit.RandomSeed = 77;
    auto& L = ReplayLog;
    L.ReplayKeys.assign(501, 9);
    L.ReplayRuns.assign(501, 9);
    for (std::size_t i = 0; i < kLog.size(); ++i) {
      L.ReplayKeys[i] = kLog[i].mask;
      L.ReplayRuns[i] = kLog[i].run;
    }
    L.ReplayPos = 3;
    L.ReplayCapacity = 500;
    L.ReplayStartLatch = 1;
    std::filesystem::create_directories(Folder().At("replays"));
  }

  TReplayFileData ReadBack(const std::string& path) {
    TReplayFileData d;
    EXPECT_EQ(ReadReplayFile(path, d), TFileRead::Ok);
    return d;
  }
};

TEST_F(ReplayWriterTest, WritesTheLogSoFarWithTheStageAndTheNames) {
  StoreFolderField(FolderMemory.ReplayFolder, Folder().At("replays"));
  MainUnit.SaveDialog1FileName = "proposed.rpy";
  const std::string path = Folder().At("replays/out.rpy");
  Dialogs().AnswerSave(path);

  WriteReplayFile(0);

  // The dialog.
  ASSERT_EQ(Dialogs().Seen().size(), 1u);
  const plat::FileDialogRequest& request = Dialogs().Seen()[0].request;
  ASSERT_EQ(request.filters.size(), 1u);
  EXPECT_EQ(request.filters[0].description, "Tovariリプレイ(*.rpy)");
  EXPECT_EQ(request.filters[0].patterns, "*.rpy");
  EXPECT_EQ(request.initialFolder, Folder().At("replays"));
  EXPECT_EQ(request.fileName, "proposed.rpy");
  EXPECT_EQ(request.defaultExtension, "rpy");
  EXPECT_TRUE(request.overwritePrompt);

  // The file, through the game's reader.
  EXPECT_EQ(std::filesystem::file_size(path), ReplayFileSize(3));
  const TReplayFileData d = ReadBack(path);
  EXPECT_EQ(d.LastEntry, 3);
  for (std::size_t i = 0; i < kLog.size(); ++i) {
    EXPECT_EQ(d.Keys[i], kLog[i].mask) << i;
    EXPECT_EQ(d.Runs[i], kLog[i].run) << i;
  }
  EXPECT_EQ(d.RandomSeed, 77);
  EXPECT_EQ(d.Map, Stage.StageMap);
  TStageAttr attr = Stage.Attr;
  attr.StageCharacter = 4;
  EXPECT_EQ(d.Attr, attr);
  EXPECT_EQ(d.ReplayCert, ComputeReplayCert(Stage.StageMap));
  EXPECT_EQ(std::string(d.Caption.begin(), d.Caption.end()), kHint60);
  EXPECT_EQ(d.StartLatch, 1);
  EXPECT_EQ(FieldToText(d.Maker), "作者");
  EXPECT_EQ(FieldToText(d.Player), "プレイヤー");

  // What is remembered.
  EXPECT_EQ(ReplayWriter.SavedReplayName, path);
  EXPECT_EQ(MainUnit.SaveDialog1FileName, "out.rpy");
  EXPECT_EQ(FolderMemory.ReplayFolder.Text, Folder().At("replays"));
  EXPECT_TRUE(Folder().Exists("savedata/brimax.str"));

  // The log is cut to its current entry, and recording can go on.
  EXPECT_EQ(ReplayLog.ReplayKeys.size(), 4u);
  EXPECT_EQ(ReplayLog.ReplayRuns.size(), 4u);
  EXPECT_EQ(ReplayLog.ReplayCapacity, 3);
  EXPECT_EQ(ReplayLog.ReplayRuns[3], 7);
}

TEST_F(ReplayWriterTest, PauseSavesEndAtTheCurrentEntryAndLaterSavesHoldTheEntriesSince) {
  Dialogs().AnswerSave(Folder().At("first.rpy")).AnswerSave(Folder().At("second.rpy"));
  WriteReplayFile(1);
  EXPECT_EQ(ReadBack(Folder().At("first.rpy")).Runs.back(), ReplayEndMark);
  EXPECT_EQ(ReplayLog.ReplayRuns[3], 7);  // the run is put back

  // Play goes on: the same key for two more frames, then Z.
  Input = TInputState{};
  Input.InputLeft = 1;
  RecordInputFrame();
  RecordInputFrame();
  Input.InputLeft = 0;
  Input.InputZ = 1;
  RecordInputFrame();
  WriteReplayFile(1);

  const TReplayFileData second = ReadBack(Folder().At("second.rpy"));
  ASSERT_EQ(second.LastEntry, 4);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(second.Runs[i], kLog[i].run) << i;
  EXPECT_EQ(second.Keys[3], 0x01);
  EXPECT_EQ(second.Runs[3], 9);
  EXPECT_EQ(second.Keys[4], 0x10);
  EXPECT_EQ(second.Runs[4], ReplayEndMark);
  EXPECT_EQ(ReplayLog.ReplayRuns[4], 1);
}

// Saving from a replay's pause menu writes the part watched so far, and the
// replay in memory stays whole so that it can be watched on.
TEST_F(ReplayWriterTest, ReplayBeingWatchedKeepsItsWholeLog) {
  MainUnit.PlayMode = pmReplay;
  auto& L = ReplayLog;
  L.ReplayKeys.resize(6);
  L.ReplayRuns.resize(6);
  L.ReplayRuns[4] = 11;
  L.ReplayRuns[5] = ReplayEndMark;
  L.ReplayCapacity = 5;
  const auto keys = L.ReplayKeys;
  const auto runs = L.ReplayRuns;
  Dialogs().AnswerSave(Folder().At("part.rpy"));

  WriteReplayFile(1);

  const TReplayFileData d = ReadBack(Folder().At("part.rpy"));
  ASSERT_EQ(d.LastEntry, 3);
  EXPECT_EQ(d.Runs[2], kLog[2].run);
  EXPECT_EQ(d.Runs[3], ReplayEndMark);
  EXPECT_EQ(L.ReplayKeys, keys);
  EXPECT_EQ(L.ReplayRuns, runs);
  EXPECT_EQ(L.ReplayCapacity, 5);
}

TEST_F(ReplayWriterTest, CancelOrFailureCountsAsNotSaved) {
  struct Case {
    const char* what;
    std::optional<std::string> chosen;
    bool failureMessage;
  };
  const Case cases[] = {
      {"cancelled", std::nullopt, false},
      {"no such folder", Folder().At("missing/x.rpy"), true},
      {"a folder of that name", Folder().At("replays"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReplayWriter.SavedReplayName.clear();
    MainUnit.SaveDialog1FileName = "before.rpy";
    StoreFolderField(FolderMemory.ReplayFolder, "/nowhere/at/all");
    Dialogs().AnswerSave(c.chosen);
    if (c.failureMessage) Dialogs().Answer(plat::MsgResult::Ok, kReplayWriteFailedText);

    WriteReplayFile(1);

    EXPECT_EQ(ReplayWriter.SavedReplayName, "");
    EXPECT_EQ(MainUnit.SaveDialog1FileName, "before.rpy");
    EXPECT_EQ(FolderMemory.ReplayFolder.Text, "/nowhere/at/all");
    EXPECT_EQ(ReplayLog.ReplayRuns[3], 7);
    if (c.failureMessage) {
      ASSERT_EQ(Dialogs().Seen().size(), 2u);
      EXPECT_EQ(Dialogs().Seen()[1].icon, plat::MsgIcon::Error);
      EXPECT_EQ(Dialogs().Seen()[1].caption, kGameCaption);
    }
    Dialogs().ClearSeen();
  }
  EXPECT_FALSE(Folder().Exists("missing"));
}

// While the save dialog is open the music keeper runs, except with the one
// track that must not be restarted.
TEST_F(ReplayWriterTest, MusicIsKeptGoingWhileTheDialogIsOpen) {
  struct TimerSpy final : plat::DialogBackend {
    std::vector<bool> timerSet;
    plat::MsgResult Message(const std::string&, const std::string&, plat::MsgButtons, plat::MsgIcon) override {
      return plat::MsgResult::Ok;
    }
    std::optional<std::string> OpenFile(const plat::FileDialogRequest&) override { return {}; }
    std::optional<std::string> SaveFile(const plat::FileDialogRequest&) override {
      timerSet.push_back(plat::ModalTimerSet());
      return std::nullopt;
    }
  } spy;
  plat::SetDialogBackend(&spy);
  Music.CurrentMusicFile = "stage01.ogg";
  WriteReplayFile(0);
  Music.CurrentMusicFile = "fun.ogg";
  WriteReplayFile(0);
  plat::SetDialogBackend(&Dialogs());
  EXPECT_EQ(spy.timerSet, (std::vector<bool>{true, false}));
  EXPECT_FALSE(plat::ModalTimerSet());
}

}  // namespace
}  // namespace clearfiles
