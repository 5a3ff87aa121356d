// The real game doing its real work, headless (SDL's dummy drivers), on the
// built game data:
//   PlayFrame   the demonstration plays the build made, each started as the
//               title screen starts it and played to its return to the title
//               through the real frame loops; microseconds per frame.
//   Seek        the same plays loaded as replays and fast-forwarded by the
//               replay seek from the start to their end; frames per second,
//               and the cost of an intro frame and a play frame while seeking.
//   StartUp     the whole start-up to the first frame, milliseconds (the
//               start-up's own 50 ms wait runs on the test clock: not counted).
//   Memory      peak resident size after start-up and after the first demo,
//               measured in a fresh process.
//   CpuAtRest   the game on the real clock, three seconds at the title and
//               three in a stage without input (once the stage's intro and the
//               title's fade-in are over), in a fresh process: the share of
//               one core it uses, of it the sound threads', and how far frame
//               starts stray from 25 ms.
//   CpuAtRestX11 the same on a desktop of its own (Xvfb and openbox, no
//               graphics card): the game drawing into a real window, and the
//               X server's share of a core beside the game's; once with the
//               present path the game picks, once with OpenGL forced (on
//               this server Mesa's software rasteriser).
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench/support/headless_game.h"
#include "bench/support/run_benchmarks.h"
#include "model/stage_model.h"
#include "program/main_loop.h"
#include "services/demo_play.h"
#include "services/file_loading.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/replay_log.h"
#include "services/surfaces.h"
#include "support/x_desktop.h"

namespace {

using Clock = std::chrono::steady_clock;

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t i = static_cast<std::size_t>(std::ceil(p * v.size())) - 1;
  return v[std::min(i, v.size() - 1)];
}

void ReportMessages(benchmark::State& state, const headless::GameRun& run) {
  for (const auto& m : run.Messages()) std::fprintf(stderr, "game message: %s\n", m.c_str());
  if (!run.Messages().empty()) state.SkipWithError("the game showed a message");
}

// Frame costs: the time from one frame start to the next.
struct TFrameTimer {
  std::vector<double> costs;
  Clock::time_point last{};
  bool running = false;
  void Mark() {
    const auto now = Clock::now();
    if (running) costs.push_back(Micros(now - last));
    last = now;
    running = true;
  }
  void Stop() {
    Mark();
    running = false;
  }
};

