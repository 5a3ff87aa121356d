/*
 * Runs the player's input sections for one play frame in a fixed order, and installs that frame
 * handler and the object settling into the screen hooks. The sideways and up sections can return
 * false, which ends the frame before every later section and before the direction-delay countdown.
 */
#include "stage/input_frame.h"

#include "shell/draw.h"
#include "shell/input.h"
#include "shell/main_unit.h"
#include "shell/music.h"
#include "shell/screens.h"
#include "stage/input_down.h"
#include "stage/input_idle.h"
#include "stage/input_keys.h"
#include "stage/input_side.h"
#include "stage/input_up.h"
#include "stage/settle.h"
#include "stage/model/stage_model.h"

void HandlePlayerInput() {
  const auto& I = Input;
  // Left and right held together cancel out, so neither sideways section runs.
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
