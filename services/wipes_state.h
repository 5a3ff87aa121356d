// The screen wipes' state: the running closing and opening wipes.
#pragma once

#include <cstdint>

struct TWipesState {
  std::int32_t WipeOutFrame = 0;   // frame of the running closing wipe (0 when none)
  std::int32_t WipeInPending = 0;  // 1 from a closing wipe until the opening wipe ends
  std::int32_t WipeInStepNo = 0;   // 0..24
  std::uint8_t WipeInRunning = 0;
  std::int32_t WipeCount = 0;  // step of a per-frame closing (clear sequences, dialog)
};
extern TWipesState Wipes;
