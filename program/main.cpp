// The game.
#include <string>
#include <vector>

#include "program/game_screens.h"
#include "program/main_form.h"

int main(int argc, char** argv) {
  // The screen table is filled before start-up; every part reaches the others through it.
  InstallGameScreens();
  std::vector<std::string> args(argv + 1, argv + argc);
  return RunGameProgram(args);
}
