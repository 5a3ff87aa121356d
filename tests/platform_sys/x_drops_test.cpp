// Which kinds of a drag's data a program keeps: those it takes, in the order
// the source offered them, at most three; an atom nobody made is just not
// one of them. The game's guard of its drags reads a source's list on a
// connection of its own, closed when the guard goes.
#include <gtest/gtest.h>
// After the test framework: Xlib's macros would hide its names.
#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#undef min
#undef max

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>

#include "platform/x_drops.h"
#include "support/needs.h"

namespace {

TEST(XDrops, KeepsTheKindsTakenInTheOrderOffered) {
  constexpr unsigned long kUris = 301, kText = 302, kUtf8 = 303, kImage = 400, kNeverMade = 0x1FFFFFF0;
  const std::vector<unsigned long> taken = {kUris, kText, kUtf8, 304};
  struct {
    const char* what;
    std::vector<unsigned long> offered;
    std::array<unsigned long, 3> kept;
  } const table[] = {
      {"a file list", {kUris}, {kUris, 0, 0}},
      {"nothing taken", {kImage, kNeverMade}, {0, 0, 0}},
      {"an atom nobody made beside a file list", {kNeverMade, kUris, kNeverMade}, {kUris, 0, 0}},
      {"the source's order", {kUtf8, kImage, kText, kUris}, {kUtf8, kText, kUris}},
      {"at most three", {kUris, kText, kUtf8, 304}, {kUris, kText, kUtf8}},
      {"each once", {kText, kText, kUris}, {kText, kUris, 0}},
      {"no kind (0) is no kind", {0, kUris}, {kUris, 0, 0}},
      {"none offered", {}, {0, 0, 0}},
  };
  for (const auto& row : table) EXPECT_EQ(plat::KeptDropKinds(row.offered, taken), row.kept) << row.what;
}

// What Xlib does with a message as it comes off the wire, at the test's
// bidding: the guard must hand back exactly this when it goes.
Bool OwnWireToEvent(Display*, XEvent*, xEvent*) { return False; }

std::size_t OpenFiles() {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}));
}

TEST(XDrops, TheGuardClosesItsConnectionWhenItGoes) {
  struct Close {
    void operator()(Display* d) const { XCloseDisplay(d); }
  };
  const char* name = std::getenv("DISPLAY");
  const std::unique_ptr<Display, Close> display(name ? XOpenDisplay(name) : nullptr);
  if (!display) BRIMAX_MISSING(harness::Need::Display) << "no X display reached: the guard's connection is not tested";
  Display* d = display.get();
  const auto xlibs = XESetWireToEvent(d, ClientMessage, OwnWireToEvent);
  const std::size_t before = OpenFiles();
  for (int round = 0; round < 2; ++round) {  // as a window made again is guarded again
    SCOPED_TRACE(round);
    {
      plat::SdlDropGuard guard(d);
      EXPECT_EQ(OpenFiles(), before + 1) << "no connection of the guard's own";
      plat::SdlDropGuard second(d);
      EXPECT_EQ(OpenFiles(), before + 1) << "a second guard while one lives";
    }
    EXPECT_EQ(OpenFiles(), before) << "the guard's connection outlived it";
    EXPECT_EQ(XESetWireToEvent(d, ClientMessage, OwnWireToEvent), OwnWireToEvent)
        << "the connection's hook not given back";
  }
  XESetWireToEvent(d, ClientMessage, xlibs);
}

}  // namespace
