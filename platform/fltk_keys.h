// The key-state layer (platform/keys.h) for programs whose windows are
// FLTK's: key events of every FLTK window go to the key state before the
// window sees them.
#pragma once

class Fl_Window;

namespace plat {

// Installs FLTK's event dispatch that feeds the key state; once per program.
void FeedKeysFromFltk();

// The virtual key of an FLTK key number (Fl::event_key()), or 0.
int VkFromFltkKey(int fltkKey);

// Presses of one key made in one FLTK window while it has the keyboard,
// told apart from the key's state on the whole keyboard: a key already down
// when the window gets the keyboard (pressed in another window, of this
// program or another) counts only once it has been let go and pressed
// again, and a key held down counts once, not with each of its repeats.
// WatchKeyPresses (once the window is shown) starts watching, in place of
// any key and window watched before; TakeKeyPress tells whether the key was
// pressed since it was last asked.
void WatchKeyPresses(const Fl_Window& window, int fltkKey);
bool TakeKeyPress();

struct TFltkKeyPressState {
  bool Handler = false;      // the event handler is in place
  unsigned long Window = 0;  // the X window whose presses count (0: none)
  unsigned KeyCode = 0;
  bool RepeatsWithoutRelease = false;  // the server sends no release between repeats
  bool Held = false;                   // the key is down, as far as the program knows
  bool Pressed = false;                // pressed in the window since last taken
};
extern TFltkKeyPressState FltkKeyPress;

}  // namespace plat
