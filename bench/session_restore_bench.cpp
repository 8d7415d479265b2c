// Restoring a 50,000-song playback session (shuffled, with its order from
// before shuffling) while a zero-interval timer ticks on the main thread: the
// longest gap between two ticks is the longest the window would not answer.
// Beside it, the whole restore's wall time from the call until the session
// is shown. The bar: the longest gap at most 50 ms; exit code 2 when over.
// Then two quits, as the shell quits (save, flush, stop a restore under way,
// wait for the worker threads): one right after the restore, which must
// write nothing, and one while the record is still read, which must leave
// the file byte for byte; the bar for each is 1 s from the quit's start
// until the last worker is done.

#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "platform/memorypressure/AllocatorPolicy.h"
#include "services/player/PlayerService.h"
#include "services/webplayback/AbsentPlayerWebView.h"

#include "SessionBenchPlayer.h"
#include "WallReporter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSettings>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <memory>
#include <cstdio>

using namespace tamro;
using tamro::bench::SessionPlayer;

namespace {

constexpr int songCount = 50000;
constexpr double barMs = 50;
constexpr double quitBarMs = 1000;
double longestStallMs = 0;
bool restoredWhole = true;
double longestQuitAfterRestoreMs = 0;
double longestQuitMidRestoreMs = 0;
bool quitsKeptTheFile = true;

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A saved 50,000-song session, shuffled, with its order from before
// shuffling, in a folder of its own.
struct StoredSession
{
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat};
    const QString sessionPath = dir.filePath(QStringLiteral("playback-session.json"));
    AbsentPlayerWebView web;
    ManualClock clock;
    QByteArray stored;

    StoredSession()
    {
        {
            SessionPlayer saver(settings, web, clock);
            saver.setPlaybackSessionFile(sessionPath);
            const QList<QueueEntry> entries = tamro::bench::realisticEntries(songCount, true);
            QList<QueueEntry> shuffled = entries;
            std::reverse(shuffled.begin(), shuffled.end());
            saver.setQueue(shuffled);
            saver.setQueueOrderBeforeShuffle(entries);
            saver.storeShuffleMode(ShuffleMode::on);
            saver.setCurrentIndex(songCount / 2);
            saver.setCurrentTrack(*shuffled.at(songCount / 2).song);
            saver.setActivePlaybackQueueEntryID(shuffled.at(songCount / 2).id);
            saver.setProgress(61);
            saver.saveQueueForPersistence(std::nullopt, false);
            saver.flushPlaybackSession();
        }
        stored = fileBytes(sessionPath);
    }
    // A fresh player on the stored session.
    std::unique_ptr<SessionPlayer> player()
    {
        auto made = std::make_unique<SessionPlayer>(settings, web, clock);
        made->setPlaybackSessionFile(sessionPath);
        return made;
    }
};

// The shell's quit: the last save, its flush, a restore under way stopped,
// then the wait for the worker threads that the application's end makes.
double quitMs(SessionPlayer &player)
{
    QElapsedTimer timer;
    timer.start();
    player.saveQueueForPersistence(std::nullopt, true);
    player.flushPlaybackSession();
    player.stopSessionRestoreForQuit();
    QThreadPool::globalInstance()->waitForDone();
    return double(timer.nsecsElapsed()) / 1e6;
}

void BM_restoreStall(benchmark::State &state)
{
    StoredSession session;

    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    for (auto _ : state) {
        const std::unique_ptr<SessionPlayer> made = session.player();
        SessionPlayer &player = *made;
        double longest = 0;
        Clock::time_point last = Clock::now();
        QTimer ticker;
        ticker.setInterval(0);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const Clock::time_point now = Clock::now();
            longest = std::max(longest, ms(now - last));
            last = now;
        });
        ticker.start();
        const Clock::time_point start = Clock::now();
        last = start;
        const TaskHandle<bool> restoring = spawn(player.restoreQueueFromPersistence());
        const bool restored = waitFor(restoring, 120000);
        const Clock::time_point end = Clock::now();
        // The turn that showed the session counts up to its end.
        longest = std::max(longest, ms(end - last));
        ticker.stop();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        longestStallMs = std::max(longestStallMs, longest);
        if (!restored || player.queueEntries().size() != songCount || !player.queueOrderBeforeShuffle()
            || player.queueOrderBeforeShuffle()->size() != songCount) {
            restoredWhole = false;
            state.SkipWithError("the restore did not bring the whole session back");
            break;
        }
    }
    state.counters["longest_stall_ms"] = longestStallMs;
}

