#include "platform/keyboard_hand_over.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <unistd.h>
// Xlib's macros would hide the game's own names.
#undef None
#undef Status

#include <chrono>

#include "platform/dialog_owner.h"
#include "platform/x_user_time.h"
#include "platform/x_window_manager.h"

namespace plat {

namespace {

// How long a box may take to come on the screen before it is left where it
// is, without the keyboard; how long the window manager may take to answer
// the request to bring it forward (a manager that grants it gives it the
// keyboard well within this); and how often either is looked at.
constexpr std::chrono::seconds kShowWait{3};
constexpr std::chrono::milliseconds kActivationAnswerWait{500};
constexpr double kLookEverySeconds = 0.02;

// While it lives, X errors on the dialogs' connection are passed over in
// silence: questions about a window that may be gone by the time the server
// reads them. It begins and ends with a round trip, so that the errors it
// silences are the requests made inside it, and only those.
class QuietXErrors {
 public:
  QuietXErrors() {
    XSync(fl_display, False);
    previous_ = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }
  ~QuietXErrors() {
    XSync(fl_display, False);
    XSetErrorHandler(previous_);
  }
  QuietXErrors(const QuietXErrors&) = delete;
  QuietXErrors& operator=(const QuietXErrors&) = delete;

 private:
  XErrorHandler previous_ = nullptr;
};

bool HasKeyboard(::Window w) {
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(fl_display, &focus, &revert);
  return focus == w;
}

// The request a program makes to have one of its windows brought forward,
// with the time of the player's last key or button in any window of the
// program (x_user_time.h): a manager that keeps windows from coming forward
// while the player works in another program's window tells by it whether
// the player has been busy here since.
void AskToActivate(::Window w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.display = fl_display;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(fl_display, "_NET_ACTIVE_WINDOW", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = 1;  // from a program, not from a pager
  e.xclient.data.l[1] = static_cast<long>(UserTime.Last);
  XSendEvent(fl_display, DefaultRootWindow(fl_display), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(fl_display);
}

// The child of the root window that holds `w` (0 when gone).
::Window RootChildOf(::Window w) {
  for (int depth = 0; w != 0 && depth < 16; ++depth) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(fl_display, w, &root, &parent, &children, &n)) return 0;
    if (children) XFree(children);
    if (parent == root) return w;
    w = parent;
  }
  return 0;
}

// The window that holds `w` on the screen (its frame, with a window
// manager) lies above every other window shown over the same place.
bool InFront(::Window w) {
  const QuietXErrors quiet;
  const ::Window top = RootChildOf(w);
  XWindowAttributes mine{};
  if (!top || !XGetWindowAttributes(fl_display, top, &mine)) return false;
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(fl_display, DefaultRootWindow(fl_display), &root, &parent, &children, &n)) return false;
  bool above = false, front = true;
  for (unsigned int i = 0; i < n && front; ++i) {  // bottom to top
    if (children[i] == top) {
      above = true;
      continue;
    }
    XWindowAttributes a{};
    if (!above || !XGetWindowAttributes(fl_display, children[i], &a)) continue;
    if (a.map_state != IsViewable || a.c_class != InputOutput) continue;
    const bool overlaps =
        a.x < mine.x + mine.width && mine.x < a.x + a.width && a.y < mine.y + mine.height && mine.y < a.y + a.height;
    if (overlaps) front = false;
  }
  if (children) XFree(children);
  return above && front;
}

// Only a window on the screen can take the keyboard. (A window that is
// gone by now is no error worth a word.)
bool Viewable(::Window w) {
  const QuietXErrors quiet;
  XWindowAttributes a{};
  return XGetWindowAttributes(fl_display, w, &a) != 0 && a.map_state == IsViewable;
}

// The window itself or the first window above it that speaks to the
// window manager (a program's top-level window; a window manager's frame
// around it does not): 0 when there is none, or it is gone.
::Window TopLevelOf(::Window w) {
  const Atom protocols = XInternAtom(fl_display, "WM_PROTOCOLS", False);
  const QuietXErrors quiet;
  ::Window found = 0;
  for (int depth = 0; w != 0 && depth < 16 && !found; ++depth) {
    int count = 0;
    Atom* atoms = XListProperties(fl_display, w, &count);
    if (atoms) {
      for (int i = 0; i < count; ++i)
        if (atoms[i] == protocols) found = w;
      XFree(atoms);
    }
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(fl_display, w, &root, &parent, &children, &n)) break;
    if (children) XFree(children);
    if (parent == root) break;
    w = parent;
  }
  return found;
}

// The window says it is this process's (both video layers say so).
bool OfThisProgram(::Window w) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom pid = XInternAtom(fl_display, "_NET_WM_PID", False);
  const bool ours = XGetWindowProperty(fl_display, w, pid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                                       &data) == Success &&
                    data && format == 32 && count == 1 &&
                    *reinterpret_cast<const unsigned long*>(data) == static_cast<unsigned long>(getpid());
  if (data) XFree(data);
  return ours;
}

