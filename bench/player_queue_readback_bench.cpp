// The queue injection's readback on the fixture player page: after the
// "Play next" click the page reads the rendered queue back every 100 ms until
// it sees the target after the source. Here the page's queue holds 500 items
// with renderer-like data objects and the click reaches no handler, so the
// page runs its own verification step for its whole 6 s window; each timed
// step is one readback pass (player id, queue read, comparison), timed in the
// page with performance.now() and reported as manual time. The bar: a pass
// costs at most a tenth of its 100 ms interval; the program exits with 2 when
// the run's mean is over it. The first, synchronous pass of each attempt is
// not timed (the steps run from the page's timer are).

#include "BridgeFakes.h"
#include "FixturePageBench.h"
#include "async/Clock.h"
#include "async/TestSupport.h"
#include "platform/web/WebViewHandle.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtWebEngineQuick>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

using namespace tamro;
using tamro::bench::spinUntil;

namespace {

constexpr double kIntervalMs = 100;
constexpr double kMaxShare = 0.1;
constexpr int kQueueItems = 500;
constexpr int kAttempts = 3;
const QString kSource = QStringLiteral("queue_bench");
const QString kTarget = QStringLiteral("bench_target");

// Notes the injection attempt's result.
class ResultWatchingView final : public SingletonPlayerWebView
{
public:
    using SingletonPlayerWebView::SingletonPlayerWebView;
    QString reason;

protected:
    void didReceiveMessage(const QString &handler, const QByteArray &json, bool isMainFrame,
                           const QUrl &pageUrl) override
    {
        const QJsonObject body = QJsonDocument::fromJson(json).object();
        if (body.value(QStringLiteral("type")).toString() == QLatin1String("QUEUE_INJECTION_RESULT"))
            reason = body.value(QStringLiteral("reason")).toString();
        SingletonPlayerWebView::didReceiveMessage(handler, json, isMainFrame, pageUrl);
    }
};

// Fills the page's queue to 500 items after the current one, each with a
// data object shaped like a queue renderer's (the id under the watch
// endpoint, ahead of menus that repeat it); keeps the play-next click from
// the page's handler; and times every verification step the page's timer
// runs (the injection script's `step`).
const QString kSetUpScript = QStringLiteral(R"JS((function () {
  var list = document.querySelector('ytmusic-player-queue');
  var current = list && list.querySelector('[selected]');
  if (!current) { return 0; }
  function runs(text) { return { runs: [{ text: text }] }; }
  function thumb(id, size) { return { url: 'https://i.example/' + id + '/' + size + '.jpg', width: size, height: size }; }
  function menuItem(label, endpoint) {
    return { menuServiceItemRenderer: { text: runs(label), icon: { iconType: 'ICON' }, serviceEndpoint: endpoint, trackingParams: 'tp' } };
  }
  function itemData(id, i) {
    return { playlistPanelVideoRenderer: {
      title: runs('Title ' + i),
      longBylineText: { runs: [
        { text: 'Artist ' + i, navigationEndpoint: { browseEndpoint: { browseId: 'UC' + i,
          browseEndpointContextSupportedConfigs: { browseEndpointContextMusicConfig: { pageType: 'ARTIST' } } } } },
        { text: ' - ' },
        { text: 'Album ' + i, navigationEndpoint: { browseEndpoint: { browseId: 'MP' + i } } },
        { text: ' - ' }, { text: '2024' }] },
      thumbnail: { thumbnails: [thumb(id, 60), thumb(id, 120), thumb(id, 180), thumb(id, 226), thumb(id, 544)] },
      lengthText: runs('3:2' + (i % 10)),
      selected: i === 0,
      navigationEndpoint: { clickTrackingParams: 'ctp', watchEndpoint: { videoId: id, playlistId: 'RD' + id, index: i,
        params: 'p', watchEndpointMusicSupportedConfigs: { watchEndpointMusicConfig: { musicVideoType: 'ATV' } } } },
      videoId: id,
      shortBylineText: runs('Artist ' + i),
      trackingParams: 'tp' + i,
      menu: { menuRenderer: { items: [
        menuItem('Start radio', { watchEndpoint: { videoId: id, playlistId: 'RD' + id, params: 'r' } }),
        menuItem('Play next', { queueAddEndpoint: { queueTarget: { videoId: id, onEmptyQueue: { watchEndpoint: { videoId: id } } },
          queueInsertPosition: 'AFTER_CURRENT' } }),
        menuItem('Add to queue', { queueAddEndpoint: { queueTarget: { videoId: id }, queueInsertPosition: 'AT_END' } }),
        menuItem('Save to playlist', { addToPlaylistEndpoint: { videoId: id } }),
        menuItem('Go to album', { browseEndpoint: { browseId: 'MP' + i } }),
        menuItem('Go to artist', { browseEndpoint: { browseId: 'UC' + i } }),
        menuItem('Remove from queue', { removeFromQueueEndpoint: { videoId: id, itemId: 'item' + i } })],
        trackingParams: 'tp', accessibility: { accessibilityData: { label: 'Action menu' } } } },
      playlistSetVideoId: 'set' + i,
      canReorder: true,
      queueNavigationEndpoint: { queueAddEndpoint: { queueTarget: { videoId: id }, queueInsertPosition: 'AT_END' } },
      badges: [{ musicInlineBadgeRenderer: { icon: { iconType: 'EXPLICIT' },
        accessibilityData: { accessibilityData: { label: 'Explicit' } } } }]
    } };
  }
  current.data = itemData(current.data.videoId, 0);
  for (var i = 1; i < %ITEMS%; i++) {
    var row = document.createElement('ytmusic-player-queue-item');
    row.data = itemData('bench-' + i, i);
    list.appendChild(row);
  }
  window.addEventListener('click', function (event) {
    var target = event.target;
    if (target && target.matches && target.matches('ytmusic-menu-service-item-renderer')) { event.stopImmediatePropagation(); }
  }, true);
  window.benchPasses = [];
  var schedule = window.setTimeout;
  window.setTimeout = function (callback, delay) {
    if (typeof callback === 'function' && callback.name === 'step' && delay === 100) {
      return schedule.call(window, function () {
        var started = performance.now();
        callback();
        window.benchPasses.push(performance.now() - started);
      }, delay);
    }
    return schedule.apply(window, arguments);
  };
  return list.children.length;
})())JS");

