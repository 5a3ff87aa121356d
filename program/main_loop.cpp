/*
 * Runs the game one frame at a time until a quit is requested. Each frame starts its timing, polls
 * input, dispatches on MainUnit.GameState to a screen hook or a step here, then latches keys,
 * keeps the music looping, tracks focus, processes messages and waits out the frame.
 */
#include "program/main_loop.h"

#include "model/stage_model.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "services/form.h"
#include "services/frame.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/pause_menu.h"
#include "services/replay_interrupt.h"
#include "services/replay_log.h"
#include "services/screens.h"
#include "services/surfaces.h"
#include "services/wipes.h"

void StartStageStep() {
  ResetPlayState();
  // The file stage copies its map into the work map and restarts the log; then the stage is set up
  // and the intro begins next frame.
  if (Stage.StageNo == FileStageNo) {
    CopyMapToWork();
    LogRestart();
  } else {
    // Built-in stages are always played live: a fresh log and a new seed.
    LoadBuiltinStage();
    LogRestartFresh();
  }
  CallScreen(Screens.SetupStage);
  MainUnit.GameState = gsStageIntro;
}

void StepStageIntro() {
  auto& M = MainUnit;
  if (ReplayLog.ReplaySeek == 1) ReplayLog.ReplaySeek = 2;
  // A replay interrupt is checked only past wipe step 3, or at once in a demo; when one is found,
  // this frame's step ends.
  if (Wipes.WipeInStepNo > 3 || M.PlayMode == pmDemo) {
    if (CheckReplayInterrupt()) return;
  }
  if (Wipes.WipeInPending == 1) {
    if (M.PauseMenuOpen == 0) {
      CallScreen(Screens.DrawStageFrame);
      CallScreen(Screens.TickAnimationCounters);
      // Esc pauses only past wipe step 3 with KeyLatch clear; the latch stays set until Z, X and
      // Esc are all up.
      if (Input.InputEsc && Wipes.WipeInStepNo > 3 && Input.KeyLatch == 0) {
        PlaySoundEffect(SoundEffect(SndPause));
        Input.KeyLatch = 1;
        M.PauseMenuOpen = 1;
        DarkenForPauseMenu();
        WipeInStep();
      }
      if (Input.KeyLatch == 1 && !Input.InputZ && !Input.InputX && !Input.InputEsc) Input.KeyLatch = 0;
    } else {
      CallScreen(Screens.DrawPauseMenu);
      CallScreen(Screens.HandlePauseMenuInput);
      // A choice that resumes play sets gsPlay; during the intro it goes back to the intro
      // instead.
      if (M.GameState == gsPlay) M.GameState = gsStageIntro;
      if (!PauseMenuKeyHeld()) Input.KeyLatch = 0;
    }
    return;
  }
  CallScreen(Screens.RunStageIntro);
}

void PlayFrame() {
  if (ReplayLog.ReplayEnded == 0) {
    CallScreen(Screens.DrawStageFrame);
    CallScreen(Screens.TickAnimationCounters);
    CallScreen(Screens.SettleObjects);
    CallScreen(Screens.HandlePlayerInput);
    CallScreen(Screens.RunPlayerAction);
  } else {
    CallScreen(Screens.DrawReplayEndFrame);
  }
  if (MainUnit.PlayMode == pmReplay || MainUnit.PlayMode == pmDemo) CheckReplayInterrupt();
  // Contact is updated only while the player has no action and no action frames left, and the
  // replay has not ended.
  if (Stage.PlayerAction == 0 && Stage.ActionFrames == 0 && ReplayLog.ReplayEnded == 0)
    CallScreen(Screens.UpdatePlayerContact);
}

void RunOneFrame() {
  auto& M = MainUnit;
  // A seek fast-forwards the stage only. A hand-edited replay can reach its
  // goal before the seek target: play is then left with the seek still
  // running, and no later screen would ever draw, sound or wait again.
  if (ReplayLog.ReplaySeek != 0 && M.GameState != gsPlay && M.GameState != gsStageIntro && M.GameState != gsPause)
    ReplayLog.ReplaySeek = 0;
  M.FrameStart = plat::BeginFrame();
  PollInput();
  // A suspended game runs no screen, but keys, music, focus and messages are still handled and the
  // frame still waits.
  if (!M.Suspended) {
    switch (M.GameState) {
      case gsTitle: CallScreen(Screens.RunTitleMenu); break;
      case gsFileStage: CallScreen(Screens.RunFileStageScreen); break;
      case gsPlay: PlayFrame(); break;
      case gsPause:
        CallScreen(Screens.DrawPauseMenu);
        CallScreen(Screens.HandlePauseMenuInput);
        break;
      case gsStageMenu: CallScreen(Screens.RunStageSelect); break;
      case gsStartStage: StartStageStep(); break;
      case gsOpening: CallScreen(Screens.RunOpening); break;
      case gsStageIntro: StepStageIntro(); break;
      default: break;  // the picker and the ending have no step of their own
    }
  }
  UpdateKeyReleaseLatch();
  FlushKeyStates();
  KeepMusicLooping();
  TrackWindowFocus();
  ProcessMessages();
  WaitForFrameEnd();
}

void RunMainLoop() {
  // At least one frame runs even if a quit was already requested.
  do {
    RunOneFrame();
  } while (MainUnit.QuitRequested == 0);
}
