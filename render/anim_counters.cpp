/*
 * Steps every stage animation counter by one drawn frame. A shared frame counter n in MainUnit
 * picks which sprite cycles advance this frame by its remainder, so each cycle moves once every k
 * frames, with some periods set by the stage's attribute variants.
 */
#include "render/anim_counters.h"

#include <cstdint>

#include "model/stage_model.h"
#include "services/main_unit.h"

namespace {

// Adds 1 and wraps past the last frame.
void Advance(std::uint8_t& frame, int last) { frame = frame >= last ? 0 : frame + 1; }

}  // namespace

void TickAnimationCounters() {
  auto& S = Stage;
  const auto& A = S.Attr;

  // BarrierFlicker runs 0-91; DrawBarrierPicture shows flicker frames only for 80-91.
  S.BarrierFlicker = S.BarrierFlicker >= 91 ? 0 : S.BarrierFlicker + 1;
  const std::int32_t n = ++MainUnit.FrameCounter;

  if (n % 6 == 5) Advance(S.WarpAnimFrame, 3);
  if (n % 8 == 7) Advance(S.ItemAnimFrame, 3);
  if (A.KeyVariant == 2) {
    if (n % 10 == 9) Advance(S.KeyAnimFrame, 3);
  } else if (n % 8 == 7) {
    Advance(S.KeyAnimFrame, 3);
  }
  if (n % 6 == 5) Advance(S.GoalAnimFrame, 7);
  if (n % 6 == 5) Advance(S.InertWarpAnimFrame, 5);

  // The handle sprite turns only while the player works a lift or a handle;
  // otherwise it keeps its last frame.
  if (S.PlayerAction == paLiftControl || S.PlayerAction == paHandleTurn)
    S.HandleAnimCounter = (S.HandleAnimCounter + 1) % 49;
  else
    S.HandleAnimCounter = 0;
  // The counter runs 0-48, so the toggle flips at 6, 13, …, 48: once every seven frames while
  // turning.
  if (S.HandleAnimCounter % 7 == 6) Advance(S.HandleAnimToggle, 1);

  if (A.UpdraftVariant <= 1) {
    if (n % 6 == 5) Advance(S.UpdraftAnimFrame, 3);
  } else if (n % 5 == 4) {
    Advance(S.UpdraftAnimFrame, 3);
  }

  if (A.SwitchVariant == 1) {
    if (n % 6 == 5) Advance(S.SwitchAnimFrame, 3);
  } else if (n % 8 == 7) {
    Advance(S.SwitchAnimFrame, 1);
  }

  if (A.ConveyorVariant == 0) {
    if (n % 6 == 5) Advance(S.ConveyorAnimFrame, 3);
  } else if (A.ConveyorVariant == 3 || A.ConveyorVariant == 4) {
    if (n % 3 == 2) Advance(S.ConveyorAnimFrame, 3);
  } else if (n % 4 == 3) {
    Advance(S.ConveyorAnimFrame, 3);
  }

  // 480 is a multiple of every period used (3, 4, 5, 6, 8, 10), so treating 480 as 0 keeps each
  // cycle's rhythm unbroken.
  if (MainUnit.FrameCounter >= 480) MainUnit.FrameCounter = 0;
}
