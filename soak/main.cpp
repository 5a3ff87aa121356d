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
//   brimax_soak <mode> <frames> <seconds>   the same with a time limit of its
//                           own (by default 300 s and a second per 400 frames)
// Prints the resident memory (all, and the process's own), the heap in use
// and the music track loaded (the compressed track is held in memory whole)
// every 50000 frames and, at the end, frames per second. Fails (exit 1) on
// any error message of the game, when the results or progress file is no
// longer valid, when the run did not show what it is there to show (the
// attract mode: all six demonstration plays; the keys: stages cleared and
// stage starts played on their routes), when it runs past its time limit or
// a single frame takes a minute (a hang: the run is ended there), or when
// memory at the end lies more than 1 MB above its level once the run is
// warm: the bytes the game holds on the heap always, and the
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
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/headless_game.h"
#include "clear/goal_phase.h"
#include "content/demos/demo_script.h"
#include "files/paths.h"
#include "files/progress.h"
#include "files/results.h"
#include "files/save_io.h"
#include "frontend/title_menu.h"
#include "model/stage_model.h"
#include "platform/keys.h"
#include "services/demo_play.h"
#include "services/form.h"
#include "services/main_unit.h"
#include "services/music.h"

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
  if (__sanitizer_get_current_allocated_bytes != nullptr) return __sanitizer_get_current_allocated_bytes() / 1048576.0;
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
    struct Rate {
      int vk;
      int per;
    };  // one change per `per` frames on average
    static constexpr Rate kRates[] = {{plat::vk::Left, 9},       {plat::vk::Right, 9},      {plat::vk::Up, 14},
                                      {plat::vk::Down, 14},      {plat::vk::Z, 7},          {plat::vk::X, 25},
                                      {plat::vk::Shift, 40},     {plat::vk::Escape, 300},   {plat::vk::R, 900},
                                      {plat::vk::Digit(3), 700}, {plat::vk::Digit(9), 1500}};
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

// What the run is asked to do.
struct TSoakOptions {
  std::string mode;
  bool keys = false;
  long target = 0;          // frames
  double limitSeconds = 0;  // the whole run, start-up and judgement included
};

// The usage line, or the options; nullopt when the arguments are wrong.
std::optional<TSoakOptions> ParseArguments(int argc, char** argv) {
  if (argc != 3 && argc != 4) return std::nullopt;
  TSoakOptions o;
  o.mode = argv[1];
  o.keys = o.mode == "keys";
  o.target = std::atol(argv[2]);
  if ((o.mode != "attract" && !o.keys) || o.target <= 0) return std::nullopt;
  o.limitSeconds = argc == 4 ? std::atof(argv[3]) : 300.0 + o.target / 400.0;
  if (o.limitSeconds <= 0) return std::nullopt;
  return o;
}

// Ends the run as failed when it goes past its time limit, or when no frame
// has started for a minute: a hang would otherwise hold `make soak` for
// ever. Frames are counted by the frame hook (Tick).
struct TWatchdog {
  static constexpr double kStallSeconds = 60;
  std::atomic<long> frames{0};
  std::mutex mutex;
  std::condition_variable wake;
  bool stopped = false;
  std::thread thread;

  void Start(const std::string& mode, double limitSeconds) {
    thread = std::thread([this, mode, limitSeconds] {
      using Clock = std::chrono::steady_clock;
      const auto end = Clock::now() + std::chrono::duration<double>(limitSeconds);
      long lastFrames = -1;
      auto lastProgress = Clock::now();
      std::unique_lock lock(mutex);
      while (!wake.wait_for(lock, std::chrono::seconds(1), [this] { return stopped; })) {
        const auto now = Clock::now();
        const long seen = frames.load();
        if (seen != lastFrames) {
          lastFrames = seen;
          lastProgress = now;
        }
        const char* why = now > end ? "ran past its time limit"
                          : now - lastProgress > std::chrono::duration<double>(kStallSeconds)
                              ? "stopped: no frame for a minute"
                              : nullptr;
        if (why) {
          std::printf("%s: %s (%.0f s) at frame %ld\n%s: FAILED\n", mode.c_str(), why, limitSeconds, seen,
                      mode.c_str());
          std::fflush(stdout);
          std::_Exit(1);
        }
      }
    });
  }
  void Tick() { frames.fetch_add(1, std::memory_order_relaxed); }
  void Stop() {
    {
      std::lock_guard lock(mutex);
      stopped = true;
    }
    wake.notify_all();
    if (thread.joinable()) thread.join();
  }
};

