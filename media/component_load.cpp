#include "media/component_load.h"

#include "platform/dialogs.h"
#include "platform/regular_file.h"
#include "platform/sjis.h"

#include <cstdio>
#include <cstdlib>
#include <ios>
#include <optional>

TComponentLoadState ComponentLoad;

void LoadComponent(TComponent& component) {
  ComponentLoad.WindowThread = std::this_thread::get_id();
  component.Loaded();
}

void HaltOnMediaError(const std::string& message) {
  if (ComponentLoad.HaltHook) ComponentLoad.HaltHook(message);
  std::fprintf(stderr, "%s: %s\n", ComponentLoad.HaltCaption.c_str(), message.c_str());
  std::fflush(stderr);
  if (ComponentLoad.WindowThread == std::this_thread::get_id()) {
    plat::MessageBox(ComponentLoad.HaltCaption, message, plat::MsgButtons::Ok, plat::MsgIcon::Error);
  }
  // Other threads (the sound threads) may still be running: end at once,
  // without running the static destructors under them.
  std::_Exit(EXIT_FAILURE);
}

void AppendMediaLogLine(const std::string& path, const std::string& utf8, bool fresh) {
  const std::optional<std::string> sjis = plat::Utf8ToCp932(utf8);
  const std::string line = (sjis ? *sjis : utf8) + "\r\n";
  // Only a regular file takes the log: a pipe or a device of that name is
  // left alone and counts as a failed write.
  if (!plat::AppendToRegularFile(path, line.data(), line.size(), fresh)) {
    throw std::ios_base::failure("I/O error: " + path);
  }
}
