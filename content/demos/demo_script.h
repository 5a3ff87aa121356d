// Demonstration plays as text: which stage, then runs of held keys, one run
// a line ("R 8" holds Right for 8 frames, "RZ 1" Right and Z for one frame,
// ". 12" nothing for 12 frames). Frames count from the first frame of play.
// The same scripts drive the headless plays of the game's own tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The key bits of one frame, as the replay log stores them.
inline constexpr std::uint8_t kDemoLeft = 1;
inline constexpr std::uint8_t kDemoRight = 2;
inline constexpr std::uint8_t kDemoUp = 4;
inline constexpr std::uint8_t kDemoDown = 8;
inline constexpr std::uint8_t kDemoZ = 16;
inline constexpr std::uint8_t kDemoX = 32;
inline constexpr std::uint8_t kDemoShift = 64;

struct TDemoScript {
  int StageNo = -1;                  // built-in stage 0-54
  std::vector<std::uint8_t> Frames;  // the keys held in each frame of play
};

// Reads a script. Lines: "# ..." comments, blank lines, "stage N", then
// "<keys> <frames>" where keys is "." or letters of L R U D Z X S (S is
// Shift); "expect ..." lines are left to the checks that read them. False
// with a message naming the line when the text is not a valid script.
bool ParseDemoScript(const std::string& text, TDemoScript& out, std::string& error);
bool ReadDemoScript(const std::string& path, TDemoScript& out, std::string& error);

// Brings the keyboard to `mask` (key changes injected as real key events).
void SetDemoKeys(std::uint8_t mask);

// Feeds a script into the game, one frame at a time, from the frame hook:
// the script's frame 0 is the first frame that begins in play; until then
// and after the script has run out `Idle(n)` gives the keys (n counts the
// frames since the script ran out, or -1 before play).
class TScriptFeeder {
 public:
  explicit TScriptFeeder(const TDemoScript& script) : script_(script) {}
  // Call at the start of every frame (plat::SetFrameHook).
  void OnFrame();
  // Frames of the script fed so far.
  int Fed() const { return fed_; }
  bool RunOut() const { return fed_ >= static_cast<int>(script_.Frames.size()); }
  int FramesSeen() const { return frames_; }

  std::function<std::uint8_t(int)> Idle;

 private:
  const TDemoScript& script_;
  bool started_ = false;
  int fed_ = 0;
  int after_ = 0;
  int frames_ = 0;
};

// How a scripted play ended.
struct TScriptPlay {
  bool Cleared = false;  // the stage was cleared and handed over
  int Frames = 0;        // frames begun, nested loops included
  int PlayFrames = 0;    // frames of the script fed
  // Frames of the script fed when the goal was reached (the frame that
  // reached it included), -1 when it was not. The clear sequence that
  // follows goes on taking the script's frames, so PlayFrames alone does
  // not tell whether the goal came on the script's last frame.
  int GoalFrame = -1;
};

// Plays built-in stage script.StageNo from its start on the game as start-up
// left it (screens installed): the start-stage step, the intro, play on the
// script's keys, then `idle` keys until the clear hands over to the next
// stage (or the game leaves play some other way), at most `maxFrames`
// frames. `trace(feeder)` runs after each frame of the main loop.
TScriptPlay PlayScript(const TDemoScript& script, int maxFrames, const std::function<std::uint8_t(int)>& idle,
                       const std::function<void(const TScriptFeeder&)>& trace = nullptr);
