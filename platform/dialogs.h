// Modal message boxes and file dialogs. All text is UTF-8.
//
// The real back end draws FLTK windows; where no display is available it
// writes the caption and text of a message box to standard error and takes
// the default answer. Tests install a scripted back end whose answers are
// queued in advance (see SetDialogBackend).
#pragma once

#include <optional>
#include <string>

#include "platform/dialog_types.h"

namespace plat {

// Shows a modal message box and returns the answer.
MsgResult MessageBox(const std::string& caption, const std::string& text, MsgButtons buttons = MsgButtons::Ok,
                     MsgIcon icon = MsgIcon::None);

// Returns the chosen path, or nothing when the dialog was cancelled.
std::optional<std::string> OpenFileDialog(const FileDialogRequest& request);
std::optional<std::string> SaveFileDialog(const FileDialogRequest& request);

// Replaces the back end (nullptr restores the real one). The caller keeps
// ownership and must restore the real back end before destroying its own.
void SetDialogBackend(DialogBackend* backend);

}  // namespace plat
