/*
 * Sets up a sound component with manual output and notification and the test wave in every effect
 * slot; TakePlayedEffects matches each channel's wave pointer against the slots.
 */
#include "support/test_sound.h"

#include <string>
#include <vector>

#include "media/component_load.h"
#include "media/sorvel.h"
#include "services/music.h"
#include "support/media_fixtures.h"

namespace harness {

void LoadTestSound(TSorvel& sound) {
  ComponentLoad = TComponentLoadState{};
  ComponentLoad.HaltHook = ThrowOnHalt;
  sound.Name = "Sorvel1";
  sound.ManualOutput = true;
  sound.ManualNotify = true;
  LoadComponent(sound);
  Music.SoundComponent = &sound;
  const std::vector<std::uint8_t> wave = TinyWave();
  for (int n = 1; n <= SoundEffectCount; ++n)
    Music.SoundEffects[n] = TSorvelGenWave::CreateFromMemory(sound, "effect" + std::to_string(n), wave, false, false);
}

std::vector<TPlayedEffect> TakePlayedEffects(TSorvel& sound) {
  std::vector<TPlayedEffect> out;
  for (int ch = 1; ch <= 7; ++ch) {
    TSorvelChannel* channel = sound.GetChannel(ch);
    if (!channel) continue;
    const TSorvelGenWave* wave = channel->WaveData();
    for (int n = 1; n <= SoundEffectCount; ++n)
      if (wave && Music.SoundEffects[n].get() == wave) out.push_back({n, ch});
    // Emptied so the next call reports only effects started after this one.
    channel->setWaveData(nullptr);
  }
  return out;
}

}  // namespace harness
