// stagesolve: finds the shortest way through a stage, in whole moves, on
// the game's own rules, and writes it as a route (key script).
//
//   stagesolve <stage source> [options]
//     -o FILE          write the route there (default: print it)
//     --nodes N        stop after N states (default 3000000)
//     --time S         stop after S seconds (default 900)
//     --depth N        at most N moves
//     --forbid X,Y     never move or use the object (or lift) that starts at
//                      column X, row Y (repeatable)
//     --avoid X,Y      the player never enters cell X,Y (repeatable)
//     --avoid-code N   the player never is in a cell of tile code N (e.g. 21,
//                      no warp at all) (repeatable)
//     --data DIR       the game data (default: data/ or brimaxdata/ beside
//                      this program)
//     --frames         the route of fewest frames instead of fewest moves
//     -j N             expand each layer of the search in N processes
//     -q               no progress lines
//
// A move is a key combination held from a moment the player stands idle
// (no action running, no lift moving; objects may still be falling) until
// the next such moment: walk or step (an arrow held, which also steers a stand
// launch), a tap of an arrow (an unsteered launch), an arrow then the other
// one held (a turn during the fall or launch), Up, Down, Z (straight jump),
// Z then an arrow (hop or drift), X, Shift with an arrow (turn in place);
// at a lift or handle: Shift with an arrow (drive), an arrow (select), Z or
// X (leave); waiting until every object is at rest, or two frames. Each frame runs the whole play frame of the game; the states
// met at the idle moments are compared by their rule state (map, player,
// objects, counters), and the first way to each is kept.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <queue>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "content/stagelab/lab_engine.h"
#include "content/stagelab/lab_common.h"
#include "shell/draw.h"
#include "stage/input_frame.h"
#include "stage/settle.h"
#include "stage/model/stage_model.h"

