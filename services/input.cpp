/*
 * Fills the eight input bytes of Input once per frame. In normal play, and on the non-play screens
 * of a replay, keyboard and joystick are combined into the bytes, and a recorded run logs each
 * play frame. Otherwise the real controls go to RawInput, and during play the bytes come from the
 * replay log. UpdateKeyReleaseLatch clears KeyLatch only when no key the current screen reacts to
 * is held. While Suspended, all three functions do nothing.
 */
#include "services/input.h"

#include "files/settings.h"
#include "platform/keys.h"
#include "services/main_unit.h"
#include "services/replay_log.h"

TInputState Input;

namespace {

using plat::QueryKey;
namespace vk = plat::vk;

struct TDeviceKeys {
  bool z, x, shift, esc, up, down, left, right;
};

// Keyboard, and joystick 1 when the settings ask for it.
TDeviceKeys ReadDevices() {
  // The joystick values default to off, so a disabled or failing joystick adds nothing to the
  // keyboard.
  bool jl = false, jr = false, ju = false, jd = false;
  std::uint32_t buttons = 0;
  if (Settings.UseJoystick == 1) {
    plat::JoyInfo joy;
    Input.JoyResult = plat::ReadJoystick(joy);
    if (Input.JoyResult == plat::kJoyOk) {
      // Between kAxisLow and kAxisHigh an axis counts as centred; for example, x = 30000 sets
      // neither left nor right.
      jl = joy.x < kAxisLow;
      jr = joy.x > kAxisHigh;
      ju = joy.y < kAxisLow;
      jd = joy.y > kAxisHigh;
      // Only the low eight buttons are kept; each action is on when any bit of its JoyButton entry
      // is pressed, so a JoyButton[0] of 1 makes button bit 0 act as Z.
      buttons = joy.buttons & 0xFF;
    }
  }
  TDeviceKeys k{};
  // Each key is queried once per read, in a fixed order.
  k.left = QueryKey(vk::Left) || jl;
  k.right = QueryKey(vk::Right) || jr;
  k.up = QueryKey(vk::Up) || ju;
  k.down = QueryKey(vk::Down) || jd;
  k.z = QueryKey(vk::Z) || (buttons & Settings.JoyButton[0]) != 0;
  k.x = QueryKey(vk::X) || (buttons & Settings.JoyButton[1]) != 0;
  k.shift = QueryKey(vk::Shift) || (buttons & Settings.JoyButton[2]) != 0;
  k.esc = QueryKey(vk::Escape) || (buttons & Settings.JoyButton[3]) != 0;
  return k;
}

bool AnyDown(std::initializer_list<int> keys) {
  bool any = false;
  // QueryKey comes first in the expression so that short-circuiting never skips a key.
  for (int k : keys) any = QueryKey(k) || any;  // query every key, as the latch rule reads them all
  return any;
}

bool AnyDigit1To5Down() { return AnyDown({vk::Digit(1), vk::Digit(2), vk::Digit(3), vk::Digit(4), vk::Digit(5)}); }

}  // namespace

