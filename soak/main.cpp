// soak: the whole game left running headless on the test clock, with its
// start-up and shut-down around it.
//   brimax_soak attract <frames>   nobody touches a key: opening, title, demo,
//                           title, ... as the attract mode goes round
//   brimax_soak keys <frames>      every screen answered with random keys: stage
//                           select, play, pause menus, retries; and, so that
//                           stages are cleared too (random keys hardly ever
//                           solve one), now and then straight from the title
//                           into a built-in stage, and every other fresh start
//                           of one played on the stage's proven route
//                           (tests/play/routes) before the keys go random
//                           again: clears, banners, saved progress, records
// Prints the resident memory (all, and the process's own), the heap in use
// and the music track loaded (the compressed track is held in memory whole)
// every 50000 frames and, at the end, frames per second. Fails (exit 1) on
// any error message of the game, when the results or progress file is no
// longer valid, or when memory at the end lies more than 1 MB above its level
// once the run is warm: the bytes the game holds on the heap always, and the
// process's own resident memory too when the program runs on the C
// library's allocator. Under the address checker that figure is reported
// but not judged: its allocator keeps what was freed in a quarantine and in
// caches per size of block, and that memory comes and goes by megabytes with
// the order of the screens, while the heap in use is exact.
// The sanitizers report on their own.
//
// Warm: the first return to the title after every kind of screen the run
// shows at all (each game state, each demonstration play, the clear banner)
// had been shown once. Before that the memory still grows once for good
// reasons: the glyph cache fills with the letters of each screen (the clear
// banner's zooming letters alone are about 1 MB of glyphs at 21 sizes), each
// stage and demo leaves the allocator's free lists shaped for it, and the
// address checker's allocator takes its first chunks of every size class.
// The run fails when it never gets warm. The title waits for its music to
// end before a demo; the sound is mixed on the test clock, frame by frame,
// so every build goes round the demos in the same frames (all six are shown
// within about 15000 frames of the attract mode).
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <random>
#include <string>
#include <vector>

#include "bench/support/headless_game.h"
#include "content/demos/demo_script.h"
#include "frontend/title_menu.h"
#include "clear/goal_phase.h"
#include "platform/keys.h"
#include "shell/files/paths.h"
#include "shell/files/progress.h"
#include "shell/files/results.h"
#include "shell/files/save_io.h"
#include "shell/form.h"
#include "shell/demo_play.h"
#include "shell/main_unit.h"
#include "shell/music.h"
#include "stage/model/stage_model.h"

// The address checker's own count of the bytes the program holds, when it
// is linked in.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace {

// The resident memory of the process's own in kilobytes (without the pages
// of the files it maps: the font file's pages come in as new letters are
// drawn, the libraries' as new code runs), after the C library's allocator
// has given back to the system what it keeps free (so that the figure
// follows what the game holds rather than how the allocator's free lists
// happen to lie).
long TrimmedResidentKb() {
  malloc_trim(0);
  return headless::AnonResidentKb();
}

// Bytes the game holds on the heap: unlike the resident size, this does not
// count memory the allocator keeps after it was freed.
double HeapInUseMb() {
  if (__sanitizer_get_current_allocated_bytes != nullptr)
    return __sanitizer_get_current_allocated_bytes() / 1048576.0;
  const struct mallinfo2 m = mallinfo2();
  return (m.uordblks + m.hblkhd) / 1048576.0;
}

constexpr long kReportEvery = 50000;

// Kinds of screen for the warm-up: the game state; each demonstration play;
// the goal walk and clear banner of a cleared stage.
constexpr int kDemoKind = 100;
constexpr int kClearKind = 200;

struct TTitleReturn {
  long frame;
  long residentKb;
  double heapMb;
  std::size_t kindsSeen;
};

