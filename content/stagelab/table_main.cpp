// stagetable: one table of every built-in stage, for review: its area, its
// stars (from its hint), its shortest solution in moves and frames, the
// states the search went through, and the ideas proven needed (the proofs
// files). Stars should rise with the depth of the stage, within its area and
// across the game; a row where they do not is flagged.
//
//   stagetable <stages folder> <proofs folder> <table.md> [--data DIR] [-j N] [--nodes N]
//
// Each stage is searched in a process of its own (the started game is
// copied with the process), N at a time (default: the number of cores).
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "content/stagelab/lab_claims.h"
#include "content/stagelab/lab_common.h"
#include "content/stagelab/lab_engine.h"
#include "content/stagelab/lab_search.h"
#include "frontend/hints.h"
#include "frontend/stage_picker.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSlots = 55;

struct TOptions {
  std::string Stages, Proofs, Out, Data;
  int Jobs = 1;
  long long Nodes = 1000000;
};

// What the table says of one stage.
struct TRow {
  int Slot = 0;
  int Area = 0;
  int Stars = 0;
  bool Searched = false;
  lab::TOutcome Outcome = lab::TOutcome::Failed;
  int Moves = 0;
  int Frames = 0;
  long long States = 0;
  std::string Note;                // a search that did not solve
  std::vector<std::string> Ideas;  // proven needed
  std::vector<std::string> Flags;
};

int Usage() {
  std::fprintf(stderr, "usage: stagetable <stages folder> <proofs folder> <table.md> [--data DIR] [-j N] [--nodes N]\n");
  return 2;
}

bool ParseOptions(int argc, char** argv, TOptions& o) {
  std::vector<std::string> free;
  o.Jobs = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    long long n = 0;
    if ((a == "--data" || a == "-j" || a == "--nodes") && i + 1 < argc) {
      const std::string v = argv[++i];
      if (a == "--data")
        o.Data = v;
      else if (a == "-j" && lab::ParseNumber(v, 1, 256, n))
        o.Jobs = static_cast<int>(n);
      else if (a == "--nodes" && lab::ParseNumber(v, 1, 1LL << 31, n))
        o.Nodes = n;
      else
        return false;
    } else if (!a.empty() && a[0] != '-') {
      free.push_back(a);
    } else {
      return false;
    }
  }
  if (free.size() != 3) return false;
  o.Stages = free[0], o.Proofs = free[1], o.Out = free[2];
  return true;
}

std::string SlotFile(const std::string& folder, int slot) {
  char name[24];
  std::snprintf(name, sizeof name, "stage%02d.txt", slot);
  return (fs::path(folder) / name).string();
}

int CountStars(std::string_view hint) {
  int n = 0;
  for (std::size_t at = hint.find("★"); at != std::string_view::npos; at = hint.find("★", at + 1)) ++n;
  return n;
}

// The search of one stage from its start, in this (child) process; the
// result as one line of text: outcome moves frames states.
std::string SearchStage(const TStageSource& source, long long nodes) {
  lab::InstallStage(source);
  if (!lab::EnterPlay(source.Slot, true)) return "failed 0 0 0";
  lab::TSearchLimits limits;
  limits.Nodes = nodes;
  limits.Seconds = 1e9;
  const lab::TSearchResult r = lab::Search({}, limits);
  std::ostringstream line;
  line << static_cast<int>(r.Outcome) << ' ' << r.Moves.size() << ' ' << r.Frames.size() << ' ' << r.States;
  return line.str();
}

// Every stage searched, `jobs` child processes at a time, each writing its
// line into a file of its own.
void SearchAll(const TOptions& o, const std::vector<TStageSource>& sources, std::vector<TRow>& rows) {
  struct TFileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::map<pid_t, std::size_t> running;
  std::vector<std::unique_ptr<std::FILE, TFileCloser>> files(sources.size());
  auto reap = [&](pid_t pid) {
    const std::size_t i = running[pid];
    running.erase(pid);
    std::FILE* f = files[i].get();
    std::rewind(f);
    int outcome = 0, moves = 0, frames = 0;
    long long states = 0;
    TRow& row = rows[static_cast<std::size_t>(sources[i].Slot)];
    if (std::fscanf(f, "%d %d %d %lld", &outcome, &moves, &frames, &states) == 4 && outcome >= 0 && outcome <= 3) {
      row.Searched = true;
      row.Outcome = static_cast<lab::TOutcome>(outcome);
      row.Moves = moves, row.Frames = frames, row.States = states;
    }
    std::fprintf(stderr, "stage %02d: %s, %d moves, %lld states\n", sources[i].Slot,
                 row.Searched ? lab::OutcomeName(row.Outcome) : "no answer", row.Moves, row.States);
  };
  for (std::size_t i = 0; i < sources.size(); ++i) {
    while (static_cast<int>(running.size()) >= o.Jobs) {
      int status = 0;
      const pid_t done = wait(&status);
      if (done > 0 && running.count(done)) reap(done);
    }
    files[i].reset(std::tmpfile());
    if (!files[i]) continue;
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
      const std::string line = SearchStage(sources[i], o.Nodes);
      std::fputs(line.c_str(), files[i].get());
      std::fflush(files[i].get());
      _exit(0);
    }
    if (pid > 0) running[pid] = i;
  }
  while (!running.empty()) {
    int status = 0;
    const pid_t done = wait(&status);
    if (done < 0) break;
    if (running.count(done)) reap(done);
  }
}

