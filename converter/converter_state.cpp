#include "converter/converter_state.h"

#include <filesystem>
#include <system_error>

#include "platform/clock.h"

TConverterState Converter;

void ConverterWaitMs(int ms) {
  const std::uint32_t start = plat::TimeMs();
  if (ms > 2) plat::SleepMs(ms - 2);
  if (ms <= 0) return;
  const std::uint32_t wanted = static_cast<std::uint32_t>(ms);
  while (plat::TimeMs() - start < wanted) {
    if (Converter.PumpMessages) Converter.PumpMessages();
  }
}

std::string FolderOfPath(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(path, ec);
  if (ec) p = path;
  p = p.lexically_normal();
  // A path ending in '/' names a folder itself.
  std::string folder = p.has_filename() ? p.parent_path().string() : p.string();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string NameOfPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ChangeExtension(const std::string& name, const std::string& ext) {
  const std::size_t slash = name.rfind('/');
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name + ext;
  return name.substr(0, dot) + ext;
}
