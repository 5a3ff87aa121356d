#include "files/path_names.h"

#include <filesystem>
#include <system_error>

namespace {

// -1 marks a character that is not a hex digit.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string DecodeFileAddress(std::string_view line) {
  std::string_view rest = line.substr(7);  // after "file://"
  // "file://host/path": the path starts at the first '/'.
  const std::size_t slash = rest.find('/');
  rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  std::string out;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '%' && i + 2 < rest.size() && HexValue(rest[i + 1]) >= 0 && HexValue(rest[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(rest[i + 1]) * 16 + HexValue(rest[i + 2]));
      i += 2;
    } else {
      out += rest[i];
    }
  }
  return out;
}

}  // namespace

std::string FolderOfPath(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(path, ec);
  // If absolute fails, the path is used as given rather than dropped.
  if (ec) p = path;
  // lexically_normal removes "." and ".." parts, so "/home/u/a/../c.txt" becomes "/home/u/c.txt",
  // whose folder is "/home/u".
  p = p.lexically_normal();
  // A path ending in '/' names a folder itself.
  std::string folder = p.has_filename() ? p.parent_path().string() : p.string();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string NameOfPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // A path ending in '/' gives an empty name.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::vector<std::string> DroppedPaths(std::string_view text) {
  std::vector<std::string> paths;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\0')) line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    if (line.substr(0, 7) == "file://") {
      std::string path = DecodeFileAddress(line);
      if (!path.empty()) paths.push_back(std::move(path));
    } else {
      paths.emplace_back(line);
    }
  }
  return paths;
}

std::string ChangeExtension(const std::string& name, const std::string& ext) {
  const std::size_t slash = name.rfind('/');
  const std::size_t dot = name.rfind('.');
  // A dot before the last '/' belongs to a folder: "a.b/c" with ".x" gives "a.b/c.x", while
  // "c.txt" gives "c.x".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name + ext;
  return name.substr(0, dot) + ext;
}
