/*
 * Plays the source side of an XDND drag on its own connection to the desktop's server, so its
 * event queue stays apart from XDesktop's. A hidden 1x1 window owns XdndSelection and names itself
 * in every message; Enter, Position, Drop and Leave send client messages to the target window.
 * Serve drains the connection: it records the target's answers in answers_, replies to selection
 * requests with the URI text, whole or in INCR parts sized by partSize, and sends further parts as
 * the target deletes each one. Nothing is received unless Serve runs, so waits go through
 * ServeUntil or Answered.
 */
#include "support/x_drag.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace harness {

void XDragSource::CloseDisplay::operator()(Display* d) const { XCloseDisplay(d); }

// window_ and id_ start as the same window; Close clears only window_, so later messages still
// carry the old id.
XDragSource::XDragSource(const XDesktop& desk, XWindow target, std::string uris)
    : desk_(desk), x_(XOpenDisplay(desk.Name().c_str())), target_(target), uris_(std::move(uris)) {
  Display* x = x_.get();
  window_ = id_ = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
  // Owning XdndSelection makes the target's conversion requests arrive on this connection.
  XSetSelectionOwner(x, AtomOf("XdndSelection"), window_, CurrentTime);
  XSync(x, False);
}

XDragSource::~XDragSource() { Close(); }

// After Close, Serve ignores client messages and selection requests.
void XDragSource::Close() {
  if (!window_) return;
  XDestroyWindow(x_.get(), window_);
  XSync(x_.get(), False);
  window_ = 0;
}

Atom XDragSource::AtomOf(const char* name) const { return XInternAtom(x_.get(), name, False); }

void XDragSource::Enter() { EnterOffering({AtomOf("text/uri-list")}); }

// With more than three kinds, the full list goes into XdndTypeList and bit 0 of l1 is set;
// otherwise up to three kinds ride in l2 to l4, and unused slots are 0.
void XDragSource::EnterOffering(const std::vector<Atom>& kinds) {
  // The protocol version sits in the top byte of l1.
  long l1 = 5L << 24;  // the protocol's version
  if (kinds.size() > 3) {
    if (window_)
      XChangeProperty(x_.get(), window_, AtomOf("XdndTypeList"), XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(kinds.data()), static_cast<int>(kinds.size()));
    l1 |= 1;
  }
  auto kind = [&](std::size_t i) { return i < kinds.size() ? static_cast<long>(kinds[i]) : 0L; };
  Send("XdndEnter", l1, kind(0), kind(1), kind(2));
}

void XDragSource::Position(const XRect& r) {
  // Points at the centre of r, packed as x<<16 | y; for example, {100,100,300,200} gives x 250 and
  // y 200. The action asked for is copy.
  Send("XdndPosition", 0, ((r.x + r.w / 2L) << 16) | (r.y + r.h / 2L), CurrentTime,
       static_cast<long>(AtomOf("XdndActionCopy")));
}

void XDragSource::Drop() { Send("XdndDrop", 0, CurrentTime, 0, 0); }

void XDragSource::Leave() { Send("XdndLeave", 0, 0, 0, 0); }

bool XDragSource::ServeUntil(const std::function<bool()>& done, double seconds) {
  return WaitUntil(
      [&] {
        Serve();
        return done();
      },
      seconds);
}

bool XDragSource::Answered(const char* message, double seconds) {
  return ServeUntil([&] { return Count(message) > 0; }, seconds);
}

// Counts only answers that Serve has already collected.
int XDragSource::Count(const char* message) const {
  int n = 0;
  for (const auto& a : answers_) n += a.message == AtomOf(message);
  return n;
}

// The latest answer of that type, or a default-constructed one when there is none.
XDragAnswer XDragSource::Last(const char* message) const {
  XDragAnswer last;
  for (const auto& a : answers_)
    if (a.message == AtomOf(message)) last = a;
  return last;
}

