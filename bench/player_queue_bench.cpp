// The player's queue writes, ownership scans, queue operations, the radio
// merge and mix page, undo and redo, the smart-shuffle fill and the stripping
// of suggestions at 1k and 10k entries. The bar: in one run, each operation at
// 10k entries costs at most 12 times its cost at 1k (linear, with room for
// cache effects), or, where a bare pass over the same queue scales by more,
// 1.4 times that ratio; of the two bare passes (a plain walk and a rebuild
// of the list) the one that scales by more is the floor; each cost the
// fastest of fifteen interleaved repetitions; exit code 2 when over.

#include "platform/memorypressure/AllocatorPolicy.h"
#include "services/player/PlayerService.h"

#include "services/api/parsers/RadioQueueParser.h"
#include "services/webplayback/AbsentPlayerWebView.h"
#include "../tests/support/ScriptedMusicClient.h"
#include "async/TestSupport.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <tuple>


using namespace tamro;

namespace {

struct Fixture
{
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("bench.ini")), QSettings::IniFormat};
    AbsentPlayerWebView web;
    PlayerService player{settings, web};
};

QList<QueueEntry> freshEntries(int count, const QString &titlePrefix)
{
    QList<QueueEntry> entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        Song song;
        song.id = song.videoId = QStringLiteral("video%1").arg(i);
        song.title = titlePrefix + QString::number(i);
        entries.append(QueueEntry::make(song));
    }
    return entries;
}

// The entries of a size, made once a process and shared by every fixture
// (`set` tells apart lists of the same titles with other ids): each
// repetition made its own, and so did each of the library's rounds finding
// an iteration count, a tenth of a process's time (an id per entry from the
// system's random source).
const QList<QueueEntry> &makeEntries(int count, const QString &titlePrefix, int set = 0)
{
    static std::map<std::tuple<int, QString, int>, QList<QueueEntry>> made;
    auto [at, fresh] = made.try_emplace({count, titlePrefix, set});
    if (fresh)
        at->second = freshEntries(count, titlePrefix);
    return at->second;
}

// Same ids, videos and sources; new titles.
QList<QueueEntry> retitled(const QList<QueueEntry> &entries, const QString &titlePrefix)
{
    QList<QueueEntry> result = entries;
    for (qsizetype i = 0; i < result.size(); ++i)
        result[i].song.edit().title = titlePrefix + QString::number(i);
    return result;
}

void BM_setQueueCosmetic(benchmark::State &state)
{
    Fixture fixture;
    const QList<QueueEntry> first = makeEntries(int(state.range(0)), QStringLiteral("A"));
    const QList<QueueEntry> second = retitled(first, QStringLiteral("B"));
    fixture.player.setQueue(first);
    bool flip = false;
    for (auto _ : state) {
        fixture.player.setQueue(flip ? first : second);
        flip = !flip;
    }
    if (fixture.player.queueMutationGeneration() != 1)
        state.SkipWithError("a cosmetic write counted as structural");
}

void BM_setQueueStructural(benchmark::State &state)
{
    Fixture fixture;
    const QList<QueueEntry> first = makeEntries(int(state.range(0)), QStringLiteral("A"));
    const QList<QueueEntry> second = makeEntries(int(state.range(0)), QStringLiteral("A"), 1);
    bool flip = false;
    for (auto _ : state) {
        fixture.player.setQueue(flip ? first : second);
        flip = !flip;
    }
}

void BM_ownershipScans(benchmark::State &state)
{
    Fixture fixture;
    const QList<QueueEntry> entries = makeEntries(int(state.range(0)), QStringLiteral("A"));
    fixture.player.setQueue(entries);
    // The owning entry last: the scans walk the whole queue.
    fixture.player.setCurrentTrack(*entries.last().song);
    fixture.player.setActivePlaybackQueueEntryID(entries.last().id);
    fixture.player.setCurrentIndex(int(entries.size()) - 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(fixture.player.queueEntryIDOwningCurrentPlayback());
        benchmark::DoNotOptimize(fixture.player.activePlaybackQueueIndex());
        benchmark::DoNotOptimize(fixture.player.acceptsMusicPlaybackReservation(MusicPlaybackReservation{}));
    }
}

