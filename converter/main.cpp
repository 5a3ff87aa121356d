// The replay converter: turns a recorded replay into a stage file.
#include <string>
#include <vector>

#include "converter/converter_form.h"
#include "files/paths.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  SetProgramFolder(plat::ProgramFolder());
  const std::vector<std::string> args(argv + 1, argv + argc);
  return RunConverterProgram(args);
}
