#include "content/stagelab/lab_search.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <queue>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "content/demos/demo_script.h"
#include "content/stagelab/lab_common.h"
#include "content/stagelab/lab_engine.h"
#include "files/round_to_int.h"
#include "model/stage_model.h"
#include "rules/input_shared.h"
#include "rules/settle.h"

namespace lab {
namespace {

// A move that has not come to an idle moment within this many frames is
// cut: it is counted, and a search that cut any cannot say that it searched
// every reachable state.
constexpr int kMoveFrameCap = 800;

struct TMove {
  const char* Name;
  std::uint8_t First;  // keys of the first frames
  int FirstFrames;
  std::uint8_t Tail;    // keys held after them until idle
  bool AtLift;          // a move of lift or handle control
  bool Settle = false;  // ends only once every object is at rest too
};

constexpr std::uint8_t L_ = kDemoLeft, R_ = kDemoRight, U_ = kDemoUp, D_ = kDemoDown, Z_ = kDemoZ, X_ = kDemoX,
                       S_ = kDemoShift;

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

bool AtLiftControl() { return Stage.PlayerAction == paLiftControl || Stage.PlayerAction == paHandleTurn; }

bool LiftsStopped() {
  const auto& lifts = Stage.LiftObjects;
  for (int i = 1; i <= lifts.Count && i < ObjectSlots; ++i)
    if (lifts.LiftMotion[i] != lmStopped) return false;
  return true;
}

// An object that must not be moved or used, as it stood at the start.
constexpr int kLiftKind = MovableKindCount;
struct TForbidden {
  int Kind = -1;  // movable kind, or kLiftKind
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
  if (kind == kLiftKind) {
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
      f.Kind = kLiftKind, f.Slot = i;
      return true;
    }
  return false;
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

// What a move from a node came to: a new state (its difference from the
// start), the goal (the keys of the move up to it), or nothing known: the
// move was cut at the frame cap (Cut).
struct TResult {
  std::uint32_t Parent = 0;
  std::uint8_t Move = 0;
  std::uint16_t Frames = 0;
  std::uint64_t Key = 0;
  bool Goal = false;
  bool Cut = false;
  std::vector<std::uint8_t> Bytes;
};

// One search from start to end.
struct TSearch {
  TSearchRules Rules;
  TSearchLimits Limits;
  std::vector<TForbidden> Forbidden;
  std::vector<TForbidden> NoLaunch;  // stands never launched from (Start unused)
  std::chrono::steady_clock::time_point Start = std::chrono::steady_clock::now();
  TImage Root, Image, Work;
  std::size_t Words = 0;  // whole 8-byte words of an image
  std::vector<std::uint8_t> Arena;
  std::vector<TNode> Nodes;
  std::unordered_set<std::uint64_t> Seen;
  long long FramesRun = 0;
  std::int64_t GoalNode = -1;
  std::vector<std::uint8_t> GoalTail;  // keys of the final move up to the goal frame
  int GoalMove = -1;
  std::size_t LayerStart = 0, LayerEnd = 1;
  int Depth = 0;
  long long MovesCut = 0;  // moves cut at the frame cap
  std::string Stopped;     // the limit that ended the search
  std::string Failure;
  TKeyPlan Plan;
};

double Elapsed(const TSearch& s) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - s.Start).count();
}

bool BreaksRule(const TSearch& s) {
  for (const TForbidden& f : s.Forbidden)
    if (ObjectBytes(f.Kind, f.Slot) != f.Start) return true;
  if (Stage.PlayerAction == paStandLaunch)
    for (const TForbidden& f : s.NoLaunch)
      if (Stage.StandKind == (f.Kind == mkJumpStand ? 1 : 2) && Stage.StandIndex == f.Slot) return true;
  const std::pair<int, int> here{RoundToInt(Stage.PlayerX), RoundToInt(Stage.PlayerY)};
  if (!s.Rules.AvoidCodes.empty()) {
    const int code = CellCode(here.first, here.second);
    for (int c : s.Rules.AvoidCodes)
      if (c == code) return true;
  }
  for (const auto& a : s.Rules.Avoid)
    if (a == here) return true;
  return false;
}

// The difference from the start state: runs of changed 8-byte words, then
// the bytes after the last whole word.
void EncodeTo(const TSearch& s, const TImage& img, std::vector<std::uint8_t>& out) {
  const auto* a = reinterpret_cast<const std::uint64_t*>(s.Root.data());
  const auto* b = reinterpret_cast<const std::uint64_t*>(img.data());
  auto put = [&out](const void* p, std::size_t n) {
    const auto* bytes = static_cast<const std::uint8_t*>(p);
    out.insert(out.end(), bytes, bytes + n);
  };
  std::size_t w = 0;
  while (w < s.Words) {
    if (a[w] == b[w]) {
      ++w;
      continue;
    }
    std::size_t e = w;
    while (e < s.Words && e - w < 65535 && a[e] != b[e]) ++e;
    const auto at = static_cast<std::uint32_t>(w);
    const auto len = static_cast<std::uint16_t>(e - w);
    put(&at, 4);
    put(&len, 2);
    put(b + w, (e - w) * 8);
    w = e;
  }
  out.insert(out.end(), img.begin() + static_cast<std::ptrdiff_t>(s.Words * 8), img.end());
}

void Store(TSearch& s, const std::uint8_t* diff, std::size_t len, TNode& n) {
  n.DiffAt = s.Arena.size();
  s.Arena.insert(s.Arena.end(), diff, diff + len);
  n.DiffLen = static_cast<std::uint32_t>(len);
}

void Decode(const TSearch& s, const TNode& n, TImage& img) {
  img = s.Root;
  const std::size_t tail = s.Root.size() - s.Words * 8;
  const std::uint8_t* p = s.Arena.data() + n.DiffAt;
  const std::uint8_t* end = p + n.DiffLen - tail;
  auto* b = reinterpret_cast<std::uint64_t*>(img.data());
  while (p < end) {
    std::uint32_t at;
    std::uint16_t len;
    std::memcpy(&at, p, 4);
    std::memcpy(&len, p + 4, 2);
    std::memcpy(b + at, p + 6, std::size_t(len) * 8);
    p += 6 + std::size_t(len) * 8;
  }
  std::memcpy(img.data() + s.Words * 8, end, tail);
}

// Plays every move from node ni; `emit` gets each result in move order and
// returns false to stop (the goal). Results known to `seenHere` are left out;
// a move cut at the frame cap is emitted as such, to be counted.
bool Expand(TSearch& s, std::size_t ni, std::unordered_set<std::uint64_t>& seenHere, long long& frames,
            const std::function<bool(TResult&)>& emit) {
  Decode(s, s.Nodes[ni], s.Image);
  RestoreImage(s.Image);
  const bool atLift = AtLiftControl();
  TKeyPlan& plan = s.Plan;
  const bool freeze = s.Limits.Target == TSearchTarget::Freeze;
  TResult r;
  for (int m = 0; m < kMoveCount; ++m) {
    const TMove& mv = kMoves[m];
    if (mv.AtLift != atLift) continue;
    RestoreImage(s.Image);
    plan.First = mv.First, plan.FirstFrames = mv.FirstFrames, plan.Tail = mv.Tail;
    plan.Fed.clear();
    bool dead = false, idle = false;
    while (static_cast<int>(plan.Fed.size()) < kMoveFrameCap) {
      PlayOneFrame();
      if (GoalReached()) break;
      if (!InPlay() || BreaksRule(s)) {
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
    r.Cut = false;
    // Looking for a freeze, a clear is only an end: play stops there.
    if (GoalReached() && freeze) continue;
    if (GoalReached() || (idle && freeze && Frozen())) {
      if (BreaksRule(s)) continue;
      r.Goal = true;
      r.Key = 0;
      r.Bytes = plan.Fed;
      if (!emit(r)) return false;
      continue;
    }
    if (dead) continue;
    r.Goal = false;
    if (!idle) {
      r.Cut = true;
      r.Key = 0;
      if (!emit(r)) return false;
      continue;
    }
    r.Key = StateKey();
    if (!seenHere.insert(r.Key).second) continue;
    SaveImage(s.Work);
    EncodeTo(s, s.Work, r.Bytes);
    if (!emit(r)) return false;
  }
  return true;
}

// A result taken into the search: the goal ends it; a cut move is counted.
bool Take(TSearch& s, TResult& r) {
  if (r.Cut) {
    ++s.MovesCut;
    return true;
  }
  if (r.Goal) {
    s.GoalNode = r.Parent;
    s.GoalTail = r.Bytes;
    s.GoalMove = r.Move;
    return false;
  }
  if (!s.Seen.insert(r.Key).second) return true;
  TNode n{r.Parent, r.Move, r.Frames, 0, 0};
  Store(s, r.Bytes.data(), r.Bytes.size(), n);
  s.Nodes.push_back(n);
  return true;
}

// Uniform cost over frames: the cheapest way to each state, the goal taken
// when it is the cheapest thing left.
void SearchByFrames(TSearch& s) {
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
  std::vector<std::uint64_t> cost{0}, keyOf{StateKey()};
  std::unordered_map<std::uint64_t, std::uint64_t> best{{keyOf[0], 0}};
  std::priority_queue<TEntry, std::vector<TEntry>, std::greater<TEntry>> queue;
  queue.push({0, 0});
  std::unordered_set<std::uint64_t> none;
  long long popped = 0;
  while (!queue.empty() && s.GoalNode < 0) {
    const TEntry e = queue.top();
    queue.pop();
    if (e.Node & kGoalMark) {
      const TGoal& g = goals[e.Node & ~kGoalMark];
      s.GoalNode = g.Parent, s.GoalMove = g.Move, s.GoalTail = g.Keys;
      break;
    }
    if (cost[e.Node] != e.Cost || best[keyOf[e.Node]] != e.Cost) continue;  // a dearer way
    if (static_cast<long long>(s.Nodes.size()) >= s.Limits.Nodes) {
      s.Stopped = "state limit";
      break;
    }
    if ((++popped & 63) == 0 && Elapsed(s) > s.Limits.Seconds) {
      s.Stopped = "time limit";
      break;
    }
    if (!s.Limits.Quiet && (popped & 4095) == 0)
      std::fprintf(stderr, "%lld states expanded, %zu found, %llu frames deep, %.1f s\n", popped, s.Nodes.size(),
                   static_cast<unsigned long long>(e.Cost), Elapsed(s));
    none.clear();
    Expand(s, e.Node, none, s.FramesRun, [&](TResult& r) {
      const std::uint64_t c = e.Cost + r.Frames;
      if (r.Cut) {
        ++s.MovesCut;
        return true;
      }
      if (r.Goal) {
        goals.push_back({r.Parent, r.Move, r.Bytes});
        queue.push({c, kGoalMark | static_cast<std::uint32_t>(goals.size() - 1)});
        return true;
      }
      const auto it = best.find(r.Key);
      if (it != best.end() && it->second <= c) return true;
      best[r.Key] = c;
      TNode n{r.Parent, r.Move, r.Frames, 0, 0};
      Store(s, r.Bytes.data(), r.Bytes.size(), n);
      s.Nodes.push_back(n);
      cost.push_back(c);
      keyOf.push_back(r.Key);
      queue.push({c, static_cast<std::uint32_t>(s.Nodes.size() - 1)});
      return true;
    });
  }
}

// The current layer in this process.
void ExpandLayerHere(TSearch& s) {
  for (std::size_t ni = s.LayerStart; ni < s.LayerEnd && s.GoalNode < 0; ++ni) {
    if (static_cast<long long>(s.Nodes.size()) >= s.Limits.Nodes) {
      s.Stopped = "state limit";
      return;
    }
    if ((ni & 63) == 0 && Elapsed(s) > s.Limits.Seconds) {
      s.Stopped = "time limit";
      return;
    }
    Expand(s, ni, s.Seen, s.FramesRun, [&](TResult& r) {
      // Only new states reach here: `Seen` has taken their keys.
      if (!r.Goal && !r.Cut) s.Seen.erase(r.Key);
      return Take(s, r);
    });
  }
}

// The kinds of result in a worker's file.
constexpr std::uint8_t kStateResult = 0, kGoalResult = 1, kCutResult = 2;

// A worker's slice of the layer, its results in order into `f` (the cut
// moves among them, so that they are counted as with one process), ended by
// a mark with the time-up flag and the frames run. Runs in the child
// process.
void WorkSlice(TSearch& s, std::size_t from, std::size_t to, std::FILE* f) {
  long long frames = 0;
  std::uint8_t timeUp = 0;
  for (std::size_t ni = from; ni < to; ++ni) {
    if ((ni & 63) == 0 && Elapsed(s) > s.Limits.Seconds) {
      timeUp = 1;
      break;
    }
    const bool goOn = Expand(s, ni, s.Seen, frames, [&](TResult& r) {
      const std::uint32_t len = static_cast<std::uint32_t>(r.Bytes.size());
      const std::uint8_t kind = r.Goal ? kGoalResult : r.Cut ? kCutResult : kStateResult;
      std::fwrite(&r.Parent, 4, 1, f), std::fwrite(&r.Move, 1, 1, f), std::fwrite(&r.Frames, 2, 1, f);
      std::fwrite(&r.Key, 8, 1, f), std::fwrite(&kind, 1, 1, f), std::fwrite(&len, 4, 1, f);
      if (len) std::fwrite(r.Bytes.data(), 1, len, f);
      return !r.Goal;
    });
    if (!goOn) break;
  }
  const std::uint32_t end = 0xFFFFFFFFu;
  std::fwrite(&end, 4, 1, f), std::fwrite(&timeUp, 1, 1, f), std::fwrite(&frames, 8, 1, f);
  std::fflush(f);
}

// Takes one worker's results in order; false when the file is cut short.
bool TakeSlice(TSearch& s, std::FILE* f) {
  std::rewind(f);
  TResult r;
  while (s.GoalNode < 0) {
    std::uint32_t parent = 0;
    if (std::fread(&parent, 4, 1, f) != 1) return false;
    if (parent == 0xFFFFFFFFu) {
      std::uint8_t timeUp = 0;
      long long frames = 0;
      if (std::fread(&timeUp, 1, 1, f) != 1 || std::fread(&frames, 8, 1, f) != 1) return false;
      s.FramesRun += frames;
      if (timeUp) s.Stopped = "time limit";
      return true;
    }
    std::uint8_t kind = 0;
    std::uint32_t len = 0;
    r.Parent = parent;
    const bool ok = std::fread(&r.Move, 1, 1, f) == 1 && std::fread(&r.Frames, 2, 1, f) == 1 &&
                    std::fread(&r.Key, 8, 1, f) == 1 && std::fread(&kind, 1, 1, f) == 1 &&
                    std::fread(&len, 4, 1, f) == 1 && len <= (1u << 30);
    if (!ok || parent >= s.Nodes.size() || r.Move >= kMoveCount || kind > kCutResult) return false;
    r.Bytes.resize(len);
    if (len != 0 && std::fread(r.Bytes.data(), 1, len, f) != len) return false;
    r.Goal = kind == kGoalResult;
    r.Cut = kind == kCutResult;
    Take(s, r);
  }
  return true;
}

// The layer in contiguous slices, one worker process each (the game as it
// stands is copied with the process); each writes its results in order to a
// file of its own, and the slices are taken in order, so the search goes
// exactly as with one process. False when a worker failed.
bool ExpandLayerInWorkers(TSearch& s, int workers) {
  struct TFileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  const std::size_t layer = s.LayerEnd - s.LayerStart;
  std::vector<std::unique_ptr<std::FILE, TFileCloser>> files;
  std::vector<pid_t> pids;
  std::fflush(stdout);
  std::fflush(stderr);
  bool failed = false;
  for (int w = 0; w < workers; ++w) {
    const auto ws = static_cast<std::size_t>(w), n = static_cast<std::size_t>(workers);
    const std::size_t from = s.LayerStart + layer * ws / n;
    const std::size_t to = s.LayerStart + layer * (ws + 1) / n;
    files.emplace_back(std::tmpfile());
    const pid_t pid = files.back() ? fork() : -1;
    if (pid == 0) {
      WorkSlice(s, from, to, files.back().get());
      _exit(0);
    }
    pids.push_back(pid);
  }
  for (const pid_t pid : pids) {
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) failed = true;
  }
  for (auto& f : files) {
    if (failed || s.GoalNode >= 0 || !s.Stopped.empty()) break;
    if (!TakeSlice(s, f.get())) failed = true;
  }
  if (static_cast<long long>(s.Nodes.size()) >= s.Limits.Nodes && s.Stopped.empty()) s.Stopped = "state limit";
  return !failed;
}

// Breadth first, layer by layer of moves.
void SearchByMoves(TSearch& s) {
  while (s.GoalNode < 0 && s.LayerStart < s.LayerEnd && s.Stopped.empty()) {
    if (s.Depth >= s.Limits.Depth) {
      s.Stopped = "depth limit";
      return;
    }
    const std::size_t layer = s.LayerEnd - s.LayerStart;
    const int workers =
        s.Limits.Jobs > 1 && layer >= 16
            ? static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(s.Limits.Jobs), layer / 8))
            : 1;
    if (workers <= 1) {
      ExpandLayerHere(s);
    } else if (!ExpandLayerInWorkers(s, workers)) {
      s.Failure = "a worker process failed";
      return;
    }
    ++s.Depth;
    if (!s.Limits.Quiet && s.GoalNode < 0)
      std::fprintf(stderr, "moves %d: %zu new states, %zu in all, %.1f s, %lld frames run, %lld moves cut%s\n", s.Depth,
                   s.Nodes.size() - s.LayerEnd, s.Nodes.size(), Elapsed(s), s.FramesRun, s.MovesCut,
                   workers > 1 ? (" (" + std::to_string(workers) + " processes)").c_str() : "");
    s.LayerStart = s.LayerEnd;
    s.LayerEnd = s.Nodes.size();
  }
}

