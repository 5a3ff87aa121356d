// The X server's time of the player's last key or button, pressed or let
// go, in any window of the program: the game's own window, the editor's and
// the converter's forms, every box and dialog. A program that asks the
// window manager to bring one of its windows forward gives this time with
// the request, so that the manager can tell a window the player has just
// been busy with from one that comes up on its own while the player works
// elsewhere.
#pragma once

typedef struct _XDisplay Display;
union _XEvent;

namespace plat {

struct TUserTimeState {
  unsigned long Last = 0;  // 0: no key or button yet
};
extern TUserTimeState UserTime;

// Notes the time of a key or button event (other events are left alone),
// unless a later one is known already.
void NoteUserTime(const _XEvent& event);

// Notes the key and button events of the game's window (SDL's connection)
// as Xlib reads them off the wire, before SDL sees them. Once per
// connection.
void WatchSdlUserTime(Display* display);

// Notes the key and button events of every FLTK window (FLTK's
// connection). Once the connection is open; again does nothing.
void WatchFltkUserTime();

}  // namespace plat
