/*
 * Turns a frame-indexed script into key and joystick injections. Hold, Press and Tap record spans
 * or taps and remember each key they name. Apply(frame) injects only the changes between each
 * named key's wanted and current state, then fires that frame's taps and sets the joystick from
 * the latest entry at or before the frame.
 */
#include "support/input_script.h"

#include <algorithm>

namespace harness {

InputScript& InputScript::Hold(int vk, int first, int last) {
  holds_.push_back({vk, first, last});
  keys_.insert(vk);
  return *this;
}

InputScript& InputScript::Press(int vk, int frame, int frames) {
  // A count below 1 counts as 1; Press(vk, 5, 3) holds frames 5 through 7.
  return Hold(vk, frame, frame + std::max(frames, 1) - 1);
}

InputScript& InputScript::Tap(int vk, int frame) {
  taps_.emplace(frame, vk);
  keys_.insert(vk);
  return *this;
}

InputScript& InputScript::Joystick(int frame, std::optional<plat::JoyInfo> state) {
  joystick_[frame] = state;
  return *this;
}

bool InputScript::Down(int vk, int frame) const {
  return std::any_of(holds_.begin(), holds_.end(),
                     [&](const Span& s) { return s.vk == vk && frame >= s.first && frame <= s.last; });
}

void InputScript::Apply(int frame) {
  for (int vk : keys_) {
    const bool want = Down(vk, frame);
    // Injecting only on a change makes each press mark come from a real transition.
    if (want != plat::KeyIsDown(vk)) plat::InjectKey(vk, want);
  }
  auto [from, to] = taps_.equal_range(frame);
  for (auto it = from; it != to; ++it) {
    const int vk = it->second;
    // Tapping a key that is held would release it in the middle of its span.
    if (Down(vk, frame)) continue;  // held anyway
    plat::InjectKey(vk, true);
    plat::InjectKey(vk, false);
  }
  if (!joystick_.empty()) {
    // upper_bound followed by prev finds the last entry at or before the frame; frames before the
    // first entry leave the joystick untouched.
    auto it = joystick_.upper_bound(frame);
    if (it != joystick_.begin()) plat::SetTestJoystick(std::prev(it)->second);
  }
  next_ = frame + 1;
}

int InputScript::LastFrame() const {
  int last = -1;
  for (const Span& s : holds_) last = std::max(last, s.last);
  if (!taps_.empty()) last = std::max(last, taps_.rbegin()->first);
  if (!joystick_.empty()) last = std::max(last, joystick_.rbegin()->first);
  return last;
}

}  // namespace harness