// The way back from the goal: each move's keys, and where the player stood
// after it (its node put back).
void TraceBack(TSearch& s, TSearchResult& out) {
  std::vector<std::uint32_t> chain;
  for (auto n = static_cast<std::uint32_t>(s.GoalNode); n != 0; n = s.Nodes[n].Parent) chain.push_back(n);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const TNode& n = s.Nodes[*it];
    const TMove& mv = kMoves[n.Move];
    for (int f = 0; f < n.Frames; ++f) out.Frames.push_back(f < mv.FirstFrames ? mv.First : mv.Tail);
    Decode(s, n, s.Image);
    RestoreImage(s.Image);
    out.Moves.push_back(std::string(mv.Name) + "(" + std::to_string(RoundToInt(Stage.PlayerX)) + "," +
                        std::to_string(RoundToInt(Stage.PlayerY)) + ")");
  }
  out.Frames.insert(out.Frames.end(), s.GoalTail.begin(), s.GoalTail.end());
  out.Moves.push_back(std::string(kMoves[s.GoalMove].Name) +
                      (s.Limits.Target == TSearchTarget::Freeze ? "(frozen)" : "(goal)"));
  // Back where the search started.
  RestoreImage(s.Root);
}

bool ResolveForbidden(TSearch& s) {
  for (const auto& [x, y] : s.Rules.Forbid) {
    TForbidden f;
    if (!FindObjectAt(x, y, f)) {
      s.Failure = "no movable object or lift at " + std::to_string(x) + "," + std::to_string(y);
      return false;
    }
    f.Start = ObjectBytes(f.Kind, f.Slot);
    s.Forbidden.push_back(f);
  }
  for (const auto& [x, y] : s.Rules.NoLaunch) {
    TForbidden f;
    if (!FindObjectAt(x, y, f) || (f.Kind != mkJumpStand && f.Kind != mkOneShotStand)) {
      s.Failure = "no jump stand or one-shot stand at " + std::to_string(x) + "," + std::to_string(y);
      return false;
    }
    s.NoLaunch.push_back(f);
  }
  return true;
}

