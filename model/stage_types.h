// The basic types of a stage: the cell maps, the tile codes, the code sets of
// the play rules and the 22 stage attributes. Shared by the game, the editor,
// the converter and every stage file reader and writer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

// The field: 20 columns by 15 rows of 32-pixel cells.
inline constexpr int MapWidth = 20;
inline constexpr int MapHeight = 15;
inline constexpr int MapCells = MapWidth * MapHeight;  // 300
// Columns 1-18 by rows 1-13: the most objects of one kind a stage can hold.
inline constexpr int MaxObjects = 234;
// Built-in stage slots in the map data file; slot 55 is never offered.
inline constexpr int BuiltinStageSlots = 56;
inline constexpr int BuiltinStagesChecked = 55;
// StageNo of a stage loaded from a file.
inline constexpr std::uint8_t FileStageNo = 255;

// Column-major: cell (x, y) at x*15+y. The live map and its set-up copy.
using TCellMap = std::array<std::uint8_t, MapCells>;
// Row-major: cell (x, y) at y*20+x. The order of stage, replay and built-in
// map data.
using TFileMap = std::array<std::uint8_t, MapCells>;

constexpr int CellIndex(int x, int y) { return x * MapHeight + y; }  // TCellMap
constexpr int FileIndex(int x, int y) { return y * MapWidth + x; }   // TFileMap
constexpr bool InField(int x, int y) { return x >= 0 && x < MapWidth && y >= 0 && y < MapHeight; }
constexpr bool IsBorderCell(int x, int y) { return x == 0 || y == 0 || x == MapWidth - 1 || y == MapHeight - 1; }

enum TTileCode : std::uint8_t {
  tcEmpty = 0,
  tcBlock = 1,
  tcLadder = 2,
  tcKeyDoor = 3,
  tcStart = 4,
  tcBalloon = 5,
  tcJumpStand = 6,
  tcKey = 7,
  tcIceBlock = 8,
  tcForbiddenFloor = 9,
  tcMagicBall = 10,
  tcGateClosed = 11,
  tcGateOpen = 12,
  tcCloud = 13,
  tcConveyorRight = 14,
  tcConveyorLeft = 15,
  tcGoal = 16,
  tcBarrier = 17,
  tcOffBlock = 18,
  tcOnBlock = 19,
  tcRopeLadder = 20,
  tcWarp = 21,
  tcSwitchA = 22,
  tcSwitchB = 23,
  tcOneShotStand = 24,
  tcSealedFloor = 25,
  tcUpdraft = 26,
  tcConveyorReverser = 27,
  tcLift = 28,  // 28-31: lift types 0-3; set-up stores 28 in the cell
  tcLift1 = 29,
  tcLift2 = 30,
  tcLift3 = 31,
  tcHandle = 32,
  tcInertWarp = 33,
};
inline constexpr std::uint8_t MaxTileCode = 33;

// A set of tile codes; any byte may be asked about.
struct TCodeSet {
  std::array<bool, 256> In{};
  constexpr TCodeSet(std::initializer_list<std::uint8_t> codes) {
    for (std::uint8_t c : codes) In[c] = true;
  }
  constexpr bool Has(std::uint8_t code) const { return In[code]; }
};

// A ladder or a rope ladder.
constexpr bool IsLadderCode(std::uint8_t code) { return code == tcLadder || code == tcRopeLadder; }

// A cell that the player can step, slide, be carried or rise into.
inline constexpr TCodeSet OpenCodes{tcEmpty,    tcLadder,     tcKey,  tcMagicBall, tcGateOpen, tcGoal,
                                    tcOffBlock, tcRopeLadder, tcWarp, tcUpdraft,   tcHandle,   tcInertWarp};
// A cell that a carried object (one cell above the player) can move into.
inline constexpr TCodeSet HeadroomCodes{tcEmpty, tcLadder, tcOffBlock, tcRopeLadder, tcUpdraft, tcHandle};
// A cell under the player that he falls through.
inline constexpr TCodeSet FallThroughCodes{tcEmpty,    tcKey,  tcMagicBall, tcGoal,
                                           tcOffBlock, tcWarp, tcHandle,    tcInertWarp};
// A cell under a falling player that ends the fall with a landing.
inline constexpr TCodeSet LandingCodes{
    tcBlock,      tcLadder,   tcKeyDoor,     tcBalloon,          tcIceBlock, tcForbiddenFloor,
    tcGateClosed, tcGateOpen, tcCloud,       tcBarrier,          tcOnBlock,  tcRopeLadder,
    tcSwitchA,    tcSwitchB,  tcSealedFloor, tcConveyorReverser, tcLift};
