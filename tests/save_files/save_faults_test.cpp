// Saves under faults. Every file the game writes (progress, results,
// settings, folder memory, replays, stage files written back) goes to a
// temporary file that replaces the old one in one rename, so:
// - a process killed at any moment while saving leaves each file whole, the
//   old version or the new one, never a mix or a stub;
// - a write that fails (a full disk, here a file-size limit) leaves the old
//   file as it was and no temporary file behind, and the game says so.
#include "save_fixture.h"

#include "files/atomic_write.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <random>
#include <thread>

#include "files/leftovers.h"
#include "files/stage_files.h"

namespace {

namespace fs = std::filesystem;

// One kind of save: `save(v)` writes version v (0 or 1) of the file at
// `path` through the game's own code; true when it reports success.
struct TSaveKind {
  std::string name;
  fs::path path;
  std::function<bool(int)> save;
};

TReplayFileData Replay(int v) {
  TReplayFileData d;
  // The two versions differ in length: a torn file could not pass for either.
  const std::size_t entries = v == 0 ? 3 : 400;
  for (std::size_t i = 0; i < entries; ++i) {
    d.Keys.push_back(static_cast<std::uint8_t>(i * 7 + v));
    d.Runs.push_back(static_cast<std::int32_t>(i % 50 + 1));
  }
  d.RandomSeed = 17 + v;
  d.Map[5] = static_cast<std::uint8_t>(v + 1);
  return d;
}

class SaveFaultsTest : public SaveFilesTest {
 protected:
  std::vector<TSaveKind> Kinds() {
    std::vector<TSaveKind> kinds;
    kinds.push_back({"progress", Save("brimax.sav"), [](int v) {
                       SetDefaultProgress(Progress);
                       Progress.StageCleared[3 * v] = 1;
                       Progress.ClearCount = 1;
                       Progress.LastOpenStage = static_cast<std::uint8_t>(3 + 4 * v);
                       return WriteProgressFile();
                     }});
    kinds.push_back({"results", Save("brimax.rlt"), [](int v) {
                       Results = {};
                       Results.AchievementCount = static_cast<std::uint8_t>(v);
                       return SaveResultsFile();
                     }});
    kinds.push_back({"settings", Save("brimax.cfg"), [this](int v) {
                       TSettingsState s;
                       SetDefaultSettings(s);
                       s.FullScreenAtStart = static_cast<std::uint8_t>(v);
                       return WriteSettingsFile(s, Save("brimax.cfg").string());
                     }});
    kinds.push_back({"folder memory", Save("brimax.str"), [this](int v) {
                       StoreFolderField(FolderMemory.ReplayFolder,
                                        v == 0 ? "/a" : (Root / std::string(200, 'r')).string());
                       return WriteGameFolderMemory();
                     }});
    kinds.push_back({"replay", Root / "mine.rpy",
                     [this](int v) { return StoreReplayFile((Root / "mine.rpy").string(), Replay(v)); }});
    kinds.push_back({"stage file", Root / "mine.tvm", [this](int v) {
                       TStageFileData d;
                       d.Map[v * 20] = 1;
                       d.ClearCert = v * 12345;
                       d.ClearableMark = static_cast<std::uint8_t>(v * 9);
                       return StoreStageFile((Root / "mine.tvm").string(), d, TMarkByte::Always);
                     }});
    kinds.push_back({"other edition's stage file", Root / "mine.vdm", [this](int v) {
                       TVdmFileData d;
                       d.Map[7] = static_cast<std::uint8_t>(v + 2);
                       d.ClearedFlag = v;
                       return StoreVdmFile((Root / "mine.vdm").string(), d);
                     }});
    return kinds;
  }

