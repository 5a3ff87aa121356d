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

TCell PlayerCell() { return {RoundToInt(Stage.PlayerX), RoundToInt(Stage.PlayerY)}; }

std::uint8_t PlayerCellCode(int dx, int dy) {
  const TCell p = PlayerCell();
  return CellCode(p.x + dx, p.y + dy);
}

bool InputWindowOpen() {
  return Stage.ActionFrames == 0 || (Stage.ActionFrames == 8 && PlayerCellCode(0, 1) == tcCloud);
}

void ResetFrontTimerForLift() {
  if (Stage.FrontTimer < 399) Stage.FrontTimer = 0;
}

// The rope ladder in the player's cell starts falling apart when he grabs it.
void GrabRopeLadderHere() {
  auto& S = Stage;
  if (PlayerCellCode(0, 0) != tcRopeLadder) return;
  const TCell p = PlayerCell();
  auto& R = S.RopeLadderObjects;
  for (int i = 1; i <= R.Count && i <= MaxObjects; ++i) {
    if (R.X[i] == p.x && R.Y[i] == p.y) {
      PlaySoundEffect(SoundEffect(SndRopeLadder));
      R.State[i] = 1;
      return;
    }
  }
}

void HandlePlayerInput() {
  const auto& I = Input;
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
