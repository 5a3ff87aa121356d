/*
 * Reports a running window manager when the root window's _NET_SUPPORTING_WM_CHECK property can be
 * read and holds exactly one item.
 */
#include "platform/x_window_manager.h"

#include <X11/Xlib.h>

namespace plat {

bool WindowManagerRunning(Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  // With only_if_exists True, an atom that was never interned comes back as 0, so no manager ever
  // set it.
  if (check == 0) return false;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int r = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType, &type,
                                   &format, &count, &after, &data);
  const bool found = r == Success && data && count == 1;
  if (data) XFree(data);
  return found;
}

}  // namespace plat
