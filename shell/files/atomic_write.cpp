/*
 * Replaces a file whole: its bytes go to a new temporary file beside it, which is flushed to disk
 * and then renamed over the target. Because the temporary file sits in the same folder as the
 * target, the rename swaps the contents in one step, and a failure at any point leaves the old
 * file untouched.
 */
#include "shell/files/atomic_write.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

// Writes all bytes, retrying short writes and interrupted calls.
bool WriteAll(int fd, const unsigned char* p, std::size_t size) {
  // A single write may take fewer bytes than asked, so the loop writes until every byte is out; a
  // call interrupted by a signal is retried.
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
  // The temporary file's name is made by appending to the path. For "dir/" the temporary file
  // would land inside the folder, so such a path is refused.
  if (path.empty() || path.back() == '/') return false;
  std::string pattern = path + ".tmpXXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) return false;
  const std::string tmp(name.data());

  // A replaced file keeps its permissions; a new one gets the usual ones.
  struct stat old {};
  mode_t mode = 0644;
  if (::stat(path.c_str(), &old) == 0) mode = old.st_mode & 07777;
  bool ok = ::fchmod(fd, mode) == 0;
  ok = ok && WriteAll(fd, static_cast<const unsigned char*>(data), size);
  ok = ok && ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  // On any failure the temporary file is removed, and the target keeps its old contents.
  if (ok && ::rename(tmp.c_str(), path.c_str()) == 0) return true;
  ::unlink(tmp.c_str());
  return false;
}
