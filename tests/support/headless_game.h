// The headless game every screen test starts from: the game's modules at
// their start values, a session (test clock at 1000, scripted keys and
// dialogs) whose run folder is the program's folder, the surfaces with the
// plain shade strip, and a sound component whose effects can be told
// apart. A fixture adds the sheets and the frame hook its screens need and
// makes the game window when its loops must not be suspended.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "media/sorvel.h"
#include "model/stage_types.h"
#include "support/session.h"

namespace harness {

bool MakeShownWindow();

class HeadlessGame {
 protected:
  void StartGame();
  // Takes the frame hook off, resets the modules again and ends the session.
  void StopGame();
  static bool MakeShownWindow() { return harness::MakeShownWindow(); }
  // Effects (1..31) started on channels 1-7 since the last call, in channel
  // order; the channels are emptied.
  std::vector<int> TakeEffects();
  // The effect (1..31) on channel `channel` now, 0 when none.
  int EffectOn(int channel) const;
  // The effect PlaySoundEffect played last (channels 1-3 in turn).
  int LastEffect() const;

 public:
  std::unique_ptr<Session> session;
  TSorvel sound;
  bool windowShown = false;
};

// The game window created, shown and active, as start-up leaves it, so that
// frame loops are not suspended; false when none can be made here.
bool MakeShownWindow();

// The shade strip with tile k keeping every bit but bit k, so that a test
// can tell which tile darkened a pixel.
void MarkShadeStrip();
// Blank sheets of the pause menu's cursor, labels and panel at their sizes.
void MakePauseMenuSheets();
// A valid map: block border, the start at (2, 13) and the goal at (17, 13)
// on the floor row, nothing else.
TFileMap StartGoalMap();
// StartGoalMap with `marker` in the interior cell (10, 5) so that maps can
// be told apart.
TFileMap MakeMap(std::uint8_t marker);

}  // namespace harness
