#include "platform/fltk_drop_protocol.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xatom.h>
// Xlib's macros would hide the game's own names.
#undef None
#undef Status

#include <string>
#include <vector>

#include "platform/x_drops.h"

namespace plat {

TFltkDropState FltkDrop;

namespace {

Atom DropAtom(const char* name) { return XInternAtom(fl_display, name, False); }

void PartsStalled(void*);

// Tells the source of the drop noted in FltkDrop how it ended, once, and
// forgets the drop.
void FinishDrop(bool accepted) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.display = fl_display;
  e.xclient.window = FltkDrop.Source;
  e.xclient.message_type = DropAtom("XdndFinished");
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(FltkDrop.Target);
  e.xclient.data.l[1] = accepted ? 1 : 0;
  e.xclient.data.l[2] = accepted ? static_cast<long>(DropAtom("XdndActionCopy")) : 0;
  // A source that has closed its window by now is no error of ours
  // (x_errors.h).
  XSendEvent(fl_display, FltkDrop.Source, False, NoEventMask, &e);
  XFlush(fl_display);
  FltkDrop.Source = FltkDrop.Target = 0;
  if (FltkDrop.InParts) Fl::remove_timeout(PartsStalled);
  FltkDrop.InParts = false;
  FltkDrop.Text.clear();
}

enum class DropData { Read, InParts, Unusable };

// The bytes the drop's data (or one `part` of it) was put into on our
// window, added to `text` and removed there (which asks a source that sends
// its data in parts for the next one; the last part is empty, of whatever
// kind). A property that says the data comes in parts (INCR) is left as it
// is.
DropData ReadDropData(::Window window, Atom property, std::string& text, bool part = false) {
  long offset = 0;  // in 32-bit units, as the server counts
  for (;;) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(fl_display, window, property, offset, 65536, False, AnyPropertyType, &type, &format, &count,
                           &after, &data) != Success)
      return DropData::Unusable;
    const bool inParts = type == DropAtom("INCR");
    const bool bytes = format == 8 && data;
    const bool lastPart = part && type != 0 && count == 0 && after == 0;
    if (bytes) text.append(reinterpret_cast<const char*>(data), count);
    if (data) XFree(data);
    if (inParts) return DropData::InParts;
    if (!bytes && !lastPart) return DropData::Unusable;
    if (after == 0) break;
    offset += static_cast<long>(count / 4);
  }
  XDeleteProperty(fl_display, window, property);
  return DropData::Read;
}

// Tells a drag's source that its drop would not be taken here.
void RefuseDrag(unsigned long source, unsigned long target) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.display = fl_display;
  e.xclient.window = source;
  e.xclient.message_type = DropAtom("XdndStatus");
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(target);
  XSendEvent(fl_display, source, False, NoEventMask, &e);
  XFlush(fl_display);
}

// The whole of the drop's data has come: the source is told it was taken,
// and the window dropped on gets it as a paste, as FLTK would give it.
void HandOver(std::string text) {
  Fl_Window* window = fl_find(FltkDrop.Target);
  FinishDrop(true);
  if (!window) return;
  Fl::e_text = text.data();
  Fl::e_length = static_cast<int>(text.size());
  Fl::e_clipboard_type = Fl::clipboard_plain_text;
  const int before = Fl::e_number;
  window->handle(Fl::e_number = FL_PASTE);
  Fl::e_number = before;
}

// The drop whose data is coming in parts is refused and forgotten: what
// came of it is dropped, and a part still on our window is removed.
void AbandonDropInParts() {
  if (!FltkDrop.InParts) return;
  if (fl_find(FltkDrop.Target)) XDeleteProperty(fl_display, FltkDrop.Target, XA_SECONDARY);
  FinishDrop(false);
}

// A new part of the drop's data on our window (FLTK asks for a drop's data
// into XA_SECONDARY on the window dropped on).
bool IsPart(const XEvent& e) {
  return FltkDrop.InParts && e.type == PropertyNotify && e.xproperty.window == FltkDrop.Target &&
         e.xproperty.atom == XA_SECONDARY && e.xproperty.state == PropertyNewValue;
}
Bool IsPartOnQueue(Display*, XEvent* e, XPointer) { return IsPart(*e); }

void TakePart() {
  const std::size_t before = FltkDrop.Text.size();
  if (ReadDropData(FltkDrop.Target, XA_SECONDARY, FltkDrop.Text, true) != DropData::Read) {
    AbandonDropInParts();
    return;
  }
  Fl::remove_timeout(PartsStalled);
  if (FltkDrop.Text.size() > before) {
    Fl::add_timeout(kPartsWait, PartsStalled);  // more to come
    return;
  }
  // An empty part ends the data.
  FltkDrop.InParts = false;
  HandOver(std::move(FltkDrop.Text));
}

