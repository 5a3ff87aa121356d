// A sound component without a device for the headless game fixtures, with
// all of the game's effects loaded as one short test wave, so that a test
// can see which effects a screen plays.
#pragma once

class TSorvel;

namespace harness {

// Loads `sound` with no output device and no notification threads (a halt
// becomes an exception), makes it the music's component and fills every
// effect slot with the test wave.
void LoadTestSound(TSorvel& sound);

}  // namespace harness
