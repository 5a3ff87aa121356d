// Whom a box or dialog belongs to. Every box and file dialog is shown as a
// dialog of one of the program's own windows: the one that had the keyboard
// when it opened, or, when the keyboard was elsewhere (the program covered
// by another program's window, or minimised), the box or dialog of ours that
// is open (a box opened over a dialog is that dialog's), or else the
// program's window itself: the game's window, or the form of the editor or
// the converter. A window manager keeps a dialog above its owner, so the
// program never covers its own question.
#pragma once

#include <vector>

namespace plat {

struct TDialogOwnerState {
  unsigned long ProgramWindow = 0;  // the program's own window on the X server (0: none yet)
  std::vector<unsigned long> Open;  // our boxes and dialogs on the screen, the newest last
};
extern TDialogOwnerState DialogOwners;

// The program names its window once it is made (0 when it goes).
void SetProgramWindow(unsigned long window);

// A box or dialog of ours is open: what is dropped on the program waits
// until it is answered.
bool DialogOpen();

}  // namespace plat
