// The music mixer: up to 8 music streams summed into one double-buffered
// 16-bit stereo output. MixNextHalf runs on the sound thread; everything
// else on the main thread. A slot never changes while a mix runs.
#pragma once

#include "media/oggdata.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

class TOggPlayer {
 public:
  static constexpr int MaxSlots = 8;

  TOggPlayer(int bufferSize, int slotCount);
  ~TOggPlayer();
  TOggPlayer(const TOggPlayer&) = delete;
  TOggPlayer& operator=(const TOggPlayer&) = delete;

  void ClearAllSlots();
  // Attaches a stream (not owned) to a slot, taking it out of any other
  // slot first; null empties the slot. Waits for a running mix to finish.
  void SetSlot(int index, TOggData* stream);
  void ClearSlot(int index) { SetSlot(index, nullptr); }
  TOggData* GetSlot(int index) const;

  void SetSlotLevel(int index, float x);
  void SetMasterLevel(float x);
  void SetSlotVolume(int index, float volume);
  void FadeSlotVolume(int index, float volume, float seconds);
  void PlaySlot(int index, bool loop);
  void StopSlot(int index);
  int GetSlotState(int index) const;  // 0 for an empty slot

  int MixSlots(std::int16_t* buffer, int count);  // count in bytes
  int MixNextHalf();
  const std::int16_t* GetCurrentBuffer() const;

 private:
  bool ValidSlot(int index) const { return index >= 0 && index < FSlotCount; }

  std::mutex FMixing;  // held for the whole of a mix
  int FBufferSize;
  std::vector<std::int16_t> FBuffer;
  int FHalfOffset = 0;             // bytes; touched only by the sound thread after creation
  std::vector<std::int32_t> FSum;  // the running sums of one half
  std::array<TOggData*, MaxSlots> FSlots{};
  int FSlotCount;
};
