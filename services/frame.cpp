/*
 * Provides the per-frame services that every screen shares, all working on the globals MainUnit,
 * Stage, ReplayLog and Wipes. A small generator keeps its state in 0..255 and steps it as state *
 * 37 + 9 mod 256; RandomStateFromSeed applies the same step, so a stored seed replays the same
 * sequence. WaitForFrameEnd sleeps out the rest of FramePeriod and needs the caller to have set
 * FrameStart when the frame began. TrackWindowFocus moves Suspended between 0 and 1, and
 * ResetPlayState puts the per-stage state back to its starting values.
 */
#include "services/frame.h"

#include "model/stage_model.h"
#include "platform/clock.h"
#include "services/form.h"
#include "services/main_unit.h"
#include "services/replay_log_state.h"
#include "services/wipes_state.h"

void SeedRandom() {
  // The seed is the clock's milliseconds mod 256, so there are only 256 sequences; for example, a
  // TimeMs of 1000 gives seed 232.
  MainUnit.RandomSeed = static_cast<std::int32_t>(plat::TimeMs() % 256);
  MainUnit.RandomState = RandomStateFromSeed(MainUnit.RandomSeed);
}

std::int32_t RandomStateFromSeed(std::int32_t seed) {
  // Masking first brings any 32-bit seed, negative ones included, into 0..255, so low * 37 + 9 is
  // at most 9444 and cannot wrap; for example, seed 232 gives 8593 & 255 = 145.
  const std::uint32_t low = static_cast<std::uint32_t>(seed) & 0xFFu;
  return static_cast<std::int32_t>((low * 37u + 9u) & 0xFFu);
}

void RestartRandomFromSeed() { MainUnit.RandomState = RandomStateFromSeed(MainUnit.RandomSeed); }

float NextRandom() {
  // The state stays in 0..255 as long as it starts there, and the result runs from 0.0 to 1.0
  // inclusive; for example, 145 steps to 5374 % 256 = 254, which returns about 0.996.
  MainUnit.RandomState = (MainUnit.RandomState * 37 + 9) % 256;
  return static_cast<float>(MainUnit.RandomState) / 255.0f;
}

void WaitMs(int ms) {
  // While a replay is seeking, the call neither sleeps nor serves messages.
  if (ReplayLog.ReplaySeek != 0) return;
  plat::WaitServing(ms, ProcessMessages);
}

void WaitForFrameEnd() {
  MainUnit.FrameEnd = plat::TimeMs();
  // The subtraction is done unsigned, so a clock wrap still gives the small true difference; for
  // example, 10 ms elapsed waits 15 ms, and 30 ms elapsed waits nothing.
  MainUnit.FrameElapsed = static_cast<std::int32_t>(MainUnit.FrameEnd - MainUnit.FrameStart);
  if (MainUnit.FrameElapsed < FramePeriod) WaitMs(FramePeriod - MainUnit.FrameElapsed);
}

void TrackWindowFocus() {
  const bool active = GameWindowActive();
  // Once a quit is requested, Suspended is left as it is; below, only the 0 to 1 and 1 to 0
  // changes are made.
  if (MainUnit.QuitRequested) return;
  if (active && MainUnit.Suspended == 1) MainUnit.Suspended = 0;
  if (!active && MainUnit.Suspended == 0) MainUnit.Suspended = 1;
}

void ResetPlayState() {
  auto& M = MainUnit;
  auto& S = Stage;
  M.PauseMenuOpen = 0;
  M.MenuCursor = 0;
  M.TitleCursor = tiPlay;
  M.StageMenuCursor = 0;
  M.PickerDigit = 1;

  S.WalkFrame = 0;
  S.SettleTimer = 0;
  S.LandingPoseTimer = 0;
  S.SpriteHoldTimer = 0;
  S.EmoteTimer = 0;
  S.PlayerPose = 0;
  // PoseCode 3, ActiveLift 1, PickerDigit 1 and SequencePhase spSparkles are the reset's non-zero
  // starting values.
  S.PoseCode = 3;
  S.StandLaunched = 0;
  S.CarryFlag = 0;
  S.WarpHooked = 0;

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

  // Clears the object slots and, for each movable kind, the state and fall and land timers of
  // every entry.
  ClearObjectSlotBytes();
  for (int kind = 0; kind < MovableKindCount; ++kind) {
    TMovableTable& t = MovableTable(kind);
    t.State.fill(0);
    t.FallTimer.fill(0);
    t.LandTimer.fill(0);
  }

  S.SwitchFrame = 0;
  S.DoorFrame = 0;
  S.MagicBallsDoneFrame = 0;
  S.WarpFrame = 0;
  S.SequencePhase = spSparkles;
}
