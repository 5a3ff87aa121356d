// The writer every save goes through, seen at its system calls: the
// temporary file is synced, renamed over the file and then the folder is
// synced, in that order, so that after a power cut the folder cannot show
// the old file; a FIFO put in the file's place while the temporary file is
// written is not replaced; a save through a link whose file does not exist
// yet lands where the link points, and one whose folder is not there fails
// with the file's message and leaves the link alone.
#include "save_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>

#include "files/atomic_write.h"

namespace {

namespace fs = std::filesystem;

// One call of the writer, with what it was made on.
struct TCall {
  std::string what;  // "sync file", "sync folder", "rename"
  std::string path;  // the file or folder synced; the rename's target
  std::string from;  // the rename's source
};

// Stands in for the writer's calls for as long as it lives: records each
// call, runs `between` (when set) after the temporary file was synced, and
// then makes the real call.
class InterposedCalls {
 public:
  InterposedCalls() {
    Current = this;
    AtomicWriteCalls = {Fsync, Rename};
  }
  ~InterposedCalls() {
    AtomicWriteCalls = SystemWriteCalls();
    Current = nullptr;
  }
  std::vector<TCall> calls;
  std::function<void()> between;

 private:
  static inline InterposedCalls* Current = nullptr;
  static std::string PathOf(int fd) { return fs::read_symlink("/proc/self/fd/" + std::to_string(fd)).string(); }
  static int Fsync(int fd) {
    struct stat st {};
    ::fstat(fd, &st);
    const bool folder = S_ISDIR(st.st_mode);
    Current->calls.push_back({folder ? "sync folder" : "sync file", PathOf(fd), {}});
    if (!folder && Current->between) Current->between();
    return ::fsync(fd);
  }
  static int Rename(const char* from, const char* to) {
    Current->calls.push_back({"rename", to, from});
    return ::rename(from, to);
  }
};

class AtomicWriteTest : public SaveFilesTest {
 protected:
  // Files in `dir` whose names are a save's temporary file.
  static int TemporaryFiles(const fs::path& dir) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir))
      n += e.path().filename().string().find(SaveTempInfix) != std::string::npos;
    return n;
  }
  static bool Write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    return WriteFileAtomic(path.string(), bytes.data(), bytes.size());
  }
};

TEST_F(AtomicWriteTest, TheFileIsSyncedThenRenamedThenTheFolderIsSynced) {
  const fs::path target = Save("brimax.rlt");
  const fs::path folder = fs::canonical(Root / "savedata");
  // A new file and a replaced one; and through a link, the folder of the
  // file the link names is the one synced.
  fs::create_directory(Root / "elsewhere");
  fs::create_symlink(Root / "elsewhere" / "brimax.str", Save("brimax.str"));
  struct Case {
    fs::path written;
    fs::path lands;
  };
  const std::vector<Case> cases = {{target, folder / "brimax.rlt"},
                                   {target, folder / "brimax.rlt"},
                                   {Save("brimax.str"), fs::canonical(Root / "elsewhere") / "brimax.str"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written.string());
    InterposedCalls calls;
    ASSERT_TRUE(Write(c.written, {1, 2, 3}));
    ASSERT_EQ(calls.calls.size(), 3u);
    const TCall& sync = calls.calls[0];
    const TCall& rename = calls.calls[1];
    const TCall& syncFolder = calls.calls[2];
    EXPECT_EQ(sync.what, "sync file");
    EXPECT_EQ(rename.what, "rename");
    EXPECT_EQ(syncFolder.what, "sync folder");
    // The file synced is the one renamed, a temporary file beside the
    // target; the folder synced is the target's.
    EXPECT_EQ(fs::canonical(fs::path(rename.from).parent_path()) / fs::path(rename.from).filename(), sync.path);
    EXPECT_NE(sync.path.find(std::string(SaveTempInfix)), std::string::npos) << sync.path;
    EXPECT_EQ(fs::canonical(rename.path), c.lands);
    EXPECT_EQ(syncFolder.path, c.lands.parent_path().string());
    EXPECT_EQ(ReadBytes(c.lands), (std::vector<std::uint8_t>{1, 2, 3}));
  }
  EXPECT_TRUE(fs::is_symlink(Save("brimax.str")));

  // A write that fails renames nothing and syncs no folder.
  InterposedCalls calls;
  EXPECT_FALSE(Write(Root / "missing" / "x.tvm", {1}));
  EXPECT_TRUE(calls.calls.empty());
}