// The player's actions that no frame carries on by itself: standing, the
// rests on a ladder, the controls of a lift and the grip on a handle. Every
// other action runs a step each frame until it hands over to another. In
// these the action frames count down only while a lift moves (its move's
// eighth-cell steps), so a rest keeps whatever count it was entered with:
// standing on a cloud (the cloud's eight), or after a jump whose launch a
// falling object above his head stopped (the crouch's last six), for as
// long as no key acts. Only standing with the count at 0 lets the contact
// check run each frame, and that check changes nothing while everything
// around him is at rest.
bool RestingAction(std::uint8_t action) {
  switch (action) {
    case paNone:
    case paLadderOpenAbove:
    case paLadderBelow:
    case paLadderBothWays:
    case paLadderOpenBelow:
    case paLiftControl:
    case paHandleTurn: return true;
    default: return false;
  }
}

}  // namespace

bool ObjectAt(int x, int y, int& kind, int& slot) {
  TForbidden f;
  if (!FindObjectAt(x, y, f)) return false;
  kind = f.Kind, slot = f.Slot;
  return true;
}

std::pair<int, int> ObjectCell(int kind, int slot) {
  const auto i = static_cast<std::size_t>(slot);
  if (kind == kLiftKind) return {RoundToInt(Stage.LiftObjects.X[i]), RoundToInt(Stage.LiftObjects.Y[i])};
  const TMovableTable& t = MovableTable(kind);
  return {RoundToInt(t.X[i]), RoundToInt(t.Y[i])};
}

