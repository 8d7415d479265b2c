// Every change of the offline scrobble queue rewrites its whole file, so an
// enqueue grows with the queue; the bar keeps it linear: an enqueue into a
// 1,000-entry queue costs at most 12x one into a 100-entry queue.
// Exits with 2 when the bar is missed.

#include "BenchSupport.h"
#include "async/ManualClock.h"
#include "services/scrobbling/ScrobbleQueue.h"
#include "WallReporter.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

using namespace tamro;

namespace {

constexpr double kMaxRatio = 12.0;

ScrobbleTrack play(int i)
{
    return ScrobbleTrack::make(QStringLiteral("Song title %1").arg(i), QStringLiteral("Artist name, Second artist"),
                               QStringLiteral("Album title"), 215.5, 1700000000.0 + i,
                               QStringLiteral("vid%1").arg(i, 8, 10, QLatin1Char('0')));
}

void enqueueInto(benchmark::State &state)
{
    const int size = int(state.range(0));
    QTemporaryDir dir;
    ManualClock clock;
    ScrobbleQueue queue(dir.path(), clock);
    for (int i = 0; i < size; ++i)
        queue.enqueue(play(i));
    int next = size;
    for (auto _ : state) {
        const ScrobbleTrack track = play(next++);
        queue.enqueue(track);
        state.PauseTiming();
        queue.markCompleted({track.id});
        state.ResumeTiming();
    }
    if (queue.items().size() != size)
        state.SkipWithError("the queue changed size");
}

} // namespace

int main(int argc, char **argv)
{
    return bench::judgeAcrossProcesses([&] {
        QCoreApplication app(argc, argv);
        QLoggingCategory::setFilterRules(QStringLiteral("tamro.*=false"));
        benchmark::RegisterBenchmark("scrobble-enqueue", enqueueInto)->Arg(100)->Arg(1000)->UseRealTime();
        bench::WallReporter reporter;
        if (!bench::runRepeated(argc, argv, reporter))
            return 1;

        const double small = reporter.byName("scrobble-enqueue/100/real_time");
        const double large = reporter.byName("scrobble-enqueue/1000/real_time");
        if (small <= 0 || large <= 0)
            return bench::notMeasured("an enqueue at 100 or 1000 entries");
        const double ratio = large / small;
        std::printf("enqueue at 1000 entries: %.0f ns against %.0f ns at 100 = %.2fx (bar %.1fx) %s\n", large, small,
                    ratio, kMaxRatio, ratio <= kMaxRatio ? "within bar" : "OVER BAR");
        return bench::judgeRatio("enqueue at 1000 entries against 100", ratio, kMaxRatio) ? 0 : 2;
    });
}