void BM_PlayFrame(benchmark::State& state) {
  const std::vector<int> demos = headless::BuiltDemos();
  if (demos.empty()) return state.SkipWithError("no demonstration plays were built");
  std::vector<double> costs;
  for (auto _ : state) {
    headless::GameRun run;
    if (!run.Start()) return state.SkipWithError("start-up failed");
    TFrameTimer timer;
    run.OnFrame = [&] { timer.Mark(); };
    Stage.StageNo = 7;
    for (int n : demos) {
      if (!headless::PlayDemo(n)) return state.SkipWithError("a demo did not play to its end");
      timer.Stop();
    }
    ReportMessages(state, run);
    double total = 0;
    for (double c : timer.costs) total += c;
    state.SetIterationTime(total / 1e6);
    costs.insert(costs.end(), timer.costs.begin(), timer.costs.end());
  }
  state.counters["frames"] = static_cast<double>(costs.size()) / state.iterations();
  state.counters["median_us"] = Percentile(costs, 0.5);
  state.counters["p99_us"] = Percentile(costs, 0.99);
  state.counters["max_us"] = Percentile(costs, 1.0);
}
BENCHMARK(BM_PlayFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Seek(benchmark::State& state) {
  const std::vector<int> demos = headless::BuiltDemos();
  if (demos.empty()) return state.SkipWithError("no demonstration plays were built");
  double seconds = 0, introUs = 0, playUs = 0;
  long frames = 0, introFrames = 0, playFrames = 0;
  for (auto _ : state) {
    headless::GameRun run;
    if (!run.Start()) return state.SkipWithError("start-up failed");
    // Each frame's cost goes to the screen it ran in.
    std::uint8_t screen = 0;
    TFrameTimer timer;
    auto account = [&] {
      if (!timer.costs.empty()) {
        const double c = timer.costs.back();
        if (screen == gsStageIntro) introUs += c, ++introFrames;
        if (screen == gsPlay) playUs += c, ++playFrames;
      }
    };
    run.OnFrame = [&] {
      const std::size_t before = timer.costs.size();
      timer.Mark();
      if (timer.costs.size() > before) account();
      screen = MainUnit.GameState;
    };
    for (int n : demos) {
      // A demo is a replay file: loaded as one under a replay's name.
      const std::string replay = run.Folder() + "seek" + std::to_string(n + 1) + ".rpy";
      std::filesystem::create_symlink(run.Folder() + "brimaxdata/" + DemoFileName(n), replay);
      if (LoadFileByPath(replay) != lrLoaded) return state.SkipWithError("a demo did not load as a replay");
      ReplayLog.SeekTarget = std::max(0, ReplayLog.ReplayLength - 1);
      const auto start = Clock::now();
      RestartReplayForSeek();
      for (int f = 0; ReplayLog.ReplaySeek != 0 && f < 100000; ++f) RunOneFrame();
      seconds += std::chrono::duration<double>(Clock::now() - start).count();
      timer.Stop();
      account();
      if (ReplayLog.ReplaySeek != 0) return state.SkipWithError("a seek did not end");
      MainUnit.PlayMode = pmNormal;
    }
    frames += static_cast<long>(timer.costs.size());
    ReportMessages(state, run);
  }
  state.SetIterationTime(seconds / state.iterations());
  state.counters["frames"] = static_cast<double>(frames) / state.iterations();
  state.counters["frames_per_s"] = frames / seconds;
  state.counters["intro_us"] = introFrames ? introUs / introFrames : 0;
  state.counters["play_us"] = playFrames ? playUs / playFrames : 0;
}
BENCHMARK(BM_Seek)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StartUp(benchmark::State& state) {
  for (auto _ : state) {
    headless::GameRun run;
    const auto start = Clock::now();
    const bool started = run.Start();
    const auto end = Clock::now();
    if (!started) return state.SkipWithError("start-up failed");
    ReportMessages(state, run);
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
}
BENCHMARK(BM_StartUp)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// Runs this program again as a probe (see main), with the environment
// settings `env` ("NAME=value" each, no quotes needed), and reads its "name
// value" lines.
std::map<std::string, double> RunProbe(const char* probe, const std::vector<std::string>& env = {}) {
  std::map<std::string, double> values;
  char self[4096] = {};
  if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return values;
  std::string command;
  for (const std::string& e : env) command += "'" + e + "' ";
  command += std::string("BRIMAX_BENCH_PROBE=") + probe + " '" + self + "'";
  if (!env.empty()) command = "env " + command;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return values;
  char name[64];
  double value = 0;
  while (std::fscanf(p, "%63s %lf", name, &value) == 2) values[name] = value;
  if (pclose(p) != 0) values.clear();
  return values;
}

void BM_Memory(benchmark::State& state) {
  for (auto _ : state) {
    const auto v = RunProbe("memory");
    if (v.empty()) return state.SkipWithError("the memory probe failed");
    for (const auto& [k, x] : v) state.counters[k] = x;
  }
}
BENCHMARK(BM_Memory)->Iterations(1);

void BM_CpuAtRest(benchmark::State& state) {
  for (auto _ : state) {
    const auto v = RunProbe("rest");
    if (v.empty()) return state.SkipWithError("the rest probe failed");
    for (const auto& [k, x] : v) state.counters[k] = x;
  }
}
BENCHMARK(BM_CpuAtRest)->Iterations(1)->Unit(benchmark::kSecond);

// The rest probe with its window on an X server of its own; `renderer`
// names SDL's render driver to force, or "" for the game's own choice.
void BM_CpuAtRestX11(benchmark::State& state, const char* renderer) {
  for (auto _ : state) {
    harness::XDesktop desktop(true);
    if (!desktop.Ready()) return state.SkipWithError(("no X desktop: " + desktop.Error()).c_str());
    std::vector<std::string> env = desktop.Environment();
    env.push_back("BRIMAX_BENCH_XSERVER=" + std::to_string(desktop.ServerPid()));
    if (*renderer) env.push_back(std::string("SDL_RENDER_DRIVER=") + renderer);
    const auto v = RunProbe("rest", env);
    if (v.empty()) return state.SkipWithError("the rest probe failed");
    for (const auto& [k, x] : v) state.counters[k] = x;
  }
}
BENCHMARK_CAPTURE(BM_CpuAtRestX11, chosen, "")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_CpuAtRestX11, opengl, "opengl")->Iterations(1)->Unit(benchmark::kSecond);

// ---- probes, each in a fresh process ----

int MemoryProbe() {
  headless::GameRun run;
  if (!run.Start()) return 1;
  std::printf("startup_MB %.1f\n", headless::PeakResidentKb() / 1024.0);
  const std::vector<int> demos = headless::BuiltDemos();
  if (demos.empty() || !headless::PlayDemo(demos.front())) return 1;
  std::printf("demo_MB %.1f\n", headless::PeakResidentKb() / 1024.0);
  return run.Messages().empty() ? 0 : 1;
}

rusage Usage() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u;
}

