// The app at rest: the release app in UI-test mode (in process, on the mock
// clients, whose feeds page further as a real account's do; the default
// scene graph under a virtual X server) on each of the five feed pages, a
// filtered search, Podcasts, History and Library, once the page has loaded
// and settled, with the pointer out of the window. For each page, the frames
// the main window drew and the main thread's CPU time over 5 s. The bar is 0
// frames on every page; the program exits with 2 when a page drew one.
//
// Each page runs in a child process of its own (the app is one per process),
// in private HOME and XDG folders: the parent runs itself with --page NAME and
// reads its one result line.

#include "support/UiDriver.h"
#include "support/UiPages.h"
#include "support/UiTestArguments.h"

#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTimer>
#include <QtWebEngineQuick>
#include <QQmlEngineExtensionPlugin>

#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <cstring>

Q_IMPORT_QML_PLUGIN(TamroPlugin)
Q_IMPORT_QML_PLUGIN(Tamro_ViewModelsPlugin)

using namespace tamro::test;

namespace {

constexpr int kRestMs = 5000;
const char *const kMarker = "rest-result ";
const QStringList kPages{"home",        "explore",  "charts",  "moodsAndGenres", "newReleases",
                         "searchSongs", "podcasts", "history", "library"};

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval &t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// One page in this process: prints "rest-result FRAMES MAIN_MS PROCESS_MS SETTLED".
int measurePage(const QString &page)
{
    UiDriver::Options options;
    options.name = QStringLiteral("rest-") + page;
    // The driver grabs the window at start: into the private HOME.
    options.shotsFolder = QDir::homePath();
    UiDriver ui(options);
    if (!ui.start() || !openUiPage(ui, page)) {
        std::fprintf(stderr, "%s: the page did not load\n", qPrintable(page));
        return 1;
    }
    ui.hover(nullptr);
    FrameCounter frames(ui.window());
    const bool settled = settle(ui, frames, 10);
    frames.take();
    const double mainBefore = threadCpuMs();
    const double processBefore = processCpuMs();
    // The app's own loop, asleep between events: the driver's idle() polls
    // and would count its own turns.
    QEventLoop rest;
    QTimer::singleShot(kRestMs, &rest, &QEventLoop::quit);
    rest.exec();
    const int drawn = frames.take();
    const double mainMs = threadCpuMs() - mainBefore;
    const double processMs = processCpuMs() - processBefore;
    ui.stop();
    std::printf("%s%d %.1f %.1f %d\n", kMarker, drawn, mainMs, processMs, int(settled));
    std::fflush(stdout);
    return 0;
}

int runAll(const QString &program)
{
    QTemporaryDir homes;
    if (!homes.isValid())
        return 1;
    bool failed = false;
    bool over = false;
    std::printf("%-16s %8s %14s %14s  %s\n", "page", "frames", "main CPU ms", "process CPU ms", "(5 s at rest)");
    for (const QString &page : kPages) {
        const QString home = homes.filePath(page);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home + QStringLiteral("/home"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
        QDir().mkpath(home + QStringLiteral("/home"));
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(program, {QStringLiteral("--page"), page});
        if (!child.waitForFinished(180000)) {
            child.kill();
            child.waitForFinished();
        }
        const QString output = QString::fromUtf8(child.readAllStandardOutput());
        const qsizetype at = output.indexOf(QLatin1String(kMarker));
        const QStringList fields =
            at < 0 ? QStringList() : output.mid(at + qsizetype(std::strlen(kMarker))).section(u'\n', 0, 0).split(u' ');
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || fields.size() != 4) {
            std::printf("%-16s FAILED TO RUN (exit %d)\n", qPrintable(page), child.exitCode());
            failed = true;
            continue;
        }
        const int frames = fields[0].toInt();
        over = over || frames > 0;
        std::printf("%-16s %8d %14s %14s  %s\n", qPrintable(page), frames, qPrintable(fields[1]), qPrintable(fields[2]),
                    fields[3] == QLatin1String("1") ? "" : "(never a second without a frame before)");
    }
    std::printf("bar: 0 frames on every page: %s\n", failed ? "FAILED TO RUN" : over ? "OVER BAR" : "within bar");
    return failed ? 1 : over ? 2 : 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QString page;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--page") == 0)
            page = QString::fromLocal8Bit(argv[i + 1]);
    }
    if (page.isEmpty()) {
        // The parent only starts the children: no app, no display of its own.
        QCoreApplication app(argc, argv);
        return runAll(QCoreApplication::applicationFilePath());
    }
    QCoreApplication::setApplicationName(QStringLiteral("Tamro"));
    QtWebEngineQuick::initialize();
    UiTestArguments arguments(argv[0], UiTestArguments::Switches::webGuardOnly);
    QGuiApplication app(arguments.argc(), arguments.argv());
    // A focused field's blinking cursor is the one thing that may draw at rest.
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    return measurePage(page);
}
