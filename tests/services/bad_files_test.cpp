// The whole game against bad files. The real program runs in a process of
// its own (SDL's dummy drivers; its message boxes go to its error output):
// a decoder library cut short or damaged in its code gives the load-failure
// message and the ordinary exit, not a signal; a FIFO in place of the
// built-in stages or of the replay on the command line is refused with its
// read-failure message instead of a blank window for ever. And at start-up
// the game, holding its single-instance lock and alone in the save folder's
// lock, removes what saves cut short left in savedata/, while a second copy
// (refused by the lock, or beside another copy on the same save folder)
// touches nothing; so do the editor and the converter.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "files/atomic_write.h"
#include "files/leftovers.h"
#include "platform/instance_lock.h"
#include "program/main_form.h"
#include "services/main_unit.h"
#include "services/screens.h"
#include "services_fixture.h"
#include "support/library_code.h"
#include "support/needs.h"
#include "support/not_a_file.h"
#include "support/x_desktop.h"

namespace servicestest {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kCaption = "Tovarinelle ver.Brimax";

// The name of a temporary file of a save of `save`, as the writer makes it.
std::string Temp(const std::string& save, const std::string& suffix) {
  return save + std::string(SaveTempInfix) + suffix;
}

// --- The real program ---------------------------------------------------------

class GameProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!GameDataBuilt() || !fs::exists(harness::BinaryPath("brimax")))
      BRIMAX_MISSING(harness::Need::Data) << "the game and its data are not built in " << harness::BinaryPath();
  }
  // A folder of its own in place of the linked one: a link for each file of
  // the build's folder, so that one of them can be replaced.
  void OwnFolder(const std::string& sub) {
    const std::string mine = folder.Path() + sub;
    fs::remove(mine);
    fs::create_directory(mine);
    for (const auto& e : fs::directory_iterator(harness::BinaryPath(sub)))
      fs::create_symlink(e.path(), mine + "/" + e.path().filename().string());
  }
  harness::ProgramRun Run(const std::vector<std::string>& args, const std::string& stopAt = {},
                          const std::string& runtimeFolder = {}) {
    std::vector<std::string> argv = {folder.Program()};
    argv.insert(argv.end(), args.begin(), args.end());
    return harness::RunProgram(argv, Environment(runtimeFolder), folder.Path(), 30s, stopAt);
  }
  // Its own runtime folder (the program's folder unless given): another copy
  // on this machine does not refuse it.
  std::vector<std::string> Environment(const std::string& runtimeFolder = {}) const {
    return {"XDG_RUNTIME_DIR=" + (runtimeFolder.empty() ? folder.Path() : runtimeFolder), "SDL_VIDEODRIVER=dummy",
            "SDL_AUDIODRIVER=dummy"};
  }
  static std::string Box(const std::string& text) { return std::string("[") + kCaption + "] " + text; }

  harness::XProgramFolder folder{"brimax"};
};

// The ordinary failed start: exit status 1, no signal.
void ExpectOrdinaryFailedExit(const harness::ProgramRun& run) {
  ASSERT_TRUE(run.Finished) << "still running after the time limit\n" << run.Errors;
  EXPECT_FALSE(WIFSIGNALED(run.Status)) << "killed by signal " << WTERMSIG(run.Status) << "\n" << run.Errors;
  ASSERT_TRUE(WIFEXITED(run.Status));
  EXPECT_EQ(WEXITSTATUS(run.Status), 1) << run.Errors;
}

// The decoder library cut short, or whole by its headers but damaged in
// its code (it crashes when the game's start-up calls it, or while it
// decodes the music, or it never comes back): the game and the editor
// show the load-failure message and end with status 1, never by a signal.
TEST_F(GameProcessTest, ADamagedDecoderLibraryEndsTheStartWithItsMessage) {
  OwnFolder("brimaxogg");
  const std::string lib = folder.Path() + "brimaxogg/zudovizi.so";
  std::ifstream in(harness::BinaryPath("brimaxogg/zudovizi.so"), std::ios::binary);
  const std::vector<std::uint8_t> whole{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  struct Case {
    std::string name;
    std::vector<std::uint8_t> bytes;
  };
  const std::vector<Case> cases = {
      {"cut to 4096 bytes", {whole.begin(), whole.begin() + 4096}},
      {"cut to half", {whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2)}},
      {"crashes when started", harness::WithCodeAt(whole, "wu_DetectCPU", harness::kTrapCode)},
      {"crashes while decoding", harness::WithCodeAt(whole, "wu_ov_read", harness::kTrapCode)},
  };
  harness::XProgramFolder editor("brimax_edit");
  fs::remove(editor.Path() + "brimaxogg");
  fs::create_directory_symlink(folder.Path() + "brimaxogg", editor.Path() + "brimaxogg");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.bytes, whole);
    fs::remove(lib);
    std::ofstream(lib, std::ios::binary)
        .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
    const harness::ProgramRun run = Run({});
    ExpectOrdinaryFailedExit(run);
    EXPECT_NE(run.Errors.find(Box("zudovizi.soの読込に失敗しました。")), std::string::npos) << run.Errors;

    // The editor, with no display to show its window: its start-up goes as
    // far as the music.
    const harness::ProgramRun edit = harness::RunProgram(
        {editor.Program()},
        {"XDG_RUNTIME_DIR=" + editor.Path(), "DISPLAY=", "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"},
        editor.Path(), 30s);
    ExpectOrdinaryFailedExit(edit);
    EXPECT_NE(edit.Errors.find("[ver.Brimaxステージエディタ] zudovizi.soの読込に失敗しました。"), std::string::npos)
        << edit.Errors;
  }
}

