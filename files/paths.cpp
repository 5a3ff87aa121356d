/*
 * Holds the single global folder set; SetProgramFolder derives every other folder from the
 * program's folder.
 */
#include "files/paths.h"

TPathsState Paths;

void SetProgramFolder(const std::string& folder) {
  std::string f = folder;
  if (f.empty() || f.back() != '/') f += '/';
  Paths.ProgramFolder = f;
  Paths.DataFolder = f + "brimaxdata/";
  Paths.OggFolder = f + "brimaxogg/";
  Paths.SaveFolder = f + "savedata/";
}
