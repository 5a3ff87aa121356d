// A sound component without a device for the headless game fixtures, with
// all of the game's effects loaded as one short test wave, so that a test
// can see which effects a screen plays.
#pragma once

#include <utility>
#include <vector>

class TSorvel;

namespace harness {

// An effect (1..31) started on a channel (1-7).
struct TPlayedEffect {
  int Effect;
  int Channel;
  bool operator==(const TPlayedEffect&) const = default;
};

// The effects started on channels 1-7 since the last call, in channel
// order; the channels are emptied again.
std::vector<TPlayedEffect> TakePlayedEffects(TSorvel& sound);

// Loads `sound` with no output device and no notification threads (a halt
// becomes an exception), makes it the music's component and fills every
// effect slot with the test wave.
void LoadTestSound(TSorvel& sound);

}  // namespace harness
