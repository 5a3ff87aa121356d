#include "media/decoder_trial.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

TDecoderTrialState DecoderTrial;

namespace {

// The trial process is told so by its environment; its descriptors are
// given at fixed numbers.
constexpr const char* kTrialVariable = "BRIMAX_DECODER_TRIAL";
constexpr int kVerdictFd = 3;  // one byte written at the very end
constexpr int kLibraryFd = 4;
constexpr int kMusicFd = 5;  // absent when there is no music to decode
// Above the child's numbers: the parent's copies are moved there first, so
// that putting one in place never overwrites another.
constexpr int kAboveChildFds = 10;

struct FdCloser {
  int fd = -1;
  FdCloser() = default;
  explicit FdCloser(int f) : fd(f) {}
  FdCloser(const FdCloser&) = delete;
  FdCloser& operator=(const FdCloser&) = delete;
  ~FdCloser() {
    if (fd >= 0) ::close(fd);
  }
};

// --- The trial process -------------------------------------------------------

// Runs before main() of every program built with this unit; returns at once
// unless this process was started as a trial.
__attribute__((constructor)) void RunDecoderTrialIfAsked() {
  const char* asked = std::getenv(kTrialVariable);
  if (asked == nullptr || std::strcmp(asked, "1") != 0) return;
  // A crash here is expected of a damaged library: no core file for it.
  const rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  const char verdict = static_cast<char>(RunDecoderTrial(kLibraryFd, kMusicFd));
  // Ends without the program's exit handlers: nothing of it was started.
  ::_exit(::write(kVerdictFd, &verdict, 1) == 1 ? 0 : 1);
}

// --- The program's side --------------------------------------------------------

// The program's environment with the trial switched on.
std::vector<std::string> TrialEnvironment() {
  std::vector<std::string> env;
  const std::string prefix = std::string(kTrialVariable) + "=";
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    if (std::string_view(*e).substr(0, prefix.size()) != prefix) env.emplace_back(*e);
  }
  env.push_back(prefix + "1");
  return env;
}

// Starts the trial process; -1 when it cannot be started.
pid_t StartTrial(int verdictFd, int libraryFd, int musicFd) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  if (posix_spawn_file_actions_init(&actions) != 0) return -1;
  if (posix_spawnattr_init(&attr) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return -1;
  }
  bool ok = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) == 0 &&
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0) == 0 &&
            posix_spawn_file_actions_adddup2(&actions, 1, 2) == 0 &&
            posix_spawn_file_actions_adddup2(&actions, verdictFd, kVerdictFd) == 0 &&
            posix_spawn_file_actions_adddup2(&actions, libraryFd, kLibraryFd) == 0 &&
            (musicFd < 0 || posix_spawn_file_actions_adddup2(&actions, musicFd, kMusicFd) == 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  // Descriptors the program's libraries left inheritable stay behind.
  ok = ok && posix_spawn_file_actions_addclosefrom_np(&actions, musicFd < 0 ? kMusicFd : kMusicFd + 1) == 0;
#endif
  // A clean slate of signals: nothing blocked, nothing ignored.
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  ok = ok && posix_spawnattr_setsigmask(&attr, &none) == 0 && posix_spawnattr_setsigdefault(&attr, &all) == 0 &&
       posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;

  pid_t pid = -1;
  if (ok) {
    const std::vector<std::string> env = TrialEnvironment();
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    char name[] = "brimax-decoder-trial";
    char* argv[] = {name, nullptr};
    // The running program's own file, even when it was replaced or removed
    // since it started.
    if (posix_spawn(&pid, "/proc/self/exe", &actions, &attr, argv, envp.data()) != 0) pid = -1;
  }
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

}  // namespace

TDecoderTrialResult TryDecoderLibrary(int libraryFd, int musicFd) {
  using Clock = std::chrono::steady_clock;
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return TDecoderTrialResult::Fails;
  FdCloser readEnd(pipeFds[0]);
  pid_t pid = -1;
  {
    FdCloser writeEnd(pipeFds[1]);
    FdCloser verdict(::fcntl(writeEnd.fd, F_DUPFD_CLOEXEC, kAboveChildFds));
    FdCloser library(::fcntl(libraryFd, F_DUPFD_CLOEXEC, kAboveChildFds));
    FdCloser music(musicFd >= 0 ? ::fcntl(musicFd, F_DUPFD_CLOEXEC, kAboveChildFds) : -1);
    if (verdict.fd < 0 || library.fd < 0 || (musicFd >= 0 && music.fd < 0)) return TDecoderTrialResult::Fails;
    pid = StartTrial(verdict.fd, library.fd, music.fd);
    // The program's copies of the write end close here: the trial's end
    // is then the end of the pipe.
  }
  if (pid < 0) return TDecoderTrialResult::Fails;

  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(DecoderTrial.TimeLimitMs);
  auto msLeft = [&] {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
  };
  std::string said;
  bool ended = false;
  while (!ended) {
    const int left = msLeft();
    if (left <= 0) break;
    pollfd p{readEnd.fd, POLLIN, 0};
    const int r = ::poll(&p, 1, left);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    char buf[8];
    const ssize_t n = ::read(readEnd.fd, buf, sizeof buf);
    if (n > 0)
      said.append(buf, static_cast<std::size_t>(n));
    else if (n == 0)
      ended = true;
    else if (errno != EINTR && errno != EAGAIN)
      break;
  }

  // The trial's exit. A process that is still there at the limit is ended.
  int status = 0;
  bool reaped = false;
  bool statusKnown = true;
  while (ended) {
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) {
      reaped = true;
      break;
    }
    if (r < 0 && errno == ECHILD) {
      // Children are reaped unasked (SIGCHLD ignored): the verdict alone tells.
      statusKnown = false;
      break;
    }
    if (r < 0 && errno != EINTR) break;
    if (msLeft() <= 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!reaped && statusKnown) {
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (!ended) return TDecoderTrialResult::Fails;
  if (statusKnown && !(reaped && WIFEXITED(status) && WEXITSTATUS(status) == 0)) return TDecoderTrialResult::Fails;
  if (said.size() != 1) return TDecoderTrialResult::Fails;
  switch (static_cast<TDecoderTrialResult>(said[0])) {
    case TDecoderTrialResult::Works: return TDecoderTrialResult::Works;
    case TDecoderTrialResult::EntryMissing: return TDecoderTrialResult::EntryMissing;
    default: return TDecoderTrialResult::Fails;
  }
}
