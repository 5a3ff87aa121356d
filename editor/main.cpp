// The stage editor: builds, checks, loads and saves stage files.
#include <string>
#include <vector>

#include "editor/editor_form.h"
#include "files/paths.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  SetProgramFolder(plat::ProgramFolder());
  const std::vector<std::string> args(argv + 1, argv + argc);
  return RunEditorProgram(args);
}
