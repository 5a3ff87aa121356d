// Things that are not files, put where the programs expect a file: a FIFO,
// a folder, a link to a FIFO and a device node (the null device's numbers,
// only where the test may make one: as root). Each is checked afterwards to
// be still there and still what it was. A reader that opened a FIFO would
// wait for ever: RunWithin runs a step under a watchdog with a time limit,
// and when the limit passes the watchdog gives the FIFO a writer and a
// reader so that the stuck step comes back and the test fails instead of
// hanging.
// A program run as a whole goes through RunProgram, in a process with the
// same kind of limit.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace harness {

enum class NotAFile { Fifo, Folder, LinkToFifo, Device };

inline constexpr NotAFile kAllNotAFiles[] = {NotAFile::Fifo, NotAFile::Folder, NotAFile::LinkToFifo, NotAFile::Device};

const char* NotAFileName(NotAFile kind);

// Makes `kind` at `path` (a link's FIFO goes beside it, as `path`.fifo).
// False with `why` set when this machine does not let the test make it (a
// device node without the right to make one); the caller skips that case.
bool MakeNotAFile(NotAFile kind, const std::string& path, std::string& why);
// MakeNotAFile for a table of cases: false when the case is to be skipped,
// which only a device node may be (any other kind that cannot be made fails
// the test).
bool MakeNotAFileOrSkip(NotAFile kind, const std::string& path);
// `path` is still the `kind` made there (a link still a link to a FIFO, a
// folder still an empty folder, a device still the same device).
bool StillNotAFile(NotAFile kind, const std::string& path);
// Removes what MakeNotAFile made.
void RemoveNotAFile(NotAFile kind, const std::string& path);

// Runs `step` (on this thread) with a time limit. True when it came back in
// time. Otherwise a watchdog opens the FIFOs among `fifos` from both ends
// until the step comes back, and the result is false.
bool RunWithin(const std::function<void()>& step, std::chrono::milliseconds limit,
               const std::vector<std::string>& fifos);

struct ProgramRun {
  bool Finished = false;  // ended by itself within the limit
  bool Seen = false;      // `stopAt` appeared in its error output (and it was ended)
  int Status = 0;         // as waitpid gives it
  std::string Errors;     // what it wrote to its error output
};

// Runs `argv` in `folder` with `env` added to this process's environment,
// its output thrown away and its error output kept; killed after `limit`,
// or as soon as its error output holds `stopAt` (when not empty).
ProgramRun RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                      const std::string& folder, std::chrono::milliseconds limit, const std::string& stopAt = {});

}  // namespace harness