std::string DescribeState() {
  static const char* const kKindNames[] = {"balloon", "jump stand", "one-shot stand", "switch", "reverser"};
  const auto& S = Stage;
  std::string out = "player " + std::to_string(RoundToInt(S.PlayerX)) + "," + std::to_string(RoundToInt(S.PlayerY));
  if (S.CarryFlag != 0) out += " carrying";
  for (int k = 0; k < MovableKindCount; ++k) {
    const TMovableTable& t = MovableTable(k);
    for (int i = 1; i <= t.Count && i < ObjectSlots; ++i) {
      const auto [x, y] = ObjectCell(k, i);
      out += std::string("; ") + kKindNames[k] + " " + std::to_string(x) + "," + std::to_string(y);
    }
  }
  for (int i = 1; i <= S.LiftObjects.Count && i < ObjectSlots; ++i) {
    const auto [x, y] = ObjectCell(kLiftKind, i);
    out += "; lift " + std::to_string(x) + "," + std::to_string(y);
  }
  return out;
}

bool ParseNumber(const std::string& text, long long low, long long high, long long& value) {
  long long v = 0;
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || p != end || v < low || v > high) return false;
  value = v;
  return true;
}

bool ParseCell(const std::string& text, std::pair<int, int>& cell) {
  const std::size_t comma = text.find(',');
  long long x = 0, y = 0;
  if (comma == std::string::npos || !ParseNumber(text.substr(0, comma), 0, MapWidth - 1, x) ||
      !ParseNumber(text.substr(comma + 1), 0, MapHeight - 1, y))
    return false;
  cell = {static_cast<int>(x), static_cast<int>(y)};
  return true;
}

