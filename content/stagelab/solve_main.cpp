// stagesolve: finds the shortest way through a stage, in whole moves, on
// the game's own rules, and writes it as a route (key script).
//
//   stagesolve <stage source> [options]
//     -o FILE          write the route there (default: print it)
//     --nodes N        stop after N states (default 3000000)
//     --time S         stop after S seconds (default 900)
//     --depth N        at most N moves
//     --forbid X,Y     never move or use the object (or lift) that stands at
//                      column X, row Y where the search starts (repeatable)
//     --no-launch X,Y  the player is never launched by the jump stand or
//                      one-shot stand that stands at column X, row Y where the
//                      search starts; it may still be carried (repeatable)
//     --avoid X,Y      the player never enters cell X,Y (repeatable)
//     --avoid-code N   the player never is in a cell of tile code N (e.g. 21,
//                      no warp at all) (repeatable)
//     --from-route F   play the route F first (its keys, then none until the
//                      player and every object are at rest) and search from
//                      where it ends: can the stage still be cleared?
//     --data DIR       the game data (default: data/ or brimaxdata/ beside
//                      this program)
//     --frames         the route of fewest frames instead of fewest moves
//     --freeze         look for a way to freeze the player at a lift's
//                      controls (lab::Frozen) instead of the goal: exit 5
//                      with the route to it when there is one, 1 when every
//                      reachable state was searched and none is frozen
//     -j N             expand each layer of the search in N processes
//     -q               no progress lines
//   stagesolve <stage source> --check ROUTE | --trace ROUTE
//     plays a route through the game as the play test does (--check), or
//     frame by frame as the search plays it, printing the player (--trace).
//
// The moves and the search are described in lab_search.h. The last line
// printed says what came of it; the exit status: 0 solved (and the route
// verified through the real game), 1 no solution with every reachable state
// searched, 4 undecided (a state, time or depth limit came first, or moves
// that came to no rest within 800 frames were cut), 3 solved but the route
// did not verify, 2 an error; with --freeze, 5 a way to freeze the player
// found (and played through again to check it).
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "content/stagelab/lab_common.h"
#include "content/stagelab/lab_engine.h"
#include "content/stagelab/lab_search.h"
#include "files/round_to_int.h"
#include "model/stage_model.h"

namespace {

constexpr int kExitSolved = 0, kExitNoSolution = 1, kExitError = 2, kExitNotVerified = 3, kExitUndecided = 4,
              kExitFrozen = 5;
// Frames a route's end may take to come to rest before the search.
constexpr int kRestCap = 2000;

struct TOptions {
  std::string Source, Out, Data;
  lab::TSearchLimits Limits;
  lab::TSearchRules Rules;
  std::string Trace;      // a route to play in the search's way, frame by frame
  std::string Check;      // a route to play through the game as the play test does
  std::string FromRoute;  // a route to play before the search
};

int Usage() {
  std::fprintf(stderr,
               "usage: stagesolve <stage source> [-o route.txt] [--nodes N] [--time S] [--depth N]\n"
               "                  [--forbid X,Y]... [--no-launch X,Y]... [--avoid X,Y]... [--avoid-code N]...\n"
               "                  [--from-route ROUTE]\n"
               "                  [--frames] [--freeze] [-j N] [--data DIR] [-q]\n"
               "       stagesolve <stage source> --check ROUTE | --trace ROUTE\n");
  return kExitError;
}

// The command line into `o`; false (with a message) on anything unknown or
// out of range.
bool ParseOptions(int argc, char** argv, TOptions& o) {
  const std::vector<std::string> words(argv + 1, argv + argc);
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& a = words[i];
    std::string error;
    if (lab::TakeRuleOption(words, i, o.Rules, error)) {
      if (!error.empty()) {
        std::fprintf(stderr, "stagesolve: %s\n", error.c_str());
        return false;
      }
      continue;
    }
    if (a == "-q") {
      o.Limits.Quiet = true;
      continue;
    }
    if (a == "--frames") {
      o.Limits.FewestFrames = true;
      continue;
    }
    if (a == "--freeze") {
      o.Limits.Target = lab::TSearchTarget::Freeze;
      continue;
    }
    if (!a.empty() && a[0] != '-') {
      if (!o.Source.empty()) return false;
      o.Source = a;
      continue;
    }
    if (i + 1 >= words.size()) return false;
    const std::string& v = words[++i];
    long long n = 0;
    if (a == "-o") {
      o.Out = v;
    } else if (a == "--data") {
      o.Data = v;
    } else if (a == "--trace") {
      o.Trace = v;
    } else if (a == "--check") {
      o.Check = v;
    } else if (a == "--from-route") {
      o.FromRoute = v;
    } else if (a == "--nodes" && lab::ParseNumber(v, 1, 1LL << 31, n)) {
      o.Limits.Nodes = n;
    } else if (a == "--time" && lab::ParseNumber(v, 1, 1000000, n)) {
      o.Limits.Seconds = static_cast<double>(n);
    } else if (a == "--depth" && lab::ParseNumber(v, 1, 100000, n)) {
      o.Limits.Depth = static_cast<int>(n);
    } else if (a == "-j" && lab::ParseNumber(v, 1, 256, n)) {
      o.Limits.Jobs = static_cast<int>(n);
    } else {
      return false;
    }
  }
  return !o.Source.empty();
}

