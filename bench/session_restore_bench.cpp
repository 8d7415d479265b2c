// Restoring a 50,000-song playback session (shuffled, with its order from
// before shuffling) while a zero-interval timer ticks on the main thread: the
// longest gap between two ticks is the longest the window would not answer.
// Beside it, the whole restore's wall time from the call until the session
// is shown. The bar: the longest gap at most 50 ms; exit code 2 when over.

#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "platform/memorypressure/AllocatorPolicy.h"
#include "services/player/PlayerService.h"
#include "services/webplayback/AbsentPlayerWebView.h"

#include "SessionBenchPlayer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>

using namespace tamro;
using tamro::bench::SessionPlayer;

namespace {

constexpr int songCount = 50000;
constexpr double barMs = 50;
double longestStallMs = 0;
bool restoredWhole = true;

void BM_restoreStall(benchmark::State &state)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
    const QString sessionPath = dir.filePath(QStringLiteral("playback-session.json"));
    AbsentPlayerWebView web;
    ManualClock clock;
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

    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    for (auto _ : state) {
        SessionPlayer player(settings, web, clock);
        player.setPlaybackSessionFile(sessionPath);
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

} // namespace

int main(int argc, char **argv)
{
    // The app's own heap policy: the restore pays what the app pays.
    applyAllocatorPolicy();
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false\ntamro.*.info=false"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const bool within = restoredWhole && longestStallMs <= barMs;
    std::printf("longest main-thread stall while %d songs were restored: %.2f ms (bar %.0f ms) %s\n", songCount,
                longestStallMs, barMs, within ? "within bar" : "OVER BAR");
    return within ? 0 : 2;
}
