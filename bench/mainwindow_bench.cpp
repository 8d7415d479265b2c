// Building the main window's content (the content rows, split view, detail
// stack, overlays and sheets, on a controller over recording fakes) beside
// an empty ApplicationWindow in the same run, each up to its first drawn
// frame (run under a display). Each is built in seven repetitions of 0.2 s
// in each of several processes, the repetitions of all the benchmarks here
// interleaved at random (load that comes and goes falls on each alike), and
// the fastest run of a process counts. The bar: at most 4x the empty window,
// in the median process. Exits with 2 when the verdict is over it.
//
// Also the Home feed: re-applying an equal feed of 40 shelves of 25 cards to
// a shown page against building that page fresh, each the median of five
// repetitions. The bar: at most 5 % of the fresh build.

#include "BenchSupport.h"
#include "async/ManualClock.h"
#include "MainWindowFakes.h"
#include "feed/HomeViewModel.h"
#include "feed/ShelfModel.h"
#include "FrameWait.h"
#include "WallReporter.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

Q_IMPORT_QML_PLUGIN(TamroPlugin)
Q_IMPORT_QML_PLUGIN(Tamro_ViewModelsPlugin)

using namespace tamro;

namespace {

constexpr double kMaxRatio = 4.0;
constexpr double kMaxFeedRatio = 0.05;

const char *const kHomePage = R"(
import QtQuick
import QtQuick.Controls
import Tamro
ApplicationWindow {
    width: 1100; height: 760; visible: true
    HomePage { anchors.fill: parent; viewModel: benchFeed }
}
)";

// A Home feed set directly, without a client.
class BenchFeed : public HomeViewModel
{
public:
    BenchFeed() : HomeViewModel(FeedServices{}) { }
    void show(const QList<HomeSection> &sections)
    {
        setSections(sections);
        setLoadingState(LoadingState::loaded());
    }
};

QList<HomeSection> feed(int shelves, int cards)
{
    QList<HomeSection> sections;
    for (int s = 0; s < shelves; ++s) {
        HomeSection section{QStringLiteral("s%1").arg(s), QStringLiteral("Shelf %1").arg(s), {}, s % 7 == 3};
        for (int c = 0; c < cards; ++c) {
            Song song;
            song.id = song.videoId = QStringLiteral("v%1-%2").arg(s).arg(c);
            song.title = QStringLiteral("Song %1").arg(c);
            song.musicVideoType = c % 5 == 0 ? MusicVideoType::omv : MusicVideoType::atv;
            section.items.append(HomeSectionItem::song(song));
        }
        sections.append(section);
    }
    return sections;
}

const char *const kEmptyWindow = R"(
import QtQuick
import QtQuick.Controls
ApplicationWindow { width: 1100; height: 760; visible: true }
)";

const char *const kMainWindow = R"(
import QtQuick
import QtQuick.Controls
import Tamro
ApplicationWindow {
    width: 1100; height: 760; visible: true
    PageRegistry { id: pages }
    MainWindow { anchors.fill: parent; controller: benchController; registry: pages }
}
)";

// The recording fakes' pages with a real Home view model: the Home page
// takes no other, and without one it drew nothing but errors. Without a
// client its first load ends at once, as the window shows it at opening.
class BenchPages : public fakes::Pages
{
public:
    using fakes::Pages::Pages;
    RefreshablePageModel *makeHome(QObject *parent) override { return new HomeViewModel(FeedServices{}, parent); }
};

struct Scene
{
    ManualClock clock;
    fakes::World world;
    BenchPages pages{world.log};
    std::unique_ptr<MainWindowController> controller;
    QQmlEngine engine;

    Scene()
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        MainWindowController::Services services = world.services();
        services.pages = &pages;
        controller = std::make_unique<MainWindowController>(services,
                                                            MainWindowController::Options{&clock, nullptr, {}, false});
        // Signed out after the start-up clean-up: the whole main content.
        controller->setDidCompleteStartupPlaybackCleanup(true);
        controller->setNavigationSelection(NavigationItem::home);
        engine.rootContext()->setContextProperty(QStringLiteral("benchController"), controller.get());
        home.show(feed(40, 25));
        engine.rootContext()->setContextProperty(QStringLiteral("benchFeed"), &home);
    }
    BenchFeed home;
};

