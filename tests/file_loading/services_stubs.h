// What the file loader's tests see of the game's services around it.
#pragma once

#include <vector>

struct TServiceCalls {
  int ResetPlayState = 0;
  int KeepMusicLooping = 0;
  std::vector<int> WaitMs;
};
extern TServiceCalls ServiceCalls;