// The stage read, the game started on it and play entered (fast); false
// with a message.
bool StartOnStage(TOptions& o, const char* argv0, TStageSource& source) {
  std::string error;
  if (!lab::LoadStageSource(o.Source, source, error)) {
    std::fprintf(stderr, "stagesolve: %s\n", error.c_str());
    return false;
  }
  if (o.Data.empty()) o.Data = lab::DefaultDataFolder(argv0);
  if (!lab::StartGame(o.Data, error)) {
    std::fprintf(stderr, "stagesolve: %s\n", error.c_str());
    return false;
  }
  lab::InstallStage(source);
  if (!lab::EnterPlay(source.Slot, true)) {
    std::fprintf(stderr, "stagesolve: the stage did not start\n");
    return false;
  }
  return true;
}

// A route for this stage's slot; false with a message.
bool ReadRoute(const std::string& path, int slot, TDemoScript& script) {
  std::string error;
  if (lab::ReadRouteFor(path, slot, script, error)) return true;
  std::fprintf(stderr, "stagesolve: %s\n", error.c_str());
  return false;
}

// --check: the route through the game as the play test plays it.
int RunCheck(const TOptions& o, const TStageSource& source) {
  TDemoScript script;
  if (!ReadRoute(o.Check, source.Slot, script)) return kExitError;
  int fed = 0, goal = -1;
  bool cleared = false;
  const bool ok = lab::VerifyScript(script, fed, cleared, goal);
  if (ok)
    std::printf("CLEARED on the route's last frame (%zu frames)\n", script.Frames.size());
  else if (cleared && goal >= 0)
    std::printf("CLEARED, but the goal came on frame %d of the route's %zu: trim the route to %d frames\n", goal,
                script.Frames.size(), goal);
  else if (cleared)
    std::printf("CLEARED, but the stage was handed over without the goal being seen\n");
  else
    std::printf("NOT CLEARED\n");
  return ok ? kExitSolved : kExitNoSolution;
}

// --trace: the route frame by frame as the search plays it.
int RunTrace(const TOptions& o, const TStageSource& source) {
  TDemoScript script;
  if (!ReadRoute(o.Trace, source.Slot, script)) return kExitError;
  lab::TKeyPlan plan;
  plan.Keys = script.Frames;
  lab::SetKeyPlan(&plan);
  while (plan.Fed.size() < script.Frames.size() && lab::InPlay()) {
    lab::PlayOneFrame();
    std::printf("%5zu x %.3f y %.3f action %d frames %d%s%s\n", plan.Fed.size(), Stage.PlayerX, Stage.PlayerY,
                Stage.PlayerAction, Stage.ActionFrames, lab::Idle() ? " idle" : "", lab::GoalReached() ? " GOAL" : "");
  }
  lab::SetKeyPlan(nullptr);
  return kExitSolved;
}