BENCHMARK(BM_restoreStall)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_quitAfterRestore(benchmark::State &state)
{
    StoredSession session;
    for (auto _ : state) {
        const std::unique_ptr<SessionPlayer> made = session.player();
        SessionPlayer &player = *made;
        const TaskHandle<bool> restoring = spawn(player.restoreQueueFromPersistence());
        if (!waitFor(restoring, 120000) || player.queueEntries().size() != songCount) {
            quitsKeptTheFile = false;
            state.SkipWithError("the restore did not bring the session back");
            break;
        }
        const int writes = player.queuePersistenceWriteCountForTesting;
        const double ms = quitMs(player);
        state.SetIterationTime(ms / 1000);
        longestQuitAfterRestoreMs = std::max(longestQuitAfterRestoreMs, ms);
        if (player.queuePersistenceWriteCountForTesting != writes || fileBytes(session.sessionPath) != session.stored) {
            quitsKeptTheFile = false;
            state.SkipWithError("the quit after the restore wrote the session");
            break;
        }
    }
    state.counters["longest_quit_ms"] = longestQuitAfterRestoreMs;
}

BENCHMARK(BM_quitAfterRestore)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_quitMidRestore(benchmark::State &state)
{
    StoredSession session;
    for (auto _ : state) {
        const std::unique_ptr<SessionPlayer> made = session.player();
        SessionPlayer &player = *made;
        const TaskHandle<bool> restoring = spawn(player.restoreQueueFromPersistence());
        // Into the read, which takes several times this long.
        QElapsedTimer into;
        into.start();
        while (into.elapsed() < 100)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const double ms = quitMs(player);
        state.SetIterationTime(ms / 1000);
        longestQuitMidRestoreMs = std::max(longestQuitMidRestoreMs, ms);
        waitFor(restoring, 120000);
        player.saveQueueForPersistence(std::nullopt, true);
        player.flushPlaybackSession();
        if (!player.queueEntries().isEmpty() || fileBytes(session.sessionPath) != session.stored) {
            quitsKeptTheFile = false;
            state.SkipWithError("the quit during the restore changed the session");
            break;
        }
    }
    state.counters["longest_quit_ms"] = longestQuitMidRestoreMs;
}

BENCHMARK(BM_quitMidRestore)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    // The app's own heap policy: the restore pays what the app pays.
    applyAllocatorPolicy();
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false\ntamro.*.info=false"));
    bench::Reporter reporter;
    if (!bench::runBenchmarks(argc, argv, reporter))
        return 1;
    const bool within = restoredWhole && longestStallMs <= barMs;
    std::printf("longest main-thread stall while %d songs were restored: %.2f ms (bar %.0f ms) %s\n", songCount,
                longestStallMs, barMs, within ? "within bar" : "OVER BAR");
    const bool quitsWithin =
        quitsKeptTheFile && longestQuitAfterRestoreMs <= quitBarMs && longestQuitMidRestoreMs <= quitBarMs;
    std::printf("longest quit right after the restore: %.2f ms, during the restore: %.2f ms (bar %.0f ms), "
                "file %s %s\n",
                longestQuitAfterRestoreMs, longestQuitMidRestoreMs, quitBarMs,
                quitsKeptTheFile ? "unchanged" : "CHANGED", quitsWithin ? "within bar" : "OVER BAR");
    return within && quitsWithin ? 0 : 2;
}
