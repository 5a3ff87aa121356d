// Where the game's folders are. Every path is built from the program's
// folder; start-up fills this in, tests point it at a temporary folder.
#pragma once

#include <string>

struct TPathsState {
  std::string ProgramFolder;  // the folder of the running program, ending in '/'
  std::string DataFolder;     // ProgramFolder + "brimaxdata/"
  std::string OggFolder;      // ProgramFolder + "brimaxogg/"
  std::string SaveFolder;     // ProgramFolder + "savedata/"
};

extern TPathsState Paths;

// Sets every folder from the program's folder (a trailing '/' is added).
void SetProgramFolder(const std::string& folder);
