/*
 * Scopes switch the platform's clock and keyboard and joystick to test versions, restoring them on
 * destruction; Session installs a frame hook that applies scripted input for each frame number.
 */
#include "support/session.h"

#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/modal_timer.h"

namespace harness {

TestClockScope::TestClockScope(std::uint32_t start, std::uint32_t stepPerRead) {
  plat::UseTestClock(start, stepPerRead);
}

TestClockScope::~TestClockScope() { plat::UseRealClock(); }

KeyboardScope::KeyboardScope() {
  plat::ResetKeyboard();
  plat::SetTestJoystick(std::nullopt);
}

KeyboardScope::~KeyboardScope() {
  plat::ResetKeyboard();
  plat::UseRealJoystick();
}

Session::Session(std::uint32_t clockStart) : clock(clockStart) {
  // frame_ increments after Apply, so the first frame gets 0.
  plat::SetFrameHook([this] { input.Apply(frame_++); });
}

Session::~Session() {
  // Removed in the body, before the members are destroyed, so no frame reaches a destroyed input.
  plat::SetFrameHook(nullptr);
  plat::ClearModalTimer();
}

}  // namespace harness
