#pragma once

// A console report that keeps each benchmark's adjusted wall time in ns (and
// its CPU time), for the closing ratio of a bench: of repeated runs, their
// median. `named` keeps every run and aggregate by its full name as the
// console prints it ("name/1000/real_time", "name/repeats:9/real_time_min"),
// and the median of repeated runs by the name of a single run as well.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tamro::bench {

// The console report, and every run that ended in an error (SkipWithError,
// e.g. a bench's own check on the operation): each bench's reporter derives
// from it, so an operation that fails fails its bench whatever its verdict
// reads (an errored run leaves no time behind, which verdicts took for a
// filtered run).
class Reporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred)
                errors[run.benchmark_name()] = run.error_message;
        }
    }
    // Prints each errored run; true when there was none.
    bool noErrors() const
    {
        for (const auto &[name, message] : errors)
            std::fprintf(stderr, "FAILED %s: %s\n", name.c_str(), message.c_str());
        return errors.empty();
    }
    std::map<std::string, std::string> errors;
};

class WallReporter : public Reporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        Reporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            const double toNanoseconds = 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            named[run.benchmark_name()] = run.GetAdjustedRealTime() * toNanoseconds;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (median)
                named[run.run_name.str()] = run.GetAdjustedRealTime() * toNanoseconds;
            if (run.run_type != Run::RT_Aggregate || median) {
                nanoseconds[run.run_name.function_name] = run.GetAdjustedRealTime() * toNanoseconds;
                cpuNanoseconds[run.run_name.function_name] = run.GetAdjustedCPUTime() * toNanoseconds;
            }
        }
    }
    // 0 when nothing ran by that name (a filter, an error).
    double byName(const std::string &name) const
    {
        const auto it = named.find(name);
        return it == named.end() ? 0 : it->second;
    }
    std::map<std::string, double> nanoseconds;
    std::map<std::string, double> cpuNanoseconds;
    std::map<std::string, double> named;
};

// Keeps each aggregate of repeated benchmarks ("median", "min", ...) as
// adjusted wall time in ns (and CPU time), by the benchmark's name and arguments
// ("name/200"), for benches that compare the medians or the fastest of their
// repetitions.
// The statistic `AggregateReporter::fastest` reads: register it with
// `->ComputeStatistics("min", bench::minimum)`.
inline double minimum(const std::vector<double> &values)
{
    return *std::min_element(values.begin(), values.end());
}

class AggregateReporter : public WallReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        WallReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Aggregate)
                continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty())
                name += "/" + run.run_name.args;
            const double toNanoseconds = 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            aggregates[run.aggregate_name][name] = run.GetAdjustedRealTime() * toNanoseconds;
            cpuAggregates[run.aggregate_name][name] = run.GetAdjustedCPUTime() * toNanoseconds;
        }
    }
    // 0 when the benchmark did not run (a filter, an error).
    double at(const std::string &aggregate, const std::string &name) const
    {
        return lookup(aggregates, aggregate, name);
    }
    double median(const std::string &name) const { return at("median", name); }
    double fastest(const std::string &name) const { return at("min", name); }
    // The fastest repetition's CPU time; 0 as above.
    double fastestCpu(const std::string &name) const { return lookup(cpuAggregates, "min", name); }
    // The median repetition's CPU time; 0 as above.
    double medianCpu(const std::string &name) const { return lookup(cpuAggregates, "median", name); }

    std::map<std::string, std::map<std::string, double>> aggregates;
    std::map<std::string, std::map<std::string, double>> cpuAggregates;

private:
    static double lookup(const std::map<std::string, std::map<std::string, double>> &table,
                         const std::string &aggregate, const std::string &name)
    {
        const auto kind = table.find(aggregate);
        if (kind == table.end())
            return 0;
        const auto it = kind->second.find(name);
        return it == kind->second.end() ? 0 : it->second;
    }
};

// `argv` with the repetitions of all benchmarks interleaved at random (an
// argument after it can turn that off), and with `more` before the caller's:
// load that comes and goes then falls on every benchmark alike.
// Null-terminated; its size less one is the count.
inline std::vector<char *> interleavedArguments(int argc, char **argv, std::vector<char *> more = {})
{
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    more.insert(more.begin(), interleave);
    std::vector<char *> arguments(argv, argv + argc);
    arguments.insert(arguments.begin() + (argc > 0 ? 1 : 0), more.begin(), more.end());
    arguments.push_back(nullptr);
    return arguments;
}

// A verdict without a time it reads (a filter, a name that matches no
// benchmark) gives none: prints what is missing and returns the exit status
// of a bench that failed to run.
inline int notMeasured(const char *what)
{
    std::printf("NOT MEASURED: %s\n", what);
    return 1;
}

// Runs the registered benchmarks into `reporter`; false on arguments the
// library does not know, or when a run ended in an error (each printed).
inline bool runBenchmarks(int &argc, char **argv, Reporter &reporter)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.noErrors();
}

// runBenchmarks with the repetitions of all benchmarks interleaved at random.
inline bool runInterleaved(int argc, char **argv, Reporter &reporter)
{
    std::vector<char *> arguments = interleavedArguments(argc, argv);
    int count = int(arguments.size()) - 1;
    return runBenchmarks(count, arguments.data(), reporter);
}

// runInterleaved for benchmarks timed once each: five short repetitions of
// each (a count or a time of a benchmark's own stands), only their aggregates
// reported, so the reporters read their medians. One timing of each let a
// slow stretch of the run fall on one side of a ratio only.
inline bool runRepeated(int argc, char **argv, Reporter &reporter)
{
    static char repetitions[] = "--benchmark_repetitions=5";
    static char minTime[] = "--benchmark_min_time=0.05";
    static char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
    std::vector<char *> arguments = interleavedArguments(argc, argv, {repetitions, minTime, aggregatesOnly});
    int count = int(arguments.size()) - 1;
    return runBenchmarks(count, arguments.data(), reporter);
}

// The line by which a process of a bench hands one of its ratios to the
// process judging it across several (`judgeAcrossProcesses`): the ratio,
// its bar in that process, and the ratio's name.
constexpr const char *kProcessRatioLine = "process ratio: ";

// One ratio this process judges: printed for `judgeAcrossProcesses` under
// `name` (unique within the bench), and whether it is within `bar`.
inline bool judgeRatio(const std::string &name, double ratio, double bar)
{
    std::printf("%s%.6f %.6f %s\n", kProcessRatioLine, ratio, bar, name.c_str());
    return ratio <= bar;
}

// Prints "<what>: N ns against D ns = Rx (bar Bx) within bar|OVER BAR",
// judges the ratio as `judgeRatio` does and says whether it is within `bar`;
// nothing when a side has no time (a filter, a renamed benchmark).
inline std::optional<bool> ratioVerdict(const char *what, double numerator, double denominator, double bar)
{
    if (numerator <= 0 || denominator <= 0)
        return std::nullopt;
    const double ratio = numerator / denominator;
    std::printf("%s: %.0f ns against %.0f ns = %.2fx (bar %.1fx) %s\n", what, numerator, denominator, ratio, bar,
                ratio <= bar ? "within bar" : "OVER BAR");
    return judgeRatio(what, ratio, bar);
}

} // namespace tamro::bench
