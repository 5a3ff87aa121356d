/*
 * Finds the player's cell by rounding his float position and reads map codes relative to it; the
 * lift-key input window and the rope-ladder grab are worked out from that cell.
 */
#include "rules/input_shared.h"

#include "model/stage_model.h"
#include "services/draw.h"
#include "services/music.h"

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
    // Only the first rope ladder at the player's cell has its State set to 1.
    if (R.X[i] == p.x && R.Y[i] == p.y) {
      PlaySoundEffect(SoundEffect(SndRopeLadder));
      R.State[i] = 1;
      return;
    }
  }
}
