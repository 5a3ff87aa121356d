// The keyboard while one of the FLTK boxes or dialogs is open, and the box's
// place among the program's windows (see KeyboardHandOver below). Windows are
// X window ids.
#pragma once

class Fl_Window;

namespace plat {

// The box takes the keyboard only where the player can see it: with a
// window manager it asks the manager to bring it forward, as any program
// asks for a window of its own, and the manager puts it in front with its
// owner and gives it the keyboard, or, while the player is busy in another
// program's window, leaves it behind that window (a note on the taskbar)
// for the player to come to; without a window manager nobody else would
// show it or give it the keyboard, so it raises itself above every window
// first. When it closes, the keyboard goes back to the window of ours that
// had it when the box opened (again: without a window manager it would go
// to nobody, and the game would count itself inactive until clicked), or,
// when the keyboard was in another program's window then and the player
// came to the box since, to the window the box belonged to.
class KeyboardHandOver {
 public:
  KeyboardHandOver();
  ~KeyboardHandOver();
  KeyboardHandOver(const KeyboardHandOver&) = delete;
  KeyboardHandOver& operator=(const KeyboardHandOver&) = delete;

  // The program's own window the box belongs to: the one that held the
  // keyboard when it opened; when the keyboard was elsewhere (another
  // program's window is no owner of ours), the box or dialog of ours that is
  // open, else the program's own window (dialog_owner.h). 0 for none.
  unsigned long OwnerWindow() const;

  // Once `win` is shown as a dialog of `owner`: brings it where the player
  // sees it and gives it the keyboard, as above. The wait for the window to
  // come on the screen is short and bounded: a window the server never
  // shows (or never reports as exposed) must not hold the box up for ever;
  // it just keeps the keyboard where it was.
  void Take(Fl_Window& win, unsigned long owner);

  // Notes whether the box has the keyboard now (while it is open).
  void Note();

 private:
  // Sees every event FLTK reads while the box is open: the box's taking the
  // keyboard is noted as it comes, even when a key that closes the box comes
  // in the same read.
  static int SeeEvent(void* event, void* self);

  unsigned long focused_ = 0;   // the window that had the keyboard when the box opened
  unsigned long owner_ = 0;     // its top-level window, when it is ours
  unsigned long shownFor_ = 0;  // the window the box was shown as a dialog of
  unsigned long box_ = 0;
  bool boxHadKeyboard_ = false;
  bool watching_ = false;  // SeeEvent is in place
};

// Shows a box or dialog as one of `owner`'s (0: of nobody), a modal one: the
// window manager reads that it belongs to that window before it sees it,
// keeps it above that window, and gives it the keyboard whenever the window
// is chosen, as it does for any program's question. Left to itself the box
// would be a window of its own, which a window manager may keep from the
// keyboard and stack under the window in use. (The server is held for the
// moment between the window's creation and the note, so no window manager
// can see the one without the other.)
void ShowOwnedBy(Fl_Window& win, unsigned long owner);

}  // namespace plat
