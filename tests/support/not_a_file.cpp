/*
 * Makes FIFOs, folders, links to FIFOs and character-device nodes at paths where a program expects
 * ordinary files, checks afterwards that each is unchanged, and removes them. RunWithin runs a
 * step on the calling thread while a watchdog thread watches the deadline. Once the deadline
 * passes, the watchdog keeps opening the listed FIFOs and draining them until the step returns.
 * RunProgram forks the child into its own process group, sends its error output to an unlinked
 * temporary file, and polls until the child exits, the deadline passes or `stopAt` appears.
 */
#include "support/not_a_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace fs = std::filesystem;

namespace harness {

namespace {

using Clock = std::chrono::steady_clock;

// The number given to every device node made here, and the one StillNotAFile requires st_rdev to
// equal.
const dev_t kNullDevice = makedev(1, 3);

}  // namespace

const char* NotAFileName(NotAFile kind) {
  switch (kind) {
    case NotAFile::Fifo: return "FIFO";
    case NotAFile::Folder: return "folder";
    case NotAFile::LinkToFifo: return "link to a FIFO";
    case NotAFile::Device: return "device";
  }
  return "?";
}

// The existing path is cleared first because mkfifo, mkdir, symlink and mknod all fail on a path
// that already exists; errors from the clearing are ignored.
bool MakeNotAFile(NotAFile kind, const std::string& path, std::string& why) {
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  fs::remove_all(path, ec);
  switch (kind) {
    case NotAFile::Fifo:
      if (mkfifo(path.c_str(), 0644) == 0) return true;
      break;
    case NotAFile::Folder:
      if (mkdir(path.c_str(), 0755) == 0) return true;
      break;
    case NotAFile::LinkToFifo:
      // remove_all on the link removes only the link, so a FIFO left beside it by an earlier run
      // is removed by name.
      fs::remove(path + ".fifo", ec);
      if (mkfifo((path + ".fifo").c_str(), 0644) == 0 && symlink((path + ".fifo").c_str(), path.c_str()) == 0)
        return true;
      break;
    case NotAFile::Device:
      // A device node gives its own reason and returns at once, so the generic message below is
      // never used for it.
      if (mknod(path.c_str(), S_IFCHR | 0666, kNullDevice) == 0) return true;
      why = std::string("cannot make a device node here: ") + std::strerror(errno);
      return false;
  }
  why = std::string("cannot make a ") + NotAFileName(kind) + ": " + std::strerror(errno);
  return false;
}

bool MakeNotAFileOrSkip(NotAFile kind, const std::string& path) {
  std::string why;
  if (MakeNotAFile(kind, path, why)) return true;
  // A kind other than Device that cannot be made fails here; a Device failure passes the check and
  // the caller skips the case.
  EXPECT_EQ(kind, NotAFile::Device) << why;
  return false;
}

bool StillNotAFile(NotAFile kind, const std::string& path) {
  struct stat st {};
  // lstat does not follow links, so a link is seen as a link; a missing path is false for every
  // kind.
  if (lstat(path.c_str(), &st) != 0) return false;
  switch (kind) {
    case NotAFile::Fifo: return S_ISFIFO(st.st_mode);
    case NotAFile::Folder: {
      std::error_code ec;
      // A file written inside the folder counts as a change, and an is_empty error also gives
      // false.
      return S_ISDIR(st.st_mode) && fs::is_empty(path, ec);
    }
    case NotAFile::LinkToFifo: {
      struct stat target {};
      // The second stat follows the link, so its target must still exist and be a FIFO.
      return S_ISLNK(st.st_mode) && stat(path.c_str(), &target) == 0 && S_ISFIFO(target.st_mode);
    }
    case NotAFile::Device: return S_ISCHR(st.st_mode) && st.st_rdev == kNullDevice;
  }
  return false;
}

void RemoveNotAFile(NotAFile kind, const std::string& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
  // The link's FIFO sits beside it and is not reached by remove_all on the link.
  if (kind == NotAFile::LinkToFifo) fs::remove(path + ".fifo", ec);
}

bool RunWithin(const std::function<void()>& step, std::chrono::milliseconds limit,
               const std::vector<std::string>& fifos) {
  // The step runs here (the program's state and the test clock belong to
  // this thread); a watchdog releases it when the limit passes.
  std::atomic<bool> done{false};
  // Set once the deadline passes. It decides the result even when the watchdog's unblocking then
  // lets the step finish.
  std::atomic<bool> late{false};
  ::signal(SIGPIPE, SIG_IGN);
  // SIGPIPE is ignored for the whole process and stays ignored, so a step writing to a FIFO that
  // loses its reader gets an error instead of ending the test program.
  std::thread watchdog([&] {
    const auto end = Clock::now() + limit;
    while (!done.load() && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (done.load()) return;
    late.store(true);
    // A step stuck in opening a FIFO gets the other end; one stuck in
    // reading gets the end of the data when that end closes again.
    while (!done.load()) {
      for (const std::string& f : fifos) {
        // On Linux, O_RDWR opens both ends of a FIFO at once, so a step blocked opening either end
        // can go on. O_NONBLOCK keeps the watchdog's own open and reads from blocking. A missing
        // path is skipped.
        const int fd = open(f.c_str(), O_RDWR | O_NONBLOCK);
        if (fd < 0) continue;
        // Keeps the ends open long enough for a blocked open to complete before they close.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        char sink[4096];
        // Drains what the step wrote so a writer blocked on a full pipe can continue; an empty
        // pipe makes read fail and ends the loop.
        while (read(fd, sink, sizeof sink) > 0) {
        }
        close(fd);
      }
      // Repeats until the step returns, since the step may block again on the same or another
      // FIFO.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  step();
  done.store(true);
  watchdog.join();
  return !late.load();
}

namespace {

// pread reads from offset 0 without moving the file offset the child shares through its inherited
// descriptor, so each call returns all the error output so far.
std::string ReadAllFrom(int fd) {
  std::string text;
  char buf[4096];
  ssize_t n;
  off_t at = 0;
  while ((n = pread(fd, buf, sizeof buf, at)) > 0) {
    text.append(buf, static_cast<std::size_t>(n));
    at += n;
  }
  return text;
}

}  // namespace

ProgramRun RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                      const std::string& folder, std::chrono::milliseconds limit, const std::string& stopAt) {
  ProgramRun run;
  char pattern[] = "/tmp/brimax-errors-XXXXXX";
  const int errFd = mkstemp(pattern);
  // With no temporary file, the run is returned with Finished false and Errors empty, as on a
  // failed fork.
  if (errFd < 0) return run;
  unlink(pattern);
  std::vector<char*> args;
  // The pointers stay valid because argv outlives the fork and exec.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // Its own process group lets kill(-pid) end the child and anything it started; PDEATHSIG kills
    // it if the test program dies.
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // 127 marks a failed chdir and a failed execv alike, and a program that exits 127 itself looks
    // the same in Status.
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
    // putenv in the child changes only the child's environment, adding or overriding inherited
    // variables.
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(errFd, 2);
    execv(args[0], args.data());
    _exit(127);
  }
  if (pid < 0) {
    close(errFd);
    return run;
  }
  const auto end = Clock::now() + limit;
  int status = 0;
  for (;;) {
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) {
      run.Finished = true;
      break;
    }
    // The whole output is reread on each 20 ms poll, so a `stopAt` written across polls is found
    // once complete. With a 500 ms limit, the kill comes at the first poll after 500 ms.
    if (!stopAt.empty() && ReadAllFrom(errFd).find(stopAt) != std::string::npos) run.Seen = true;
    if (run.Seen || Clock::now() > end) {
      // The blocking waitpid reaps the killed child, so Status holds the kill signal.
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  run.Status = status;
  // Read after the child has ended, so it holds everything written up to its exit or kill.
  run.Errors = ReadAllFrom(errFd);
  close(errFd);
  return run;
}

}  // namespace harness