// The queue operations with saving and the web-queue sync as no-ops.
class QuietPlayer final : public PlayerService
{
public:
    using PlayerService::PlayerService;
    using PlayerService::fetchAndApplyRadioQueue;
    using PlayerService::fetchMoreMixSongsIfNeeded;

protected:
    void saveQueueForPersistence(std::optional<QString>, bool) override {}
    void syncWebQueue() override {}
    void scheduleQueueEnrichmentIfNeeded(std::optional<Duration>) override {}
};

struct QueueFixture
{
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("bench.ini")), QSettings::IniFormat};
    AbsentPlayerWebView web;
    QuietPlayer player{settings, web};
    QList<QueueEntry> base;

    explicit QueueFixture(int count, int repeatEvery = 0)
    {
        base = makeEntries(count, QStringLiteral("A"));
        if (repeatEvery > 0) {
            for (qsizetype i = repeatEvery; i < base.size(); i += repeatEvery)
                base[i].song.edit().videoId = base[i - 1].song->videoId;
        }
        player.shuffleRandom = [](quint32 bound) { return QRandomGenerator::global()->bounded(bound); };
    }
    // The starting queue, its middle entry current, outside the timing.
    void reset(benchmark::State &state)
    {
        state.PauseTiming();
        player.setQueue(base);
        player.setCurrentIndex(int(base.size()) / 2);
        player.clearQueueUndoRedoHistory();
        state.ResumeTiming();
    }
};

QList<Song> pageOf(int count)
{
    QList<Song> songs;
    for (int i = 0; i < count; ++i) {
        Song song;
        song.id = song.videoId = QStringLiteral("page%1").arg(i);
        songs.append(song);
    }
    return songs;
}

// The installs' players, one a size for the process (released before the
// application ends).
std::map<int, std::unique_ptr<QueueFixture>> &installers()
{
    static std::map<int, std::unique_ptr<QueueFixture>> players;
    return players;
}

void BM_installQueue(benchmark::State &state)
{
    std::unique_ptr<QueueFixture> &player = installers()[int(state.range(0))];
    const bool fresh = !player;
    if (fresh)
        player = std::make_unique<QueueFixture>(int(state.range(0)));
    QueueFixture &fixture = *player;
    QList<Song> songs;
    for (const QueueEntry &entry : fixture.base)
        songs.append(entry.song);
    // A full undo history first: the timed installs are the steady state of a
    // running app, each dropping its oldest state, not the heap's first growth.
    // Filled once a process: each repetition and each round finding the
    // count filled it anew, eleven installs a time.
    for (int i = 0; fresh && i <= PlayerService::maximumQueueUndoStates; ++i)
        fixture.player.installQueue(songs, int(songs.size()) / 2, false, fixture.player.beginMusicPlaybackIntent());
    for (auto _ : state) {
        const MusicPlaybackIntent intent = fixture.player.beginMusicPlaybackIntent();
        benchmark::DoNotOptimize(fixture.player.installQueue(songs, int(songs.size()) / 2, false, intent));
    }
}

void BM_insertNext(benchmark::State &state)
{
    QueueFixture fixture(int(state.range(0)));
    const QList<Song> page = pageOf(1);
    for (auto _ : state) {
        fixture.reset(state);
        fixture.player.insertNextInQueue(page);
    }
}

void BM_append(benchmark::State &state)
{
    QueueFixture fixture(int(state.range(0)));
    const QList<Song> page = pageOf(1);
    for (auto _ : state) {
        fixture.reset(state);
        fixture.player.appendToQueue(page);
    }
}