// The window's list of states (`state`) names `which`.
bool HasState(::Window w, Atom state, Atom which) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(fl_display, w, state, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) ==
          Success &&
      data && type == XA_ATOM && format == 32) {
    const auto* atoms = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long i = 0; i < count; ++i) found = found || atoms[i] == which;
  }
  if (data) XFree(data);
  return found;
}

}  // namespace

KeyboardHandOver::KeyboardHandOver() {
  if (!fl_display) return;
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(fl_display, &focus, &revert);
  if (focus != PointerRoot && focus != 0) {
    focused_ = focus;
    const ::Window top = TopLevelOf(focus);
    if (top && OfThisProgram(top)) owner_ = top;
  }
}

unsigned long KeyboardHandOver::OwnerWindow() const {
  if (owner_) return owner_;
  if (!DialogOwners.Open.empty()) return DialogOwners.Open.back();
  return DialogOwners.ProgramWindow;
}

KeyboardHandOver::~KeyboardHandOver() {
  if (watching_) Fl::remove_system_handler(SeeEvent);
  if (!fl_display) return;
  // The window of ours that had the keyboard gets it back; when another
  // program's window had it, the keyboard stays where it is, unless the
  // player came to the box meanwhile: then the window the box belonged to,
  // which the player sees now, takes it.
  const ::Window back = owner_ ? focused_ : boxHadKeyboard_ ? shownFor_ : 0;
  if (!back) return;
  if (Viewable(back)) {
    XSetInputFocus(fl_display, back, RevertToParent, CurrentTime);
    XSync(fl_display, False);
  } else if (!owner_ && WindowManagerRunning(fl_display)) {
    // Its owner still minimised (the window manager brought back only
    // the question): back with it.
    AskToActivate(back);
  }
}

void KeyboardHandOver::Take(Fl_Window& win, unsigned long owner) {
  if (!fl_display) return;
  shownFor_ = owner;
  const auto deadline = std::chrono::steady_clock::now() + kShowWait;
  ::Window own = 0;
  while (win.shown() && std::chrono::steady_clock::now() < deadline) {
    own = fl_xid(&win);
    if (own && Viewable(own)) break;
    own = 0;
    Fl::wait(kLookEverySeconds);
  }
  // Kept from the keyboard for now (a window manager may hold it back with
  // a minimised owner), it is still the box the player may come to.
  box_ = win.shown() ? fl_xid(&win) : 0;
  if (box_ && !watching_) {
    Fl::add_system_handler(SeeEvent, this);
    watching_ = true;
  }
  if (!own) return;
  if (WindowManagerRunning(fl_display)) {
    if (!HasKeyboard(own)) {
      AskToActivate(own);
      const auto asked = std::chrono::steady_clock::now() + kActivationAnswerWait;
      while (win.shown() && !HasKeyboard(own) && std::chrono::steady_clock::now() < asked) Fl::wait(kLookEverySeconds);
    }
    // A manager that shows it in front but leaves the keyboard alone.
    if (win.shown() && !HasKeyboard(own) && InFront(own)) XSetInputFocus(fl_display, own, RevertToParent, CurrentTime);
  } else {
    XRaiseWindow(fl_display, own);
    XSetInputFocus(fl_display, own, RevertToParent, CurrentTime);
  }
  XSync(fl_display, False);
  Note();
}

int KeyboardHandOver::SeeEvent(void* event, void* self) {
  auto* hand = static_cast<KeyboardHandOver*>(self);
  const auto* e = static_cast<const XEvent*>(event);
  // (Only the window itself: not one the pointer is in while the keyboard
  // follows the pointer.)
  if (e->type == FocusIn && e->xfocus.window == hand->box_ && e->xfocus.detail != NotifyPointer)
    hand->boxHadKeyboard_ = true;
  return 0;  // FLTK handles it as usual
}

void KeyboardHandOver::Note() {
  if (box_ && !boxHadKeyboard_) boxHadKeyboard_ = HasKeyboard(box_);
}

void ShowOwnedBy(Fl_Window& win, unsigned long owner) {
  if (!fl_display || owner == 0) {
    win.show();
    return;
  }
  XGrabServer(fl_display);
  win.show();
  if (const ::Window own = fl_xid(&win)) {
    XSetTransientForHint(fl_display, own, owner);
    // FLTK itself marks a modal window so when another window of its own
    // is on the screen (the editor's or the converter's form, a dialog under
    // a box): the mark is made once.
    const Atom state = XInternAtom(fl_display, "_NET_WM_STATE", False);
    const Atom modal = XInternAtom(fl_display, "_NET_WM_STATE_MODAL", False);
    if (!HasState(own, state, modal))
      XChangeProperty(fl_display, own, state, XA_ATOM, 32, PropModeAppend,
                      reinterpret_cast<const unsigned char*>(&modal), 1);
  }
  XUngrabServer(fl_display);
  XFlush(fl_display);
}

}  // namespace plat
