// The play field of one stage: the live cell map and its set-up copy, the
// current stage in file order, the built-in stages, the 22 stage attributes,
// one object table per kind of object, the player's state and the stage
// counters. Every play rule, the renderer and the sequences read and write
// these directly; SetupStage rebuilds them for every stage.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/stage_types.h"

// Per-slot arrays: slots 1..Count are in use, slot 0 never is.
inline constexpr int ObjectSlots = MaxObjects + 2;  // 236

template <typename Pos>
struct TObjectTableBase {
  std::uint8_t Count = 0;
  std::array<Pos, ObjectSlots> X{};
  std::array<Pos, ObjectSlots> Y{};
};
using TSlotBytes = std::array<std::uint8_t, ObjectSlots>;

// Fixed kinds: whole cells.
using TCellObjectTable = TObjectTableBase<std::int32_t>;
struct TStateObjectTable : TCellObjectTable {
  TSlotBytes State{};
};
struct TCloudTable : TCellObjectTable {
  TSlotBytes CloudPressed{};  // 0 untouched, 1 stood on, 2+ vanishing
};
struct TOnOffBlockTable : TCellObjectTable {
  TSlotBytes State{};         // 0 OFF, 7 ON; a flip runs (s + 1) mod 14
  TSlotBytes OnOffBlocked{};  // a flip was refused: the cell was occupied
};

// Movable kinds: float cell positions.
struct TMovableTable : TObjectTableBase<float> {
  TSlotBytes State{};      // 0 resting, 1 falling, 2 held or left alone
  TSlotBytes FallTimer{};  // frames left of a one-cell fall
  TSlotBytes LandTimer{};  // 12 after a landing
};
using TBalloonTable = TMovableTable;
struct TJumpStandTable : TMovableTable {
  TSlotBytes StandPhase{};  // 1-3 during a launch
};
struct TOneShotStandTable : TMovableTable {
  TSlotBytes StandPhase{};  // 1-5 launch, 6 spent, 7 spent with the seal tag
  TSlotBytes StandSpent{};
  TSlotBytes PopFrame{};
};
struct TSwitchTable : TMovableTable {
  TSlotBytes SwitchIsA{};  // 1 shows code 22, 0 shows code 23
};
struct TConveyorReverserTable : TMovableTable {
  TSlotBytes ReverserFlash{};  // 13 down to 0 after use
};

enum TLiftMotion : std::uint8_t { lmStopped = 0, lmLeft = 1, lmRight = 2, lmUp = 3, lmDown = 4 };
struct TLiftTable : TObjectTableBase<float> {
  TSlotBytes LiftType{};    // code - 28: bit 0 set moves up and down
  TSlotBytes LiftMotion{};  // TLiftMotion
};

enum TFacing : std::uint8_t { fcRight = 0, fcLeft = 1, fcBack = 2, fcFront = 3, fcHandle = 4 };

enum TRiderKind : std::uint8_t {
  rkPlayer = 1,
  rkBalloon = 2,
  rkJumpStand = 3,
  rkOneShotStand = 4,
  rkSwitch = 5,
  rkReverser = 6,
};

enum TPlayerAction : std::uint8_t {
  paNone = 0,
  paWalkRight = 1,
  paWalkLeft = 2,
  paFall = 3,
  // 4 is never set
  paConveyRight = 5,
  paConveyLeft = 6,
  paStandLaunch = 7,
  paLadderOpenAbove = 8,
  paLadderBelow = 9,
  paClimbUp = 10,
  paClimbDown = 11,
  paLadderBothWays = 12,
  // 13 is never set
  paLadderOpenBelow = 14,
  paWalkAgainstConveyor = 15,
  paLand = 16,
  paLandSettle = 17,
  paCloudPress1 = 18,
  paCloudPress2 = 19,
  paCloudPress3 = 20,
  paCloudLaunch = 21,
  paRise = 22,
  paDescend = 23,
  paRiseRight = 24,
  paDescendRight = 25,
  paRiseLeft = 26,
  paDescendLeft = 27,
  paRiseToDriftRight = 28,
  paDriftRight = 29,
  paRiseToDriftLeft = 30,
  paDriftLeft = 31,
  paRiseCarrying = 32,
  paRiseToHopRight = 33,
  paHopRight = 34,
  paRiseToHopLeft = 35,
  paHopLeft = 36,
  paUseStart = 37,
  paUse = 38,
  paUseEnd = 39,
  paGrab = 40,
  paLiftOverhead = 41,
  paPutDownStart = 42,
  paPutDown = 43,
  paPutDownEnd = 44,
  paUpdraftRise = 45,
  paLiftControl = 46,
  paHandleTurn = 47,
};