bool TakeRuleOption(const std::vector<std::string>& words, std::size_t& at, TSearchRules& rules, std::string& error) {
  const std::string& a = words[at];
  if (a != "--forbid" && a != "--no-launch" && a != "--avoid" && a != "--avoid-code") return false;
  if (at + 1 >= words.size()) {
    error = a + " needs a value";
    return true;
  }
  const std::string& v = words[++at];
  std::pair<int, int> cell;
  long long code = 0;
  if (a == "--avoid-code") {
    if (!ParseNumber(v, 0, MaxTileCode, code))
      error = "--avoid-code " + v + ": not a tile code 0-" + std::to_string(MaxTileCode);
    else
      rules.AvoidCodes.push_back(static_cast<int>(code));
  } else if (!ParseCell(v, cell)) {
    error = a + " " + v + ": not a cell X,Y of the map";
  } else {
    (a == "--forbid" ? rules.Forbid : a == "--no-launch" ? rules.NoLaunch : rules.Avoid).push_back(cell);
  }
  return true;
}

bool ParseRuleOptions(const std::string& text, TSearchRules& rules, std::string& error) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  if (words.empty()) {
    error = "no options";
    return false;
  }
  error.clear();
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (!TakeRuleOption(words, i, rules, error)) error = "unknown option " + words[i];
    if (!error.empty()) return false;
  }
  return true;
}