// data.l[0] is the source window in every message; with no event mask, the event goes to the
// target's owner.
void XDragSource::Send(const char* message, long l1, long l2, long l3, long l4) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = target_;
  e.xclient.message_type = AtomOf(message);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(id_);
  e.xclient.data.l[1] = l1;
  e.xclient.data.l[2] = l2;
  e.xclient.data.l[3] = l3;
  e.xclient.data.l[4] = l4;
  XSendEvent(x_.get(), target_, False, NoEventMask, &e);
  XSync(x_.get(), False);
}

// With partsBeforeStall at 0 or more, sending stops after that many parts and leaves the target
// waiting.
void XDragSource::SendNextPart() {
  Display* x = x_.get();
  if (partsBeforeStall >= 0 && partCount_ >= partsBeforeStall) return;  // stops here
  // For example, a 10-byte uris_ with partSize 4 gives parts of 4, 4, 2 and then 0 bytes; the
  // empty part tells the target the transfer is complete.
  const std::string part = uris_.substr(partsSent_, partSize);
  XChangeProperty(x, partsTo_, partsProperty_, partsType_, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(part.data()), static_cast<int>(part.size()));
  partsSent_ += part.size();
  ++partCount_;
  if (part.empty()) {  // the last, empty part: done
    XSelectInput(x, partsTo_, NoEventMask);
    partsTo_ = 0;
  }
  XSync(x, False);
}

// Syncs first, so anything the target has already sent is queued before the drain.
void XDragSource::Serve() {
  Display* x = x_.get();
  XSync(x, False);
  while (XPending(x) > 0) {
    XEvent e;
    XNextEvent(x, &e);
    if (e.type == ClientMessage && window_ && e.xclient.window == window_) {
      XDragAnswer a;
      a.message = e.xclient.message_type;
      for (int i = 0; i < 5; ++i) a.l[i] = e.xclient.data.l[i];
      answers_.push_back(a);
      if (onAnswer) onAnswer(a);
    }
    // The target deleting the property means it has read it; that is the signal to write the next
    // part.
    if (e.type == PropertyNotify && partsTo_ && e.xproperty.window == partsTo_ && e.xproperty.atom == partsProperty_ &&
        e.xproperty.state == PropertyDelete) {
      ++partsTaken_;  // the target took the last one (the first time: the start of the transfer)
      SendNextPart();
    }
    if (e.type == SelectionRequest && window_) {
      const XSelectionRequestEvent& q = e.xselectionrequest;
      // For INCR, the property holds the total size instead of the data; watching the requestor's
      // properties lets the deletion drive SendNextPart.
      if (partSize > 0) {
        // The start of a transfer in parts: its least size, in place of the
        // data; the target removes it to ask for the first part.
        XSelectInput(x, q.requestor, PropertyChangeMask);
        partsTo_ = q.requestor;
        partsProperty_ = q.property;
        partsType_ = q.target;
        partsSent_ = 0;
        partsTaken_ = partCount_ = 0;
        const long size = static_cast<long>(uris_.size());
        XChangeProperty(x, q.requestor, q.property, AtomOf("INCR"), 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&size), 1);
      } else {
        XChangeProperty(x, q.requestor, q.property, q.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(uris_.data()), static_cast<int>(uris_.size()));
      }
      // In both modes, SelectionNotify tells the requestor that the property is ready.
      XEvent n{};
      n.xselection.type = SelectionNotify;
      n.xselection.requestor = q.requestor;
      n.xselection.selection = q.selection;
      n.xselection.target = q.target;
      n.xselection.property = q.property;
      n.xselection.time = q.time;
      XSendEvent(x, q.requestor, False, NoEventMask, &n);
      XSync(x, False);
    }
  }
}

// One line of a text/uri-list, ending in CRLF as that list format uses; the path is inserted as it
// is.
std::string FileUri(const std::string& path) { return "file://" + path + "\r\n"; }

}  // namespace harness