// SequencePhase values: the part of the event after the last magic ball that
// runs (the sparkles also while none runs).
enum TSequencePhase : std::uint8_t {
  spSparkles = 0,       // the sparkles spiral onto the player
  spRings = 1,          // the rings spread from him
  spBarrierVanish = 2,  // the barriers vanish and the gates flash
};

inline constexpr int NameFieldSize = 31;    // maker and player names
inline constexpr int PhraseFieldSize = 60;  // the stage's one-phrase hint
using TNameField = std::array<std::uint8_t, NameFieldSize>;
using TPhraseField = std::array<std::uint8_t, PhraseFieldSize>;

inline constexpr int MaxRiders = 14;

struct TStageState {
  // Which stage: 0-54 built in, FileStageNo for a stage from a file.
  std::uint8_t StageNo = 0;
  // The character being played (0-4) and whether it was chosen by hand, so
  // that loading a built-in stage keeps it.
  std::uint8_t CharacterNo = 0;
  std::uint8_t CharacterOverride = 0;

  // Maps.
  TCellMap WorkMap{};
  TCellMap BaseMap{};
  TFileMap StageMap{};
  std::array<TCellMap, BuiltinStageSlots> BuiltinStages{};
  // 22 tables of 56 bytes, in attribute memory order, by stage slot.
  std::array<std::array<std::uint8_t, BuiltinStageSlots>, TStageAttr::Count> BuiltinStageAttrs{};

  // The current stage's attributes.
  TStageAttr Attr;

  // Certificates of the current stage (0 = none) and its texts.
  std::int32_t ClearCert = 0;
  std::uint8_t ClearableMark = 0;
  std::int32_t ReplayCert = 0;
  TPhraseField StagePhrase{};
  std::string StageMaker;        // UTF-8
  TNameField StageMakerBytes{};  // as stored in files (Shift-JIS)
  std::string ReplayPlayer;
  TNameField ReplayPlayerBytes{};

  // Object tables.
  TBalloonTable BalloonObjects;
  TJumpStandTable JumpStandObjects;
  TOneShotStandTable OneShotStandObjects;
  TSwitchTable SwitchObjects;
  TConveyorReverserTable ConveyorReverserObjects;
  TLiftTable LiftObjects;
  TStateObjectTable KeyObjects;
  TStateObjectTable KeyDoorObjects;
  TStateObjectTable MagicBallObjects;
  TStateObjectTable GateObjects;
  TCellObjectTable BarrierObjects;
  TCellObjectTable ConveyorRightObjects;
  TCellObjectTable ConveyorLeftObjects;
  TCloudTable CloudObjects;
  TOnOffBlockTable OnOffBlockObjects;
  TStateObjectTable RopeLadderObjects;
  TCellObjectTable WarpObjects;  // slots 1-2 only; Count is 0 or 2
  TCellObjectTable UpdraftObjects;
  TCellObjectTable HandleObjects;
  TCellObjectTable InertWarpObjects;

  // Player.
  float PlayerX = 0.0f;
  float PlayerY = 0.0f;
  std::uint8_t PlayerFacing = fcRight;
  std::uint8_t LastSideFacing = fcRight;
  std::uint8_t WalkFrame = 0;
  std::uint8_t PlayerAction = paNone;
  std::uint8_t ActionFrames = 0;
  std::uint8_t ActionAnim = 0;
  std::uint8_t PlayerPose = 0;
  std::uint8_t CarryFlag = 0;
  std::uint8_t CarryKind = 0;  // 1 balloon, 2 jump stand, 3 one-shot stand
  std::uint8_t CarryIndex = 0;
  std::uint8_t StandKind = 0;  // 1 jump stand, 2 one-shot stand, 0 none
  std::uint8_t StandIndex = 0;
  std::uint8_t StandLaunched = 0;
  std::uint8_t WarpHooked = 0;
  std::uint8_t JustWarped = 0;
  // The destination warp cell of the warp about to play: column, row.
  std::array<std::uint8_t, 2> WarpTarget{};
  std::int32_t SettleTimer = 0;
  std::int32_t LandingPoseTimer = 0;
  std::int32_t SpriteHoldTimer = 0;
  std::int32_t LandAfterRise = 0;
  std::int32_t EmoteTimer = 0;
  std::uint8_t PoseCode = 0;
  std::uint8_t ForbiddenGlow = 0;
  std::uint8_t SealedGlow = 0;
  std::uint8_t SparkleX = 0;
  std::uint8_t SparkleY = 0;
  std::uint8_t SparkleFrame = 0;  // 1-8, 0 off
  std::int32_t IdleTimer = 0;
  std::int32_t FrontTimer = 0;
  std::uint8_t DirectionDelay = 0;
  std::uint8_t PendingTurn = 0;

