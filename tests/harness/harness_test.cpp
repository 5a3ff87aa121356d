// What keeps a skipped test from hiding a failed one, tried on a small
// program of its own (probe/probe_tests.cpp), made as every test program
// is: the shared main ends a run 0 when every test passed, 77 (which CTest
// shows as skipped) when some were skipped and none failed, and 1 when one
// failed, skipped tests beside it or not; BRIMAX_MISSING skips where the
// run does not say it has what the test needs, and fails where it does
// (`make test` says so for the data and the display).
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct ProbeRun {
  int status = -1;     // the exit status (-1: it did not exit)
  std::string output;  // what it wrote, output and errors
};

// Runs the probe's tests that `filter` names, with the environment of this
// test less any need and GoogleTest variables, plus `extra` ("NAME=value").
ProbeRun RunProbe(const std::string& filter, const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string var = *e;
    if (var.rfind("BRIMAX_NEED_", 0) == 0 || var.rfind("GTEST_", 0) == 0) continue;
    env.push_back(var);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  std::vector<char*> envp;
  for (std::string& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string program = BRIMAX_HARNESS_PROBE;
  std::string filterArg = "--gtest_filter=" + filter;
  std::vector<char*> argv = {program.data(), filterArg.data(), nullptr};

  ProbeRun run;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  char buf[4096];
  ssize_t n;
  while ((n = read(pipeFds[0], buf, sizeof buf)) > 0) run.output.append(buf, static_cast<std::size_t>(n));
  close(pipeFds[0]);
  if (spawned != 0) {
    run.output += std::string("cannot start the probe: ") + std::strerror(spawned);
    return run;
  }
  int status = 0;
  if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  return run;
}

TEST(SharedMain, EndsPassedSkippedOrFailedAndASkipNeverHidesAFailure) {
  const struct {
    const char* tests;
    int status;
  } cases[] = {
      {"Probe.Passes", 0},
      {"Probe.Skips", 77},
      {"Probe.Passes:Probe.Skips", 77},
      {"Probe.Fails", 1},
      {"Probe.Skips:Probe.Fails", 1},
      {"Probe.Passes:Probe.Skips:Probe.Fails", 1},
  };
  for (const auto& c : cases) {
    const ProbeRun run = RunProbe(c.tests, {});
    EXPECT_EQ(run.status, c.status) << c.tests << "\n" << run.output;
  }
}

// Each need is read from its own variable, set and not empty.
TEST(NeedGuard, FailsWhereTheRunHasWhatTheTestNeedsAndSkipsElsewhere) {
  const struct {
    const char* test;
    std::vector<std::string> env;
    int status;
  } cases[] = {
      {"Probe.MissesData", {"BRIMAX_NEED_DATA=1"}, 1},       {"Probe.MissesData", {}, 77},
      {"Probe.MissesData", {"BRIMAX_NEED_DATA="}, 77},       {"Probe.MissesData", {"BRIMAX_NEED_DISPLAY=1"}, 77},
      {"Probe.MissesDisplay", {"BRIMAX_NEED_DISPLAY=1"}, 1}, {"Probe.MissesDisplay", {"BRIMAX_NEED_DATA=1"}, 77},
  };
  for (const auto& c : cases) {
    const std::string env = c.env.empty() ? "no need" : c.env[0];
    const ProbeRun run = RunProbe(c.test, c.env);
    EXPECT_EQ(run.status, c.status) << c.test << " with " << env << "\n" << run.output;
    // The test's own words either way; a failure says which need it is.
    EXPECT_NE(run.output.find("missing on purpose"), std::string::npos) << run.output;
    if (c.status == 1) {
      EXPECT_NE(run.output.find("Missing, and the run needs it (" + c.env[0].substr(0, c.env[0].find('=')) + ")"),
                std::string::npos)
          << run.output;
    }
  }
}

}  // namespace