// Time on a core so far, in seconds, of the whole process and of its main
// thread (the others are the sound threads), as the scheduler counts it to
// the nanosecond.
struct TCpuTime {
  double all = 0, main = 0;
};
TCpuTime CpuTime() {
  TCpuTime t;
  const std::string self = std::to_string(getpid());
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    std::FILE* f = std::fopen((task.path() / "schedstat").c_str(), "r");
    if (!f) continue;
    unsigned long long ns = 0;
    if (std::fscanf(f, "%llu", &ns) == 1) {
      t.all += ns / 1e9;
      if (task.path().filename() == self) t.main += ns / 1e9;
    }
    std::fclose(f);
  }
  return t;
}

// Time on a core so far, in seconds, of every thread of another process
// (the X server the game draws on); 0 when it cannot be read.
double OtherProcessCpu(const std::string& pid) {
  double seconds = 0;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + pid + "/task", ec)) {
    std::FILE* f = std::fopen((task.path() / "schedstat").c_str(), "r");
    if (!f) continue;
    unsigned long long ns = 0;
    if (std::fscanf(f, "%llu", &ns) == 1) seconds += ns / 1e9;
    std::fclose(f);
  }
  return seconds;
}

// Runs the game's own loop from the screen `state`; once `settled` holds
// (the screen's opening animation is over), measures `seconds` of it and
// prints the share of a core used (all threads, the main thread, the sound
// threads), context switches and page faults per frame, and how far frame
// starts stray from 25 ms, under `prefix`. With BRIMAX_BENCH_XSERVER (a
// process id) set, that process's share over the same time as well, and the
// sum of the two.
void RestPhase(headless::GameRun& run, const char* prefix, std::uint8_t state, double seconds,
               const std::function<bool()>& settled) {
  std::vector<Clock::time_point> starts;
  Clock::time_point begin{};
  TCpuTime cpu0, cpu1;
  const char* xserver = std::getenv("BRIMAX_BENCH_XSERVER");
  double x0 = 0, x1 = 0;
  rusage u0{}, u1{};
  bool measuring = false;
  run.OnFrame = [&] {
    const auto now = Clock::now();
    if (!measuring) {
      if (!settled()) return;
      measuring = true;
      begin = now;
      cpu0 = CpuTime();
      if (xserver) x0 = OtherProcessCpu(xserver);
      u0 = Usage();
    }
    starts.push_back(now);
    if (now - begin >= std::chrono::duration<double>(seconds)) {
      cpu1 = CpuTime();
      if (xserver) x1 = OtherProcessCpu(xserver);
      u1 = Usage();
      MainUnit.QuitRequested = 1;
    }
  };
  MainUnit.QuitRequested = 0;
  MainUnit.GameState = state;
  run.RunLoop();
  const double wall = std::chrono::duration<double>(starts.back() - begin).count();
  const double frames = std::max<std::size_t>(1, starts.size() - 1);
  // A nested frame loop begins its first frame right after the frame that
  // entered it: such back-to-back starts are not counted as stray.
  std::vector<double> stray;
  for (std::size_t i = 1; i < starts.size(); ++i) {
    const double gap = Micros(starts[i] - starts[i - 1]);
    if (gap >= 12500.0) stray.push_back(std::fabs(gap - 25000.0));
  }
  double mean = 0;
  for (double s : stray) mean += s;
  mean /= std::max<std::size_t>(1, stray.size());
  std::printf("%s_cpu_pct %.2f\n", prefix, 100.0 * (cpu1.all - cpu0.all) / wall);
  std::printf("%s_main_cpu_pct %.2f\n", prefix, 100.0 * (cpu1.main - cpu0.main) / wall);
  std::printf("%s_sound_cpu_pct %.2f\n", prefix, 100.0 * ((cpu1.all - cpu1.main) - (cpu0.all - cpu0.main)) / wall);
  if (xserver) {
    std::printf("%s_xserver_cpu_pct %.2f\n", prefix, 100.0 * (x1 - x0) / wall);
    std::printf("%s_with_xserver_cpu_pct %.2f\n", prefix, 100.0 * (cpu1.all - cpu0.all + x1 - x0) / wall);
  }
  std::printf("%s_faults_per_frame %.1f\n", prefix, (u1.ru_minflt - u0.ru_minflt) / frames);
  std::printf("%s_switches_per_frame %.1f\n", prefix,
              (u1.ru_nvcsw - u0.ru_nvcsw + u1.ru_nivcsw - u0.ru_nivcsw) / frames);
  std::printf("%s_jitter_mean_us %.1f\n", prefix, mean);
  std::printf("%s_jitter_p99_us %.1f\n", prefix, Percentile(stray, 0.99));
  std::printf("%s_jitter_max_us %.1f\n", prefix, Percentile(stray, 1.0));
}

