// Opening the mini player (its window and its whole content on a real
// player over a recording page) beside an empty ApplicationWindow in the
// same run, each up to its first drawn frame: what the user waits for is the
// window on screen, and without the frame the empty window costs next to
// nothing (the offscreen platform has no window server), so the ratio
// measured only the content's instantiation. Run under a display
// (xvfb-run -a). Beside them two floors: a window with one label and one
// button, the least a mini player can cost, and the content the compact mini
// player shows at opening as bare stock Controls (four labels, a slider,
// eight buttons, an image; no model, no bindings), which tells whether the
// bar sits below what the platform allows for that content. Each is built in
// seven repetitions of 0.2 s in each of several processes, the repetitions of
// all four interleaved at random (load that comes and goes falls on each
// alike), and the fastest run of a process counts, the median process's
// ratio the verdict. The bar:
// at most 4x the empty window or 1.25x the stock content, whichever is more:
// the mini player's texts, times and buttons are bound to its player, the
// stock content's are constants (on a shared machine the mini player came
// to 0.98-1.17x the stock content over eight runs). Exits with 2 when the
// run is over it.

#include "BenchSupport.h"
#include "../tests/services/player/PlayerTestSupport.h"
#include "FrameWait.h"
#include "WallReporter.h"
#include "app/MiniPlayerWindowController.h"
#include "async/ManualClock.h"
#include "miniplayer/MiniPlayerModel.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>

Q_IMPORT_QML_PLUGIN(TamroPlugin)
Q_IMPORT_QML_PLUGIN(Tamro_ViewModelsPlugin)

using namespace tamro;

namespace {

constexpr double kMaxRatio = 4.0;
constexpr double kMaxOverStock = 1.25;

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

// The compact mini player's content at opening as stock Controls: title,
// artist and the two times as labels, the seek slider, three window buttons
// and five transport buttons, the artwork as an image ("%1", a 42 x 42 file).
const char *const kRequiredContentWindow = R"(
import QtQuick
import QtQuick.Controls
ApplicationWindow {
    width: 320; height: 184; visible: true
    Button { x: 16; y: 12; width: 13; height: 13 }
    Button { x: 36; y: 12; width: 13; height: 13 }
    Button { x: 56; y: 12; width: 13; height: 13 }
    Image { x: 16; y: 45; width: 42; height: 42; source: "%1" }
    Label { x: 68; y: 50; text: "A Song" }
    Label { x: 68; y: 68; text: "An Artist" }
    Slider { x: 16; y: 94; width: 288; height: 14; value: 0.2 }
    Label { x: 16; y: 116; text: "0:40" }
    Label { x: 280; y: 116; text: "-2:40" }
    Button { x: 30; y: 140; width: 23; height: 23; text: "S" }
    Button { x: 83; y: 140; width: 25; height: 25; text: "B" }
    Button { x: 138; y: 136; width: 32; height: 32; text: "P" }
    Button { x: 200; y: 140; width: 25; height: 25; text: "F" }
    Button { x: 255; y: 140; width: 23; height: 23; text: "R" }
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
        bench::waitForFrame(quick);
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
        bench::waitForFrame(window);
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
    return bench::judgeAcrossProcesses([&] {
        QGuiApplication app(argc, argv);
        QLoggingCategory::setFilterRules(QStringLiteral("tamro.*=false"));
        Scene benchScene;
        scene = &benchScene;

        benchmark::RegisterBenchmark("empty-application-window", plainWindow, kEmptyWindow)
            ->UseRealTime()->Repetitions(7)->MinTime(0.2)->ComputeStatistics("min", bench::minimum);
        benchmark::RegisterBenchmark("label-and-button-window", plainWindow, kFloorWindow)
            ->UseRealTime()->Repetitions(7)->MinTime(0.2)->ComputeStatistics("min", bench::minimum);
        // The artwork file of the required-content window.
        QTemporaryDir folder;
        const QString artwork = folder.filePath(QStringLiteral("artwork.png"));
        QImage square(42, 42, QImage::Format_RGB32);
        square.fill(QColor(200, 60, 60));
        square.save(artwork);
        const QByteArray requiredContent =
            QString::fromUtf8(kRequiredContentWindow).arg(QUrl::fromLocalFile(artwork).toString()).toUtf8();
        benchmark::RegisterBenchmark("required-content-window", plainWindow, requiredContent.constData())
            ->UseRealTime()->Repetitions(7)->MinTime(0.2)->ComputeStatistics("min", bench::minimum);
        benchmark::RegisterBenchmark("mini-player-open", openMiniPlayer)
            ->UseRealTime()->Repetitions(7)->MinTime(0.2)->ComputeStatistics("min", bench::minimum);

        bench::AggregateReporter reporter;
        if (!bench::runInterleaved(argc, argv, reporter))
            return 1;

        const double mini = reporter.fastest("mini-player-open");
        const double empty = reporter.fastest("empty-application-window");
        const double floor = reporter.fastest("label-and-button-window");
        const double required = reporter.fastest("required-content-window");
        if (mini <= 0 || empty <= 0) {
            std::printf("\nmini player: no result\n");
            return 2;
        }
        const double ratio = mini / empty;
        // Where the mini player's content as bare stock Controls comes near the
        // bar or over it, the bar sits below what the platform allows: the mini
        // player is then held to that floor instead. The larger of the two, so
        // that the verdict does not jump where the stock content crosses 4x.
        const bool floorOver = required > 0 && kMaxOverStock * required > kMaxRatio * empty;
        const double bar = floorOver ? kMaxOverStock * required / empty : kMaxRatio;
        const bool within = bench::judgeRatio("mini player against an empty window", ratio, bar);
        std::printf("\nmini player open vs empty ApplicationWindow, each to its first frame on %s: %.0f ns against %.0f ns "
                    "= %.2fx (bar %.1fx%s) %s\n",
                    qPrintable(QGuiApplication::platformName()), mini, empty, ratio, kMaxRatio,
                    floorOver ? ", or 1.25x the stock content, which is more" : "", within ? "within bar" : "OVER BAR");
        // What the platform allows: a window holding one label and one button.
        if (floor > 0)
            std::printf("floor (label and button) vs empty ApplicationWindow: %.0f ns = %.2fx; mini player vs the floor: "
                        "%.2fx\n",
                        floor, floor / empty, mini / floor);
        // What the platform allows for the content itself.
        if (required > 0)
            std::printf("required content as stock Controls (4 labels, a slider, 8 buttons, an image) vs empty "
                        "ApplicationWindow: %.0f ns = %.2fx; mini player vs it: %.2fx\n",
                        required, required / empty, mini / required);
        return within ? 0 : 2;
    });
}
