// A track's end on the fixture player page, timed to the next track playing:
// through the page's own queue (the next entry injected and confirmed
// beforehand, the page moves by itself and the player follows with no load),
// beside the same step through the player's own full load (a page variant
// that refuses the injection). The page is served over TLS from loopback
// under the service's host name, with 3 s Opus tracks made at run time. The
// bar: the native hand-off costs at most half the full load, two rounds of
// each in a process, in the median of several processes; the program exits
// with 2 when the verdict is over it. Wall time: the engine works in its
// own processes. The ids follow the page's rule: "queue_N", "queue-fail_N".
// Beside them, the floor every hand-off pays: the page's own move, from its
// end report to its first report of the next track playing, taken in the
// native rounds. On loopback the full load goes through the page's router
// with no document load, and costs about that move; where the move alone is
// over half the full load, the hand-off is held to 1.25× the move instead.

#include <QList>

#include "BenchSupport.h"
#include "FixturePageBench.h"
#include "SilentOpusTrack.h"
#include "async/TestSupport.h"
#include "services/player/PlayerService.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSettings>
#include <QTemporaryDir>
#include <QtWebEngineQuick>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>

using namespace tamro;

namespace {

constexpr double kMaxRatio = 0.5;
constexpr double kMaxOverMove = 1.25;

// The view with the instant the page reported each track's end.
class EndWatchingView final : public SingletonPlayerWebView
{
public:
    using SingletonPlayerWebView::SingletonPlayerWebView;
    QElapsedTimer clock;
    std::map<QString, qint64> endedAt;
    // The first report of each video playing with its media ready.
    std::map<QString, qint64> playingAt;
    bool injectionAnswered = false;

protected:
    void didReceiveMessage(const QString &handler, const QByteArray &json, bool isMainFrame,
                           const QUrl &pageUrl) override
    {
        const QJsonObject body = QJsonDocument::fromJson(json).object();
        const QString type = body.value(QStringLiteral("type")).toString();
        if (type == u"TRACK_ENDED")
            endedAt.emplace(body.value(QStringLiteral("videoId")).toString(), clock.nsecsElapsed());
        else if (type == u"STATE_UPDATE" && body.value(QStringLiteral("isPlaying")).toBool()
                 && body.value(QStringLiteral("hasReadyMedia")).toBool())
            playingAt.emplace(body.value(QStringLiteral("videoId")).toString(), clock.nsecsElapsed());
        else if (type == u"QUEUE_INJECTION_RESULT")
            injectionAnswered = true;
        SingletonPlayerWebView::didReceiveMessage(handler, json, isMainFrame, pageUrl);
    }
};

// Byte ranges honoured, so the engine learns the track's length from its last page.
test::FixtureResponse trackResponse(const QByteArray &track, const test::RecordedRequest &request)
{
    const QList<QPair<QByteArray, QByteArray>> headers{{"Content-Type", "audio/ogg"}, {"Accept-Ranges", "bytes"}};
    const QByteArray range = request.header("range");
    if (!range.startsWith("bytes="))
        return {200, track, headers, 0, false};
    const QList<QByteArray> bounds = range.mid(6).split('-');
    const qint64 first = bounds.value(0).toLongLong();
    const qint64 last = bounds.value(1).isEmpty() ? track.size() - 1
                                                  : std::min(bounds.value(1).toLongLong(), qint64(track.size() - 1));
    if (first >= track.size() || first > last)
        return {416, {}, {{"Content-Range", "bytes */" + QByteArray::number(track.size())}}, 0, false};
    test::FixtureResponse partial{206, track.mid(first, last - first + 1), headers, 0, false};
    partial.headers.append({"Content-Range", "bytes " + QByteArray::number(first) + '-' + QByteArray::number(last)
                                                 + '/' + QByteArray::number(track.size())});
    return partial;
}

struct Round
{
    // From the page's end report to track 2 playing in the player (ns), or -1.
    qint64 nextPlaying = -1;
    // From the end report to the page's own first report of track 2 playing.
    qint64 pageMove = -1;
};

// One round on a fresh player and view: track 1 plays until its end.
Round trackEndToNextPlaying(bench::FixturePageStage &stage, const QString &prefix, bool expectsInjection)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
    QSettings session(dir.filePath(QStringLiteral("session.ini")), QSettings::IniFormat);
    PlayerWebViewEnvironment environment = stage.environment();
    environment.suppressesHomePreload = true;
    auto view = std::make_unique<EndWatchingView>(environment);
    view->clock.start();
    PlayerService player(settings, *view);
    view->setPlayer(&player.bridgePlayer(), &player.webViewPlayer());
    player.queuePersistenceDefaults = &session;
    view->getWebView(false);

