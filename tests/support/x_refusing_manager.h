// A window manager of the test's own that never brings a window forward when
// a program asks it to: as a manager that keeps a window from coming in
// front of the window the player is busy with, it refuses every request to
// activate a window (_NET_ACTIVE_WINDOW) and keeps each one it got (its
// source, its time, the window it named) for the test to read. Otherwise
// it does what a manager must: it owns the screen's manager selection
// (WM_S0), takes the root window's redirection of its children's mapping
// and placement, announces itself on the root window (_NET_SUPPORTING_WM_CHECK,
// and _NET_SUPPORTED naming _NET_ACTIVE_WINDOW), maps the windows that ask to
// be mapped and moves, sizes and stacks them as they ask. A window that
// comes up while another program's window has the keyboard is mapped
// beneath that window, unless it is that window's own dialog: it does not
// cover the player's work. It gives nobody the keyboard and draws no
// frames: a program's window is a child of the root window.
#pragma once

#include <sys/types.h>

#include <vector>

#include "support/x_desktop.h"

namespace harness {

// A request to bring a window forward, as the manager got it.
struct XActivation {
  long source = 0;  // 1: from a program; 2: from a pager or taskbar (the user)
  unsigned long time = 0;
  XWindow window = 0;
};

class XRefusingManager {
 public:
  // Starts it on the desktop (a process of its own), which must have no
  // window manager yet; Ready() once it manages the screen.
  explicit XRefusingManager(const XDesktop& desk);
  ~XRefusingManager();
  XRefusingManager(const XRefusingManager&) = delete;
  XRefusingManager& operator=(const XRefusingManager&) = delete;

  bool Ready() const { return check_ != 0; }
  // Every request to bring a window forward it got so far, the first first.
  std::vector<XActivation> Requests() const;

 private:
  const XDesktop& desk_;
  pid_t pid_ = -1;
  XWindow check_ = 0;  // the window it announces itself with
};

// The X server's time now: later than every event the server has sent
// before, earlier than every event it sends after.
unsigned long ServerTime(const XDesktop& desk);

}  // namespace harness
