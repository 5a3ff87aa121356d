/*
 * The frame loop and the services its screens share. RunOneFrame polls input, runs the step of the
 * current GameState (unless the game is suspended), and then always does the housekeeping: the key
 * latch, flushing the key states, looping the music, checking focus, serving messages and waiting
 * out the frame. StartStageStep resets the play state and hands over to the stage intro, whose
 * frames lead into play. The random generator keeps its state in MainUnit, so it can be restarted
 * from a stored seed and a replay draws the same numbers again.
 */
#include "shell/main_loop.h"

#include "platform/clock.h"
#include "platform/keys.h"
#include "shell/input.h"
#include "shell/main_form.h"
#include "shell/main_unit.h"
#include "shell/music.h"
#include "shell/pause_menu.h"
#include "shell/replay_log.h"
#include "shell/screens.h"
#include "shell/surfaces.h"
#include "shell/wipes.h"
#include "stage/stage_model.h"

void SeedRandom() {
  // The seed is always 0..255.
  MainUnit.RandomSeed = static_cast<std::int32_t>(plat::TimeMs() % 256);
  MainUnit.RandomState = RandomStateFromSeed(MainUnit.RandomSeed);
}

std::int32_t RandomStateFromSeed(std::int32_t seed) {
  // Only the low byte of the seed is used, so any 32-bit value is safe. For example, seed 300 has
  // low byte 44, and 44*37+9 = 1637, which is 101 modulo 256; seed -1 has low byte 255 and gives
  // 228.
  const std::uint32_t low = static_cast<std::uint32_t>(seed) & 0xFFu;
  return static_cast<std::int32_t>((low * 37u + 9u) & 0xFFu);
}

void RestartRandomFromSeed() { MainUnit.RandomState = RandomStateFromSeed(MainUnit.RandomSeed); }

float NextRandom() {
  // The state stays in 0..255 as long as it started there, as RandomStateFromSeed ensures.
  // Dividing by 255 makes both 0 and 1 possible results.
  MainUnit.RandomState = (MainUnit.RandomState * 37 + 9) % 256;
  return static_cast<float>(MainUnit.RandomState) / 255.0f;
}

void WaitMs(int ms) {
  // While seeking, frames run as fast as possible, so nothing waits.
  if (ReplayLog.ReplaySeek != 0 || ms <= 0) return;
  const std::uint32_t t0 = plat::TimeMs();
  // The call sleeps for all but the last 2 ms, then serves messages until the deadline. The
  // unsigned difference stays correct even when the millisecond clock wraps around.
  if (ms > 2) plat::SleepMs(ms - 2);
  while (plat::TimeMs() - t0 < static_cast<std::uint32_t>(ms)) ProcessMessages();
}

void WaitForFrameEnd() {
  MainUnit.FrameEnd = plat::TimeMs();
  MainUnit.FrameElapsed = static_cast<std::int32_t>(MainUnit.FrameEnd - MainUnit.FrameStart);
  // For example, with a 25 ms period, a frame that took 18 ms waits 7 ms more. A frame that ran
  // long does not wait at all.
  if (MainUnit.FrameElapsed < FramePeriod) WaitMs(FramePeriod - MainUnit.FrameElapsed);
}

void TrackWindowFocus() {
  const bool active = GameWindowActive();
  // Once the player has asked to quit, the suspension is left as it is.
  if (MainUnit.QuitRequested) return;
  // Only the values 0 and 1 are switched; any other value of Suspended is left alone.
  if (active && MainUnit.Suspended == 1) MainUnit.Suspended = 0;
  if (!active && MainUnit.Suspended == 0) MainUnit.Suspended = 1;
}

void ResetPlayState() {
  auto& M = MainUnit;
  auto& S = Stage;
  M.PauseMenuOpen = 0;
  M.MenuCursor = 0;
  M.TitleCursor = 0;
  M.StageMenuCursor = 0;
  M.PickerDigit = 1;

  S.WalkFrame = 0;
  S.SettleTimer = 0;
  S.LandingPoseTimer = 0;
  S.SpriteHoldTimer = 0;
  S.EmoteTimer = 0;
  S.PlayerPose = 0;
  S.PoseCode = 3;
  S.StandLaunched = 0;
  S.CarryFlag = 0;
  S.WarpHooked = 0;

  // Clearing ReplayEnded makes PlayFrame run the stage again instead of the replay's end frame.
  ReplayLog.ReplayEnded = 0;
  S.ReplayCert = 0;

  M.FrameCounter = 0;
  M.MenuFrame = 0;
  S.IdleTimer = 0;
  S.FrontTimer = 0;
  S.SparkleX = S.SparkleY = S.SparkleFrame = 0;

  ClearObjectCounts();
  S.MagicBallsTaken = 0;
  S.MagicBallTotal = 0;
  S.KeyCount = 0;

  S.ActiveLift = 1;
  S.DirectionDelay = 0;
  S.LiftSoundTimer = 0;
  S.FrameEventFlags.fill(0);
  Wipes.WipeCount = 0;

  S.BarrierFlicker = 0;
  S.BarriersGone = 0;
  S.WarpAnimFrame = 0;
  S.ItemAnimFrame = 0;
  S.KeyAnimFrame = 0;
  S.GoalAnimFrame = 0;
  S.UpdraftAnimFrame = 0;
  S.HandleAnimToggle = 0;
  S.ConveyorAnimFrame = 0;
  S.SwitchAnimFrame = 0;
  S.InertWarpAnimFrame = 0;
  S.WarpAnimTick = 0;
  S.ConveyorFlash = 0;

  ClearObjectSlotBytes();
  // The five object tables share the TMovableTable base, so one loop clears the state and timers
  // of each.
  for (TMovableTable* t : {static_cast<TMovableTable*>(&S.BalloonObjects),
                           static_cast<TMovableTable*>(&S.JumpStandObjects),
                           static_cast<TMovableTable*>(&S.OneShotStandObjects),
                           static_cast<TMovableTable*>(&S.SwitchObjects),
                           static_cast<TMovableTable*>(&S.ConveyorReverserObjects)}) {
    t->State.fill(0);
    t->FallTimer.fill(0);
    t->LandTimer.fill(0);
  }

  S.SwitchFrame = 0;
  S.DoorFrame = 0;
  S.MagicBallsDoneFrame = 0;
  S.WarpFrame = 0;
  S.SequencePhase = 0;
}