// --from-route: the route's keys, then rest; `prefix` gets the keys played.
// False, with `status` the exit status, when there is nothing to search
// from: the route does not read, clears or ends play.
bool PlayRouteFirst(const TOptions& o, const TStageSource& source, std::vector<std::uint8_t>& prefix, int& status) {
  TDemoScript script;
  status = kExitError;
  if (!ReadRoute(o.FromRoute, source.Slot, script)) return false;
  prefix = script.Frames;
  lab::PlayKeys(prefix);
  if (lab::GoalReached()) {
    std::printf("CLEARED by the route itself\n");
    status = kExitSolved;
    return false;
  }
  const bool rest = lab::WaitForRest(kRestCap, prefix);
  if (lab::GoalReached()) {
    std::printf("CLEARED while coming to rest after the route\n");
    status = kExitSolved;
    return false;
  }
  if (!lab::InPlay()) {
    std::printf("PLAY ENDED during the route\n");
    return false;
  }
  if (!rest) std::fprintf(stderr, "stagesolve: not at rest %d frames after the route; searching anyway\n", kRestCap);
  std::printf("The route ends after %zu frames: %s\n", prefix.size(), lab::DescribeState().c_str());
  return true;
}

// The solution as a route file's text: a header, the moves, the keys.
std::string RouteText(const TOptions& o, int slot, const std::vector<std::uint8_t>& frames,
                      const lab::TSearchResult& r) {
  std::ostringstream text;
  text << "# stagesolve " << std::filesystem::path(o.Source).filename().string();
  if (!o.FromRoute.empty())
    text << " from the end of " << std::filesystem::path(o.FromRoute).filename().string() << " ("
         << frames.size() - r.Frames.size() << " frames), then";
  text << (o.Limits.Target == lab::TSearchTarget::Freeze ? ", to a freeze at a lift's controls: " : ": ")
       << r.Moves.size() << " moves, " << r.Frames.size() << " frames, " << r.States << " states searched\n";
  std::size_t width = 0;
  text << "# moves:";
  width = 8;
  for (const std::string& m : r.Moves) {
    if (width + m.size() + 1 > 100) {
      text << "\n#";
      width = 1;
    }
    text << ' ' << m;
    width += m.size() + 1;
  }
  text << '\n' << lab::FormatRoute(slot, frames);
  return text.str();
}

// The moves a search cut, when it cut any: ", and N moves cut at ...".
std::string CutNote(const lab::TSearchResult& r) {
  return r.MovesCut > 0 ? ", and " + lab::MovesCutText(r.MovesCut) : "";
}

// A search that found no way: what ended it.
int ReportNoWay(const TOptions& o, const lab::TSearchResult& r) {
  if (r.Outcome == lab::TOutcome::Failed) {
    std::fprintf(stderr, "stagesolve: %s\n", r.Stopped.c_str());
    return kExitError;
  }
  const bool exhaustive = r.Outcome == lab::TOutcome::NoSolution;
  std::printf("NO %s FOUND (%s) after %zu states, %d moves deep, %.1f s\n",
              o.Limits.Target == lab::TSearchTarget::Freeze ? "FREEZE" : "SOLUTION",
              exhaustive ? "every reachable state searched" : r.Stopped.c_str(), r.States, r.Depth, r.Seconds);
  if (!exhaustive && r.Stopped == lab::MovesCutText(r.MovesCut))
    std::printf("UNDECIDED: out of states, but the states of the %lld moves cut were never searched\n", r.MovesCut);
  else if (!exhaustive)
    std::printf("UNDECIDED: the search stopped at its %s%s\n", r.Stopped.c_str(), CutNote(r).c_str());
  return exhaustive ? kExitNoSolution : kExitUndecided;
}

