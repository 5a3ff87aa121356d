// brimax_sfx <folder>: writes the 31 sound effects as dataw1.wav .. dataw31.wav.
#include <cstdio>
#include <string>

#include "dsp.h"
#include "effects.h"

// Writes effects 1 to 31 in order as dataw<n>.wav. The folder is not created, and the first failed
// write stops the run, leaving earlier files in place.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: brimax_sfx <output folder>\n");
    return 2;
  }
  std::string dir = argv[1];
  for (int n = 1; n <= sfx::EffectCount; ++n) {
    std::string path = dir + "/dataw" + std::to_string(n) + ".wav";
    if (!dsp::WriteFile(path, sfx::EffectWav(n))) {
      std::fprintf(stderr, "brimax_sfx: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
