/*
 * Runs a private X desktop for tests: it starts a virtual X server on a display number the server
 * picks, optionally a window manager, and any programs under test, each in its own process group.
 * A single Xlib connection, display_, serves every query and every XTEST input event, and each
 * query first calls Sync() so it sees the effect of earlier requests. Every wait goes through
 * WaitUntil, which polls a condition with a time limit. Helper classes add a plain window
 * belonging to another program, a leak-suppression file handed to the programs through their
 * environment, and a temporary program folder that can be handed to another user.
 */
#include "support/x_desktop.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "support/run_folder.h"

namespace fs = std::filesystem;

// Gives the test programs' suppression list as one text; LeakSuppressionsFile copies it into a
// file once per process.
extern "C" const char* __lsan_default_suppressions();

namespace harness {

namespace {

using Clock = std::chrono::steady_clock;

// A window that went away between two requests is no error for the tests.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// Forks and execs argv in the child; the parent gets the child's pid, or -1 when fork fails, which
// XProgram and ~XDesktop treat as no process.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& folder,
            int keepFd = -1, bool quietErrors = false, const std::optional<XUser>& user = std::nullopt) {
  // The pointer array is built before fork, so the child only has to exec.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // Own process group, so Stop's kill(-pid) also reaches any processes the program starts.
  setpgid(0, 0);
  // Ends with the test, even when the test itself is killed.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  // The supplementary groups and the gid are dropped before the uid, because after setuid the
  // process could no longer change them; any failure exits with 126.
  if (user && user->uid != geteuid() &&
      (setgroups(0, nullptr) != 0 || setgid(user->gid) != 0 || setuid(user->uid) != 0))
    _exit(126);
  if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
  // putenv keeps the pointers themselves; the strings live in the child's copy of the vector until
  // exec replaces the process image.
  for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
  // Quiet: the programs' messages would only mix into the test report.
  const int null = open("/dev/null", O_RDWR);
  // stdin and stdout always go to /dev/null; stderr does only with quietErrors, so a program's
  // error output still reaches the test log.
  if (null >= 0) {
    dup2(null, 0);
    dup2(null, 1);
    if (quietErrors) dup2(null, 2);
  }
  // Closes inherited descriptors except keepFd, which is the server's end of the display-number
  // pipe, and stderr; descriptors at 1024 and above are left open.
  for (int fd = 3; fd < 1024; ++fd)
    if (fd != keepFd && fd != 2) close(fd);
  // execvp searches PATH, so plain program names work; exit status 127 means the exec failed.
  execvp(args[0], args.data());
  _exit(127);
}

}  // namespace

// Calls done at least once, even when seconds is 0; after that it checks the deadline and sleeps
// 20 ms between calls, so a 0.5 s wait makes about 25 calls.
bool WaitUntil(const std::function<bool()>& done, double seconds) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    if (done()) return true;
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// ---------------------------------------------------------------------------

XUser UserBoundByPermissions() {
  // Without root, permission bits already apply to the tests' own user, so that user is used.
  if (geteuid() != 0) return {geteuid(), getegid()};
  const passwd* nobody = getpwnam("nobody");
  return nobody ? XUser{nobody->pw_uid, nobody->pw_gid} : XUser{65534, 65534};
}

XProgram::XProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& folder,
                   const std::optional<XUser>& user)
    : pid_(Spawn(argv, env, folder, -1, false, user)) {}

XProgram::~XProgram() { Stop(); }

// Reaps the child without blocking; once it has ended, its wait status is kept and pid_ becomes
// -1, so later calls return false without calling waitpid again.
bool XProgram::Running() {
  if (pid_ <= 0) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    pid_ = -1;
    status_ = status;
    return false;
  }
  return true;
}

bool XProgram::WaitForExit(double seconds) {
  return WaitUntil([this] { return !Running(); }, seconds);
}

