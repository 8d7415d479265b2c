/*
 * Measures what a window costs while nobody touches it: the frames it swaps and the CPU time it
 * takes over a fixed stretch. The parent side starts the given program once per window, one child
 * after another, and reads each result from a marked line on the child's standard output. Two
 * reference windows run first, one idle and one with a running timer, and their main-thread CPU
 * sets the bar for the pages that follow. The child side waits for a quiet second, measures and
 * prints that line, so the printing and the parsing must keep the same format.
 */
#include "RestBench.h"

#include "support/FrameCounter.h"

#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <cstring>
#include <optional>

namespace tamro::bench {

namespace {

// Of the ticking window's main-thread CPU above the floor, the part a page
// may spend at rest.
constexpr double kMaxOfTicking = 0.1;
// The trailing space belongs to the marker: the first field starts right after it.
const char *const kMarker = "rest-result ";

// The reference windows, of the main window's size; "%1" runs the timer or not.
const char *const kReferenceWindow = R"(
import QtQuick
import QtQuick.Controls
ApplicationWindow {
    id: root
    width: 1100; height: 760; visible: true
    property int ticks
    Timer { interval: 16; repeat: true; running: %1; onTriggered: ++root.ticks }
}
)";

// CPU time of the calling thread alone, so it must be read on the thread whose cost is wanted.
// Time spent asleep in the event loop does not count.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

// User plus system time of all threads of this process; processes it starts are not in it.
double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval &t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Keeps delivering events while it waits, so timers and redraws go on as usual; a plain sleep
// would stop the very work being measured.
void runLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// One child in private folders under `home`: its result, or none when it
// failed to run.
std::optional<RestResult> runChild(const QString &program, const QStringList &arguments, const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home + QStringLiteral("/home"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    QDir().mkpath(home + QStringLiteral("/home"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, arguments);
    // After three minutes the child is killed; its exit is then no normal one, and it is reported
    // below as failed.
    if (!child.waitForFinished(180000)) {
        child.kill();
        child.waitForFinished();
    }
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    // Other output may come before the marker. "rest-result 3 12.50 20.10 1" gives 3 frames, 12.5
    // ms main thread, 20.1 ms process, settled.
    const qsizetype at = output.indexOf(QLatin1String(kMarker));
    const QStringList fields =
        at < 0 ? QStringList() : output.mid(at + qsizetype(std::strlen(kMarker))).section(u'\n', 0, 0).split(u' ');
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || fields.size() != 4) {
        std::printf("%-16s FAILED TO RUN (exit %d)\n", qPrintable(arguments.last()), child.exitCode());
        return std::nullopt;
    }
    return RestResult{fields[0].toInt(), fields[1].toDouble(), fields[2].toDouble(), fields[3] == QLatin1String("1")};
}

void printRow(const QString &name, const RestResult &result, const char *verdict)
{
    std::printf("%-16s %8d %14.1f %14.1f  %s%s\n", qPrintable(name), result.frames, result.mainMs, result.processMs,
                verdict, result.settled ? "" : " (never a second without a frame before)");
}

} // namespace

// Call it on the window's own thread, for the main-thread time. `settled` is passed through
// untouched.
RestResult restOn(QQuickWindow *window, int restMs, bool settled)
{
    test::FrameCounter frames(window);
    const double mainBefore = threadCpuMs();
    const double processBefore = processCpuMs();
    runLoopFor(restMs);
    return {frames.take(), threadCpuMs() - mainBefore, processCpuMs() - processBefore, settled};
}

int printRestResult(const RestResult &result)
{
    std::printf("%s%d %.2f %.2f %d\n", kMarker, result.frames, result.mainMs, result.processMs, int(result.settled));
    // The parent reads a pipe, where stdout is buffered.
    std::fflush(stdout);
    return 0;
}

int measureReferenceWindow(const QString &kind, int restMs)
{
    QQmlApplicationEngine engine;
    const bool ticks = kind == QLatin1String("ticking");
    engine.loadData(
        QString::fromLatin1(kReferenceWindow).arg(ticks ? QLatin1String("true") : QLatin1String("false")).toUtf8());
    // A window that failed to load leaves no root object, and the child's exit status 1 tells the
    // parent.
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window)
        return 1;
    test::FrameCounter frames(window);
    bool settled = false;
    // Up to ten tries of one second each, ending at the first without a frame. A window that never
    // settles is still measured, with a note in its row.
    for (int second = 0; second < 10 && !settled; ++second) {
        frames.take();
        runLoopFor(1000);
        settled = frames.take() == 0;
    }
    return printRestResult(restOn(window, restMs, settled));
}

int runRestBench(const QString &program, const QStringList &pages, int restMs)
{
    QTemporaryDir homes;
    if (!homes.isValid())
        return 1;
    // Each child gets its own folder, so no state passes between them: "--window" and "empty" give
    // "window-empty".
    const auto child = [&](const QString &option, const QString &name) {
        return runChild(program, {option, name}, homes.filePath(option.mid(2) + QLatin1Char('-') + name));
    };
    std::printf("%-16s %8s %14s %14s  (%.0f s at rest)\n", "page", "frames", "main CPU ms", "process CPU ms",
                restMs / 1000.0);
    const std::optional<RestResult> floor = child(QStringLiteral("--window"), QStringLiteral("empty"));
    const std::optional<RestResult> ticking = child(QStringLiteral("--window"), QStringLiteral("ticking"));
    if (!floor || !ticking)
        return 1;
    printRow(QStringLiteral("empty window"), *floor, "floor");
    printRow(QStringLiteral("ticking window"), *ticking, "a timer at every frame, nothing drawn");
    // The ticking must stand out of the floor, or the bar measures nothing.
    const double tickingMs = ticking->mainMs - floor->mainMs;
    if (tickingMs <= 0) {
        std::printf("bar: NOT MEASURED (the ticking window cost no more than the floor)\n");
        return 1;
    }
    // With a floor of 20 ms and a ticking window of 120 ms, the bar is 20 + 0.1 * 100 = 30 ms.
    const double maxMainMs = floor->mainMs + kMaxOfTicking * tickingMs;
    bool failed = false;
    bool over = false;
    for (const QString &page : pages) {
        const std::optional<RestResult> result = child(QStringLiteral("--page"), page);
        // One failed page does not stop the others from being measured.
        if (!result) {
            failed = true;
            continue;
        }
        // A single frame puts the page over, whatever its CPU time.
        const bool drew = result->frames > 0;
        const bool busy = result->mainMs > maxMainMs;
        over = over || drew || busy;
        printRow(page, *result,
                 drew && busy ? "OVER BAR (frames, CPU)"
                     : drew   ? "OVER BAR (frames)"
                     : busy   ? "OVER BAR (CPU)"
                              : "within bar");
    }
    std::printf("bar: 0 frames and at most %.2f ms of main-thread CPU (the floor and %.2f of the ticking window's "
                "above it) on every page: %s\n",
                maxMainMs, kMaxOfTicking, failed ? "FAILED TO RUN" : over ? "OVER BAR" : "within bar");
    // A failed run outranks a page over the bar: 1 is returned even when both happened.
    return failed ? 1 : over ? 2 : 0;
}

} // namespace tamro::bench
