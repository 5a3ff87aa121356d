// Writing a whole file safely: the bytes go to a temporary file in the same
// folder, which then replaces the old file in one rename. A failed write
// never leaves a partial or emptied file behind.
#pragma once

#include <cstddef>
#include <string>

// Writes `size` bytes to `path`, replacing any file there (through a link,
// the file the link names). A write-protected file is not replaced, nor is
// anything that is not a regular file (a folder, a FIFO, a device). Returns
// false on any failure; the old file (if any) is then left as it was and no
// temporary file remains.
bool WriteFileAtomic(const std::string& path, const void* data, std::size_t size);
