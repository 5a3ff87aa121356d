// Builds the built-in stages file from the stage sources:
//   stagebuild <source folder> <output map.dat>
// Refuses (exit status 1, with the file and line) a malformed source or a
// stage that the game would refuse at start-up.
#include <cstdio>
#include <memory>
#include <string>

#include "content/stagebuild/stage_source.h"
#include "files/atomic_write.h"
#include "files/builtin_stages.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: stagebuild <source folder> <output map.dat>\n");
    return 2;
  }
  auto data = std::make_unique<TBuiltinStageData>();
  TSourceError error;
  if (!ReadStageSources(argv[1], *data, error)) {
    std::fprintf(stderr, "stagebuild: %s\n", error.Text().c_str());
    return 1;
  }
  const std::vector<std::uint8_t> file = EncodeMapData(*data);

  // The file must read back as exactly what was built.
  auto check = std::make_unique<TBuiltinStageData>();
  TMapDataCheck fault;
  if (!DecodeMapData(file, *check, &fault) || check->Attrs != data->Attrs) {
    std::fprintf(stderr, "stagebuild: the built file does not read back (slot %d)\n", fault.Slot);
    return 1;
  }
  for (int s = 0; s < BuiltinStagesChecked; ++s) {
    if (check->Stages[static_cast<std::size_t>(s)] != data->Stages[static_cast<std::size_t>(s)]) {
      std::fprintf(stderr, "stagebuild: stage %d does not read back\n", s);
      return 1;
    }
  }
  if (!WriteFileAtomic(argv[2], file.data(), file.size())) {
    std::fprintf(stderr, "stagebuild: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