// Everything the run counts and watches, frame by frame.
struct TSoakState {
  long frames = 0, demos = 0, quits = 0, routesFed = 0, clears = 0;
  std::uint8_t lastMode = 0, lastState = 0;
  bool lastIntro = false, lastClear = false;
  std::map<std::uint8_t, long> screens;
  std::set<int> kinds;
  std::vector<TTitleReturn> titleReturns;
  TRandomKeys random;
  std::vector<TDemoScript> routes;
  std::optional<TScriptFeeder> route;
  TGoPlay goPlay;
};

// The run's own counts of one frame: screens and kinds seen, demos ended,
// clears begun, memory at the returns to the title, and the regular report.
void CountFrame(const TSoakOptions& o, TSoakState& s) {
  ++s.frames;
  ++s.screens[MainUnit.GameState];
  s.kinds.insert(MainUnit.GameState);
  if (MainUnit.PlayMode == pmDemo)
    s.kinds.insert(kDemoKind + (MainUnit.NextDemoNo + kDemoFileCount - 1) % kDemoFileCount);
  const bool clear = Clear.ClearFrame > 0;
  if (clear) s.kinds.insert(kClearKind);
  if (clear && !s.lastClear && MainUnit.PlayMode == pmNormal) ++s.clears;
  s.lastClear = clear;
  if (MainUnit.GameState == gsTitle && s.lastState != gsTitle)
    s.titleReturns.push_back({s.frames, TrimmedResidentKb(), HeapInUseMb(), s.kinds.size()});
  if (s.lastMode == pmDemo && MainUnit.PlayMode != pmDemo) ++s.demos;
  if (s.frames % kReportEvery == 0)
    std::printf("%s: frame %ld resident %.1f MB (own %.1f MB) heap in use %.2f MB demos %ld music %s\n", o.mode.c_str(),
                s.frames, headless::ResidentKb() / 1024.0, headless::AnonResidentKb() / 1024.0, HeapInUseMb(), s.demos,
                Music.CurrentMusicFile.empty() ? "-" : Music.CurrentMusicFile.c_str());
}

// The keys of one frame in the keys run. At a return to the title, now and
// then straight to a built-in stage; a built-in stage starting afresh (its
// intro just over), every other time on its route instead of random keys.
void DriveKeys(TSoakState& s) {
  const bool enteredTitle = MainUnit.GameState == gsTitle && s.lastState != gsTitle;
  if (enteredTitle && !s.route && std::uniform_int_distribution<int>(0, 2)(s.random.rng) == 0) {
    s.random.ReleaseAll();
    s.goPlay.Begin();
  }
  const bool freshStart = s.lastIntro && MainUnit.GameState == gsPlay && MainUnit.PlayMode == pmNormal &&
                          Stage.StageNo < s.routes.size() && !s.routes[Stage.StageNo].Frames.empty();
  if (!s.route && freshStart && std::uniform_int_distribution<int>(0, 1)(s.random.rng) == 0) {
    s.random.ReleaseAll();
    s.route.emplace(s.routes[Stage.StageNo]);
    ++s.routesFed;
  }
  if (s.route) {
    s.route->OnFrame();
    if (s.route->RunOut() || MainUnit.GameState != gsPlay) {
      SetDemoKeys(0);
      s.route.reset();
    }
  } else if (!s.goPlay.Frame()) {
    s.random.Frame();
  }
}

// The game's frame loops until the target: the title's exit item ends the
// loop, and the game is taken up again at the title, window shown, as if
// started anew.
void RunFrames(headless::GameRun& run, const TSoakOptions& o, TSoakState& s, TWatchdog& watchdog) {
  s.lastMode = MainUnit.PlayMode;
  s.lastState = MainUnit.GameState;
  if (o.keys) s.routes = LoadRoutes();
  run.OnFrame = [&] {
    watchdog.Tick();
    CountFrame(o, s);
    if (s.frames >= o.target) MainUnit.QuitRequested = 1;
    if (o.keys) DriveKeys(s);
    s.lastMode = MainUnit.PlayMode;
    s.lastState = MainUnit.GameState;
    s.lastIntro = MainUnit.GameState == gsStageIntro;
    std::fflush(stdout);
  };
  while (s.frames < o.target) {
    run.RunLoop();
    if (s.frames >= o.target) break;
    ++s.quits;
    MainUnit.QuitRequested = 0;
    MainUnit.Suspended = 0;
    if (MainForm.Form) MainForm.Form->Show();
  }
  run.OnFrame = nullptr;
}

