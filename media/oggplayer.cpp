/*
 * Sums the music streams attached to its slots into one 16-bit stereo buffer split in two halves:
 * each MixNextHalf fills the next half, and GetCurrentBuffer then returns that half. SetSlot and
 * ClearAllSlots take the same mutex as a mix, so they wait for a running mix to end. The level,
 * volume and playback calls pass straight to the stream in the slot.
 */
#include "media/oggplayer.h"

#include <algorithm>

TOggPlayer::TOggPlayer(int bufferSize, int slotCount)
    : FBufferSize(bufferSize > 0 ? bufferSize : 0),
      FBuffer(static_cast<std::size_t>((FBufferSize + 1) / 2), 0),
      FSum(FBuffer.size() / 2 + 2, 0),
      FSlotCount(std::clamp(slotCount, 0, MaxSlots)) {
  ClearAllSlots();
}

TOggPlayer::~TOggPlayer() { ClearAllSlots(); }

void TOggPlayer::ClearAllSlots() {
  std::lock_guard<std::mutex> guard(FMixing);
  FSlots.fill(nullptr);
  std::fill(FBuffer.begin(), FBuffer.end(), std::int16_t{0});
}

void TOggPlayer::SetSlot(int index, TOggData* stream) {
  if (!ValidSlot(index)) return;
  std::lock_guard<std::mutex> guard(FMixing);
  if (stream != nullptr) {
    // This keeps a stream in one slot at most, so one mix never fills it twice.
    for (TOggData*& s : FSlots) {
      if (s == stream) s = nullptr;
    }
  }
  FSlots[index] = stream;
}

TOggData* TOggPlayer::GetSlot(int index) const { return ValidSlot(index) ? FSlots[index] : nullptr; }

void TOggPlayer::SetSlotLevel(int index, float x) {
  if (TOggData* s = GetSlot(index)) s->SetTrackLevel(x);
}

void TOggPlayer::SetMasterLevel(float x) {
  for (int i = 0; i < FSlotCount; ++i) {
    if (FSlots[i] != nullptr) FSlots[i]->SetMasterLevel(x);
  }
}

void TOggPlayer::SetSlotVolume(int index, float volume) {
  if (TOggData* s = GetSlot(index)) s->SetVolume(volume);
}

void TOggPlayer::FadeSlotVolume(int index, float volume, float seconds) {
  if (TOggData* s = GetSlot(index)) s->FadeVolume(volume, seconds);
}

void TOggPlayer::PlaySlot(int index, bool loop) {
  if (TOggData* s = GetSlot(index)) s->Play(loop);
}

void TOggPlayer::StopSlot(int index) {
  if (TOggData* s = GetSlot(index)) s->Stop();
}

int TOggPlayer::GetSlotState(int index) const {
  const TOggData* s = GetSlot(index);
  return s != nullptr ? s->GetMixState() : 0;
}

int TOggPlayer::MixSlots(std::int16_t* buffer, int count) {
  std::lock_guard<std::mutex> guard(FMixing);
  // Count is cut to whole 4-byte stereo frames, so 4098 becomes 4096, which is 1024 frames,
  // further capped by what FSum holds.
  count = count > 0 ? (count & ~3) : 0;
  const int frames = std::min(count / 4, static_cast<int>(FSum.size() / 2));
  std::fill(FSum.begin(), FSum.begin() + 2 * frames, 0);
  // Each source is summed while it is still locked from its fill, so the
  // main thread cannot stop (and zero) it in between; only one stream lock
  // is held at a time.
  int sources = 0;
  for (int i = 0; i < FSlotCount && sources < MaxSlots; ++i) {
    TOggData* s = FSlots[i];
    if (s == nullptr) continue;
    std::lock_guard<TOggData> streamGuard(*s);
    if (s->FillNextHalf() <= 0) continue;
    ++sources;
    const std::int16_t* half = s->GetCurrentBuffer();
    // The stream's half, rounded down to whole frames, caps what is added: a 2048-byte stream
    // buffer gives 256 frames, which is 512 samples.
    const int n = 2 * std::min(frames, ((s->BufferSize() / 2) & ~3) / 4);
    for (int k = 0; k < n; ++k) FSum[k] += half[k];
  }
  for (int k = 0; k < 2 * frames; ++k) {
    // Two sources at 30000 sum to 60000 and are written as 32767.
    buffer[k] = static_cast<std::int16_t>(std::clamp(FSum[k], -32767, 32767));
  }
  std::fill(buffer + 2 * frames, buffer + count / 2, std::int16_t{0});
  return count;
}

int TOggPlayer::MixNextHalf() {
  const int half = (FBufferSize / 2) & ~3;
  // The offset flips before mixing, so the first call fills the second half.
  FHalfOffset = FHalfOffset == 0 ? half : 0;
  return MixSlots(FBuffer.data() + FHalfOffset / 2, half);
}

const std::int16_t* TOggPlayer::GetCurrentBuffer() const { return FBuffer.data() + FHalfOffset / 2; }
