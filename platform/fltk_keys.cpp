#include "platform/fltk_keys.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>

#include "platform/keys.h"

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

}  // namespace plat
