#include "pause_fixture.h"

#include <stdexcept>

#include "media/component_load.h"
#include "media/oggdata.h"
#include "media/oggplayer.h"
#include "platform/draw_log.h"
#include "platform/raster.h"
#include "shell/demo_play.h"
#include "shell/file_loading.h"
#include "shell/files/paths.h"
#include "shell/files/progress.h"
#include "shell/files/results.h"
#include "shell/files/settings.h"
#include "shell/input.h"
#include "shell/program/main_form.h"
#include "shell/main_unit.h"
#include "shell/music.h"
#include "shell/overlay.h"
#include "shell/pause_menu.h"
#include "shell/replay_log.h"
#include "shell/screens.h"
#include "shell/surfaces.h"
#include "shell/wipes.h"
#include "stage/model/stage_model.h"
#include "support/game_reset.h"
#include "support/media_fixtures.h"
#include "support/test_sound.h"

namespace pausetest {

void ResetModules() {
  harness::ResetGameModules();
}

plat::Colour StripColour(int k) { return 0xFFFFFFu & ~(1u << k); }

TFileMap MakeMap(std::uint8_t marker) {
  TFileMap m{};
  for (int x = 0; x < MapWidth; ++x)
    for (int y = 0; y < MapHeight; ++y)
      m[FileIndex(x, y)] = IsBorderCell(x, y) ? tcBlock : tcEmpty;
  m[FileIndex(2, 13)] = tcStart;
  m[FileIndex(17, 13)] = tcGoal;
  m[FileIndex(10, 5)] = marker;
  return m;
}

void PauseTest::SetUp() {
  ResetModules();
  session = std::make_unique<harness::Session>(1000);
  SetProgramFolder(session->folder.Path());

  CreateSurfaces();
  auto& sheets = Surfaces.AssetBitmaps;
  sheets[2] = plat::Bitmap(288, 32, plat::kWhite);
  for (int k = 0; k < 9; ++k) plat::FillRect(sheets[2], 32 * k, 0, 32 * k + 32, 32, StripColour(k));
  sheets[kCursorSheet] = plat::Bitmap(128, 32);
  sheets[kLabelSheet] = plat::Bitmap(1086, 96);
  sheets[kPanelSheet] = plat::Bitmap(251, 464);

  harness::LoadTestSound(sound);
}

void PauseTest::TearDown() {
  ResetModules();
  ComponentLoad = TComponentLoadState{};
  session.reset();
}

int PauseTest::LastEffect() const {
  const int ch = Music.EffectChannel == 1 ? 3 : Music.EffectChannel - 1;
  TSorvelChannel* channel = const_cast<TSorvel&>(sound).GetChannel(ch);
  const TSorvelGenWave* wave = channel ? channel->WaveData() : nullptr;
  for (int n = 1; n <= SoundEffectCount; ++n)
    if (wave && Music.SoundEffects[n].get() == wave) return n;
  return 0;
}

void PauseTest::ForgetEffects() {
  for (int ch = 1; ch <= 3; ++ch) sound.GetChannel(ch)->setWaveData(nullptr);
}

void PauseTest::ExpectTrackRequest(const std::string& oggName) {
  session->folder.PutFile("brimaxogg/" + oggName, std::string("x"));
  Music.CurrentMusicFile = oggName;
  Music.MusicState = 9;
}

bool PauseTest::MakeShownWindow() {
  MainForm.Form = std::make_unique<plat::Window>();
  if (!MainForm.Form->Create("Tovarinelle ver.Brimax", 640, 480)) return false;
  MainForm.Form->Show();
  MainForm.Form->Activate();
  return MainForm.Form->Active();
}

bool PauseTest::TrackWasRequested() const { return Music.MusicState == 2; }

}  // namespace pausetest
