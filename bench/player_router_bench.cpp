// A video reaching the player page through the page's own router, beside a
// full load of the same video as a new document, in one run: each is timed
// from the request to the page's first report of ready media of that video.
// The fixture player page is served over TLS from loopback under the
// service's host name. The bar: the router navigation costs at most half the
// full load; the program exits with 2 when the run is over it. Wall time:
// the engine works in its own processes.

#include "BenchSupport.h"
#include "BridgeFakes.h"
#include "FixturePageBench.h"
#include "PlayerFixturePage.h"
#include "async/Clock.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtWebEngineQuick>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace tamro;

namespace {

constexpr double kMaxRatio = 0.5;

// Plays nothing by itself: media loads, the page does not start it.
class QuietPlayer final : public PlayerWebViewPlayer
{
public:
    double volume() const override { return 0.5; }
    bool shouldAutoplayPlaybackDocument() const override { return false; }
    quint64 nativePlaybackGeneration() const override { return 1; }
    bool isStoppingPlayback() const override { return false; }
    PlaybackPhase playbackPhase() const override { return PlaybackPhase::paused; }
    bool isShowingAd() const override { return false; }
    std::optional<Instant> lastAdPlaybackProgressAt() const override { return std::nullopt; }
    double lastNonAdContentProgress() const override { return 0; }
    std::optional<QString> lastNonAdContentVideoId() const override { return std::nullopt; }
    bool shouldResumeAfterInterruption() const override { return false; }
    std::optional<double> pendingRestoredSeekForWebRecovery(const QString &) const override { return std::nullopt; }
    void setPendingRestoredSeek(std::optional<double>) override {}
    void beginRestoredPlaybackLoad(bool) override {}
    Task<bool> recoverPendingNativeQueueAdvanceAfterContentProcessTermination(MusicPlaybackIntent) override
    {
        co_return false;
    }
    void deferRestoredPlaybackAfterNavigationFailure() override {}
    void syncWebQueue() override {}
};

// Notes the page's first report of ready media for the awaited video.
class WatchedPlayerWebView final : public SingletonPlayerWebView
{
public:
    using SingletonPlayerWebView::SingletonPlayerWebView;
    QString awaited;
    bool arrived = false;

protected:
    void didReceiveMessage(const QString &handler, const QByteArray &json, bool isMainFrame,
                           const QUrl &pageUrl) override
    {
        const QJsonObject body = QJsonDocument::fromJson(json).object();
        if (body.value(QStringLiteral("type")).toString() == QLatin1String("STATE_UPDATE")
            && body.value(QStringLiteral("hasReadyMedia")).toBool()
            && body.value(QStringLiteral("mediaVideoId")).toString() == awaited)
            arrived = true;
        SingletonPlayerWebView::didReceiveMessage(handler, json, isMainFrame, pageUrl);
    }
};

// Requests `videoId` and waits for its ready media; false on a time-out.
bool loadAndAwait(WatchedPlayerWebView &view, const QString &videoId, PlayerWebView::VideoLoadStrategy strategy)
{
    view.awaited = videoId;
    view.arrived = false;
    view.loadVideo(videoId, strategy);
    return bench::spinUntil([&] { return view.arrived; }, 20000);
}

} // namespace

#include "support/WebEngineSanitizerDefaults.h"

int main(int argc, char **argv)
{
    return bench::judgeAcrossProcesses([&] {
        bench::FixtureEngineArguments engineArguments(argc, argv);
        QtWebEngineQuick::initialize();
        QGuiApplication app(engineArguments.argc, engineArguments.argv.data());

        bench::FixturePageStage stage;
        if (!stage.listen())
            return 1;
        test::FixtureServer &server = stage.server;
        server.setDefaultResponse({200, testing::silentWav(3), {{"Content-Type", "audio/wav"}}, 0, false});

        testing::FakePlayer bridgePlayer;
        QuietPlayer player;
        WatchedPlayerWebView view(stage.environment());
        view.setPlayer(&bridgePlayer, &player);
        view.getWebView(false);
        // A watch page first: the router needs a loaded player page.
        if (!bench::spinUntil([&] { return view.committedDocumentID().has_value() && !view.hasPendingOrInFlightDocument(); }, 20000)
            || !loadAndAwait(view, QStringLiteral("warm-up"), PlayerWebView::VideoLoadStrategy::forceFullPageWhenSameVideoId)) {
            std::fprintf(stderr, "the fixture page did not load\n");
            return 1;
        }

        int round = 0;
        QString current = QStringLiteral("warm-up");
        benchmark::RegisterBenchmark("router-navigation", [&](benchmark::State &state) {
            for (auto _ : state) {
                state.PauseTiming();
                current = QStringLiteral("routed-%1").arg(++round);
                state.ResumeTiming();
                if (!loadAndAwait(view, current, PlayerWebView::VideoLoadStrategy::standard)) {
                    state.SkipWithError("no media after a router navigation");
                    break;
                }
            }
        })->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(20);

        benchmark::RegisterBenchmark("full-load", [&](benchmark::State &state) {
            for (auto _ : state) {
                if (!loadAndAwait(view, current, PlayerWebView::VideoLoadStrategy::forceFullPageWhenSameVideoId)) {
                    state.SkipWithError("no media after a full load");
                    break;
                }
                state.PauseTiming();
                bench::spinUntil([&] { return !view.hasPendingOrInFlightDocument(); }, 5000);
                state.ResumeTiming();
            }
        })->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(20);

        bench::WallReporter reporter;
        if (!bench::runBenchmarks(argc, argv, reporter))
            return 1;
        view.tearDown();

        const double routed = reporter.nanoseconds["router-navigation"];
        const double full = reporter.nanoseconds["full-load"];
        if (routed <= 0 || full <= 0)
            return bench::notMeasured("the router navigation or the full load");
        const double ratio = routed / full;
        std::printf("router navigation to ready media %.2f ms, full load %.2f ms: %.2f× (bar %.1f×) %s\n", routed / 1e6,
                    full / 1e6, ratio, kMaxRatio, ratio <= kMaxRatio ? "within bar" : "OVER BAR");
        return bench::judgeRatio("router navigation against a full load", ratio, kMaxRatio) ? 0 : 2;
    });
}
