// The game's music start-up made ready for a test.
#pragma once

#include <string>

#include "files/paths.h"
#include "media/component_load.h"
#include "media/sorvel.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "support/media_fixtures.h"

// Clears the music, the main unit and the component loading (a halt
// throws), then loads `sound` as the game loads its sound component, with
// its output and notification driven by the test and every error a halt;
// the game's folder is `folder`.
inline void PrepareMusicStartUp(TSorvel& sound, const std::string& folder) {
  Music = {};
  MainUnit = {};
  ComponentLoad = {};
  ComponentLoad.HaltHook = harness::ThrowOnHalt;
  sound.Name = "Sorvel1";
  sound.ManualOutput = true;
  sound.ManualNotify = true;
  sound.SetDebugOption(svoHaltOnError);
  LoadComponent(sound);
  SetProgramFolder(folder);
}
