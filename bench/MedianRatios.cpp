/*
 * Runs Google Benchmark through a reporter that keeps each benchmark's median real time, then
 * prints each requested pair's ratio to its floor. RunWithRatios adds 15 repetitions and
 * aggregates-only output unless the caller already passed those flags, because medians come only
 * from repeated runs.
 */
#include "MedianRatios.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {

class MedianCollector : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
};

bool hasFlag(int argc, char** argv, const std::string& prefix) {
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind(prefix, 0) == 0) return true;
    return false;
}

}  // namespace

int RunWithRatios(int argc, char** argv, const std::vector<RatioOfMedians>& ratios) {
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=15";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    if (!hasFlag(argc, argv, "--benchmark_repetitions")) args.push_back(repetitions.data());
    if (!hasFlag(argc, argv, "--benchmark_report_aggregates_only"))
        args.push_back(aggregates.data());
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    MedianCollector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios of medians, measured in this run:\n");
    for (const auto& ratio : ratios) {
        const auto a = reporter.medians.find(ratio.name);
        const auto b = reporter.medians.find(ratio.floor);
        // A pair is skipped when either benchmark did not run or the floor's median is zero. For
        // example, 12 ms over 8 ms prints 1.50x, which is within a 1.5x target.
        if (a == reporter.medians.end() || b == reporter.medians.end() || b->second <= 0) continue;
        const double value = a->second / b->second;
        std::printf("  %-28s / %-24s = %5.2fx (target <= %.1fx)%s\n", ratio.name.c_str(),
                    ratio.floor.c_str(), value, ratio.target,
                    value <= ratio.target ? "" : "  OVER TARGET");
    }
    std::fflush(stdout);
    benchmark::Shutdown();
    // The result is always 0, so a ratio over target shows only in the printed text.
    return 0;
}
