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

// Drops on the programs' FLTK windows. WatchFltkDrops (once the display is
// open; again does nothing; opening the display calls it) takes the data of
// every drop on them before FLTK does, tells the source once that the drop
// was accepted, as a copy (or, when its data could not be had, that it was
// not), and gives the window the dropped text as FL_PASTE, as FLTK itself
// would. A drag that offers no kind of data the program takes is refused
// without FLTK seeing it.
void WatchFltkDrops();

struct TFltkDropState {
  bool Watching = false;
  unsigned long Source = 0;   // the window that sent the drop (0: none waiting for its answer)
  unsigned long Target = 0;   // our window it was dropped on
  unsigned long Refused = 0;  // the source of a drag that offers nothing we take (0: none)
};
extern TFltkDropState FltkDrop;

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
