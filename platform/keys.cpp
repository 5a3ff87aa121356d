/*
 * Keeps one keyboard state for the whole program: key events, turned into virtual keys from FLTK
 * or SDL numbers, are fed in through InjectKey, and the queries read it back. Down holds whether
 * each key is down now; PressedSince is set on each press and cleared by QueryKeyState, so that
 * query both reads and consumes a press. A two-sided key (Shift, Control, Menu) is stored on its
 * left and right entries. Joystick reads go through SDL, or through a test state set with
 * SetTestJoystick.
 */
#include "platform/keys.h"

#include <SDL.h>

namespace plat {

TKeyboardState Keyboard;

namespace {

// The side keys that make up each of the two-sided keys.
struct Sided {
  int either, left, right;
};
// Each row pairs a two-sided code with its left and right codes; a code found in no row is kept as
// it is.
constexpr std::array<Sided, 3> kSided{{
    {vk::Shift, vk::LShift, vk::RShift},
    {vk::Control, vk::LControl, vk::RControl},
    {vk::Menu, vk::LMenu, vk::RMenu},
}};

const Sided* SidedOf(int vk) {
  for (const Sided& s : kSided)
    if (s.either == vk) return &s;
  return nullptr;
}

// Codes outside 1..255 are refused by every query and injection, so 0, the answer for an unknown
// key, is never stored.
bool ValidKey(int vk) { return vk > 0 && vk < 256; }

}  // namespace

KeyAnswer QueryKeyState(int vk) {
  KeyAnswer answer;
  if (!ValidKey(vk)) return answer;
  // A two-sided key is down when either side is, since InjectKey never stores the two-sided code
  // itself.
  if (const Sided* s = SidedOf(vk)) {
    answer.down = Keyboard.Down[s->left] || Keyboard.Down[s->right];
  } else {
    answer.down = Keyboard.Down[vk] != 0;
  }
  // Asking clears the mark: two calls in a row give pressedSince true at most once, unless the key
  // is pressed again in between.
  answer.pressedSince = Keyboard.PressedSince[vk] != 0;
  Keyboard.PressedSince[vk] = 0;
  return answer;
}

bool QueryKey(int vk) {
  const KeyAnswer a = QueryKeyState(vk);
  return a.down || a.pressedSince;
}

bool KeyIsDown(int vk) {
  if (!ValidKey(vk)) return false;
  if (const Sided* s = SidedOf(vk)) return Keyboard.Down[s->left] || Keyboard.Down[s->right];
  return Keyboard.Down[vk] != 0;
}

void InjectKey(int vk, bool down) {
  if (!ValidKey(vk)) return;
  // An injected two-sided code lands on the left side: a Shift press marks LShift.
  if (const Sided* s = SidedOf(vk)) vk = s->left;
  Keyboard.Down[vk] = down ? 1 : 0;
  if (!down) return;
  Keyboard.PressedSince[vk] = 1;
  // A press of RShift also marks Shift, so a query for either code sees it.
  for (const Sided& s : kSided)
    if (vk == s.left || vk == s.right) Keyboard.PressedSince[s.either] = 1;
}

// The press marks stay, so a press made before the window lost the keyboard is still answered
// once.
void ReleaseAllKeys() { Keyboard.Down.fill(0); }

void ResetKeyboard() {
  Keyboard.Down.fill(0);
  Keyboard.PressedSince.fill(0);
}

int VkFromSdlKey(std::int32_t key) {
  if (key >= SDLK_a && key <= SDLK_z) return vk::A + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return vk::Digit0 + (key - SDLK_0);
  if (key >= SDLK_F1 && key <= SDLK_F12) return vk::F1 + (key - SDLK_F1);
  // Keypad 1 to 9 map one after another from Numpad0 + 1; keypad 0 is mapped on its own below.
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return vk::Numpad0 + 1 + (key - SDLK_KP_1);
  switch (key) {
    case SDLK_BACKSPACE: return vk::Back;
    case SDLK_TAB: return vk::Tab;
    case SDLK_RETURN: return vk::Return;
    case SDLK_KP_ENTER: return vk::Return;
    case SDLK_PAUSE: return vk::Pause;
    case SDLK_ESCAPE: return vk::Escape;
    case SDLK_SPACE: return vk::Space;
    case SDLK_PAGEUP: return vk::PageUp;
    case SDLK_PAGEDOWN: return vk::PageDown;
    case SDLK_END: return vk::End;
    case SDLK_HOME: return vk::Home;
    case SDLK_LEFT: return vk::Left;
    case SDLK_UP: return vk::Up;
    case SDLK_RIGHT: return vk::Right;
    case SDLK_DOWN: return vk::Down;
    case SDLK_INSERT: return vk::Insert;
    case SDLK_DELETE: return vk::Delete;
    case SDLK_LGUI: return vk::LWin;
    case SDLK_RGUI: return vk::RWin;
    case SDLK_APPLICATION: return vk::Apps;
    case SDLK_KP_0: return vk::Numpad0;
    case SDLK_KP_MULTIPLY: return vk::Multiply;
    case SDLK_KP_PLUS: return vk::Add;
    case SDLK_KP_MINUS: return vk::Subtract;
    case SDLK_KP_PERIOD: return vk::Decimal;
    case SDLK_KP_DIVIDE: return vk::Divide;
    case SDLK_LSHIFT: return vk::LShift;
    case SDLK_RSHIFT: return vk::RShift;
    case SDLK_LCTRL: return vk::LControl;
    case SDLK_RCTRL: return vk::RControl;
    case SDLK_LALT: return vk::LMenu;
    case SDLK_RALT: return vk::RMenu;
    default: return 0;
  }
}

// For example -32768 gives 0, -1 gives 32766, 0 gives 32767 and 32767 gives 65535.
std::uint32_t AxisFromSdl(std::int16_t value) {
  // Negative values span 0..32767, positive ones 32767..65535.
  if (value < 0) return static_cast<std::uint32_t>((value + 32768) * 32767 / 32768);
  return 32767u + static_cast<std::uint32_t>(value * 32768 / 32767);
}

namespace {

struct JoystickDevice {
  bool initTried = false;
  bool initOk = false;
  SDL_Joystick* joy = nullptr;

