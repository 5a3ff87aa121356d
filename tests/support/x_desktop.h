// A desktop of its own for the tests that use real windows: an X server
// (Xvfb, on a display number it picks itself), optionally the openbox window
// manager, the programs under test started on it, real input through the
// XTEST extension, and the server's own view of windows and pixels. Every
// wait polls the server with a time limit; nothing relies on a fixed sleep.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

namespace harness {

using XWindow = unsigned long;

// The child of the root that holds `w` (with a window manager, its frame;
// without one, the program's own top-level window); 0 for a window that is
// gone.
XWindow RootChildOf(Display* d, XWindow w);

struct XRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const XRect&) const = default;
};

// Pixels as 0xRRGGBB, row by row.
struct XImageRgb {
  int w = 0, h = 0;
  std::vector<std::uint32_t> px;
  std::uint32_t At(int x, int y) const { return px[static_cast<std::size_t>(y) * w + x]; }
};

// Polls `done` every 20 ms until it holds or `seconds` have passed.
bool WaitUntil(const std::function<bool()>& done, double seconds);

// A user to run a program as.
struct XUser {
  uid_t uid = 0;
  gid_t gid = 0;
};
// The user a program runs as to meet a folder it may not read or write:
// "nobody" when the tests run as the superuser (whom no permission bit
// stops), otherwise the tests' own user.
XUser UserBoundByPermissions();

// A program started in its own process group; ended (SIGTERM, then SIGKILL)
// with the object.
class XProgram {
 public:
  XProgram() = default;
  XProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& folder,
           const std::optional<XUser>& user = std::nullopt);
  ~XProgram();
  XProgram(XProgram&& other) noexcept : pid_(other.pid_), status_(other.status_) { other.pid_ = -1; }
  XProgram& operator=(XProgram&& other) noexcept {
    if (this != &other) {
      Stop();
      pid_ = other.pid_;
      status_ = other.status_;
      other.pid_ = -1;
    }
    return *this;
  }
  pid_t Pid() const { return pid_; }
  bool Running();
  // Waits for the end of the program; false when it still runs after `seconds`.
  bool WaitForExit(double seconds);
  // How the program ended (a wait status) once Running() or WaitForExit()
  // has seen it end.
  std::optional<int> ExitStatus() const { return status_; }
  void Stop();

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

class XDesktop {
 public:
  // Starts the server (and openbox when asked); Ready() tells whether it worked.
  XDesktop(bool windowManager, int width = 1024, int height = 768);
  ~XDesktop();
  XDesktop(const XDesktop&) = delete;
  XDesktop& operator=(const XDesktop&) = delete;

  // Starts openbox on the running server; false (and Error()) when it does
  // not come up.
  bool StartWindowManager();

  bool Ready() const { return display_ != nullptr; }
  bool HasWindowManager() const { return windowManager_.has_value(); }
  const std::string& Error() const { return error_; }
  const std::string& Name() const { return name_; }  // ":N"
  pid_t ServerPid() const { return server_; }        // the X server's process
  Display* X() const { return display_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  // The environment for a program on this desktop (DISPLAY, no sound device).
  std::vector<std::string> Environment() const;

  // Top-level windows that are shown and whose title contains `title`.
  std::vector<XWindow> ShownWindows(const std::string& title) const;
  // Waits for such a window other than those in `except`.
  std::optional<XWindow> WaitForWindow(const std::string& title, double seconds,
                                       const std::vector<XWindow>& except = {}) const;
  bool Shown(XWindow w) const;  // false as well for a window that is gone
  // Waits until the window shows a picture (more than one colour): the
  // program has come to its own loop.
  bool WaitForPicture(XWindow w, double seconds) const;
  // The client area on the screen.
  std::optional<XRect> Rect(XWindow w) const;
  // A window property as 32-bit values, or as atom names (types ATOM).
  std::vector<long> Cardinals(XWindow w, const std::string& property) const;
  std::vector<std::string> AtomNames(XWindow w, const std::string& property) const;

  XImageRgb Capture(const XRect& area) const;  // from the screen as shown

  // Real input, as a user's keyboard and mouse give it.
  void Key(const std::string& keysym, bool down) const;
  void Tap(const std::string& keysym) const;
  // Types letters, digits and '_', '.', '-', '/' one key at a time.
  void Type(const std::string& ascii) const;
  void MoveTo(int x, int y) const;
  void Button(int button, bool down) const;
  void Click(int x, int y, int button = 1) const;
  // Gives a window the keyboard (what a window manager does on a click).
  void Focus(XWindow w) const;
  // Asks a window to close, as a window manager passes on its close button
  // (WM_DELETE_WINDOW).
  void AskToClose(XWindow w) const;
  // Clicks the close button of a window's title bar (with a window manager:
  // openbox's, at the right end of the title bar).
  void ClickCloseButton(XWindow w) const;
  // Asks the window manager to bring a window to the front with the
  // keyboard, as a click on its entry in a taskbar does.
  void Activate(XWindow w) const;
  // Asks the window manager to minimise a window, as its title bar's button
  // does.
  void Minimise(XWindow w) const;
  // The keyboard goes to the window (or one inside it).
  bool HasFocus(XWindow w) const;
  // ...and a window manager, when there is one, takes the window for the
  // active one: it is done with its own focus moves (one that hands the
  // keyboard to a window of its own on the way would take keys typed
  // meanwhile).
  bool HoldsKeyboard(XWindow w) const;
  // The window a window manager names as the active one; 0 for none.
  XWindow ActiveWindow() const;
  // `upper` lies above `lower` on the screen: the top-level windows that
  // hold them (their frames, with a window manager) are stacked so.
  bool StackedAbove(XWindow upper, XWindow lower) const;

 private:
  void Sync() const;
  std::string error_;
  std::string name_;
  int width_, height_;
  pid_t server_ = -1;
  std::optional<XProgram> windowManager_;
  Display* display_ = nullptr;
};

// A plain window of another program, in front and with the keyboard. Gone
// with the object, once a window manager has let it go.
class XOtherWindow {
 public:
  explicit XOtherWindow(const XDesktop& desk, const XRect& place = {100, 100, 300, 200});
  ~XOtherWindow();
  XOtherWindow(const XOtherWindow&) = delete;
  XOtherWindow& operator=(const XOtherWindow&) = delete;
  XWindow Id() const { return window_; }
  // Brings it to the front with the keyboard; true once it has it (and a
  // window manager takes it for the active window, so it is done with its
  // own focus moves).
  bool TakeKeyboard() const;

 private:
  const XDesktop& desk_;
  XWindow window_ = 0;
};

// A program folder for one of the programs: a copy of the program from the
// build folder, the game's data and music folders linked in, an empty
// savedata folder; removed with the object.
class XProgramFolder {
 public:
  explicit XProgramFolder(const std::string& program);
  ~XProgramFolder();
  const std::string& Path() const { return path_; }  // ends in '/'
  std::string Program() const { return path_ + program_; }
  // Hands the folder and all in it to `user`, who can then run the program
  // from it and save in it.
  void GiveTo(const XUser& user) const;

 private:
  std::string path_;
  std::string program_;
};

}  // namespace harness
