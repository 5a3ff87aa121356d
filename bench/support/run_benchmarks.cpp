#include "bench/support/run_benchmarks.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace bench {

namespace {

// The report in the format asked for, noting the runs that ended in an
// error.
template <class Report>
class ErrorNoting : public Report {
 public:
  using Run = benchmark::BenchmarkReporter::Run;
  void ReportRuns(const std::vector<Run>& reports) override {
    for (const Run& r : reports)
      if (r.error_occurred) failed.push_back(r.benchmark_name() + ": " + r.error_message);
    Report::ReportRuns(reports);
  }
  std::vector<std::string> failed;
};

template <class Report>
std::vector<std::string> Run() {
  ErrorNoting<Report> reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  return reporter.failed;
}

}  // namespace

int RunBenchmarks(int argc, char** argv) {
  // The display format (--benchmark_format), which a reporter of our own
  // has to follow itself.
  std::string format = "console";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("--benchmark_format=", 0) == 0) format = a.substr(19);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"  // the CSV report, still asked for
  const std::vector<std::string> failed = format == "json"  ? Run<benchmark::JSONReporter>()
                                          : format == "csv" ? Run<benchmark::CSVReporter>()
                                                            : Run<benchmark::ConsoleReporter>();
#pragma GCC diagnostic pop
  benchmark::Shutdown();
  for (const std::string& f : failed) std::fprintf(stderr, "benchmark failed: %s\n", f.c_str());
  return failed.empty() ? 0 : 1;
}

}  // namespace bench