  // Stage counters and lift state.
  std::uint8_t KeyCount = 0;
  std::uint8_t MagicBallsTaken = 0;
  std::uint8_t MagicBallTotal = 0;
  std::int32_t GoalX = 0;
  std::int32_t GoalY = 0;
  std::uint8_t ActiveLift = 0;
  std::uint8_t RiderCount = 0;
  std::array<std::uint8_t, MaxRiders> RiderKind{};
  std::array<std::uint8_t, MaxRiders> RiderIndex{};
  std::uint8_t LiftMode = 0;
  std::uint8_t LiftSoundTimer = 0;
  // Once-per-frame marks: 0 landing sound, 1 switch or reverser used,
  // 2 conveyor sound, 3 conveyor sound countdown, 4 updraft sound, 5 key
  // sound, 6 magic-ball sound.
  std::array<std::uint8_t, 7> FrameEventFlags{};

  // Stage-wide animation state kept by the renderer.
  std::uint8_t ConveyorFlash = 0;
  std::uint8_t BarrierFlicker = 0;
  std::uint8_t BarriersGone = 0;
  std::uint8_t WarpAnimTick = 0;

  // Sprite frames of the animated cells, stepped once per frame by
  // TickAnimationCounters on the shared FrameCounter.
  std::uint8_t WarpAnimFrame = 0;       // 0-3
  std::uint8_t ItemAnimFrame = 0;       // 0-3: magic balls and clouds
  std::uint8_t KeyAnimFrame = 0;        // 0-3: keys and the key icon
  std::uint8_t GoalAnimFrame = 0;       // 0-7
  std::uint8_t InertWarpAnimFrame = 0;  // 0-5
  std::uint8_t HandleAnimCounter = 0;   // 0-48, runs only at a lift or handle
  std::uint8_t HandleAnimToggle = 0;    // 0-1
  std::uint8_t UpdraftAnimFrame = 0;    // 0-3
  std::uint8_t SwitchAnimFrame = 0;     // 0-3 for switch variant 1, else 0-1
  std::uint8_t ConveyorAnimFrame = 0;   // 0-3

  // The hidden creature: where it sits or flies (pixels of its resting
  // sprite's top-left) and its state machine.
  std::uint8_t CreaturePresent = 0;
  std::int32_t CreatureX = 0;
  std::int32_t CreatureY = 0;
  // 0 resting hidden, 1 climbing out, 2-4 flying, 5 descending, 6 settling,
  // 7 about to breathe fire, 8 breathing fire.
  std::uint8_t CreatureState = 0;
  std::int32_t CreatureTimer = 0;
  std::uint8_t CreatureFrame = 0;
  std::uint8_t CreatureTick = 0;
  std::uint8_t CreatureAltPose = 0;
  std::uint8_t CreatureAltPoseBefore = 0;
  std::int32_t CreatureCycles = 0;
  std::uint8_t CreatureDirX = 0;  // 0 right, 1 left
  std::uint8_t CreatureDirY = 0;  // 0 down, 1 up
  std::uint8_t CreatureStepX = 0;
  std::uint8_t CreatureStepY = 0;
  std::uint8_t CreaturePhaseX = 0;
  std::uint8_t CreaturePhaseY = 0;
  // Scratch of the creature's placement: pocket marks by cell (column-major)
  // and the pocket sizes.
  std::array<std::int32_t, MapCells> RegionMap{};
  std::int32_t RegionSize = 0;
  std::int32_t LargestRegion = 0;

  // The event sequences' counters (0 when none runs), which the stage frame
  // and the replay-end frame draw their effects from: the warp, switch and
  // key-door frames, the door being opened (column, row) and its slot, and
  // the phase (TSequencePhase) and frame of the magic-balls-done sequence.
  std::int32_t WarpFrame = 0;
  std::int32_t SwitchFrame = 0;
  std::int32_t DoorFrame = 0;
  std::array<std::uint8_t, 2> DoorCell{};
  std::uint8_t DoorSlot = 0;
  // The switch being used (column, row): the cell in front of the player.
  std::array<std::uint8_t, 2> SwitchCell{};
  std::uint8_t SequencePhase = spSparkles;
  std::int32_t MagicBallsDoneFrame = 0;