// The same two screens on the test clock, a fixed number of frames each and
// no real waits: for counting the work of a frame at rest under a profiler
// (e.g. valgrind --tool=callgrind --toggle-collect='RunMainLoop*'), which the
// machine's load does not sway. BRIMAX_BENCH_FRAMES sets the frames per
// screen (120, the three seconds of the rest probe).
int RestFramesProbe() {
  headless::GameRun run({.testClock = true, .sound = true});
  if (!run.Start()) return 1;
  const char* n = std::getenv("BRIMAX_BENCH_FRAMES");
  const int frames = n ? std::max(1, std::atoi(n)) : 120;
  const char* only = std::getenv("BRIMAX_BENCH_SCREEN");  // "stage" or "title": that one alone
  // BRIMAX_BENCH_HASH=1: a hash of the back buffer at every frame start; two
  // builds that draw the same pictures print the same value.
  const char* hashing = std::getenv("BRIMAX_BENCH_HASH");
  const bool hashOn = hashing && std::string(hashing) == "1";
  std::uint64_t hash = 14695981039346656037ull;
  auto hashFrame = [&] {
    if (!hashOn) return;
    for (const plat::Colour c : Surfaces.BackBuffer.pixels) hash = (hash ^ c) * 1099511628211ull;
  };
  for (const std::uint8_t state : {std::uint8_t{gsStartStage}, std::uint8_t{gsTitle}}) {
    if (only && std::string(only) != (state == gsTitle ? "title" : "stage")) continue;
    int count = 0;
    run.OnFrame = [&] {
      hashFrame();
      if (++count > frames) MainUnit.QuitRequested = 1;
    };
    MainUnit.QuitRequested = 0;
    MainUnit.GameState = state;
    Stage.StageNo = 0;
    run.RunLoop();
  }
  // BRIMAX_BENCH_DEMOS=1: every built demonstration play too.
  if (const char* demos = std::getenv("BRIMAX_BENCH_DEMOS"); demos && std::string(demos) == "1") {
    run.OnFrame = hashFrame;
    Stage.StageNo = 7;
    for (int d : headless::BuiltDemos())
      if (!headless::PlayDemo(d)) return 1;
  }
  std::printf("frames %d\n", frames);
  if (hashOn) std::printf("frames_hash %llu\n", static_cast<unsigned long long>(hash % 1000000007ull));
  return run.Messages().empty() ? 0 : 1;
}

int RestProbe() {
  headless::GameRun run({.testClock = false, .sound = true});
  if (!run.Start()) return 1;
  Stage.StageNo = 0;
  // In a stage: from its start until play, then three seconds of play
  // without a key. At the title: after its first second.
  RestPhase(run, "stage", gsStartStage, 3.0, [] { return MainUnit.GameState == gsPlay; });
  // The title as the opening leaves it, its music playing (a silent title
  // starts a demo after 100 frames).
  PlayMusic(TitleTrack);
  int titleFrames = 0;
  RestPhase(run, "title", gsTitle, 3.0, [&] { return ++titleFrames > 40; });
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* probe = std::getenv("BRIMAX_BENCH_PROBE")) {
    const std::string p = probe;
    if (p == "memory") return MemoryProbe();
    if (p == "rest") return RestProbe();
    if (p == "restframes") return RestFramesProbe();
    return 2;
  }
  return bench::RunBenchmarks(argc, argv);
}