std::optional<QString> evaluate(SingletonPlayerWebView &view, const QString &script)
{
    return runSync(view.handle()->evaluateJavaScript(script, WebViewScript::kMainWorld, std::chrono::seconds(10),
                                                     Clock::system()),
                   15000);
}

} // namespace

#include "support/WebEngineSanitizerDefaults.h"

int main(int argc, char **argv)
{
    bench::FixtureEngineArguments arguments(argc, argv);
    QtWebEngineQuick::initialize();
    QGuiApplication app(arguments.argc, arguments.argv.data());

    bench::FixturePageStage stage;
    if (!stage.listen())
        return 1;
    stage.server.setDefaultResponse({200, testing::silentWav(3), {{"Content-Type", "audio/wav"}}, 0, false});
    testing::FakePlayer bridgePlayer;
    ResultWatchingView view(stage.environment());
    view.setPlayer(&bridgePlayer, nullptr);
    view.getWebView(false);
    const auto settled = [&] { return view.committedDocumentID().has_value() && !view.hasPendingOrInFlightDocument(); };
    bool loaded = spinUntil(settled, 20000);
    if (loaded) {
        // The page makes its queue when it loads with its first video: the
        // router's move to the id comes first, then a full page of it.
        view.loadVideo(kSource, PlayerWebView::VideoLoadStrategy::standard);
        loaded = spinUntil([&] { return settled() && view.currentVideoId() == kSource; }, 20000);
        if (loaded) {
            view.loadVideo(kSource, PlayerWebView::VideoLoadStrategy::forceFullPageWhenSameVideoId);
            loaded = spinUntil([&] { return view.hasPendingOrInFlightDocument(); }, 1000)
                     && spinUntil([&] { return settled() && view.currentVideoId() == kSource; }, 20000);
        }
    }
    const std::optional<QString> items =
        loaded ? evaluate(view, QString(kSetUpScript).replace(QStringLiteral("%ITEMS%"), QString::number(kQueueItems)))
               : std::nullopt;
    if (items != QString::number(kQueueItems)) {
        std::fprintf(stderr, "the fixture page's queue could not be set up\n");
        return 1;
    }

    // Each attempt runs the page's verification for its whole window.
    std::vector<double> passes;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        view.reason.clear();
        view.injectNextSong(kTarget, kSource, attempt);
        if (!spinUntil([&] { return !view.reason.isEmpty(); }, 20000)
            || view.reason != QLatin1String("queue-readback-timeout")) {
            std::fprintf(stderr, "attempt %d ended with \"%s\", not the readback time-out\n", attempt,
                         qPrintable(view.reason));
            return 1;
        }
    }
    const std::optional<QString> timed = evaluate(view, QStringLiteral("window.benchPasses"));
    for (const QJsonValue &value : QJsonDocument::fromJson(timed.value_or(QString()).toUtf8()).array())
        passes.push_back(value.toDouble());
    view.tearDown();
    if (passes.empty()) {
        std::fprintf(stderr, "no verification step was timed\n");
        return 1;
    }

    std::vector<double> sorted = passes;
    std::sort(sorted.begin(), sorted.end());
    const double meanMs = std::accumulate(passes.begin(), passes.end(), 0.0) / double(passes.size());
    const double p95Ms = sorted[std::min(sorted.size() - 1, size_t(double(sorted.size()) * 0.95))];
    benchmark::RegisterBenchmark("queue-readback-500", [&](benchmark::State &state) {
        size_t next = 0;
        for (auto _ : state)
            state.SetIterationTime(passes[next++ % passes.size()] / 1000.0);
        state.counters["p95_ms"] = p95Ms;
        state.counters["max_ms"] = sorted.back();
    })->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(int64_t(passes.size()));

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double share = meanMs / kIntervalMs;
    std::printf("readback pass over %d queue items: mean %.3f ms, p95 %.3f ms, max %.3f ms over %zu passes: "
                "%.3f× the %.0f ms interval (bar %.1f×) %s\n",
                kQueueItems, meanMs, p95Ms, sorted.back(), passes.size(), share, kIntervalMs, kMaxShare,
                share <= kMaxShare ? "within bar" : "OVER BAR");
    return share <= kMaxShare ? 0 : 2;
}