// Sends SIGTERM to the whole group and waits up to 3 s; if that is not enough, SIGKILL follows and
// a blocking waitpid reaps the child.
void XProgram::Stop() {
  if (pid_ <= 0) return;
  kill(-pid_, SIGTERM);
  if (!WaitForExit(3)) {
    kill(-pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  pid_ = -1;
}

// ---------------------------------------------------------------------------

XDesktop::XDesktop(bool windowManager, int width, int height) : width_(width), height_(height) {
  // The server writes the display number it chose to a pipe.
  int fds[2];
  // The read end stays with the test; the write end goes to the server.
  if (pipe(fds) != 0) {
    error_ = "no pipe";
    return;
  }
  // For example, 1024 by 768 gives "1024x768x24", a 24-bit screen.
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  // The server inherits fds[1] through keepFd, and its error output is silenced.
  server_ =
      Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, {},
            "", fds[1], true);  // it reports every display number it tries
  // With the test's copy of the write end closed, read returns 0 once the server dies, instead of
  // blocking.
  close(fds[1]);
  std::string number;
  const auto end = Clock::now() + std::chrono::seconds(10);
  // Reads one character at a time, polling in 100 ms steps, until a newline, end of file or 10 s
  // have passed; for example, "1\n" gives name_ ":1".
  while (Clock::now() < end) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char c;
    const ssize_t n = read(fds[0], &c, 1);
    if (n <= 0 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) {
    error_ = "Xvfb did not start";
    return;
  }
  name_ = ":" + number;
  // Installed before the connection opens, so a request on a window that has vanished returns
  // failure instead of ending the test process.
  XSetErrorHandler(IgnoreXErrors);
  display_ = XOpenDisplay(name_.c_str());
  if (!display_) {
    error_ = "cannot open " + name_;
    return;
  }
  int event, errorBase, major, minor;
  // Every input method depends on XTEST, so a server without it counts as not ready.
  if (!XTestQueryExtension(display_, &event, &errorBase, &major, &minor)) {
    error_ = "no XTEST on " + name_;
    XCloseDisplay(display_);
    display_ = nullptr;
    return;
  }
  // StartWindowManager has already set error_; a null display makes Ready() false, and the
  // destructor still stops the server.
  if (windowManager && !StartWindowManager()) {
    XCloseDisplay(display_);
    display_ = nullptr;
  }
}

// Calling it a second time returns at once, including when the first attempt failed, because the
// program object stays in place.
bool XDesktop::StartWindowManager() {
  if (windowManager_) return true;
  // Started with this desktop's Environment(), so DISPLAY points at this server.
  windowManager_.emplace(std::vector<std::string>{"openbox"}, Environment(), "");
  // Ready once it announces itself on the root window.
  bool up =
      WaitUntil([this] { return !Cardinals(DefaultRootWindow(display_), "_NET_SUPPORTING_WM_CHECK").empty(); }, 10);
  // ...and manages windows: a window shown now gets its frame. Until then a
  // program that shows its window might wait for it forever.
  if (up) {
    const Window root = DefaultRootWindow(display_);
    const Window probe = XCreateSimpleWindow(display_, root, 0, 0, 10, 10, 0, 0, 0);
    auto framed = [&] {
      Window r = 0, parent = 0, *children = nullptr;
      unsigned int n = 0;
      Sync();
      if (!XQueryTree(display_, probe, &r, &parent, &children, &n)) return false;
      if (children) XFree(children);
      // A managed window has been reparented into a frame, so its parent is no longer the root.
      return parent != root;
    };
    // A window mapped while the manager was still taking over stays
    // unmanaged: shown again, it asks the manager anew.
    up = WaitUntil(
        [&] {
          // Each try maps the probe, gives the manager 0.5 s to frame it, and unmaps it again so
          // the next map is a fresh request; tries continue for up to 10 s.
          XMapWindow(display_, probe);
          if (WaitUntil(framed, 0.5)) return true;
          XUnmapWindow(display_, probe);
          return false;
        },
        10);
    // The probe is destroyed and synced whether or not it was framed, so it never shows up among
    // the test's windows.
    XDestroyWindow(display_, probe);
    Sync();
  }
  if (!up) error_ = "openbox did not start";
  return up;
}

// Teardown runs in reverse order: the connection closes first, then the window manager's XProgram
// stops it, then the server gets SIGTERM and a blocking wait.
XDesktop::~XDesktop() {
  if (display_) XCloseDisplay(display_);
  windowManager_.reset();
  if (server_ > 0) {
    kill(server_, SIGTERM);
    int status = 0;
    waitpid(server_, &status, 0);
  }
}

namespace {

// The test programs' list of libraries that keep memory for good
// (leak_suppressions.cpp), in a file the programs' leak checker reads: so
// that a program of the sanitizer builds ends with its own exit status.
class LeakSuppressionsFile {
 public:
  // mkstemp replaces the XXXXXX and creates the file exclusively; TMPDIR is used only when it is
  // set and not empty.
  LeakSuppressionsFile() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/brimax-lsan-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const int fd = mkstemp(buf.data());
    if (fd < 0) return;
    const std::string text = __lsan_default_suppressions();
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    fchmod(fd, 0644);  // read by programs run as another user too
    close(fd);
    // path_ is set only after a complete write, so a partial file never reaches LSAN_OPTIONS; the
    // file itself is still removed only when path_ is set.
    if (written) path_ = buf.data();
  }
  ~LeakSuppressionsFile() {
    if (!path_.empty()) unlink(path_.c_str());
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

// The static local creates the file on the first call and deletes it when the process exits, so
// every program shares one file.
std::vector<std::string> XDesktop::Environment() const {
  static const LeakSuppressionsFile suppressions;
  std::vector<std::string> env = {"DISPLAY=" + name_, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"};
  if (!suppressions.Path().empty()) env.push_back("LSAN_OPTIONS=suppressions=" + suppressions.Path());
  return env;
}

// Discard is False: pending events stay queued, and the call returns only once the server has
// handled every request sent so far.
void XDesktop::Sync() const { XSync(display_, False); }

namespace {

// Tries _NET_WM_NAME as UTF8_STRING first, reading up to 1024 32-bit units; if that yields
// nothing, it falls back to WM_NAME through XFetchName.
std::string WindowTitle(Display* d, XWindow w) {
  const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success &&
      data) {
    title.assign(reinterpret_cast<char*>(data), count);
  }
  if (data) XFree(data);
  if (title.empty()) {
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) title = name;
    if (name) XFree(name);
  }
  return title;
}

// The windows that carry WM_STATE or a title below `w` (the clients), depth first.
void Clients(Display* d, XWindow w, std::vector<XWindow>& out, int depth) {
  // Collects every child of w to three levels below the root (depth 0, 1 and 2), which reaches a
  // client inside a frame and inside a frame's inner window; it collects nothing if the query
  // fails.
  Window root, parent, *children = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &n)) return;
  for (unsigned int i = 0; i < n; ++i) {
    out.push_back(children[i]);
    if (depth < 2) Clients(d, children[i], out, depth + 1);
  }
  if (children) XFree(children);
}

}  // namespace

