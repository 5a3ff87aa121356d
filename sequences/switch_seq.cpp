/*
 * Plays the switch use as a blocking sequence loop over the live stage. PlaySwitchSequence turns
 * the switch face at once, clears each block's blocked flag and runs the loop. AdvanceSwitch
 * raises SwitchFrame before each drawn frame, and AdvanceOnOffBlocks, hooked into the stage
 * drawing right after the ON/OFF blocks, steps their states. SwitchFrameStep runs after the
 * animation counters; once SwitchFrame passes 11 it writes the final block codes and ends the
 * loop. The OnOffBlocked flags record which blocks the decision at SwitchFrame 3 held back.
 */
#include "sequences/switch_seq.h"

#include <cstdint>

#include "model/stage_model.h"
#include "rules/contact.h"
#include "rules/creature.h"
#include "rules/pickups.h"
#include "sequences/event_frame.h"
#include "services/draw.h"
#include "services/frame.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/screens.h"
#include "services/wipes.h"

namespace {

constexpr std::int32_t kDecisionFrame = 3;
constexpr std::int32_t kLastSwitchFrame = 11;
constexpr std::uint8_t kSwitchChannel = 6;
constexpr std::uint8_t kBlockOff = 0;
constexpr std::uint8_t kBlockOn = 7;

// A movable object resting in the block's own cell.
constexpr TCodeSet kObjectCodes{tcBalloon, tcJumpStand, tcSwitchA, tcSwitchB, tcOneShotStand, tcConveyorReverser};

int Trunc(long double v) { return static_cast<int>(v); }

// Whether something at float cell position (x, y) reaches into cell
// (cx, cy): one of its four corner cells is that cell.
bool Overlaps(float x, float y, int cx, int cy) {
  // Cells touched along each axis: 2.5 gives 2 and 3, while 2.0 gives only 2, since 2.9 truncates
  // to 2.
  const int x0 = Trunc(x), x1 = Trunc(static_cast<long double>(x) + 0.9L);
  const int y0 = Trunc(y), y1 = Trunc(static_cast<long double>(y) + 0.9L);
  return (x0 == cx || x1 == cx) && (y0 == cy || y1 == cy);
}

template <typename Table>
bool AnySlotOverlaps(const Table& t, int cx, int cy) {
  for (int i = 1; i <= t.Count && i < ObjectSlots; ++i)
    if (Overlaps(t.X[i], t.Y[i], cx, cy)) return true;
  return false;
}

void AdvanceSwitch() { ++Stage.SwitchFrame; }

// The first switch slot standing in cell (x, y).
int SwitchSlotAt(int x, int y) {
  const auto& t = Stage.SwitchObjects;
  for (int i = 1; i <= t.Count && i < ObjectSlots; ++i)
    if (RoundToInt(t.X[i]) == x && Trunc(static_cast<long double>(t.Y[i]) + 0.95L) == y) return i;
  return 0;
}

// The switch in front of the player turns to its other face.
void TurnSwitchFace() {
  auto& S = Stage;
  const int x = S.SwitchCell[0], y = S.SwitchCell[1];
  const std::uint8_t cell = CellCode(x, y);
  if (cell != tcSwitchA && cell != tcSwitchB) return;
  const bool wasA = cell == tcSwitchA;
  SetCellCode(x, y, wasA ? tcSwitchB : tcSwitchA);
  if (const int slot = SwitchSlotAt(x, y)) S.SwitchObjects.SwitchIsA[slot] = wasA ? 0 : 1;
}

void SetBlockCode(int x, int y, std::uint8_t code) {
  SetCellCode(x, y, code);
  SetMapCode(Stage.BaseMap, x, y, code);
}

bool SwitchFrameStep() {
  auto& S = Stage;
  auto& in = Input;
  if (S.CreaturePresent == 1) UpdateHiddenCreature();
  if (S.ActionFrames > 0) --S.ActionFrames;
  // SwitchFrame is 1 at entry and 2 in the first drawn frame, so this passes after the 11th drawn
  // frame.
  if (S.SwitchFrame <= kLastSwitchFrame) return false;

  auto& t = S.OnOffBlockObjects;
  for (int i = 1; i <= t.Count && i < ObjectSlots; ++i) {
    // Blocks held back at the decision keep their map codes.
    if (t.OnOffBlocked[i] != 0) continue;
    if (t.State[i] == kBlockOn)
      SetBlockCode(t.X[i], t.Y[i], tcOnBlock);
    else if (t.State[i] == kBlockOff)
      SetBlockCode(t.X[i], t.Y[i], tcOffBlock);
  }
  S.PlayerAction = paNone;
  S.ActionFrames = 0;
  UpdatePlayerContact();
  // A menu that was open when the use began has been closed meanwhile.
  if (MainUnit.GameState == gsPause) MainUnit.GameState = gsPlay;
  if (!in.InputZ && !in.InputEsc) in.KeyLatch = 0;
  S.SwitchFrame = 0;
  return true;
}

}  // namespace

