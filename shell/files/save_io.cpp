/*
 * Small file services for the save files and loaded stages. ReadSaveFile reads at most a given
 * number of bytes from a regular file and tells a missing file apart from one that cannot be read.
 * There are two existence checks with different rules, a path made absolute, the error message
 * box, and creation of the save folder.
 */
#include "shell/files/save_io.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>


#include "platform/dialogs.h"
#include "shell/files/paths.h"

TSaveReadResult ReadSaveFile(const std::string& path, std::size_t maxBytes,
                             std::vector<std::uint8_t>& out) {
  out.clear();
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    // A folder missing somewhere along the path (ENOTDIR) counts as a missing file, not as a read
    // failure.
    return errno == ENOENT || errno == ENOTDIR ? TSaveReadResult::Missing : TSaveReadResult::Failed;
  }
  if (!S_ISREG(st.st_mode)) return TSaveReadResult::Failed;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return TSaveReadResult::Failed;
  // Room for what the file holds now, at most maxBytes.
  const std::size_t want =
      st.st_size > 0 ? std::min(maxBytes, static_cast<std::size_t>(st.st_size)) : 0;
  out.resize(want);
  std::size_t got = 0;
  bool ok = true;
  while (got < want) {
    const ssize_t n = ::read(fd, out.data() + got, want - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    // The file may have shrunk since the stat call; the read then stops early and the result is
    // shorter.
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  // The buffer is cut back to the bytes actually read. On a read error no partial data is
  // returned.
  out.resize(got);
  if (!ok) {
    out.clear();
    return TSaveReadResult::Failed;
  }
  return TSaveReadResult::Read;
}

// True for anything at the path, folders included, unlike FileExistsAt.
bool SaveFileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool FileExistsAt(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(path, ec);
  // Any error from status, an empty path or a folder all give false.
  return !ec && std::filesystem::exists(st) && !std::filesystem::is_directory(st);
}

std::string FullPath(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(path, ec);
  // If the path cannot be made absolute, it is returned unchanged.
  return ec ? path : full.lexically_normal().string();
}

void ShowFileError(const std::string& caption, const std::string& text) {
  plat::MessageBox(caption, text, plat::MsgButtons::Ok, plat::MsgIcon::Error);
}

bool EnsureSaveFolder() {
  struct stat st {};
  // If something that is not a folder already has the folder's name, the answer is false and
  // nothing is created.
  if (::stat(Paths.SaveFolder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  // EEXIST covers the folder being created by someone else between the stat and the mkdir.
  return ::mkdir(Paths.SaveFolder.c_str(), 0755) == 0 || errno == EEXIST;
}
