// brimax_music <output folder> [track ...]: renders and encodes the named
// tracks (all 27 when none is named) as <folder>/<name>.ogg.
#include <cstdio>
#include <string>
#include <vector>

#include "../sfx/dsp.h"
#include "music.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: brimax_music <output folder> [track ...]\n");
    return 2;
  }
  std::string dir = argv[1];
  std::vector<std::string> names(argv + 2, argv + argc);
  if (names.empty()) names = music::TrackNames();
  for (const std::string& name : names) {
    std::vector<uint8_t> file = music::TrackFile(name);
    if (file.empty()) {
      std::fprintf(stderr, "brimax_music: no track named %s\n", name.c_str());
      return 1;
    }
    std::string path = dir + "/" + name + ".ogg";
    if (!dsp::WriteFile(path, file)) {
      std::fprintf(stderr, "brimax_music: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
