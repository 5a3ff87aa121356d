#include "support/test_sound.h"

#include <string>
#include <vector>

#include "media/component_load.h"
#include "media/sorvel.h"
#include "shell/music.h"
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
    Music.SoundEffects[n] =
        TSorvelGenWave::CreateFromMemory(sound, "effect" + std::to_string(n), wave, false, false);
}

}  // namespace harness
