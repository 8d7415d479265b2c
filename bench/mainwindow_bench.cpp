// Building the main window's content (the content rows, split view, detail
// stack, overlays and sheets, on a controller over recording fakes) beside
// an empty ApplicationWindow in the same run, offscreen. Each is built nine
// times and the fastest run counts. The bar: at most 4x the empty window.
// Exits with 2 when the run is over it.

#include "async/ManualClock.h"
#include "MainWindowFakes.h"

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
#include <map>
#include <memory>
#include <string>

Q_IMPORT_QML_PLUGIN(TamroPlugin)
Q_IMPORT_QML_PLUGIN(Tamro_ViewModelsPlugin)

using namespace tamro;

namespace {

constexpr double kMaxRatio = 4.0;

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

struct Scene
{
    ManualClock clock;
    fakes::World world;
    std::unique_ptr<MainWindowController> controller;
    QQmlEngine engine;

    Scene()
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        controller = std::make_unique<MainWindowController>(world.services(),
                                                            MainWindowController::Options{&clock, nullptr, {}, false});
        // Signed out after the start-up clean-up: the whole main content.
        controller->setDidCompleteStartupPlaybackCleanup(true);
        controller->setNavigationSelection(NavigationItem::home);
        engine.rootContext()->setContextProperty(QStringLiteral("benchController"), controller.get());
    }
};

Scene *scene = nullptr;

void build(benchmark::State &state, const char *source)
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
        // Layout runs before the first frame.
        quick->contentItem()->polish();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(quick->contentItem()->childItems().size());
    }
}

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // The fastest repetition: other work on the machine only ever
            // adds time, so the minimum is the building's own cost.
            if (run.error_occurred || run.run_type != Run::RT_Aggregate || run.aggregate_name != "min")
                continue;
            const double multiplier = benchmark::GetTimeUnitMultiplier(run.time_unit);
            nanoseconds[run.benchmark_name()] = run.GetAdjustedRealTime() * 1e9 / multiplier;
        }
    }
    double at(const std::string &name) const
    {
        const auto it = nanoseconds.find(name);
        return it == nanoseconds.end() ? 0 : it->second;
    }
    std::map<std::string, double> nanoseconds;
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("tamro.*=false"));
    Scene benchScene;
    scene = &benchScene;

    const auto min = [](const std::vector<double> &values) { return *std::min_element(values.begin(), values.end()); };
    for (auto [name, source] : {std::pair{"empty-application-window", kEmptyWindow},
                                std::pair{"main-window-content", kMainWindow}})
        benchmark::RegisterBenchmark(name, build, source)->UseRealTime()->Repetitions(9)->ComputeStatistics("min", min);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double content = reporter.at("main-window-content/repeats:9/real_time_min");
    const double empty = reporter.at("empty-application-window/repeats:9/real_time_min");
    if (content <= 0 || empty <= 0) {
        std::printf("\nmain window content: no result\n");
        return 2;
    }
    const double ratio = content / empty;
    std::printf("\nmain window content vs empty ApplicationWindow: %.0f ns against %.0f ns = %.2fx (bar %.1fx) %s\n",
                content, empty, ratio, kMaxRatio, ratio <= kMaxRatio ? "within bar" : "OVER BAR");
    return ratio <= kMaxRatio ? 0 : 2;
}
