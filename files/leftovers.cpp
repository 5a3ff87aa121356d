#include "files/leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "files/atomic_write.h"

namespace {

// The temporary file's own letters (as the system's unique-name call makes
// them): ASCII letters and digits.
bool IsSuffixChar(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

}  // namespace

bool IsLeftoverOf(std::string_view fileName, std::string_view saveName) {
  if (saveName.empty()) return false;
  if (fileName.size() != saveName.size() + SaveTempInfix.size() + SaveTempSuffixLength) return false;
  if (fileName.substr(0, saveName.size()) != saveName) return false;
  if (fileName.substr(saveName.size(), SaveTempInfix.size()) != SaveTempInfix) return false;
  for (char c : fileName.substr(saveName.size() + SaveTempInfix.size())) {
    if (!IsSuffixChar(c)) return false;
  }
  return true;
}

int RemoveLeftovers(const std::string& folder, std::span<const char* const> saveNames) {
  struct DirCloser {
    void operator()(DIR* d) const { closedir(d); }
  };
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return 0;
  std::unique_ptr<DIR, DirCloser> dir(::fdopendir(dirFd));
  if (!dir) {
    ::close(dirFd);
    return 0;
  }
  int removed = 0;
  while (const dirent* e = ::readdir(dir.get())) {
    const std::string_view name = e->d_name;
    bool ours = false;
    for (const char* save : saveNames) ours = ours || IsLeftoverOf(name, save);
    if (!ours) continue;
    // Only a file the save itself could have made: a link of that name is
    // not followed, and nothing else is removed.
    struct stat st {};
    if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::unlinkat(dirFd, e->d_name, 0) == 0) ++removed;
  }
  return removed;
}
