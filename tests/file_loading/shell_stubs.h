// What the file loader's tests see of the game shell around it.
#pragma once

#include <vector>

struct TShellCalls {
  int ResetPlayState = 0;
  int KeepMusicLooping = 0;
  std::vector<int> WaitMs;
};
extern TShellCalls ShellCalls;
