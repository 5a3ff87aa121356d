// brimax_arcpack [-c] out.dat [id=]in1.wav [id=]in2.wav ...
// Packs the files into a sound archive; -c byte-pair encodes every entry.
// An entry is named by its file name unless an ID is given before '='.
#include "content/arcpack/arcpack.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  bool compress = false;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-c" || a == "--compress")
      compress = true;
    else
      args.push_back(a);
  }
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: brimax_arcpack [-c] out.dat [id=]in1.wav [id=]in2.wav ...\n");
    return 2;
  }
  const std::string output = args.front();
  args.erase(args.begin());
  const std::string error = PackMVAFiles(output, args, compress);
  if (!error.empty()) {
    std::fprintf(stderr, "brimax_arcpack: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
