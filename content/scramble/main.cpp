// brimax_scramble <in.bmp> <out.dat>: stores an 8-bit picture the way the
// game reads it. brimax_scramble --decode <in.dat> <out.bmp> restores one
// for review.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "content/scramble/scramble.h"
#include "files/atomic_write.h"

// Reads the whole input, converts it with ScrambleBmpFile, and writes the result. It exits with 2
// on bad usage, 1 on any read, conversion or write failure, and 0 otherwise.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  bool decode = false;
  // "--decode" is recognised only as the first argument. It is removed so that exactly the input
  // and output paths remain.
  if (!args.empty() && args[0] == "--decode") {
    decode = true;
    args.erase(args.begin());
  }
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: brimax_scramble [--decode] <in> <out>\n");
    return 2;
  }
  std::ifstream in(args[0], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "brimax_scramble: cannot read %s\n", args[0].c_str());
    return 1;
  }
  // The stream is binary, so every byte reaches the BMP reader unchanged, including carriage
  // returns.
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::uint8_t> out;
  std::string error;
  if (!ScrambleBmpFile(bytes, out, decode, error)) {
    std::fprintf(stderr, "brimax_scramble: %s: %s\n", args[0].c_str(), error.c_str());
    return 1;
  }
  // Nothing is written unless reading and conversion both succeeded.
  if (!WriteFileAtomic(args[1], out.data(), out.size())) {
    std::fprintf(stderr, "brimax_scramble: cannot write %s\n", args[1].c_str());
    return 1;
  }
  return 0;
}
