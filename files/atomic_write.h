// Writing a whole file safely: the bytes go to a temporary file in the same
// folder, which then replaces the old file in one rename. A failed write
// never leaves a partial or emptied file behind, and once the rename is done
// the folder is synced too, so that after a power cut the folder shows the
// new file, not the old one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The temporary file of a save of `name` is `name`, this infix and six
// letters or digits: a name nobody gives a file of their own, so that the
// clean-up of cut-short saves (files/leftovers.h) can tell it apart.
inline constexpr std::string_view SaveTempInfix = ".brimax-saving-";
inline constexpr std::size_t SaveTempSuffixLength = 6;

// Writes `size` bytes to `path`, replacing any file there. Through a link,
// the file the link names is written (created when it does not exist yet)
// and the link stays; when the link's folder is not there, nothing is
// written. A write-protected file is not replaced, nor is anything that is
// not a regular file (a folder, a FIFO, a device). Returns false on any
// failure; the old file (if any) is then left as it was and no temporary
// file remains.
bool WriteFileAtomic(const std::string& path, const void* data, std::size_t size);

// The system calls of the writer that order the save on disk. Tests stand
// in for them to see that order, or to act between the steps.
struct TAtomicWriteCalls {
  int (*Fsync)(int fd);
  int (*Rename)(const char* from, const char* to);
};
extern TAtomicWriteCalls AtomicWriteCalls;
// The real calls.
TAtomicWriteCalls SystemWriteCalls();
