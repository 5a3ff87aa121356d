#include "platform/x_drops.h"

#include <algorithm>

// After the standard headers: Xlib's internal header (for the wire events
// of a connection) defines min and max as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#undef min
#undef max

namespace plat {

namespace {

std::vector<unsigned long> InternAll(Display* display, std::vector<const char*> names) {
  std::vector<Atom> atoms(names.size(), 0);
  if (!XInternAtoms(display, const_cast<char**>(names.data()), static_cast<int>(names.size()), False, atoms.data()))
    return {};
  return {atoms.begin(), atoms.end()};
}

// The list a source that offers more than three kinds puts on its window;
// nothing when it cannot be read (the window gone, the list not atoms).
std::vector<unsigned long> OfferedList(Display* reader, unsigned long source) {
  std::vector<unsigned long> offered;
  if (!reader) return offered;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom list = XInternAtom(reader, "XdndTypeList", False);
  if (XGetWindowProperty(reader, source, list, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) ==
          Success &&
      data && type == XA_ATOM && format == 32) {
    const auto* atoms = reinterpret_cast<const unsigned long*>(data);
    offered.assign(atoms, atoms + count);
  }
  if (data) XFree(data);
  return offered;
}

// The game's connection, as SDL reads it: what it did with a message as it
// came off the wire before the drag guard was put in its way.
struct TSdlDropGuard {
  Display* display = nullptr;  // the connection guarded (null: none)
  Display* reader = nullptr;   // a connection of our own, to read a source's list on (the guard's)
  Bool (*before)(Display*, XEvent*, xEvent*) = nullptr;
  std::vector<unsigned long> taken;
};
TSdlDropGuard SdlDropGuardState;

// Runs while Xlib reads the connection and holds it: the source's list is
// read on the guard's own connection.
Bool GuardSdlMessage(Display* display, XEvent* event, xEvent* wire) {
  const TSdlDropGuard& guard = SdlDropGuardState;
  const Bool keep = guard.before ? guard.before(display, event, wire) : True;
  if (keep && guard.reader && display == guard.display) KeepTakenDropKinds(guard.reader, *event, guard.taken);
  return keep;
}

}  // namespace

std::array<unsigned long, 3> KeptDropKinds(const std::vector<unsigned long>& offered,
                                           const std::vector<unsigned long>& taken) {
  std::array<unsigned long, 3> kept{};
  std::size_t n = 0;
  for (const unsigned long kind : offered) {
    if (n == kept.size()) break;
    if (kind == 0 || std::find(taken.begin(), taken.end(), kind) == taken.end()) continue;
    if (std::find(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(n), kind) != kept.begin() + n) continue;
    kept[n++] = kind;
  }
  return kept;
}

bool KeepTakenDropKinds(Display* reader, XEvent& event, const std::vector<unsigned long>& taken) {
  if (event.type != ClientMessage || event.xclient.format != 32) return false;
  if (event.xclient.message_type != XInternAtom(reader, "XdndEnter", False)) return false;
  long* l = event.xclient.data.l;
  const bool hasList = (l[1] & 1) != 0;
  std::vector<unsigned long> offered;
  if (hasList) offered = OfferedList(reader, static_cast<unsigned long>(l[0]));
  // A list that could not be read (the source gone, the list not atoms):
  // the three kinds the message itself names.
  if (offered.empty())
    offered = {static_cast<unsigned long>(l[2]), static_cast<unsigned long>(l[3]), static_cast<unsigned long>(l[4])};
  const std::array<unsigned long, 3> kept = KeptDropKinds(offered, taken);
  l[1] &= ~1L;
  for (std::size_t i = 0; i < kept.size(); ++i) l[2 + i] = static_cast<long>(kept[i]);
  return true;
}

std::vector<unsigned long> SdlDropKinds(Display* display) {
  return InternAll(display, {"text/uri-list", "text/plain;charset=utf-8", "UTF8_STRING", "text/plain", "TEXT"});
}

std::vector<unsigned long> FltkDropKinds(Display* display) {
  return InternAll(display, {"text/uri-list", "text/plain;charset=UTF-8", "text/plain;charset=utf-8", "text/plain",
                             "UTF8_STRING", "STRING", "TEXT", "COMPOUND_TEXT"});
}

void SdlDropGuard::CloseDisplay::operator()(Display* display) const { XCloseDisplay(display); }

SdlDropGuard::SdlDropGuard(Display* display) {
  TSdlDropGuard& guard = SdlDropGuardState;
  // (A hook of a guard before that could not be taken away is still in
  // the chain: no second one.)
  if (!display || guard.display || guard.before) return;
  const auto before = XESetWireToEvent(display, ClientMessage, GuardSdlMessage);
  display_ = display;
  reader_.reset(XOpenDisplay(DisplayString(display)));
  guard.display = display;
  guard.reader = reader_.get();
  guard.before = before;
  guard.taken = SdlDropKinds(display);
}

SdlDropGuard::~SdlDropGuard() {
  if (!display_) return;
  TSdlDropGuard& guard = SdlDropGuardState;
  const auto top = XESetWireToEvent(display_, ClientMessage, guard.before);
  if (top != GuardSdlMessage) {
    // Another hook was put over ours since: it stays, and ours, below it,
    // passes every message on as it is.
    XESetWireToEvent(display_, ClientMessage, top);
  } else {
    guard.before = nullptr;
  }
  guard.display = nullptr;
  guard.reader = nullptr;
  guard.taken.clear();
}

}  // namespace plat
