/*
 * Turns the tile codes in WorkMap into a playable stage. It first clears the object tables and
 * stage-wide counters. A first pass draws blocks, ice, floors and backgrounds into the static
 * layer, then the scenery screen runs. A second pass over every cell draws ladders over that,
 * records the start and goal, appends each object to its kind's table and copies the converted
 * code into BaseMap. After that the player's action and timers are reset, the contact check runs
 * once and the hidden creature is placed.
 */
#include "rules/setup.h"

#include "model/stage_model.h"
#include "platform/raster.h"
#include "rules/contact.h"
#include "rules/creature.h"
#include "rules/pickups.h"
#include "services/replay_log.h"
#include "services/screens.h"
#include "services/surfaces.h"
#include "services/wipes.h"

namespace {

// Pixels per cell, on the sheets and on the static layer.
constexpr int Tile = 32;

// Next slot of a table, or 0 when the table is full (a stage of conveyors
// through its border cells has more cells of one code than slots). Slots run
// 1..MaxObjects, as every table's readers expect.
template <typename Table>
int NewSlot(Table& t) {
  if (t.Count >= MaxObjects) return 0;
  // Incrementing first makes the first slot 1.
  ++t.Count;
  return t.Count;
}

// Stores integer cell coordinates; returns the slot, or 0 when the table was full.
template <typename Table>
int AddCellObject(Table& t, int x, int y) {
  const int i = NewSlot(t);
  if (i != 0) {
    t.X[i] = x;
    t.Y[i] = y;
  }
  return i;
}

// Float coordinates, for objects whose position can fall between cells.
template <typename Table>
int AddMovableObject(Table& t, int x, int y) {
  const int i = NewSlot(t);
  if (i != 0) {
    t.X[i] = static_cast<float>(x);
    t.Y[i] = static_cast<float>(y);
  }
  return i;
}

// srcX and srcY are pixel positions on the ground sheet; the destination is cell (x, y).
void CopyFloorTile(int srcX, int srcY, int x, int y) {
  // Straight from the sheet: the static layer is rebuilt also during a seek.
  plat::BitBlt(Surfaces.StaticLayer, x * Tile, y * Tile, Tile, Tile, AssetSheet(shGround), srcX, srcY,
               plat::Rop::SrcCopy);
}

void DrawIceTile(int x, int y) {
  // Variants 0 and 1 take the tiles at x 224 and 256 in the top row; variants 2-4 have fixed
  // places; any other value draws nothing.
  switch (Stage.Attr.IceVariant) {
    case 0:
    case 1: CopyFloorTile(224 + Tile * Stage.Attr.IceVariant, 0, x, y); break;
    case 2: CopyFloorTile(384, 192, x, y); break;
    case 3: CopyFloorTile(384, 160, x, y); break;
    case 4: CopyFloorTile(320, 32, x, y); break;
    default: break;
  }
}

void DrawLadderTile(int x, int y) {
  const int v = Stage.Attr.LadderVariant;
  // Variants 0 and 1 sit at x 0 and 32; from variant 2 on there is a 96-pixel gap, so variant 2 is
  // at x 160.
  const int srcX = v <= 1 ? Tile * v : Tile * v + 96;
  plat::MaskedBlt(Surfaces.StaticLayer, x * Tile, y * Tile, Tile, Tile, AssetSheet(shFixtures), srcX, Tile, srcX, 0);
}

void ClearTables() {
  auto& S = Stage;
  for (int kind = 0; kind < MovableKindCount; ++kind) {
    // Only State, FallTimer, X and Y are cleared here; the counts are cleared by
    // ClearObjectCounts.
    TMovableTable& t = MovableTable(kind);
    t.State.fill(0);
    t.FallTimer.fill(0);
    t.X.fill(0.0f);
    t.Y.fill(0.0f);
  }
  ClearObjectSlotBytes();

  S.BarriersGone = 0;
  S.WarpAnimTick = 0;
  ClearObjectCounts();
  // Lift slots start at 1.
  S.ActiveLift = 1;
  S.DirectionDelay = 0;
  S.LiftSoundTimer = 0;
  S.FrameEventFlags.fill(0);
  Wipes.WipeCount = 0;
  S.PlayerPose = 0;
}

void DrawFirstPass() {
  auto& S = Stage;
  // Blocks and background tiles go through screen callbacks, which are skipped when unset.
  for (int x = 0; x < MapWidth; ++x) {
    for (int y = 0; y < MapHeight; ++y) {
      switch (S.WorkMap[CellIndex(x, y)]) {
        case tcBlock:
          if (Screens.DrawBlockTile) Screens.DrawBlockTile(x, y);
          break;
        case tcIceBlock: DrawIceTile(x, y); break;
        // Each variant moves the source one tile to the right.
        case tcForbiddenFloor: CopyFloorTile(288 + Tile * S.Attr.ForbiddenFloorVariant, 0, x, y); break;
        case tcSealedFloor: CopyFloorTile(352 + Tile * S.Attr.SealedFloorVariant, 0, x, y); break;
        default:
          if (Screens.DrawBackTile) Screens.DrawBackTile(x, y);
          break;
      }
    }
  }
}

// One cell of the conversion pass.
void ConvertCell(int x, int y) {
  auto& S = Stage;
  // A reference, so a rewrite of the code (as for lifts) also reaches BaseMap at the end.
  std::uint8_t& cell = S.WorkMap[CellIndex(x, y)];
  const std::uint8_t c = cell;
  switch (c) {
    case tcLadder: DrawLadderTile(x, y); break;
    case tcStart:
      S.PlayerX = static_cast<float>(x);
      S.PlayerY = static_cast<float>(y);
      break;
    case tcGoal:
      S.GoalX = x;
      S.GoalY = y;
      break;
    case tcLift:
    case tcLift1:
    case tcLift2:
    case tcLift3:
      // LiftType is the code's offset from tcLift (0-3), and the cell keeps plain tcLift.
      if (const int i = AddMovableObject(S.LiftObjects, x, y)) S.LiftObjects.LiftType[i] = c - tcLift;
      cell = tcLift;
      break;
    case tcWarp: AddCellObject(S.WarpObjects, x, y); break;
    case tcBalloon: AddMovableObject(S.BalloonObjects, x, y); break;
    case tcJumpStand: AddMovableObject(S.JumpStandObjects, x, y); break;
    case tcOneShotStand: AddMovableObject(S.OneShotStandObjects, x, y); break;
    case tcSwitchA:
    case tcSwitchB:
      // SwitchIsA is 1 for code A and 0 for code B; MovableOwnCode reads it back.
      if (const int i = AddMovableObject(S.SwitchObjects, x, y)) S.SwitchObjects.SwitchIsA[i] = c == tcSwitchA;
      break;
    case tcConveyorReverser: AddMovableObject(S.ConveyorReverserObjects, x, y); break;
    case tcKeyDoor: AddCellObject(S.KeyDoorObjects, x, y); break;
    case tcKey: AddCellObject(S.KeyObjects, x, y); break;
    case tcMagicBall:
      AddCellObject(S.MagicBallObjects, x, y);
      ++S.MagicBallTotal;
      break;
    case tcGateClosed:
      // Gate state 22 is closed; an open gate keeps state 0.
      if (const int i = AddCellObject(S.GateObjects, x, y)) S.GateObjects.State[i] = 22;
      break;
    case tcGateOpen: AddCellObject(S.GateObjects, x, y); break;
    case tcCloud: AddCellObject(S.CloudObjects, x, y); break;
    case tcConveyorRight: AddCellObject(S.ConveyorRightObjects, x, y); break;
    case tcConveyorLeft: AddCellObject(S.ConveyorLeftObjects, x, y); break;
    case tcBarrier: AddCellObject(S.BarrierObjects, x, y); break;
    case tcOffBlock: AddCellObject(S.OnOffBlockObjects, x, y); break;
    case tcOnBlock:
      if (const int i = AddCellObject(S.OnOffBlockObjects, x, y)) S.OnOffBlockObjects.State[i] = 7;
      break;
    case tcRopeLadder: AddCellObject(S.RopeLadderObjects, x, y); break;
    case tcUpdraft: AddCellObject(S.UpdraftObjects, x, y); break;
    case tcHandle: AddCellObject(S.HandleObjects, x, y); break;
    case tcInertWarp: AddCellObject(S.InertWarpObjects, x, y); break;
    default: break;  // empty, wall, ice and the floors keep no table
  }
  // BaseMap keeps the converted code, which GiveBackCell later reads.
  S.BaseMap[CellIndex(x, y)] = cell;
}

}  // namespace

