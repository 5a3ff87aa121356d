/*
 * Holds the one global stage state and the routines that fill it from a built-in stage or from the
 * file map, and reset its object tables between stages.
 */
#include "model/stage_model.h"

TStageState Stage;

// A StageNo at or above BuiltinStageSlots returns with Stage unchanged.
void LoadBuiltinStage() {
  const int s = Stage.StageNo;
  if (s >= BuiltinStageSlots) return;
  const TCellMap& cells = Stage.BuiltinStages[s];
  for (int x = 0; x < MapWidth; ++x) {
    for (int y = 0; y < MapHeight; ++y) {
      // The same code goes to two layouts: WorkMap is addressed by CellIndex and StageMap by
      // FileIndex.
      const std::uint8_t v = cells[CellIndex(x, y)];
      Stage.WorkMap[CellIndex(x, y)] = v;
      Stage.StageMap[FileIndex(x, y)] = v;
    }
  }
  // The attribute tables are stored attribute-first, so attribute k of slot s is read as
  // BuiltinStageAttrs[k][s].
  for (int k = 0; k < TStageAttr::Count; ++k) Stage.Attr[k] = Stage.BuiltinStageAttrs[k][s];
  if (Stage.CharacterOverride == 0) Stage.CharacterNo = Stage.Attr.StageCharacter;
  Stage.StageMaker.clear();
  Stage.StageMakerBytes.fill(0);
  Stage.ReplayPlayer.clear();
  Stage.ReplayPlayerBytes.fill(0);
}

// Replaces all of WorkMap with the converted file map.
void CopyMapToWork() { Stage.WorkMap = FileMapToCellMap(Stage.StageMap); }

void ClearObjectCounts() {
  auto& S = Stage;
  S.BalloonObjects.Count = 0;
  S.JumpStandObjects.Count = 0;
  S.OneShotStandObjects.Count = 0;
  S.SwitchObjects.Count = 0;
  S.ConveyorReverserObjects.Count = 0;
  S.LiftObjects.Count = 0;
  S.KeyObjects.Count = 0;
  S.KeyDoorObjects.Count = 0;
  S.MagicBallObjects.Count = 0;
  S.GateObjects.Count = 0;
  S.BarrierObjects.Count = 0;
  S.ConveyorRightObjects.Count = 0;
  S.ConveyorLeftObjects.Count = 0;
  S.CloudObjects.Count = 0;
  S.OnOffBlockObjects.Count = 0;
  S.RopeLadderObjects.Count = 0;
  S.WarpObjects.Count = 0;
  S.UpdraftObjects.Count = 0;
  S.HandleObjects.Count = 0;
  S.InertWarpObjects.Count = 0;
}

void ClearMovableCounts() {
  // Kinds 0-4 reach each of the five movable tables once through MovableTable.
  for (int kind = 0; kind < MovableKindCount; ++kind) MovableTable(kind).Count = 0;
  Stage.MagicBallsTaken = 0;
  Stage.MagicBallTotal = 0;
}

void ClearObjectSlotBytes() {
  auto& S = Stage;
  // OnOffBlocked, LiftType and the movable tables' State, FallTimer and LandTimer are not in this
  // list and keep their values.
  for (TSlotBytes* b : {&S.JumpStandObjects.StandPhase, &S.OneShotStandObjects.StandPhase,
                        &S.OneShotStandObjects.StandSpent, &S.OneShotStandObjects.PopFrame, &S.SwitchObjects.SwitchIsA,
                        &S.ConveyorReverserObjects.ReverserFlash, &S.KeyObjects.State, &S.KeyDoorObjects.State,
                        &S.MagicBallObjects.State, &S.GateObjects.State, &S.OnOffBlockObjects.State,
                        &S.RopeLadderObjects.State, &S.CloudObjects.CloudPressed, &S.LiftObjects.LiftMotion})
    b->fill(0);
}

TMovableTable& MovableTable(int kind) {
  switch (kind) {
    case mkBalloon: return Stage.BalloonObjects;
    case mkJumpStand: return Stage.JumpStandObjects;
    case mkOneShotStand: return Stage.OneShotStandObjects;
    case mkSwitch: return Stage.SwitchObjects;
    // Any kind other than the first four, mkReverser or otherwise, gets the reverser table.
    default: return Stage.ConveyorReverserObjects;
  }
}
