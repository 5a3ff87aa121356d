/*
 * Shared helpers for the move handlers: they turn float positions into cells, read cells relative
 * to the player's rounded cell, step stored float positions in long double, map kind numbers to
 * the movable object tables, run the per-frame object fall, count frames down, and play sounds
 * after reporting each effect to the optional observer. All state lives in the global Stage and in
 * the single Actions object. The handlers call these helpers between their own steps.
 */
#include "actions/action_cells.h"

#include <cmath>

#include "services/main_unit.h"
#include "services/music.h"
#include "services/screens.h"

TActionsState Actions;

// std::llround rounds halves away from zero, so 2.5 gives cell 3 and -2.5 gives -3; the result is
// then narrowed to int.
int RoundCell(long double v) { return static_cast<int>(std::llround(v)); }

int TruncCell(long double v) { return static_cast<int>(std::trunc(v)); }

int PlayerCellX() { return RoundCell(Stage.PlayerX); }
int PlayerCellY() { return RoundCell(Stage.PlayerY); }

// Offsets are taken from the rounded player cell, e.g. a player at (4.4, 7.6) with Cell(1, -1)
// reads CellCode(5, 7).
std::uint8_t Cell(int dx, int dy) { return CellCode(PlayerCellX() + dx, PlayerCellY() + dy); }

// The sum is formed in long double and rounded to float only once, when it is stored back.
void StepFloat(float& value, long double delta) { value = static_cast<float>(static_cast<long double>(value) + delta); }
void StepPlayerX(long double delta) { StepFloat(Stage.PlayerX, delta); }
void StepPlayerY(long double delta) { StepFloat(Stage.PlayerY, delta); }

// Every kind outside 0-3, negative ones included, falls through to the conveyor reversers.
TMovableTable& MovableKind(int kind) {
  switch (kind) {
    case 0: return Stage.BalloonObjects;
    case 1: return Stage.JumpStandObjects;
    case 2: return Stage.OneShotStandObjects;
    case 3: return Stage.SwitchObjects;
    default: return Stage.ConveyorReverserObjects;
  }
}

// CarryKind 2 and 3 pick the stands; every other value, 0 and 1 included, gives the balloon table.
TMovableTable& CarriedTable() {
  switch (Stage.CarryKind) {
    case 2: return Stage.JumpStandObjects;
    case 3: return Stage.OneShotStandObjects;
    default: return Stage.BalloonObjects;
  }
}

bool InFallSet(int kind, std::uint8_t c) {
  if (ObjectOpenCodes.Has(c)) return true;
  switch (kind) {
    case 0: return c == tcBalloon;
    case 1: return c == tcJumpStand;
    case 2: return c == tcOneShotStand;
    case 3: return c == tcSwitchA || c == tcSwitchB;
    default: return c == tcConveyorReverser;
  }
}

void ObjectFallStep() {
  for (int k = 0; k < MovableKinds; ++k) {
    TMovableTable& t = MovableKind(k);
    // Slot 0 is never visited, and the loop stops at Count or at ObjectSlots - 1, whichever is
    // lower.
    for (int i = 1; i <= t.Count && i < ObjectSlots; ++i) {
      // Only an object whose State is at least 1 moves, and its fall timer counts down only while
      // it moves; the landing timer runs down whatever the state.
      if (t.FallTimer[i] > 0 && t.State[i] >= 1) {
        --t.FallTimer[i];
        StepFloat(t.Y[i], 0.175L);
      }
      if (t.LandTimer[i] > 0) --t.LandTimer[i];
    }
  }
}

void AdvanceWalkFrame() {
  auto& S = Stage;
  ++S.WalkFrame;
  // Wraps from 7 back to 0, which gives an eight-frame cycle.
  if (S.WalkFrame > 7) S.WalkFrame = 0;
}

bool CountDownFrames() {
  auto& S = Stage;
  if (S.ActionFrames > 0) --S.ActionFrames;
  // Also true when ActionFrames was already 0 on entry, so a handler entered with 0 resolves on
  // that same frame.
  return S.ActionFrames == 0;
}

void SettleSprite() {
  // A settle already under way is not restarted.
  if (Stage.SettleTimer == 0) Stage.SettleTimer = 16;
}

void Contact() { CallScreen(Screens.UpdatePlayerContact); }
void Pickups() { CallScreen(Screens.CheckPickupsAndGoal); }

void PlayEffect(int effect) {
  if (Actions.SoundObserver) Actions.SoundObserver(effect, 0);
  PlaySoundEffect(SoundEffect(effect));
}

void PlayEffectOn(int effect, int channel) {
  if (Actions.SoundObserver) Actions.SoundObserver(effect, channel);
  PlaySoundEffectOn(SoundEffect(effect), static_cast<std::uint8_t>(channel));
}

void PlayEffectAlt(int effect) {
  if (Actions.SoundObserver) Actions.SoundObserver(effect, -1);
  PlaySoundEffectAlt(SoundEffect(effect));
}

void PlayReleaseSound() {
  // The sound is played before the observer is told, because the channel only comes back as the
  // call's result.
  const int channel = PlayLiftStartSound();
  if (Actions.SoundObserver) Actions.SoundObserver(SndLiftStart, channel);
}
