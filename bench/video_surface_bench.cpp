// A playing video popped out to the floating window and docked back (the
// window made beforehand): the round trip beside the same window shown and
// hidden with an empty container, each step waiting for the window's next
// frame. Beside them the floor: the same round trip of a plain web view on a
// blank local page, what any web view costs to move between windows.
// Medians of five repetitions in one run; bar 1.5x the larger of the empty
// window and the plain view (a bar that switched to the plain view only
// once it crossed 1.5x the empty window jumped there: a round trip at 1.1x
// a plain view at 1.49x was over). The fixture
// server must see no request during the round trips (the page is moved,
// never loaded again). Run under a display (xvfb-run): the offscreen
// platform draws no web content. Exits with 2 over the bar or on a request,
// 1 when a figure is missing.

#include "BenchSupport.h"
#include "FixturePageBench.h"
#include "VideoPlayerFakes.h"
#include "WatchFixturePage.h"
#include "services/videoplayer/YouTubePlayerService.h"
#include "services/videoplayer/YouTubeWatchWebView.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QProcess>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtWebEngineQuick>

#include <algorithm>
#include <cstdio>

using namespace tamro;

namespace {

const QString kSiteHost = QStringLiteral("www.youtube.com");
constexpr double kMaxRatio = 1.5;

class ProfileWebKit final : public WebKitManaging
{
public:
    QQuickWebEngineProfile *profile = nullptr;
    QObject *dataStore() const override { return profileObject(profile); }
    const WebExtensionController *webExtensionController() const override { return nullptr; }
    void attachToExtensions(WebViewConfiguration &) const override {}
    WebExtensionHost *webExtensionHost() override { return nullptr; }
};

// A window with one container filling it.
struct SurfaceWindow
{
    QQuickWindow window;
    QQuickItem container{window.contentItem()};

    SurfaceWindow()
    {
        window.resize(640, 360);
        container.setSize({640, 360});
    }

    // Waits for the window's next drawn frame.
    bool nextFrame()
    {
        bool swapped = false;
        const auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, [&] { swapped = true; });
        window.update();
        const bool drawn = bench::spinUntil([&] { return swapped; }, 2000);
        QObject::disconnect(connection);
        return drawn;
    }
};

struct Scene
{
    SurfaceWindow inlineSurface;
    SurfaceWindow floating;
    SurfaceWindow emptyFloating;
    SurfaceWindow plainFloating;
    // The plain view's inline place: in the same window as the watch view and
    // beneath it, so each round trip ends on a frame of that window.
    QQuickItem plainDock{inlineSurface.window.contentItem()};
    QQuickItem *plainView = nullptr;

    Scene()
    {
        plainDock.setSize({640, 360});
        plainDock.setZ(-1);
    }
    YouTubeWatchWebView *view = nullptr;
    YouTubePlayerService *service = nullptr;
    QString videoId;
};

Scene *scene = nullptr;

void emptyWindowRoundTrip(benchmark::State &state)
{
    for (auto _ : state) {
        scene->emptyFloating.window.show();
        scene->emptyFloating.nextFrame();
        scene->emptyFloating.window.hide();
        scene->inlineSurface.nextFrame();
    }
}

void popOutAndDock(benchmark::State &state)
{
    const std::optional<QString> id = scene->videoId;
    for (auto _ : state) {
        scene->service->popOutToWindow();
        scene->floating.window.show();
        scene->view->ensureInHierarchy(&scene->floating.container, id, id);
        scene->floating.nextFrame();
        scene->service->dockInline();
        scene->view->ensureInHierarchy(&scene->inlineSurface.container, id, id);
        scene->floating.window.hide();
        scene->inlineSurface.nextFrame();
    }
}

void plainViewRoundTrip(benchmark::State &state)
{
    for (auto _ : state) {
        scene->plainFloating.window.show();
        scene->plainView->setParentItem(&scene->plainFloating.container);
        scene->plainFloating.nextFrame();
        scene->plainView->setParentItem(&scene->plainDock);
        scene->plainFloating.window.hide();
        scene->inlineSurface.nextFrame();
    }
}

// A bare WebEngineView on the default profile, shown in `host` on a blank
// page made here; null when it cannot be made or the page does not load.
std::unique_ptr<QQuickItem> makePlainView(QQmlEngine &engine, QQuickItem *host)
{
    QQmlComponent component(&engine);
    component.setData("import QtWebEngine\nWebEngineView {}\n", QUrl());
    std::unique_ptr<QQuickItem> view(qobject_cast<QQuickItem *>(component.create()));
    if (!view) {
        std::fprintf(stderr, "no plain web view: %s\n", qPrintable(component.errorString()));
        return nullptr;
    }
    view->setParentItem(host);
    view->setSize(host->size());
    QMetaObject::invokeMethod(view.get(), "loadHtml", Q_ARG(QString, QStringLiteral("<html><body></body></html>")),
                              Q_ARG(QUrl, QUrl(QStringLiteral("file:///blank.html"))));
    QQuickItem *item = view.get();
    const auto loaded = [item] {
        return item->property("loadProgress").toInt() == 100 && !item->property("loading").toBool();
    };
    if (!bench::spinUntil(loaded, 10000)) {
        std::fprintf(stderr, "the blank page never loaded\n");
        return nullptr;
    }
    return view;
}

} // namespace