  ~JoystickDevice() {
    if (joy) SDL_JoystickClose(joy);
    if (initOk) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }

  // The subsystem is tried only once; after a failure every call returns null. A pad that is
  // unplugged is closed and the first one found is opened in its place.
  SDL_Joystick* Get() {
    if (!initTried) {
      initTried = true;
      initOk = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    }
    if (!initOk) return nullptr;
    SDL_JoystickUpdate();
    if (joy && !SDL_JoystickGetAttached(joy)) {
      SDL_JoystickClose(joy);
      joy = nullptr;
    }
    if (!joy && SDL_NumJoysticks() > 0) joy = SDL_JoystickOpen(0);
    return joy;
  }
};

}  // namespace

int ReadJoystick(JoyInfo& info) {
  // In test mode an empty state reads as an unplugged joystick.
  if (Keyboard.TestJoystick) {
    if (!Keyboard.TestJoy) return kJoyUnplugged;
    info = *Keyboard.TestJoy;
    return kJoyOk;
  }
  static JoystickDevice device;
  SDL_Joystick* joy = device.Get();
  if (!joy) return kJoyUnplugged;
  const int axes = SDL_JoystickNumAxes(joy);
  // An axis the device lacks reads as centred.
  info.x = axes > 0 ? AxisFromSdl(SDL_JoystickGetAxis(joy, 0)) : 32767u;
  info.y = axes > 1 ? AxisFromSdl(SDL_JoystickGetAxis(joy, 1)) : 32767u;
  info.z = axes > 2 ? AxisFromSdl(SDL_JoystickGetAxis(joy, 2)) : 32767u;
  info.buttons = 0;
  const int buttons = SDL_JoystickNumButtons(joy);
  // Buttons past the 32nd are left out, as the mask has 32 bits.
  for (int b = 0; b < buttons && b < 32; ++b)
    if (SDL_JoystickGetButton(joy, b)) info.buttons |= 1u << b;
  // A pad whose cross is a hat rather than two axes steers with the hat.
  if (SDL_JoystickNumHats(joy) > 0) {
    const Uint8 hat = SDL_JoystickGetHat(joy, 0);
    if (hat & SDL_HAT_LEFT) info.x = 0;
    if (hat & SDL_HAT_RIGHT) info.x = 65535;
    if (hat & SDL_HAT_UP) info.y = 0;
    if (hat & SDL_HAT_DOWN) info.y = 65535;
  }
  return kJoyOk;
}

void SetTestJoystick(std::optional<JoyInfo> state) {
  Keyboard.TestJoystick = true;
  Keyboard.TestJoy = state;
}

void UseRealJoystick() {
  Keyboard.TestJoystick = false;
  Keyboard.TestJoy.reset();
}

}  // namespace plat