Scene *scene = nullptr;

// `toFrame`: up to the window's first drawn frame, what the user waits for.
void build(benchmark::State &state, const char *source, bool toFrame)
{
    QQmlComponent component(&scene->engine);
    component.setData(source, QUrl());
    if (!component.isReady()) {
        state.SkipWithError(qPrintable(component.errorString()));
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<QObject> window(component.create());
        auto *quick = qobject_cast<QQuickWindow *>(window.get());
        if (toFrame) {
            bench::waitForFrame(quick);
        } else {
            // Layout runs before the first frame.
            quick->contentItem()->polish();
            QCoreApplication::processEvents();
        }
        benchmark::DoNotOptimize(quick->contentItem()->childItems().size());
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

// The same feed again, as a refresh that changed nothing delivers it, to
// the page already on screen.
void reapplyFeed(benchmark::State &state)
{
    QQmlComponent component(&scene->engine);
    component.setData(kHomePage, QUrl());
    std::unique_ptr<QObject> window(component.create());
    if (!window) {
        state.SkipWithError(qPrintable(component.errorString()));
        return;
    }
    auto *quick = qobject_cast<QQuickWindow *>(window.get());
    quick->contentItem()->polish();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        scene->home.show(feed(40, 25));
        QCoreApplication::processEvents();
    }
    state.counters["rebuilds"] = scene->home.shelves()->shelf(0)->rebuildCount();
}

} // namespace

int main(int argc, char **argv)
{
    return bench::judgeAcrossProcesses([&] {
        QGuiApplication app(argc, argv);
        QLoggingCategory::setFilterRules(QStringLiteral("tamro.*=false"));
        Scene benchScene;
        scene = &benchScene;

        for (auto [name, source] : {std::pair{"empty-application-window", kEmptyWindow},
                                    std::pair{"main-window-content", kMainWindow}})
            benchmark::RegisterBenchmark(name, build, source, true)->UseRealTime()->Repetitions(7)->MinTime(0.2)->ComputeStatistics(
                "min", bench::minimum);
        benchmark::RegisterBenchmark("home-feed-fresh-40x25", [](benchmark::State &state) { build(state, kHomePage, false); })
            ->UseRealTime()->Repetitions(5)->MinTime(0.2);
        benchmark::RegisterBenchmark("home-feed-equal-40x25", reapplyFeed)->UseRealTime()->Repetitions(5)->MinTime(0.2);

        bench::AggregateReporter reporter;
        if (!bench::runInterleaved(argc, argv, reporter))
            return 1;

        // The fastest repetition: other work on the machine only ever adds time,
        // so the minimum is the building's own cost.
        const double content = reporter.fastest("main-window-content");
        const double empty = reporter.fastest("empty-application-window");
        const double fresh = reporter.median("home-feed-fresh-40x25");
        const double equal = reporter.median("home-feed-equal-40x25");
        bool feedWithin = false;
        if (fresh > 0 && equal > 0) {
            const double feedRatio = equal / fresh;
            feedWithin = bench::judgeRatio("equal home feed against a fresh page", feedRatio, kMaxFeedRatio);
            std::printf("\nhome feed 40x25: equal feed %.0f ns against a fresh page %.0f ns = %.1f %% (bar %.0f %%) %s\n",
                        equal, fresh, feedRatio * 100, kMaxFeedRatio * 100, feedWithin ? "within bar" : "OVER BAR");
        } else {
            std::printf("\nhome feed: no result\n");
        }
        if (content <= 0 || empty <= 0) {
            std::printf("\nmain window content: no result\n");
            return 2;
        }
        const double ratio = content / empty;
        std::printf("\nmain window content vs empty ApplicationWindow, each to its first frame on %s: %.0f ns against %.0f ns "
                    "= %.2fx (bar %.1fx) %s\n",
                    qPrintable(QGuiApplication::platformName()), content, empty, ratio, kMaxRatio, ratio <= kMaxRatio ? "within bar" : "OVER BAR");
        const bool within = bench::judgeRatio("main window content against an empty window", ratio, kMaxRatio);
        return within && feedWithin ? 0 : 2;
    });
}
