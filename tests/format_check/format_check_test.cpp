// The layout check (cmake/check_format.cmake, CTest's format test and make
// format) run on small trees of its own: it fails on a file of the code that
// clang-format 14 would change and only on those, whatever build folders lie
// in the checkout (an IDE's cmake-build-debug beside build/), in a git
// checkout and outside one; where only another version of clang-format is
// found it skips, saying so, and make format rewrites nothing. These tests
// run the clang-format the check says it would run, and skip where it
// says it would skip (CTest's format test then skips as well).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_folder.h"

namespace {

namespace fs = std::filesystem;

// Laid out as .clang-format says, and not.
constexpr const char* kLaidOut = "int Twice(int n) { return 2 * n; }\n";
constexpr const char* kNotLaidOut = "int   Twice( int n ){return 2*n;}\n";

struct CheckRun {
  int status = -1;     // the script's exit status
  std::string output;  // its output and error output
};

std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// A command's exit status and everything it wrote.
CheckRun RunCommand(const std::string& command) {
  CheckRun run;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return run;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) run.output.append(buf, n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The check on the tree `dir`, rewriting when `fix`, with `clangFormat` in
// place of the one it would find when not empty, and with `path` as PATH
// when not empty.
CheckRun Check(const std::string& dir, const std::string& clangFormat, bool fix = false, const std::string& path = {}) {
  std::string command = Quoted(BRIMAX_CMAKE_COMMAND) + " -DSOURCE_DIR=" + Quoted(dir);
  if (!path.empty()) command = "PATH=" + Quoted(path) + " " + command;
  if (!clangFormat.empty()) command += " -DCLANG_FORMAT=" + Quoted(clangFormat);
  if (fix) command += " -DFIX=ON";
  return RunCommand(command + " -P " + Quoted(harness::SourcePath("cmake/check_format.cmake")));
}

// What the check says it would run (WHICH=ON), with `path` as PATH when
// not empty: "clang-format found: <program>", or why it would skip.
CheckRun Which(const std::string& path = {}) {
  std::string command = Quoted(BRIMAX_CMAKE_COMMAND) + " -DSOURCE_DIR=" + Quoted(harness::SourcePath());
  if (!path.empty()) command = "PATH=" + Quoted(path) + " " + command;
  return RunCommand(command + " -DWHICH=ON -P " + Quoted(harness::SourcePath("cmake/check_format.cmake")));
}

// The clang-format the check itself would run here: its program, or "" and
// the script's words on why it would skip.
struct Formatter {
  std::string program;
  std::string skipped;
};
Formatter FormatterOfTheCheck() {
  const CheckRun run = Which();
  const std::string found = "clang-format found: ";
  const std::size_t at = run.output.find(found);
  if (run.status == 0 && at != std::string::npos) {
    const std::size_t from = at + found.size();
    return {run.output.substr(from, run.output.find('\n', from) - from), {}};
  }
  return {{}, run.output};
}

bool HaveGit() { return RunCommand("git --version").status == 0; }

// A tree with the code's .clang-format and one file laid out; a git
// checkout of them when `git`.
void MakeTree(const harness::RunFolder& tree, bool git) {
  tree.CopyIn(harness::SourcePath(".clang-format"), ".clang-format");
  tree.PutFile("model/good.cpp", std::string(kLaidOut));
  if (git) {
    ASSERT_EQ(RunCommand("git -C " + Quoted(tree.Path()) + " init -q").status, 0);
    ASSERT_EQ(RunCommand("git -C " + Quoted(tree.Path()) + " add -A").status, 0);
  }
}

// A CMake build folder (a folder holding CMakeCache.txt) inside the tree
// at `rel`, with generated sources the formatter would change, some in a
// folder below.
void PutBuildFolder(const harness::RunFolder& tree, const std::string& rel) {
  tree.PutFile(rel + "/CMakeCache.txt", std::string("# This is the CMakeCache file.\n"));
  tree.PutFile(rel + "/generated.cpp", std::string(kNotLaidOut));
  tree.PutFile(rel + "/CMakeFiles/3.25.1/CompilerIdC/CMakeCCompilerId.c", std::string(kNotLaidOut));
  tree.PutFile(rel + "/tests/test_pch.h", std::string(kNotLaidOut));
}

class FormatCheck : public ::testing::Test {
 protected:
  // Skipped where the check skips: no clang-format 14 (the layout is
  // version 14's; `make test` does not make one where another is installed).
  void SetUp() override {
    const Formatter formatter = FormatterOfTheCheck();
    if (formatter.program.empty()) GTEST_SKIP() << formatter.skipped;
    clangFormat = formatter.program;
  }
  std::string clangFormat;
};

// Build folders of any name (not in .gitignore, so git shows them as new
// files) are left out; a file of the code that is not laid out fails the
// check and is named, new to git or tracked, in a git checkout or not.
TEST_F(FormatCheck, FailsOnTheCodeAndOnlyOnTheCodeOutsideBuildFolders) {
  bool gitMissing = false;
  for (const bool git : {true, false}) {
    SCOPED_TRACE(git ? "a git checkout" : "not a git checkout");
    if (git && !HaveGit()) {
      gitMissing = true;
      continue;
    }
    harness::RunFolder tree;
    MakeTree(tree, git);
    for (const char* build : {"cmake-build-debug", "build/test", "out/build/x64-Debug"}) PutBuildFolder(tree, build);

    CheckRun run = Check(tree.Path(), clangFormat);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("1 files laid out"), std::string::npos) << run.output;

    // A file of the code not laid out: new, then tracked.
    tree.PutFile("rules/bad.cpp", std::string(kNotLaidOut));
    run = Check(tree.Path(), clangFormat);
    EXPECT_NE(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("rules/bad.cpp"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("generated.cpp"), std::string::npos) << run.output;
    if (git) {
      ASSERT_EQ(RunCommand("git -C " + Quoted(tree.Path()) + " add rules/bad.cpp").status, 0);
      EXPECT_NE(Check(tree.Path(), clangFormat).status, 0);
    }

    // make format lays out that file and no generated one.
    run = Check(tree.Path(), clangFormat, true);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(tree.ReadFile("rules/bad.cpp"), std::string(kLaidOut));
    EXPECT_EQ(tree.ReadFile("cmake-build-debug/generated.cpp"), std::string(kNotLaidOut));
    run = Check(tree.Path(), clangFormat);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("2 files laid out"), std::string::npos) << run.output;

    // A tracked file deleted in the checkout is not looked for.
    fs::remove(tree.At("rules/bad.cpp"));
    EXPECT_EQ(Check(tree.Path(), clangFormat).status, 0);
  }
  if (gitMissing) GTEST_SKIP() << "git is not installed: the check was tried outside a git checkout only";
}

// Where the only clang-format on the PATH is another version (another
// distribution's), which lays some lines out otherwise, the check skips,
// saying which it found (CTest's format test shows that line as skipped),
// and never runs it; make format refuses and leaves every file as it was.
// The same where none is found. A clang-format of version 14 under the
// plain name is used.
TEST_F(FormatCheck, AnotherVersionOnThePathSkipsTheCheckAndRewritesNothing) {
  struct Case {
    const char* says;      // what the clang-format on the PATH says to --version ("": none there)
    const char* reported;  // how the skip names it ("": no skip, the check runs)
  } const cases[] = {
      {"clang-format version 16.0.6 (https://github.com/llvm/llvm-project 7cbf1a2591520c2491aa35339f227775f4d3adf6)",
       "/clang-format, is version 16\n"},
      {"Ubuntu clang-format version 19.1.1 (1ubuntu1)", "/clang-format, is version 19\n"},
      {"Debian clang-format version 13.0.1-11+b2", "/clang-format, is version 13\n"},
      {"not a formatter at all", "/clang-format gives no version\n"},
      {"", "no clang-format was found\n"},
      {"Debian clang-format version 14.0.6", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(*c.says ? c.says : "no clang-format");
    harness::RunFolder tree;
    MakeTree(tree, false);
    tree.PutFile("rules/bad.cpp", std::string(kNotLaidOut));
    // The PATH: a clang-format that answers --version as the case says and
    // hands any other call to the real one, noting it.
    if (*c.says) {
      const std::string fake = tree.At("bin/clang-format");
      tree.PutFile("bin/clang-format",
                   "#!/bin/sh\n"
                   "if [ \"$1\" = --version ]; then echo '" +
                       std::string(c.says) +
                       "'; exit 0; fi\n"
                       "echo \"$@\" >> " +
                       Quoted(tree.At("formatter-called")) + "\nexec " + Quoted(clangFormat) + " \"$@\"\n");
      ASSERT_EQ(chmod(fake.c_str(), 0755), 0);
    } else {
      fs::create_directory(tree.At("bin"));
    }

    // What the check would run, as its tests ask it.
    const CheckRun which = Which(tree.At("bin"));
    EXPECT_EQ(which.status, 0) << which.output;
    EXPECT_EQ(which.output.find("clang-format found: " + tree.At("bin/clang-format")) != std::string::npos,
              !*c.reported)
        << which.output;
    if (*c.reported) {
      EXPECT_NE(which.output.find(c.reported), std::string::npos) << which.output;
    }

    CheckRun run = Check(tree.Path(), {}, false, tree.At("bin"));
    if (!*c.reported) {
      EXPECT_NE(run.status, 0) << run.output;
      EXPECT_NE(run.output.find("rules/bad.cpp"), std::string::npos) << run.output;
      EXPECT_TRUE(tree.Exists("formatter-called"));
      continue;
    }
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("format check skipped: the layout is clang-format 14's and"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find(c.reported), std::string::npos) << run.output;

    run = Check(tree.Path(), {}, true, tree.At("bin"));
    EXPECT_NE(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("format check skipped:"), std::string::npos) << run.output;
    EXPECT_EQ(tree.ReadFile("rules/bad.cpp"), std::string(kNotLaidOut));
    EXPECT_FALSE(tree.Exists("formatter-called")) << *tree.ReadFile("formatter-called");
  }
}

}  // namespace
