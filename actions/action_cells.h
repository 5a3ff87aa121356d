// Shared pieces of the player's moves: the code sets of the movement rules,
// the cells around the player, position steps taken in extended precision,
// the movable object tables in their fixed order, and the services that
// the moves call (contact check, pickups, sounds).
#pragma once

#include <cstdint>
#include <functional>

#include "model/stage_model.h"
#include "model/stage_types.h"

// The codes of the five movable kinds.
inline constexpr TCodeSet MovableCodes{tcBalloon, tcJumpStand,    tcSwitchA,
                                       tcSwitchB, tcOneShotStand, tcConveyorReverser};
// A cell above the player that stops a launch rise.
inline constexpr TCodeSet RiseBlockCodes{
    tcBlock,      tcKeyDoor,       tcBalloon,      tcJumpStand,        tcIceBlock, tcForbiddenFloor,
    tcGateClosed, tcConveyorRight, tcConveyorLeft, tcBarrier,          tcOnBlock,  tcSwitchA,
    tcSwitchB,    tcOneShotStand,  tcSealedFloor,  tcConveyorReverser, tcLift};
// A free cell for an object, or a ladder.
constexpr bool IsFreeOrLadder(std::uint8_t c) { return ObjectOpenCodes.Has(c) || IsLadderCode(c); }

// How a move's handler ends the call of RunPlayerAction: the launch test
// and the closing steps run (GoesOn), or the call ends at once.
enum class THandlerEnd { GoesOn, ReturnsAtOnce };

// Nearest whole number, halves away from zero.
int RoundCell(long double v);
// Truncation towards zero.
int TruncCell(long double v);

// The player's rounded cell and the cell dx columns right and dy rows down
// from it.
int PlayerCellX();
int PlayerCellY();
std::uint8_t Cell(int dx, int dy);

// Adds delta to a stored float position in extended precision.
void StepFloat(float& value, long double delta);
void StepPlayerX(long double delta);
void StepPlayerY(long double delta);

// The five movable kinds in their fixed order: balloons, jump stands,
// one-shot stands, switches, conveyor reversers.
inline constexpr int MovableKinds = 5;
TMovableTable& MovableKind(int kind);
// The table a CarryKind (1-3) names.
TMovableTable& CarriedTable();
// Whether code c is in the fall set of kind k: a free cell or the kind's
// own code (a falling object has reserved the cell below itself).
bool InFallSet(int kind, std::uint8_t c);
// The object fall step: objects falling or held move 0.175 per frame while
// their fall timer runs; landing timers count down.
void ObjectFallStep();

// Advances the walk cycle by one frame (0-7).
void AdvanceWalkFrame();
// Counts ActionFrames down by one (never below 0); true when it is now 0.
bool CountDownFrames();
// "Settle": starts the sprite's settle animation unless one runs.
void SettleSprite();

// Services of the play rules, reached through the screen table.
void Contact();  // UpdatePlayerContact
void Pickups();  // CheckPickupsAndGoal

// Sound effects: on the rotating channels 1-3, on a given channel, and on
// the alternate lift channels.
void PlayEffect(int effect);
void PlayEffectOn(int effect, int channel);
void PlayEffectAlt(int effect);
// The release sound of a lift or handle grip: the game's lift start sound
// (PlayLiftStartSound), told to the sound observer with its channel.
void PlayReleaseSound();

struct TActionsState {
  // Told about every effect the moves play (channel 0: rotating, -1: the
  // alternate lift channels); lets a test listen without a sound device.
  std::function<void(int effect, int channel)> SoundObserver;
};
extern TActionsState Actions;