    QList<Song> songs;
    for (int n = 1; n <= 3; ++n) {
        Song song;
        song.id = song.videoId = prefix + u'_' + QString::number(n);
        song.title = QStringLiteral("Track %1").arg(n);
        song.duration = 3;
        songs.append(song);
    }
    runSync(player.playQueue(songs, 0, false));
    const QString second = prefix + QStringLiteral("_2");
    Round result;
    // Native: track 2 injected and confirmed; otherwise the page's refusal seen.
    const bool ready = bench::spinUntil(
        [&] { return expectsInjection ? player.injectedWebQueueVideoId() == second : view->injectionAnswered; }, 20000);
    if (ready && bench::spinUntil([&] { return view->endedAt.count(prefix + QStringLiteral("_1")) > 0; }, 20000)
        && bench::spinUntil(
            [&] {
                return player.currentIndex() == 1 && player.state().kind() == PlaybackState::Kind::playing
                       && view->currentVideoId() == second;
            },
            20000)) {
        const qint64 ended = view->endedAt.at(prefix + QStringLiteral("_1"));
        result.nextPlaying = view->clock.nsecsElapsed() - ended;
        if (view->playingAt.count(second) > 0)
            result.pageMove = view->playingAt.at(second) - ended;
    }
    view->tearDown();
    view.reset();
    return result;
}

} // namespace

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char *__asan_default_options()
{
    return "new_delete_type_mismatch=0:detect_leaks=0";
}
#endif

int main(int argc, char **argv)
{
    return bench::judgeAcrossProcesses([&] {
        bench::FixtureEngineArguments engineArguments(argc, argv);
        QtWebEngineQuick::initialize();
        QGuiApplication app(engineArguments.argc, engineArguments.argv.data());
        QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false\ntamro.*.info=false"));

        bench::FixturePageStage stage;
        if (!stage.listen())
            return 1;
        test::FixtureServer &server = stage.server;
        const QByteArray track = test::silentOpusTrack(3);
        for (const QString &prefix : {QStringLiteral("queue"), QStringLiteral("queue-fail")})
            for (const QString &n : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("radio")})
                server.setHandler(QStringLiteral("/media/%1_%2.wav").arg(prefix, n),
                                  [track](const test::RecordedRequest &request) { return trackResponse(track, request); });

        QList<qint64> pageMoves;
        const auto registerRounds = [&](const char *name, const QString &prefix, bool native) {
            benchmark::RegisterBenchmark(name, [&stage, &pageMoves, prefix, native](benchmark::State &state) {
                for (auto _ : state) {
                    const Round round = trackEndToNextPlaying(stage, prefix, native);
                    if (round.nextPlaying < 0 || (native && round.pageMove < 0)) {
                        state.SkipWithError("track 2 did not play after track 1's end");
                        break;
                    }
                    if (native)
                        pageMoves.append(round.pageMove);
                    state.SetIterationTime(double(round.nextPlaying) / 1e9);
                }
            })->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
        };
        registerRounds("native-handoff", QStringLiteral("queue"), true);
        registerRounds("full-load", QStringLiteral("queue-fail"), false);

        bench::WallReporter reporter;
        if (!bench::runBenchmarks(argc, argv, reporter))
            return 1;

        const double native = reporter.nanoseconds["native-handoff"];
        const double full = reporter.nanoseconds["full-load"];
        if (native <= 0 || full <= 0)
            return bench::notMeasured("the native hand-off or the full load");
        const double ratio = native / full;
        double move = 0;
        for (const qint64 ns : std::as_const(pageMoves))
            move += double(ns) / double(pageMoves.size());
        // The bar sits below the floor when the page's own move alone costs
        // more than half the full load.
        const bool floorOver = move / full > kMaxRatio;
        const double bar = floorOver ? std::max(kMaxRatio, kMaxOverMove * move / full) : kMaxRatio;
        const bool within = bench::judgeRatio("native hand-off against a full load", ratio, bar);
        std::printf("track end to next playing: native hand-off %.2f ms, full load %.2f ms: %.2f× (bar %.1f×)\n",
                    native / 1e6, full / 1e6, ratio, kMaxRatio);
        std::printf("floor: the page's own move %.2f ms = %.2f× the full load; the hand-off %.2f× the move (bar %.2f× "
                    "where the move is over %.1f× the full load) %s\n",
                    move / 1e6, move / full, native / move, kMaxOverMove, kMaxRatio, within ? "within bar" : "OVER BAR");
        return within ? 0 : 2;
    });
}