  // The player sprite's own state: the facing held through a fall, and the
  // emote bubble (rising frames of the current bubble, top-left pixel of its
  // icon; EmoteX also picks the row of character 1's doze icons).
  std::uint8_t FallFacing = 0;
  std::int32_t EmoteLength = 0;
  std::int32_t EmoteX = 0;
  std::int32_t EmoteY = 0;
};

extern TStageState Stage;

// The checked cell accessors: the code of cell (x, y) of `map`, a cell
// outside the field reading as a block; WorkMap's cell read the same way;
// and a write to a map or to WorkMap, which does nothing outside the field.
inline std::uint8_t MapCode(const TCellMap& map, int x, int y) {
  return InField(x, y) ? map[CellIndex(x, y)] : std::uint8_t{tcBlock};
}
inline std::uint8_t CellCode(int x, int y) { return MapCode(Stage.WorkMap, x, y); }
inline void SetMapCode(TCellMap& map, int x, int y, std::uint8_t code) {
  if (InField(x, y)) map[CellIndex(x, y)] = code;
}
inline void SetCellCode(int x, int y, std::uint8_t code) { SetMapCode(Stage.WorkMap, x, y, code); }

// Codes two cells above a player who carries nothing (three above one who
// carries) that keep a stand launch from rising freely.
inline constexpr TCodeSet LaunchBlockedCodes{
    tcBlock,         tcKeyDoor,          tcBalloon, tcJumpStand, tcIceBlock, tcForbiddenFloor, tcGateClosed,
    tcConveyorRight, tcConveyorLeft,     tcBarrier, tcOnBlock,   tcSwitchA,  tcSwitchB,        tcOneShotStand,
    tcSealedFloor,   tcConveyorReverser, tcLift,    tcLift1,     tcLift2,    tcLift3};
inline constexpr TCodeSet LaunchBlockedCarryingCodes{
    tcBlock,          tcKeyDoor,      tcBalloon,     tcJumpStand,        tcKey,   tcIceBlock,
    tcForbiddenFloor, tcMagicBall,    tcGateClosed,  tcGateOpen,         tcCloud, tcConveyorRight,
    tcConveyorLeft,   tcGoal,         tcBarrier,     tcOnBlock,          tcWarp,  tcSwitchA,
    tcSwitchB,        tcOneShotStand, tcSealedFloor, tcConveyorReverser, tcLift,  tcLift1,
    tcLift2,          tcLift3,        tcInertWarp};
// Whether a stand launch of a player in cell (x, y) cannot rise freely: the
// cell two above holds a blocking code or the cell above is an open gate or
// a cloud; carrying, the cell three above holds a blocking code.
inline bool StandLaunchBlocked(int x, int y, bool carrying) {
  if (carrying) return LaunchBlockedCarryingCodes.Has(CellCode(x, y - 3));
  const std::uint8_t above = CellCode(x, y - 1);
  return LaunchBlockedCodes.Has(CellCode(x, y - 2)) || above == tcGateOpen || above == tcCloud;
}

// Fills WorkMap, StageMap and the 22 attributes from built-in stage StageNo
// (a slot number above 55 loads nothing); sets CharacterNo from the stage
// unless CharacterOverride is set; empties StageMaker and ReplayPlayer.
void LoadBuiltinStage();

// Fills WorkMap from StageMap; the attributes stay as they are.
void CopyMapToWork();

// Empties all twenty object tables (counts only; the slots keep their data).
// The five movable kinds in the order every pass takes them, and the table
// of each.
enum TMovableKind : int { mkBalloon = 0, mkJumpStand, mkOneShotStand, mkSwitch, mkReverser };
inline constexpr int MovableKindCount = 5;
TMovableTable& MovableTable(int kind);

void ClearObjectCounts();

// Zeroes the per-slot bytes of the object tables: stand phases, spent
// stands, pop frames, switch kinds, reverser flashes, the states of keys,
// doors, magic balls, gates, on-off blocks and rope ladders, pressed clouds
// and lift motions.
void ClearObjectSlotBytes();

// Empties the five movable-object tables and the magic-ball counts.
void ClearMovableCounts();
