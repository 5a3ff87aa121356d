/*
 * Runs a minimal window manager in a forked child with its own connection. The child takes WM_S0,
 * redirects the root's children, publishes its check window, and then maps and configures windows
 * as asked. It appends each refused activation request as a triple of CARDINALs to a property on
 * the check window. The parent waits until the announcement on the root matches the WM_S0 owner,
 * reads the triples in Requests, and ends and reaps the child in its destructor.
 */
#include "support/x_refusing_manager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace harness {

namespace {

constexpr const char* kRequestsProperty = "_BRIMAX_TEST_ACTIVATION_REQUESTS";  // on the check window
constexpr int kRequestValues = 3;                                              // source, time, window

// Set when the server refused the manager's own requests at its start
// (another manager has the screen).
struct TManagerStart {
  // Lives in the forked child only; the handler sets it and RunManager reads it.
  bool refused = false;
};
TManagerStart ManagerStart;

// A window that went away between two requests is no error for a manager.
int NoteError(Display*, XErrorEvent* e) {
  // BadAccess is what selecting SubstructureRedirect on the root gets when another client already
  // has it. Returning 0 for every other error keeps the process alive, whereas Xlib's default
  // handler would exit.
  if (e->error_code == BadAccess) ManagerStart.refused = true;
  return 0;
}

bool Viewable(Display* d, Window w) {
  XWindowAttributes a{};
  return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
}

// Maps `w`, beneath the window that has the keyboard unless `w` is its dialog.
void Map(Display* d, Window w) {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(d, &focus, &revert);
  // A focus of None or PointerRoot gives no front window, so nothing is restacked.
  const Window front = focus != None && focus != PointerRoot ? RootChildOf(d, focus) : 0;
  Window owner = 0;
  if (!XGetTransientForHint(d, w, &owner)) owner = 0;
  // The window is restacked only when a viewable front window exists that is neither the window
  // itself nor the window it is transient for.
  if (front && front != w && front != owner && Viewable(d, front)) {
    XWindowChanges c{};
    c.sibling = front;
    c.stack_mode = Below;
    XConfigureWindow(d, w, CWSibling | CWStackMode, &c);
  }
  XMapWindow(d, w);
}

void Configure(Display* d, const XConfigureRequestEvent& r) {
  XWindowChanges c{};
  c.x = r.x;
  c.y = r.y;
  c.width = r.width;
  c.height = r.height;
  c.border_width = r.border_width;
  c.sibling = r.above;
  c.stack_mode = r.detail;
  // Only the fields named in value_mask are applied, so the client's own choice of what to change
  // is passed on as is.
  XConfigureWindow(d, r.window, static_cast<unsigned>(r.value_mask), &c);
}

// The manager's process: manages the screen of `name` until it is ended.
[[noreturn]] void RunManager(const std::string& name) {
  XSetErrorHandler(NoteError);
  Display* d = XOpenDisplay(name.c_str());
  // _exit, not exit, so the forked child runs none of the parent's exit handlers or destructors.
  if (!d) _exit(1);
  const Window root = DefaultRootWindow(d);
  const Window check = XCreateSimpleWindow(d, root, -10, -10, 1, 1, 0, 0, 0);
  const Atom selection = XInternAtom(d, "WM_S0", False);
  XSetSelectionOwner(d, selection, check, CurrentTime);
  // Reading the owner back confirms that the claim on WM_S0 took.
  if (XGetSelectionOwner(d, selection) != check) _exit(1);
  XSelectInput(d, root, SubstructureRedirectMask | SubstructureNotifyMask);
  // The sync makes the server report any error from selecting the redirection before the flag is
  // read.
  XSync(d, False);
  if (ManagerStart.refused) _exit(1);

  const Atom requests = XInternAtom(d, kRequestsProperty, False);
  // An empty property is made up front, so Requests finds it and returns an empty list before any
  // request has come.
  XChangeProperty(d, check, requests, XA_CARDINAL, 32, PropModeReplace, nullptr, 0);
  const Atom checkAtom = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  const Atom active = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
  const std::string title = "refusing test manager";
  XChangeProperty(d, check, XInternAtom(d, "_NET_WM_NAME", False), XInternAtom(d, "UTF8_STRING", False), 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()),
                  static_cast<int>(title.size()));
  XChangeProperty(d, check, checkAtom, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&check),
                  1);
  const Atom supported[] = {active, checkAtom};
  XChangeProperty(d, root, XInternAtom(d, "_NET_SUPPORTED", False), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(supported), 2);
  // Last: whoever finds it here finds a manager at work.
  XChangeProperty(d, root, checkAtom, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&check),
                  1);
  // The screen's clients hear of the new manager.
  XEvent m{};
  m.xclient.type = ClientMessage;
  m.xclient.window = root;
  m.xclient.message_type = XInternAtom(d, "MANAGER", False);
  m.xclient.format = 32;
  m.xclient.data.l[0] = CurrentTime;
  m.xclient.data.l[1] = static_cast<long>(selection);
  m.xclient.data.l[2] = static_cast<long>(check);
  // Sent to the root as the ICCCM MANAGER message: the time, the selection, and its new owner.
  XSendEvent(d, root, False, StructureNotifyMask, &m);
  XSync(d, False);

  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
    switch (e.type) {
      case MapRequest: Map(d, e.xmaprequest.window); break;
      case ConfigureRequest: Configure(d, e.xconfigurerequest); break;
      case CirculateRequest:
        if (e.xcirculaterequest.place == PlaceOnTop)
          XRaiseWindow(d, e.xcirculaterequest.window);
        else
          XLowerWindow(d, e.xcirculaterequest.window);
        break;
      case ClientMessage:
        if (e.xclient.message_type == active && e.xclient.format == 32) {
          // Refused: kept, and nothing else.
          const long got[kRequestValues] = {e.xclient.data.l[0], e.xclient.data.l[1],
                                            static_cast<long>(e.xclient.window)};
          XChangeProperty(d, check, requests, XA_CARDINAL, 32, PropModeAppend,
                          reinterpret_cast<const unsigned char*>(got), kRequestValues);
        }
        break;
      // Losing WM_S0 means another manager claimed it, so the child exits with status 0.
      case SelectionClear: _exit(0);  // another manager takes over
      default: break;
    }
    XFlush(d);
  }
}

}  // namespace

