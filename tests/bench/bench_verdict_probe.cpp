// A bench of the harness's own shapes, with one operation that may end in an
// error (as a bench's own check on what it measures does) or be left
// untimed, a parser table whose pipeline may be far over its bar or whose
// recording may be missing, and a scaling bar whose floor is the
// dearer-scaling of two bare passes:
//   bench_verdict_probe scaling|wall|median ok|fails|fails-large|untimed
//   bench_verdict_probe parsers ok|over|missing|untimed
//   bench_verdict_probe floors both|cheap|steeper
// a scaling operation over its bar in some of the processes a verdict
// takes, as a process's own layout or pace puts it (TAMRO_PROBE_PLACES names
// a file in which each process counts itself):
//   bench_verdict_probe processes one-over|most-over
// and the rest bench's verdict over windows of its own at rest, one still,
// one whose timer ticks on a property nothing shows, one drawing:
//   bench_verdict_probe rest pages
#include "BenchSupport.h"
#include "FrameWait.h"
#include "RestBench.h"
#include "WallReporter.h"

#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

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
// Grows with the square, and is cheaper than a linear pass at both sizes
// (10 and 100).
void BM_cheapSquare(benchmark::State &state)
{
    for (auto _ : state)
        work(state.range(0) * state.range(0) / 2);
}

// This process's place, from 1, among those that measured before it: each
// adds a line to the file TAMRO_PROBE_PLACES names.
int countedPlace()
{
    QFile places(qEnvironmentVariable("TAMRO_PROBE_PLACES"));
    if (!places.open(QIODevice::Append | QIODevice::Text))
        return 0;
    places.write("measured\n");
    places.close();
    places.open(QIODevice::ReadOnly | QIODevice::Text);
    return int(places.readAll().count('\n'));
}

// Flat in its size, except in the processes whose place `failing` makes
// slow (the first, or the first four of seven), where it grows with it.
void BM_overInSome(benchmark::State &state)
{
    static const int place = countedPlace();
    const bool grows = (failing == "one-over" && place == 1) || (failing == "most-over" && place >= 1 && place <= 4);
    for (auto _ : state)
        work(grows ? 64 * state.range(0) : 64);
}

constexpr int kRestMs = 1000;

const char *const kStillPage = R"(
import QtQuick
ApplicationWindow {
    width: 400; height: 300; visible: true
    Text { text: "at rest" }
}
)";
const char *const kTickingPage = R"(
import QtQuick
ApplicationWindow {
    width: 400; height: 300; visible: true
    Text { text: "at rest" }
    QtObject { id: model; property int ticks }
    Timer { interval: 16; repeat: true; running: true; onTriggered: ++model.ticks }
}
)";
const char *const kDrawingPage = R"(
import QtQuick
ApplicationWindow {
    width: 400; height: 300; visible: true
    Rectangle {
        width: 20; height: 20; color: "red"
        NumberAnimation on x { from: 0; to: 300; duration: 1000; loops: Animation.Infinite }
    }
}
)";

// A child of the rest shape: a page, or a reference window.
int restChild(int argc, char **argv, const std::string &option, const QString &name)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    if (option == "--window")
        return tamro::bench::measureReferenceWindow(name, kRestMs);
    const char *source = name == QLatin1String("ticking") ? kTickingPage
        : name == QLatin1String("drawing")                ? kDrawingPage
                                                          : kStillPage;
    QQmlApplicationEngine engine;
    engine.loadData(QByteArray("import QtQuick.Controls\n") + source);
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window || !tamro::bench::waitForFrame(window))
        return 1;
    QEventLoop loop;
    QTimer::singleShot(500, &loop, &QEventLoop::quit);
    loop.exec();
    return tamro::bench::printRestResult(tamro::bench::restOn(window, kRestMs, true));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && (std::strcmp(argv[1], "--page") == 0 || std::strcmp(argv[1], "--window") == 0))
        return restChild(argc, argv, argv[1], QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], "rest") == 0) {
        QCoreApplication app(argc, argv);
        return tamro::bench::runRestBench(QCoreApplication::applicationFilePath(),
                                          {QStringLiteral("still"), QStringLiteral("ticking"), QStringLiteral("drawing")},
                                          kRestMs);
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s scaling|wall|median ok|fails|fails-large\n", argv[0]);
        return 64;
    }
    const std::string shape = argv[1];
    failing = argv[2];
    std::vector<char *> rest{argv[0], const_cast<char *>("--benchmark_min_time=0.001")};
    // A filter that leaves what the verdict reads untimed: every scaling
    // operation, the compared side, the bare parse.
    if (failing == "untimed")
        rest.push_back(const_cast<char *>(shape == "scaling" ? "--benchmark_filter=BM_none"
                                                             : "--benchmark_filter=BM_plain|parse\\+models"));
    int restCount = int(rest.size());
    using namespace tamro::bench;
    // The harness's repetitions, each as short as the probe's other runs.
    const auto sizes = [](benchmark::internal::Benchmark *benchmark) {
        repeatedAt<10, 100>(benchmark);
        benchmark->MinTime(0.001);
    };
    if (shape == "scaling") {
        benchmark::RegisterBenchmark("BM_checked", BM_checked)->Apply(sizes);
        benchmark::RegisterBenchmark("BM_plain", BM_plain)->Apply(sizes);
        return runScalingBenchmarks(restCount, rest.data(), {"10", "100", "small", "large", 1000.0, true});
    }
    if (shape == "parsers") {
        // Parse and models: the parse and a long walk, far over a bar of
        // the bare parse's own cost; within a bar no pipeline can reach.
        const bool over = failing == "over";
        registerParserBenchmarks("probe", "ytmusicapi-2025_11_get_explore.json",
                                 [](const tamro::JsonValue &) { work(20'000'000); });
        if (failing == "missing")
            registerParserBenchmarks("absent", "no-such-recording.json", [](const tamro::JsonValue &) {});
        return runParserBenchmarks(restCount, rest.data(), over ? 1.0 : 1e9);
    }
    if (shape == "floors") {
        // At a bar of 2x a linear operation passes only under the floor of
        // the pass that grows with the square; the flat pass alone is no
        // floor for it. An operation that grows with the square, cheaper
        // than a linear pass at both sizes, scales 10x steeper than it.
        benchmark::RegisterBenchmark(failing == "steeper" ? "BM_cheapSquare" : "BM_linear",
                                     failing == "steeper" ? BM_cheapSquare : BM_linear)
            ->Apply(sizes);
        benchmark::RegisterBenchmark("BM_flatPass", BM_flatPass)->Apply(sizes);
        std::vector<std::string> floors{"BM_flatPass"};
        if (failing == "steeper") {
            benchmark::RegisterBenchmark("BM_linearPass", BM_linear)->Apply(sizes);
            floors.push_back("BM_linearPass");
        }
        if (failing == "both") {
            benchmark::RegisterBenchmark("BM_squarePass", BM_squarePass)->Apply(sizes);
            floors.push_back("BM_squarePass");
        }
        return runScalingBenchmarks(restCount, rest.data(), {"10", "100", "small", "large", 2.0, true, floors});
    }
    if (shape == "processes") {
        benchmark::RegisterBenchmark("BM_overInSome", BM_overInSome)->Apply(sizes);
        return runScalingBenchmarks(restCount, rest.data(), {"10", "100", "small", "large", 2.0, true});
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