std::string FormatRuleOptions(const TSearchRules& rules) {
  std::string out;
  auto add = [&out](const std::string& word) {
    if (!out.empty()) out += ' ';
    out += word;
  };
  for (const auto& [x, y] : rules.Forbid) add("--forbid " + std::to_string(x) + "," + std::to_string(y));
  for (const auto& [x, y] : rules.NoLaunch) add("--no-launch " + std::to_string(x) + "," + std::to_string(y));
  for (const auto& [x, y] : rules.Avoid) add("--avoid " + std::to_string(x) + "," + std::to_string(y));
  for (int c : rules.AvoidCodes) add("--avoid-code " + std::to_string(c));
  return out;
}

bool Idle() {
  const auto& S = Stage;
  if (S.DirectionDelay != 0) return false;
  // The last frame of a stand's dip is no rest (the launch follows), but the
  // keys of the next frame steer it: a move ends there, and the next chooses
  // the launch.
  const bool launchToSteer = S.PlayerAction == paStandLaunch && S.ActionFrames == 0;
  if (!RestingAction(S.PlayerAction) && !launchToSteer) return false;
  return LiftsStopped();
}

bool Frozen() { return AtLiftControl() && !InputWindowOpen() && LiftsStopped(); }

bool Settled() {
  for (int k = 0; k < MovableKindCount; ++k) {
    const TMovableTable& t = MovableTable(k);
    for (int i = 1; i <= t.Count && i < ObjectSlots; ++i)
      if (t.State[i] == 1 || t.FallTimer[i] != 0) return false;
  }
  return true;
}

