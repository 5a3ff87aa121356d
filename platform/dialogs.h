// Modal message boxes and file dialogs. All text is UTF-8.
//
// The real back end draws FLTK windows; where no display is available it
// writes the caption and text of a message box to standard error and takes
// the default answer. Tests install a scripted back end whose answers are
// queued in advance (see SetDialogBackend).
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
  int filterIndex = 0;         // the filter chosen first
  std::string initialFolder;   // start folder, may be empty
  std::string fileName;        // proposed name, may be empty
  std::string defaultExtension;
  bool fileMustExist = false;      // open dialog
  bool overwritePrompt = false;    // save dialog: ask before replacing
};

// Shows a modal message box and returns the answer.
MsgResult MessageBox(const std::string& caption, const std::string& text,
                     MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None);

// Returns the chosen path, or nothing when the dialog was cancelled.
std::optional<std::string> OpenFileDialog(const FileDialogRequest& request);
std::optional<std::string> SaveFileDialog(const FileDialogRequest& request);

class DialogBackend {
 public:
  virtual ~DialogBackend() = default;
  virtual MsgResult Message(const std::string& caption, const std::string& text,
                            MsgButtons buttons, MsgIcon icon) = 0;
  virtual std::optional<std::string> OpenFile(const FileDialogRequest& request) = 0;
  virtual std::optional<std::string> SaveFile(const FileDialogRequest& request) = 0;
};

// Replaces the back end (nullptr restores the real one). The caller keeps
// ownership and must restore the real back end before destroying its own.
void SetDialogBackend(DialogBackend* backend);

}  // namespace plat
