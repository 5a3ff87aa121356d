// The FLTK back end of the message boxes and file dialogs (platform/dialogs.h).
#pragma once

#include <string>

#include "platform/dialogs.h"

namespace plat {

// Points FLTK's Helvetica, Courier and Times faces (regular and bold) at the
// IPA Gothic and Mincho families, which hold the Japanese characters. Every
// FLTK program of the game calls it before it shows a window.
void SetupFltkFonts();

// True when an X display can be opened (DISPLAY set and answering).
bool FltkDisplayAvailable();

// The FLTK back end, or nullptr without a display.
DialogBackend* FltkDialogBackend();

// The back end the program uses by itself: FLTK when a display is there and
// SDL is not told to run without one (SDL_VIDEODRIVER dummy or offscreen);
// nullptr otherwise, which means the headless back end.
DialogBackend* RealDialogBackend();

// The FLTK pattern list of a filter ("*.tvm;*.vdm" gives "*.{tvm,vdm}").
std::string FltkPattern(const std::string& patterns);

// The name a file type shows in the dialog: its description, followed by
// its patterns in brackets only when the description does not already
// show them ("Tovariリプレイ(*.rpy)" stays as it is).
std::string FilterLabel(const FileFilter& filter);

// The extension (without the dot) that a default extension such as "*.rpy"
// or "*.tvm;*.vdm" adds to a name without one; "" for none.
std::string DefaultExtensionOf(const std::string& defaultExtension);

// `path` with ".ext" added when its file name has no extension.
std::string WithDefaultExtension(const std::string& path, const std::string& defaultExtension);

}  // namespace plat
