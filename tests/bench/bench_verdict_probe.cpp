// A bench of the harness's own shapes, with one operation that may end in an
// error (as a bench's own check on what it measures does), a parser table
// whose pipeline may be far over its bar, and a scaling bar whose floor is
// the dearer-scaling of two bare passes:
//   bench_verdict_probe scaling|wall|median ok|fails|fails-large
//   bench_verdict_probe parsers ok|over
//   bench_verdict_probe floors both|cheap
#include "BenchSupport.h"
#include "WallReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string failing = "ok";

void spin(benchmark::State &state, bool mayFail)
{
    const bool fails = mayFail && (failing == "fails" || (failing == "fails-large" && state.range(0) > 10));
    for (auto _ : state) {
        if (fails) {
            state.SkipWithError("the operation's own check failed");
            break;
        }
        int sum = 0;
        for (int i = 0; i < 64; ++i)
            benchmark::DoNotOptimize(sum += i);
    }
}

void BM_checked(benchmark::State &state) { spin(state, true); }
void BM_plain(benchmark::State &state) { spin(state, false); }

// `steps` additions, out of the optimiser's reach.
void work(long steps)
{
    long sum = 0;
    for (long i = 0; i < steps; ++i)
        benchmark::DoNotOptimize(sum += i);
}

// Linear in its size; bare passes that stay flat and that grow with its
// square.
void BM_linear(benchmark::State &state)
{
    for (auto _ : state)
        work(64 * state.range(0));
}
void BM_flatPass(benchmark::State &state)
{
    for (auto _ : state)
        work(64);
}
void BM_squarePass(benchmark::State &state)
{
    for (auto _ : state)
        work(64 * state.range(0) * state.range(0));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s scaling|wall|median ok|fails|fails-large\n", argv[0]);
        return 64;
    }
    const std::string shape = argv[1];
    failing = argv[2];
    std::vector<char *> rest{argv[0], const_cast<char *>("--benchmark_min_time=0.001")};
    int restCount = int(rest.size());
    using namespace tamro::bench;
    if (shape == "scaling") {
        benchmark::RegisterBenchmark("BM_checked", BM_checked)->Apply(fiveTimesAt<10, 100>);
        benchmark::RegisterBenchmark("BM_plain", BM_plain)->Apply(fiveTimesAt<10, 100>);
        return runScalingBenchmarks(restCount, rest.data(), {"10", "100", "small", "large", 1000.0, true});
    }
    if (shape == "parsers") {
        // Parse and models: the parse and a long walk, far over a bar of
        // the bare parse's own cost; within a bar no pipeline can reach.
        const bool over = failing == "over";
        if (!registerParserBenchmarks("probe", "ytmusicapi-2025_11_get_explore.json",
                                      [](const tamro::JsonValue &) { work(2'000'000); }))
            return 1;
        return runParserBenchmarks(restCount, rest.data(), over ? 1.0 : 1e9);
    }
    if (shape == "floors") {
        // At a bar of 2x a linear operation passes only under the floor of
        // the pass that grows with the square; the flat pass alone is no
        // floor for it.
        benchmark::RegisterBenchmark("BM_linear", BM_linear)->Apply(fiveTimesAt<10, 100>);
        benchmark::RegisterBenchmark("BM_flatPass", BM_flatPass)->Apply(fiveTimesAt<10, 100>);
        std::vector<std::string> floors{"BM_flatPass"};
        if (failing == "both") {
            benchmark::RegisterBenchmark("BM_squarePass", BM_squarePass)->Apply(fiveTimesAt<10, 100>);
            floors.push_back("BM_squarePass");
        }
        return runScalingBenchmarks(restCount, rest.data(), {"10", "100", "small", "large", 2.0, true, floors});
    }
    if (shape == "median") {
        for (const char *name : {"BM_checked", "BM_plain"})
            benchmark::RegisterBenchmark(name, std::strcmp(name, "BM_checked") == 0 ? BM_checked : BM_plain)
                ->Arg(1)->Repetitions(3);
        return runMedianComparison(restCount, rest.data(),
                                   {"comparison", "BM_plain/1", "plain", "BM_checked/1", "checked", 1000.0});
    }
    if (shape == "wall") {
        benchmark::RegisterBenchmark("BM_checked", BM_checked)->Arg(1);
        benchmark::RegisterBenchmark("BM_plain", BM_plain)->Arg(1);
        WallReporter reporter;
        return runBenchmarks(restCount, rest.data(), reporter) ? 0 : 1;
    }
    return 64;
}