// Memory when the run got warm and at the end.
struct TMemoryFigures {
  long baselineKb = -1, baselineFrame = -1, endKb = 0, endFrame = 0;
  double baselineHeapMb = 0, endHeapMb = 0;
};

TMemoryFigures MeasureMemory(const TSoakState& s) {
  TMemoryFigures m;
  m.endKb = TrimmedResidentKb();
  m.endFrame = s.frames;
  m.endHeapMb = HeapInUseMb();
  for (const TTitleReturn& r : s.titleReturns)
    if (r.kindsSeen == s.kinds.size()) {
      m.baselineKb = r.residentKb;
      m.baselineHeapMb = r.heapMb;
      m.baselineFrame = r.frame;
      break;
    }
  return m;
}

// The log's summary: speed, what was shown, memory, clears and routes, and
// the frames each screen took.
void ReportRun(const TSoakOptions& o, const TSoakState& s, const TMemoryFigures& m, double seconds) {
  const char* mode = o.mode.c_str();
  std::string kindList;
  for (int k : s.kinds)
    kindList += k >= kClearKind  ? " clear"
                : k >= kDemoKind ? " demo" + std::to_string(k - kDemoKind + 1)
                                 : " screen" + std::to_string(k);
  std::printf("%s: %ld frames in %.0f s, %.0f frames/s; %ld demos, %ld quits from the title\n", mode, s.frames, seconds,
              s.frames / seconds, s.demos, s.quits);
  std::printf("%s: shown:%s\n", mode, kindList.c_str());
  std::printf("%s: warm at frame %ld (the first return to the title after all of these)\n", mode, m.baselineFrame);
  std::printf("%s: own resident %.1f MB when warm, %.1f MB at the end; peak resident %.1f MB\n", mode,
              m.baselineKb / 1024.0, m.endKb / 1024.0, headless::PeakResidentKb() / 1024.0);
  std::printf("%s: heap in use %.2f MB when warm, %.2f MB at the end\n", mode, m.baselineHeapMb, m.endHeapMb);
  long lowKb = -1, highKb = -1;
  for (const TTitleReturn& r : s.titleReturns)
    if (r.frame > m.baselineFrame && m.baselineFrame >= 0) {
      lowKb = lowKb < 0 ? r.residentKb : std::min(lowKb, r.residentKb);
      highKb = std::max(highKb, r.residentKb);
    }
  if (lowKb >= 0)
    std::printf("%s: own resident at the later returns to the title: %.1f to %.1f MB\n", mode, lowKb / 1024.0,
                highKb / 1024.0);
  std::printf("%s: %d stages cleared on record; %ld clears in the run", mode, static_cast<int>(Progress.ClearCount),
              s.clears);
  if (o.keys) std::printf("; %ld stage starts played on their routes", s.routesFed);
  std::printf("\n");
  for (const auto& [state, n] : s.screens) std::printf("%s: screen %d: %ld frames\n", mode, state, n);
}

// The game's messages: failures and broken files are errors in either run;
// in the attract run any message is (nobody asked for one).
bool JudgeMessages(const TSoakOptions& o, const headless::GameRun& run) {
  std::map<std::string, int> messages;
  for (const auto& m : run.Messages()) ++messages[m];
  bool ok = true;
  for (const auto& [m, n] : messages) {
    std::printf("%s: message x%d: %s\n", o.mode.c_str(), n, m.c_str());
    if (m.find("失敗") != std::string::npos || m.find("壊れ") != std::string::npos) ok = false;
  }
  if (!o.keys && !messages.empty()) ok = false;
  return ok;
}

