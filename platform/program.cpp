/*
 * Reads the /proc/self/exe link for the program's path and keeps everything up to the last slash
 * as its folder.
 */
#include "platform/program.h"

#include <unistd.h>

#include <vector>

namespace plat {

std::string ProgramPath() {
  std::vector<char> buf(4096);
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return {};
    // A read that fills the buffer may be cut short, so the buffer doubles, up to 1 MiB.
    if (static_cast<std::size_t>(n) < buf.size()) return std::string(buf.data(), static_cast<std::size_t>(n));
    if (buf.size() >= (1u << 20)) return {};
    buf.resize(buf.size() * 2);
  }
}

std::string ProgramFolder() {
  const std::string path = ProgramPath();
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return "./";
  return path.substr(0, slash + 1);
}

}  // namespace plat
