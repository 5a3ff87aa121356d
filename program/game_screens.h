// Fills the screen table with every part of the game. Each part reaches the
// screens and services of the others through that table; the game program,
// and the tools and tests that run the whole game, fill it before start-up.
// Only a program that links every part of the game includes this.
#pragma once

#include "actions/runner.h"
#include "clear/clear_screens.h"
#include "frontend/ending.h"
#include "frontend/stage_select.h"
#include "frontend/title_menu.h"
#include "render/frame_screens.h"
#include "render/player_sprite.h"
#include "render/stage_frame.h"
#include "render/static_screens.h"
#include "rules/input_frame.h"
#include "rules/setup.h"
#include "sequences/event_screens.h"
#include "sequences/intro.h"
#include "services/pause_menu.h"
#include "services/replay_writer.h"

inline void InstallGameScreens() {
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
  // The clear sequences: character 0's entry first, then the entries of the
  // other characters, each passing the rest on to the one before.
  InstallClearScreens();
  InstallPauseScreens();
  InstallClearFilesScreens();
}