// An empty title matches every window with a non-empty title, because find("") returns 0.
std::vector<XWindow> XDesktop::ShownWindows(const std::string& title) const {
  std::vector<XWindow> all, found;
  Sync();
  Clients(display_, DefaultRootWindow(display_), all, 0);
  for (XWindow w : all) {
    if (!Shown(w)) continue;
    const std::string t = WindowTitle(display_, w);
    if (!t.empty() && t.find(title) != std::string::npos) found.push_back(w);
  }
  return found;
}

// Returns the first matching window not in except, or nullopt once the time runs out.
std::optional<XWindow> XDesktop::WaitForWindow(const std::string& title, double seconds,
                                               const std::vector<XWindow>& except) const {
  std::optional<XWindow> found;
  WaitUntil(
      [&] {
        for (XWindow w : ShownWindows(title)) {
          bool old = false;
          for (XWindow e : except) old = old || e == w;
          if (!old) {
            found = w;
            return true;
          }
        }
        return false;
      },
      seconds);
  return found;
}

// IsViewable also needs every ancestor to be mapped; a window that has gone makes
// XGetWindowAttributes fail, which gives false.
bool XDesktop::Shown(XWindow w) const {
  XWindowAttributes a{};
  Sync();
  if (!XGetWindowAttributes(display_, w, &a)) return false;
  return a.map_state == IsViewable;
}

