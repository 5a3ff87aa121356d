/*
 * Gives each rules test a fresh game. SetUp clears every service struct, puts GameState in play,
 * resets results, points the program folder at the fixture's temporary folder and creates the
 * surfaces. The cell helpers read and write WorkMap and BaseMap through CellIndex. Build loads
 * StageMap first, because ResetPlayState, CopyMapToWork and SetupStage each work on the map left
 * by the step before.
 */
#include "setup_stage_fixture.h"

#include <map>

#include "files/paths.h"
#include "files/results.h"
#include "model/stage_model.h"
#include "program/main_loop.h"
#include "rules/setup.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/replay_log.h"
#include "services/screens.h"
#include "services/surfaces.h"
#include "services/wipes.h"

namespace rules_a {

void LoadRows(const TRows& rows) { harness::FillStageMap(rows); }

std::uint8_t Work(int x, int y) { return Stage.WorkMap[CellIndex(x, y)]; }
std::uint8_t Base(int x, int y) { return Stage.BaseMap[CellIndex(x, y)]; }
void SetWork(int x, int y, std::uint8_t code) { Stage.WorkMap[CellIndex(x, y)] = code; }

void StageRulesTest::SetUp() {
  Stage = {};
  MainUnit = {};
  MainUnit.GameState = gsPlay;
  Screens = {};
  ReplayLog = {};
  Input = {};
  Wipes = {};
  ResetResults();
  SetProgramFolder(folder_.Path());
  CreateSurfaces();
  MainUnit.RandomState = 0;
}

void StageRulesTest::TearDown() {
  // Screens is cleared so that hooks a test installs do not outlive it, such as draw hooks that
  // capture the test's locals by reference.
  Screens = {};
  ResetResults();
}

void StageRulesTest::Build(const TRows& rows) {
  LoadRows(rows);
  ResetPlayState();
  CopyMapToWork();
  SetupStage();
}

}  // namespace rules_a
