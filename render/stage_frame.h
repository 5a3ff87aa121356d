// The stage frame: one complete picture of the stage in play, drawn into the
// back buffer and presented, in a fixed order of passes (the movable
// objects snapped to their cells, the static layer, the fixed objects, the
// lift bodies, the movable objects, the hidden creature, the player, the
// gates, the lift tops, the landing rings, the stand pops, the head-up
// display, the replay tag, the demonstration overlay, the opening wipe, the
// frame overlay, the present and the landing sparkle's step). The event,
// clear and intro sequences draw their frames with these same passes, so
// each is callable on its own.
//
// The frame is also a play rule: several passes advance vanish animations
// and clear cells of WorkMap, and they do so even while a replay seek
// suppresses all drawing.
#pragma once

#include <cstdint>

#include "platform/bitmap.h"
#include "render/movable_passes.h"
#include "render/object_passes.h"
#include "services/draw.h"

// A step a sequence adds to the stage drawing.
using TStageStep = void (*)();

// How the lifts are drawn: the body before the movable objects and the top
// rows after the gates (the play frame), or each lift once and whole after
// the gates, the handle highlight over its top 29 rows (the sequences).
enum TLiftPasses : std::uint8_t { lpSplit = 0, lpWholeAfterGates = 1 };
// Who stands in the player's step: the player sprite (Screens.DrawPlayer),
// the player inside a warp (Screens.DrawPlayerWarp) or nobody (the goal).
enum TPlayerPass : std::uint8_t { ppPlayer = 0, ppWarp = 1, ppNone = 2 };

// The one stage renderer of the play frame, the replay-end frame and the
// sequences. The defaults draw the whole play frame; each field names one
// way in which a frame of another screen differs.
struct TStageFrameOptions {
  // The movable objects snapped to their cells first, SnapMovableObjects
  // (the sequences snap once, before their loop).
  bool Snap = true;
  // The fixed objects' passes, or the sequences' variants of them.
  TFixedPassOptions Fixed{};
  TLiftPasses Lifts = lpSplit;
  TMovablePassOptions Movable{};
  // A step right after the movable objects (the warp's stand-launch cut).
  TStageStep AfterMovables = nullptr;
  // The hidden creature after the lifts instead of before the player (the
  // goal phase).
  bool CreatureAfterLifts = false;
  TPlayerPass Player = ppPlayer;
  // In place of the gate pass (null: DrawGates).
  TStageStep GatePass = nullptr;
  // Closing and reopening gates and the stand pops count on; false holds
  // them (the frozen replay-end frame).
  bool AdvanceGatesAndPops = true;
  // Layers after the stand pops, under the head-up display, and inside the
  // head-up display, before the replay tag.
  TStageStep Layer = nullptr;
  TStageStep HudLayer = nullptr;
  // The "replay end" tag in place of the replay tag (drawn in every mode).
  bool ReplayEndTag = false;
  // The demonstration overlay.
  bool DemoOverlay = true;
  // The opening wipe's step while one is pending.
  bool WipeIn = true;
  // The goal phase's closing step (WipeOutStep) after the replay tag, and
  // no frame overlay, no present and no sparkle step after it.
  bool WipeOut = false;
  // The landing sparkle's step, after the present.
  bool AdvanceSparkle = true;
};

// Draws the stage as `options` say: copied from the static layer, the
// passes in the play frame's order, the head-up display and the tail.
void DrawStage(const TStageFrameOptions& options);

// The options of the sequences' frames: no snap, each lift whole after the
// gates, the sparkle held; the rest as in the play frame.
TStageFrameOptions SequenceFrameOptions();

// The whole play frame: DrawStage with the defaults.
void DrawStageFrame();

// The head-up display: the key icon, the key count and the stage caption.
void DrawStageHud();
// The "replay" tag at the top left (replays only; the caller tests).
void DrawReplayTag();
// The "replay end" tag at the top left, in place of the replay tag.
void DrawReplayEndTag();
// The landing sparkle's step, the frame's last: it runs 1 to 8 and then
// stops at 0.
void AdvanceSparkle();
