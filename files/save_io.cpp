/*
 * Thin wrappers over the platform file reader, POSIX stat and mkdir, std::filesystem and the
 * platform message box, used by the save files.
 */
#include "files/save_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include <filesystem>
#include <system_error>

#include "files/paths.h"
#include "platform/dialogs.h"
#include "platform/regular_file.h"

TSaveReadResult ReadSaveFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& out) {
  switch (plat::ReadRegularFile(path, maxBytes, out)) {
    case plat::FileReadResult::Read: return TSaveReadResult::Read;
    case plat::FileReadResult::Missing: return TSaveReadResult::Missing;
    case plat::FileReadResult::Failed: break;
  }
  // Reached for Failed or for a result outside the listed cases.
  return TSaveReadResult::Failed;
}

bool SaveFileExists(const std::string& path) {
  struct stat st {};
  // Any kind of entry counts, a folder included, unlike FileExistsAt.
  return ::stat(path.c_str(), &st) == 0;
}

bool FileExistsAt(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(path, ec);
  // The error_code overload does not throw; any error reads as false.
  return !ec && std::filesystem::exists(st) && !std::filesystem::is_directory(st);
}

std::string FullPath(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(path, ec);
  return ec ? path : full.lexically_normal().string();
}

void ShowFileError(const std::string& caption, const std::string& text) {
  plat::MessageBox(caption, text, plat::MsgButtons::Ok, plat::MsgIcon::Error);
}

bool EnsureSaveFolder() {
  struct stat st {};
  if (::stat(Paths.SaveFolder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  // EEXIST is accepted so that a folder made between the stat and the mkdir still counts as
  // success.
  return ::mkdir(Paths.SaveFolder.c_str(), 0755) == 0 || errno == EEXIST;
}
