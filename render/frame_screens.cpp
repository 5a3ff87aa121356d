/*
 * Points the screen table's stage-frame hooks at these render functions, so callers reach them
 * through Screens.
 */
#include "render/frame_screens.h"

#include "render/replay_end.h"
#include "render/stage_frame.h"
#include "render/warp_player.h"
#include "services/screens.h"

void InstallStageFrameScreens() {
  Screens.DrawStageFrame = DrawStageFrame;
  Screens.DrawReplayEndFrame = DrawReplayEndFrame;
  Screens.DrawPlayerWarp = DrawPlayerWarp;
}
