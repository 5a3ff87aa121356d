// Keyboard and joystick input by frame number, fed into the key-state layer.
//
// A script names which keys are down in which frames (and taps: a press and
// release that both happen before a frame reads its input). Apply(n) brings
// the key-state layer to frame n's state by injecting the key changes, so the
// "pressed since the last query" marks arise exactly as they would from real
// key events. Keys the script never names are left alone.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <vector>

#include "platform/keys.h"

namespace harness {

class InputScript {
 public:
  // `vk` down from frame `first` through frame `last` (inclusive).
  InputScript& Hold(int vk, int first, int last);
  // `vk` down for `frames` frames from `frame` on.
  InputScript& Press(int vk, int frame, int frames = 1);
  // `vk` pressed and released before frame `frame` reads its input.
  InputScript& Tap(int vk, int frame);
  // From `frame` on, joystick 1 reads `state` (nothing = unplugged).
  InputScript& Joystick(int frame, std::optional<plat::JoyInfo> state);

  // Brings the keys (and joystick) to frame `frame`'s state.
  void Apply(int frame);
  // Apply for the frame after the last one applied (0 first).
  void ApplyNext() { Apply(next_); }
  int NextFrame() const { return next_; }
  // The last frame the script says anything about (-1 when empty).
  int LastFrame() const;

  bool Down(int vk, int frame) const;

 private:
  struct Span {
    int vk, first, last;
  };
  std::vector<Span> holds_;
  std::multimap<int, int> taps_;  // frame -> key
  std::map<int, std::optional<plat::JoyInfo>> joystick_;
  std::set<int> keys_;
  int next_ = 0;
};

}  // namespace harness
