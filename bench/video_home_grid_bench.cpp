// The video home page's "For you" grid, offscreen on the software scene
// graph: a page of 20 videos appended to the grid and the next frame laid
// out and rendered, with 500 and 5,000 videos held. The grid is a list of
// rows built near the visible area and a page inserts rows, so 5,000 may
// cost at most 2x what 500 cost; a model reset or an eager grid would not
// stay within it. Each size is the mean of twelve appends in a process.

#include "BenchSupport.h"
#include "YouTubeHomeViewModel.h"
#include "YouTubeListModels.h"
#include "support/ScriptedVideoClient.h"
#include "support/VideoListFake.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(TamroPlugin)
Q_IMPORT_QML_PLUGIN(Tamro_ViewModelsPlugin)

using namespace tamro;

namespace {

const char *const kPage = R"(
import QtQuick
import Tamro
Window {
    width: 1100; height: 760; visible: true
    YouTubeHomeView { anchors.fill: parent; viewModel: benchHome }
}
)";

void appendPage(benchmark::State &state)
{
    const int held = int(state.range(0));
    const QList<YouTubeVideo> base = test::makeVideos(held, QStringLiteral("v"));
    const QList<YouTubeVideo> page = test::makeVideos(20, QStringLiteral("v"), held);
    test::ScriptedVideoClient client;
    YouTubeHomeBundle bundle;
    bundle.feed.videos = base;
    client.ready.insert(test::ScriptedVideoClient::readyKey(QStringLiteral("getHomeBundle"), QStringLiteral("*")),
                        bundle);
    client.ready.insert(test::ScriptedVideoClient::readyKey(QStringLiteral("getHistory"), QStringLiteral("*")),
                        YouTubeFeed{});
    YouTubeHomeViewModel home(&client);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.rootContext()->setContextProperty(QStringLiteral("benchHome"), &home);
    QQmlComponent component(&engine);
    component.setData(kPage, QUrl());
    std::unique_ptr<QObject> root(component.create());
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    if (!window) {
        state.SkipWithError(qPrintable(component.errorString()));
        return;
    }
    for (int i = 0; i < 200 && home.loadingState().kind() != LoadingState::Case::loaded; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (home.videos().size() != held) {
        state.SkipWithError("the home did not load");
        return;
    }
    window->grabWindow();
    for (auto _ : state) {
        state.PauseTiming();
        home.videosModel()->setVideos(base);
        QCoreApplication::processEvents();
        window->grabWindow();
        state.ResumeTiming();
        home.videosModel()->append(page);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window->grabWindow());
    }
    if (home.videos().size() != held + 20)
        state.SkipWithError("the page was not appended");
}

// A fixed count of appends: with a time to fill, the library ran each size
// three times to find the count, and every append's untimed reset (the
// grid's rows built anew) cost about twenty times the append, so a process
// took about 40 s, and each of the seven processes repeats it.
BENCHMARK(appendPage)->Arg(500)->Arg(5000)->Iterations(12)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false\ntamro.*.info=false"));
    return bench::runScalingBenchmarks(argc, argv, {"500", "5000", "500 videos", "5,000 videos", 2.0, true});
}
