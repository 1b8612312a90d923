// What every benchmark of this project shares: its runs are repeated and
// interleaved, and it reports ratios of median processor times measured in the
// same run. Processor time, not wall time: the machines that run these are
// shared, and both sides of a ratio are single-threaded work.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace zav::bench {

// Keeps the median processor time per iteration of every benchmark (or its one
// run's, without repetitions) while printing as the console reporter does.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (!run.error_occurred && (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")) {
        time_[run.run_name.function_name] = run.GetAdjustedCPUTime();
        real_time_[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
  }

  // How many times longer a run of `slow` took than a run of `fast`; 0 when one is missing.
  double Ratio(const std::string& slow, const std::string& fast) const {
    return Of(time_, slow, fast);
  }

  // The same for wall time, for work spread over threads or processes.
  double RealRatio(const std::string& slow, const std::string& fast) const { return Of(real_time_, slow, fast); }

 private:
  static double Of(const std::map<std::string, double>& times, const std::string& slow, const std::string& fast) {
    const auto s = times.find(slow), f = times.find(fast);
    return s == times.end() || f == times.end() || f->second <= 0 ? 0.0 : s->second / f->second;
  }

  std::map<std::string, double> time_;
  std::map<std::string, double> real_time_;
};

// Initialises Google Benchmark so that each benchmark runs five times,
// interleaved with the others, and only the aggregates are reported: a ratio
// then compares medians measured under the same load of the machine. Flags on
// the command line come later and win. False for an unrecognised flag.
inline bool InitializeRepeatedAndInterleaved(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  static char repetitions[] = "--benchmark_repetitions=5";
  static char interleaving[] = "--benchmark_enable_random_interleaving=true";
  static char aggregates[] = "--benchmark_report_aggregates_only=true";
  args.insert(args.begin() + 1, {repetitions, interleaving, aggregates});
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  return !benchmark::ReportUnrecognizedArguments(count, args.data());
}

// Runs every registered benchmark and prints the ratio of the medians of `slow`
// and `fast` as "<what> (median CPU time): <ratio> (target: <target>)".
inline void RunAndPrintRatio(const char* slow, const char* fast, const char* what, const char* target) {
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double ratio = reporter.Ratio(slow, fast);
  if (ratio > 0) std::printf("%s (median CPU time): %.2f (target: %s)\n", what, ratio, target);
}

}  // namespace zav::bench
