// The FLTK back end of the message boxes and file dialogs (platform/dialogs.h).
#pragma once

#include <string>
#include <vector>

#include "platform/dialog_types.h"

class Fl_Window;

namespace plat {

// Points FLTK's Helvetica, Courier and Times faces, in every style (regular,
// bold, italic, bold italic), at the IPA Gothic and Mincho families, which
// hold the Japanese characters. Every FLTK program of the game calls it
// before it shows a window.
void SetupFltkFonts();

// True when an X display can be opened (DISPLAY set and answering).
bool FltkDisplayAvailable();

// Names a shown FLTK window as the program's own window, the one its boxes
// belong to when the keyboard is elsewhere (dialog_owner.h).
void SetProgramFltkWindow(Fl_Window& window);

// The FLTK back end, or nullptr without a display.
DialogBackend* FltkDialogBackend();

// The back end the program uses by itself: FLTK when a display is there and
// SDL is not told to run without one (SDL_VIDEODRIVER dummy or offscreen);
// nullptr otherwise, which means the headless back end.
DialogBackend* RealDialogBackend();

// What the file chooser lists for a folder: its sub-folders and the files
// that match `pattern` (an FLTK pattern), hidden names left out, each list in
// ChooserNameLess order; `readable` false when the folder could not be read
// (or not to its end).
struct ChooserListing {
  std::vector<std::string> folders;
  std::vector<std::string> files;
  bool readable = true;
};
ChooserListing ListChooserFolder(const std::string& folder, const std::string& pattern);

// The order of names in the chooser: letters without regard to case, and
// numbers by their value ("stage2" before "stage10").
bool ChooserNameLess(const std::string& a, const std::string& b);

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
