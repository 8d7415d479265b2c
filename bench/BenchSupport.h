#pragma once

// Shared harness of the parser benchmarks: for one recorded response, the
// whole pipeline (bytes to models) is measured beside simdjson's bare parse of
// the same bytes in the same run, and a closing table gives their ratio.
//
//   registerParserBenchmarks("search", "file.json", [](const tamro::JsonValue &root) {
//       benchmark::DoNotOptimize(tamro::SearchResponseParser::parse(root));
//   });
//   return runParserBenchmarks(argc, argv);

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

using ModelBuilder = std::function<void(const JsonValue &root)>;

// Registers "<label>/bare-parse" (simdjson alone) and "<label>/parse+models"
// (JsonDocument::parse and `toModels`) over the file. A missing file
// registers nothing and returns false.
bool registerParserBenchmarks(const QString &label, const QString &fileName, ModelBuilder toModels);

// Runs the registered benchmarks with the console reporter, then prints one
// line per label: bytes, both times per run, their ratio and whether the
// pipeline stays within `maxRatio` times the bare parse. Returns 0 when every
// row is within it, 1 when nothing was registered, 2 when a row is over it or
// a run ended in an error.
int runParserBenchmarks(int argc, char **argv, double maxRatio = 4.0);

// How a benchmark's cost may grow: each registered benchmark runs at
// `smallArg` and `largeArg`, and the larger may cost at most `maxRatio`
// times the smaller (CPU time, in one run).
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
    // memory, not the work): where 1.15x its ratio is over `maxRatio`, the
    // others are held to that; one that costs no more than the floor at
    // `largeArg` passes. The bare passes themselves are not judged.
    std::vector<std::string> floorNames = {};
};

// Both sizes of a scaling bench, five repetitions each, only their aggregates
// reported: the bar reads the medians, which one disturbed repetition does
// not move. `->Apply(bench::fiveTimesAt<1000, 10000>)`.
template <int Small, int Large>
void fiveTimesAt(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Arg(Small)->Arg(Large)->Repetitions(5)->ReportAggregatesOnly(true);
}

// Runs the registered benchmarks, prints each one's ratio against the bar,
// and returns 0 when all are within it, 2 when one is over or a run ended in
// an error, 1 for unrecognised arguments.
int runScalingBenchmarks(int argc, char **argv, const ScalingBar &bar);

// Two benchmarks compared by the medians of their repetitions: `compared`
// may cost at most `maxRatio` times `base` (wall time, in one run).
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
// logging off, then prints the two medians and their ratio against the bar.
// Returns 0 within it (or when a filter left either out), 2 over it, 1 for
// unrecognised arguments or a run that ended in an error.
int runMedianComparison(int argc, char **argv, const MedianComparison &comparison);

} // namespace tamro::bench
