#include "sequences/event_frame.h"

#include "render/replay_end.h"
#include "render/warp_player.h"
#include "sequences/key_door.h"
#include "sequences/switch_seq.h"
#include "sequences/warp.h"
#include "shell/screens.h"
#include "stage/model/stage_model.h"

TStageFrameOptions EventSequenceFrameOptions(TEventSequence kind) {
  TStageFrameOptions o = SequenceFrameOptions();
  o.Fixed.DoorFlash = kind != esWarp;  // the opening door's flash
  o.Fixed.LadderFacingAlways = kind == esKeyDoor;
  switch (kind) {
    case esWarp:
      o.Fixed.WarpPass = DrawWarpZonesDuringWarp;
      o.AfterMovables = CutStandLaunchesAfterDraw;
      o.Player = ppWarp;
      break;
    case esSwitch:
      o.Fixed.AfterOnOffBlocks = AdvanceOnOffBlocks;
      break;
    case esKeyDoor:
      o.Layer = DrawKeyDoorRings;
      break;
  }
  return o;
}

void DrawEventSequenceFrame(TEventSequence kind) { DrawStage(EventSequenceFrameOptions(kind)); }

TSequenceLoop EventSequenceLoop(TEventSequence kind, std::int32_t* counter,
                                std::int32_t escLimit) {
  TSequenceLoop loop;
  loop.Frame = EventSequenceFrameOptions(kind);
  loop.Counter = counter;
  loop.EscLimit = escLimit;
  return loop;
}

void RoundWalkFrameToStand() {
  auto& S = Stage;
  if (S.PlayerFacing != fcRight && S.PlayerFacing != fcLeft) return;
  const int rest = S.WalkFrame % 4;
  if (rest == 0) return;
  int frame = S.WalkFrame + 4 - rest;
  if (frame == 8) frame = 0;
  S.WalkFrame = static_cast<std::uint8_t>(frame);
}

void InstallEventSequenceScreens() {
  Screens.PlayWarpSequence = PlayWarpSequence;
  Screens.PlaySwitchSequence = PlaySwitchSequence;
  Screens.PlayKeyDoorSequence = PlayKeyDoorSequence;
  Screens.DrawPlayerWarp = DrawPlayerWarp;
}
