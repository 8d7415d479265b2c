// One page state report whose media drifted to another queue entry, through
// the two player steps the bridge runs for it (the entry-change test, then
// metadata reconciliation, which commits the drift to the unique matching
// entry) at 1k and 10k queue entries. The bar: in one run, 10k costs at most
// 12 times the 1k cost; exit code 2 when over.

#include "platform/memorypressure/AllocatorPolicy.h"
#include "services/player/PlayerService.h"
#include "services/webplayback/AbsentPlayerWebView.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSettings>
#include <QTemporaryDir>

using namespace tamro;

namespace {

// Saving, the web-queue sync and enrichment have their own benchmarks.
class DriftPlayer final : public PlayerService
{
public:
    using PlayerService::PlayerService;

protected:
    void saveQueueForPersistence(std::optional<QString>, bool) override {}
    void syncWebQueue() override {}
    void scheduleQueueEnrichmentIfNeeded(std::optional<Duration>) override {}
};

struct Fixture
{
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("bench.ini")), QSettings::IniFormat};
    AbsentPlayerWebView web;
    DriftPlayer player{settings, web};

    explicit Fixture(int count)
    {
        QList<QueueEntry> entries;
        entries.reserve(count);
        for (int i = 0; i < count; ++i) {
            Song song;
            song.id = song.videoId = QStringLiteral("video%1").arg(i);
            song.title = QStringLiteral("Title %1").arg(i);
            entries.append(QueueEntry::make(song));
        }
        player.setQueue(entries);
        player.setCurrentIndex(0);
        player.setActivePlaybackQueueEntryID(player.currentQueueEntryID());
        player.setCurrentTrack(*entries.first().song);
        player.setPendingPlayVideoId(entries.first().song->videoId);
        player.setState(PlaybackState::Kind::playing);
    }
};

// The media alternates between the first and the last entry, so each
// report's scans walk the whole queue.
void BM_driftReport(benchmark::State &state)
{
    const int count = int(state.range(0));
    Fixture fixture(count);
    const QString ids[2] = {QStringLiteral("video%1").arg(count - 1), QStringLiteral("video0")};
    const QString titles[2] = {QStringLiteral("Title %1").arg(count - 1), QStringLiteral("Title 0")};
    int turn = 0;
    int moves = 0;
    for (auto _ : state) {
        const std::optional<QString> media = ids[turn];
        const bool entryChanged = fixture.player.observedPlaybackWouldChangeQueueEntry(media);
        benchmark::DoNotOptimize(entryChanged);
        benchmark::DoNotOptimize(fixture.player.reconcileWebPlaybackMetadata(
            titles[turn], QString(), QString(), media, media, true, std::nullopt));
        if (entryChanged && fixture.player.currentIndex() == (turn == 0 ? count - 1 : 0))
            ++moves;
        turn = 1 - turn;
        // A commit protects its entry for a while; the next report comes after that.
        state.PauseTiming();
        fixture.player.setProtectedQueueNavigationVideoId(std::nullopt);
        fixture.player.setProtectedQueueNavigationStartedAt(std::nullopt);
        fixture.player.setProtectedQueueNavigationConfirmedAt(std::nullopt);
        state.ResumeTiming();
    }
    if (moves != int(state.iterations()))
        state.SkipWithError("a report did not commit the drift to its entry");
}

// The floor beside it: one bare walk of the same queue comparing each
// entry's video id with the media's, the least a report that finds its
// entry by id pays, and which scales with the caches as the report does.
void BM_bareScan(benchmark::State &state)
{
    const int count = int(state.range(0));
    Fixture fixture(count);
    const QList<QueueEntry> &entries = fixture.player.queueEntries();
    const QString ids[2] = {QStringLiteral("video%1").arg(count - 1), QStringLiteral("video0")};
    int turn = 0;
    for (auto _ : state) {
        int found = -1;
        for (int i = 0; i < entries.size(); ++i) {
            if (entries[i].song->videoId == ids[turn])
                found = i;
        }
        benchmark::DoNotOptimize(found);
        turn = 1 - turn;
    }
}

// Fifteen interleaved repetitions at each size, the fastest counting: one
// disturbed run at 10k once put the report at 12.6x against 8.9x in the runs
// before it.
BENCHMARK(BM_driftReport)->Apply(bench::repeatedAt<1000, 10000>);
BENCHMARK(BM_bareScan)->Apply(bench::repeatedAt<1000, 10000>);

} // namespace

int main(int argc, char **argv)
{
    applyAllocatorPolicy();
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false\ntamro.*.info=false"));
    return bench::runScalingBenchmarks(argc, argv, {"1000", "10000", "1k", "10k", 12.0, true, {"BM_bareScan"}});
}
