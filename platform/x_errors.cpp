#include "platform/x_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <errno.h>

#include <cstdio>

namespace plat {

namespace {

XErrorHandler g_before = nullptr;

int Handler(Display* display, XErrorEvent* e) {
  // The connection's own range of resource ids, as the server gave it.
  const auto* d = reinterpret_cast<_XPrivDisplay>(display);
  XErrorFacts facts;
  facts.errorCode = e->error_code;
  facts.requestCode = e->request_code;
  facts.resource = e->resourceid;
  facts.ownBase = d->private3;  // resource_base
  facts.ownMask = d->private4;  // resource_mask
  if (IsPeerError(facts)) {
    char text[128] = "";
    XGetErrorText(display, e->error_code, text, sizeof text);
    std::fprintf(stderr, "%s: %s (request %d, resource 0x%lx), caused by another program; ignored\n",
                 program_invocation_short_name, text, e->request_code, e->resourceid);
    return 0;
  }
  if (g_before) return g_before(display, e);
  return 0;
}

}  // namespace

bool IsPeerError(const XErrorFacts& f) {
  const bool noWindow = f.errorCode == BadWindow || f.errorCode == BadDrawable;
  const bool ours = (f.resource & ~f.ownMask) == f.ownBase;
  if (noWindow && !ours) return true;
  // An atom nobody made: a drop's type list, a selection's target or
  // property, as another client named it.
  if (f.errorCode == BadAtom) return true;
  // A peer's property that shrank between two reads of it.
  if (f.errorCode == BadValue && f.requestCode == X_GetProperty) return true;
  // The keyboard handed to a window that was being closed meanwhile: no
  // longer on the screen (or gone, which is the case above).
  return f.errorCode == BadMatch && f.requestCode == X_SetInputFocus;
}

void GuardXErrors() {
  const XErrorHandler before = XSetErrorHandler(Handler);
  if (before != Handler) g_before = before;
}

}  // namespace plat
