// stagetable: one table of every built-in stage, for review: its area, its
// stars (from its hint), its shortest solution in moves and frames, the
// states the search went through, and the ideas proven needed (the proofs
// files): an idea counts as proven only when the search without it ran dry
// for this very stage, here or in a test run that left its record (the
// records folder of the build the stage lab's tests ran in); every other
// idea is listed as not proven, with what its search found. Stars should
// rise with the depth of the stage, within its area and across the game; a
// row where they do not is flagged.
//
//   stagetable <stages folder> <proofs folder> <table.md> [--data DIR] [-j N] [--nodes N]
//              [--records DIR]
//
// Each stage and each proof without a record is searched in a process of its
// own (the started game is copied with the process), N at a time (default:
// the number of cores).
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
#include "content/stagelab/lab_table.h"
#include "frontend/hints.h"
#include "frontend/stage_picker.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSlots = 55;

struct TOptions {
  std::string Stages, Proofs, Out, Data, Records;
  int Jobs = 1;
  long long Nodes = 1000000;
};

int Usage() {
  std::fprintf(stderr,
               "usage: stagetable <stages folder> <proofs folder> <table.md> [--data DIR] [-j N] [--nodes N]"
               " [--records DIR]\n");
  return 2;
}

bool ParseOptions(int argc, char** argv, TOptions& o) {
  std::vector<std::string> free;
  o.Jobs = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    long long n = 0;
    if ((a == "--data" || a == "-j" || a == "--nodes" || a == "--records") && i + 1 < argc) {
      const std::string v = argv[++i];
      if (a == "--data")
        o.Data = v;
      else if (a == "--records")
        o.Records = v;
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

// One search: a stage from its start, with the rules of one of its proofs
// or none; the result goes to its row or to one of the row's ideas.
struct TJob {
  const TStageSource* Source = nullptr;
  lab::TSearchRules Rules;
  long long Nodes = 0;
  int Idea = -1;  // the row's idea, or -1: the stage's own search
};

// The search of one job, in this (child) process; the result as one line of
// text: outcome moves frames states moves-cut.
std::string RunJob(const TJob& job) {
  lab::InstallStage(*job.Source);
  if (!lab::EnterPlay(job.Source->Slot, true)) return "3 0 0 0 0";
  lab::TSearchLimits limits;
  limits.Nodes = job.Nodes;
  limits.Seconds = 1e9;  // the state cap decides, the same on any machine
  const lab::TSearchResult r = lab::Search(job.Rules, limits);
  std::ostringstream line;
  line << static_cast<int>(r.Outcome) << ' ' << r.Moves.size() << ' ' << r.Frames.size() << ' ' << r.States << ' '
       << r.MovesCut;
  return line.str();
}

// Every job run, `jobs` child processes at a time, each writing its line
// into a file of its own.
void RunAll(const TOptions& o, const std::vector<TJob>& jobs, std::vector<lab::TTableRow>& rows) {
  struct TFileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::map<pid_t, std::size_t> running;
  std::vector<std::unique_ptr<std::FILE, TFileCloser>> files(jobs.size());
  auto reap = [&](pid_t pid) {
    const std::size_t i = running[pid];
    running.erase(pid);
    const TJob& job = jobs[i];
    std::FILE* f = files[i].get();
    std::rewind(f);
    int outcome = 0, moves = 0, frames = 0;
    long long states = 0, cut = 0;
    const bool answered = std::fscanf(f, "%d %d %d %lld %lld", &outcome, &moves, &frames, &states, &cut) == 5 &&
                          outcome >= 0 && outcome <= 3;
    lab::TTableRow& row = rows[static_cast<std::size_t>(job.Source->Slot)];
    if (job.Idea < 0) {
      if (answered) {
        row.Searched = true;
        row.Outcome = static_cast<lab::TOutcome>(outcome);
        row.Moves = moves, row.Frames = frames, row.States = states, row.MovesCut = cut;
      }
      std::fprintf(stderr, "stage %02d: %s, %d moves, %lld states\n", row.Slot,
                   row.Searched ? lab::OutcomeName(row.Outcome) : "no answer", row.Moves, row.States);
      return;
    }
    lab::TIdeaResult& idea = row.Ideas[static_cast<std::size_t>(job.Idea)];
    if (answered) {
      idea.Searched = true;
      idea.Outcome = static_cast<lab::TOutcome>(outcome);
      idea.States = states;
      idea.MovesCut = cut;
    }
    std::fprintf(stderr, "stage %02d, %s: %s after %lld states\n", row.Slot, idea.Idea.c_str(),
                 idea.Searched ? lab::OutcomeName(idea.Outcome) : "no answer", idea.States);
  };
  for (std::size_t i = 0; i < jobs.size(); ++i) {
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
      const std::string line = RunJob(jobs[i]);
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

int Run(TOptions& o, const char* argv0) {
  // Stored apart from the rows: the jobs point at them.
  std::vector<std::unique_ptr<TStageSource>> sources;
  std::vector<std::vector<lab::TProof>> proofs(kSlots);
  std::vector<lab::TTableRow> rows(kSlots);
  for (int slot = 0; slot < kSlots; ++slot) {
    lab::TTableRow& row = rows[static_cast<std::size_t>(slot)];
    row.Slot = slot;
    row.Area = AreaOfStage(slot);
    row.Stars = CountStars(StageHints[static_cast<std::size_t>(slot)]);
    std::string text, error;
    if (lab::ReadText(SlotFile(o.Proofs, slot), text) &&
        !lab::ParseProofs(text, proofs[static_cast<std::size_t>(slot)], error))
      std::fprintf(stderr, "stagetable: %s: %s\n", SlotFile(o.Proofs, slot).c_str(), error.c_str());
    for (const lab::TProof& p : proofs[static_cast<std::size_t>(slot)]) row.Ideas.push_back({p.Idea});
    auto source = std::make_unique<TStageSource>();
    if (!lab::LoadStageSource(SlotFile(o.Stages, slot), *source, error)) {
      std::fprintf(stderr, "stagetable: %s\n", error.c_str());
      continue;
    }
    sources.push_back(std::move(source));
  }
  // Every stage searched from its start; every proof searched as the tests
  // search it, unless a test run left the record of that very search.
  std::vector<TJob> jobs;
  int recorded = 0;
  for (const auto& source : sources) {
    jobs.push_back({source.get(), {}, o.Nodes, -1});
    lab::TTableRow& row = rows[static_cast<std::size_t>(source->Slot)];
    const std::vector<lab::TProof>& stageProofs = proofs[static_cast<std::size_t>(source->Slot)];
    for (std::size_t i = 0; i < stageProofs.size(); ++i) {
      const lab::TProof& p = stageProofs[i];
      lab::TProofRecord record;
      if (!o.Records.empty() && lab::ReadProofRecord(o.Records, lab::ProofRecordKey(*source, p.Rules), record)) {
        row.Ideas[i].Searched = true;
        row.Ideas[i].Outcome = record.Outcome;
        row.Ideas[i].States = record.States;
        ++recorded;
        continue;
      }
      jobs.push_back({source.get(), p.Rules, p.States ? p.States : lab::kProofStates, static_cast<int>(i)});
    }
  }
  if (!o.Records.empty()) std::fprintf(stderr, "stagetable: %d proofs found in %s\n", recorded, o.Records.c_str());
  if (o.Data.empty()) o.Data = lab::DefaultDataFolder(argv0);
  std::string error;
  if (!lab::StartGame(o.Data, error)) {
    std::fprintf(stderr, "stagetable: %s\n", error.c_str());
    return 2;
  }
  RunAll(o, jobs, rows);
  lab::FlagStars(rows);
  if (!lab::WriteText(o.Out, lab::TableText(rows))) {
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
