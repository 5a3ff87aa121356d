/*
 * Runs one frame of play input in a fixed order: the sideways and up handlers can end the frame
 * early by returning false, and the later sections then handle down, jump, lift and use keys, the
 * idle counters and pause.
 */
#include "rules/input_frame.h"

#include "model/stage_model.h"
#include "rules/input_down.h"
#include "rules/input_idle.h"
#include "rules/input_keys.h"
#include "rules/input_side.h"
#include "rules/input_up.h"
#include "rules/settle.h"
#include "services/draw.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/screens.h"

void HandlePlayerInput() {
  const auto& I = Input;
  // Left and right held together cancel each other, so neither handler runs.
  if (I.InputLeft != 0 && I.InputRight == 0) {
    if (!HandleSideInput(-1)) return;
  }
  if (I.InputRight != 0 && I.InputLeft == 0) {
    if (!HandleSideInput(1)) return;
  }
  ClearBlockedJumpDrift();
  if (I.InputUp != 0) {
    if (!HandleUpInput()) return;
  }
  ReleaseWarpLock();
  if (I.InputDown != 0 && I.InputUp == 0) HandleDownInput();
  HandleJumpKey();
  HandleLiftStartKeys();
  HandleUseKey();
  HandleLiftLeaveKeys();
  UpdateIdleCounter();
  ApplyIdleResets();
  UpdateFrontCounter();
  HandlePauseKey();
  if (Stage.DirectionDelay > 0) Stage.DirectionDelay -= 1;
}

void InstallPlayInputScreens() {
  Screens.HandlePlayerInput = HandlePlayerInput;
  Screens.SettleObjects = SettleObjects;
}
