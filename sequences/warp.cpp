/*
 * Plays the warp as a blocking sequence loop over the live stage. AdvanceWarp raises WarpFrame and
 * WarpAnimTick before each drawn frame. During the stage drawing, DrawWarpZonesDuringWarp draws
 * the warp zones and CutStandLaunchesAfterDraw runs after the movables. WarpFrameStep keeps
 * objects settling and falling, and WarpEndStep, run each turn after message processing, moves the
 * player at frame 9 and finishes the warp at 17.
 */
#include "sequences/warp.h"

#include "model/stage_model.h"
#include "render/stage_frame.h"
#include "rules/creature.h"
#include "rules/pickups.h"
#include "rules/settle.h"
#include "sequences/event_frame.h"
#include "services/draw.h"
#include "services/music.h"
#include "services/surfaces.h"

namespace {

constexpr std::int32_t kWarpMoveFrame = 9;
constexpr std::int32_t kWarpLastFrame = 17;
constexpr long double kFallStep = 0.175L;

// Cells below on which the player arrives with his side facing.
constexpr TCodeSet kSideFacingBelow{tcConveyorRight, tcConveyorLeft, tcEmpty,     tcKey,       tcMagicBall, tcGoal,
                                    tcOffBlock,      tcWarp,         tcInertWarp, tcJumpStand, tcHandle};

void AdvanceWarp() {
  auto& S = Stage;
  ++S.WarpFrame;
  ++S.WarpAnimTick;
}

// The live stage under the warp: objects settle and fall, the creature
// moves. Landing timers hold until play resumes.
bool WarpFrameStep() {
  auto& S = Stage;
  SettleObjects();
  if (S.CreaturePresent == 1) UpdateHiddenCreature();
  for (int kind = 0; kind < MovableKindCount; ++kind) {
    TMovableTable& t = MovableTable(kind);
    for (int i = 1; i <= t.Count && i < ObjectSlots; ++i) {
      // Each falling object moves down 0.175 of a cell per drawn frame while its timer lasts; an
      // object with State 0 stays put.
      if (t.FallTimer[i] > 0 && t.State[i] >= 1) {
        --t.FallTimer[i];
        t.Y[i] = static_cast<float>(static_cast<long double>(t.Y[i]) + kFallStep);
      }
    }
  }
  return false;
}

// Runs after the message processing of every turn, paused or not: the move
// to the other warp while the frame stands at 9, the arrival at 17.
bool WarpEndStep() {
  auto& S = Stage;
  // Paused turns repeat this step while WarpFrame stays 9, setting the same values again.
  if (S.WarpFrame == kWarpMoveFrame) {
    S.PlayerX = static_cast<float>(S.WarpTarget[0]);
    S.PlayerY = static_cast<float>(S.WarpTarget[1]);
    S.FrontTimer = 0;
    return false;
  }
  if (S.WarpFrame < kWarpLastFrame) return false;
  // Timers and poses are cleared so play resumes from a plain stand.
  S.StandLaunched = 0;
  S.WarpAnimTick = 0;
  S.PlayerAction = paNone;
  S.ActionFrames = 0;
  S.WalkFrame = 0;
  S.SettleTimer = 0;
  S.LandingPoseTimer = 0;
  S.SpriteHoldTimer = 0;
  S.EmoteTimer = 0;
  S.IdleTimer = 0;
  S.PlayerFacing = WarpArrivalFacing();
  S.WarpFrame = 0;
  return true;
}

}  // namespace

int WarpZoneRowDuringWarp(int tick) {
  // The rows shrink then grow: ticks 0-2 and 17 on give row 0, 3-4 and 15-16 row 1, 5-6 and 13-14
  // row 2, 7-8 and 11-12 row 3; tick 14, for example, gives row 2.
  if (tick <= 2 || tick >= 17) return 0;
  if (tick <= 4 || tick >= 15) return 1;
  if (tick <= 6 || tick >= 13) return 2;
  if (tick <= 8 || tick >= 11) return 3;
  return -1;  // 9 and 10
}

std::uint8_t WarpArrivalFacing() {
  const auto& S = Stage;
  const int x = RoundToInt(S.PlayerX);
  // A player at (3.0, 4.0) reads cell (3, 5).
  const int y = RoundToInt(S.PlayerY + 1.0f);
  // Outside the field reads as a block, which gives the front facing.
  const std::uint8_t below = CellCode(x, y);
  if (kSideFacingBelow.Has(below)) return S.LastSideFacing;
  if (below != tcOneShotStand) return fcFront;
  const auto& t = S.OneShotStandObjects;
  for (int i = 1; i <= t.Count && i < ObjectSlots; ++i) {
    // The comparison is exact, so only a stand slot sitting right under the player counts; phase 6
    // and up gives the front facing, and no matching slot gives the side facing.
    if (t.X[i] == S.PlayerX && t.Y[i] == S.PlayerY + 1.0f)
      return t.StandPhase[i] < 6 ? S.LastSideFacing : static_cast<std::uint8_t>(fcFront);
  }
  return S.LastSideFacing;
}

void DrawWarpZonesDuringWarp() {
  const auto& S = Stage;
  const int row = WarpZoneRowDuringWarp(S.WarpAnimTick);
  if (row < 0) return;
  const auto& t = S.WarpObjects;
  // Only the first two warp slots are drawn.
  const int n = t.Count < 2 ? t.Count : 2;
  for (int i = 1; i <= n; ++i)
    BlitMaskedX(AssetSheet(shWarps), 32 * S.WarpAnimFrame, 128, 32 * row, 32, 32, Surfaces.BackBuffer, 32 * t.X[i],
                32 * t.Y[i]);
}

void CutStandLaunchesAfterDraw() {
  auto& S = Stage;
  auto& jump = S.JumpStandObjects;
  for (int i = 1; i <= jump.Count && i < ObjectSlots; ++i) jump.StandPhase[i] = 0;
  auto& oneShot = S.OneShotStandObjects;
  for (int i = 1; i <= oneShot.Count && i < ObjectSlots; ++i)
    if (oneShot.StandPhase[i] >= 1 && oneShot.StandPhase[i] <= 5) oneShot.StandPhase[i] = 0;
}

TStageFrameOptions WarpFrameOptions() {
  TStageFrameOptions o = EventSequenceFrameOptions(esWarp);
  o.Fixed.WarpPass = DrawWarpZonesDuringWarp;
  o.AfterMovables = CutStandLaunchesAfterDraw;
  o.Player = ppWarp;
  return o;
}

void PlayWarpSequence() {
  auto& S = Stage;
  PlaySoundEffect(SoundEffect(SndWarp));
  S.WarpFrame = 0;
  SnapMovableObjects();
  TSequenceLoop loop = EventSequenceLoop(WarpFrameOptions(), &S.WarpFrame, kWarpLastFrame);
  loop.Advance = AdvanceWarp;
  loop.PerFrameStep = WarpFrameStep;
  loop.EndStep = WarpEndStep;
  RunSequenceLoop(loop);
}
