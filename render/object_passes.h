// The passes of every object kind that stays in its cell, drawn over the
// static layer and under the lifts, the movable objects and the player: key
// doors, keys, magic balls, clouds, conveyors, barriers, ON/OFF blocks, rope
// ladders, warps, inert warps, updrafts, handles and the goal. The key,
// magic-ball, cloud and rope-ladder passes also run their vanish animations
// one step per frame and clear the cell when the animation ends.
#pragma once

#include <cstdint>

// How the fixed-object passes run. The defaults are those of the play frame.
struct TFixedPassOptions {
  // Key and magic-ball bursts and vanishing clouds count on; when false they
  // are drawn at their current value (the frozen replay-end frame), and the
  // cell is still cleared when that value is the last one.
  bool AdvanceVanish = true;
  // The event layers: a key door in state 1 gets the door flash (by
  // DoorFrame; the switch and key-door frames and the frozen replay-end
  // frame), and while SequencePhase is spBarrierVanish the barriers whiten
  // and fade (the frozen replay-end frame).
  bool DoorFlash = false;
  bool BarrierVanish = false;
  // A rope ladder that vanishes under a player resting on it with his back
  // turned gives him his side facing back even when his own cell is a
  // ladder (the key-door sequence's frames).
  bool LadderFacingAlways = false;
  // A magic ball's pick-up burst is drawn; when false a bursting ball is
  // left out of the picture while its state and its cell still run on (the
  // magic-ball sequences' frames).
  bool MagicBallBursts = true;
  // A sequence's own barrier pass in place of DrawBarriers, its step right
  // after the ON/OFF block pass, and its own warp pass in place of
  // DrawWarps (null: none).
  void (*BarrierPass)() = nullptr;
  void (*AfterOnOffBlocks)() = nullptr;
  void (*WarpPass)() = nullptr;
};

// The stage frame's fixed objects, drawn over the static layer: every pass
// below, in this order, with the sequences' variants the options name.
void DrawFixedObjects(const TFixedPassOptions& options = {});

void DrawKeyDoors(const TFixedPassOptions& options = {});
void DrawKeys(const TFixedPassOptions& options = {});
void DrawMagicBalls(const TFixedPassOptions& options = {});
// The magic balls as MagicBallBursts false draws them.
void DrawMagicBallsWithoutBursts(const TFixedPassOptions& options = {});
void DrawClouds(const TFixedPassOptions& options = {});
void DrawConveyors();
// The barrier blocks while they stand (BarriersGone 0).
void DrawBarriers(const TFixedPassOptions& options = {});
// The barrier picture of one cell, its frame chosen by BarrierFlicker.
void DrawBarrierPicture(int x, int y);
void DrawOnOffBlocks();
void DrawRopeLadders(const TFixedPassOptions& options = {});
void DrawWarps();
void DrawInertWarps();
void DrawUpdrafts();
void DrawHandles();
void DrawGoal();

// Picture and mask rows of the key of `variant` (0-4) on data3, shared by
// the keys and the key icon of the head-up display; false for any other
// variant, which draws no key.
bool KeyRowsOf(int variant, int& pictureRow, int& maskRow);

// A finished vanish animation empties its cell, unless a movable object or
// a lift has moved in (codes 5, 6, 22, 23, 24, 27 and 28-31 stay). Returns
// true when it wrote 0. A cell outside the field is left alone.
bool ClearVanishedCell(int x, int y);

// The key door at cell (x, y) while it opens (state 1): the shut door
// lightened more in every frame of DoorFrame; SndDoorOpen in every frame
// drawn with DoorFrame 1.
void DrawKeyDoorFlash(int x, int y);
// In place of the barrier pass while SequencePhase is spBarrierVanish: the
// barriers whiten, then only their glow is left and fades.
void DrawBarrierVanishEffect();
