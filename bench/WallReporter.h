#pragma once

// A console report that keeps each benchmark's adjusted wall time in ns (and
// its CPU time), for the closing ratio of a bench.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace tamro::bench {

class WallReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            if (!run.error_occurred && run.run_type != Run::RT_Aggregate) {
                const double toNanoseconds = 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
                nanoseconds[run.run_name.function_name] = run.GetAdjustedRealTime() * toNanoseconds;
                cpuNanoseconds[run.run_name.function_name] = run.GetAdjustedCPUTime() * toNanoseconds;
            }
    }
    std::map<std::string, double> nanoseconds;
    std::map<std::string, double> cpuNanoseconds;
};

// Runs the registered benchmarks into `reporter`; false on arguments the
// library does not know.
inline bool runBenchmarks(int &argc, char **argv, WallReporter &reporter)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return true;
}

} // namespace tamro::bench
