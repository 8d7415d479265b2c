// Saving and restoring the playback session at 1k and 5k entries: a save that
// writes (the main thread's part: the snapshot handed to the writer), a save
// skipped as unchanged, and a restore whose pre-shuffle order
// goes through the matching path over heavily repeated songs. The bar: in one
// run, each at 5k costs at most 8 times its cost at 1k; exit code 2 when over.

#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "platform/memorypressure/AllocatorPolicy.h"
#include "services/player/PlayerService.h"

#include "services/webplayback/AbsentPlayerWebView.h"

#include "BenchSupport.h"
#include "SessionBenchPlayer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>


using namespace tamro;
using tamro::bench::SessionPlayer;

namespace {

struct Fixture
{
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat};
    const QString sessionPath = dir.filePath(QStringLiteral("playback-session.json"));
    AbsentPlayerWebView web;
    ManualClock clock;
    SessionPlayer player{settings, web, clock};
    Fixture() { player.setPlaybackSessionFile(sessionPath); }
};

// `count` songs cycling through 10 videos.
QList<QueueEntry> repeatedEntries(int count)
{
    QList<QueueEntry> entries;
    for (int i = 0; i < count; ++i) {
        Song song;
        song.id = song.videoId = QStringLiteral("video%1").arg(i % 10);
        song.title = QStringLiteral("Title %1").arg(i);
        song.duration = 200;
        entries.append(QueueEntry::make(song));
    }
    return entries;
}

void installQueue(Fixture &f, int count)
{
    const QList<QueueEntry> entries = repeatedEntries(count);
    f.player.setQueue(entries);
    f.player.setCurrentIndex(count / 2);
    f.player.setCurrentTrack(*entries.at(count / 2).song);
    f.player.setActivePlaybackQueueEntryID(entries.at(count / 2).id);
}

void BM_saveWrite(benchmark::State &state)
{
    Fixture f;
    installQueue(f, int(state.range(0)));
    bool flip = false;
    for (auto _ : state) {
        f.player.setProgress(flip ? 10 : 11);
        flip = !flip;
        f.player.saveQueueForPersistence(std::nullopt, false);
    }
}

void BM_saveSkip(benchmark::State &state)
{
    Fixture f;
    installQueue(f, int(state.range(0)));
    f.player.saveQueueForPersistence(std::nullopt, false);
    const int writes = f.player.queuePersistenceWriteCountForTesting;
    for (auto _ : state)
        f.player.saveQueueForPersistence(std::nullopt, false);
    if (f.player.queuePersistenceWriteCountForTesting != writes)
        state.SkipWithError("an unchanged save wrote");
}

void BM_restoreMatching(benchmark::State &state)
{
    const int count = int(state.range(0));
    Fixture f;
    QJsonArray queue;
    QJsonArray preShuffle;
    const QList<QueueEntry> entries = repeatedEntries(count);
    for (const QueueEntry &entry : entries)
        queue.append(entry.song->toJson());
    for (qsizetype i = entries.size() - 1; i >= 0; --i)
        preShuffle.append(entries.at(i).song->toJson());
    // No entry indices: the matching path. The active position holds the current song.
    const QJsonObject record{{QStringLiteral("queue"), queue},
                             {QStringLiteral("currentIndex"), count / 2},
                             {QStringLiteral("progress"), 10.0},
                             {QStringLiteral("duration"), 200.0},
                             {QStringLiteral("shuffleMode"), QStringLiteral("on")},
                             {QStringLiteral("preShuffleQueue"), preShuffle},
                             {QStringLiteral("preShuffleActiveIndex"), count - 1 - count / 2}};
    QFile file(f.sessionPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(record).toJson(QJsonDocument::Compact)) < 0)
        state.SkipWithError("the record could not be stored");
    file.close();
    for (auto _ : state) {
        if (!runSync(f.player.restoreQueueFromPersistence()) || !f.player.queueOrderBeforeShuffle()
            || f.player.queueOrderBeforeShuffle()->size() != count) {
            state.SkipWithError("the restore did not rebuild the whole pre-shuffle order");
            break;
        }
        QCoreApplication::processEvents();
    }
}

// Both sizes, fifteen times each, the fastest counting: the restore's 1k
// cost moved by half between single runs.
constexpr auto sizes = bench::repeatedAt<1000, 5000>;

BENCHMARK(BM_saveWrite)->Apply(sizes);
BENCHMARK(BM_saveSkip)->Apply(sizes);
BENCHMARK(BM_restoreMatching)->Apply(sizes);

} // namespace

int main(int argc, char **argv)
{
    // The app's own heap policy: the queue edits measure what the app pays.
    applyAllocatorPolicy();
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false\ntamro.*.info=false"));
    return bench::runScalingBenchmarks(argc, argv, {"1000", "5000", "1k", "5k", 8.0, true});
}
