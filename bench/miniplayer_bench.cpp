// Opening the mini player (its window and its whole content on a real
// player over a recording page) beside an empty ApplicationWindow in the
// same run, each up to its first drawn frame: what the user waits for is the
// window on screen, and without the frame the empty window costs next to
// nothing (the offscreen platform has no window server), so the ratio
// measured only the content's instantiation. Run under a display
// (xvfb-run -a). Beside them the floor: a window with one label and one
// button, the least a mini player can cost. Each is built nine times and the
// fastest run counts. The bar: at most 4x the empty window. Exits with 2 when
// the run is over it.

#include "../tests/services/player/PlayerTestSupport.h"
#include "WallReporter.h"
#include "app/MiniPlayerWindowController.h"
#include "async/ManualClock.h"
#include "miniplayer/MiniPlayerModel.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cstdio>
#include <memory>

Q_IMPORT_QML_PLUGIN(TamroPlugin)
Q_IMPORT_QML_PLUGIN(Tamro_ViewModelsPlugin)

using namespace tamro;

namespace {

constexpr double kMaxRatio = 4.0;

const char *const kEmptyWindow = R"(
import QtQuick
import QtQuick.Controls
ApplicationWindow { width: 320; height: 184; visible: true }
)";

// The floor: the least a mini player can be, a window with the Controls
// style, one label and one button.
const char *const kFloorWindow = R"(
import QtQuick
import QtQuick.Controls
ApplicationWindow {
    width: 320; height: 184; visible: true
    Label { x: 16; y: 45; text: "A Song" }
    Button { x: 16; y: 100; text: "Play" }
}
)";

struct Scene
{
    ManualClock clock;
    test::TempSettings prefs;
    test::FakePlayerWebView web;
    test::TestPlayerService player{*prefs.settings, web, clock};
    QQmlEngine engine;
    std::unique_ptr<MiniPlayerWindowController> controller;

    Scene()
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        Song song = test::song(QStringLiteral("v1"), QStringLiteral("A Song"));
        player.setCurrentTrack(song);
        player.setDuration(200);
        player.setProgress(40);
        MiniPlayerWindowController::Options options;
        options.engine = &engine;
        options.player = &player;
        options.makeModel = [this](QObject *parent) {
            MiniPlayerModel::Services services;
            services.player = &player;
            services.clock = &clock;
            return new MiniPlayerModel(services, parent);
        };
        options.availableScreens = [] { return QList<QRect>{QRect(0, 0, 1400, 900)}; };
        controller = std::make_unique<MiniPlayerWindowController>(std::move(options));
    }
};

Scene *scene = nullptr;

// Waits for the window's first drawn frame (bounded).
void waitForFrame(QQuickWindow *window)
{
    bool swapped = false;
    const auto connection = QObject::connect(window, &QQuickWindow::frameSwapped, [&] { swapped = true; });
    QElapsedTimer timer;
    timer.start();
    while (!swapped && timer.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    QObject::disconnect(connection);
}

void flush()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void plainWindow(benchmark::State &state, const char *source)
{
    QQmlComponent component(&scene->engine);
    component.setData(source, QUrl());
    for (auto _ : state) {
        std::unique_ptr<QObject> window(component.create());
        auto *quick = qobject_cast<QQuickWindow *>(window.get());
        waitForFrame(quick);
        benchmark::DoNotOptimize(quick->contentItem()->childItems().size());
        state.PauseTiming();
        window.reset();
        flush();
        state.ResumeTiming();
    }
}

void openMiniPlayer(benchmark::State &state)
{
    for (auto _ : state) {
        scene->controller->show();
        QQuickWindow *window = scene->controller->window();
        waitForFrame(window);
        benchmark::DoNotOptimize(window->contentItem()->childItems().size());
        state.PauseTiming();
        scene->controller->close();
        flush();
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("tamro.*=false"));
    Scene benchScene;
    scene = &benchScene;

    const auto min = [](const std::vector<double> &values) { return *std::min_element(values.begin(), values.end()); };
    benchmark::RegisterBenchmark("empty-application-window", plainWindow, kEmptyWindow)
        ->UseRealTime()->Repetitions(9)->ComputeStatistics("min", min);
    benchmark::RegisterBenchmark("label-and-button-window", plainWindow, kFloorWindow)
        ->UseRealTime()->Repetitions(9)->ComputeStatistics("min", min);
    benchmark::RegisterBenchmark("mini-player-open", openMiniPlayer)
        ->UseRealTime()->Repetitions(9)->ComputeStatistics("min", min);

    bench::AggregateReporter reporter;
    if (!bench::runBenchmarks(argc, argv, reporter))
        return 1;

    const double mini = reporter.fastest("mini-player-open");
    const double empty = reporter.fastest("empty-application-window");
    const double floor = reporter.fastest("label-and-button-window");
    if (mini <= 0 || empty <= 0) {
        std::printf("\nmini player: no result\n");
        return 2;
    }
    const double ratio = mini / empty;
    std::printf("\nmini player open vs empty ApplicationWindow, each to its first frame on %s: %.0f ns against %.0f ns "
                "= %.2fx (bar %.1fx) %s\n",
                qPrintable(QGuiApplication::platformName()), mini, empty, ratio, kMaxRatio,
                ratio <= kMaxRatio ? "within bar" : "OVER BAR");
    // What the platform allows: a window holding one label and one button.
    if (floor > 0)
        std::printf("floor (label and button) vs empty ApplicationWindow: %.0f ns = %.2fx; mini player vs the floor: "
                    "%.2fx\n",
                    floor, floor / empty, mini / floor);
    return ratio <= kMaxRatio ? 0 : 2;
}
