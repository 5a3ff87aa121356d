// Which X errors the programs let pass: those about another client's window
// that has gone (or left the screen as the keyboard was handed to it).
#include <gtest/gtest.h>
// After the test framework: Xlib's macros would hide its names.
#include <X11/X.h>
#include <X11/Xproto.h>

#include "platform/x_errors.h"

namespace {

TEST(XErrors, OnlyAGonePeersWindowPasses) {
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
      {BadAtom, X_GetProperty, 0x600001, false},
  };
  for (const auto& row : table) {
    plat::XErrorFacts f;
    f.errorCode = row.error;
    f.requestCode = row.request;
    f.resource = row.resource;
    f.ownBase = kBase;
    f.ownMask = kMask;
    EXPECT_EQ(plat::IsGonePeerError(f), row.passes)
        << "error " << int(row.error) << ", request " << int(row.request) << ", resource " << std::hex << row.resource;
  }
}

}  // namespace
