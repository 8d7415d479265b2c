// One remote-command capture (lock, two clock readings, one append) beside
// one queued QMetaObject::invokeMethod post, the cheapest hand-off to the
// main loop. Bar: the capture costs at most as much as the post.

#include "BenchSupport.h"
#include "services/nowplaying/RemoteMusicCommandIngress.h"
#include "WallReporter.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QObject>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace tamro;

namespace {

constexpr double kMaxRatio = 1.0;
// Both benchmarks empty their backlog after this many operations, which bounds memory and spreads
// the cost of pausing the timer equally thin on both sides.
constexpr int kBatch = 1000;

void capture(benchmark::State &state)
{
    RemoteMusicCommandIngress ingress;
    // Built once outside the loop, so making the payload is not charged to the capture.
    const auto payload = RemoteMusicCommandPayload::simple(RemoteMusicCommandPayload::Kind::togglePlayPause);
    int n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ingress.capture(payload));
        if (++n == kBatch) {
            // The drain is not what is measured; empty the list out of band.
            state.PauseTiming();
            ingress.drain([](const CapturedRemoteMusicCommand &) {});
            n = 0;
            state.ResumeTiming();
        }
    }
}

void queuedPost(benchmark::State &state)
{
    QObject target;
    int delivered = 0;
    int n = 0;
    for (auto _ : state) {
        // The target lives in this thread, where a default connection would call the lambda
        // directly; the queued type forces a posted event.
        QMetaObject::invokeMethod(&target, [&delivered] { ++delivered; }, Qt::QueuedConnection);
        if (++n == kBatch) {
            state.PauseTiming();
            QCoreApplication::processEvents();
            n = 0;
            state.ResumeTiming();
        }
    }
    // Delivers the posts of a last, incomplete batch while the counter they refer to still exists:
    // 2,500 iterations leave 500 here.
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(delivered);
}

} // namespace

int main(int argc, char **argv)
{
    return bench::judgeAcrossProcesses([&] {
        QCoreApplication app(argc, argv);
        QLoggingCategory::setFilterRules(QStringLiteral("tamro.*=false"));
        // UseRealTime judges by wall time and also adds "/real_time" to the reported name, so the
        // lookups below must carry that suffix.
        benchmark::RegisterBenchmark("remote-command-capture", capture)->UseRealTime();
        benchmark::RegisterBenchmark("queued-invoke-post", queuedPost)->UseRealTime();
        bench::WallReporter reporter;
        if (!bench::runRepeated(argc, argv, reporter))
            return 1;
        const double captureNs = reporter.byName("remote-command-capture/real_time");
        const double postNs = reporter.byName("queued-invoke-post/real_time");
        // Without two positive times there is no ratio to judge, and a zero post time would be a
        // zero divisor.
        if (captureNs <= 0 || postNs <= 0)
            return bench::notMeasured("the capture or the queued post");
        const double ratio = captureNs / postNs;
        std::printf("capture: %.0f ns against a queued post: %.0f ns = %.2fx (bar %.1fx) %s\n", captureNs, postNs, ratio,
                    kMaxRatio, ratio <= kMaxRatio ? "within bar" : "OVER BAR");
        // Exactly 1.0 still passes: 80 ns against 100 ns gives 0.80 and returns 0, 130 ns against
        // 100 ns gives 1.30 and returns 2. A failed run has already returned 1.
        return bench::judgeRatio("capture against a queued post", ratio, kMaxRatio) ? 0 : 2;
    });
}
