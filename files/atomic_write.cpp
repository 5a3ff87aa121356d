#include "files/atomic_write.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {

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

}  // namespace

bool WriteFileAtomic(const std::string& path, const void* data, std::size_t size) {
  if (path.empty() || path.back() == '/') return false;
  // A link is written through: the file it names is replaced and the link
  // stays in place.
  std::string target = path;
  struct stat link {};
  if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  }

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

  std::string pattern = target + ".tmpXXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) return false;
  const std::string tmp(name.data());

  bool ok = ::fchmod(fd, mode) == 0;
  ok = ok && WriteAll(fd, static_cast<const unsigned char*>(data), size);
  ok = ok && ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  // Looked at once more just before the rename: something other than a
  // regular file put there meanwhile is not replaced either.
  if (ok && ::stat(target.c_str(), &old) == 0 && !S_ISREG(old.st_mode)) ok = false;
  if (ok && ::rename(tmp.c_str(), target.c_str()) == 0) return true;
  ::unlink(tmp.c_str());
  return false;
}
