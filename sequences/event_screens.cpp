/*
 * Maps each sequence kind to the stage drawing with its frame options, and puts the sequences'
 * entry points in the screen table.
 */
#include "sequences/event_screens.h"

#include "render/warp_player.h"
#include "sequences/key_door.h"
#include "sequences/switch_seq.h"
#include "sequences/warp.h"
#include "services/screens.h"

void DrawEventSequenceFrame(TEventSequence kind) {
  switch (kind) {
    // The warp and the switch have their own option builders; the key door uses the shared one.
    case esWarp: DrawStage(WarpFrameOptions()); break;
    case esSwitch: DrawStage(SwitchFrameOptions()); break;
    case esKeyDoor: DrawStage(EventSequenceFrameOptions(esKeyDoor)); break;
  }
}

void InstallEventSequenceScreens() {
  Screens.PlayWarpSequence = PlayWarpSequence;
  Screens.PlaySwitchSequence = PlaySwitchSequence;
  Screens.PlayKeyDoorSequence = PlayKeyDoorSequence;
  // The warp's player drawing is installed alongside the three sequences.
  Screens.DrawPlayerWarp = DrawPlayerWarp;
}
