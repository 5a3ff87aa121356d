#include "platform/fltk_keys.h"

#include "platform/keys.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
// Last: Xlib's macros would hide names above.
#include <FL/x.H>
#include <X11/XKBlib.h>

namespace plat {

int VkFromFltkKey(int key) {
  if (key >= 'a' && key <= 'z') return vk::A + (key - 'a');
  if (key >= 'A' && key <= 'Z') return vk::A + (key - 'A');
  if (key >= '0' && key <= '9') return vk::Digit0 + (key - '0');
  if (key >= FL_F + 1 && key <= FL_F + 12) return vk::F1 + (key - FL_F - 1);
  if (key >= FL_KP + '0' && key <= FL_KP + '9') return vk::Numpad0 + (key - FL_KP - '0');
  switch (key) {
    case FL_BackSpace: return vk::Back;
    case FL_Tab: return vk::Tab;
    case FL_Enter: return vk::Return;
    case FL_KP_Enter: return vk::Return;
    case FL_Pause: return vk::Pause;
    case FL_Escape: return vk::Escape;
    case ' ': return vk::Space;
    case FL_Page_Up: return vk::PageUp;
    case FL_Page_Down: return vk::PageDown;
    case FL_End: return vk::End;
    case FL_Home: return vk::Home;
    case FL_Left: return vk::Left;
    case FL_Up: return vk::Up;
    case FL_Right: return vk::Right;
    case FL_Down: return vk::Down;
    case FL_Insert: return vk::Insert;
    case FL_Delete: return vk::Delete;
    case FL_Meta_L: return vk::LWin;
    case FL_Meta_R: return vk::RWin;
    case FL_Menu: return vk::Apps;
    case FL_Shift_L: return vk::LShift;
    case FL_Shift_R: return vk::RShift;
    case FL_Control_L: return vk::LControl;
    case FL_Control_R: return vk::RControl;
    case FL_Alt_L: return vk::LMenu;
    case FL_Alt_R: return vk::RMenu;
    default: return 0;
  }
}

namespace {

int Dispatch(int event, Fl_Window* window) {
  if (event == FL_KEYDOWN || event == FL_KEYUP) {
    if (const int vk = VkFromFltkKey(Fl::event_key())) InjectKey(vk, event == FL_KEYDOWN);
  } else if (event == FL_UNFOCUS) {
    ReleaseAllKeys();  // the key-up events go to another program now
  }
  return window ? Fl::handle_(event, window) : 0;
}

}  // namespace

void FeedKeysFromFltk() { Fl::event_dispatch(Dispatch); }

TFltkKeyPressState FltkKeyPress;

namespace {

// A release that X makes up between two repeats of a held key, where the
// server cannot be told to leave them out: the next press of the same key
// is already there, from the same moment.
bool RepeatRelease(const XKeyEvent& release) {
  if (FltkKeyPress.RepeatsWithoutRelease) return false;
  if (XEventsQueued(fl_display, QueuedAfterReading) == 0) return false;
  XEvent next;
  XPeekEvent(fl_display, &next);
  return next.type == KeyPress && next.xkey.keycode == release.keycode && next.xkey.time == release.time;
}

// Sees the window's events before FLTK does, and lets FLTK have them.
int WatchKeys(void* event, void*) {
  auto& K = FltkKeyPress;
  const auto* e = static_cast<const XEvent*>(event);
  if (K.Window == 0 || K.KeyCode == 0) return 0;
  switch (e->type) {
    case KeymapNotify:
      // The whole keyboard, as it is when one of the program's windows gets
      // the keyboard or the pointer: a key held down now was pressed
      // somewhere else.
      K.Held = (e->xkeymap.key_vector[K.KeyCode / 8] >> (K.KeyCode % 8)) & 1;
      break;
    case KeyPress:
      if (e->xkey.keycode != K.KeyCode) break;
      if (e->xkey.window == K.Window && !K.Held) K.Pressed = true;
      K.Held = true;
      break;
    case KeyRelease:
      if (e->xkey.keycode == K.KeyCode && !RepeatRelease(e->xkey)) K.Held = false;
      break;
    default: break;
  }
  return 0;
}

}  // namespace

void WatchKeyPresses(const Fl_Window& window, int fltkKey) {
  auto& K = FltkKeyPress;
  if (!fl_display) return;
  if (!K.Handler) {
    Fl::add_system_handler(WatchKeys, nullptr);
    K.Handler = true;
  }
  // A key held down repeats as presses alone, without a release between
  // them: a release is then always the key let go.
  Bool detectable = False;
  K.RepeatsWithoutRelease = XkbSetDetectableAutoRepeat(fl_display, True, &detectable) && detectable;
  K.Window = fl_xid(&window);
  // FLTK's numbers for the keys that are no characters are X's key symbols.
  K.KeyCode = XKeysymToKeycode(fl_display, static_cast<KeySym>(fltkKey));
  char keys[32] = {};
  XQueryKeymap(fl_display, keys);
  K.Held = (keys[K.KeyCode / 8] >> (K.KeyCode % 8)) & 1;
  K.Pressed = false;
}

bool TakeKeyPress() {
  const bool pressed = FltkKeyPress.Pressed;
  FltkKeyPress.Pressed = false;
  return pressed;
}

}  // namespace plat
