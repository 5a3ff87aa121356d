// Keyboard and joystick 1.
//
// Keys are named by Windows virtual-key numbers, so the game's key tables use
// the same numbers on every platform. The key state follows the asynchronous
// rule the game is built on: a query says whether the key is down now or has
// been pressed since the previous query of that key, and the query clears the
// "pressed since" mark. Key events reach this layer from the window's message
// pump (PumpMessages, platform/window.h); a test injects them with InjectKey.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace plat {

namespace vk {
inline constexpr int Back = 0x08, Tab = 0x09, Return = 0x0D;
inline constexpr int Shift = 0x10, Control = 0x11, Menu = 0x12;  // Menu is Alt
inline constexpr int Pause = 0x13, Escape = 0x1B, Space = 0x20;
inline constexpr int PageUp = 0x21, PageDown = 0x22, End = 0x23, Home = 0x24;
inline constexpr int Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28;
inline constexpr int Insert = 0x2D, Delete = 0x2E;
inline constexpr int Digit0 = 0x30;  // '0'..'9' are 0x30..0x39
inline constexpr int A = 0x41;       // 'A'..'Z' are 0x41..0x5A
inline constexpr int C = 0x43, D = 0x44, E = 0x45, F = 0x46, G = 0x47, H = 0x48, I = 0x49;
inline constexpr int M = 0x4D, N = 0x4E, P = 0x50, R = 0x52, X = 0x58, Z = 0x5A;
inline constexpr int LWin = 0x5B, RWin = 0x5C, Apps = 0x5D;
inline constexpr int Numpad0 = 0x60;  // 0x60..0x69
inline constexpr int Multiply = 0x6A, Add = 0x6B, Subtract = 0x6D, Decimal = 0x6E, Divide = 0x6F;
inline constexpr int F1 = 0x70;  // F1..F12 are 0x70..0x7B
inline constexpr int LShift = 0xA0, RShift = 0xA1, LControl = 0xA2, RControl = 0xA3;
inline constexpr int LMenu = 0xA4, RMenu = 0xA5;
constexpr int Digit(int d) { return Digit0 + d; }
constexpr int Letter(char c) { return c >= 'a' && c <= 'z' ? c - 'a' + A : c; }
constexpr int Fn(int n) { return F1 + n - 1; }
}  // namespace vk

// Down now, or pressed since the previous query of this key; clears the
// "pressed since" mark. Shift, Control and Menu stand for either side's key.
bool QueryKey(int vk);

// The two parts of the answer, for callers that need them apart (also clears).
struct KeyAnswer {
  bool down = false;
  bool pressedSince = false;
};
KeyAnswer QueryKeyState(int vk);

// Down now, without touching the "pressed since" mark.
bool KeyIsDown(int vk);

// A key went down or up. Shift, Control and Menu given directly count as the
// left-hand key.
void InjectKey(int vk, bool down);

// Every key up, marks kept (the window lost the keyboard).
void ReleaseAllKeys();
// Every key up and every mark cleared.
void ResetKeyboard();

// The key of an SDL key code (SDL_Keycode), or 0 for a key the game does not know.
int VkFromSdlKey(std::int32_t sdlKey);

// Joystick 1, as the Windows joystick position query reports it: axes
// 0..65535 with the centre at 32767, one bit per button (button 1 is bit 0).
struct JoyInfo {
  std::uint32_t x = 32767;
  std::uint32_t y = 32767;
  std::uint32_t z = 32767;
  std::uint32_t buttons = 0;
};
inline constexpr int kJoyOk = 0;
inline constexpr int kJoyUnplugged = 167;

// Reads joystick 1; kJoyOk, or kJoyUnplugged when there is none.
int ReadJoystick(JoyInfo& info);

// An SDL axis value (-32768..32767) on the 0..65535 scale (0 gives 32767).
std::uint32_t AxisFromSdl(std::int16_t value);

// Tests: a joystick whose state the test sets (nothing = unplugged), in
// place of the device; UseRealJoystick goes back to SDL.
void SetTestJoystick(std::optional<JoyInfo> state);
void UseRealJoystick();

struct TKeyboardState {
  std::array<std::uint8_t, 256> Down{};
  std::array<std::uint8_t, 256> PressedSince{};
  bool TestJoystick = false;
  std::optional<JoyInfo> TestJoy;
};
extern TKeyboardState Keyboard;

}  // namespace plat