int PlayKeys(const std::vector<std::uint8_t>& frames) {
  TKeyPlan plan;
  plan.Keys = frames;
  SetKeyPlan(&plan);
  while (plan.Fed.size() < frames.size() && InPlay()) PlayOneFrame();
  SetKeyPlan(nullptr);
  return static_cast<int>(plan.Fed.size());
}

bool WaitForRest(int cap, std::vector<std::uint8_t>& fed) {
  TKeyPlan plan;
  SetKeyPlan(&plan);
  while (static_cast<int>(plan.Fed.size()) < cap && InPlay() && !(Idle() && Settled())) PlayOneFrame();
  SetKeyPlan(nullptr);
  fed.insert(fed.end(), plan.Fed.size(), 0);
  return InPlay() && Idle() && Settled();
}

TSearchResult Search(const TSearchRules& rules, const TSearchLimits& limits) {
  TSearchResult out;
  TSearch s;
  s.Rules = rules;
  s.Limits = limits;
  if (!ResolveForbidden(s)) {
    out.Stopped = s.Failure;
    return out;
  }
  // No lift, no controls: a lift's cell is there only with a lift, and a
  // handle takes hold only where there are lifts to steer.
  if (limits.Target == TSearchTarget::Freeze && Stage.LiftObjects.Count == 0) {
    out.Outcome = TOutcome::NoSolution;
    out.States = 1;
    return out;
  }
  SaveImage(s.Root);
  s.Words = s.Root.size() / 8;
  s.Seen.reserve(1 << 16);
  s.Seen.insert(StateKey());
  s.Nodes.push_back({0, 0, 0, 0, 0});
  {
    std::vector<std::uint8_t> d;
    EncodeTo(s, s.Root, d);
    Store(s, d.data(), d.size(), s.Nodes[0]);
  }
  s.Plan.Fed.reserve(kMoveFrameCap + 64);
  SetKeyPlan(&s.Plan);
  if (limits.FewestFrames)
    SearchByFrames(s);
  else
    SearchByMoves(s);
  SetKeyPlan(nullptr);

  out.States = s.Nodes.size();
  out.Depth = s.Depth;
  out.FramesRun = s.FramesRun;
  out.MovesCut = s.MovesCut;
  if (!s.Failure.empty()) {
    out.Stopped = s.Failure;
  } else if (s.GoalNode >= 0) {
    out.Outcome = TOutcome::Solved;
    TraceBack(s, out);
  } else if (!s.Stopped.empty()) {
    out.Outcome = TOutcome::Undecided;
    out.Stopped = s.Stopped;
  } else if (s.MovesCut > 0) {
    // Out of states, but not of the states the cut moves would have led to.
    out.Outcome = TOutcome::Undecided;
    out.Stopped = MovesCutText(s.MovesCut);
    RestoreImage(s.Root);
  } else {
    out.Outcome = TOutcome::NoSolution;
    RestoreImage(s.Root);
  }
  out.Seconds = Elapsed(s);
  return out;
}

std::string MovesCutText(long long cut) {
  return std::to_string(cut) + (cut == 1 ? " move" : " moves") + " cut at the move cap of " +
         std::to_string(kMoveFrameCap) + " frames";
}

const char* OutcomeName(TOutcome outcome) {
  switch (outcome) {
    case TOutcome::Solved: return "solved";
    case TOutcome::NoSolution: return "no solution";
    case TOutcome::Undecided: return "undecided";
    case TOutcome::Failed: return "failed";
  }
  return "failed";
}

}  // namespace lab