namespace {

constexpr int kMoveFrameCap = 800;

struct TMove {
  const char* Name;
  std::uint8_t First;   // keys of the first frames
  int FirstFrames;
  std::uint8_t Tail;    // keys held after them until idle
  bool AtLift;          // a move of lift or handle control
  bool Settle = false;  // ends only once every object is at rest too
};

constexpr std::uint8_t L_ = kDemoLeft, R_ = kDemoRight, U_ = kDemoUp, D_ = kDemoDown, Z_ = kDemoZ,
                       X_ = kDemoX, S_ = kDemoShift;

const TMove kMoves[] = {
    {"R", R_, 1, R_, false},
    {"L", L_, 1, L_, false},
    {"R-tap", R_, 1, 0, false},
    {"L-tap", L_, 1, 0, false},
    {"R,then-L", R_, 1, L_, false},
    {"L,then-R", L_, 1, R_, false},
    {"U", U_, 1, U_, false},
    {"D", D_, 1, D_, false},
    {"Z", Z_, 2, 0, false},
    {"Z+R", Z_, 2, R_, false},
    {"Z+L", Z_, 2, L_, false},
    {"X", X_, 2, 0, false},
    {"Shift+R", S_ | R_, 1, 0, false},
    {"Shift+L", S_ | L_, 1, 0, false},
    // Waiting: until every falling object has come to rest, or two frames
    // (for timing against falling objects).
    {"wait", 0, 1, 0, false, true},
    {"wait-2", 0, 2, 0, false},
    // At a lift or handle.
    {"drive-R", S_ | R_, 1, 0, true},
    {"drive-L", S_ | L_, 1, 0, true},
    {"drive-U", S_ | U_, 1, 0, true},
    {"drive-D", S_ | D_, 1, 0, true},
    {"select-R", R_, 1, 0, true},
    {"select-L", L_, 1, 0, true},
    {"select-U", U_, 1, 0, true},
    {"select-D", D_, 1, 0, true},
    {"Z(leave)", Z_, 2, 0, true},
    {"X(leave)", X_, 2, 0, true},
    {"wait", 0, 1, 0, true, true},
};
constexpr int kMoveCount = static_cast<int>(sizeof kMoves / sizeof kMoves[0]);

bool AtLiftControl() {
  return Stage.PlayerAction == paLiftControl || Stage.PlayerAction == paHandleTurn;
}

// Every movable object at rest.
bool Settled() {
  for (int k = 0; k < MovableKindCount; ++k) {
    const TMovableTable& t = MovableTable(k);
    for (int i = 1; i <= t.Count && i < ObjectSlots; ++i)
      if (t.State[i] == 1 || t.FallTimer[i] != 0) return false;
  }
  return true;
}

// The player can act: no action running, no lift moving, no selection
// delay (objects may still be falling).
bool Idle() {
  const auto& S = Stage;
  if (S.DirectionDelay != 0) return false;
  // On a cloud the player stands with the cloud's eight frames set.
  const bool onCloud = S.PlayerAction == paNone && S.ActionFrames == 8 &&
                       CellCode(RoundToInt(S.PlayerX), RoundToInt(S.PlayerY) + 1) == tcCloud;
  if (S.ActionFrames != 0 && !onCloud) return false;
  const auto& lifts = S.LiftObjects;
  for (int i = 1; i <= lifts.Count && i < ObjectSlots; ++i)
    if (lifts.LiftMotion[i] != lmStopped) return false;
  return true;
}

// An object that must not be moved or used, as it stood at the start.
struct TForbidden {
  int Kind = -1;  // movable kind, or 5 for a lift
  int Slot = 0;
  std::vector<std::uint8_t> Start;
};

std::vector<std::uint8_t> ObjectBytes(int kind, int slot) {
  std::vector<std::uint8_t> b;
  auto add = [&](const auto& v) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
    b.insert(b.end(), p, p + sizeof v);
  };
  const auto& S = Stage;
  const auto i = static_cast<std::size_t>(slot);
  if (kind == 5) {
    add(S.LiftObjects.X[i]), add(S.LiftObjects.Y[i]), add(S.LiftObjects.LiftType[i]);
    return b;
  }
  const TMovableTable& t = MovableTable(kind);
  add(t.X[i]), add(t.Y[i]), add(t.State[i]);
  if (kind == mkJumpStand) add(S.JumpStandObjects.StandPhase[i]);
  if (kind == mkOneShotStand) add(S.OneShotStandObjects.StandPhase[i]), add(S.OneShotStandObjects.StandSpent[i]);
  if (kind == mkSwitch) add(S.SwitchObjects.SwitchIsA[i]);
  if (kind == mkReverser) add(S.ConveyorReverserObjects.ReverserFlash[i]);
  return b;
}

bool FindObjectAt(int x, int y, TForbidden& f) {
  for (int k = 0; k < MovableKindCount; ++k) {
    const TMovableTable& t = MovableTable(k);
    for (int i = 1; i <= t.Count && i < ObjectSlots; ++i)
      if (RoundToInt(t.X[i]) == x && RoundToInt(t.Y[i]) == y) {
        f.Kind = k, f.Slot = i;
        return true;
      }
  }
  const auto& lifts = Stage.LiftObjects;
  for (int i = 1; i <= lifts.Count && i < ObjectSlots; ++i)
    if (RoundToInt(lifts.X[i]) == x && RoundToInt(lifts.Y[i]) == y) {
      f.Kind = 5, f.Slot = i;
      return true;
    }
  return false;
}

struct TOptions {
  std::string Source, Out, Data;
  long long Nodes = 3000000;
  double Seconds = 900;
  int Depth = 1000;
  bool Quiet = false;
  int Jobs = 1;  // worker processes
  bool FewestFrames = false;  // the route of fewest frames, not moves
  std::string Trace;  // a route to play in the search's way, frame by frame
  std::string Check;  // a route to play through the game as the play test does
  std::vector<std::pair<int, int>> Forbid, Avoid;
  std::vector<int> AvoidCodes;  // the player never in a cell of these codes
};

