/*
 * Builds the frame options and loop shared by the warp, switch and key-door sequences, and brings
 * a walk cycle to its standing frame.
 */
#include "sequences/event_frame.h"

#include "model/stage_model.h"
#include "render/replay_end.h"

TStageFrameOptions EventSequenceFrameOptions(TEventSequence kind) {
  TStageFrameOptions o = SequenceFrameOptions();
  o.Fixed.DoorFlash = kind != esWarp;  // the opening door's flash
  o.Fixed.LadderFacingAlways = kind == esKeyDoor;
  // Only the key door adds a layer: the rings round the door.
  if (kind == esKeyDoor) o.Layer = DrawKeyDoorRings;
  return o;
}

// Fields not set here keep TSequenceLoop's defaults.
TSequenceLoop EventSequenceLoop(const TStageFrameOptions& frame, std::int32_t* counter, std::int32_t escLimit) {
  TSequenceLoop loop;
  loop.Frame = frame;
  loop.Counter = counter;
  loop.EscLimit = escLimit;
  return loop;
}

void RoundWalkFrameToStand() {
  auto& S = Stage;
  if (S.PlayerFacing != fcRight && S.PlayerFacing != fcLeft) return;
  const int rest = S.WalkFrame % 4;
  if (rest == 0) return;
  // Example: WalkFrame 5 gives rest 1 and frame 8, which becomes 0; WalkFrame 2 becomes 4.
  int frame = S.WalkFrame + 4 - rest;
  if (frame == 8) frame = 0;
  S.WalkFrame = static_cast<std::uint8_t>(frame);
}
