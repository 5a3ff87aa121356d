// The game.
#include <string>
#include <vector>

#include "actions/runner.h"
#include "clear/banners2.h"
#include "clear/clear_screens.h"
#include "clear/goal14.h"
#include "frontend/ending.h"
#include "frontend/stage_select.h"
#include "frontend/title_menu.h"
#include "render/player_sprite.h"
#include "render/stage_frame.h"
#include "render/static_layer.h"
#include "sequences/event_frame.h"
#include "sequences/intro.h"
#include "shell/main_form.h"
#include "shell/pause_menu.h"
#include "shell/replay_writer.h"
#include "stage/input_frame.h"
#include "stage/setup.h"

namespace {

// Every part of the game reaches the screens and services of the others
// through one table; the program fills it before start-up.
void InstallGameScreens() {
  InstallStageRulesScreens();
  InstallPlayInputScreens();
  InstallActionScreens();
  InstallStaticRenderScreens();
  InstallPlayerSpriteScreens();
  InstallStageFrameScreens();
  InstallIntroSequenceScreens();
  InstallEventSequenceScreens();
  InstallTitleScreens();
  InstallEndingScreens();
  InstallSelectScreens();
  InstallClearScreens();
  InstallClear23Screens();
  InstallClear14Screens();
  InstallPauseScreens();
  InstallClearFilesScreens();
}

}  // namespace

int main(int argc, char** argv) {
  InstallGameScreens();
  std::vector<std::string> args(argv + 1, argv + argc);
  return RunGameProgram(args);
}