  // Temporary files left in the folders of the saves.
  int TemporaryFiles() const {
    int n = 0;
    for (const fs::path& dir : {Root, Root / "savedata"})
      for (const auto& e : fs::directory_iterator(dir))
        n += e.path().filename().string().find(SaveTempInfix) != std::string::npos;
    return n;
  }
};

TEST_F(SaveFaultsTest, AProcessKilledWhileSavingLeavesEveryFileWhole) {
  std::vector<TSaveKind> kinds = Kinds();
  // Both versions of each file as the game writes them; version 0 stays.
  std::vector<std::array<std::vector<std::uint8_t>, 2>> versions(kinds.size());
  const auto roundStart = std::chrono::steady_clock::now();
  for (int v : {1, 0})
    for (std::size_t k = 0; k < kinds.size(); ++k) {
      ASSERT_TRUE(kinds[k].save(v)) << kinds[k].name;
      versions[k][v] = ReadBytes(kinds[k].path);
    }
  const auto round = (std::chrono::steady_clock::now() - roundStart) / 2;
  for (std::size_t k = 0; k < kinds.size(); ++k) ASSERT_NE(versions[k][0], versions[k][1]) << kinds[k].name;

  // Kills land anywhere in the first two rounds of saves of the child.
  std::mt19937 rng(2024);
  const auto roundUs = std::max<long long>(200, std::chrono::duration_cast<std::chrono::microseconds>(round).count());
  std::uniform_int_distribution<long long> delay(0, 2 * roundUs);
  int seenNew = 0;
  for (int kill = 0; kill < 40; ++kill) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Saves the versions in turn until killed (or, as a guard, for 20 s).
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      for (int v = 1; std::chrono::steady_clock::now() < end; v ^= 1)
        for (const TSaveKind& kind : kinds) kind.save(v);
      _exit(0);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    for (std::size_t k = 0; k < kinds.size(); ++k) {
      const std::vector<std::uint8_t> now = ReadBytes(kinds[k].path);
      const bool whole = now == versions[k][0] || now == versions[k][1];
      ASSERT_TRUE(whole) << kinds[k].name << " is torn after kill " << kill << " (" << now.size() << " bytes)";
      seenNew += now == versions[k][1];
    }
  }
  // The kills did land while the child was saving.
  EXPECT_GT(seenNew, 0);
  // Whatever temporary files the kills left in the save folder are the
  // leftovers the next start-up removes.
  std::vector<const char*> saves(GameSaveNames.begin(), GameSaveNames.end());
  saves.push_back(SharedSettingsName);
  RemoveLeftovers((Root / "savedata").string(), saves);
  for (const auto& e : fs::directory_iterator(Root / "savedata"))
    EXPECT_EQ(e.path().filename().string().find(SaveTempInfix), std::string::npos) << e.path();
}

// A file-size limit makes every write fail (at once, or part-way through):
// what the game does when the disk is full.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);  // the write fails instead
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ok_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, oldHandler_);
  }
  bool Ok() const { return ok_; }

 private:
  rlimit old_{};
  sighandler_t oldHandler_ = SIG_DFL;
  bool ok_ = false;
};

TEST_F(SaveFaultsTest, AFullDiskKeepsTheOldFileAndSaysTheWriteFailed) {
  std::vector<TSaveKind> kinds = Kinds();
  // The game's message for each kind that shows one itself; the replay and
  // stage-file writers report to their callers, which show theirs.
  const std::map<std::string, std::string> messages = {
      {"progress", "セーブファイルの書込に失敗しました。"},
      {"results", "リザルトファイルの書込に失敗しました。"},
      {"folder memory", "ディレクトリ記憶用ファイルの書込に失敗しました。"},
  };
  // Every file is longer than 40 bytes.
  for (rlim_t limit : {rlim_t{0}, rlim_t{40}}) {
    for (const TSaveKind& kind : kinds) {
      SCOPED_TRACE(kind.name + ", limit " + std::to_string(limit));
      ASSERT_TRUE(kind.save(0));
      const std::vector<std::uint8_t> old = ReadBytes(kind.path);
      Recorder.Messages.clear();
      bool saved = true;
      {
        FileSizeLimit full(limit);
        ASSERT_TRUE(full.Ok());
        saved = kind.save(1);
      }
      EXPECT_FALSE(saved);
      EXPECT_EQ(ReadBytes(kind.path), old);
      EXPECT_EQ(TemporaryFiles(), 0);
      const auto m = messages.find(kind.name);
      if (m != messages.end())
        EXPECT_EQ(Recorder.Texts(), std::vector<std::string>{m->second});
      else
        EXPECT_TRUE(Recorder.Messages.empty());
    }
  }
}

// Settings are only written when a broken file is made again at start-up:
// with the disk full the broken file stays, and both messages are shown.
TEST_F(SaveFaultsTest, AFullDiskKeepsABrokenSettingsFileAndSaysSo) {
  const std::vector<std::uint8_t> broken(44, 0xEE);
  WriteBytes(Save("brimax.cfg"), broken);
  TSettingsLoad result;
  {
    FileSizeLimit full(0);
    ASSERT_TRUE(full.Ok());
    result = LoadSettingsFile(Settings, Save("brimax.cfg").string(), GameSettingsMessages());
  }
  EXPECT_EQ(result, TSettingsLoad::Regenerated);
  EXPECT_EQ(ReadBytes(Save("brimax.cfg")), broken);
  EXPECT_EQ(Recorder.Texts(),
            (std::vector<std::string>{GameSettingsMessages().Broken, GameSettingsMessages().WriteFailed}));
  EXPECT_EQ(TemporaryFiles(), 0);
}

}  // namespace