bool OnOffBlockOccupied(int slot, bool turningOn) {
  const auto& S = Stage;
  const auto& t = S.OnOffBlockObjects;
  const int x = t.X[slot], y = t.Y[slot];
  if (kObjectCodes.Has(CellCode(x, y))) return true;
  if (AnySlotOverlaps(S.BalloonObjects, x, y) || AnySlotOverlaps(S.JumpStandObjects, x, y) ||
      AnySlotOverlaps(S.OneShotStandObjects, x, y) || AnySlotOverlaps(S.SwitchObjects, x, y) ||
      AnySlotOverlaps(S.ConveyorReverserObjects, x, y))
    return true;
  if (turningOn && AnySlotOverlaps(S.LiftObjects, x, y)) return true;
  return Overlaps(S.PlayerX, S.PlayerY, x, y);
}

void AdvanceOnOffBlocks() {
  auto& S = Stage;
  auto& t = S.OnOffBlockObjects;
  // Only at SwitchFrame 3, the second drawn frame, may a block resting at 0 (OFF) or 7 (ON) start
  // a flip; in every other frame it stays.
  const bool decide = S.SwitchFrame == kDecisionFrame;
  for (int i = 1; i <= t.Count && i < ObjectSlots; ++i) {
    const int s = t.State[i];
    if (s == kBlockOff) {
      if (!decide) continue;
      // The step is taken first and undone, with the blocked flag set, when the block's cell is
      // occupied.
      t.State[i] = 1;
      if (OnOffBlockOccupied(i, true)) {
        t.State[i] = kBlockOff;
        t.OnOffBlocked[i] = 1;
      }
    } else if (s == kBlockOn) {
      if (!decide) continue;
      t.State[i] = 8;
      if (OnOffBlockOccupied(i, false)) {
        t.State[i] = kBlockOn;
        t.OnOffBlocked[i] = 1;
      }
    } else if ((s >= 1 && s <= 3) || (s >= 11 && s <= 13)) {
      // OFF to ON runs 1 to 7 by plus one; ON to OFF runs 8 to 13 and wraps, 13 becoming 0 through
      // % 14. From the decision at frame 3, either run reaches its end at frame 9.
      t.State[i] = static_cast<std::uint8_t>((s + 1) % 14);
    } else if ((s >= 4 && s <= 6) || (s >= 8 && s <= 10)) {
      t.State[i] = static_cast<std::uint8_t>(s + 1);
    }
  }
}

TStageFrameOptions SwitchFrameOptions() {
  TStageFrameOptions o = EventSequenceFrameOptions(esSwitch);
  o.Fixed.AfterOnOffBlocks = AdvanceOnOffBlocks;
  return o;
}

void PlaySwitchSequence() {
  auto& S = Stage;
  PlaySoundEffectOn(SoundEffect(SndSwitch), kSwitchChannel);
  // The player sprite plays no use chime for this use.
  S.FrameEventFlags[1] = 1;
  SnapMovableObjects();
  // The play frame that started the use is finished and shown first.
  WaitForFrameEnd();
  CallScreen(Screens.DrawStageFrame);
  if (MainUnit.PauseMenuOpen == 1) DarkenForPauseMenu();
  RoundWalkFrameToStand();
  S.SwitchFrame = 1;
  if (S.PlayerFacing == fcRight || S.PlayerFacing == fcLeft) {
    const float dx = S.PlayerFacing == fcRight ? 1.0f : -1.0f;
    S.SwitchCell = {static_cast<std::uint8_t>(RoundToInt(S.PlayerX + dx)),
                    static_cast<std::uint8_t>(RoundToInt(S.PlayerY))};
  }
  auto& blocks = S.OnOffBlockObjects;
  // Cleared for every use, so a block held back last time may flip now.
  for (int i = 1; i <= blocks.Count && i < ObjectSlots; ++i) blocks.OnOffBlocked[i] = 0;
  // The face is turned before the first drawn frame, so the new face shows at once.
  TurnSwitchFace();

  // No EndStep is set: the loop ends through SwitchFrameStep returning true in a drawn frame, or
  // through the loop's other exits.
  TSequenceLoop loop = EventSequenceLoop(SwitchFrameOptions(), &S.SwitchFrame, kLastSwitchFrame);
  loop.Advance = AdvanceSwitch;
  loop.PerFrameStep = SwitchFrameStep;
  RunSequenceLoop(loop);
}