// The way found: written, then played through the real game from the start.
int ReportSolution(const TOptions& o, const TStageSource& source, const std::vector<std::uint8_t>& prefix,
                   const lab::TSearchResult& r) {
  std::vector<std::uint8_t> frames = prefix;
  frames.insert(frames.end(), r.Frames.begin(), r.Frames.end());
  const std::string text = RouteText(o, source.Slot, frames, r);

  TDemoScript script;
  std::string parseError;
  ParseDemoScript(text, script, parseError);
  int fed = 0, goalAt = -1;
  bool cleared = false;
  const bool verified = lab::VerifyScript(script, fed, cleared, goalAt);

  if (o.Out.empty())
    std::fputs(text.c_str(), stdout);
  else if (!lab::WriteText(o.Out, text))
    std::fprintf(stderr, "stagesolve: cannot write %s\n", o.Out.c_str());
  if (!o.FromRoute.empty()) std::printf("CLEARABLE from the route's end:\n");
  std::printf("SOLVED: %zu moves, %zu frames, %zu states searched, %.1f s%s%s\n", r.Moves.size(), r.Frames.size(),
              r.States, r.Seconds, o.Out.empty() ? "" : ", route in ", o.Out.c_str());
  if (r.MovesCut > 0)
    std::printf("NOT SURELY SHORTEST: %s before the way was found; a cut one may lead to a shorter way\n",
                lab::MovesCutText(r.MovesCut).c_str());
  if (verified)
    std::printf("VERIFIED: the route clears the stage through the real game, goal on its last frame\n");
  else
    std::printf("NOT VERIFIED: played through the game the route %s (%d frames fed)\n",
                cleared ? "clears, but not on its last frame" : "does not clear", fed);
  return verified ? kExitSolved : kExitNotVerified;
}

// The way to a freeze found: written, then played again from the search's
// start (the image the search began with) to see the player held there.
int ReportFreeze(const TOptions& o, const TStageSource& source, const std::vector<std::uint8_t>& prefix,
                 const lab::TImage& start, const lab::TSearchResult& r) {
  std::vector<std::uint8_t> frames = prefix;
  frames.insert(frames.end(), r.Frames.begin(), r.Frames.end());
  const std::string text = RouteText(o, source.Slot, frames, r);
  lab::RestoreImage(start);
  lab::PlayKeys(r.Frames);
  const bool frozen = lab::Frozen();
  if (o.Out.empty())
    std::fputs(text.c_str(), stdout);
  else if (!lab::WriteText(o.Out, text))
    std::fprintf(stderr, "stagesolve: cannot write %s\n", o.Out.c_str());
  std::printf(
      "FROZEN: the player is held at a lift's controls for good (action %d, %d frames) after %zu moves, %zu "
      "frames, %zu states searched, %.1f s%s%s\n",
      Stage.PlayerAction, Stage.ActionFrames, r.Moves.size(), frames.size(), r.States, r.Seconds,
      o.Out.empty() ? "" : ", route in ", o.Out.c_str());
  if (!frozen) {
    std::printf("NOT VERIFIED: played again, the route does not leave the player frozen\n");
    return kExitNotVerified;
  }
  return kExitFrozen;
}

int Run(TOptions& o, const char* argv0) {
  TStageSource source;
  if (!StartOnStage(o, argv0, source)) return kExitError;
  if (!o.Check.empty()) return RunCheck(o, source);
  if (!o.Trace.empty()) return RunTrace(o, source);
  std::vector<std::uint8_t> prefix;
  int status = kExitError;
  if (!o.FromRoute.empty() && !PlayRouteFirst(o, source, prefix, status)) return status;
  lab::TImage start;
  lab::SaveImage(start);
  const lab::TSearchResult r = lab::Search(o.Rules, o.Limits);
  if (r.Outcome != lab::TOutcome::Solved) return ReportNoWay(o, r);
  if (o.Limits.Target == lab::TSearchTarget::Freeze) return ReportFreeze(o, source, prefix, start, r);
  return ReportSolution(o, source, prefix, r);
}

}  // namespace

int main(int argc, char** argv) {
  TOptions o;
  o.Limits.Quiet = false;
  if (!ParseOptions(argc, argv, o)) return Usage();
  const int status = Run(o, argv[0]);
  lab::StopGame();
  return status;
}
