// Something that is not a file where the game keeps one: a FIFO, a folder, a
// link to a FIFO, a device node. Every reader gives its read-failure message
// at once (a FIFO opened for reading would wait for a writer for ever), and
// every writer refuses to replace the node: its write-failure message, the
// node still there as it was, no temporary file left. A link to /dev/null
// put in place of a save (to switch saving off) must never cost the user
// /dev/null.
#include "save_fixture.h"

#include "files/atomic_write.h"

#include <functional>

#include "files/asset_pictures.h"
#include "files/builtin_stages.h"
#include "files/stage_files.h"
#include "support/not_a_file.h"

namespace {

namespace fs = std::filesystem;
using harness::NotAFile;
using namespace std::chrono_literals;

constexpr auto kLimit = 3000ms;

struct TNodeCase {
  const char* name;
  // Below the program folder.
  std::string file;
  // Runs the reader or writer; false when it reported a failure itself.
  std::function<bool()> run;
  std::vector<std::string> messages;
};

class NotAFileTest : public SaveFilesTest {
 protected:
  // Runs each case against each kind of node; the node stays as it was.
  void RunCases(const std::vector<TNodeCase>& cases) {
    for (const TNodeCase& c : cases) {
      for (NotAFile kind : harness::kAllNotAFiles) {
        SCOPED_TRACE(std::string(c.name) + " on a " + harness::NotAFileName(kind));
        const std::string path = (Root / c.file).string();
        if (!harness::MakeNotAFileOrSkip(kind, path)) continue;
        Recorder.Messages.clear();
        bool ok = true;
        const bool inTime = harness::RunWithin([&] { ok = c.run(); }, kLimit, {path, path + ".fifo"});
        EXPECT_TRUE(inTime) << "still waiting after " << kLimit.count() << " ms";
        EXPECT_FALSE(ok);
        EXPECT_EQ(Recorder.Texts(), c.messages);
        EXPECT_TRUE(harness::StillNotAFile(kind, path));
        EXPECT_EQ(TemporaryFiles(fs::path(path).parent_path()), 0);
        harness::RemoveNotAFile(kind, path);
      }
    }
  }
  static int TemporaryFiles(const fs::path& dir) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir))
      n += e.path().filename().string().find(SaveTempInfix) != std::string::npos;
    return n;
  }
};

TEST_F(NotAFileTest, EveryReaderRefusesAtOnceWithItsMessage) {
  RunCases({
      {"progress",
       "savedata/brimax.sav",
       [] { return ReadProgressAtStartup() != TProgressLoad::ReadFailed; },
       {"セーブファイルの読込に失敗しました。"}},
      {"results",
       "savedata/brimax.rlt",
       [] { return ReadResultsAtStartup() != TResultsLoad::ReadFailed; },
       {"リザルトファイルの読込に失敗しました。"}},
      {"settings",
       "savedata/brimax.cfg",
       [] { return ReadSettingsAtStartup() != TSettingsLoad::ReadFailed; },
       {"コンフィグファイルの読込に失敗しました。"}},
      {"folder memory",
       "savedata/brimax.str",
       [] { return ReadFolderMemoryAtStartup() != TFolderMemoryLoad::ReadFailed; },
       {"ディレクトリ記憶用ファイルの読込に失敗しました。"}},
      {"picture",
       "brimaxdata/data5.dat",
       [] {
         TIndexedPicture p;
         std::uint8_t failed = 0;
         LoadBitmapAsset(p, "data5.dat", failed);
         return failed == 0;
       },
       {"data5.datファイルが8bitBMP以外のファイルです。"}},
      {"built-in stages",
       "brimaxdata/map.dat",
       [] { return LoadBuiltinStagesFile() != TMapDataLoad::ReadFailed; },
       {"マップデータの読込に失敗しました。"}},
      {"stage file",
       "stages/mine.tvm",
       [this] {
         TStageFileData d;
         return ReadStageFile((Root / "stages/mine.tvm").string(), d) != TFileRead::ReadFailed;
       },
       {}},
      {"other edition's stage file",
       "stages/mine.vdm",
       [this] {
         TStageFileData d;
         return ReadVdmFile((Root / "stages/mine.vdm").string(), d) != TFileRead::ReadFailed;
       },
       {}},
      {"replay",
       "stages/mine.rpy",
       [this] {
         TReplayFileData d;
         return ReadReplayFile((Root / "stages/mine.rpy").string(), d) != TFileRead::ReadFailed;
       },
       {}},
  });
}

TEST_F(NotAFileTest, EveryWriterLeavesTheNodeAndSaysTheWriteFailed) {
  TReplayFileData replay;
  replay.Keys = {0};
  replay.Runs = {1};
  RunCases({
      {"progress", "savedata/brimax.sav", [] { return WriteProgressFile(); }, {"セーブファイルの書込に失敗しました。"}},
      {"results", "savedata/brimax.rlt", [] { return SaveResultsFile(); }, {"リザルトファイルの書込に失敗しました。"}},
      // The settings writer's caller shows the message.
      {"settings",
       "savedata/brimax.cfg",
       [this] {
         TSettingsState s;
         SetDefaultSettings(s);
         return WriteSettingsFile(s, Save("brimax.cfg").string());
       },
       {}},
      {"folder memory",
       "savedata/brimax.str",
       [] { return WriteGameFolderMemory(); },
       {"ディレクトリ記憶用ファイルの書込に失敗しました。"}},
      // The stage and replay writers' callers show theirs.
      {"stage file",
       "stages/mine.tvm",
       [this] { return StoreStageFile((Root / "stages/mine.tvm").string(), {}, TMarkByte::Always); },
       {}},
      {"other edition's stage file",
       "stages/mine.vdm",
       [this] { return StoreVdmFile((Root / "stages/mine.vdm").string(), {}); },
       {}},
      {"replay", "stages/mine.rpy", [&] { return StoreReplayFile((Root / "stages/mine.rpy").string(), replay); }, {}},
  });
}

// Through a link to a regular file, a save still goes to that file and the
// link stays.
TEST_F(NotAFileTest, ALinkToARegularFileIsStillWrittenThrough) {
  const fs::path real = Root / "elsewhere.sav";
  WriteBytes(real, {1, 2, 3});
  fs::create_symlink(real, Save("brimax.sav"));
  SetDefaultProgress(Progress);
  ASSERT_TRUE(WriteProgressFile());
  EXPECT_TRUE(fs::is_symlink(Save("brimax.sav")));
  EXPECT_EQ(ReadBytes(real).size(), 63u);
  EXPECT_EQ(ReadProgressAtStartup(), TProgressLoad::Valid);
  EXPECT_TRUE(Recorder.Messages.empty());
}

}  // namespace
