#pragma once

// Shared harness of the parser benchmarks: for one recorded response, the
// whole pipeline (bytes to models) is measured beside simdjson's bare parse of
// the same bytes in the same run, and a closing table gives their ratio.
//
//   registerParserBenchmarks("search", "file.json", [](const tamro::JsonValue &root) {
//       benchmark::DoNotOptimize(tamro::SearchResponseParser::parse(root));
//   });
//   return runParserBenchmarks(argc, argv);

#include "WallReporter.h"
#include "models/JsonValue.h"

#include <QByteArray>
#include <QString>

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

namespace tamro::bench {

// TAMRO_REAL_FIXTURES overrides the folder beside the repository.
QString realFixturesDir();
// The file's bytes; empty when it cannot be read.
QByteArray readRealFixture(const QString &fileName);

// Registers `name`: simdjson's bare parse of `bytes`, the floor of any
// parse of them.
benchmark::internal::Benchmark *registerBareParse(const std::string &name, QByteArray bytes);

using ModelBuilder = std::function<void(const JsonValue &root)>;

// Registers "<label>/bare-parse" (simdjson alone) and "<label>/parse+models"
// (JsonDocument::parse and `toModels`) over the file. A missing file is
// remembered, and fails the run.
void registerParserBenchmarks(const QString &label, const QString &fileName, ModelBuilder toModels);

// Runs the registered benchmarks with the console reporter, each row's two
// sides the median of their interleaved repetitions, then prints one line per
// label: bytes, both times per run, their ratio and whether the pipeline
// stays within `maxRatio` times the bare parse; each row is judged by the
// median of several processes (`judgeAcrossProcesses`). Returns 0 when every
// row is within it, 2 when a row is over it or a run ended in an error, 1
// when a label's file was missing, nothing was registered or a row was left
// without either time (a filter, say): every registered row is judged.
int runParserBenchmarks(int argc, char **argv, double maxRatio = 4.0);

// How a benchmark's cost may grow: each registered benchmark runs at
// `smallArg` and `largeArg`, and the larger may cost at most `maxRatio`
// times the smaller (CPU time, both in one process; the verdict is the
// median of several processes').
struct ScalingBar
{
    const char *smallArg;
    const char *largeArg;
    const char *smallLabel;
    const char *largeLabel;
    double maxRatio;
    // Whether a benchmark lacking either size (a size not run) counts as over
    // the bar. A run that ended in an error always does.
    bool missingFails;
    // Bare passes measuring the floor every other one pays, in the same run.
    // The floor is the one of them whose own ratio is the highest (a pass
    // that scales below a plain walk of the same data measures the machine's
    // memory, not the work): where `floorMargin` times its ratio is over
    // `maxRatio`, the others are held to that. The bare passes themselves
    // are not judged.
    std::vector<std::string> floorNames = {};
    // The floor's own ratio moved by a tenth and more between runs.
    double floorMargin = 1.15;
};

// Both sizes of a scaling bench, seven short repetitions each in each
// process, only their aggregates reported: the bar reads the fastest, which
// other work on the machine cannot make faster (it only adds time), and
// runScalingBenchmarks interleaves the repetitions of all benchmarks at
// random, so an operation and its floor sample the same stretch of the run.
// `->Apply(bench::repeatedAt<1000, 10000>)`.
template <int Small, int Large>
void repeatedAt(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Arg(Small)->Arg(Large)->Repetitions(7)->MinTime(0.05)->ReportAggregatesOnly(true)->ComputeStatistics(
        "min", minimum);
}

// Runs the registered benchmarks in several processes (`judgeAcrossProcesses`),
// prints each one's ratio against the bar, and returns 0 when all are within
// it, 2 when one is over or a run ended in an error, 1 for unrecognised
// arguments or a run that timed no operation at both sizes.
int runScalingBenchmarks(int argc, char **argv, const ScalingBar &bar);

// Two benchmarks compared by the medians of their repetitions, interleaved:
// `compared` may cost at most `maxRatio` times `base` (wall time). The ratio
// judged is the median of several processes' (the bench runs itself again).
struct MedianComparison
{
    // The table's heading, e.g. "comparison (100k reports)".
    const char *heading;
    // A benchmark's name and arguments, e.g. "BM_Report/0", and its row.
    const char *baseName;
    const char *baseLabel;
    const char *comparedName;
    const char *comparedLabel;
    double maxRatio;
};

// Runs the registered benchmarks under a QCoreApplication with the app's
// logging off, then prints the two medians and their ratio against the bar,
// and each process's ratio.
// Returns 0 within it, 2 over it, 1 for unrecognised arguments, a run that
// ended in an error or a side left without a time (a filter, say).
int runMedianComparison(int argc, char **argv, const MedianComparison &comparison);

// How every ratio bench is judged: a process steady within itself can sit a
// third apart from the next (where its heap lands, its hash seed, the pace
// the machine gave it), which no number of repetitions within it removes.
// Runs the bench's program again in seven processes, each calling
// `oneProcess`, which measures, prints its table, hands each ratio it judges
// to `judgeRatio` (WallReporter.h) and returns 0 within its bars, 2 over one
// or 1 when it could not run. Each named ratio's verdict is the median
// process's, by its ratio's share of that process's bar (a bar set from a
// floor moves with the floor).
// Returns 0 when every ratio is within, 2 when one is over or a process
// failed a check of its own (exit 2 with every ratio within), or the first
// failing process's status otherwise (1 for one that judged no ratio).
// With TAMRO_BENCH_ONE_PROCESS set, runs `oneProcess` alone.
int judgeAcrossProcesses(const std::function<int()> &oneProcess);

// For benches that time their own loops: `rounds` rounds of one repetition
// of each side (each returns what it measured), in a fresh random order each
// round, so load that comes and goes falls on every side alike; the median
// of each side's repetitions, in the order of `sides`.
std::vector<double> interleavedMedians(const std::vector<std::function<double()>> &sides, int rounds);

} // namespace tamro::bench
