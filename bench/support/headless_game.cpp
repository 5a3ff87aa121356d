/*
 * Runs the real game headless for the benchmarks. A GameRun selects SDL's dummy video and audio
 * drivers unless the environment already names others, resets the game's modules, and builds a
 * temporary program folder whose data and music entries are links to the built files. It also
 * installs a shared dialog backend and a frame hook that forwards each frame to OnFrame. Start
 * points the game at that folder and creates the form; RunLoop, PlayDemo or direct RunOneFrame
 * calls then drive frames. The destructor removes the hook, restores the real clock, joystick and
 * dialogs, and deletes the folder.
 */
#include "bench/support/headless_game.h"

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "actions/action_cells.h"
#include "clear/goal_phase.h"
#include "files/folder_memory.h"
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
#include "platform/dialogs.h"
#include "platform/draw_log.h"
#include "platform/keys.h"
#include "platform/program.h"
#include "program/game_reset.h"
#include "program/game_screens.h"
#include "program/main_form.h"
#include "program/main_loop.h"
#include "sequences/intro.h"
#include "services/demo_play.h"
#include "services/file_loading.h"
#include "services/form.h"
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

namespace fs = std::filesystem;

namespace headless {

namespace {

// Message boxes answered with their first choice and kept; file dialogs
// cancelled.
class TAnswerOk final : public plat::DialogBackend {
 public:
  plat::MsgResult Message(const std::string& caption, const std::string& text, plat::MsgButtons buttons,
                          plat::MsgIcon) override {
    texts.push_back(caption + ": " + text);
    // A YesNo box is answered Yes; every other button set is answered Ok. The text is kept so
    // Messages can report it.
    return buttons == plat::MsgButtons::YesNo ? plat::MsgResult::Yes : plat::MsgResult::Ok;
  }
  std::optional<std::string> OpenFile(const plat::FileDialogRequest&) override { return std::nullopt; }
  std::optional<std::string> SaveFile(const plat::FileDialogRequest&) override { return std::nullopt; }
  std::vector<std::string> texts;
};

// One backend is shared by all runs; each GameRun constructor clears its texts, so Messages holds
// only the current run's.
TAnswerOk Dialogs;

// Returns the number after "Field:" in /proc/self/status, or -1 if the field is absent. For
// "VmRSS:   5120 kB", strtol skips the spaces and stops at " kB", giving 5120.
long StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::strtol(line.c_str() + key.size(), nullptr, 10);
  return -1;
}

}  // namespace

void ResetGameModules() { ResetAllModules(); }

std::string BuildFolder() { return plat::ProgramFolder(); }

std::vector<int> BuiltDemos() {
  std::vector<int> demos;
  // Only demos whose files exist are listed, so gaps are skipped: files 0 and 2 give {0, 2}.
  for (int n = 0; n < kDemoFileCount; ++n)
    if (fs::exists(BuildFolder() + "brimaxdata/" + DemoFileName(n))) demos.push_back(n);
  return demos;
}

GameRun::GameRun(const TRunOptions& options) : options_(options) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  ResetGameModules();
  std::string pattern = (fs::temp_directory_path() / "brimax-run-XXXXXX").string();
  // If mkdtemp fails, folder_ stays empty and Start returns false.
  if (mkdtemp(pattern.data())) folder_ = pattern + "/";
  std::error_code ec;
  fs::create_directories(folder_ + "brimaxdata", ec);
  fs::create_directories(folder_ + "brimaxogg", ec);
  fs::create_directories(folder_ + "savedata", ec);
  // The game only reads its data and music: links to the built files.
  for (const char* sub : {"brimaxdata", "brimaxogg"})
    for (const auto& e : fs::directory_iterator(BuildFolder() + sub, ec))
      fs::create_symlink(e.path(), folder_ + sub + "/" + e.path().filename().string(), ec);
  Dialogs.texts.clear();
  plat::SetDialogBackend(&Dialogs);
  plat::ResetKeyboard();
  plat::SetTestJoystick(std::nullopt);
  if (options_.testClock) plat::UseTestClock(1000, 1);
  plat::SetFrameHook([this] {
    // Sound is mixed here only when the run owns it on the test clock; Start sets SoundByOwner to
    // match.
    if (options_.soundOnTestClock && options_.testClock) AdvanceSound();
    if (OnFrame) OnFrame();
  });
}

void GameRun::AdvanceSound() {
  TSorvel* sound = MainForm.SoundComponent.get();
  const std::uint32_t now = plat::Clock.TestNow;
  // The first call, and any call before the sound component exists, only records the clock, so
  // mixing begins on the following frame.
  if (!sound || !soundClockSet_) {
    soundMs_ = now;
    soundClockSet_ = sound != nullptr;
    return;
  }
  // A jump of the clock longer than any wait of the game is not mixed.
  const std::uint32_t ms = std::min<std::uint32_t>(now - soundMs_, 10000);
  soundMs_ = now;
  // Fractions carry over. At a Rate of 44100, 25 ms owes 1102.5 frames: one piece of 1024, one of
  // 78, and 0.5 kept.
  soundFramesOwed_ += ms * (sorvelout::Rate / 1000.0);
  // In pieces of 1024 sample frames, as a device asks for them, with a
  // look at the music's play position after each (a half of the music
  // buffer is 8192 frames).
  std::array<std::int16_t, sorvelout::Channels * 1024> out{};
  while (soundFramesOwed_ >= 1.0) {
    const int frames = static_cast<int>(std::min(soundFramesOwed_, 1024.0));
    sound->RenderAudio(out.data(), frames);
    soundFramesOwed_ -= frames;
    if (Music.MusicWave && Music.MusicWave->NotifyThread()) Music.MusicWave->NotifyThread()->Poll();
  }
}

GameRun::~GameRun() {
  // The hook goes first, since it captures this and must not run while modules reset.
  plat::SetFrameHook(nullptr);
  ResetGameModules();
  plat::UseRealClock();
  plat::UseRealJoystick();
  plat::SetDialogBackend(nullptr);
  std::error_code ec;
  // remove_all deletes the links themselves, not the built files they point to.
  if (!folder_.empty()) fs::remove_all(folder_, ec);
}

bool GameRun::Start() {
  if (folder_.empty()) return false;
  MainForm.ProgramFolderOverride = folder_;
  MainForm.SoundByOwner = options_.soundOnTestClock && options_.testClock;
  if (!options_.sound) MainUnit.SoundMode = 2;
  InstallGameScreens();
  started_ = FormCreate({}, false);
  return started_;
}

void GameRun::RunLoop() {
  if (started_) RunMainLoop();
}

const std::vector<std::string>& GameRun::Messages() const { return Dialogs.texts; }

bool PlayDemo(int n, int frameCap) {
  MainUnit.GameState = gsTitle;
  MainUnit.NextDemoNo = n;
  if (StartDemoPlay() != 0) return false;
  for (int frames = 0; MainUnit.GameState != gsTitle; ++frames) {
    // When the cap is reached, this returns false without calling RestoreDemoBackup.
    if (frames >= frameCap) return false;
    RunOneFrame();
  }
  RestoreDemoBackup();
  return true;
}

long ResidentKb() { return StatusKb("VmRSS"); }
long PeakResidentKb() { return StatusKb("VmHWM"); }
long AnonResidentKb() { return StatusKb("RssAnon"); }

}  // namespace headless