// The position is w's origin translated to root coordinates, and the size is w's own, without
// border or frame; for example, a client at 10,30 inside a frame placed at 100,100 gives x 110, y
// 130.
std::optional<XRect> XDesktop::Rect(XWindow w) const {
  XWindowAttributes a{};
  Sync();
  if (!XGetWindowAttributes(display_, w, &a)) return std::nullopt;
  int x = 0, y = 0;
  Window child;
  if (!XTranslateCoordinates(display_, w, DefaultRootWindow(display_), 0, 0, &x, &y, &child)) return std::nullopt;
  return XRect{x, y, a.width, a.height};
}

// Reads up to 64 items of any type, but only format-32 data; Xlib hands such data back as an array
// of long, whatever the width of long. A missing property gives an empty vector.
std::vector<long> XDesktop::Cardinals(XWindow w, const std::string& property) const {
  std::vector<long> out;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom atom = XInternAtom(display_, property.c_str(), False);
  if (XGetWindowProperty(display_, w, atom, 0, 64, False, AnyPropertyType, &type, &format, &count, &after, &data) ==
          Success &&
      data && format == 32) {
    const long* values = reinterpret_cast<const long*>(data);
    out.assign(values, values + count);
  }
  if (data) XFree(data);
  return out;
}

std::vector<std::string> XDesktop::AtomNames(XWindow w, const std::string& property) const {
  std::vector<std::string> out;
  for (long a : Cardinals(w, property)) {
    char* name = XGetAtomName(display_, static_cast<Atom>(a));
    if (name) {
      out.emplace_back(name);
      XFree(name);
    }
  }
  return out;
}

// Reads from the root window, so it takes what is on screen, overlapping windows included. An area
// that extends past the screen makes XGetImage fail, which gives an empty image with w and h of 0.
XImageRgb XDesktop::Capture(const XRect& area) const {
  XImageRgb out;
  Sync();
  XImage* img = XGetImage(display_, DefaultRootWindow(display_), area.x, area.y, static_cast<unsigned>(area.w),
                          static_cast<unsigned>(area.h), AllPlanes, ZPixmap);
  if (!img) return out;
  out.w = area.w;
  out.h = area.h;
  // Row by row: a 300 by 200 area gives 60000 entries, with pixel (x, y) at y*300+x, and each
  // keeps the low 24 bits of its pixel value.
  out.px.resize(static_cast<std::size_t>(area.w) * area.h);
  for (int y = 0; y < area.h; ++y)
    for (int x = 0; x < area.w; ++x)
      out.px[static_cast<std::size_t>(y) * area.w + x] = static_cast<std::uint32_t>(XGetPixel(img, x, y) & 0xFFFFFF);
  XDestroyImage(img);
  return out;
}

// An unknown keysym name, or one with no key in the current map, yields key code 0 and sends
// nothing.
void XDesktop::Key(const std::string& keysym, bool down) const {
  const KeySym sym = XStringToKeysym(keysym.c_str());
  const KeyCode code = XKeysymToKeycode(display_, sym);
  if (code == 0) return;
  XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
  Sync();
}

void XDesktop::Tap(const std::string& keysym) const {
  Key(keysym, true);
  Key(keysym, false);
}

// Letters and digits are their own keysym names, and the four punctuation marks get theirs here; a
// character with no keysym of that name, or with no key, is skipped.
void XDesktop::Type(const std::string& ascii) const {
  for (char c : ascii) {
    std::string name(1, c);
    if (c == '_') name = "underscore";
    if (c == '.') name = "period";
    if (c == '-') name = "minus";
    if (c == '/') name = "slash";
    const KeySym sym = XStringToKeysym(name.c_str());
    const KeyCode code = XKeysymToKeycode(display_, sym);
    if (code == 0) continue;
    // A character on the shifted level of its key is typed with Shift held.
    const bool shift = XkbKeycodeToKeysym(display_, code, 0, 0) != sym;
    if (shift) Key("Shift_L", true);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    Sync();
    if (shift) Key("Shift_L", false);
  }
}

void XDesktop::MoveTo(int x, int y) const {
  // Screen -1 means the current screen; the coordinates are absolute on the root.
  XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
  Sync();
}

void XDesktop::Button(int button, bool down) const {
  XTestFakeButtonEvent(display_, static_cast<unsigned>(button), down ? True : False, CurrentTime);
  Sync();
}

