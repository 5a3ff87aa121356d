#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

namespace plat {

namespace {

bool IsMissingError(int e) { return e == ENOENT || e == ENOTDIR; }

// Opens `path` with `flags` (plus no-wait flags) only when it is a regular
// file, looked at before the open (so that a device is never opened) and
// again on the open handle (so that a file swapped in between is caught).
FileOpenResult OpenChecked(const std::string& path, int flags, mode_t mode, int& fdOut, struct stat& st) {
  fdOut = -1;
  if (path.empty()) return FileOpenResult::Missing;
  if (::stat(path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return FileOpenResult::NotRegular;
  } else if (!IsMissingError(errno) || (flags & O_CREAT) == 0) {
    return IsMissingError(errno) ? FileOpenResult::Missing : FileOpenResult::Failed;
  }
  int fd;
  do fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if (IsMissingError(errno)) return FileOpenResult::Missing;
    // A FIFO swapped in with no reader on the other side.
    if (errno == ENXIO) return FileOpenResult::NotRegular;
    return FileOpenResult::Failed;
  }
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return FileOpenResult::Failed;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return FileOpenResult::NotRegular;
  }
  // Reads and writes of a regular file wait as usual.
  const int fl = ::fcntl(fd, F_GETFL);
  if (fl != -1) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  fdOut = fd;
  return FileOpenResult::Opened;
}

}  // namespace

RegularFile::~RegularFile() { Close(); }

RegularFile::RegularFile(RegularFile&& other) noexcept : fd_(other.fd_), size_(other.size_) {
  other.fd_ = -1;
  other.size_ = 0;
}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    size_ = other.size_;
    other.fd_ = -1;
    other.size_ = 0;
  }
  return *this;
}

FileOpenResult RegularFile::Open(const std::string& path) {
  Close();
  struct stat st {};
  const FileOpenResult r = OpenChecked(path, O_RDONLY, 0, fd_, st);
  if (r == FileOpenResult::Opened) size_ = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  return r;
}

void RegularFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = 0;
}

bool RegularFile::ReadAt(std::uint64_t offset, void* dest, std::size_t len) const {
  if (fd_ < 0) return false;
  auto* p = static_cast<unsigned char*>(dest);
  while (len > 0) {
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return false;
    const ssize_t n = ::pread(fd_, p, len, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    p += n;
    len -= static_cast<std::size_t>(n);
    offset += static_cast<std::uint64_t>(n);
  }
  return true;
}

bool RegularFile::ReadUpTo(std::size_t maxBytes, std::vector<std::uint8_t>& out) const {
  out.clear();
  if (fd_ < 0) return false;
  // Room for what the file held at the open; a file that grew since is read
  // on in steps up to the limit.
  std::size_t room = static_cast<std::size_t>(std::min<std::uint64_t>(maxBytes, size_));
  out.resize(room);
  std::size_t got = 0;
  while (got < maxBytes) {
    if (got == out.size()) {
      room = std::min(maxBytes, std::max<std::size_t>(out.size() * 2, 4096));
      out.resize(room);
    }
    const ssize_t n = ::pread(fd_, out.data() + got, out.size() - got, static_cast<off_t>(got));
    if (n < 0) {
      if (errno == EINTR) continue;
      out.clear();
      return false;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  out.resize(got);
  return true;
}

FileReadResult ReadRegularFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& out) {
  out.clear();
  RegularFile file;
  switch (file.Open(path)) {
    case FileOpenResult::Opened: break;
    case FileOpenResult::Missing: return FileReadResult::Missing;
    case FileOpenResult::NotRegular:
    case FileOpenResult::Failed: return FileReadResult::Failed;
  }
  return file.ReadUpTo(maxBytes, out) ? FileReadResult::Read : FileReadResult::Failed;
}

bool AppendToRegularFile(const std::string& path, const void* data, std::size_t size, bool fresh) {
  int fd = -1;
  struct stat st {};
  if (OpenChecked(path, O_WRONLY | O_CREAT | O_APPEND, 0644, fd, st) != FileOpenResult::Opened) {
    return false;
  }
  bool ok = !fresh || ::ftruncate(fd, 0) == 0;
  const auto* p = static_cast<const unsigned char*>(data);
  while (ok && size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) ok = false;
  return ok;
}

}  // namespace plat
