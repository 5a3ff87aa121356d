// Opening the game's files: only a regular file is ever opened, and opening
// never waits. A FIFO, a device, a socket or a folder put where a file is
// expected is refused before anything reads from it, so a reader can neither
// hang on a pipe nor stir a device. Every file the programs read goes
// through here, and so do the media logs they append to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

enum class FileOpenResult : std::uint8_t {
  Opened,
  Missing,     // nothing at the path (or a folder on the way is missing)
  NotRegular,  // a folder, FIFO, device or socket (through links too)
  Failed,      // no permission, an I/O error
};

// A regular file open for reading, closed with the object.
class RegularFile {
 public:
  RegularFile() = default;
  ~RegularFile();
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;
  RegularFile(RegularFile&& other) noexcept;
  RegularFile& operator=(RegularFile&& other) noexcept;

  FileOpenResult Open(const std::string& path);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  // The open file's descriptor (-1 when none), still owned by the object.
  int Descriptor() const { return fd_; }
  // The file's size when it was opened.
  std::uint64_t Size() const { return size_; }
  // Exactly `len` bytes from `offset`; false on an error or an early end.
  bool ReadAt(std::uint64_t offset, void* dest, std::size_t len) const;
  // From the start, at most `maxBytes` (a shorter file is not an error).
  bool ReadUpTo(std::size_t maxBytes, std::vector<std::uint8_t>& out) const;

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

enum class FileReadResult : std::uint8_t { Read, Missing, Failed };

// At most `maxBytes` of the file at `path` into `out` (resized to the bytes
// read; emptied on failure). Anything but a regular file is Failed.
FileReadResult ReadRegularFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& out);

// Appends `size` bytes to the file at `path`, creating it when missing and
// emptying it first when `fresh`. Anything but a regular file (or a link to
// one) is refused untouched: false.
bool AppendToRegularFile(const std::string& path, const void* data, std::size_t size, bool fresh);

}  // namespace plat
