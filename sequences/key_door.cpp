/*
 * Opens the key door beside the player. A sideways facing picks the cell one step ahead, and every
 * door slot standing exactly there is marked opening. A blocking sequence loop then advances
 * DoorFrame once per drawn frame. After the frame passes 33, it empties that cell and sets the
 * last matched slot open.
 */
#include "sequences/key_door.h"

#include <cstdint>

#include "model/stage_model.h"
#include "rules/pickups.h"
#include "sequences/event_frame.h"
#include "services/draw.h"

namespace {

constexpr std::int32_t kLastDoorFrame = 33;
constexpr std::uint8_t kDoorOpening = 1;
constexpr std::uint8_t kDoorOpen = 2;

void AdvanceDoor() { ++Stage.DoorFrame; }

// After the 34th drawn frame: the door's cell is emptied and the door open.
bool DoorEndStep() {
  auto& S = Stage;
  // DoorFrame starts at 0 and Advance raises it before each drawn frame, so it first exceeds 33
  // after the 34th; pause-menu frames do not advance it.
  if (S.DoorFrame <= kLastDoorFrame) return false;
  const int x = S.DoorCell[0], y = S.DoorCell[1];
  SetCellCode(x, y, tcEmpty);
  S.KeyDoorObjects.State[S.DoorSlot] = kDoorOpen;
  S.DoorFrame = 0;
  return true;
}

}  // namespace

void PlayKeyDoorSequence() {
  auto& S = Stage;
  RoundWalkFrameToStand();
  S.DoorFrame = 0;
  if (S.PlayerFacing == fcRight || S.PlayerFacing == fcLeft) {
    const float dx = S.PlayerFacing == fcRight ? 1.0f : -1.0f;
    const float doorX = S.PlayerX + dx;
    S.DoorCell = {static_cast<std::uint8_t>(RoundToInt(doorX)), static_cast<std::uint8_t>(RoundToInt(S.PlayerY))};
    auto& doors = S.KeyDoorObjects;
    for (int i = 1; i <= doors.Count && i < ObjectSlots; ++i) {
      if (static_cast<float>(doors.X[i]) == doorX && static_cast<float>(doors.Y[i]) == S.PlayerY) {
        doors.State[i] = kDoorOpening;
        S.DoorSlot = static_cast<std::uint8_t>(i);
      }
    }
  }
  SnapMovableObjects();

  TSequenceLoop loop = EventSequenceLoop(EventSequenceFrameOptions(esKeyDoor), &S.DoorFrame, kLastDoorFrame);
  loop.Advance = AdvanceDoor;
  loop.EndStep = DoorEndStep;
  RunSequenceLoop(loop);
}