bool ParseCell(const char* text, std::pair<int, int>& cell) {
  int x = 0, y = 0;
  char c = 0;
  if (std::sscanf(text, "%d%c%d", &x, &c, &y) != 3 || x < 0 || y < 0 || x >= MapWidth || y >= MapHeight)
    return false;
  cell = {x, y};
  return true;
}

int Usage() {
  std::fprintf(stderr,
               "usage: stagesolve <stage source> [-o route.txt] [--nodes N] [--time S] [--depth N]\n"
               "                  [--forbid X,Y]... [--avoid X,Y]... [--avoid-code N]... [--frames] [-j N] [--data DIR] [-q]\n"
               "       stagesolve <stage source> --check ROUTE | --trace ROUTE\n");
  return 2;
}

// The nodes of the search: the way there and the state as its difference
// from the start state.
struct TNode {
  std::uint32_t Parent;
  std::uint8_t Move;
  std::uint16_t Frames;  // frames of the move
  std::uint64_t DiffAt;
  std::uint32_t DiffLen;
};

}  // namespace

int main(int argc, char** argv) {
  TOptions o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    std::pair<int, int> cell;
    if (a == "-o") {
      const char* v = next();
      if (!v) return Usage();
      o.Out = v;
    } else if (a == "--nodes") {
      const char* v = next();
      if (!v) return Usage();
      o.Nodes = std::atoll(v);
    } else if (a == "--time") {
      const char* v = next();
      if (!v) return Usage();
      o.Seconds = std::atof(v);
    } else if (a == "--depth") {
      const char* v = next();
      if (!v) return Usage();
      o.Depth = std::atoi(v);
    } else if (a == "--forbid" || a == "--avoid") {
      const char* v = next();
      if (!v || !ParseCell(v, cell)) return Usage();
      (a == "--forbid" ? o.Forbid : o.Avoid).push_back(cell);
    } else if (a == "--avoid-code") {
      const char* v = next();
      if (!v || std::atoi(v) < 0 || std::atoi(v) > MaxTileCode) return Usage();
      o.AvoidCodes.push_back(std::atoi(v));
    } else if (a == "--data") {
      const char* v = next();
      if (!v) return Usage();
      o.Data = v;
    } else if (a == "--trace") {
      const char* v = next();
      if (!v) return Usage();
      o.Trace = v;
    } else if (a == "--check") {
      const char* v = next();
      if (!v) return Usage();
      o.Check = v;
    } else if (a == "-j") {
      const char* v = next();
      if (!v) return Usage();
      o.Jobs = std::max(1, std::atoi(v));
    } else if (a == "--frames") {
      o.FewestFrames = true;
    } else if (a == "-q") {
      o.Quiet = true;
    } else if (!a.empty() && a[0] != '-' && o.Source.empty()) {
      o.Source = a;
    } else {
      return Usage();
    }
  }
  if (o.Source.empty()) return Usage();

  TStageSource source;
  std::string error;
  if (!lab::LoadStageSource(o.Source, source, error)) {
    std::fprintf(stderr, "stagesolve: %s\n", error.c_str());
    return 2;
  }
  if (o.Data.empty()) o.Data = lab::DefaultDataFolder(argv[0]);
  if (!lab::StartGame(o.Data, error)) {
    std::fprintf(stderr, "stagesolve: %s\n", error.c_str());
    lab::StopGame();
    return 2;
  }
  lab::InstallStage(source);
  if (!lab::EnterPlay(source.Slot, true)) {
    std::fprintf(stderr, "stagesolve: the stage did not start\n");
    lab::StopGame();
    return 2;
  }

  if (!o.Check.empty()) {
    TDemoScript script;
    if (!ReadDemoScript(o.Check, script, error) || script.StageNo != source.Slot) {
      std::fprintf(stderr, "stagesolve: %s\n", error.empty() ? "the route is for another slot" : error.c_str());
      lab::StopGame();
      return 2;
    }
    int fed = 0, goal = -1;
    bool cleared = false;
    const bool ok = lab::VerifyScript(script, fed, cleared, goal);
    if (ok)
      std::printf("CLEARED on the route's last frame (%zu frames)\n", script.Frames.size());
    else if (cleared && goal >= 0)
      std::printf("CLEARED, but the goal came on frame %d of the route's %zu: trim the route to %d frames\n",
                  goal, script.Frames.size(), goal);
    else if (cleared)
      std::printf("CLEARED, but the stage was handed over without the goal being seen\n");
    else
      std::printf("NOT CLEARED\n");
    lab::StopGame();
    return ok ? 0 : 1;
  }

  if (!o.Trace.empty()) {
    TDemoScript script;
    if (!ReadDemoScript(o.Trace, script, error)) {
      std::fprintf(stderr, "stagesolve: %s\n", error.c_str());
      lab::StopGame();
      return 2;
    }
    lab::TKeyPlan plan;
    lab::SetKeyPlan(&plan);
    for (std::size_t f = 0; f < script.Frames.size() && lab::InPlay();) {
      plan.First = script.Frames[f], plan.FirstFrames = 1 << 30;
      const std::size_t before = plan.Fed.size();
      lab::PlayOneFrame();
      f += plan.Fed.size() - before;
      std::printf("%5zu x %.3f y %.3f action %d frames %d%s%s\n", f, Stage.PlayerX, Stage.PlayerY,
                  Stage.PlayerAction, Stage.ActionFrames, Idle() ? " idle" : "",
                  lab::GoalReached() ? " GOAL" : "");
    }
    lab::StopGame();
    return 0;
  }

  std::vector<TForbidden> forbidden;
  for (const auto& [x, y] : o.Forbid) {
    TForbidden f;
    if (!FindObjectAt(x, y, f)) {
      std::fprintf(stderr, "stagesolve: no movable object or lift at %d,%d\n", x, y);
      lab::StopGame();
      return 2;
    }
    f.Start = ObjectBytes(f.Kind, f.Slot);
    forbidden.push_back(f);
  }
  auto breaksRule = [&]() {
    for (const TForbidden& f : forbidden)
      if (ObjectBytes(f.Kind, f.Slot) != f.Start) return true;
    if (!o.AvoidCodes.empty()) {
      const int here = CellCode(RoundToInt(Stage.PlayerX), RoundToInt(Stage.PlayerY));
      for (int c : o.AvoidCodes)
        if (c == here) return true;
    }
    if (!o.Avoid.empty()) {
      const std::pair<int, int> p{RoundToInt(Stage.PlayerX), RoundToInt(Stage.PlayerY)};
      for (const auto& a : o.Avoid)
        if (a == p) return true;
    }
    return false;
  };

  const auto t0 = std::chrono::steady_clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(); };

  lab::TImage root, image, work;
  lab::SaveImage(root);
  const std::size_t words = root.size() / 8;

  std::vector<std::uint8_t> arena;
  std::vector<TNode> nodes;
  std::unordered_set<std::uint64_t> seen;
  seen.reserve(1 << 20);
  seen.insert(lab::StateKey());
  nodes.push_back({0, 0, 0, 0, 0});

  // The difference from the start state: runs of changed 8-byte words,
  // then the bytes after the last whole word.
  auto encodeTo = [&](const lab::TImage& img, std::vector<std::uint8_t>& out) {
    const auto* a = reinterpret_cast<const std::uint64_t*>(root.data());
    const auto* b = reinterpret_cast<const std::uint64_t*>(img.data());
    std::size_t w = 0;
    while (w < words) {
      if (a[w] == b[w]) {
        ++w;
        continue;
      }
      std::size_t e = w;
      while (e < words && e - w < 65535 && a[e] != b[e]) ++e;
      const std::uint32_t at = static_cast<std::uint32_t>(w);
      const std::uint16_t len = static_cast<std::uint16_t>(e - w);
      out.insert(out.end(), reinterpret_cast<const std::uint8_t*>(&at), reinterpret_cast<const std::uint8_t*>(&at) + 4);
      out.insert(out.end(), reinterpret_cast<const std::uint8_t*>(&len),
                 reinterpret_cast<const std::uint8_t*>(&len) + 2);
      out.insert(out.end(), reinterpret_cast<const std::uint8_t*>(b + w), reinterpret_cast<const std::uint8_t*>(b + e));
      w = e;
    }
    out.insert(out.end(), img.begin() + static_cast<std::ptrdiff_t>(words * 8), img.end());
  };
  auto store = [&](const std::uint8_t* diff, std::size_t len, TNode& n) {
    n.DiffAt = arena.size();
    arena.insert(arena.end(), diff, diff + len);
    n.DiffLen = static_cast<std::uint32_t>(len);
  };
  auto decode = [&](const TNode& n, lab::TImage& img) {
    img = root;
    const std::uint8_t* p = arena.data() + n.DiffAt;
    const std::uint8_t* end = p + n.DiffLen - (root.size() - words * 8);
    auto* b = reinterpret_cast<std::uint64_t*>(img.data());
    while (p < end) {
      std::uint32_t at;
      std::uint16_t len;
      std::memcpy(&at, p, 4);
      std::memcpy(&len, p + 4, 2);
      std::memcpy(b + at, p + 6, std::size_t(len) * 8);
      p += 6 + std::size_t(len) * 8;
    }
    std::memcpy(img.data() + words * 8, end, root.size() - words * 8);
  };
  {
    std::vector<std::uint8_t> d;
    encodeTo(root, d);
    store(d.data(), d.size(), nodes[0]);
  }

  long long framesRun = 0;
  std::int64_t goalNode = -1;
  std::vector<std::uint8_t> goalTail;  // keys of the final move up to the goal frame
  int goalMove = -1;
  std::size_t layerStart = 0, layerEnd = 1;
  int depth = 0;
  const char* stopped = nullptr;
  lab::TKeyPlan plan;
  plan.Fed.reserve(kMoveFrameCap + 64);
  lab::SetKeyPlan(&plan);

  // What a move from a node came to: a new state (its difference from the
  // start) or the goal (the keys of the move up to it).
  struct TResult {
    std::uint32_t Parent = 0;
    std::uint8_t Move = 0;
    std::uint16_t Frames = 0;
    std::uint64_t Key = 0;
    bool Goal = false;
    std::vector<std::uint8_t> Bytes;
  };
  // Plays every move from node ni; `emit` gets each result in move order and
  // returns false to stop (the goal). Results known to `seenHere` are left out.
  auto expand = [&](std::size_t ni, std::unordered_set<std::uint64_t>& seenHere, long long& frames,
                    const std::function<bool(TResult&)>& emit) {
    decode(nodes[ni], image);
    lab::RestoreImage(image);
    const bool atLift = AtLiftControl();
    TResult r;
    for (int m = 0; m < kMoveCount; ++m) {
      const TMove& mv = kMoves[m];
      if (mv.AtLift != atLift) continue;
      lab::RestoreImage(image);
      plan.First = mv.First, plan.FirstFrames = mv.FirstFrames, plan.Tail = mv.Tail;
      plan.Fed.clear();
      bool dead = false, idle = false;
      while (static_cast<int>(plan.Fed.size()) < kMoveFrameCap) {
        lab::PlayOneFrame();
        if (lab::GoalReached()) break;
        if (!lab::InPlay() || breaksRule()) {
          dead = true;
          break;
        }
        if (static_cast<int>(plan.Fed.size()) >= mv.FirstFrames && Idle() && (!mv.Settle || Settled())) {
          idle = true;
          break;
        }
      }
      frames += static_cast<long long>(plan.Fed.size());
      r.Parent = static_cast<std::uint32_t>(ni);
      r.Move = static_cast<std::uint8_t>(m);
      r.Frames = static_cast<std::uint16_t>(plan.Fed.size());
      r.Bytes.clear();
      if (lab::GoalReached()) {
        if (breaksRule()) continue;
        r.Goal = true;
        r.Key = 0;
        r.Bytes = plan.Fed;
        if (!emit(r)) return false;
        continue;
      }
      if (dead || !idle) continue;
      r.Goal = false;
      r.Key = lab::StateKey();
      if (!seenHere.insert(r.Key).second) continue;
      lab::SaveImage(work);
      encodeTo(work, r.Bytes);
      if (!emit(r)) return false;
    }
    return true;
  };
  // A result taken into the search: the goal ends it.
  auto take = [&](TResult& r) {
    if (r.Goal) {
      goalNode = r.Parent;
      goalTail = r.Bytes;
      goalMove = r.Move;
      return false;
    }
    if (!seen.insert(r.Key).second) return true;
    TNode n{r.Parent, r.Move, r.Frames, 0, 0};
    store(r.Bytes.data(), r.Bytes.size(), n);
    nodes.push_back(n);
    return true;
  };

  if (o.FewestFrames) {
    // Uniform cost over frames: the cheapest way to each state, the goal
    // taken when it is the cheapest thing left.
    struct TEntry {
      std::uint64_t Cost;
      std::uint32_t Node;  // a node, or kGoalMark + a goal candidate
      bool operator>(const TEntry& e) const { return Cost != e.Cost ? Cost > e.Cost : Node > e.Node; }
    };
    constexpr std::uint32_t kGoalMark = 0x80000000u;
    struct TGoal {
      std::uint32_t Parent;
      std::uint8_t Move;
      std::vector<std::uint8_t> Keys;
    };
    std::vector<TGoal> goals;
    std::vector<std::uint64_t> cost{0}, keyOf{lab::StateKey()};
    std::unordered_map<std::uint64_t, std::uint64_t> best{{keyOf[0], 0}};
    std::priority_queue<TEntry, std::vector<TEntry>, std::greater<TEntry>> queue;
    queue.push({0, 0});
    std::unordered_set<std::uint64_t> none;
    long long popped = 0;
    while (!queue.empty() && goalNode < 0) {
      const TEntry e = queue.top();
      queue.pop();
      if (e.Node & kGoalMark) {
        const TGoal& g = goals[e.Node & ~kGoalMark];
        goalNode = g.Parent, goalMove = g.Move, goalTail = g.Keys;
        break;
      }
      if (cost[e.Node] != e.Cost || best[keyOf[e.Node]] != e.Cost) continue;  // a dearer way
      if (static_cast<long long>(nodes.size()) >= o.Nodes) {
        stopped = "state limit";
        break;
      }
      if ((++popped & 63) == 0 && elapsed() > o.Seconds) {
        stopped = "time limit";
        break;
      }
      if (!o.Quiet && (popped & 4095) == 0)
        std::fprintf(stderr, "%lld states expanded, %zu found, %llu frames deep, %.1f s\n", popped, nodes.size(),
                     static_cast<unsigned long long>(e.Cost), elapsed());
      none.clear();
      expand(e.Node, none, framesRun, [&](TResult& r) {
        const std::uint64_t c = e.Cost + r.Frames;
        if (r.Goal) {
          goals.push_back({r.Parent, r.Move, r.Bytes});
          queue.push({c, kGoalMark | static_cast<std::uint32_t>(goals.size() - 1)});
          return true;
        }
        const auto it = best.find(r.Key);
        if (it != best.end() && it->second <= c) return true;
        best[r.Key] = c;
        TNode n{r.Parent, r.Move, r.Frames, 0, 0};
        store(r.Bytes.data(), r.Bytes.size(), n);
        nodes.push_back(n);
        cost.push_back(c);
        keyOf.push_back(r.Key);
        queue.push({c, static_cast<std::uint32_t>(nodes.size() - 1)});
        return true;
      });
    }
    layerStart = layerEnd = 0;
  }

  while (goalNode < 0 && layerStart < layerEnd && !stopped) {
    if (depth >= o.Depth) {
      stopped = "depth limit";
      break;
    }
    const std::size_t layer = layerEnd - layerStart;
    const int workers = o.Jobs > 1 && layer >= 16 ? static_cast<int>(std::min<std::size_t>(o.Jobs, layer / 8)) : 1;
    if (workers <= 1) {
      for (std::size_t ni = layerStart; ni < layerEnd && goalNode < 0; ++ni) {
        if (static_cast<long long>(nodes.size()) >= o.Nodes) {
          stopped = "state limit";
          break;
        }
        if ((ni & 63) == 0 && elapsed() > o.Seconds) {
          stopped = "time limit";
          break;
        }
        expand(ni, seen, framesRun, [&](TResult& r) {
          // Only new states reach here: `seen` has taken their keys.
          if (!r.Goal) seen.erase(r.Key);
          return take(r);
        });
      }
    } else {
      // The layer in contiguous slices, one worker process each (the game
      // as it stands is copied with the process); each writes its results
      // in order to a file of its own, and the slices are taken in order,
      // so the search goes exactly as with one process.
      std::vector<std::FILE*> files(static_cast<std::size_t>(workers), nullptr);
      std::vector<pid_t> pids(static_cast<std::size_t>(workers), -1);
      std::fflush(stdout);
      std::fflush(stderr);
      for (int w = 0; w < workers; ++w) {
        const std::size_t from = layerStart + layer * static_cast<std::size_t>(w) / static_cast<std::size_t>(workers);
        const std::size_t to = layerStart + layer * static_cast<std::size_t>(w + 1) / static_cast<std::size_t>(workers);
        files[static_cast<std::size_t>(w)] = std::tmpfile();
        const pid_t pid = files[static_cast<std::size_t>(w)] ? fork() : -1;
        if (pid == 0) {
          std::FILE* f = files[static_cast<std::size_t>(w)];
          long long frames = 0;
          std::uint8_t timeUp = 0;
          for (std::size_t ni = from; ni < to; ++ni) {
            if ((ni & 63) == 0 && elapsed() > o.Seconds) {
              timeUp = 1;
              break;
            }
            const bool goOn = expand(ni, seen, frames, [&](TResult& r) {
              const std::uint32_t len = static_cast<std::uint32_t>(r.Bytes.size());
              const std::uint8_t goal = r.Goal ? 1 : 0;
              std::fwrite(&r.Parent, 4, 1, f), std::fwrite(&r.Move, 1, 1, f), std::fwrite(&r.Frames, 2, 1, f);
              std::fwrite(&r.Key, 8, 1, f), std::fwrite(&goal, 1, 1, f), std::fwrite(&len, 4, 1, f);
              if (len) std::fwrite(r.Bytes.data(), 1, len, f);
              return !r.Goal;
            });
            if (!goOn) break;
          }
          const std::uint32_t end = 0xFFFFFFFFu;
          std::fwrite(&end, 4, 1, f), std::fwrite(&timeUp, 1, 1, f), std::fwrite(&frames, 8, 1, f);
          std::fflush(f);
          _exit(0);
        }
        pids[static_cast<std::size_t>(w)] = pid;
      }
      bool failed = false;
      for (int w = 0; w < workers; ++w) {
        int status = 0;
        if (pids[static_cast<std::size_t>(w)] < 0 || waitpid(pids[static_cast<std::size_t>(w)], &status, 0) < 0 ||
            !WIFEXITED(status) || WEXITSTATUS(status) != 0)
          failed = true;
      }
      TResult r;
      for (int w = 0; w < workers && !failed; ++w) {
        std::FILE* f = files[static_cast<std::size_t>(w)];
        std::rewind(f);
        bool ended = false;
        while (!ended && goalNode < 0) {
          std::uint32_t parent = 0;
          if (std::fread(&parent, 4, 1, f) != 1) {
            failed = true;
            break;
          }
          if (parent == 0xFFFFFFFFu) {
            std::uint8_t timeUp = 0;
            long long frames = 0;
            if (std::fread(&timeUp, 1, 1, f) != 1 || std::fread(&frames, 8, 1, f) != 1) failed = true;
            framesRun += frames;
            if (timeUp) stopped = "time limit";
            ended = true;
            break;
          }
          std::uint8_t goal = 0;
          std::uint32_t len = 0;
          r.Parent = parent;
          bool ok = std::fread(&r.Move, 1, 1, f) == 1 && std::fread(&r.Frames, 2, 1, f) == 1 &&
                    std::fread(&r.Key, 8, 1, f) == 1 && std::fread(&goal, 1, 1, f) == 1 &&
                    std::fread(&len, 4, 1, f) == 1;
          r.Bytes.resize(len);
          ok = ok && (len == 0 || std::fread(r.Bytes.data(), 1, len, f) == len);
          if (!ok) {
            failed = true;
            break;
          }
          r.Goal = goal != 0;
          take(r);
        }
        if (stopped) break;
      }
      for (std::FILE* f : files)
        if (f) std::fclose(f);
      if (failed) {
        std::fprintf(stderr, "stagesolve: a worker process failed\n");
        lab::StopGame();
        return 2;
      }
      if (static_cast<long long>(nodes.size()) >= o.Nodes) stopped = "state limit";
    }
    ++depth;
    if (!o.Quiet && goalNode < 0)
      std::fprintf(stderr, "moves %d: %zu new states, %zu in all, %.1f s, %lld frames run%s\n", depth,
                   nodes.size() - layerEnd, nodes.size(), elapsed(), framesRun,
                   workers > 1 ? (" (" + std::to_string(workers) + " processes)").c_str() : "");
    layerStart = layerEnd;
    layerEnd = nodes.size();
  }

  if (goalNode < 0) {
    std::printf("NO SOLUTION FOUND (%s) after %zu states, %d moves deep, %.1f s\n",
                stopped ? stopped : "every reachable state searched", nodes.size(), depth, elapsed());
    lab::StopGame();
    return 1;
  }

  // The way back from the goal: replay each move's keys from its parent.
  std::vector<int> moveList{goalMove};
  std::vector<std::uint32_t> chain;
  for (std::uint32_t n = static_cast<std::uint32_t>(goalNode); n != 0; n = nodes[n].Parent) chain.push_back(n);
  lab::SetKeyPlan(nullptr);
  std::vector<std::uint8_t> frames;
  std::vector<std::string> moveNames;
  std::vector<std::string> where;
  decode(nodes[0], image);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const TNode& n = nodes[*it];
    const TMove& mv = kMoves[n.Move];
    for (int f = 0; f < n.Frames; ++f) frames.push_back(f < mv.FirstFrames ? mv.First : mv.Tail);
    moveNames.push_back(mv.Name);
    decode(n, image);
    lab::RestoreImage(image);
    where.push_back(std::to_string(RoundToInt(Stage.PlayerX)) + "," + std::to_string(RoundToInt(Stage.PlayerY)));
  }
  frames.insert(frames.end(), goalTail.begin(), goalTail.end());
  moveNames.push_back(kMoves[goalMove].Name);
  where.push_back("goal");

  std::string text = "# stagesolve " + std::filesystem::path(o.Source).filename().string() + ": " +
                     std::to_string(moveNames.size()) + " moves, " + std::to_string(frames.size()) +
                     " frames, " + std::to_string(nodes.size()) + " states searched\n";
  std::string line = "# moves:";
  for (std::size_t i = 0; i < moveNames.size(); ++i) {
    const std::string w = " " + moveNames[i] + "(" + where[i] + ")";
    if (line.size() + w.size() > 100) {
      text += line + "\n";
      line = "#";
    }
    line += w;
  }
  text += line + "\n";
  text += lab::FormatRoute(source.Slot, frames);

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
  std::printf("SOLVED: %zu moves, %zu frames, %zu states searched, %.1f s%s%s\n", moveNames.size(),
              frames.size(), nodes.size(), elapsed(), o.Out.empty() ? "" : ", route in ",
              o.Out.c_str());
  if (verified)
    std::printf("VERIFIED: the route clears the stage through the real game, goal on its last frame\n");
  else
    std::printf("NOT VERIFIED: played through the game the route %s (%d frames fed)\n",
                cleared ? "clears, but not on its last frame" : "does not clear", fed);
  lab::StopGame();
  return verified ? 0 : 3;
}
