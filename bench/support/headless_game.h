// The whole game run headless for measurements and long runs: a program
// folder of its own in /tmp holding the built game data (linked, not
// copied), the test clock or the real one, message boxes answered OK and
// counted, every screen of the game installed and the real start-up.
//
// The frame hook (plat::BeginFrame) of every frame loop, nested or not, is
// the place to count and time frames: OnFrame is called there.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace headless {

// Every module of the game back to its start values (the form and its
// components torn down first).
void ResetGameModules();

// The folder of the running program (the build folder), ending in '/'.
std::string BuildFolder();

// The demonstration plays the build made ("dmply1.dat" ... in the data
// folder), as indices for DemoFileName; none when the build made none.
std::vector<int> BuiltDemos();

struct TRunOptions {
  bool testClock = true;  // false: the real clock and real waits
  bool sound = true;      // the sound component, the music and the effects
  // With the test clock: the sound is mixed as the test clock moves, at the
  // start of each frame, instead of by a device on the real clock. The title
  // waits for its music to end before a demo: so it waits as many frames in
  // every build, however fast.
  bool soundOnTestClock = false;
};

class GameRun {
 public:
  explicit GameRun(const TRunOptions& options = {});
  ~GameRun();
  GameRun(const GameRun&) = delete;
  GameRun& operator=(const GameRun&) = delete;

  // The real start-up without entering the frame loop; false when it took
  // the fatal path.
  bool Start();
  // The game's own frame loop until a quit is requested.
  void RunLoop();

  const std::string& Folder() const { return folder_; }
  // Messages the game showed (caption and text), in order.
  const std::vector<std::string>& Messages() const;
  // Called at the start of every frame of every frame loop.
  std::function<void()> OnFrame;

 private:
  // Mixes the sound for the test-clock time since the last call.
  void AdvanceSound();

  std::string folder_;
  TRunOptions options_;
  bool started_ = false;
  std::uint32_t soundMs_ = 0;  // test-clock time mixed up to
  bool soundClockSet_ = false;
  double soundFramesOwed_ = 0;  // sample frames not yet mixed (a fraction)
};

// Plays demo n as the title screen starts it, to its return to the title;
// false when it did not start or did not come back within `frameCap` frames.
bool PlayDemo(int n, int frameCap = 40000);

// Resident memory of the process in kilobytes: now (VmRSS) and the peak so
// far (VmHWM).
long ResidentKb();
long PeakResidentKb();
// The part of the resident memory that is the process's own (heap, stacks),
// without the pages of files it maps (program code, libraries, fonts).
long AnonResidentKb();

}  // namespace headless
