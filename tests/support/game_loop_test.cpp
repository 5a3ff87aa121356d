/*
 * Drives the game's own frame loops headless. SetUp starts the game, puts placeholder tracks in
 * the run folder, makes a shown window, installs a frame hook and sets the game to start a stage.
 * Each hook call numbers the turn, notes it, applies that turn's scripted input and then runs
 * onTurn. The helpers write cells, player position and the random state straight into the shared
 * Stage and MainUnit.
 */
#include "support/game_loop_test.h"

#include <string>

#include "model/stage_model.h"
#include "platform/clock.h"
#include "program/main_loop.h"
#include "rules/setup.h"
#include "services/main_unit.h"

namespace harness {

void GameLoopTest::SetUp() {
  StartGame();
  // The tracks the sequences ask for exist; the music objects do not, so a
  // request is only checked for its name.
  for (const char* track : {"fun.ogg", "s_select.ogg", "chihei.ogg", "brimax.ogg"})
    session->folder.PutFile(std::string("brimaxogg/") + track, "x");
  windowShown = MakeShownWindow();
  plat::SetFrameHook([this] {
    // The count is read before it goes up, so the first turn is 0.
    const int turn = turns++;
    NoteTurn(turn);
    session->input.Apply(turn);
    if (onTurn) onTurn(turn);
  });
  MainUnit.GameState = gsStartStage;
}

void GameLoopTest::TearDown() { StopGame(); }

void GameLoopTest::BuildStage(const TRows& rows, int stageNo) {
  FillStageMap(rows);
  // Stage numbers are kept in 8 bits.
  Stage.StageNo = static_cast<std::uint8_t>(stageNo);
  ResetPlayState();
  CopyMapToWork();
  SetupStage();
  Stage.CreaturePresent = 0;
  Stage.FrameEventFlags = {};
  // Emptying the channels here means effects played during setup are not reported later.
  TakeEffects();
}

void GameLoopTest::StandPlayerAt(int x, int y, std::uint8_t facing, std::uint8_t side) {
  auto& S = Stage;
  S.PlayerX = static_cast<float>(x);
  S.PlayerY = static_cast<float>(y);
  S.PlayerFacing = facing;
  S.LastSideFacing = side;
  S.PlayerAction = paNone;
  S.ActionFrames = 0;
}

void GameLoopTest::FillBuiltinSlot(int slot, const TRows& rows) {
  auto& map = Stage.BuiltinStages[static_cast<std::size_t>(slot)];
  for (int y = 0; y < MapHeight; ++y)
    for (int x = 0; x < MapWidth; ++x)
      map[CellIndex(x, y)] = TokenCode(rows[static_cast<std::size_t>(y)].substr(static_cast<std::size_t>(2 * x), 2));
}

void GameLoopTest::NextRandomGives(int value) {
  // The search uses the step (37*s + 9) mod 256. Since 37 is odd, every value 0..255 has exactly
  // one s, so only values outside that range fail. For example, value 9 gives s = 0.
  for (int s = 0; s < 256; ++s) {
    if ((37 * s + 9) % 256 == value) {
      MainUnit.RandomState = s;
      return;
    }
  }
  FAIL() << "no state gives " << value;
}

}  // namespace harness