void SetupStage() {
  auto& S = Stage;
  S.ConveyorFlash = 0;
  ClearTables();

  DrawFirstPass();
  // Scenery goes between the floor pass and the conversion pass, so ladders are drawn over it.
  CallScreen(Screens.DrawScenery);

  for (int x = 0; x < MapWidth; ++x)
    for (int y = 0; y < MapHeight; ++y) ConvertCell(x, y);

  S.PlayerAction = paNone;
  S.ActionFrames = 0;
  S.ActionAnim = 0;
  S.PlayerFacing = S.Attr.StartFacing;
  S.LastSideFacing = S.PlayerFacing;
  S.WalkFrame = 0;
  S.SettleTimer = 0;
  S.LandingPoseTimer = 0;
  S.SpriteHoldTimer = 0;
  S.EmoteTimer = 0;
  S.IdleTimer = 0;
  ReplayLog.ReplayEnded = 0;

  // Runs after the conversion pass, which set PlayerX and PlayerY from the start cell.
  UpdatePlayerContact();
  PlaceHiddenCreature();
}

// Only fills entries of the screen table; nothing runs until they are called.
void InstallStageRulesScreens() {
  Screens.SetupStage = SetupStage;
  Screens.UpdatePlayerContact = UpdatePlayerContact;
  Screens.CheckPickupsAndGoal = CheckPickupsAndGoal;
  Screens.SnapMovableObjects = SnapMovableObjects;
  Screens.ReverseConveyors = ReverseConveyors;
  Screens.UpdateHiddenCreature = UpdateHiddenCreature;
}