void PollInput() {
  // A suspended frame returns before clearing, so the bytes keep the last frame's values.
  if (MainUnit.Suspended) return;
  Input.InputZ = Input.InputX = Input.InputShift = Input.InputEsc = 0;
  Input.InputUp = Input.InputDown = Input.InputLeft = Input.InputRight = 0;
  Input.RawInput.fill(0);

  // Demo mode is never live: outside play, its bytes stay zero, because playback also runs only in
  // gsPlay.
  const bool live = MainUnit.PlayMode == pmNormal || (MainUnit.PlayMode == pmReplay && MainUnit.GameState != gsPlay);
  if (live) {
    TDeviceKeys k = ReadDevices();
    Input.InputZ = k.z, Input.InputX = k.x, Input.InputShift = k.shift, Input.InputEsc = k.esc;
    Input.InputUp = k.up, Input.InputDown = k.down, Input.InputLeft = k.left, Input.InputRight = k.right;
    // Recording happens only after the bytes are set, so the logged frame is this frame's
    // controls; it is limited to normal play with the pause menu closed.
    if (!MainUnit.Suspended && MainUnit.PlayMode == pmNormal && ReplayLog.Recording == 1 &&
        MainUnit.GameState == gsPlay && MainUnit.PauseMenuOpen == 0)
      RecordInputFrame();
    return;
  }

  // While seeking, the devices are not read and RawInput stays all zero.
  if (ReplayLog.ReplaySeek == 0) {
    TDeviceKeys k = ReadDevices();
    // The order of the real controls follows TRawKey.
    Input.RawInput = {k.esc, k.z, k.x, k.shift, k.up, k.down, k.left, k.right};
  }
  if (MainUnit.GameState == gsPlay) PlayBackInputFrame();
  // The skip keys are handled after playback and only in replay mode, not in demo mode.
  if (!MainUnit.Suspended && MainUnit.PlayMode == pmReplay && MainUnit.GameState == gsPlay &&
      MainUnit.PauseMenuOpen == 0)
    HandleReplaySkipKeys();
}

void UpdateKeyReleaseLatch() {
  // With the latch already clear there is nothing to release.
  if (MainUnit.Suspended || Input.KeyLatch == 0) return;
  const bool zx = Input.InputZ || Input.InputX;
  bool held = false;
  switch (MainUnit.GameState) {
    case gsTitle:
      // Each case lists the keys its screen acts on; for example, on the title, holding Up keeps
      // the latch until Up is released.
      held = AnyDigit1To5Down() || zx || Input.InputUp || Input.InputDown || Input.InputShift || Input.InputEsc;
      break;
    case gsFileStage:
      held = AnyDown({vk::M, vk::P, vk::H, vk::C}) || AnyDigit1To5Down() || zx || Input.InputLeft || Input.InputRight ||
             Input.InputShift || Input.InputEsc;
      break;
    case gsPlay: held = zx || Input.InputEsc; break;
    case gsPause: {
      // R counts only while normal play is being recorded.
      const bool r = MainUnit.PlayMode == pmNormal && ReplayLog.Recording == 1 && QueryKey(vk::R);
      held = r || zx || Input.InputUp || Input.InputDown || Input.InputEsc;
      break;
    }
    case gsStageMenu:
      held = AnyDown({vk::M, vk::P, vk::H}) || AnyDigit1To5Down() || zx || Input.InputLeft || Input.InputRight ||
             Input.InputShift || Input.InputEsc;
      break;
    case gsStagePicker: held = QueryKey(vk::H) || zx || Input.InputLeft || Input.InputRight || Input.InputEsc; break;
    case gsOpening: held = AnyDigit1To5Down() || zx; break;
    // On the ending screen, only Z keeps the latch.
    case gsEnding: held = Input.InputZ; break;
    default: return;  // the start-stage and intro steps release the latch themselves
  }
  if (!held) Input.KeyLatch = 0;
}

void FlushKeyStates() {
  if (MainUnit.Suspended) return;
  static constexpr int kKeys[] = {vk::Up,       vk::Down,     vk::Left,     vk::Right,    vk::Z,        vk::X,
                                  vk::M,        vk::E,        vk::N,        vk::D,        vk::I,        vk::G,
                                  vk::H,        vk::C,        vk::F,        vk::R,        vk::P,        vk::Digit(1),
                                  vk::Digit(2), vk::Digit(3), vk::Digit(4), vk::Digit(5), vk::Digit(6), vk::Digit(7),
                                  vk::Digit(8), vk::Digit(9), vk::Escape,   vk::Shift,    vk::Control,  vk::LWin,
                                  vk::RWin,     vk::Menu,     vk::Tab};
  // Each key the game reads is queried once here, and the results are discarded.
  for (int k : kKeys) QueryKey(k);
}
