/*
 * Builds stage states straight from rows of two-character cell tokens and drives one frame of
 * player input, for the rule tests. BuildStage decodes every row into WorkMap, then walks the map
 * column by column. On that walk it moves the start cell into the player position, registers each
 * object cell in its table, and copies the result to BaseMap. PutPlayer, SetCell and InputFrame
 * then adjust that state. The RulesTest fixture zeroes every shared global before each test and
 * routes the screen callbacks into `calls`, so a test can check which sequences ran and in what
 * order.
 */
#include "input_fixture.h"

#include <cstring>
#include <stdexcept>

#include "shell/input.h"
#include "shell/main_unit.h"
#include "shell/screens.h"
#include "shell/wipes.h"
#include "stage/input_frame.h"

namespace rules {

namespace {

// A token's index in this array is its cell code, so "P>" decodes to 4 and "L2" to 30; the order
// matches the code map used by the other fixture.
constexpr std::array<const char*, 34> kTokens = {
    "..", "##", "H=", "KD", "P>", "Bl", "Js", "k.", "Ic", "Fb", "o.", "G#",
    "G.", "Cl", ">>", "<<", "GL", "Br", "of", "ON", "H~", "Wp", "Sa", "Sb",
    "J1", "Sf", "^^", "Rv", "L0", "L1", "L2", "L3", "Hd", "Wi"};

// Compares only the first two characters, so `t` may point into the middle of a row; an unknown
// pair throws instead of decoding to a default.
std::uint8_t TokenCode(const char* t) {
  for (std::size_t c = 0; c < kTokens.size(); ++c)
    if (t[0] == kTokens[c][0] && t[1] == kTokens[c][1]) return static_cast<std::uint8_t>(c);
  throw std::invalid_argument(std::string("unknown cell token ") + t[0] + t[1]);
}

template <typename Table>
int AddSlot(Table& t, int x, int y) {
  // Pre-increments Count, so slots are numbered from 1 and slot 0 of every table stays unused.
  const int i = ++t.Count;
  t.X[i] = static_cast<decltype(t.X[i] + 0)>(x);
  t.Y[i] = static_cast<decltype(t.Y[i] + 0)>(y);
  return i;
}

}  // namespace

void BuildStage(const TRows& rows) {
  Stage = {};
  auto& S = Stage;
  for (int y = 0; y < MapHeight; ++y) {
    // Each row must hold exactly two characters per map cell; a short or long row throws before
    // any cell of it is stored.
    if (std::strlen(rows[y]) != 2 * MapWidth) throw std::invalid_argument("row must hold 20 cells");
    for (int x = 0; x < MapWidth; ++x) S.WorkMap[CellIndex(x, y)] = TokenCode(rows[y] + 2 * x);
  }
  // Scans columns outer and rows inner, so object slots are numbered top to bottom within a
  // column, left to right across columns.
  for (int x = 0; x < MapWidth; ++x) {
    for (int y = 0; y < MapHeight; ++y) {
      std::uint8_t& c = S.WorkMap[CellIndex(x, y)];
      switch (c) {
        case tcStart:
          S.PlayerX = static_cast<float>(x);
          S.PlayerY = static_cast<float>(y);
          c = tcEmpty;
          break;
        case tcBalloon: AddSlot(S.BalloonObjects, x, y); break;
        case tcJumpStand: AddSlot(S.JumpStandObjects, x, y); break;
        case tcOneShotStand: AddSlot(S.OneShotStandObjects, x, y); break;
        case tcSwitchA: S.SwitchObjects.SwitchIsA[AddSlot(S.SwitchObjects, x, y)] = 1; break;
        case tcSwitchB: AddSlot(S.SwitchObjects, x, y); break;
        case tcConveyorReverser: AddSlot(S.ConveyorReverserObjects, x, y); break;
        case tcLift:
        case tcLift1:
        case tcLift2:
        case tcLift3:
          // The lift variant is kept as its offset from tcLift, and the cell is rewritten to plain
          // tcLift so the map holds one lift code.
          S.LiftObjects.LiftType[AddSlot(S.LiftObjects, x, y)] = static_cast<std::uint8_t>(c - tcLift);
          c = tcLift;
          break;
        case tcKey: AddSlot(S.KeyObjects, x, y); break;
        case tcKeyDoor: AddSlot(S.KeyDoorObjects, x, y); break;
        case tcMagicBall: AddSlot(S.MagicBallObjects, x, y); break;
        // Stage was zeroed at the start, so only the closed gate, the A switch and the on block
        // need a nonzero value here; their counterparts keep zero.
        case tcGateClosed: S.GateObjects.State[AddSlot(S.GateObjects, x, y)] = 22; break;
        case tcGateOpen: AddSlot(S.GateObjects, x, y); break;
        case tcCloud: AddSlot(S.CloudObjects, x, y); break;
        case tcOffBlock: AddSlot(S.OnOffBlockObjects, x, y); break;
        case tcOnBlock: S.OnOffBlockObjects.State[AddSlot(S.OnOffBlockObjects, x, y)] = 7; break;
        case tcRopeLadder: AddSlot(S.RopeLadderObjects, x, y); break;
        case tcWarp: AddSlot(S.WarpObjects, x, y); break;
        case tcUpdraft: AddSlot(S.UpdraftObjects, x, y); break;
        case tcHandle: AddSlot(S.HandleObjects, x, y); break;
        case tcInertWarp: AddSlot(S.InertWarpObjects, x, y); break;
        default: break;
      }
    }
  }
  // Copied after the object pass, so BaseMap already has the start cell cleared and the lift codes
  // merged.
  S.BaseMap = S.WorkMap;
  S.PlayerFacing = fcRight;
  S.LastSideFacing = fcRight;
  S.ActiveLift = 1;
  S.DirectionDelay = 0;
}

std::uint8_t Cell(int x, int y) { return Stage.WorkMap[CellIndex(x, y)]; }
void SetCell(int x, int y, std::uint8_t code) { Stage.WorkMap[CellIndex(x, y)] = code; }

void PutPlayer(int x, int y, std::uint8_t facing) {
  Stage.PlayerX = static_cast<float>(x);
  Stage.PlayerY = static_cast<float>(y);
  Stage.PlayerFacing = facing;
  // LastSideFacing changes only for facings up to fcLeft; any other facing leaves the last side
  // direction as it was.
  if (facing <= fcLeft) Stage.LastSideFacing = facing;
}

void SetKeys(const TKeys& k) {
  auto& I = Input;
  I.InputLeft = k.left;
  I.InputRight = k.right;
  I.InputUp = k.up;
  I.InputDown = k.down;
  I.InputZ = k.z;
  I.InputX = k.x;
  I.InputShift = k.shift;
  I.InputEsc = k.esc;
}

void InputFrame(const TKeys& keys) {
  SetKeys(keys);
  HandlePlayerInput();
}

// Bottom two rows and both edge columns are wall; the start token sits at column 9 of row 12, just
// above the floor.
TRows OpenField() {
  return {
      "########################################",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##....................................##",
      "##................P>..................##",
      "########################################",
      "########################################",
  };
}

void RulesTest::SetUp() {
  Stage = {};
  Input = {};
  MainUnit = {};
  Wipes = {};
  Screens = {};
  // Each callback records a name instead of playing a sequence, so tests can assert which
  // sequences were triggered and in what order.
  Screens.UpdatePlayerContact = [this] { calls.push_back("contact"); };
  Screens.PlayKeyDoorSequence = [this] { calls.push_back("door"); };
  Screens.PlayWarpSequence = [this] { calls.push_back("warp"); };
  MainUnit.GameState = gsPlay;
}

// Resetting Screens drops the lambdas that capture this fixture, so none outlives it.
void RulesTest::TearDown() { Screens = {}; }

}  // namespace rules
