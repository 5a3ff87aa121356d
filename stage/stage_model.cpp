/*
 * Holds the single global stage state and loads a built-in stage into both the working cell map
 * and the file-order stage map.
 */
#include "stage/stage_model.h"

TStageState Stage;

void LoadBuiltinStage() {
  const int s = Stage.StageNo;
  // Stage numbers past the built-in slots return at once and leave every map and attribute as it
  // was.
  if (s >= BuiltinStageSlots) return;
  const TCellMap& cells = Stage.BuiltinStages[s];
  for (int x = 0; x < MapWidth; ++x) {
    for (int y = 0; y < MapHeight; ++y) {
      const std::uint8_t v = cells[CellIndex(x, y)];
      Stage.WorkMap[CellIndex(x, y)] = v;
      Stage.StageMap[FileIndex(x, y)] = v;
    }
  }
  for (int k = 0; k < TStageAttr::Count; ++k) Stage.Attr[k] = Stage.BuiltinStageAttrs[k][s];
  // A nonzero override keeps the chosen character instead of the stage's own.
  if (Stage.CharacterOverride == 0) Stage.CharacterNo = Stage.Attr.StageCharacter;
  Stage.StageMaker.clear();
  Stage.StageMakerBytes.fill(0);
  Stage.ReplayPlayer.clear();
  Stage.ReplayPlayerBytes.fill(0);
}

void CopyMapToWork() { Stage.WorkMap = FileMapToCellMap(Stage.StageMap); }