int main(int argc, char **argv)
{
    return bench::judgeAcrossProcesses([&] {
        bench::FixtureEngineArguments engineArguments(argc, argv, kSiteHost);
        QtWebEngineQuick::initialize();
        QGuiApplication app(engineArguments.argc, engineArguments.argv.data());
        QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false\ntamro.*.info=false"));

        bench::FixturePageStage stage;
        if (!stage.listen())
            return 1;
        QTemporaryDir dir;
        const std::optional<QByteArray> clip = test::makeFixtureClip(dir.filePath(QStringLiteral("clip.webm")), 60.0);
        if (!clip) {
            std::fprintf(stderr, "ffmpeg could not make the clip\n");
            return 1;
        }
        stage.server.setHandler(QStringLiteral("/watch"), [](const test::RecordedRequest &request) {
            const QByteArray id = request.query.queryItemValue(QStringLiteral("v")).toUtf8();
            return test::FixtureResponse{200, test::watchFixturePage(test::handMadePlayerResponse(id)),
                                         {{"Content-Type", "text/html; charset=utf-8"}}, 0, false};
        });
        stage.server.setHandler(QStringLiteral("/media/clip.webm"), [&clip](const test::RecordedRequest &request) {
            return test::byteRangeResponse(request, *clip, "video/webm");
        });

        Scene benchScene;
        scene = &benchScene;
        ProfileWebKit webKit;
        webKit.profile = stage.profile();
        YouTubeWatchWebViewEnvironment environment;
        environment.engine = &stage.engine();
        environment.parkingHost = stage.parkingHost();
        environment.siteOrigin = stage.origin(kSiteHost);
        YouTubeWatchWebView view(environment);
        YouTubePlayerService service(&webKit, &view, [] { return false; }, std::chrono::seconds(20));
        test::FakeVideoClient client;
        service.setYoutubeClient(&client);
        benchScene.view = &view;
        benchScene.service = &service;
        benchScene.videoId = QStringLiteral("bench-surfaces");

        benchScene.inlineSurface.window.show();
        const std::unique_ptr<QQuickItem> plainView = makePlainView(stage.engine(), &benchScene.plainDock);
        if (!plainView)
            return 1;
        benchScene.plainView = plainView.get();
        YouTubeVideo video;
        video.videoId = benchScene.videoId;
        video.title = QStringLiteral("Fixture clip");
        service.play(video, false, std::nullopt);
        view.ensureInHierarchy(&benchScene.inlineSurface.container, benchScene.videoId, benchScene.videoId);
        // Playing, and the whole clip fetched, before anything is measured.
        if (!bench::spinUntil([&] { return service.isPlaying() && service.progress() > 1.0; }, 30000)) {
            std::fprintf(stderr, "the fixture clip never played\n");
            return 1;
        }
        bench::spinUntil([] { return false; }, 2000);
        const qsizetype requestsBefore = stage.server.requests().size();
        const quint64 generation = view.documentGeneration().currentGeneration;

        benchmark::RegisterBenchmark("empty-window-round-trip", emptyWindowRoundTrip)
            ->UseRealTime()->Iterations(10)->Repetitions(5);
        benchmark::RegisterBenchmark("pop-out-and-dock", popOutAndDock)->UseRealTime()->Iterations(10)->Repetitions(5);
        benchmark::RegisterBenchmark("plain-web-view-round-trip", plainViewRoundTrip)
            ->UseRealTime()->Iterations(10)->Repetitions(5);
        bench::AggregateReporter reporter;
        if (!bench::runBenchmarks(argc, argv, reporter))
            return 1;

        const qsizetype requestsDuring = stage.server.requests().size() - requestsBefore;
        const bool sameDocument = view.documentGeneration().currentGeneration == generation;
        const bool stillPlaying = service.isPlaying();
        const double empty = reporter.median("empty-window-round-trip");
        const double moved = reporter.median("pop-out-and-dock");
        const double plain = reporter.median("plain-web-view-round-trip");
        if (empty <= 0 || moved <= 0 || plain <= 0) {
            view.tearDown();
            return bench::notMeasured("the pop-out and dock, the empty window or the plain web view");
        }
        const double ratio = moved / empty;
        std::printf("\npop-out and dock %.0f ns against the empty window's %.0f ns = %.2fx; "
                    "%lld request(s) meanwhile, same document %s, playing %s\n",
                    moved, empty, ratio, qlonglong(requestsDuring), sameDocument ? "yes" : "no",
                    stillPlaying ? "yes" : "no");
        // What the platform allows: any web view moved between the same windows.
        const bool within =
            bench::judgeRatio("pop-out and dock against the empty window", ratio, kMaxRatio * std::max(empty, plain) / empty);
        std::printf("floor: a plain web view's round trip %.0f ns = %.2fx the empty window's; pop-out and dock "
                    "%.2fx the plain view's (bar %.1fx the larger) %s\n",
                    plain, plain / empty, moved / plain, kMaxRatio, within ? "within bar" : "OVER BAR");
        view.tearDown();
        if (!within || requestsDuring != 0 || !sameDocument)
            return 2;
        return 0;
    });
}
