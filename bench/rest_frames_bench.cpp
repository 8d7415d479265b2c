// The app at rest: the release app in UI-test mode (in process, on the mock
// clients, whose feeds page further as a real account's do; the default
// scene graph under a virtual X server) on each of the five feed pages, a
// filtered search, Podcasts, History and Library, once the page has loaded
// and settled, with the pointer out of the window. For each page, the frames
// the main window drew and the main thread's CPU time over 5 s, beside an
// empty window and a window whose timer ticks unseen (RestBench.h). The bar
// is 0 frames on every page and its main thread within the floor and a tenth
// of the ticking window's; the program exits with 2 when a page is over
// either.
//
// Each page runs in a child process of its own (the app is one per process),
// in private HOME and XDG folders: the parent runs itself with --page NAME and
// reads its one result line.

#include "RestBench.h"
#include "support/UiDriver.h"
#include "support/UiPages.h"
#include "support/UiTestArguments.h"

#include <QDir>
#include <QGuiApplication>
#include <QStyleHints>
#include <QtWebEngineQuick>
#include <QQmlEngineExtensionPlugin>

#include <cstdio>
#include <cstring>

Q_IMPORT_QML_PLUGIN(TamroPlugin)
Q_IMPORT_QML_PLUGIN(Tamro_ViewModelsPlugin)

using namespace tamro::test;

namespace {

constexpr int kRestMs = 5000;
const QStringList kPages{"home",        "explore",  "charts",  "moodsAndGenres", "newReleases",
                         "searchSongs", "podcasts", "history", "library"};

// One page in this process: prints its result line.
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
    // The app's own loop, asleep between events: the driver's idle() polls
    // and would count its own turns.
    const tamro::bench::RestResult rest = tamro::bench::restOn(ui.window(), kRestMs, settled);
    ui.stop();
    return tamro::bench::printRestResult(rest);
}

} // namespace

int main(int argc, char *argv[])
{
    QString page;
    QString window;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--page") == 0)
            page = QString::fromLocal8Bit(argv[i + 1]);
        if (std::strcmp(argv[i], "--window") == 0)
            window = QString::fromLocal8Bit(argv[i + 1]);
    }
    if (page.isEmpty() && window.isEmpty()) {
        // The parent only starts the children: no app, no display of its own.
        QCoreApplication app(argc, argv);
        return tamro::bench::runRestBench(QCoreApplication::applicationFilePath(), kPages, kRestMs);
    }
    QCoreApplication::setApplicationName(QStringLiteral("Tamro"));
    QtWebEngineQuick::initialize();
    UiTestArguments arguments(argv[0], UiTestArguments::Switches::webGuardOnly);
    QGuiApplication app(arguments.argc(), arguments.argv());
    // A focused field's blinking cursor is the one thing that may draw at rest.
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    // The reference windows start as a page does.
    return window.isEmpty() ? measurePage(page) : tamro::bench::measureReferenceWindow(window, kRestMs);
}