XRefusingManager::XRefusingManager(const XDesktop& desk) : desk_(desk) {
  // Without a ready desktop, or when one already has a manager, there is no fork; pid_ stays -1,
  // Ready() is false and the destructor does nothing.
  if (!desk.Ready() || desk.HasWindowManager()) return;
  const std::string name = desk.Name();
  pid_ = fork();
  if (pid_ == 0) {
    // The child gets a process group of its own.
    setpgid(0, 0);
    // Ends with the test, even when the test itself is killed.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    RunManager(name);
  }
  if (pid_ < 0) return;
  Display* x = desk.X();
  WaitUntil(
      [&] {
        const std::vector<long> announced = desk.Cardinals(DefaultRootWindow(x), "_NET_SUPPORTING_WM_CHECK");
        const Window owner = XGetSelectionOwner(x, XInternAtom(x, "WM_S0", False));
        // Both the root's announcement and the WM_S0 owner must name the same window, so a
        // leftover property alone does not count as ready.
        if (announced.size() == 1 && owner == static_cast<Window>(announced[0])) check_ = owner;
        return check_ != 0;
      },
      10);
}

XRefusingManager::~XRefusingManager() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  // Waiting reaps the ended child so it does not linger as a zombie.
  waitpid(pid_, &status, 0);
}

std::vector<XActivation> XRefusingManager::Requests() const {
  std::vector<XActivation> out;
  if (!check_) return out;
  Display* x = desk_.X();
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // Makes the server handle this connection's earlier requests before the property is read.
  XSync(x, False);
  // The length is in 32-bit units: 3 * 1024 units hold up to 1024 triples.
  if (XGetWindowProperty(x, check_, XInternAtom(x, kRequestsProperty, False), 0, 3 * 1024, False, XA_CARDINAL, &type,
                         &format, &count, &after, &data) == Success &&
      data && format == 32) {
    // Xlib hands back format-32 data as an array of long.
    const auto* values = reinterpret_cast<const long*>(data);
    // A trailing partial triple is dropped: with a count of 7, two entries come out.
    for (unsigned long i = 0; i + kRequestValues <= count; i += kRequestValues)
      out.push_back({values[i], static_cast<unsigned long>(values[i + 1]), static_cast<XWindow>(values[i + 2])});
  }
  if (data) XFree(data);
  return out;
}

unsigned long ServerTime(const XDesktop& desk) {
  Display* x = desk.X();
  XSetWindowAttributes a{};
  a.event_mask = PropertyChangeMask;
  // An input-only window that asks for property changes, whose events then carry the server's
  // time.
  const Window probe =
      XCreateWindow(x, DefaultRootWindow(x), -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent, CWEventMask, &a);
  const Atom stamp = XInternAtom(x, "_BRIMAX_TEST_SERVER_TIME", False);
  // Appending zero bytes leaves the property's value unchanged, but the server still sends a
  // PropertyNotify stamped with its current time.
  XChangeProperty(x, probe, stamp, XA_CARDINAL, 32, PropModeAppend, nullptr, 0);
  XSync(x, False);
  unsigned long time = 0;
  // Polls for up to 10 seconds; if no event comes, the function returns 0.
  WaitUntil(
      [&] {
        XEvent e;
        if (XCheckTypedWindowEvent(x, probe, PropertyNotify, &e)) time = e.xproperty.time;
        return time != 0;
      },
      10);
  XDestroyWindow(x, probe);
  XSync(x, False);
  return time;
}

}  // namespace harness
