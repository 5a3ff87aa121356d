// Settling of the movable objects (balloons, jump stands, one-shot stands,
// switches, conveyor reversers): once per live frame, objects over a free
// cell start a one-cell fall, falls that have run their six frames end in a
// landing or go on, and the cells of WorkMap follow them.
#pragma once

#include <cstdint>

#include "model/stage_model.h"

// The code an object of `kind` in `slot` shows in WorkMap.
std::uint8_t MovableOwnCode(int kind, int slot);
// CarryKind of a carryable kind (1-3), 0 for switches and reversers.
constexpr std::uint8_t MovableCarryKind(int kind) {
  return kind <= mkOneShotStand ? static_cast<std::uint8_t>(kind + 1) : 0;
}
// TRiderKind of a movable kind on a lift.
constexpr std::uint8_t MovableRiderKind(int kind) { return static_cast<std::uint8_t>(kind + 2); }
// The carried object is this slot of this kind.
bool IsCarriedObject(int kind, int slot);

// Gives a cell back: its BaseMap code when that is an OFF block, an updraft
// or a handle, otherwise empty.
void GiveBackCell(int x, int y);

// Timers of the player sprite, then every movable object slot by slot.
void SettleObjects();
