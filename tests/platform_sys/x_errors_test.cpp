// Which X errors the programs let pass: those another client caused (a window
// of its that has gone or left the screen as the keyboard was handed to it, an
// atom it named that nobody made, a property of its that changed meanwhile).
#include <gtest/gtest.h>
// After the test framework: Xlib's macros would hide its names.
#include <X11/X.h>
#include <X11/Xproto.h>

#include "platform/x_errors.h"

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

}  // namespace
