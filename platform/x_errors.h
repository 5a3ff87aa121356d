// X protocol errors on the programs' display connections (the game's window
// and the boxes and dialogs of every program). An error that another client
// caused is no fault of the program: it is written to standard error and the
// program goes on. Such are a request about a window of another client that
// has gone by the time the server reads it (the source of a drop that closed
// its window right after the drop, the window the keyboard is handed back
// to), an atom that was never made (the program's own requests name only
// atoms it made itself, so any other came from a drop's or a selection's
// peer), and a property of a peer's that changed while it was read. Any
// other error goes on to the handler that was in place before (Xlib's own
// ends the program).
#pragma once

namespace plat {

// Puts the handler in place; again does nothing while it is still there.
// Every program calls it once its display connection is open.
void GuardXErrors();

// Whether the handler lets an error pass as another client's doing (tests).
struct XErrorFacts {
  unsigned char errorCode = 0;
  unsigned char requestCode = 0;
  unsigned long resource = 0;  // the window (or atom, or value) the request named
  unsigned long ownBase = 0;   // the connection's own resource ids: base and mask
  unsigned long ownMask = 0;
};
bool IsPeerError(const XErrorFacts& facts);

}  // namespace plat
