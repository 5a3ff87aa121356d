// What the message boxes and file dialogs take and answer, and the back end
// that shows them: shared by the dialogs' front (platform/dialogs.h) and the
// FLTK back end (platform/dialogs_fltk.h). All text is UTF-8.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace plat {

enum class MsgButtons { Ok, YesNo };
enum class MsgIcon { None, Error, Information, Warning, Question };
enum class MsgResult { Ok, Yes, No };

struct FileFilter {
  std::string description;  // "ステージファイル (*.tvm)"
  std::string patterns;     // "*.tvm;*.vdm"
};

struct FileDialogRequest {
  std::string title;
  std::vector<FileFilter> filters;
  int filterIndex = 0;        // the filter chosen first
  std::string initialFolder;  // start folder, may be empty
  std::string fileName;       // proposed name, may be empty
  std::string defaultExtension;
  bool fileMustExist = false;    // open dialog
  bool overwritePrompt = false;  // save dialog: ask before replacing
};

class DialogBackend {
 public:
  virtual ~DialogBackend() = default;
  virtual MsgResult Message(const std::string& caption, const std::string& text, MsgButtons buttons, MsgIcon icon) = 0;
  virtual std::optional<std::string> OpenFile(const FileDialogRequest& request) = 0;
  virtual std::optional<std::string> SaveFile(const FileDialogRequest& request) = 0;
};

}  // namespace plat
