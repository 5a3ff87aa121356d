// brimax_art <bmp-folder> [--png <folder>]: draws every picture of the game
// and writes each sheet as an 8-bit BMP (<name>.bmp) into the first folder;
// with --png also a review picture of each sheet with its regions outlined
// (--zoom N enlarges them, --only NAME limits them to one sheet).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/art/sheets.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string bmpDir, pngDir, only;
  int zoom = 1;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--png" && i + 1 < args.size())
      pngDir = args[++i];
    else if (args[i] == "--zoom" && i + 1 < args.size())
      zoom = std::atoi(args[++i].c_str());
    else if (args[i] == "--only" && i + 1 < args.size())
      only = args[++i];
    else if (bmpDir.empty())
      bmpDir = args[i];
    else
      bmpDir.clear(), i = args.size();
  }
  if (bmpDir.empty()) {
    std::fprintf(stderr, "usage: brimax_art <bmp-folder> [--png <folder>]\n");
    return 2;
  }
  const auto& sheets = art::Sheets();
  std::vector<art::Image> images = art::ComposeAll();
  for (std::size_t s = 0; s < sheets.size(); ++s) {
    std::string bmp = bmpDir + "/" + sheets[s].name + ".bmp";
    if (!art::WriteFile(bmp, art::EncodeBmp8(art::Quantise(images[s])))) {
      std::fprintf(stderr, "brimax_art: cannot write %s\n", bmp.c_str());
      return 1;
    }
    if (!pngDir.empty() && (only.empty() || only == sheets[s].name)) {
      std::string png = pngDir + "/" + sheets[s].name + ".png";
      if (!art::WriteReviewPng(png, images[s], int(s), zoom)) {
        std::fprintf(stderr, "brimax_art: cannot write %s\n", png.c_str());
        return 1;
      }
    }
  }
  return 0;
}