void StartStageStep() {
  ResetPlayState();
  // A file stage is played from its loaded map, and LogRestart keeps a replay or demo log playing.
  // A built-in stage is loaded again.
  if (Stage.StageNo == FileStageNo) {
    CopyMapToWork();
    LogRestart();
  } else {
    // Built-in stages are always played live: a fresh log and a new seed.
    LoadBuiltinStage();
    LogRestartFresh();
  }
  // The stage is set up before the state switches, so the intro's first frame sees a finished
  // stage.
  CallScreen(Screens.SetupStage);
  MainUnit.GameState = gsStageIntro;
}

void StepStageIntro() {
  auto& M = MainUnit;
  // A seek restart that was asked for turns into fast-forwarding once the restarted stage reaches
  // its intro.
  if (ReplayLog.ReplaySeek == 1) ReplayLog.ReplaySeek = 2;
  // Interrupts are honoured only after the fourth wipe-in step, except in a demonstration, where
  // any key may end it at once.
  if (Wipes.WipeInStepNo > 3 || M.PlayMode == pmDemo) {
    if (CheckReplayInterrupt()) return;
  }
  if (Wipes.WipeInPending == 1) {
    if (M.PauseMenuOpen == 0) {
      CallScreen(Screens.DrawStageFrame);
      CallScreen(Screens.TickAnimationCounters);
      // Esc opens the pause menu only once the wipe has got far enough and after the keys have
      // been released since the last action.
      if (Input.InputEsc && Wipes.WipeInStepNo > 3 && Input.KeyLatch == 0) {
        PlaySoundEffect(SoundEffect(SndPause));
        Input.KeyLatch = 1;
        M.PauseMenuOpen = 1;
        DarkenForPauseMenu();
        WipeInStep();
      }
      // The latch clears once Z, X and Esc are all up, so a held key does not act again.
      if (Input.KeyLatch == 1 && !Input.InputZ && !Input.InputX && !Input.InputEsc)
        Input.KeyLatch = 0;
    } else {
      CallScreen(Screens.DrawPauseMenu);
      CallScreen(Screens.HandlePauseMenuInput);
      // Resuming from the pause menu sets gsPlay, but the intro is not over yet, so the state goes
      // back to gsStageIntro.
      if (M.GameState == gsPlay) M.GameState = gsStageIntro;
      if (!PauseMenuKeyHeld()) Input.KeyLatch = 0;
    }
    return;
  }
  // Once the wipe-in is done, the intro screen itself runs.
  CallScreen(Screens.RunStageIntro);
}

void PlayFrame() {
  // After a replay has run out, only its end frame is drawn, and the stage no longer moves.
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
  // Contacts are updated only when no action is under way and the replay has not ended.
  if (Stage.PlayerAction == 0 && Stage.ActionFrames == 0 && ReplayLog.ReplayEnded == 0)
    CallScreen(Screens.UpdatePlayerContact);
}

void RunOneFrame() {
  auto& M = MainUnit;
  // A seek fast-forwards the stage only. A hand-edited replay can reach its
  // goal before the seek target: play is then left with the seek still
  // running, and no later screen would ever draw, sound or wait again.
  if (ReplayLog.ReplaySeek != 0 && M.GameState != gsPlay && M.GameState != gsStageIntro &&
      M.GameState != gsPause)
    ReplayLog.ReplaySeek = 0;
  M.FrameStart = plat::BeginFrame();
  PollInput();
  // While the game is suspended, no screen step runs, but the housekeeping below still keeps the
  // music looping and the window served.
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
  // The latch is updated after the screen step, so a key that a screen acted on this frame stays
  // latched until it is released.
  UpdateKeyReleaseLatch();
  FlushKeyStates();
  KeepMusicLooping();
  TrackWindowFocus();
  ProcessMessages();
  WaitForFrameEnd();
}

void RunMainLoop() {
  // A do-while loop: one frame always runs, even if QuitRequested was already set.
  do {
    RunOneFrame();
  } while (MainUnit.QuitRequested == 0);
}
