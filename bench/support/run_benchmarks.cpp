#include "bench/support/run_benchmarks.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace bench {

namespace {

// The console report, noting the runs that ended in an error.
class ErrorNoting : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& reports) override {
    for (const Run& r : reports)
      if (r.error_occurred) failed.push_back(r.benchmark_name() + ": " + r.error_message);
    ConsoleReporter::ReportRuns(reports);
  }
  std::vector<std::string> failed;
};

}  // namespace

int RunBenchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ErrorNoting reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  for (const std::string& f : reporter.failed) std::fprintf(stderr, "benchmark failed: %s\n", f.c_str());
  return reporter.failed.empty() ? 0 : 1;
}

}  // namespace bench
