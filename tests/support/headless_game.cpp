/*
 * Builds the headless game that screen fixtures share, and the helpers that inspect it. StartGame
 * resets the modules, opens a session whose folder becomes the program folder, creates the
 * surfaces with a plain white shade strip, and loads the test sound. StopGame takes off the frame
 * hook before resetting the modules and ending the session. The effect queries identify a sound by
 * comparing a channel's wave with the loaded effects.
 */
#include "support/headless_game.h"

#include "files/paths.h"
#include "files/save_io.h"
#include "media/component_load.h"
#include "platform/clock.h"
#include "platform/raster.h"
#include "platform/window.h"
#include "program/main_form.h"
#include "services/music.h"
#include "services/pause_menu.h"
#include "services/surfaces.h"
#include "support/game_reset.h"
#include "support/test_sound.h"

namespace harness {

void HeadlessGame::StartGame() {
  ResetGameModules();
  session = std::make_unique<Session>(1000);
  SetProgramFolder(session->folder.Path());
  CreateSurfaces();
  // The shade strip of the wipes and the pause darkening; every other sheet
  // stays empty unless the fixture makes it.
  Surfaces.AssetBitmaps[shShades] = plat::Bitmap(288, 32, plat::kWhite);
  LoadTestSound(sound);
}

void HeadlessGame::StopGame() {
  plat::SetFrameHook(nullptr);
  ResetGameModules();
  ComponentLoad = TComponentLoadState{};
  session.reset();
}

std::vector<int> HeadlessGame::TakeEffects() {
  std::vector<int> out;
  for (const TPlayedEffect& e : TakePlayedEffects(sound)) out.push_back(e.Effect);
  return out;
}

int HeadlessGame::EffectOn(int channel) const {
  TSorvelChannel* ch = const_cast<TSorvel&>(sound).GetChannel(channel);
  const TSorvelGenWave* wave = ch ? ch->WaveData() : nullptr;
  // The effect number is the index whose loaded wave is the channel's wave; an empty channel or
  // any other wave gives 0.
  for (int n = 1; n <= SoundEffectCount; ++n)
    if (wave && Music.SoundEffects[n].get() == wave) return n;
  return 0;
}

// The channel before EffectChannel, wrapping from 1 to 3: EffectChannel 2 reads channel 1, and
// EffectChannel 1 reads channel 3.
int HeadlessGame::LastEffect() const { return EffectOn(Music.EffectChannel == 1 ? 3 : Music.EffectChannel - 1); }

void MarkShadeStrip() {
  auto& strip = Surfaces.AssetBitmaps[shShades];
  // Tile k covers x from 32k to 32k+32 and is white with bit k cleared; for example, k = 2 gives
  // 0xFFFFFB. Nine tiles fill the 288-pixel strip.
  for (int k = 0; k < 9; ++k) plat::FillRect(strip, 32 * k, 0, 32 * k + 32, 32, 0xFFFFFFu & ~(1u << k));
}

void MakePauseMenuSheets() {
  auto& sheets = Surfaces.AssetBitmaps;
  sheets[shCursor] = plat::Bitmap(128, 32);
  sheets[shMenuLabels] = plat::Bitmap(1086, 96);
  sheets[shPausePanel] = plat::Bitmap(251, 464);
}

TFileMap StartGoalMap() {
  TFileMap m{};
  for (int x = 0; x < MapWidth; ++x)
    for (int y = 0; y < MapHeight; ++y) m[FileIndex(x, y)] = IsBorderCell(x, y) ? tcBlock : tcEmpty;
  m[FileIndex(2, 13)] = tcStart;
  m[FileIndex(17, 13)] = tcGoal;
  return m;
}

TFileMap MakeMap(std::uint8_t marker) {
  TFileMap m = StartGoalMap();
  m[FileIndex(10, 5)] = marker;
  return m;
}

}  // namespace harness
