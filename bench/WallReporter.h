#pragma once

// A console report that keeps each benchmark's adjusted wall time in ns, for
// the closing ratio of benches timed by the wall clock.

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
            if (!run.error_occurred && run.run_type != Run::RT_Aggregate)
                nanoseconds[run.run_name.function_name] =
                    run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
    std::map<std::string, double> nanoseconds;
};

} // namespace tamro::bench
