// The current track's account state at 1k and 10k queue entries: writing a
// library state into the track and the queue, the metadata fetch's queue
// write, and an enrichment run over 200 placeholders with an instant client.
// The bar: in one run, each at 10k costs at most 12 times its cost at 1k,
// or, where a bare walk of the same queue scales by more, that ratio;
// exit code 2 when over.

#include "async/ManualClock.h"
#include "platform/memorypressure/AllocatorPolicy.h"
#include "services/player/PlayerService.h"

#include "../tests/support/ScriptedMusicClient.h"
#include "services/webplayback/AbsentPlayerWebView.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSettings>
#include <QTemporaryDir>


using namespace tamro;

namespace {

// Answers every song at once, complete.
class InstantClient final : public test::ScriptedMusicClient
{
public:
    using ScriptedMusicClient::ScriptedMusicClient;
    Task<Song> getSong(QString videoId) override
    {
        Song song;
        song.id = song.videoId = videoId;
        song.title = QStringLiteral("Fetched ") + videoId;
        song.artists = {Artist{QStringLiteral("UCbench"), QStringLiteral("Artist"), {}, {}, {}}};
        song.thumbnailURL = QUrl(QStringLiteral("https://example.com/t.jpg"));
        song.duration = 200;
        song.isInLibrary = true;
        song.feedbackTokens = FeedbackTokens{QStringLiteral("add"), QStringLiteral("remove")};
        co_return song;
    }
};

// Saving has its own benchmark; here it costs nothing.
class TrackStatePlayer : public PlayerService
{
public:
    using PlayerService::PlayerService;
    using PlayerService::applyLibraryState;
    using PlayerService::enrichQueueMetadata;
    using PlayerService::fetchSongMetadata;

protected:
    void syncWebQueue() override {}
    void saveQueueForPersistence(std::optional<QString>, bool) override {}
    void scheduleQueueEnrichmentIfNeeded(std::optional<Duration>) override {}
};

struct Fixture
{
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat};
    AbsentPlayerWebView web;
    ManualClock clock;
    InstantClient client{clock};
    TrackStatePlayer player{settings, web, clock};
    Fixture() { player.setYTMusicClient(&client); }
    ~Fixture() { player.setYTMusicClient(nullptr); }
};

Song completeSong(int i)
{
    Song song;
    song.id = song.videoId = QStringLiteral("video%1").arg(i);
    song.title = QStringLiteral("Title %1").arg(i);
    song.artists = {Artist{QStringLiteral("UCa"), QStringLiteral("Artist"), {}, {}, {}}};
    song.thumbnailURL = QUrl(QStringLiteral("https://example.com/t.jpg"));
    return song;
}

// `count` entries; the current one in the middle; `placeholders` of them spread evenly lack metadata.
QList<QueueEntry> queueOf(int count, int placeholders = 0)
{
    QList<QueueEntry> entries;
    const int every = placeholders > 0 ? count / placeholders : 0;
    for (int i = 0; i < count; ++i) {
        Song song = completeSong(i);
        if (every > 0 && i % every == 0 && i / every < placeholders)
            song = Song::placeholder(song.videoId);
        entries.append(QueueEntry::make(song));
    }
    return entries;
}

void install(Fixture &f, const QList<QueueEntry> &entries)
{
    f.player.setQueue(entries);
    const int middle = int(entries.size()) / 2;
    f.player.setCurrentIndex(middle);
    f.player.setActivePlaybackQueueEntryID(entries.at(middle).id);
    f.player.setCurrentTrack(*entries.at(middle).song);
}

void drive(Fixture &f, const TaskHandle<void> &handle)
{
    while (!handle.isFinished()) {
        QCoreApplication::processEvents();
        f.clock.advance(std::chrono::milliseconds(100));
    }
}

void BM_applyLibraryState(benchmark::State &state)
{
    Fixture f;
    install(f, queueOf(int(state.range(0))));
    const QString videoId = f.player.currentTrack()->videoId;
    const FeedbackTokens tokens{QStringLiteral("add"), QStringLiteral("remove")};
    bool inLibrary = false;
    for (auto _ : state) {
        inLibrary = !inLibrary;
        f.player.applyLibraryState(videoId, inLibrary, tokens);
    }
    if (f.player.currentTrackInLibrary() != inLibrary)
        state.SkipWithError("the state was not applied");
}

void BM_fetchQueueWrite(benchmark::State &state)
{
    Fixture f;
    install(f, queueOf(int(state.range(0))));
    const QString videoId = f.player.currentTrack()->videoId;
    for (auto _ : state) {
        drive(f, spawn(f.player.fetchSongMetadata(videoId, MusicQueueMetadataOwner::active(), true)));
    }
    if (!f.player.currentTrackInLibrary())
        state.SkipWithError("the fetch was not applied");
}

void BM_enrichmentRun(benchmark::State &state)
{
    Fixture f;
    const QList<QueueEntry> entries = queueOf(int(state.range(0)), 200);
    for (auto _ : state) {
        state.PauseTiming();
        f.player.setQueue(entries);
        state.ResumeTiming();
        drive(f, spawn(f.player.enrichQueueMetadata()));
    }
    if (!f.player.identifySongsNeedingEnrichment().isEmpty())
        state.SkipWithError("placeholders were left");
}

// A bare walk of the queue comparing each entry's video id with the current
// one's; with `copies`, of a list of its own copied from it first.
void bareWalk(benchmark::State &state, bool copies)
{
    Fixture f;
    install(f, queueOf(int(state.range(0))));
    const QList<QueueEntry> &entries = f.player.queueEntries();
    const QString videoId = f.player.currentTrack()->videoId;
    for (auto _ : state) {
        QList<QueueEntry> copy;
        if (copies) {
            copy = entries;
            copy.detach();
        }
        int matches = 0;
        for (const QueueEntry &entry : copies ? copy : entries)
            matches += entry.song->videoId == videoId;
        benchmark::DoNotOptimize(matches);
    }
}

// The least a write that finds its entries by id pays.
void BM_bareScan(benchmark::State &state)
{
    bareWalk(state, false);
}

// The floor of a write into the queue: a write edits a copy of the shared
// list, and at 10k the copy's refcount writes leave the caches.
void BM_bareCopy(benchmark::State &state)
{
    bareWalk(state, true);
}

// Both sizes, fifteen times each, the fastest counting: single runs of these
// moved by half between runs on a shared machine.
constexpr auto sizes = bench::repeatedAt<1000, 10000>;

BENCHMARK(BM_applyLibraryState)->Apply(sizes);
BENCHMARK(BM_bareScan)->Apply(sizes);
BENCHMARK(BM_bareCopy)->Apply(sizes);
BENCHMARK(BM_fetchQueueWrite)->Apply(sizes);
BENCHMARK(BM_enrichmentRun)->Apply(sizes);

} // namespace

int main(int argc, char **argv)
{
    // The app's own heap policy: the queue edits measure what the app pays.
    applyAllocatorPolicy();
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false\ntamro.*.info=false"));
    return bench::runScalingBenchmarks(argc, argv, {"1000", "10000", "1k", "10k", 12.0, true, {"BM_bareCopy"}});
}