void BM_remove100(benchmark::State &state)
{
    QueueFixture fixture(int(state.range(0)));
    QSet<QUuid> ids;
    for (int i = 0; i < 100; ++i)
        ids.insert(fixture.base.at(i * int(fixture.base.size()) / 100).id);
    for (auto _ : state) {
        fixture.reset(state);
        fixture.player.removeFromQueue(ids);
    }
}

void BM_deduplicate(benchmark::State &state)
{
    QueueFixture fixture(int(state.range(0)), 10);
    for (auto _ : state) {
        fixture.reset(state);
        fixture.player.removeDuplicateQueueEntries();
    }
}

void BM_reorder(benchmark::State &state)
{
    QueueFixture fixture(int(state.range(0)));
    const QUuid moved = fixture.base.at(1).id;
    const QUuid before = fixture.base.at(fixture.base.size() - 2).id;
    for (auto _ : state) {
        fixture.reset(state);
        fixture.player.reorderQueue(moved, before);
    }
}

void BM_shuffle(benchmark::State &state)
{
    QueueFixture fixture(int(state.range(0)));
    for (auto _ : state) {
        fixture.reset(state);
        fixture.player.shuffleQueue();
    }
}

void BM_restoreOrder(benchmark::State &state)
{
    QueueFixture fixture(int(state.range(0)));
    const QList<Song> added = pageOf(int(state.range(0)) / 10);
    for (auto _ : state) {
        state.PauseTiming();
        fixture.player.setShuffleMode(ShuffleMode::off);
        fixture.player.setQueue(fixture.base);
        fixture.player.setCurrentIndex(int(fixture.base.size()) / 2);
        fixture.player.setShuffleMode(ShuffleMode::on);
        fixture.player.appendToQueue(added);
        state.ResumeTiming();
        fixture.player.setShuffleMode(ShuffleMode::off);
    }
}

void BM_pageWhileLoading(benchmark::State &state)
{
    QueueFixture fixture(int(state.range(0)));
    const QList<Song> page = pageOf(50);
    for (auto _ : state) {
        fixture.reset(state);
        state.PauseTiming();
        fixture.player.beginQueueLoading();
        state.ResumeTiming();
        fixture.player.appendOriginalTracks(page);
    }
}

// One recorded edit taken back and put forward again.
void BM_undoRedo(benchmark::State &state)
{
    QueueFixture fixture(int(state.range(0)));
    const QList<Song> page = pageOf(1);
    for (auto _ : state) {
        fixture.reset(state);
        state.PauseTiming();
        fixture.player.appendToQueue(page);
        state.ResumeTiming();
        runSync(fixture.player.undoQueue(fixture.player.beginMusicPlaybackIntent()));
        runSync(fixture.player.redoQueue(fixture.player.beginMusicPlaybackIntent()));
    }
}

// A radio that answers at once with one new song per seed.
class InstantRadioClient final : public test::ScriptedMusicClient
{
public:
    InstantRadioClient()
        : ScriptedMusicClient(Clock::system())
    {
    }
    Task<QList<Song>> getRadioQueue(QString videoId) override
    {
        Song song;
        song.id = song.videoId = QStringLiteral("radio-") + videoId;
        co_return QList<Song>{song};
    }
};

// A radio and mix service that answers at once with `pageSize` new songs.
class InstantPageClient final : public test::ScriptedMusicClient
{
public:
    explicit InstantPageClient(int pageSize)
        : ScriptedMusicClient(Clock::system())
        , m_pageSize(pageSize)
    {
    }
    Task<QList<Song>> getRadioQueue(QString videoId) override
    {
        co_return page(QStringLiteral("radio-") + videoId + QLatin1Char('-'));
    }
    Task<RadioQueueResult> getMixQueueContinuation(QString) override
    {
        RadioQueueResult result;
        result.songs = page(QStringLiteral("mix%1-").arg(++m_pages));
        result.continuationToken = QStringLiteral("token");
        co_return result;
    }

private:
    QList<Song> page(const QString &prefix) const
    {
        QList<Song> songs;
        songs.reserve(m_pageSize);
        for (int i = 0; i < m_pageSize; ++i) {
            Song song;
            song.id = song.videoId = prefix + QString::number(i);
            songs.append(song);
        }
        return songs;
    }
    int m_pageSize;
    int m_pages = 0;
};

