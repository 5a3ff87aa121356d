// Everything a headless test of the game needs, set up and torn down by one
// object: a temporary run folder, the test clock, a clean keyboard with a
// test joystick (unplugged unless the script plugs one in), scripted dialogs
// and scripted input, which is applied at the start of every frame (each
// plat::BeginFrame) for the frame's number, counted from 0.
//
// A game-loop driver builds on this: point the game's folders at
// folder.Path(), queue the answers and the input, then run the frames.
#pragma once

#include <cstdint>

#include "support/input_script.h"
#include "support/run_folder.h"
#include "support/scripted_dialogs.h"

namespace harness {

// The test clock for the object's lifetime (see platform/clock.h).
class TestClockScope {
 public:
  explicit TestClockScope(std::uint32_t start = 0, std::uint32_t stepPerRead = 1);
  ~TestClockScope();
  TestClockScope(const TestClockScope&) = delete;
  TestClockScope& operator=(const TestClockScope&) = delete;
};

// A clean keyboard and an unplugged test joystick, restored afterwards.
class KeyboardScope {
 public:
  KeyboardScope();
  ~KeyboardScope();
  KeyboardScope(const KeyboardScope&) = delete;
  KeyboardScope& operator=(const KeyboardScope&) = delete;
};

class Session {
 public:
  explicit Session(std::uint32_t clockStart = 0);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Frames begun so far (the number of the next frame).
  int Frame() const { return frame_; }

  TestClockScope clock;
  KeyboardScope keyboard;
  RunFolder folder;
  ScriptedDialogs dialogs;
  InputScript input;

 private:
  int frame_ = 0;
};

}  // namespace harness