TEST_F(GameProcessTest, AFifoForTheBuiltInStagesIsAReadFailure) {
  OwnFolder("brimaxdata");
  const std::string map = folder.Path() + "brimaxdata/map.dat";
  fs::remove(map);
  ASSERT_EQ(mkfifo(map.c_str(), 0644), 0);
  const harness::ProgramRun run = Run({});
  ExpectOrdinaryFailedExit(run);
  EXPECT_NE(run.Errors.find(Box("マップデータの読込に失敗しました。")), std::string::npos) << run.Errors;
  struct stat st {};
  EXPECT_TRUE(lstat(map.c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
}

TEST_F(GameProcessTest, AFifoOnTheCommandLineIsAReadFailureAndTheGameGoesOn) {
  for (const char* name : {"x.rpy", "x.tvm"}) {
    SCOPED_TRACE(name);
    const std::string path = folder.Path() + name;
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    const std::string message = std::string(name) == "x.rpy" ? "リプレイファイルの読込に失敗しました。"
                                                             : "ステージファイルの読込に失敗しました。";
    // The message comes at once, and the game then runs on (it is ended
    // here once the message is out).
    const harness::ProgramRun run = Run({path}, Box(message));
    EXPECT_TRUE(run.Seen) << (run.Finished ? "ended" : "no message within the time limit") << "\n" << run.Errors;
    EXPECT_FALSE(run.Finished) << run.Errors;
  }
}

// The tester's case: the results file linked to a FIFO. Start-up cannot
// read it, and its first write of the results is refused, with both
// messages; the FIFO stays a FIFO (before, it became a 110-byte file).
TEST_F(GameProcessTest, AResultsFileLinkedToAFifoIsNeverReplaced) {
  const std::string fifo = folder.Path() + "results.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  fs::create_symlink(fifo, folder.Path() + "savedata/brimax.rlt");
  const harness::ProgramRun run = Run({}, Box("リザルトファイルの書込に失敗しました。"));
  EXPECT_TRUE(run.Seen) << run.Errors;
  EXPECT_NE(run.Errors.find(Box("リザルトファイルの読込に失敗しました。")), std::string::npos) << run.Errors;
  struct stat st {};
  EXPECT_TRUE(lstat(fifo.c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
  EXPECT_TRUE(fs::is_symlink(folder.Path() + "savedata/brimax.rlt"));
}

// The lock file is held by another process, shared: that copy is past its
// tidying-up at start-up.
bool HeldSharedByAnother(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool shared = false;
  if (flock(fd, LOCK_EX | LOCK_NB) == 0)
    flock(fd, LOCK_UN);
  else
    shared = flock(fd, LOCK_SH | LOCK_NB) == 0;
  close(fd);
  return shared;
}

// The tester's case: two copies of the game on one install, each with a
// runtime folder of its own (another user, sudo, a second login). The
// second starts beside the first, since their single-instance locks are
// apart, and leaves the first one's save in progress alone: the save
// folder's own lock tells it that another copy runs. Once neither runs, the
// next start removes the file as a leftover.
TEST_F(GameProcessTest, TwoCopiesWithRuntimeFoldersOfTheirOwnLeaveEachOthersSavesAlone) {
  const std::string save = folder.Path() + "savedata/";
  const std::string started = Box("起動時読み込み対象のステージファイルが存在しません。");
  for (const char* run : {"runA", "runB"}) fs::create_directory(folder.Path() + run);
  harness::XProgram first({folder.Program()}, Environment(folder.Path() + "runA"), folder.Path());
  ASSERT_TRUE(
      harness::WaitUntil([&] { return HeldSharedByAnother(plat::InstanceLockPath(GameSavesLockName, save)); }, 30))
      << "the first copy did not start";
  const std::string inProgress = Temp("brimax.rlt", "Ab12Cd");
  std::ofstream(save + inProgress) << "saving";

  // The second copy gets as far as its command line, past the tidying-up.
  const harness::ProgramRun second = Run({"none.tvm"}, started, folder.Path() + "runB");
  EXPECT_TRUE(second.Seen) << second.Errors;
  EXPECT_TRUE(fs::exists(save + inProgress)) << "the second copy removed the first one's save";
  EXPECT_TRUE(first.Running());
  first.Stop();

  const harness::ProgramRun alone = Run({"none.tvm"}, started);
  EXPECT_TRUE(alone.Seen) << alone.Errors;
  EXPECT_FALSE(fs::exists(save + inProgress));
}

// The editor and the converter tidy up the same way: beside another copy on
// this save folder (whatever its runtime folder) they leave its save in
// progress alone; alone, they remove their own leftovers, and never a
// user's file of a like name. Without a display they end right after their
// start-up, which is all that is wanted here.
TEST(ToolProcessTest, EditorAndConverterLeaveTheSavesOfOtherCopiesAlone) {
  struct Tool {
    const char* program;
    const char* save;
    const char* lock;
  };
  for (const Tool& tool : {Tool{"brimax_edit", "brimax_edit.str", EditorLockName},
                           Tool{"rpy_to_tvm", "rpy_to_tvm.str", ConverterSavesLockName}}) {
    SCOPED_TRACE(tool.program);
    if (!GameDataBuilt() || !fs::exists(harness::BinaryPath(tool.program)))
      BRIMAX_MISSING(harness::Need::Data) << "the programs and their data are not built in " << harness::BinaryPath();
    harness::XProgramFolder folder(tool.program);
    const std::string save = folder.Path() + "savedata/";
    const std::string leftover = Temp(tool.save, "Ab12Cd");
    const std::string users = std::string(tool.save) + ".tmpbackup";
    const std::string older = std::string(tool.save) + ".tmpAb12Cd";
    for (const std::string& name : {leftover, users, older}) std::ofstream(save + name) << "saving";
    auto run = [&] {
      const harness::ProgramRun r = harness::RunProgram(
          {folder.Program()},
          {"XDG_RUNTIME_DIR=" + folder.Path(), "DISPLAY=", "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"},
          folder.Path(), 30s, {});
      EXPECT_TRUE(r.Finished && WIFEXITED(r.Status)) << r.Errors;
    };
    {
      // Another copy runs on this save folder: it holds the lock, shared.
      plat::SharedInstanceLock other(tool.lock, save);
      ASSERT_TRUE(other.Held());
      other.Share();
      run();
      EXPECT_TRUE(fs::exists(save + leftover)) << "another copy's save was removed";
    }
    run();
    EXPECT_FALSE(fs::exists(save + leftover));
    EXPECT_TRUE(fs::exists(save + users));
    EXPECT_TRUE(fs::exists(save + older));
  }
}

// --- Leftovers of saves cut short ------------------------------------------------

class LeftoversStartupTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    if (!GameDataBuilt())
      BRIMAX_MISSING(harness::Need::Data) << "the game data is not built in " << harness::BinaryPath();
    CopyGameData(folder(), true);
    MainForm.ProgramFolderOverride = folder().Path();
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    if (old) savedRuntimeDir_ = old;
    setenv("XDG_RUNTIME_DIR", folder().Path().c_str(), 1);
    for (const std::string& name : AllNames()) folder().PutFile("savedata/" + name, std::string("left"));
    Screens.RunOpening = [] { MainUnit.QuitRequested = 1; };
  }
  void TearDown() override {
    if (savedRuntimeDir_)
      setenv("XDG_RUNTIME_DIR", savedRuntimeDir_->c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
    ServicesTest::TearDown();
  }
  const harness::RunFolder& folder() const { return session->folder; }

  // The leftovers of the game's own saves.
  static std::vector<std::string> GameLeftovers() {
    return {Temp("brimax.sav", "A1b2C3"), Temp("brimax.rlt", "zzzzzz"), Temp("brimax.str", "000000")};
  }
  static std::string SettingsLeftover() { return Temp("brimax.cfg", "QwErTy"); }
  // Names that are not the game's leftovers: the other programs', other
  // suffixes, the user's own files, and what older builds left.
  static std::vector<std::string> OtherNames() {
    return {Temp("brimax_edit.str", "ABCDEF"),
            Temp("rpy_to_tvm.str", "ABCDEF"),
            Temp("brimax.sav", "12345"),
            Temp("brimax.sav", "1234567"),
            Temp("brimax.sav", "-12345"),
            Temp("x.sav", "ABCDEF"),
            "brimax.sav.tmpbackup",
            "brimax.sav.tmpABCDEF",
            "notes.txt"};
  }
  static std::vector<std::string> AllNames() {
    std::vector<std::string> all = GameLeftovers();
    all.push_back(SettingsLeftover());
    for (const auto& n : OtherNames()) all.push_back(n);
    return all;
  }
  // Which of the names put there are still there.
  std::set<std::string> Left() const {
    std::set<std::string> names;
    for (const std::string& n : AllNames())
      if (folder().Exists("savedata/" + n)) names.insert(n);
    return names;
  }
  std::optional<std::string> savedRuntimeDir_;
};

TEST_F(LeftoversStartupTest, TheGameRemovesItsOwnLeftoversAtStartUp) {
  ASSERT_EQ(RunGameProgram({}), 0);
  const std::vector<std::string> others = OtherNames();
  EXPECT_EQ(Left(), std::set<std::string>(others.begin(), others.end()));
}

TEST_F(LeftoversStartupTest, WhileAnEditorRunsTheSettingsLeftoverStays) {
  plat::SharedInstanceLock editor(EditorLockName, folder().Path() + "savedata");
  ASSERT_TRUE(editor.Held());
  editor.Share();
  ASSERT_EQ(RunGameProgram({}), 0);
  std::vector<std::string> kept = OtherNames();
  kept.push_back(SettingsLeftover());
  EXPECT_EQ(Left(), std::set<std::string>(kept.begin(), kept.end()));
}

// Another game on this install with a runtime folder of its own holds the
// save folder's lock: this one starts, and touches none of the saves.
TEST_F(LeftoversStartupTest, WhileAGameWithAnotherRuntimeFolderRunsNothingIsRemoved) {
  plat::SharedInstanceLock other(GameSavesLockName, folder().Path() + "savedata");
  ASSERT_TRUE(other.Held());
  other.Share();
  ASSERT_EQ(RunGameProgram({}), 0);
  const std::vector<std::string> all = AllNames();
  EXPECT_EQ(Left(), std::set<std::string>(all.begin(), all.end()));
}

TEST_F(LeftoversStartupTest, ASecondCopyRefusedByTheLockTouchesNothing) {
  plat::InstanceLock running("tovrinbrimax");
  ASSERT_TRUE(running.Held());
  session->dialogs.Answer(plat::MsgResult::Ok, "二重起動はできません。");
  EXPECT_NE(RunGameProgram({}), 0);
  const std::vector<std::string> all = AllNames();
  EXPECT_EQ(Left(), std::set<std::string>(all.begin(), all.end()));
}

// Something else in place of the save folder's lock file: the game starts
// without that lock, as when it cannot be made, so it removes nothing (another
// copy could be saving), and it leaves the thing as it was.
class SaveLockNodeStartupTest : public LeftoversStartupTest, public ::testing::WithParamInterface<harness::NotAFile> {};

TEST_P(SaveLockNodeStartupTest, TheGameStartsWithoutTheLockAndRemovesNothing) {
  const harness::NotAFile kind = GetParam();
  const std::string lock = plat::InstanceLockPath(GameSavesLockName, folder().Path() + "savedata");
  if (!harness::MakeNotAFileOrSkip(kind, lock)) GTEST_SKIP() << "no device node can be made here";
  int status = -1;
  EXPECT_TRUE(harness::RunWithin([&] { status = RunGameProgram({}); }, 30s, {lock, lock + ".fifo"}))
      << "the start-up waited on a FIFO";
  EXPECT_EQ(status, 0);
  const std::vector<std::string> all = AllNames();
  EXPECT_EQ(Left(), std::set<std::string>(all.begin(), all.end()));
  EXPECT_TRUE(harness::StillNotAFile(kind, lock));
}

INSTANTIATE_TEST_SUITE_P(Nodes, SaveLockNodeStartupTest, ::testing::ValuesIn(harness::kAllNotAFiles),
                         [](const ::testing::TestParamInfo<harness::NotAFile>& info) {
                           switch (info.param) {
                             case harness::NotAFile::Fifo: return "Fifo";
                             case harness::NotAFile::Folder: return "Folder";
                             case harness::NotAFile::LinkToFifo: return "LinkToFifo";
                             case harness::NotAFile::Device: return "Device";
                           }
                           return "Unknown";
                         });

TEST_F(LeftoversStartupTest, WithoutTheLockNothingIsRemoved) {
  // Start-up alone (as the tests run it) holds no lock: another copy could
  // be saving.
  ASSERT_TRUE(FormCreate({}, false));
  const std::vector<std::string> all = AllNames();
  EXPECT_EQ(Left(), std::set<std::string>(all.begin(), all.end()));
}

}  // namespace
}  // namespace servicestest