std::string Stars(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "★";
  return s;
}

// The flags of rows whose stars do not rise with their depth in moves:
// within the area, the stages it is out of order with (fewer stars and more
// moves, or more stars and fewer moves); across the game, a depth beyond
// the median of the star count either side.
void FlagStars(std::vector<TRow>& rows) {
  auto solved = [](const TRow& r) { return r.Searched && r.Outcome == lab::TOutcome::Solved; };
  for (TRow& r : rows) {
    if (!solved(r)) continue;
    std::string against;
    for (const TRow& t : rows) {
      if (&t == &r || !solved(t) || t.Area != r.Area) continue;
      if ((t.Stars < r.Stars && t.Moves > r.Moves) || (t.Stars > r.Stars && t.Moves < r.Moves))
        against += (against.empty() ? "" : ", ") + std::to_string(t.Slot + 1);
    }
    if (!against.empty()) r.Flags.push_back("area: out of order with " + against);
  }
  std::map<int, std::vector<int>> byStars;
  for (const TRow& r : rows)
    if (solved(r)) byStars[r.Stars].push_back(r.Moves);
  std::map<int, int> median;
  for (auto& [stars, moves] : byStars) {
    std::sort(moves.begin(), moves.end());
    median[stars] = moves[moves.size() / 2];
  }
  for (TRow& r : rows) {
    if (!solved(r)) continue;
    const auto below = median.find(r.Stars - 1), above = median.find(r.Stars + 1);
    if (below != median.end() && r.Moves < below->second)
      r.Flags.push_back("game: under the " + Stars(r.Stars - 1) + " median " + std::to_string(below->second));
    if (above != median.end() && r.Moves > above->second)
      r.Flags.push_back("game: over the " + Stars(r.Stars + 1) + " median " + std::to_string(above->second));
  }
}

std::string TableText(const std::vector<TRow>& rows) {
  std::ostringstream t;
  t << "# The built-in stages\n\n"
    << "Shortest solution in whole moves from the stage's start (the stage lab's search), its frames and the "
       "states searched; the ideas a search without them proves needed (tests/play/proofs). A flag marks a "
       "stage whose stars do not rise with its depth in moves: within its area (the stages it is out of "
       "order with), or across the game (its moves beyond the median of the star count either side).\n\n"
    << "| stage | slot | area | stars | moves | frames | states | proven needed | flag |\n"
    << "| ---: | ---: | ---: | :--- | ---: | ---: | ---: | :--- | :--- |\n";
  for (const TRow& r : rows) {
    t << "| " << r.Slot + 1 << " | " << r.Slot << " | " << r.Area + 1 << " | " << Stars(r.Stars) << " | ";
    if (r.Searched && r.Outcome == lab::TOutcome::Solved)
      t << r.Moves << " | " << r.Frames << " | " << r.States;
    else
      t << (r.Searched ? lab::OutcomeName(r.Outcome) : "not searched") << " | | " << r.States;
    t << " | ";
    for (std::size_t i = 0; i < r.Ideas.size(); ++i) t << (i ? "; " : "") << r.Ideas[i];
    t << " | ";
    for (std::size_t i = 0; i < r.Flags.size(); ++i) t << (i ? "; " : "") << r.Flags[i];
    t << " |\n";
  }
  return t.str();
}

int Run(TOptions& o, const char* argv0) {
  std::vector<TStageSource> sources;
  std::vector<TRow> rows(kSlots);
  for (int slot = 0; slot < kSlots; ++slot) {
    TRow& row = rows[static_cast<std::size_t>(slot)];
    row.Slot = slot;
    row.Area = AreaOfStage(slot);
    row.Stars = CountStars(StageHints[static_cast<std::size_t>(slot)]);
    std::string text, error;
    std::vector<lab::TProof> proofs;
    if (lab::ReadText(SlotFile(o.Proofs, slot), text)) {
      if (!lab::ParseProofs(text, proofs, error))
        std::fprintf(stderr, "stagetable: %s: %s\n", SlotFile(o.Proofs, slot).c_str(), error.c_str());
      for (const lab::TProof& p : proofs) row.Ideas.push_back(p.Idea);
    }
    TStageSource source;
    if (!lab::LoadStageSource(SlotFile(o.Stages, slot), source, error)) {
      std::fprintf(stderr, "stagetable: %s\n", error.c_str());
      continue;
    }
    sources.push_back(source);
  }
  if (o.Data.empty()) o.Data = lab::DefaultDataFolder(argv0);
  std::string error;
  if (!lab::StartGame(o.Data, error)) {
    std::fprintf(stderr, "stagetable: %s\n", error.c_str());
    return 2;
  }
  SearchAll(o, sources, rows);
  FlagStars(rows);
  if (!lab::WriteText(o.Out, TableText(rows))) {
    std::fprintf(stderr, "stagetable: cannot write %s\n", o.Out.c_str());
    return 2;
  }
  std::printf("The table of every stage: %s\n", o.Out.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  TOptions o;
  if (!ParseOptions(argc, argv, o)) return Usage();
  const int status = Run(o, argv[0]);
  lab::StopGame();
  return status;
}