// 50 related songs merged behind the playing middle entry.
void BM_radioMerge(benchmark::State &state)
{
    QueueFixture fixture(int(state.range(0)));
    InstantPageClient client(50);
    fixture.player.setYTMusicClient(&client);
    const int middle = int(fixture.base.size()) / 2;
    const QueueEntry seed = fixture.base.at(middle);
    RadioQueueFetchOutcome outcome = RadioQueueFetchOutcome::unavailable;
    for (auto _ : state) {
        fixture.reset(state);
        state.PauseTiming();
        fixture.player.setCurrentTrack(*seed.song);
        fixture.player.setActivePlaybackQueueEntryID(seed.id);
        state.ResumeTiming();
        outcome = runSync(
            fixture.player.fetchAndApplyRadioQueue(seed.song->videoId, seed.id, fixture.player.queueLoadGeneration));
    }
    if (outcome != RadioQueueFetchOutcome::applied || fixture.player.queueEntries().size() != fixture.base.size() + 50)
        state.SkipWithError("the radio was not merged");
}

// A continuation page of 50 appended five songs before the end.
void BM_mixPage(benchmark::State &state)
{
    QueueFixture fixture(int(state.range(0)));
    InstantPageClient client(50);
    fixture.player.setYTMusicClient(&client);
    for (auto _ : state) {
        state.PauseTiming();
        fixture.player.setQueue(fixture.base);
        fixture.player.setCurrentIndex(int(fixture.base.size()) - 6);
        fixture.player.setMixContinuationToken(QStringLiteral("token"));
        fixture.player.setMixContinuationRequiresAuth(false);
        state.ResumeTiming();
        runSync(fixture.player.fetchMoreMixSongsIfNeeded(std::nullopt));
    }
    if (fixture.player.queueEntries().size() != fixture.base.size() + 50)
        state.SkipWithError("the mix page was not appended");
}

// A fresh queue filled with the default window, from its first entry.
void BM_smartFill(benchmark::State &state)
{
    QueueFixture fixture(int(state.range(0)));
    InstantRadioClient client;
    fixture.player.setYTMusicClient(&client);
    for (auto _ : state) {
        state.PauseTiming();
        fixture.player.storeShuffleMode(ShuffleMode::off);
        fixture.player.setQueue(fixture.base);
        fixture.player.setCurrentIndex(0);
        fixture.player.setSmartShuffleSeenSuggestionIds({});
        fixture.player.setSmartShuffleExhaustedSeeds({});
        fixture.player.storeShuffleMode(ShuffleMode::smart);
        state.ResumeTiming();
        runSync(fixture.player.fillSmartShuffleWindow());
    }
    if (fixture.player.queueEntries().size() != fixture.base.size() + 20)
        state.SkipWithError("the fill did not reach its window");
}

// Every fourth entry a suggestion; the playing one is among them.
void BM_stripSuggested(benchmark::State &state)
{
    QueueFixture fixture(int(state.range(0)));
    QList<QueueEntry> mixed = fixture.base;
    for (qsizetype i = 3; i < mixed.size(); i += 4)
        mixed[i].source = QueueEntry::Source::suggested;
    const qsizetype playing = mixed.size() / 2 + 3 - (mixed.size() / 2) % 4;
    for (auto _ : state) {
        state.PauseTiming();
        fixture.player.setQueue(mixed);
        fixture.player.setCurrentIndex(int(playing));
        fixture.player.setCurrentTrack(*mixed.at(playing).song);
        fixture.player.setActivePlaybackQueueEntryID(mixed.at(playing).id);
        state.ResumeTiming();
        fixture.player.stripSuggestedEntries();
    }
}

