#include "action_fixture.h"

#include <cmath>
#include <map>

#include "actions/action_cells.h"
#include "actions/runner.h"
#include "files/paths.h"
#include "model/stage_model.h"
#include "program/main_loop.h"
#include "rules/contact.h"
#include "rules/pickups.h"
#include "rules/setup.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/replay_log.h"
#include "services/screens.h"
#include "services/surfaces.h"

namespace actions_test {

std::uint8_t Work(int x, int y) { return Stage.WorkMap[CellIndex(x, y)]; }
void SetWork(int x, int y, std::uint8_t code) { Stage.WorkMap[CellIndex(x, y)] = code; }

namespace {

// Rounds with lround, so 9.7 and 9.5 both become 10, because halves round away from zero.
void SnapPlayer() {
  Stage.PlayerX = static_cast<float>(std::lround(Stage.PlayerX));
  Stage.PlayerY = static_cast<float>(std::lround(Stage.PlayerY));
}

}  // namespace

void ActionsTest::SetUp() {
  Stage = {};
  MainUnit = {};
  MainUnit.GameState = gsPlay;
  Screens = {};
  ReplayLog = {};
  Input = {};
  Actions = {};
  SetProgramFolder(folder_.Path());
  CreateSurfaces();
  Actions.SoundObserver = [this](int effect, int channel) { sounds_.push_back({effect, channel}); };
}

void ActionsTest::TearDown() {
  Screens = {};
  Actions = {};
}

void ActionsTest::Build(const TRows& rows) {
  bool hasStart = false;
  // A start token in any row counts. Otherwise one is put at column 1, row 13, so the set-up
  // always finds a start cell.
  for (const std::string& row : rows) hasStart = hasStart || row.find("P>") != std::string::npos;
  TRows withStart = rows;
  if (!hasStart) Put(withStart, 1, 13, "P>");
  harness::FillStageMap(withStart);
  ResetPlayState();
  CopyMapToWork();
  SetupStage();
  // The stage intro clears the start cell.
  for (std::uint8_t& c : Stage.WorkMap)
    if (c == tcStart) c = tcEmpty;
  Stage.CreaturePresent = 0;
  Stage.FrameEventFlags = {};
  Screens = {};
  InstallActionScreens();
  // Stand-ins: the contact check and the pickups only snap the player.
  Screens.UpdatePlayerContact = [this] {
    ++contacts_;
    SnapPlayer();
  };
  Screens.CheckPickupsAndGoal = [this] {
    ++pickups_;
    SnapPlayer();
  };
  Screens.SnapMovableObjects = [] {};
  Screens.ReverseConveyors = [] {};
  Screens.UpdateHiddenCreature = [] {};
  sounds_.clear();
}

void ActionsTest::PlacePlayer(int x, int y, std::uint8_t facing) {
  auto& S = Stage;
  S.PlayerX = static_cast<float>(x);
  S.PlayerY = static_cast<float>(y);
  S.PlayerFacing = facing;
  // Facing values up to fcLeft are kept as the last side facing, and any larger value becomes
  // fcRight.
  S.LastSideFacing = facing <= fcLeft ? facing : static_cast<std::uint8_t>(fcRight);
  S.PlayerAction = paNone;
  S.ActionFrames = 0;
  S.ActionAnim = 0;
  S.WalkFrame = 0;
  S.PlayerPose = 0;
  S.SettleTimer = 0;
}

void ActionsTest::Start(std::uint8_t action, std::uint8_t frames, std::uint8_t anim) {
  Stage.PlayerAction = action;
  Stage.ActionFrames = frames;
  Stage.ActionAnim = anim;
}

void ActionsTest::UseRealRules() {
  Screens.UpdatePlayerContact = [this] {
    ++contacts_;
    UpdatePlayerContact();
  };
  Screens.CheckPickupsAndGoal = [this] {
    ++pickups_;
    CheckPickupsAndGoal();
  };
  Screens.SnapMovableObjects = SnapMovableObjects;
  Screens.ReverseConveyors = ReverseConveyors;
}

void ActionsTest::Step() { RunPlayerAction(); }

// Counts every RunPlayerAction call, including the one that ends the action. With limit 0 nothing
// runs and 0 is returned.
int ActionsTest::RunUntilIdle(int limit) {
  int n = 0;
  while (n < limit) {
    Step();
    ++n;
    if (Stage.PlayerAction == paNone) break;
  }
  return n;
}

}  // namespace actions_test