// Between the write and the rename something else is put where the file
// was: the last look before the rename sees it, and it stays.
TEST_F(AtomicWriteTest, AFifoPutInPlaceDuringTheWriteIsNotReplaced) {
  for (const bool existed : {true, false}) {
    SCOPED_TRACE(existed ? "over an old file" : "a new file");
    const fs::path target = Save("brimax.sav");
    fs::remove(target);
    if (existed) WriteBytes(target, {7});
    InterposedCalls calls;
    calls.between = [&] {
      fs::remove(target);
      ASSERT_EQ(::mkfifo(target.c_str(), 0644), 0);
    };
    EXPECT_FALSE(Write(target, {1, 2, 3}));
    struct stat st {};
    ASSERT_EQ(::lstat(target.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(TemporaryFiles(Root / "savedata"), 0);
    for (const TCall& c : calls.calls) EXPECT_NE(c.what, "rename");
    fs::remove(target);
  }
}

TEST_F(AtomicWriteTest, ALinkToAFileNotThereYetIsWrittenThroughOrLeftAlone) {
  fs::create_directory(Root / "synced");
  const std::vector<std::uint8_t> bytes = {4, 5, 6};
  struct Case {
    const char* name;
    std::string linkTo;  // as the link holds it
    fs::path lands;      // where the file appears; empty: the write fails
  };
  const std::vector<Case> cases = {
      {"absolute", (Root / "synced" / "a.sav").string(), Root / "synced" / "a.sav"},
      {"relative", "../synced/b.sav", Root / "synced" / "b.sav"},
      {"folder not there", (Root / "unmounted" / "c.sav").string(), {}},
      {"relative, folder not there", "../unmounted/d.sav", {}},
      {"itself", "loop.sav", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path link = Save(std::string(c.name) == "itself" ? "loop.sav" : std::string(c.name) + ".sav");
    fs::create_symlink(c.linkTo, link);
    const bool written = Write(link, bytes);
    EXPECT_EQ(written, !c.lands.empty());
    ASSERT_TRUE(fs::is_symlink(link)) << "the link was replaced";
    EXPECT_EQ(fs::read_symlink(link).string(), c.linkTo);
    if (!c.lands.empty()) {
      EXPECT_EQ(ReadBytes(c.lands), bytes);
    }
    EXPECT_EQ(TemporaryFiles(Root / "savedata"), 0);
    EXPECT_EQ(TemporaryFiles(Root / "synced"), 0);
  }
  // A link to a link to a file not there yet: the save lands at the end.
  fs::create_symlink(Root / "synced" / "e.sav", Save("chain1"));
  const fs::path chained = Save("chained.sav");
  fs::create_symlink("chain1", chained);
  ASSERT_TRUE(Write(chained, bytes));
  EXPECT_EQ(ReadBytes(Root / "synced" / "e.sav"), bytes);
  EXPECT_TRUE(fs::is_symlink(Save("chain1")));
}

// The tester's case for every save of the game: its file linked into a
// synced folder that is not mounted. The save fails with that file's
// message and the link stays as it was; with the folder there, the save
// lands in it.
TEST_F(AtomicWriteTest, EverySaveThroughALinkToAFolderNotThereKeepsTheLink) {
  struct Kind {
    const char* file;
    std::function<bool()> save;
    const char* message;  // shown by the save itself; empty when its caller shows it
  };
  const std::vector<Kind> kinds = {
      {"brimax.sav",
       [] {
         SetDefaultProgress(Progress);
         return WriteProgressFile();
       },
       "セーブファイルの書込に失敗しました。"},
      {"brimax.rlt",
       [] {
         Results = {};
         return SaveResultsFile();
       },
       "リザルトファイルの書込に失敗しました。"},
      {"brimax.str", [] { return WriteGameFolderMemory(); }, "ディレクトリ記憶用ファイルの書込に失敗しました。"},
      {"brimax.cfg",
       [this] {
         TSettingsState s;
         SetDefaultSettings(s);
         return WriteSettingsFile(s, Save("brimax.cfg").string());
       },
       ""},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.file);
    const fs::path away = Root / "unmounted" / k.file;
    fs::create_symlink(away, Save(k.file));
    Recorder.Messages.clear();
    EXPECT_FALSE(k.save());
    EXPECT_TRUE(fs::is_symlink(Save(k.file)));
    EXPECT_EQ(fs::read_symlink(Save(k.file)), away);
    EXPECT_EQ(TemporaryFiles(Root / "savedata"), 0);
    const std::vector<std::string> shown =
        *k.message ? std::vector<std::string>{k.message} : std::vector<std::string>{};
    EXPECT_EQ(Recorder.Texts(), shown);

    // The synced folder is mounted: the save goes there.
    fs::create_directories(away.parent_path());
    Recorder.Messages.clear();
    EXPECT_TRUE(k.save());
    EXPECT_TRUE(Recorder.Messages.empty());
    EXPECT_TRUE(fs::is_symlink(Save(k.file)));
    EXPECT_TRUE(fs::is_regular_file(away));
    fs::remove_all(away.parent_path());
  }
}

}  // namespace
