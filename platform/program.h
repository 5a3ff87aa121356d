// Where the running program lives, for building the paths of its files.
#pragma once

#include <string>

namespace plat {

// The full path of the running program file ("" when it cannot be found).
std::string ProgramPath();

// The folder of the running program, ending in '/' ("./" when unknown).
std::string ProgramFolder();

}  // namespace plat
