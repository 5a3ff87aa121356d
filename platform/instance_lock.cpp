#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace plat {

namespace {

constexpr const char* kNotAFile = "not a regular file";

// A lock file in the user's own runtime folder is the user's alone. One in
// a folder given (the save folder, which other users may run the programs
// on) can be opened by them too: a lock is taken on a file open for reading
// as well, so a file made by another user still serves.
// Only a regular file serves: a FIFO, a device, a socket, a folder or a link
// in its place is refused (with `error` set), as every other file the
// programs open refuses one. It is looked at before the open, so that a
// device is never opened, and again on the open handle, so that one swapped
// in between is caught; the open never waits (a FIFO opened for reading
// alone would wait for a writer).
int OpenLockFile(const std::string& path, bool shared, std::string& error) {
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    error = kNotAFile;
    return -1;
  }
  const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  int fd = open(path.c_str(), O_RDWR | O_CREAT | flags, shared ? 0644 : 0600);
  if (fd < 0 && errno == EACCES && shared) fd = open(path.c_str(), O_RDONLY | flags);
  if (fd < 0) {
    error = errno == ELOOP || errno == ENXIO || errno == EISDIR ? kNotAFile : std::strerror(errno);
    return -1;
  }
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = kNotAFile;
    close(fd);
    return -1;
  }
  return fd;
}

int Flock(int fd, int op) {
  int r;
  do r = flock(fd, op);
  while (r != 0 && errno == EINTR);
  return r;
}

// A shared hold, waiting at most about two seconds while another holder has
// the lock alone (a copy tidying up at its start, which takes moments).
bool TakeShared(int fd) {
  for (int tries = 0; tries < 200; ++tries) {
    if (Flock(fd, LOCK_SH | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace

std::string InstanceLockPath(const std::string& name, const std::string& folder) {
  std::string safe;
  for (char c : name) {
    const bool keep =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
    safe += keep ? c : '_';
  }
  if (safe.empty() || safe[0] == '.') safe.insert(0, "_");
  if (!folder.empty()) {
    std::string dir = folder;
    if (dir.back() != '/') dir += '/';
    return dir + safe + ".lock";
  }
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') return std::string(runtime) + "/" + safe + ".lock";
  // /tmp is shared by every user: the user id keeps the names apart.
  return "/tmp/" + safe + "-" + std::to_string(getuid()) + ".lock";
}

InstanceLock::InstanceLock(const std::string& name, const std::string& folder) : path_(InstanceLockPath(name, folder)) {
  const int fd = OpenLockFile(path_, !folder.empty(), error_);
  if (fd < 0) return;
  if (Flock(fd, LOCK_EX | LOCK_NB) != 0) {
    error_ = errno == EWOULDBLOCK ? "busy" : std::strerror(errno);
    close(fd);
    return;
  }
  fd_ = fd;
}

InstanceLock::~InstanceLock() { Release(); }

InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)), error_(std::move(other.error_)) {
  other.fd_ = -1;
}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    error_ = std::move(other.error_);
    other.fd_ = -1;
  }
  return *this;
}

void InstanceLock::Release() {
  // The file stays: removing it would let a third copy lock a new file while
  // a second still waits on the old one.
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
}

}  // namespace plat

namespace plat {

SharedInstanceLock::SharedInstanceLock(const std::string& name, const std::string& folder)
    : path_(InstanceLockPath(name, folder)) {
  std::string error;
  const int fd = OpenLockFile(path_, !folder.empty(), error);
  if (fd < 0) return;
  if (Flock(fd, LOCK_EX | LOCK_NB) == 0) {
    alone_ = true;
  } else if (errno != EWOULDBLOCK || !TakeShared(fd)) {
    close(fd);
    return;
  }
  fd_ = fd;
}

SharedInstanceLock::~SharedInstanceLock() {
  if (fd_ >= 0) close(fd_);
}

void SharedInstanceLock::Share() {
  if (fd_ < 0 || !alone_) return;
  alone_ = false;
  // The change is not one step: another copy may take the lock alone in
  // between, and then this one waits for it like a newcomer.
  if (Flock(fd_, LOCK_SH | LOCK_NB) == 0 || TakeShared(fd_)) return;
  close(fd_);
  fd_ = -1;
}

}  // namespace plat
