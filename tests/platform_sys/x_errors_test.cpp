// Which X errors the programs let pass: those another client caused (a window
// of its that has gone or left the screen as the keyboard was handed to it, an
// atom it named that nobody made, a property of its that changed meanwhile).
// Every other error, one the program's own request caused, goes on to the
// handler that was in place before.
#include <gtest/gtest.h>
// After the test framework: Xlib's macros would hide its names.
#include <X11/X.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cstdlib>

#include "platform/x_errors.h"
#include "support/needs.h"

namespace {

TEST(XErrors, OnlyWhatAPeerCausedPasses) {
  constexpr unsigned long kBase = 0x400000, kMask = 0x1FFFFF;
  struct {
    unsigned char error, request;
    unsigned long resource;
    bool passes;
  } const table[] = {
      {BadWindow, X_SendEvent, 0x200005, true},    // a drop's source that closed its window
      {BadWindow, X_GetProperty, 0x600001, true},  // another client's window, read
      {BadDrawable, X_GetGeometry, 0x600001, true},
      {BadMatch, X_SetInputFocus, 0x600001, true},    // the keyboard handed to a window being closed
      {BadWindow, X_SendEvent, kBase + 0x12, false},  // a window of our own
      {BadDrawable, X_CopyArea, kBase + 0x40, false},
      {BadMatch, X_ConfigureWindow, 0x600001, false},
      {BadAlloc, X_CreatePixmap, 0x600001, false},
      {BadAtom, X_GetAtomName, 0x1234567, true},       // a drop's type that was never made
      {BadAtom, X_ConvertSelection, 0x1234567, true},  // the same type asked of the source
      {BadAtom, X_ChangeProperty, 0x1234567, true},    // a selection's property named by its requestor
      {BadValue, X_GetProperty, 0x600001, true},       // a peer's property that shrank while read
      {BadValue, X_ChangeProperty, kBase + 0x12, false},
      {BadValue, X_CreateWindow, 0, false},
  };
  for (const auto& row : table) {
    plat::XErrorFacts f;
    f.errorCode = row.error;
    f.requestCode = row.request;
    f.resource = row.resource;
    f.ownBase = kBase;
    f.ownMask = kMask;
    EXPECT_EQ(plat::IsPeerError(f), row.passes)
        << "error " << int(row.error) << ", request " << int(row.request) << ", resource " << std::hex << row.resource;
  }
}

// The errors that reach the handler in place before the guard, as it saw them.
struct TPreviousHandlerState {
  int calls = 0;
  unsigned char errorCode = 0;
  unsigned long resource = 0;
};
TPreviousHandlerState PreviousHandler;

int RecordError(Display*, XErrorEvent* e) {
  ++PreviousHandler.calls;
  PreviousHandler.errorCode = e->error_code;
  PreviousHandler.resource = e->resourceid;
  return 0;
}

// Real requests on a real connection, through the guard in place: a window
// of our own that is not there is the program's own error and reaches the
// handler that was there before (Xlib's would end the program); another
// client's window that is not there does not.
TEST(XErrors, OwnErrorsReachThePreviousHandler) {
  Display* d = std::getenv("DISPLAY") ? XOpenDisplay(nullptr) : nullptr;
  if (!d) BRIMAX_MISSING(harness::Need::Display) << "no X display reached: the guard is not tried on a connection";
  Display* peer = XOpenDisplay(nullptr);
  ASSERT_NE(peer, nullptr);
  const XErrorHandler before = XSetErrorHandler(RecordError);
  plat::GuardXErrors();
  struct {
    const char* what;
    unsigned long window;  // an id of a window nobody made
    bool reaches;
  } const table[] = {
      {"a window of our own that is not there", XAllocID(d), true},
      {"another client's window that is not there", XAllocID(peer), false},
  };
  for (const auto& row : table) {
    PreviousHandler = {};
    XMapWindow(d, row.window);
    XSync(d, False);
    EXPECT_EQ(PreviousHandler.calls, row.reaches ? 1 : 0) << row.what;
    if (row.reaches) {
      EXPECT_EQ(PreviousHandler.errorCode, BadWindow) << row.what;
      EXPECT_EQ(PreviousHandler.resource, row.window) << row.what;
    }
  }
  XSetErrorHandler(before);
  XCloseDisplay(peer);
  XCloseDisplay(d);
}

}  // namespace
