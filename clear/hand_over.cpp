/*
 * Leaves the stage after a clear banner. HandOverAfterClear zeroes the character's position, sets
 * the key latch and picks the next screen by stage number: the file-stage screen, the ending after
 * the last main or extra stage, or the next built-in stage. Each path wipes out instantly and
 * waits a hold time chosen by character. The replay frame is reset afterwards.
 */
#include "clear/hand_over.h"

#include <string>

#include "files/progress.h"
#include "files/settings.h"
#include "model/stage_model.h"
#include "rules/setup.h"
#include "services/frame.h"
#include "services/game_saves.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/replay_log.h"
#include "services/replay_writer.h"
#include "services/screens.h"
#include "services/wipes.h"
#include "services/write_back.h"

namespace {

// What the file-stage screen needs cleared of the play state (the whole
// reset is left to the next start of a stage).
void ClearPlayForFileStage() {
  auto& S = Stage;
  S.KeyCount = 0;
  S.StandLaunched = 0;
  S.CarryFlag = 0;
  S.BalloonObjects.Count = 0;
  S.JumpStandObjects.Count = 0;
  S.KeyObjects.Count = 0;
  S.BarrierObjects.Count = 0;
  S.KeyDoorObjects.Count = 0;
  S.MagicBallObjects.Count = 0;
  S.GateObjects.Count = 0;
  S.ConveyorRightObjects.Count = 0;
  S.ConveyorLeftObjects.Count = 0;
  S.CloudObjects.Count = 0;
  S.MagicBallsTaken = 0;
  S.MagicBallTotal = 0;
  S.ReplayCert = 0;
  // Zeroes the object states as well as the counts.
  S.KeyObjects.State.fill(0);
  S.KeyDoorObjects.State.fill(0);
  S.MagicBallObjects.State.fill(0);
  S.GateObjects.State.fill(0);
  S.CloudObjects.CloudPressed.fill(0);
  S.JumpStandObjects.StandPhase.fill(0);
  S.BarriersGone = 0;
  S.WarpAnimFrame = 0;
  S.ItemAnimFrame = 0;
  S.KeyAnimFrame = 0;
  S.GoalAnimFrame = 0;
  S.BarrierFlicker = 0;
}

// Asks about recording a replay only in normal play with ReplayAskOption 0.
bool AskAfterBuiltinStage() { return MainUnit.PlayMode == pmNormal && Settings.ReplayAskOption == 0; }

void ToFileStageScreen(int holdMs) {
  auto& M = MainUnit;
  // Written back before GameState changes.
  WriteBackStageFile();
  M.GameState = gsFileStage;
  M.PauseMenuOpen = 0;
  M.MenuCursor = 0;
  M.FrameCounter = 0;
  M.MenuFrame = 0;
  M.StageMenuCursor = 0;
  M.PickerDigit = 1;
  ClearPlayForFileStage();
  WipeOutInstant();
  CopyMapToWork();
  WaitMs(holdMs);
  PlayMusic(StageSelectTrack);
}

void ToEnding(int holdMs) {
  auto& M = MainUnit;
  auto& S = Stage;
  // Keeps the cleared stage's number; StageNo is raised before SaveStageCleared runs. The uint8_t
  // wraps 255 to 0.
  M.SavedStageNo = S.StageNo;
  S.StageNo = static_cast<std::uint8_t>(S.StageNo + 1);
  WipeOutInstant();
  SaveStageCleared();
  // Asks before ResetPlayState.
  if (AskAfterBuiltinStage()) AskRecordReplay();
  ResetPlayState();
  WaitMs(holdMs);
  M.MenuFrame = 0;
  PlayMusic(ChiheiTrack);
  SkipMusicStartDelay();
  M.FrameCounter = 0;
  M.GameState = gsEnding;
  CallScreen(Screens.RunEnding);
}

void ToNextStage(int holdMs) {
  auto& M = MainUnit;
  auto& S = Stage;
  S.StageNo = static_cast<std::uint8_t>(S.StageNo + 1);
  WipeOutInstant();
  SaveStageCleared();
  if (AskAfterBuiltinStage()) AskRecordReplay();
  ResetPlayState();
  // Loads and sets up the next stage before its music starts.
  LoadBuiltinStage();
  SetupStage();
  CallScreen(Screens.PlayStageMusic);
  SkipMusicStartDelay();
  M.FrameCounter = 0;
  M.MenuFrame = 0;
  M.GameState = gsStartStage;
  // The name the save dialog proposes for the next stage's replay: the
  // number the head-up display shows.
  M.SaveDialog1FileName = "stage" + std::to_string(S.StageNo + 1) + ".rpy";
  WaitMs(holdMs);
}

}  // namespace

void HandOverAfterClear(int character) {
  const int holdMs = HandOverHoldMs(character);
  auto& S = Stage;
  S.PlayerX = 0.0f;
  S.PlayerY = 0.0f;
  // With the latch set, a key held from the banner does not act on the next screen until it is
  // released.
  Input.KeyLatch = 1;
  // The file stage is checked first, before the last-stage numbers.
  if (S.StageNo == FileStageNo)
    ToFileStageScreen(holdMs);
  else if (S.StageNo == kLastMainStage || S.StageNo == kLastExtraStage)
    ToEnding(holdMs);
  else
    ToNextStage(holdMs);
  // Reset on every path.
  ReplayLog.ReplayFrame = 0;
}
