/*
 * Puts the game back to its start values around each play test and starts it from a temporary
 * program folder. SetUp resets every module, then makes a fresh session and points PelnixUnit's
 * log at its folder. TearDown clears the frame hook and resets the modules before the session
 * goes, so nothing of one test reaches the next. StartGame copies the built data in, links the
 * music, runs the real start-up there and counts it as started only when no message was shown and
 * nothing has failed.
 */
#include "play_fixture.h"
#include "program/game_screens.h"

#include <filesystem>
#include <stdexcept>

#include "actions/action_cells.h"
#include "clear/goal_phase.h"
#include "files/folder_memory.h"
#include "files/paths.h"
#include "files/progress.h"
#include "files/results.h"
#include "files/settings.h"
#include "frontend/ending.h"
#include "frontend/front_state.h"
#include "frontend/opening.h"
#include "frontend/title_menu.h"
#include "media/component_load.h"
#include "media/oggdata.h"
#include "media/oggplayer.h"
#include "media/pelnix9.h"
#include "media/sorvel.h"
#include "model/stage_model.h"
#include "platform/clock.h"
#include "platform/draw_log.h"
#include "program/main_form.h"
#include "sequences/intro.h"
#include "services/demo_play.h"
#include "services/file_loading.h"
#include "services/fullscreen.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/overlay.h"
#include "services/pause_menu.h"
#include "services/replay_log.h"
#include "services/replay_writer.h"
#include "services/screens.h"
#include "services/surfaces.h"
#include "services/wipes.h"
#include "support/game_reset.h"
#include "support/media_fixtures.h"

namespace fs = std::filesystem;

namespace playtest {

void ResetGameModules() {
  harness::ResetGameModules();
  Intro = TIntroState{};
  Actions = TActionsState{};
  Front = TFrontState{};
  Opening = TOpeningState{};
  TitleMenu = TTitleMenuState{};
  Ending = TEndingState{};
  ComponentLoad.HaltHook = harness::ThrowOnHalt;
}

// Only the stages, pictures, effects and decoder library are checked; the demonstration plays are
// checked by the tests that want them.
bool GameDataBuilt() {
  const std::string data = harness::BinaryPath("brimaxdata/");
  return fs::exists(data + "map.dat") && fs::exists(data + "dataw.dat") && fs::exists(data + "dataan.dat") &&
         fs::exists(harness::BinaryPath("brimaxogg/zudovizi.so"));
}

TDemoScript LoadScript(const std::string& relPath) {
  TDemoScript script;
  std::string error;
  // A script that does not read fails the test but still returns the default script, so the caller
  // goes on.
  EXPECT_TRUE(ReadDemoScript(harness::SourcePath(relPath), script, error)) << error;
  return script;
}

void PlayTest::SetUp() {
  ResetGameModules();
  session = std::make_unique<harness::Session>(1000);
  PelnixUnit.LogFolder = session->folder.Path();
}

void PlayTest::TearDown() {
  // Cleared before the reset so no hook of this test runs during it or into the next test.
  plat::SetFrameHook(nullptr);
  ResetGameModules();
  session.reset();
}

bool PlayTest::StartGame() {
  const harness::RunFolder& folder = session->folder;
  for (const auto& e : fs::directory_iterator(harness::BinaryPath("brimaxdata"))) {
    // rfind from position 0 matches only at the start, so every name beginning with dmply is
    // skipped.
    const std::string name = e.path().filename().string();
    // The demonstration plays are put in by the tests that want them.
    if (name.rfind("dmply", 0) != 0) folder.CopyIn(e.path().string(), "brimaxdata/" + name);
  }
  folder.CopyIn(harness::BinaryPath("brimaxogg/zudovizi.so"), "brimaxogg/zudovizi.so");
  // The music is only read: linked, not copied.
  for (const auto& e : fs::directory_iterator(harness::BinaryPath("brimaxogg")))
    if (e.path().extension() == ".ogg")
      fs::create_symlink(fs::absolute(e.path()), folder.OggPath(e.path().filename().string()));
  MainForm.ProgramFolderOverride = folder.Path();
  InstallGameScreens();
  const bool started = FormCreate({}, false);
  EXPECT_TRUE(started);
  EXPECT_EQ(session->dialogs.MessageTexts(), std::vector<std::string>{});
  // HasFailure also counts any expectation failed earlier in the test, not only the two above.
  return started && !::testing::Test::HasFailure();
}

}  // namespace playtest
