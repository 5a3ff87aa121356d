// The passes of the stage frame that draw objects with float positions and
// the layers over the player: the lift bodies, the movable objects
// (balloons, jump stands, one-shot stands, switches, conveyor reversers),
// then after the player the gates, the lift tops, the landing rings and the
// pops of spent one-shot stands.
//
// A lift is drawn 3 pixels above its cell in two parts, its body before the
// movable objects and its top three rows after the gates, so that whatever
// stands on it is drawn over its body while its top edge covers their
// lowest three rows.
#pragma once

// A float position's pixel: 32 * cell, rounded.
int CellPixel(float cell);

struct TMovablePassOptions {
  // A spent one-shot stand's seal-tag decision plays SndVanish.
  bool SealSound = true;
  // The reverser flash counts down by one per frame (ConveyorFlash follows
  // it); when false ConveyorFlash is held at the reverser's value.
  bool CountReverserFlash = true;
};

void DrawLiftBodies();
void DrawMovableObjects(const TMovablePassOptions& options = {});
void DrawBalloons();
void DrawJumpStands();
void DrawOneShotStands(const TMovablePassOptions& options = {});
void DrawSwitches();
void DrawConveyorReversers(const TMovablePassOptions& options = {});
// The gates; closing (2-21) and reopening (23-42) gates count on when
// `advance` is true.
void DrawGates(bool advance = true);
// One gate by its state s, with the closing and reopening rings; the
// flashing of an open gate by `flashCounter` mod 4.
void DrawGate(int x, int y, int s, int flashCounter);
void DrawLiftTops();
// Each lift whole, 32 rows 3 pixels above its cell (the sequences' frames,
// which draw the lifts once, after the gates).
void DrawLiftsWhole();
void DrawLandingRings();
// The pop of a spent one-shot stand; PopFrame counts on when `advance`.
void DrawStandPops(bool advance = true);
