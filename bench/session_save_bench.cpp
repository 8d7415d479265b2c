// One playback session save at 1,000 and 5,000 songs, each the median of
// five in one run: the main thread's part (the snapshot built and handed to
// the writer) beside the whole save, from the call until the file is on disk
// (snapshot, encoding, write and sync). The bar: at 5,000 songs the main
// thread's part at most 0.05 of the whole; exit code 2 when over.

#include "BenchSupport.h"
#include "async/ManualClock.h"
#include "platform/memorypressure/AllocatorPolicy.h"
#include "services/player/PlayerService.h"
#include "services/webplayback/AbsentPlayerWebView.h"

#include "SessionBenchPlayer.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace tamro;
using tamro::bench::realisticEntries;
using tamro::bench::SessionPlayer;

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Result
{
    double mainThreadMs;
    double wholeMs;
};

Result measure(int count)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
    AbsentPlayerWebView web;
    ManualClock clock;
    SessionPlayer player(settings, web, clock);
    player.setPlaybackSessionFile(dir.filePath(QStringLiteral("playback-session.json")));
    const QList<QueueEntry> entries = realisticEntries(count);
    player.setQueue(entries);
    player.setCurrentIndex(count / 2);
    player.setCurrentTrack(*entries.at(count / 2).song);
    player.setActivePlaybackQueueEntryID(entries.at(count / 2).id);
    // A first save warms the file and the allocator.
    player.saveQueueForPersistence(std::nullopt, false);
    player.flushPlaybackSession();

    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    std::vector<double> mainThread;
    std::vector<double> whole;
    for (int repetition = 0; repetition < 5; ++repetition) {
        // A new position: the save writes.
        player.setProgress(10 + repetition);
        const Clock::time_point start = Clock::now();
        player.saveQueueForPersistence(std::nullopt, false);
        const Clock::time_point handedOver = Clock::now();
        player.flushPlaybackSession();
        const Clock::time_point onDisk = Clock::now();
        mainThread.push_back(ms(handedOver - start));
        whole.push_back(ms(onDisk - start));
    }
    return {median(mainThread), median(whole)};
}

} // namespace

int main(int argc, char **argv)
{
    return bench::judgeAcrossProcesses([&] {
        applyAllocatorPolicy();
        QCoreApplication app(argc, argv);
        QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false\ntamro.*.info=false"));
        constexpr double bar = 0.05;
        bool within = true;
        std::printf("%-8s %18s %14s %8s\n", "songs", "main thread (ms)", "whole (ms)", "ratio");
        for (const int count : {1000, 5000}) {
            const Result result = measure(count);
            const double ratio = result.mainThreadMs / result.wholeMs;
            const bool judged = count == 5000;
            if (judged)
                within = bench::judgeRatio("main thread's part against the whole save", ratio, bar);
            std::printf("%-8d %18.3f %14.3f %8.3f %s\n", count, result.mainThreadMs, result.wholeMs, ratio,
                        judged ? (ratio <= bar ? "within bar" : "OVER BAR") : "");
        }
        return within ? 0 : 2;
    });
}