// Random keys: each key of the game goes down and up at its own rate; Esc,
// R and the digits (pause, record, seek step) now and then.
struct TRandomKeys {
  std::mt19937 rng{20261214};
  std::map<int, bool> down;
  // Every key this has pressed goes up.
  void ReleaseAll() {
    for (auto& [vk, isDown] : down)
      if (isDown) plat::InjectKey(vk, false);
    down.clear();
  }
  void Frame() {
    struct Rate { int vk; int per; };  // one change per `per` frames on average
    static constexpr Rate kRates[] = {
        {plat::vk::Left, 9},   {plat::vk::Right, 9}, {plat::vk::Up, 14},  {plat::vk::Down, 14},
        {plat::vk::Z, 7},      {plat::vk::X, 25},    {plat::vk::Shift, 40}, {plat::vk::Escape, 300},
        {plat::vk::R, 900},    {plat::vk::Digit(3), 700}, {plat::vk::Digit(9), 1500}};
    for (const Rate& r : kRates) {
      if (std::uniform_int_distribution<int>(0, r.per - 1)(rng) != 0) continue;
      const bool now = !down[r.vk];
      down[r.vk] = now;
      plat::InjectKey(r.vk, now);
    }
  }
};

// Keys that take the game from the title to a built-in stage: the cursor up
// to the first item, Z, and Z again on the stage select (a press every
// fourth frame, released in between). Done once play begins, or given up.
struct TGoPlay {
  bool active = false;
  int frame = 0;
  void Begin() {
    active = true;
    frame = 0;
  }
  // True while it holds the keys.
  bool Frame() {
    if (!active) return false;
    const std::uint8_t state = MainUnit.GameState;
    if (++frame > 1000 || (state != gsTitle && state != gsStageMenu)) {
      active = false;
      SetDemoKeys(0);
      return false;
    }
    const std::uint8_t key = state == gsTitle && MainUnit.TitleCursor != tiPlay ? kDemoUp : kDemoZ;
    SetDemoKeys(frame % 4 == 0 ? key : 0);
    return true;
  }
};

// The proven route of every built-in stage, by stage; empty where none reads.
std::vector<TDemoScript> LoadRoutes() {
  std::vector<TDemoScript> routes(BuiltinStagesChecked);
  for (int slot = 0; slot < BuiltinStagesChecked; ++slot) {
    char name[64];
    std::snprintf(name, sizeof name, "/tests/play/routes/stage%02d.txt", slot);
    std::string error;
    TDemoScript script;
    if (ReadDemoScript(std::string(BRIMAX_SOURCE_DIR) + name, script, error) && script.StageNo == slot)
      routes[slot] = std::move(script);
  }
  return routes;
}