void XDesktop::Click(int x, int y, int button) const {
  MoveTo(x, y);
  Button(button, true);
  Button(button, false);
}

void XDesktop::Focus(XWindow w) const {
  // RevertToParent: if w goes away, focus passes to its parent.
  XSetInputFocus(display_, w, RevertToParent, CurrentTime);
  Sync();
}

// Goes straight to the client, so it works without a window manager; whether the window closes is
// up to the program.
void XDesktop::AskToClose(XWindow w) const {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, w, False, NoEventMask, &e);
  Sync();
}

void XDesktop::ClickCloseButton(XWindow w) const {
  const auto r = Rect(w);
  const std::vector<long> frame = Cardinals(w, "_NET_FRAME_EXTENTS");  // left, right, top, bottom
  // Without a window manager there are no frame extents, and nothing is clicked.
  if (!r || frame.size() != 4 || frame[2] <= 0) return;
  // The button is square, as high as the title bar, at its right end.
  Click(static_cast<int>(r->x + r->w + frame[1] - frame[2] / 2 - 2), static_cast<int>(r->y - frame[2] / 2));
}

namespace {

// A request to the window manager about `w`, as the desktop's own tools send
// it (the root window's listeners get it).
void AskWindowManager(Display* d, XWindow w, const char* message, long l0) {
  // Sent to the root with the substructure masks, which only a window manager that has selected
  // them receives; the callers sync afterwards.
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, message, False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = l0;
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

}  // namespace

// True once any pixel of the client area differs from the first one; a window that stays a single
// colour, or lies partly off screen, keeps the wait going until the time runs out.
bool XDesktop::WaitForPicture(XWindow w, double seconds) const {
  return WaitUntil(
      [&] {
        const auto r = Rect(w);
        if (!r || !Shown(w)) return false;
        const XImageRgb shot = Capture(*r);
        for (const std::uint32_t px : shot.px)
          if (px != shot.px.front()) return true;
        return false;
      },
      seconds);
}

void XDesktop::Activate(XWindow w) const {
  // In _NET_ACTIVE_WINDOW, source indication 2 means a pager.
  AskWindowManager(display_, w, "_NET_ACTIVE_WINDOW", 2);  // from a pager: the user's own choice
  Sync();
}

void XDesktop::Minimise(XWindow w) const {
  // IconicState in WM_CHANGE_STATE asks for the window to be iconified.
  AskWindowManager(display_, w, "WM_CHANGE_STATE", IconicState);
  Sync();
}

// The window is titled "another program" through Xutf8SetWMProperties, which ShownWindows and
// WindowTitle can read; it is mapped raised and synced before the constructor returns.
XOtherWindow::XOtherWindow(const XDesktop& desk, const XRect& place) : desk_(desk) {
  Display* x = desk.X();
  window_ = XCreateSimpleWindow(x, DefaultRootWindow(x), place.x, place.y, static_cast<unsigned>(place.w),
                                static_cast<unsigned>(place.h), 0, 0, 0x808080);
  const std::string title = "another program";
  Xutf8SetWMProperties(x, window_, title.c_str(), title.c_str(), nullptr, 0, nullptr, nullptr, nullptr);
  XMapRaised(x, window_);
  XSync(x, False);
}

// desk_ is a reference, so the XDesktop must outlive this object. With a window manager, the
// destructor waits up to 10 s for the id to leave _NET_CLIENT_LIST, so a later test does not see
// it there.
XOtherWindow::~XOtherWindow() {
  Display* x = desk_.X();
  XDestroyWindow(x, window_);
  XSync(x, False);
  if (!desk_.HasWindowManager()) return;
  WaitUntil(
      [&] {
        const std::vector<long> managed = desk_.Cardinals(DefaultRootWindow(x), "_NET_CLIENT_LIST");
        return std::find(managed.begin(), managed.end(), static_cast<long>(window_)) == managed.end();
      },
      10);
}

// Each poll raises and focuses the window again, because a window manager may still move focus
// elsewhere; without a manager, focus alone counts.
bool XOtherWindow::TakeKeyboard() const {
  return WaitUntil(
      [&] {
        if (!desk_.Shown(window_)) return false;
        XRaiseWindow(desk_.X(), window_);
        desk_.Focus(window_);
        return desk_.HasFocus(window_) && (!desk_.HasWindowManager() || desk_.ActiveWindow() == window_);
      },
      10);
}

XWindow XDesktop::ActiveWindow() const {
  const std::vector<long> active = Cardinals(DefaultRootWindow(display_), "_NET_ACTIVE_WINDOW");
  return active.empty() ? 0 : static_cast<XWindow>(active[0]);
}

// Climbs at most 16 levels from the focus window; no focus, or PointerRoot, gives false. For
// example, with focus on a client and w its frame, the first step reaches the frame and returns
// true.
bool XDesktop::HasFocus(XWindow w) const {
  Window focus = 0;
  int revert = 0;
  Sync();
  XGetInputFocus(display_, &focus, &revert);
  // Up from the focus window to the root: is `w` on the way?
  for (int depth = 0; focus != 0 && focus != PointerRoot && depth < 16; ++depth) {
    if (focus == w) return true;
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(display_, focus, &root, &parent, &children, &n)) return false;
    if (children) XFree(children);
    if (parent == root) return false;
    focus = parent;
  }
  return false;
}

