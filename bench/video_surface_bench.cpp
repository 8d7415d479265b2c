// A playing video popped out to the floating window and docked back (the
// window made beforehand): the round trip beside the same window shown and
// hidden with an empty container, each step waiting for the window's next
// frame. Medians of five repetitions in one run; bar 1.5x. The fixture
// server must see no request during the round trips (the page is moved,
// never loaded again). Run under a display (xvfb-run): the offscreen
// platform draws no web content. Exits with 2 over the bar or on a request.

#include "FixturePageBench.h"
#include "VideoPlayerFakes.h"
#include "WatchFixturePage.h"
#include "services/videoplayer/YouTubePlayerService.h"
#include "services/videoplayer/YouTubeWatchWebView.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtWebEngineQuick>

#include <cstdio>

using namespace tamro;

namespace {

const QString kSiteHost = QStringLiteral("www.youtube.com");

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

class MedianReporter : public bench::WallReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        WallReporter::ReportRuns(runs);
        for (const Run &run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.function_name] =
                    run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
    std::map<std::string, double> medians;
};

} // namespace

int main(int argc, char **argv)
{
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
    MedianReporter reporter;
    if (!bench::runBenchmarks(argc, argv, reporter))
        return 1;

    const qsizetype requestsDuring = stage.server.requests().size() - requestsBefore;
    const bool sameDocument = view.documentGeneration().currentGeneration == generation;
    const bool stillPlaying = service.isPlaying();
    const double empty = reporter.medians["empty-window-round-trip"];
    const double moved = reporter.medians["pop-out-and-dock"];
    const double ratio = empty > 0 ? moved / empty : -1;
    std::printf("\npop-out and dock %.0f ns against the empty window's %.0f ns = %.2fx (bar 1.5x); "
                "%lld request(s) meanwhile, same document %s, playing %s\n",
                moved, empty, ratio, qlonglong(requestsDuring), sameDocument ? "yes" : "no",
                stillPlaying ? "yes" : "no");
    view.tearDown();
    if (ratio < 0 || ratio > 1.5 || requestsDuring != 0 || !sameDocument)
        return 2;
    return 0;
}
