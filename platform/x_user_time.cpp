#include "platform/x_user_time.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <array>
#include <cstdint>

// After the standard headers: Xlib's internal header (for the wire events
// of a connection) defines min and max as macros.
#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#undef min
#undef max

namespace plat {

TUserTimeState UserTime;

namespace {

using WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);

// The watches in place: on SDL's connection, with what Xlib did with each
// kind of input event there before the watch was put in its way (by the
// event's type, KeyPress to ButtonRelease), and on FLTK's.
struct TUserTimeWatch {
  Display* sdl = nullptr;
  std::array<WireToEvent, ButtonRelease + 1> before{};
  bool fltk = false;
};
TUserTimeWatch UserTimeWatch;

Bool NoteSdlEvent(Display* display, XEvent* event, xEvent* wire) {
  const WireToEvent before = UserTimeWatch.before[static_cast<std::size_t>(wire->u.u.type & 0x7f)];
  const Bool keep = before ? before(display, event, wire) : False;
  if (keep) NoteUserTime(*event);
  return keep;
}

int NoteFltkEvent(void* event, void*) {
  NoteUserTime(*static_cast<const XEvent*>(event));
  return 0;  // FLTK handles it as usual
}

}  // namespace

void NoteUserTime(const XEvent& event) {
  unsigned long time = 0;
  switch (event.type) {
    case KeyPress:
    case KeyRelease: time = event.xkey.time; break;
    case ButtonPress:
    case ButtonRelease: time = event.xbutton.time; break;
    default: return;
  }
  // An event another client sent says whatever time it likes: no input.
  if (event.xany.send_event) return;
  // The server's clock is 32 bits of milliseconds and comes round again
  // after 49 days: later is ahead by less than half of it. (The game's
  // window and its boxes are read on two connections, one after the other,
  // so an earlier time may be read after a later one.)
  const auto ahead = static_cast<std::int32_t>(static_cast<std::uint32_t>(time - UserTime.Last));
  if (UserTime.Last == 0 || ahead > 0) UserTime.Last = time;
}

void WatchSdlUserTime(Display* display) {
  auto& W = UserTimeWatch;
  if (!display || W.sdl == display) return;
  W.sdl = display;
  for (const int type : {KeyPress, KeyRelease, ButtonPress, ButtonRelease})
    W.before[static_cast<std::size_t>(type)] = XESetWireToEvent(display, type, NoteSdlEvent);
}

void WatchFltkUserTime() {
  auto& W = UserTimeWatch;
  if (W.fltk || !fl_display) return;
  Fl::add_system_handler(NoteFltkEvent, nullptr);
  W.fltk = true;
}

}  // namespace plat