bool XDesktop::HoldsKeyboard(XWindow w) const { return HasFocus(w) && (!HasWindowManager() || ActiveWindow() == w); }

// Stops at the window whose parent is the root; a query failure, or more than 16 levels, gives 0.
XWindow RootChildOf(Display* d, XWindow w) {
  for (int depth = 0; w != 0 && depth < 16; ++depth) {
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) return 0;
    if (children) XFree(children);
    if (parent == root) return w;
    w = parent;
  }
  return 0;
}

// Two windows inside the same frame give false, as do windows that have gone.
bool XDesktop::StackedAbove(XWindow upper, XWindow lower) const {
  Sync();
  const XWindow a = RootChildOf(display_, upper), b = RootChildOf(display_, lower);
  if (a == 0 || b == 0 || a == b) return false;
  Window root, parent, *children = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &n)) return false;
  // The root's children come bottom first.
  int ia = -1, ib = -1;
  for (unsigned int i = 0; i < n; ++i) {
    if (children[i] == a) ia = static_cast<int>(i);
    if (children[i] == b) ib = static_cast<int>(i);
  }
  if (children) XFree(children);
  // A higher index means stacked higher.
  return ia >= 0 && ib >= 0 && ia > ib;
}

// ---------------------------------------------------------------------------

XProgramFolder::XProgramFolder(const std::string& program) : program_(program) {
  // A failed mkdtemp leaves path_ empty, which turns GiveTo and the destructor into no-ops; later
  // copy, link and permission errors are collected in ec and ignored.
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/brimax-desk-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) return;
  path_ = std::string(buf.data()) + "/";
  std::error_code ec;
  // A copy, not a link: the program finds its folder through its own path.
  fs::copy_file(BinaryPath(program), path_ + program, ec);
  // Adds rwx for the owner, so the copy can run even if the source's mode did not allow it.
  fs::permissions(path_ + program, fs::perms::owner_all, fs::perm_options::add, ec);
  for (const char* sub : {"brimaxdata", "brimaxogg"}) fs::create_directory_symlink(BinaryPath(sub), path_ + sub, ec);
  fs::create_directory(path_ + "savedata", ec);
}

// Sets the folder to 0755 so the user can enter it, then changes the owner of the folder and of
// each entry below it.
void XProgramFolder::GiveTo(const XUser& user) const {
  if (path_.empty()) return;
  std::error_code ec;
  fs::permissions(path_,
                  fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                      fs::perms::others_exec,
                  ec);
  (void)lchown(path_.c_str(), user.uid, user.gid);
  // The directory iterator does not follow the directory links by default, so the linked data
  // folders are not entered.
  for (const auto& e : fs::recursive_directory_iterator(path_, ec))
    (void)lchown(e.path().c_str(), user.uid, user.gid);  // the links, not what they point at
}

XProgramFolder::~XProgramFolder() {
  if (path_.empty()) return;
  std::error_code ec;
  fs::remove_all(path_, ec);  // the links go, not what they point at
}

}  // namespace harness
