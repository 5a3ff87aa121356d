#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/instance_lock.h"
#include "platform/program.h"
#include "platform/shared_library.h"
#include "support/not_a_file.h"
#include "support/run_folder.h"

namespace {

TEST(InstanceLock, SecondHolderIsRefusedUntilTheFirstLetsGo) {
  harness::RunFolder dir;
  {
    plat::InstanceLock first("tovrinbrimax", dir.Path());
    ASSERT_TRUE(first.Held()) << first.Error();
    EXPECT_EQ(first.Path(), dir.Path() + "tovrinbrimax.lock");

    plat::InstanceLock second("tovrinbrimax", dir.Path());
    EXPECT_FALSE(second.Held());
    EXPECT_TRUE(second.Busy());

    // Another program's name is another lock.
    plat::InstanceLock other("brimax_rpytotvm_mutex", dir.Path());
    EXPECT_TRUE(other.Held());

    // A second process is refused as well.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      plat::InstanceLock again("tovrinbrimax", dir.Path());
      _exit(again.Held() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child process took a held lock";

    // Moving the lock keeps it held.
    plat::InstanceLock moved(std::move(first));
    EXPECT_TRUE(moved.Held());
    EXPECT_FALSE(first.Held());
    EXPECT_FALSE(plat::InstanceLock("tovrinbrimax", dir.Path()).Held());
  }
  plat::InstanceLock after("tovrinbrimax", dir.Path());
  EXPECT_TRUE(after.Held()) << "the lock outlived its holder";
  after.Release();
  EXPECT_FALSE(after.Held());
  EXPECT_TRUE(plat::InstanceLock("tovrinbrimax", dir.Path()).Held());
}

// Many editors run at once: the first finds itself alone (and may tidy up),
// the others start beside it, and the first to start after all have gone
// is alone again. An exclusive hold (the game looking whether any editor
// runs) gets the lock only while no copy holds it, and a copy that starts
// meanwhile waits for it to go and then shares.
TEST(InstanceLock, SharedHoldersStartTogetherAndOnlyTheFirstIsAlone) {
  harness::RunFolder dir;
  const std::string name = "brimax_edit_lock";
  auto first = std::make_unique<plat::SharedInstanceLock>(name, dir.Path());
  ASSERT_TRUE(first->Held());
  EXPECT_TRUE(first->Alone());
  EXPECT_EQ(first->Path(), plat::InstanceLockPath(name, dir.Path()));
  first->Share();
  EXPECT_FALSE(first->Alone());
  EXPECT_TRUE(first->Held());

  auto second = std::make_unique<plat::SharedInstanceLock>(name, dir.Path());
  EXPECT_TRUE(second->Held());
  EXPECT_FALSE(second->Alone());
  EXPECT_FALSE(plat::InstanceLock(name, dir.Path()).Held());

  // The first goes; a third still finds the second running.
  first.reset();
  plat::SharedInstanceLock third(name, dir.Path());
  EXPECT_TRUE(third.Held());
  EXPECT_FALSE(third.Alone());
  EXPECT_FALSE(plat::InstanceLock(name, dir.Path()).Held());
  second.reset();
  third.Share();  // already shared: nothing changes
  EXPECT_TRUE(third.Held());
  EXPECT_FALSE(third.Alone());
}

TEST(InstanceLock, TheFirstSharedHolderAfterAllHaveGoneIsAloneAgain) {
  harness::RunFolder dir;
  {
    plat::SharedInstanceLock a("brimax_edit_lock", dir.Path());
    a.Share();
    plat::SharedInstanceLock b("brimax_edit_lock", dir.Path());
    EXPECT_FALSE(b.Alone());
  }
  plat::SharedInstanceLock again("brimax_edit_lock", dir.Path());
  EXPECT_TRUE(again.Alone());
}

TEST(InstanceLock, ACopyStartingDuringAnExclusiveHoldWaitsAndShares) {
  harness::RunFolder dir;
  const std::string name = "brimax_edit_lock";
  auto look = std::make_unique<plat::InstanceLock>(name, dir.Path());
  ASSERT_TRUE(look->Held());
  std::thread letGo([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    look->Release();
  });
  plat::SharedInstanceLock late(name, dir.Path());
  letGo.join();
  EXPECT_TRUE(late.Held());
  EXPECT_FALSE(late.Alone());
  // With the late copy running, a newcomer is not alone.
  plat::SharedInstanceLock next(name, dir.Path());
  EXPECT_TRUE(next.Held());
  EXPECT_FALSE(next.Alone());
}

TEST(InstanceLock, NameCannotLeaveTheLockFolder) {
  struct {
    const char* name;
    const char* file;
  } const table[] = {
      {"tovrinbrimax", "/locks/tovrinbrimax.lock"},
      {"../../etc/x", "/locks/_.._.._etc_x.lock"},
      {"a b/c", "/locks/a_b_c.lock"},
      {"", "/locks/_.lock"},
      {".hidden", "/locks/_.hidden.lock"},
  };
  for (const auto& row : table) EXPECT_EQ(plat::InstanceLockPath(row.name, "/locks"), row.file);
}

TEST(InstanceLock, DefaultFolderIsTheRuntimeFolderOrTmp) {
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  const std::string saved = runtime ? runtime : "";
  setenv("XDG_RUNTIME_DIR", "/run/user/4242", 1);
  EXPECT_EQ(plat::InstanceLockPath("game"), "/run/user/4242/game.lock");
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(plat::InstanceLockPath("game"), "/tmp/game-" + std::to_string(getuid()) + ".lock");
  if (runtime) setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

TEST(InstanceLock, UnwritableFolderIsReportedNotBusy) {
  plat::InstanceLock lock("game", "/nonexistent-folder-for-locks");
  EXPECT_FALSE(lock.Held());
  EXPECT_FALSE(lock.Busy());
  EXPECT_FALSE(lock.Error().empty());
}

// Anything but a regular file in the lock file's place (a FIFO, a folder, a
// link to a FIFO, a device node; a link to a device or to a regular file) is
// refused by both locks, which are then neither held nor busy, and left as
// it was; taking them never waits on a FIFO.
TEST(InstanceLock, AnythingButARegularFileInItsPlaceIsRefusedAndLeftAlone) {
  using namespace std::chrono_literals;
  const auto refused = [](const harness::RunFolder& dir, const std::string& fifo) {
    const bool inTime = harness::RunWithin(
        [&] {
          plat::InstanceLock lock("tovrinbrimax", dir.Path());
          EXPECT_FALSE(lock.Held());
          EXPECT_FALSE(lock.Busy());
          EXPECT_EQ(lock.Error(), "not a regular file");
          plat::SharedInstanceLock shared("tovrinbrimax", dir.Path());
          EXPECT_FALSE(shared.Held());
          EXPECT_FALSE(shared.Alone());
        },
        5s, {fifo});
    EXPECT_TRUE(inTime) << "a lock waited on a FIFO";
  };
  for (const harness::NotAFile kind : harness::kAllNotAFiles) {
    SCOPED_TRACE(harness::NotAFileName(kind));
    harness::RunFolder dir;
    const std::string path = plat::InstanceLockPath("tovrinbrimax", dir.Path());
    if (!harness::MakeNotAFileOrSkip(kind, path)) continue;
    refused(dir, kind == harness::NotAFile::LinkToFifo ? path + ".fifo" : path);
    EXPECT_TRUE(harness::StillNotAFile(kind, path));
  }
  for (const char* target : {"/dev/null", "lock-target"}) {
    SCOPED_TRACE(std::string("a link to ") + target);
    harness::RunFolder dir;
    dir.PutFile("lock-target", std::string("kept"));
    const std::string path = plat::InstanceLockPath("tovrinbrimax", dir.Path());
    ASSERT_EQ(symlink(target, path.c_str()), 0);
    refused(dir, {});
    EXPECT_EQ(dir.ReadFile("lock-target"), "kept");
    char link[64] = {};
    EXPECT_EQ(readlink(path.c_str(), link, sizeof link - 1), static_cast<ssize_t>(std::string(target).size()));
    EXPECT_STREQ(link, target);
  }
  // Once a regular file stands there again, the lock is taken.
  harness::RunFolder dir;
  EXPECT_TRUE(plat::InstanceLock("tovrinbrimax", dir.Path()).Held());
}

TEST(SharedLibrary, LoadsByPathAndBindsByName) {
  plat::SharedLibrary lib;
  ASSERT_TRUE(lib.Open(SYS_TESTLIB_PATH)) << lib.Error();
  auto* add = lib.Function<int(int, int)>("testlib_add");
  ASSERT_NE(add, nullptr) << lib.Error();
  EXPECT_EQ(add(2, 40), 42);
  EXPECT_STREQ(static_cast<const char*>(lib.Symbol("testlib_name")), "testlib");

  EXPECT_EQ(lib.Symbol("no_such_function"), nullptr);
  EXPECT_NE(lib.Error().find("no_such_function"), std::string::npos) << lib.Error();

  plat::SharedLibrary moved(std::move(lib));
  EXPECT_FALSE(lib.IsOpen());
  EXPECT_EQ(lib.Symbol("testlib_add"), nullptr);
  EXPECT_NE(moved.Symbol("testlib_add"), nullptr);
  moved.Close();
  EXPECT_FALSE(moved.IsOpen());
}

TEST(SharedLibrary, FailuresCarryTheirReason) {
  plat::SharedLibrary lib;
  EXPECT_FALSE(lib.Open("/nonexistent/zudovizi.so"));
  EXPECT_NE(lib.Error().find("zudovizi"), std::string::npos) << lib.Error();
  EXPECT_FALSE(lib.Open(""));
  EXPECT_FALSE(lib.Error().empty());
  // A bare name means a file in the current folder, not a system library.
  EXPECT_FALSE(lib.Open("libc.so.6"));
}

TEST(Program, FolderIsThatOfTheRunningProgram) {
  const std::string path = plat::ProgramPath();
  const std::string folder = plat::ProgramFolder();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.substr(path.rfind('/') + 1), "test_platform_sys");
  EXPECT_EQ(folder, path.substr(0, path.rfind('/') + 1));
  EXPECT_EQ(access((folder + "test_platform_sys").c_str(), X_OK), 0);
}

}  // namespace