bool SaveFileValid(const std::string& name, std::size_t size, bool (*valid)(const std::vector<std::uint8_t>&)) {
  std::vector<std::uint8_t> bytes;
  if (ReadSaveFile(Paths.SaveFolder + name, size, bytes) != TSaveReadResult::Read) {
    std::printf("%s: missing or unreadable\n", name.c_str());
    return false;
  }
  if (!valid(bytes)) {
    std::printf("%s: not valid\n", name.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: brimax_soak attract|keys <frames>\n");
    return 2;
  }
  const std::string mode = argv[1];
  const long target = std::atol(argv[2]);
  if ((mode != "attract" && mode != "keys") || target <= 0) return 2;
  const bool keys = mode == "keys";

  int status = 0;
  {
    headless::GameRun run({.testClock = true, .sound = true, .soundOnTestClock = true});
    const auto begin = std::chrono::steady_clock::now();
    if (!run.Start()) {
      std::printf("%s: start-up failed\n", mode.c_str());
      return 1;
    }
    long frames = 0, demos = 0, quits = 0;
    std::uint8_t lastMode = MainUnit.PlayMode, lastState = MainUnit.GameState;
    bool lastIntro = false;
    std::map<std::uint8_t, long> screens;
    std::set<int> kinds;
    std::vector<TTitleReturn> titleReturns;
    TRandomKeys random;
    const std::vector<TDemoScript> routes = keys ? LoadRoutes() : std::vector<TDemoScript>{};
    std::optional<TScriptFeeder> route;
    long routesFed = 0;
    TGoPlay goPlay;
    run.OnFrame = [&] {
      ++frames;
      ++screens[MainUnit.GameState];
      kinds.insert(MainUnit.GameState);
      if (MainUnit.PlayMode == pmDemo)
        kinds.insert(kDemoKind + (MainUnit.NextDemoNo + kDemoFileCount - 1) % kDemoFileCount);
      if (Clear.ClearFrame > 0) kinds.insert(kClearKind);
      const bool enteredTitle = MainUnit.GameState == gsTitle && lastState != gsTitle;
      if (enteredTitle)
        titleReturns.push_back({frames, TrimmedResidentKb(), HeapInUseMb(), kinds.size()});
      if (lastMode == pmDemo && MainUnit.PlayMode != pmDemo) ++demos;
      lastMode = MainUnit.PlayMode;
      lastState = MainUnit.GameState;
      if (frames % kReportEvery == 0)
        std::printf("%s: frame %ld resident %.1f MB (own %.1f MB) heap in use %.2f MB demos %ld music %s\n",
                    mode.c_str(), frames, headless::ResidentKb() / 1024.0,
                    headless::AnonResidentKb() / 1024.0, HeapInUseMb(), demos,
                    Music.CurrentMusicFile.empty() ? "-" : Music.CurrentMusicFile.c_str());
      if (frames >= target) MainUnit.QuitRequested = 1;
      // At a return to the title, now and then straight to a built-in stage;
      // a built-in stage starting afresh (its intro just over), every other
      // time on its route instead of random keys.
      if (keys && enteredTitle && !route &&
          std::uniform_int_distribution<int>(0, 2)(random.rng) == 0) {
        random.ReleaseAll();
        goPlay.Begin();
      }
      const bool freshStart = lastIntro && MainUnit.GameState == gsPlay && MainUnit.PlayMode == pmNormal &&
                              Stage.StageNo < routes.size() && !routes[Stage.StageNo].Frames.empty();
      lastIntro = MainUnit.GameState == gsStageIntro;
      if (keys && !route && freshStart && std::uniform_int_distribution<int>(0, 1)(random.rng) == 0) {
        random.ReleaseAll();
        route.emplace(routes[Stage.StageNo]);
        ++routesFed;
      }
      if (route) {
        route->OnFrame();
        if (route->RunOut() || MainUnit.GameState != gsPlay) {
          SetDemoKeys(0);
          route.reset();
        }
      } else if (keys && !goPlay.Frame()) {
        random.Frame();
      }
      std::fflush(stdout);
    };
    while (frames < target) {
      run.RunLoop();
      if (frames >= target) break;
      // The title's exit item ended the game: it is taken up again at the
      // title, window shown, as if started anew.
      ++quits;
      MainUnit.QuitRequested = 0;
      MainUnit.Suspended = 0;
      if (MainForm.Form) MainForm.Form->Show();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    const long endKb = TrimmedResidentKb();
    const double endHeapMb = HeapInUseMb();
    long baselineKb = -1, baselineFrame = -1;
    double baselineHeapMb = 0;
    for (const TTitleReturn& r : titleReturns)
      if (r.kindsSeen == kinds.size()) {
        baselineKb = r.residentKb;
        baselineHeapMb = r.heapMb;
        baselineFrame = r.frame;
        break;
      }
    std::string kindList;
    for (int k : kinds)
      kindList += k >= kClearKind ? " clear"
                  : k >= kDemoKind ? " demo" + std::to_string(k - kDemoKind + 1)
                                   : " screen" + std::to_string(k);
    std::printf("%s: %ld frames in %.0f s, %.0f frames/s; %ld demos, %ld quits from the title\n",
                mode.c_str(), frames, seconds, frames / seconds, demos, quits);
    std::printf("%s: shown:%s\n", mode.c_str(), kindList.c_str());
    std::printf("%s: warm at frame %ld (the first return to the title after all of these)\n",
                mode.c_str(), baselineFrame);
    std::printf("%s: own resident %.1f MB when warm, %.1f MB at the end; peak resident %.1f MB\n",
                mode.c_str(), baselineKb / 1024.0, endKb / 1024.0,
                headless::PeakResidentKb() / 1024.0);
    std::printf("%s: heap in use %.2f MB when warm, %.2f MB at the end\n", mode.c_str(),
                baselineHeapMb, endHeapMb);
    long lowKb = -1, highKb = -1;
    for (const TTitleReturn& r : titleReturns)
      if (r.frame > baselineFrame && baselineFrame >= 0) {
        lowKb = lowKb < 0 ? r.residentKb : std::min(lowKb, r.residentKb);
        highKb = std::max(highKb, r.residentKb);
      }
    if (lowKb >= 0)
      std::printf("%s: own resident at the later returns to the title: %.1f to %.1f MB\n", mode.c_str(),
                  lowKb / 1024.0, highKb / 1024.0);
    std::printf("%s: %d stages cleared on record", mode.c_str(), static_cast<int>(Progress.ClearCount));
    if (keys) std::printf("; %ld stage starts played on their routes", routesFed);
    std::printf("\n");
    for (const auto& [state, n] : screens) std::printf("%s: screen %d: %ld frames\n", mode.c_str(), state, n);

    std::map<std::string, int> messages;
    for (const auto& m : run.Messages()) ++messages[m];
    for (const auto& [m, n] : messages) {
      std::printf("%s: message x%d: %s\n", mode.c_str(), n, m.c_str());
      // Failures and broken files are errors; questions and notices of the
      // screens the keys reach are not.
      if (m.find("失敗") != std::string::npos || m.find("壊れ") != std::string::npos) status = 1;
    }
    if (!keys && !messages.empty()) status = 1;
    if (!keys && demos == 0) {
      std::printf("%s: no demo was played\n", mode.c_str());
      status = 1;
    }
    if (baselineKb < 0) {
      std::printf("%s: never warm: too short to judge memory\n", mode.c_str());
      status = 1;
    } else if (baselineFrame > target / 2) {
      std::printf("%s: note: warm only in the second half; the memory check covers the last %ld frames\n",
                  mode.c_str(), frames - baselineFrame);
    }
    const bool checked = __sanitizer_get_current_allocated_bytes != nullptr;
    if (baselineKb >= 0 && endHeapMb - baselineHeapMb > 1.0) {
      std::printf("%s: the heap in use grew by more than 1 MB\n", mode.c_str());
      status = 1;
    }
    if (baselineKb >= 0 && endKb - baselineKb > 1024) {
      if (checked && endHeapMb - baselineHeapMb <= 1.0) {
        std::printf("%s: note: own resident memory grew by more than 1 MB, the address checker's "
                    "allocator's (the heap in use did not)\n", mode.c_str());
      } else if (!checked) {
        std::printf("%s: own resident memory grew by more than 1 MB\n", mode.c_str());
        status = 1;
      }
    }
    if (!SaveFileValid("brimax.rlt", kResultsFileSize, [](const std::vector<std::uint8_t>& b) {
          TResultsState saved = Results;
          ResultsFromBytes(Results, b.data(), b.size());
          const bool ok = b.size() == kResultsFileSize && ValidateResults();
          Results = saved;
          return ok;
        }))
      status = 1;
    // The progress file is written by clears only.
    if (SaveFileExists(Paths.SaveFolder + "brimax.sav") &&
        !SaveFileValid("brimax.sav", kProgressFileSize, [](const std::vector<std::uint8_t>& b) {
          return b.size() == kProgressFileSize &&
                 ProgressValid(ProgressFromBytes(b.data(), b.size()));
        }))
      status = 1;
  }
  std::printf("%s: %s\n", mode.c_str(), status == 0 ? "passed" : "FAILED");
  return status;
}