// A cell that a movable object or a lift can move into; the same codes start
// an object's fall.
inline constexpr TCodeSet ObjectOpenCodes{tcEmpty, tcOffBlock, tcUpdraft, tcHandle};
// The only codes a border cell may hold.
inline constexpr TCodeSet BorderCodes{tcBlock,         tcIceBlock,     tcForbiddenFloor,
                                      tcConveyorRight, tcConveyorLeft, tcSealedFloor};

// A cell two below a descending player that lets the descent go on: these
// always, an updraft only while carrying, a warp or an inert warp only while
// not carrying.
inline constexpr TCodeSet DescentFallThroughBase{tcEmpty, tcKey, tcMagicBall, tcGoal, tcOffBlock, tcHandle};
constexpr bool IsDescentFallThrough(std::uint8_t code, std::uint8_t carryFlag) {
  if (DescentFallThroughBase.Has(code)) return true;
  if (code == tcUpdraft) return carryFlag == 1;
  if (code == tcWarp || code == tcInertWarp) return carryFlag == 0;
  return false;
}

// The 22 one-byte stage attributes, in memory order (index k).
struct TStageAttr {
  std::uint8_t StageCharacter = 0;           // k 0
  std::uint8_t BackType = 0;                 // k 1
  std::uint8_t BlockType = 0;                // k 2
  std::uint8_t BackVariant = 0;              // k 3
  std::uint8_t BlockVariant = 0;             // k 4
  std::uint8_t LadderVariant = 0;            // k 5
  std::uint8_t BarrierVariant = 0;           // k 6
  std::uint8_t IceVariant = 0;               // k 7
  std::uint8_t ForbiddenFloorVariant = 0;    // k 8
  std::uint8_t KeyVariant = 0;               // k 9
  std::uint8_t BalloonVariant = 0;           // k 10
  std::uint8_t MagicBallVariant = 0;         // k 11
  std::uint8_t ConveyorVariant = 0;          // k 12
  std::uint8_t OnOffVariant = 0;             // k 13
  std::uint8_t RopeLadderVariant = 0;        // k 14
  std::uint8_t SwitchVariant = 0;            // k 15
  std::uint8_t SealedFloorVariant = 0;       // k 16
  std::uint8_t UpdraftVariant = 0;           // k 17
  std::uint8_t ConveyorReverserVariant = 0;  // k 18
  std::uint8_t CloudVariant = 0;             // k 19
  std::uint8_t MusicNo = 0;                  // k 20
  std::uint8_t StartFacing = 0;              // k 21

  static constexpr int Count = 22;
  // The attribute of memory index k (0-21).
  std::uint8_t& operator[](int k);
  std::uint8_t operator[](int k) const;
  bool operator==(const TStageAttr&) const = default;
};

// Names of the attributes by memory index, as the stage sources spell them.
extern const std::array<const char*, TStageAttr::Count> StageAttrNames;

// Memory index of each attribute by its place in the built-in stages file's
// attribute tables (file order j 0-21: CloudVariant comes last).
inline constexpr std::array<int, TStageAttr::Count> BuiltinAttrOrder = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                                                        11, 12, 13, 14, 15, 16, 17, 18, 20, 21, 19};

// Largest valid variant of each background type (0-19) and block type (0-17).
inline constexpr std::array<std::uint8_t, 20> BackVariantMax = {2, 3, 7, 5, 5, 11, 2, 8, 5, 10,
                                                                4, 2, 2, 5, 6, 7,  5, 9, 5, 3};
inline constexpr std::array<std::uint8_t, 18> BlockVariantMax = {2,  3, 7, 5, 5, 11, 2, 9, 5,
                                                                 10, 4, 2, 2, 5, 4,  7, 5, 9};

// Largest valid value of each attribute by memory index; the character bound
// and the two type-dependent variants are decided by the validity check.
inline constexpr std::array<std::uint8_t, TStageAttr::Count> StageAttrMax = {4, 19, 17, 0, 0, 6, 2,  4, 1, 4,  5,
                                                                             5, 10, 12, 6, 3, 1, 17, 3, 8, 21, 1};

// Copies between the two map orders.
TCellMap FileMapToCellMap(const TFileMap& file);
TFileMap CellMapToFileMap(const TCellMap& cells);
