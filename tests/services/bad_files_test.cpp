// The whole game against bad files. The real program runs in a process of
// its own (SDL's dummy drivers; its message boxes go to its error output):
// a decoder library cut short gives the load-failure message and the
// ordinary exit, not a bus error; a FIFO in place of the built-in stages or
// of the replay on the command line is refused with its read-failure
// message instead of a blank window for ever. And at start-up the game,
// holding its single-instance lock, removes what saves cut short left in
// savedata/, while a second copy, refused by the lock, touches nothing.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/instance_lock.h"
#include "files/leftovers.h"
#include "program/main_form.h"
#include "services/screens.h"
#include "services/main_unit.h"
#include "shell_fixture.h"
#include "support/not_a_file.h"
#include "support/x_desktop.h"

namespace shelltest {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kCaption = "Tovarinelle ver.Brimax";

// --- The real program ---------------------------------------------------------

class GameProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!GameDataBuilt() || !fs::exists(harness::BinaryPath("brimax")))
      GTEST_SKIP() << "the game and its data are not built in " << harness::BinaryPath();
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
  harness::ProgramRun Run(const std::vector<std::string>& args, const std::string& stopAt = {}) {
    std::vector<std::string> argv = {folder.Program()};
    argv.insert(argv.end(), args.begin(), args.end());
    // Its own lock folder: another copy on this machine does not refuse it.
    return harness::RunProgram(argv, {"XDG_RUNTIME_DIR=" + folder.Path(), "SDL_VIDEODRIVER=dummy",
                                      "SDL_AUDIODRIVER=dummy"},
                               folder.Path(), 30s, stopAt);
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

TEST_F(GameProcessTest, ACutDecoderLibraryEndsTheStartWithItsMessage) {
  OwnFolder("brimaxogg");
  const std::string lib = folder.Path() + "brimaxogg/zudovizi.so";
  std::ifstream in(harness::BinaryPath("brimaxogg/zudovizi.so"), std::ios::binary);
  const std::string whole{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  for (std::size_t size : {std::size_t{4096}, whole.size() / 2}) {
    SCOPED_TRACE("cut to " + std::to_string(size));
    fs::remove(lib);
    std::ofstream(lib, std::ios::binary).write(whole.data(), static_cast<std::streamsize>(size));
    const harness::ProgramRun run = Run({});
    ExpectOrdinaryFailedExit(run);
    EXPECT_NE(run.Errors.find(Box("zudovizi.soの読込に失敗しました。")), std::string::npos) << run.Errors;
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
    const std::string message =
        std::string(name) == "x.rpy" ? "リプレイファイルの読込に失敗しました。" : "ステージファイルの読込に失敗しました。";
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

// --- Leftovers of saves cut short ------------------------------------------------

class LeftoversStartupTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    if (!GameDataBuilt()) GTEST_SKIP() << "the game data is not built in " << harness::BinaryPath();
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
    ShellTest::TearDown();
  }
  const harness::RunFolder& folder() const { return session->folder; }

  // The leftovers of the game's own saves.
  static std::vector<std::string> GameLeftovers() {
    return {"brimax.sav.tmpA1b2C3", "brimax.rlt.tmpzzzzzz", "brimax.str.tmp000000"};
  }
  static std::string SettingsLeftover() { return "brimax.cfg.tmpQwErTy"; }
  // Names that are not the game's leftovers: the other programs', other
  // suffixes, other files.
  static std::vector<std::string> OtherNames() {
    return {"brimax_edit.str.tmpABCDEF", "rpy_to_tvm.str.tmpABCDEF", "brimax.sav.tmp12345",
            "brimax.sav.tmp1234567",     "brimax.sav.tmp-12345",    "x.sav.tmpABCDEF",
            "brimax.savtmpABCDEF",       "notes.txt"};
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
  plat::SharedInstanceLock editor(EditorLockName);
  ASSERT_TRUE(editor.Held());
  editor.Share();
  ASSERT_EQ(RunGameProgram({}), 0);
  std::vector<std::string> kept = OtherNames();
  kept.push_back(SettingsLeftover());
  EXPECT_EQ(Left(), std::set<std::string>(kept.begin(), kept.end()));
}

TEST_F(LeftoversStartupTest, ASecondCopyRefusedByTheLockTouchesNothing) {
  plat::InstanceLock running("tovrinbrimax");
  ASSERT_TRUE(running.Held());
  session->dialogs.Answer(plat::MsgResult::Ok, "二重起動はできません。");
  EXPECT_NE(RunGameProgram({}), 0);
  const std::vector<std::string> all = AllNames();
  EXPECT_EQ(Left(), std::set<std::string>(all.begin(), all.end()));
}

TEST_F(LeftoversStartupTest, WithoutTheLockNothingIsRemoved) {
  // Start-up alone (as the tests run it) holds no lock: another copy could
  // be saving.
  ASSERT_TRUE(FormCreate({}, false));
  const std::vector<std::string> all = AllNames();
  EXPECT_EQ(Left(), std::set<std::string>(all.begin(), all.end()));
}

}  // namespace
}  // namespace shelltest