// A bare pass beside them: one walk of the same queue comparing each
// entry's video id with one id, the least any edit that looks its entries
// up pays, and which scales with the caches as the edits do.
void BM_bareScan(benchmark::State &state)
{
    QueueFixture fixture(int(state.range(0)));
    fixture.player.setQueue(fixture.base);
    const QList<QueueEntry> &entries = fixture.player.queueEntries();
    const QString videoId = entries.last().song->videoId;
    for (auto _ : state) {
        int matches = 0;
        for (const QueueEntry &entry : entries)
            matches += entry.song->videoId == videoId;
        benchmark::DoNotOptimize(matches);
    }
}

// The other bare pass, the list work of an edit that rebuilds the queue:
// the same queue copied into a fresh list, every fourth entry left out, each
// kept entry's id looked up in a set of the ids already taken. No player, no
// signals. It may scale below the plain walk above (the set and the copy
// cost more at 1k): then the walk is the floor.
void BM_bareRebuild(benchmark::State &state)
{
    QueueFixture fixture(int(state.range(0)));
    fixture.player.setQueue(fixture.base);
    const QList<QueueEntry> &entries = fixture.player.queueEntries();
    for (auto _ : state) {
        QList<QueueEntry> rebuilt;
        rebuilt.reserve(entries.size());
        QSet<QUuid> taken;
        taken.reserve(entries.size());
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (i % 4 == 3 || taken.contains(entries.at(i).id))
                continue;
            taken.insert(entries.at(i).id);
            rebuilt.append(entries.at(i));
        }
        benchmark::DoNotOptimize(rebuilt.data());
    }
}

// Both sizes, fifteen times each: the machines these run on are shared.
constexpr auto sizes = bench::repeatedAt<1000, 10000>;

BENCHMARK(BM_installQueue)->Apply(sizes);
BENCHMARK(BM_insertNext)->Apply(sizes);
BENCHMARK(BM_append)->Apply(sizes);
BENCHMARK(BM_remove100)->Apply(sizes);
BENCHMARK(BM_deduplicate)->Apply(sizes);
BENCHMARK(BM_reorder)->Apply(sizes);
BENCHMARK(BM_shuffle)->Apply(sizes);
BENCHMARK(BM_restoreOrder)->Apply(sizes);
BENCHMARK(BM_pageWhileLoading)->Apply(sizes);
BENCHMARK(BM_radioMerge)->Apply(sizes);
BENCHMARK(BM_mixPage)->Apply(sizes);
BENCHMARK(BM_setQueueCosmetic)->Apply(sizes);
BENCHMARK(BM_setQueueStructural)->Apply(sizes);
BENCHMARK(BM_ownershipScans)->Apply(sizes);
BENCHMARK(BM_undoRedo)->Apply(sizes);
BENCHMARK(BM_smartFill)->Apply(sizes);
BENCHMARK(BM_stripSuggested)->Apply(sizes);
BENCHMARK(BM_bareScan)->Apply(sizes);
BENCHMARK(BM_bareRebuild)->Apply(sizes);

} // namespace

int main(int argc, char **argv)
{
    // The app's own heap policy: the queue edits measure what the app pays.
    applyAllocatorPolicy();
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false\ntamro.*.info=false"));
    // 1.4x the floor: over twenty runs on a shared machine the steepest edit
    // (stripping suggestions, 9.5x the instructions at 10k, so linear) went
    // from 1.08x to 1.31x the floor's own ratio.
    const int status = bench::runScalingBenchmarks(
        argc, argv, {"1000", "10000", "1k", "10k", 12.0, true, {"BM_bareRebuild", "BM_bareScan"}, 1.4});
    installers().clear();
    return status;
}
