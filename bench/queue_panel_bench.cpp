// The queue panel's row model at 1,000 and 5,000 entries: an update with the
// shown order (the current row moves on, one song gains metadata) and a like
// refresh after every song's like state flipped. The bar: 5,000 costs at most
// 7.5x 1,000, each the fastest of fifteen interleaved repetitions (a single
// run of each once read a 5,000-row refresh two thirds over its usual cost).

#include "BenchSupport.h"
#include "queue/QueueListModel.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <benchmark/benchmark.h>

using namespace tamro;

namespace {

QList<QueueEntry> queue(int count)
{
    QList<QueueEntry> entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        Song song;
        song.id = song.videoId = QStringLiteral("v%1").arg(i);
        song.title = QStringLiteral("Song %1").arg(i);
        song.duration = 200 + i % 60;
        entries.append(QueueEntry::make(song));
    }
    return entries;
}

void BM_modelUpdate(benchmark::State &state)
{
    const int count = int(state.range(0));
    const QList<QueueEntry> base = queue(count);
    QList<QueueEntry> enriched = base;
    Song song = *enriched[count / 2].song;
    song.title = QStringLiteral("Enriched");
    enriched[count / 2].song = song;
    QueueListModel model;
    int current = 0;
    for (auto _ : state) {
        state.PauseTiming();
        model.apply(base, current, true);
        state.ResumeTiming();
        model.apply(enriched, current + 1, true);
        current = (current + 1) % (count - 1);
    }
    if (model.rowCount() != count)
        state.SkipWithError("the rows were lost");
}

void BM_likeRefresh(benchmark::State &state)
{
    const int count = int(state.range(0));
    bool liked = false;
    QueueListModel model;
    model.setLikeSource([&liked](const Song &) { return liked; });
    model.setAllowsLikeActions(true);
    model.apply(queue(count), 0, false);
    for (auto _ : state) {
        liked = !liked;
        model.refreshLikes();
    }
    if (model.rowCount() != count)
        state.SkipWithError("the rows were lost");
}

BENCHMARK(BM_modelUpdate)->Apply(bench::repeatedAt<1000, 5000>);
BENCHMARK(BM_likeRefresh)->Apply(bench::repeatedAt<1000, 5000>);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false\ntamro.*.info=false"));
    return bench::runScalingBenchmarks(argc, argv, {"1000", "5000", "1,000 entries", "5,000 entries", 7.5, true});
}
