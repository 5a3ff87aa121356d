#include "platform/dialogs.h"

#include <cstdio>

#include "platform/dialogs_fltk.h"

namespace plat {
namespace {

// Without a display: the message goes to standard error and the box takes
// its default answer (OK, or Yes for a question); file dialogs are cancelled.
class HeadlessBackend final : public DialogBackend {
 public:
  MsgResult Message(const std::string& caption, const std::string& text, MsgButtons buttons, MsgIcon) override {
    std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
    return buttons == MsgButtons::YesNo ? MsgResult::Yes : MsgResult::Ok;
  }
  std::optional<std::string> OpenFile(const FileDialogRequest&) override { return std::nullopt; }
  std::optional<std::string> SaveFile(const FileDialogRequest&) override { return std::nullopt; }
};

DialogBackend* g_override = nullptr;

DialogBackend& Backend() {
  static HeadlessBackend headless;
  if (g_override) return *g_override;
  static DialogBackend* const real = RealDialogBackend();
  if (real) return *real;
  return headless;
}

}  // namespace

void SetDialogBackend(DialogBackend* backend) { g_override = backend; }

MsgResult MessageBox(const std::string& caption, const std::string& text, MsgButtons buttons, MsgIcon icon) {
  return Backend().Message(caption, text, buttons, icon);
}

std::optional<std::string> OpenFileDialog(const FileDialogRequest& request) { return Backend().OpenFile(request); }

std::optional<std::string> SaveFileDialog(const FileDialogRequest& request) { return Backend().SaveFile(request); }

}  // namespace plat