// The run showed what it is there for: the attract mode every demonstration
// play; the keys stages cleared and stage starts played on their routes.
bool JudgeCoverage(const TSoakOptions& o, const TSoakState& s) {
  const char* mode = o.mode.c_str();
  bool ok = true;
  if (!o.keys) {
    std::string missing;
    for (int d = 0; d < kDemoFileCount; ++d)
      if (!s.kinds.count(kDemoKind + d)) missing += " demo" + std::to_string(d + 1);
    if (!missing.empty()) {
      std::printf("%s: not every demo was played; missing:%s\n", mode, missing.c_str());
      ok = false;
    }
    return ok;
  }
  if (s.clears == 0) {
    std::printf("%s: no stage was cleared\n", mode);
    ok = false;
  }
  if (s.routesFed == 0) {
    std::printf("%s: no stage start was played on its route\n", mode);
    ok = false;
  }
  return ok;
}

// Memory at the end against its level once warm (see the top of the file).
bool JudgeMemory(const TSoakOptions& o, const TMemoryFigures& m) {
  const char* mode = o.mode.c_str();
  bool ok = true;
  if (m.baselineKb < 0) {
    std::printf("%s: never warm: too short to judge memory\n", mode);
    return false;
  }
  if (m.baselineFrame > o.target / 2)
    std::printf("%s: note: warm only in the second half; the memory check covers the last %ld frames\n", mode,
                m.endFrame - m.baselineFrame);
  const bool checked = __sanitizer_get_current_allocated_bytes != nullptr;
  if (m.endHeapMb - m.baselineHeapMb > 1.0) {
    std::printf("%s: the heap in use grew by more than 1 MB\n", mode);
    ok = false;
  }
  if (m.endKb - m.baselineKb > 1024) {
    if (checked && m.endHeapMb - m.baselineHeapMb <= 1.0) {
      std::printf(
          "%s: note: own resident memory grew by more than 1 MB, the address checker's "
          "allocator's (the heap in use did not)\n",
          mode);
    } else if (!checked) {
      std::printf("%s: own resident memory grew by more than 1 MB\n", mode);
      ok = false;
    }
  }
  return ok;
}

// The results file, and the progress file once a clear wrote it, still read
// as valid.
bool JudgeSaveFiles() {
  bool ok = SaveFileValid("brimax.rlt", kResultsFileSize, [](const std::vector<std::uint8_t>& b) {
    TResultsState saved = Results;
    ResultsFromBytes(Results, b.data(), b.size());
    const bool valid = b.size() == kResultsFileSize && ValidateResults();
    Results = saved;
    return valid;
  });
  if (SaveFileExists(Paths.SaveFolder + "brimax.sav") &&
      !SaveFileValid("brimax.sav", kProgressFileSize, [](const std::vector<std::uint8_t>& b) {
        return b.size() == kProgressFileSize && ProgressValid(ProgressFromBytes(b.data(), b.size()));
      }))
    ok = false;
  return ok;
}

// The whole run in a game of its own: start-up, the frames, the report and
// every judgement; true when it passed.
bool Soak(const TSoakOptions& o, TWatchdog& watchdog) {
  headless::GameRun run({.testClock = true, .sound = true, .soundOnTestClock = true});
  const auto begin = std::chrono::steady_clock::now();
  if (!run.Start()) {
    std::printf("%s: start-up failed\n", o.mode.c_str());
    return false;
  }
  TSoakState state;
  RunFrames(run, o, state, watchdog);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  const TMemoryFigures memory = MeasureMemory(state);
  ReportRun(o, state, memory, seconds);
  // Every judgement speaks, even after one has failed.
  bool ok = JudgeMessages(o, run);
  ok = JudgeCoverage(o, state) && ok;
  ok = JudgeMemory(o, memory) && ok;
  ok = JudgeSaveFiles() && ok;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<TSoakOptions> options = ParseArguments(argc, argv);
  if (!options) {
    std::fprintf(stderr, "usage: brimax_soak attract|keys <frames> [<time limit in seconds>]\n");
    return 2;
  }
  TWatchdog watchdog;
  watchdog.Start(options->mode, options->limitSeconds);
  const bool passed = Soak(*options, watchdog);
  watchdog.Stop();
  std::printf("%s: %s\n", options->mode.c_str(), passed ? "passed" : "FAILED");
  return passed ? 0 : 1;
}
