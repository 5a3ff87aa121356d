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

plat::Colour StripColour(int k) { return 0xFFFFFFu & ~(1u << k); }

void PauseTest::SetUp() {
  StartGame();
  harness::MarkShadeStrip();
  harness::MakePauseMenuSheets();
}

void PauseTest::TearDown() { StopGame(); }

void PauseTest::ForgetEffects() {
  for (int ch = 1; ch <= 3; ++ch) sound.GetChannel(ch)->setWaveData(nullptr);
}

void PauseTest::ExpectTrackRequest(const std::string& oggName) {
  session->folder.PutFile("brimaxogg/" + oggName, std::string("x"));
  Music.CurrentMusicFile = oggName;
  Music.MusicState = 9;
}

bool PauseTest::TrackWasRequested() const { return Music.MusicState == 2; }

}  // namespace pausetest
