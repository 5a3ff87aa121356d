/*
 * Sets up and watches a headless title-screen session. SetUp starts the game, resets the
 * full-screen, opening and title-menu states, puts every music file in the program folder, gives
 * the listed sheets blank bitmaps of fixed sizes, and installs a frame hook. At the start of every
 * frame the hook first collects what the previous frame played, then applies the scripted input,
 * raises a quit once `quitAt` is reached, calls `onFrame` and counts the frame. EffectsOn and
 * FramesOf then filter the collected effects, and TearDown stops the game before resetting the
 * modules again.
 */
#include "title_fixture.h"

#include <stdexcept>

#include "files/paths.h"
#include "files/progress.h"
#include "files/results.h"
#include "files/settings.h"
#include "frontend/opening.h"
#include "frontend/title_menu.h"
#include "media/component_load.h"
#include "media/oggdata.h"
#include "media/oggplayer.h"
#include "model/stage_model.h"
#include "platform/clock.h"
#include "platform/draw_log.h"
#include "program/main_form.h"
#include "services/demo_play.h"
#include "services/file_loading.h"
#include "services/fullscreen.h"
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

namespace titletest {

namespace {

// Each name becomes brimaxogg/<name>.ogg in the session folder, so every track a screen asks for
// exists as a file.
const char* const kTracks[] = {
    "brimax",       "s_select",     "chihei",        "michikusa", "hushigina", "omoi",        "fanciful",
    "matataki",     "koushin",      "waltz",         "kirameki",  "kisetsu",   "sorano",      "natsuiro",
    "jumping_star", "orange_pekoe", "hitotunojikan", "mist",      "sunshine",  "huwahuwairo", "simotuki",
    "mahou",        "youkini",      "kaze",          "awayuki",   "mizutama",
};

}  // namespace

// The states are default-constructed: after StartGame in SetUp and after StopGame in TearDown, so
// no test sees another's leftovers.
void TitleTest::ResetModules() {
  FullScreenState = TFullScreenState{};
  Opening = TOpeningState{};
  TitleMenu = TTitleMenuState{};
}

void TitleTest::SetUp() {
  StartGame();
  ResetModules();
  for (const char* t : kTracks) session->folder.PutFile(std::string("brimaxogg/") + t + ".ogg", "x");

  auto& sheets = Surfaces.AssetBitmaps;
  const struct {
    int sheet, w, h;
  } sizes[] = {{1, 640, 480},  {2, 288, 32},   {16, 160, 192}, {17, 496, 624}, {18, 308, 416},
               {44, 136, 64},  {46, 454, 128}, {59, 718, 480}, {60, 816, 480}, {61, 642, 480},
               {62, 774, 480}, {63, 814, 480}, {64, 814, 480}};
  // Each listed sheet slot gets a blank bitmap of its width and height; the shades sheet alone is
  // filled white.
  for (const auto& s : sizes) sheets[s.sheet] = plat::Bitmap(s.w, s.h);
  sheets[shShades] = plat::Bitmap(288, 32, plat::kWhite);

  // Collect must come before ++frame, so that `played = frame - 1` names the frame that has just
  // ended.
  plat::SetFrameHook([this] {
    Collect();
    session->input.Apply(frame);
    // The `quitAt >= 0` guard keeps the -1 default from matching every frame.
    if (quitAt >= 0 && frame >= quitAt) MainUnit.QuitRequested = 1;
    if (onFrame) onFrame(frame);
    ++frame;
  });
}

void TitleTest::TearDown() {
  StopGame();
  ResetModules();
}

void TitleTest::WatchTrack(const std::string& oggName) {
  Music.CurrentMusicFile = oggName;
  Music.MusicState = 9;
}

void TitleTest::Collect() {
  // Whatever played since the last look belongs to the frame before.
  const int played = frame - 1;
  for (int ch = 1; ch <= 7; ++ch) {
    TSorvelChannel* channel = sound.GetChannel(ch);
    const TSorvelGenWave* wave = channel ? channel->WaveData() : nullptr;
    // A channel with no wave attached has played nothing since the last look.
    if (wave == nullptr) continue;
    for (int n = 1; n <= SoundEffectCount; ++n)
      if (Music.SoundEffects[n].get() == wave) effects.push_back({n, ch, played, MainUnit.FrameCounter});
    // Detaching the wave keeps a sound that is still attached from being counted again on the next
    // look.
    channel->setWaveData(nullptr);
  }
  // Each time MusicState reaches 2 one request is noted; putting it back to 9 keeps one request
  // from giving two entries.
  if (Music.MusicState == 2) {
    tracks.push_back({Music.CurrentMusicFile, played, MainUnit.FrameCounter});
    Music.MusicState = 9;
  }
}

// Effect numbers heard on `channel`, in the order they were collected.
std::vector<int> TitleTest::EffectsOn(int channel) const {
  std::vector<int> out;
  for (const auto& e : effects)
    if (e.channel == channel) out.push_back(e.effect);
  return out;
}

std::vector<int> TitleTest::FramesOf(int n) const {
  std::vector<int> out;
  for (const auto& e : effects)
    if (e.effect == n) out.push_back(e.frame);
  return out;
}

}  // namespace titletest
