/*
 * Wraps each pause test in a started game with the shade strip marked and the menu sheets made,
 * and stops the game afterwards. Two helpers check music: ExpectTrackRequest puts a one-byte file
 * of the track under brimaxogg in the session folder, makes it the current track and sets
 * MusicState to 9. TrackWasRequested then reports whether MusicState has since become 2.
 */
#include "pause_fixture.h"

#include <stdexcept>

#include "files/paths.h"
#include "files/progress.h"
#include "files/results.h"
#include "files/settings.h"
#include "media/component_load.h"
#include "media/oggdata.h"
#include "media/oggplayer.h"
#include "model/stage_model.h"
#include "platform/draw_log.h"
#include "platform/raster.h"
#include "program/main_form.h"
#include "services/demo_play.h"
#include "services/file_loading.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/overlay.h"
#include "services/pause_menu.h"
#include "services/replay_log.h"
#include "services/screens.h"
#include "services/surfaces.h"
#include "services/wipes.h"
#include "support/game_reset.h"
#include "support/media_fixtures.h"
#include "support/test_sound.h"

namespace pausetest {

// Bit k is cleared from 24-bit white, e.g. k = 2 gives 0xFFFFFF & ~0x4 = 0xFFFFFB, so two strip
// tiles overlaid with & still show both bits.
plat::Colour StripColour(int k) { return 0xFFFFFFu & ~(1u << k); }

void PauseTest::SetUp() {
  StartGame();
  harness::MarkShadeStrip();
  harness::MakePauseMenuSheets();
}

void PauseTest::TearDown() { StopGame(); }

void PauseTest::ForgetEffects() {
  // Clearing the wave data of channels 1 to 3 lets LastEffect report 0 until another effect plays.
  for (int ch = 1; ch <= 3; ++ch) sound.GetChannel(ch)->setWaveData(nullptr);
}

void PauseTest::ExpectTrackRequest(const std::string& oggName) {
  session->folder.PutFile("brimaxogg/" + oggName, std::string("x"));
  Music.CurrentMusicFile = oggName;
  // 9 is neither 2 nor 0, so TrackWasRequested stays false until a request sets the state to 2.
  Music.MusicState = 9;
}

bool PauseTest::TrackWasRequested() const { return Music.MusicState == 2; }

}  // namespace pausetest
