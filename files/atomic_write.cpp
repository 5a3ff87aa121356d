#include "files/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

#include <vector>

TAtomicWriteCalls SystemWriteCalls() { return {::fsync, ::rename}; }

TAtomicWriteCalls AtomicWriteCalls = SystemWriteCalls();

namespace {

// As many links in a row as the system itself follows.
constexpr int kMaxLinks = 40;

// Writes all bytes, retrying short writes and interrupted calls.
bool WriteAll(int fd, const unsigned char* p, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The folder part of `path`, ending in '/'; empty for a bare name (the
// current folder).
std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Where a save to `path` lands: links are followed to the file at their
// end, also when that file does not exist yet (a link to a synced folder's
// save), so that the save goes there and the link stays. Empty when the
// links go round in a loop or cannot be read.
std::string SaveTarget(const std::string& path) {
  std::string target = path;
  for (int links = 0;; ++links) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) return errno == ENOENT ? target : std::string();
    if (!S_ISLNK(st.st_mode)) return target;
    if (links == kMaxLinks) return {};
    std::vector<char> buf(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t n = ::readlink(target.c_str(), buf.data(), buf.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) return {};
    std::string dest(buf.data(), static_cast<std::size_t>(n));
    // A relative link names a file beside the link.
    target = dest[0] == '/' ? dest : FolderOf(target) + dest;
  }
}

// Syncs the folder, so that the rename into it is on disk. A file system
// that cannot sync a folder has nothing more to give; the save stands.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  AtomicWriteCalls.Fsync(fd);
  ::close(fd);
}

}  // namespace

bool WriteFileAtomic(const std::string& path, const void* data, std::size_t size) {
  if (path.empty() || path.back() == '/') return false;
  const std::string target = SaveTarget(path);
  if (target.empty() || target.back() == '/') return false;

  // A replaced file keeps its permissions; a new one gets the usual ones. A
  // write-protected file could not be overwritten, so it is not replaced
  // either. Only a regular file is ever replaced: a folder, a pipe or a
  // device (/dev/null linked in to switch saving off) stays as it is.
  struct stat old {};
  mode_t mode = 0644;
  if (::stat(target.c_str(), &old) == 0) {
    if (!S_ISREG(old.st_mode)) return false;
    if ((old.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) return false;
    mode = old.st_mode & 07777;
  }

  // Made beside the file: a link whose folder is not there fails here, and
  // the link is left as it is.
  std::string pattern = target + std::string(SaveTempInfix) + std::string(SaveTempSuffixLength, 'X');
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return false;
  const std::string tmp(name.data());

  bool ok = ::fchmod(fd, mode) == 0;
  ok = ok && WriteAll(fd, static_cast<const unsigned char*>(data), size);
  ok = ok && AtomicWriteCalls.Fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  // Looked at once more just before the rename: something other than a
  // regular file put there meanwhile is not replaced either.
  if (ok && ::stat(target.c_str(), &old) == 0 && !S_ISREG(old.st_mode)) ok = false;
  if (ok && AtomicWriteCalls.Rename(tmp.c_str(), target.c_str()) == 0) {
    SyncFolder(FolderOf(target));
    return true;
  }
  ::unlink(tmp.c_str());
  return false;
}
