/*
 * Reads key-run demo scripts and plays one through the real main loop by pressing and releasing
 * keys frame by frame. ParseDemoScript turns the text into one key mask per frame after a single
 * stage line; PlayScript starts that stage and installs a frame hook calling
 * TScriptFeeder::OnFrame, which feeds the idle function until play begins, then the script's
 * masks, then the idle function again. PlayScript removes the hook, restores the clear callback
 * and releases the keys before it returns.
 */
#include "content/demos/demo_script.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "model/stage_model.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "program/main_loop.h"
#include "services/main_unit.h"
#include "services/screens.h"

namespace {

// Longest run a single line may ask for, in frames.
constexpr int kMaxRun = 30000;

struct TKeyName {
  char Letter;
  std::uint8_t Bit;
  int Vk;
};
const TKeyName kKeys[] = {
    {'L', kDemoLeft, plat::vk::Left},   {'R', kDemoRight, plat::vk::Right}, {'U', kDemoUp, plat::vk::Up},
    {'D', kDemoDown, plat::vk::Down},   {'Z', kDemoZ, plat::vk::Z},         {'X', kDemoX, plat::vk::X},
    {'S', kDemoShift, plat::vk::Shift},
};

// "." is one key set with no key down; otherwise each letter must be known and used once, so "LZ"
// gives Left|Z and "LL" fails.
bool ParseKeys(const std::string& word, std::uint8_t& mask) {
  mask = 0;
  if (word == ".") return true;
  for (char c : word) {
    bool known = false;
    for (const TKeyName& k : kKeys)
      if (c == k.Letter) {
        if (mask & k.Bit) return false;  // a key named twice
        mask |= k.Bit;
        known = true;
      }
    if (!known) return false;
  }
  return !word.empty();
}

}  // namespace

bool ParseDemoScript(const std::string& text, TDemoScript& out, std::string& error) {
  // Starts from a fresh script and reads a negative StageNo as no stage line yet.
  out = TDemoScript{};
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  auto fail = [&](const std::string& what) {
    error = "line " + std::to_string(lineNo) + ": " + what;
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    // Drops the carriage return of CRLF files.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string first;
    if (!(words >> first) || first[0] == '#') continue;
    // What a check expects of the play ("expect player 3,11"): for the
    // checks that play the script, not keys.
    if (first == "expect") continue;
    long long value = 0;
    std::string rest;
    // Every other line is a word and exactly one integer.
    if (!(words >> value) || (words >> rest)) return fail("expected a name and one number");
    if (first == "stage") {
      if (out.StageNo >= 0) return fail("a second stage line");
      if (value < 0 || value > 54) return fail("stage out of range 0-54");
      out.StageNo = static_cast<int>(value);
      continue;
    }
    if (out.StageNo < 0) return fail("key runs before the stage line");
    std::uint8_t mask = 0;
    if (!ParseKeys(first, mask)) return fail("unknown keys \"" + first + "\"");
    if (value < 1 || value > kMaxRun) return fail("run out of range 1-30000");
    // The whole script is held to 200000 frames; "LZ 3" appends three frames of Left|Z.
    if (out.Frames.size() + static_cast<std::size_t>(value) > 200000) return fail("script too long");
    out.Frames.insert(out.Frames.end(), static_cast<std::size_t>(value), mask);
  }
  if (out.StageNo < 0) return fail("no stage line");
  return true;
}

bool ReadDemoScript(const std::string& path, TDemoScript& out, std::string& error) {
  // Binary mode leaves line endings to the parser.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!ParseDemoScript(text, out, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

void SetDemoKeys(std::uint8_t mask) {
  for (const TKeyName& k : kKeys) {
    const bool want = (mask & k.Bit) != 0;
    // Injects only keys whose state differs, so a key held across frames is not pressed again.
    if (want != plat::KeyIsDown(k.Vk)) plat::InjectKey(k.Vk, want);
  }
}

// Called once per frame by the hook. Before the game first reaches gsPlay Idle gets -1; once the
// script has run out it gets 0, 1, 2, ... counting idle frames; without Idle no key is down.
void TScriptFeeder::OnFrame() {
  ++frames_;
  if (!started_ && MainUnit.GameState == gsPlay) started_ = true;
  std::uint8_t mask = 0;
  if (!started_) {
    mask = Idle ? Idle(-1) : 0;
  } else if (!RunOut()) {
    mask = script_.Frames[static_cast<std::size_t>(fed_++)];
  } else {
    mask = Idle ? Idle(after_++) : 0;
  }
  SetDemoKeys(mask);
}

TScriptPlay PlayScript(const TDemoScript& script, int maxFrames, const std::function<std::uint8_t(int)>& idle,
                       const std::function<void(const TScriptFeeder&)>& trace) {
  TScriptFeeder feeder(script);
  feeder.Idle = idle;
  // The hook holds feeder by reference, so it must be removed before feeder goes out of scope.
  plat::SetFrameHook([&feeder] { feeder.OnFrame(); });
  auto& M = MainUnit;
  const std::uint8_t stageNo = static_cast<std::uint8_t>(script.StageNo);
  Stage.StageNo = stageNo;
  M.GameState = gsStartStage;
  TScriptPlay result;
  // The goal starts the character's clear sequence: note how far the
  // script had got.
  const std::function<void(int)> clear = Screens.RunStageClear;
  // Wrapped only when a clear callback is set; GoalFrame keeps the number of script frames fed at
  // the first clear.
  if (clear)
    Screens.RunStageClear = [&clear, &result, &feeder](int character) {
      if (result.GoalFrame < 0) result.GoalFrame = feeder.Fed();
      clear(character);
    };
  while (feeder.FramesSeen() < maxFrames && M.QuitRequested == 0) {
    RunOneFrame();
    if (trace) trace(feeder);
    // A changed stage number means the stage was cleared and another began.
    if (Stage.StageNo != stageNo) {
      result.Cleared = true;
      break;
    }
    if (M.GameState != gsStartStage && M.GameState != gsStageIntro && M.GameState != gsPlay) break;
  }
  plat::SetFrameHook(nullptr);
  if (clear) Screens.RunStageClear = clear;
  // Releases any key the script or idle function left down.
  SetDemoKeys(0);
  result.Frames = feeder.FramesSeen();
  result.PlayFrames = feeder.Fed();
  return result;
}