// No part came for kPartsWait seconds, as far as the program has read its
// messages: those that have come meanwhile are read first, and a part
// among them goes on with the transfer.
void PartsStalled(void*) {
  if (!FltkDrop.InParts) return;
  XSync(fl_display, False);
  XEvent e;
  if (XCheckIfEvent(fl_display, &e, IsPartOnQueue, nullptr)) {
    TakePart();
    return;
  }
  AbandonDropInParts();
}

// The source sends its data in parts: each is asked for by removing the
// one before, and comes as a new value of the property (so our window must
// hear of its changes).
void BeginParts(::Window window) {
  XWindowAttributes a{};
  if (XGetWindowAttributes(fl_display, window, &a) && !(a.your_event_mask & PropertyChangeMask))
    XSelectInput(fl_display, window, a.your_event_mask | PropertyChangeMask);
  FltkDrop.InParts = true;
  FltkDrop.Text.clear();
  XDeleteProperty(fl_display, window, XA_SECONDARY);
  XFlush(fl_display);
  Fl::add_timeout(kPartsWait, PartsStalled);
}

// Drops on our windows. FLTK, left to itself, answers every drop it takes
// with "not accepted", after the window has had it. The drop's data is
// taken here instead, before FLTK sees it: the source gets one answer,
// "accepted, copied" (a source may close its window once it has it, so no
// second answer may follow), and the window gets the text as a paste, as
// FLTK would give it. Each drag's first message keeps only the kinds of
// data the program takes (x_drops.h); a drag that offers none of them is
// answered here, "not taken", and FLTK never sees it. Data in parts is read
// here as the parts come, never by FLTK (which would wait for them with the
// program standing still, and hand on what it had when they stopped).
int TakeDrops(void* event, void*) {
  auto* e = static_cast<XEvent*>(event);
  if (!fl_display) return 0;
  if (e->type == ClientMessage && e->xclient.format == 32) {
    const Atom message = e->xclient.message_type;
    const auto source = static_cast<unsigned long>(e->xclient.data.l[0]);
    static const std::vector<unsigned long> taken = FltkDropKinds(fl_display);
    if (KeepTakenDropKinds(fl_display, *e, taken)) {
      // A new drag: a drop still sending its data in parts is given up.
      AbandonDropInParts();
      FltkDrop.Source = FltkDrop.Target = 0;  // FLTK answers what it refuses itself
      FltkDrop.Refused = e->xclient.data.l[2] == 0 ? source : 0;
      return FltkDrop.Refused != 0;
    }
    if (FltkDrop.Refused != 0 && source == FltkDrop.Refused) {
      if (message == DropAtom("XdndPosition")) {
        RefuseDrag(source, e->xclient.window);
      } else if (message == DropAtom("XdndDrop")) {
        FltkDrop.Source = source;
        FltkDrop.Target = e->xclient.window;
        FinishDrop(false);
        FltkDrop.Refused = 0;
      } else if (message == DropAtom("XdndLeave")) {
        FltkDrop.Refused = 0;
      } else {
        return 0;
      }
      return 1;
    }
    if (message == DropAtom("XdndDrop")) {
      AbandonDropInParts();
      FltkDrop.Source = source;
      FltkDrop.Target = e->xclient.window;
    }
    return 0;  // FLTK goes on with it as usual
  }
  if (IsPart(*e)) {
    TakePart();
    return 1;
  }
  if (e->type != SelectionNotify) return 0;
  const XSelectionEvent& s = e->xselection;
  if (s.selection != DropAtom("XdndSelection")) return 0;
  // An answer to no drop we wait for the data of (one given up, or a
  // second answer): FLTK would hand it to the window as a drop.
  if (FltkDrop.Source == 0 || FltkDrop.InParts || s.requestor != FltkDrop.Target) return 1;
  if (s.property == 0) {
    FinishDrop(false);  // the source could not give its data
    return 1;
  }
  if (s.property != XA_SECONDARY) return 0;
  std::string text;
  switch (ReadDropData(s.requestor, s.property, text)) {
    case DropData::InParts: BeginParts(s.requestor); return 1;
    case DropData::Unusable: FinishDrop(false); return 1;
    case DropData::Read: break;
  }
  HandOver(std::move(text));
  return 1;
}

}  // namespace

void WatchFltkDrops() {
  if (FltkDrop.Watching) return;
  Fl::add_system_handler(TakeDrops, nullptr);
  FltkDrop.Watching = true;
}

}  // namespace plat
