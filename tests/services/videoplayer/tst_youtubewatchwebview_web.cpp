// The watch web view in a real offscreen engine, driven by the real video
// playback service, on a fixture watch page served over loopback TLS under
// the site's own host names.

#include "VideoPlayerFakes.h"
#include "WatchFixturePage.h"
#include "async/TestSupport.h"
#include "platform/cookies/CookiePersistence.h"
#include "platform/secrets/InMemorySecretItemStore.h"
#include "platform/web/HiddenWebWindow.h"
#include "platform/web/WebEngineDataStore.h"
#include "platform/web/WebProfile.h"
#include "platform/web/WebViewHandle.h"
#include "services/videoplayer/YouTubePlayerService.h"
#include "services/videoplayer/YouTubeWatchWebView.h"
#include "services/webkit/TamroWebExtensionHost.h"
#include "services/webkit/WebKitManager.h"
#include "services/webkit/WebKitManagerAccess.h"
#include "support/EventWait.h"
#include "support/FixtureServer.h"
#include "support/Fixtures.h"
#include "support/LoopbackEngineArguments.h"
#include "support/TlsTestSupport.h"
#include "videobar/VideoPlayerBarModel.h"

#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QQuickWebEngineProfile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <QtWebEngineQuick>

#include <cmath>
#include <csignal>
#include <limits>

using namespace tamro;
using namespace tamro::test;

namespace watchtest {

// Length asked of makeFixtureClip for the short clip, and the value the reported duration is
// compared with. The seek targets used on this clip, 4, 5 and 6 seconds, lie well inside it, so
// there is still clip left to play on after each landing.
constexpr double kClipSeconds = 20.0;

// The engine's profile as the service's web data store; no extensions.
class ProfileWebKit final : public WebKitManaging
{
public:
    // Borrowed. It is null until initTestCase sets it, and the test class deletes the profile only
    // after the service that holds this object is gone.
    QQuickWebEngineProfile *profile = nullptr;
    QObject *dataStore() const override { return profileObject(profile); }
    // With a null controller, a null host and a configuration left as it is, nothing reaches an
    // extension through this object. The test of the extension tab therefore brings a
    // WebKitManager of its own.
    const WebExtensionController *webExtensionController() const override { return nullptr; }
    void attachToExtensions(WebViewConfiguration &) const override {}
    WebExtensionHost *webExtensionHost() override { return nullptr; }
};

// The status is a parameter so that the missing page can be served as 404 with a normal HTML body:
// the engine then gets a document it can show together with an error status.
FixtureResponse html(const QByteArray &body, int status = 200)
{
    return {status, body, {{"Content-Type", "text/html; charset=utf-8"}}, 0, false};
}

} // namespace watchtest

using namespace watchtest;

// The server, profile, engine and hidden window are made once in initTestCase and shared. Each
// test builds a fresh view and service with makeGraph, starts an id with play, then polls service
// state and page state until they agree. The id also picks what the server does: the prefixes
// "missing", "consent" and "real" take their own branches in the /watch handler. Cookies and the
// server's request record last across tests, which is why each test plays ids of its own.
class YouTubeWatchWebViewTest : public QObject
{
    Q_OBJECT

private:
    // Holds the clips and the profile's data and cache folders. As a member it is removed with the
    // test object, which is after cleanupTestCase has deleted the profile using it.
    QTemporaryDir m_dir;
    // Owned through raw pointers and deleted in cleanupTestCase. They stay null if initTestCase
    // leaves early, and deleting null does nothing.
    QQmlEngine *m_engine = nullptr;
    HiddenWebWindow *m_window = nullptr;
    QQuickWebEngineProfile *m_profile = nullptr;
    FixtureServer m_server;
    QByteArray m_clip;
    // Empty when the long clip could not be made; the test that needs it then skips itself.
    QByteArray m_longClip;
    // Empty when the recorded response is not available. The /watch handler then answers "real"
    // ids with a hand-made response.
    QByteArray m_realResponse;
    ProfileWebKit m_webKit;
    // The service keeps a raw pointer to this view, so the view has to outlive it. Makers and
    // cleaners in this class reset the service first for that reason.
    std::unique_ptr<YouTubeWatchWebView> m_view;
    std::unique_ptr<YouTubePlayerService> m_service;
    FakeVideoClient m_client;

    // Replaces the view and the service, so a test starts with no document, no generation and no
    // container from the one before. The volume is set before anything plays, so a test can have
    // it in force from the first document on.
    void makeGraph(double volume = 1.0)
    {
        m_service.reset();
        m_view.reset();
        YouTubeWatchWebViewEnvironment environment;
        environment.engine = m_engine;
        environment.parkingHost = m_window->host();
        // Built for each graph from the port the server is listening on. The page gets the site's
        // real host name plus that port, and main passes the same host name to the engine's
        // loopback arguments.
        environment.siteOrigin = QUrl(QStringLiteral("https://www.youtube.com:%1").arg(m_server.port()));
        m_view = std::make_unique<YouTubeWatchWebView>(environment);
        m_service = std::make_unique<YouTubePlayerService>(&m_webKit, m_view.get(), [] { return false; },
                                                           std::chrono::seconds(20));
        m_service->setYoutubeClient(&m_client);
        m_service->setVolume(volume);
    }

    // Starts playback of a video that has only an id and a title. An empty startAt asks for no
    // position. The page loads afterwards, so a caller has to wait before it reads anything from
    // it.
    void play(const QString &id, std::optional<double> startAt = std::nullopt, bool cookieFree = false)
    {
        YouTubeVideo video;
        video.videoId = id;
        video.title = QStringLiteral("Fixture clip");
        m_service->play(video, cookieFree, startAt);
    }

    // Returns false on a timeout instead of failing, so that the caller can attach the page log.
    // When a second video is started in the same view, the service may still hold the state of the
    // first; the checks on pending and in-flight generations and on the occurrence's own
    // generation keep that from counting.
    bool waitPlaying(double atLeast = 0, int timeoutMs = 15000)
    {
        // Playing in the document now current, not in one before it.
        return waitUntil([&] {
            const WebPlaybackDocumentGeneration &g = m_view->documentGeneration();
            const auto &occurrence = m_service->currentPlaybackOccurrence();
            return !g.pendingGeneration && !g.inFlightGeneration && m_service->isPlaying() && occurrence
                   && occurrence->documentGeneration == g.currentGeneration && m_service->progress() >= atLeast;
        }, timeoutMs);
    }

    // Runs a function body in the page, so the text needs its own "return". No answer comes back
    // as an empty optional, which compares unequal to an expected value. Polling with it is
    // therefore possible while one document replaces another.
    std::optional<QJsonValue> evaluate(const QString &body)
    {
        // The script has 5 seconds and the surrounding wait 8, so the evaluation's own limit is
        // reached first and its result can still be collected.
        const auto raw = runSync(m_view->handle()->evaluateJavaScript(PlayerPageAdapter::awaitedScript(body), 0,
                                                                      std::chrono::seconds(5), Clock::system()),
                                 8000);
        return PlayerPageAdapter::awaitedValue(raw);
    }

    // What the page's media element went through, for a failure message.
    QString pageLog()
    {
        // The page part is turned into one string inside the page. If the page does not answer,
        // that part is empty and the message still carries the service's progress and playing
        // state.
        return evaluate(QStringLiteral("return JSON.stringify({log: window.fixtureLog,"
                                       " playError: window.fixture && window.fixture.playError});"))
                   .value_or(QJsonValue())
                   .toString()
               + QStringLiteral(" service %1 %2").arg(m_service->progress()).arg(m_service->isPlaying());
    }

    // Whether every seek of the page's media came after its first frame
    // (the engine's decoder can fail on one set before it) and one came.
    bool seeksWaitedForTheFirstFrame()
    {
        // Replays the log, in which the second word of a line is the event name. "loadstart,
        // loadeddata, seeking" gives true; "loadstart, seeking, loadeddata" gives false. A new
        // loadstart clears the frame mark, so a second load has to show its own first frame. A log
        // with no seek is false as well, which keeps the check from passing on nothing.
        return evaluate(QStringLiteral("var frame = false, ok = true, seeks = 0;"
                                       "window.fixtureLog.forEach(function (line) {"
                                       "  var name = line.split(' ')[1];"
                                       "  if (name === 'loadstart') { frame = false; }"
                                       "  if (name === 'loadeddata') { frame = true; }"
                                       "  if (name === 'seeking') { seeks += 1; ok = ok && frame; }"
                                       "});"
                                       "return ok && seeks > 0;"))
               == std::optional<QJsonValue>(true);
    }

    template<class T>
    T await(Task<T> task)
    {
        // Takes the task by move and blocks the test for at most 8 seconds while events go on
        // being handled.
        return runSync(std::move(task), 8000);
    }

    // With TAMRO_WATCH_SHOTS set, the window is shown for a moment and
    // grabbed into that folder (run under a display: the offscreen platform
    // draws no web content).
    void saveShot(const QString &name)
    {
        // Does nothing unless the variable is set and the view's item is in a window, so tests can
        // call it unconditionally.
        const QString folder = qEnvironmentVariable("TAMRO_WATCH_SHOTS");
        if (folder.isEmpty() || !m_view->item() || !m_view->item()->window())
            return;
        QDir().mkpath(folder);
        QQuickWindow *window = m_view->item()->window();
        // Remembered so that a window which was hidden is hidden again; the tests depend on the
        // hidden window staying hidden until they show it.
        const bool shown = window->isVisible();
        window->show();
        // Leaves time for frames to be drawn after the window appears, before the grab.
        spinFor(1500);
        window->grabWindow().save(QDir(folder).filePath(name));
        if (!shown)
            window->hide();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const auto clip = makeFixtureClip(m_dir.filePath(QStringLiteral("clip.webm")), kClipSeconds);
        // A skip here skips every test, which is right because each of them plays a clip.
        if (!clip)
            QSKIP("ffmpeg could not make the test clip");
        m_clip = *clip;
        // Unlike the short clip this one may be missing. It is 90 seconds long because a jump of
        // 30 seconds would run past the end of the 20-second clip.
        if (const auto longClip = makeFixtureClip(m_dir.filePath(QStringLiteral("long.webm")), 90))
            m_longClip = *longClip;
        const auto tls = makeLoopbackTls();
        QVERIFY2(tls, "openssl could not make a certificate");
        QVERIFY(m_server.listenTls(tls->server));
        // Read after listenTls, when the port is known. The handlers copy it to write absolute
        // Location headers.
        const QByteArray port = QByteArray::number(m_server.port());
        const auto real = realFixture(QStringLiteral("newpipe-stream-youtubestreamextractordefault-descriptionunboxing-3.json"));
        if (real)
            m_realResponse = *real;
        // The handler reads m_clip when a request comes in and answers by byte range, so the
        // engine can fetch the part of the file around a seek target.
        m_server.setHandler(QStringLiteral("/media/clip.webm"), [this](const RecordedRequest &request) {
            return byteRangeResponse(request, m_clip, "video/webm");
        });
        m_server.setHandler(QStringLiteral("/media/long.webm"), [this](const RecordedRequest &request) {
            return byteRangeResponse(request, m_longClip, "video/webm");
        });
        // Ids whose consent form has been posted, shared by /watch and /save. The shared pointer
        // keeps the set alive in both handlers after this method returns. For "consent1" the path
        // is: /watch redirects to /consent, the form posts to /save, /save adds the id and
        // redirects to /watch, which now finds it in the set and serves the player page.
        auto consented = std::make_shared<QSet<QByteArray>>();
        m_server.setHandler(QStringLiteral("/watch"), [this, port, consented](const RecordedRequest &request) {
            const QByteArray id = request.query.queryItemValue(QStringLiteral("v")).toUtf8();
            if (id.startsWith("missing"))
                return html("<html><body>not here</body></html>", 404);
            // The consent hop drops the query; the fragment stays with the redirect.
            if (id.startsWith("consent") && !consented->contains(id))
                return FixtureResponse{302, {}, {{"Location", "https://consent.youtube.com:" + port + "/consent?v=" + id}}, 0, false};
            // The tail of a "real" id, such as "-throwset", does not matter here; each such id
            // gets the same recorded response. Without a recording the request falls through to
            // the hand-made one below.
            if (id.startsWith("real") && !m_realResponse.isEmpty())
                return html(watchFixturePage(m_realResponse));
            return html(watchFixturePage(handMadePlayerResponse(id)));
        });
        // The id is carried on in a hidden field, because /save looks only at the posted body. The
        // page has exactly one form, which the consent test counts and submits.
        m_server.setHandler(QStringLiteral("/consent"), [](const RecordedRequest &request) {
            const QByteArray id = request.query.queryItemValue(QStringLiteral("v")).toUtf8();
            return html("<html><body style='background:#fff'><h1>Before you continue</h1>"
                        "<form method='POST' action='/save'><input type='hidden' name='v' value='" + id + "'>"
                        "<button>Accept all</button></form></body></html>");
        });
        // The body is a URL-encoded form, so QUrlQuery can parse it like a query string. The id
        // has to be in the set before the redirect is followed, or /watch would send the engine
        // back to the consent page.
        m_server.setHandler(QStringLiteral("/save"), [port, consented](const RecordedRequest &request) {
            const QByteArray id = QUrlQuery(QString::fromUtf8(request.body)).queryItemValue(QStringLiteral("v")).toUtf8();
            consented->insert(id);
            return FixtureResponse{302, {}, {{"Location", "https://www.youtube.com:" + port + "/watch?v=" + id}}, 0, false};
        });
        // One profile on disk for the whole run. What a page stores in it is still there for a
        // later view, and the cookie test relies on that.
        m_profile = createPersistentWebProfile({m_dir.filePath(QStringLiteral("data")), m_dir.filePath(QStringLiteral("cache"))});
        m_webKit.profile = m_profile;
        m_engine = new QQmlEngine;
        m_window = new HiddenWebWindow;
        m_window->resize(640, 360);
    }

    // Runs after each test, also after one that left early on a failed check, so no page goes on
    // playing into the next test.
    void cleanup()
    {
        m_service.reset();
        m_view.reset();
    }

    void cleanupTestCase()
    {
        // The view was given the engine and the window's host item, so it has to be gone before
        // either is deleted.
        cleanup();
        delete m_window;
        delete m_engine;
        // Last, because web content made on a profile must not outlive it.
        delete m_profile;
    }

    void playReportsTheClipUnderItsGeneration()
    {
        makeGraph();
        play(QStringLiteral("clip1"));
        QVERIFY(m_view->hasWebView());
        // Waits for the duration as well as for playing, since the checks below compare it with
        // the clip's length.
        QVERIFY(waitUntil([&] { return m_service->isPlaying() && m_service->duration() > 0; }, 15000));
        const quint64 generation = m_view->documentGeneration().currentGeneration;
        QVERIFY(m_service->currentPlaybackOccurrence());
        QCOMPARE(m_service->currentPlaybackOccurrence()->documentGeneration, generation);
        // The encoded file need not be exactly 20 seconds long, so half a second either way is
        // accepted.
        QVERIFY(qAbs(m_service->duration() - kClipSeconds) < 0.5);
        QVERIFY(!m_service->isPlaybackLoading());
        // The picture moves while the service reports playing.
        const double before = m_service->progress();
        QVERIFY(waitUntil([&] { return m_service->progress() > before + 0.5; }, 5000));
        // Only the video shows: the page around it is hidden.
        QCOMPARE(evaluate(QStringLiteral("return getComputedStyle(document.getElementById('page-chrome')).visibility;")),
                 std::optional<QJsonValue>(QStringLiteral("hidden")));
        // Marked on the next animation frames, which only a shown window draws.
        m_window->show();
        QVERIFY(waitUntil([&] {
            return evaluate(QStringLiteral("return document.getElementById('clip').classList.contains('tamro-visible');"))
                   == std::optional<QJsonValue>(true);
        }, 10000));
        saveShot(QStringLiteral("watch-playing.png"));
        // Skipped in an ordinary run: without drawn web content both grabs would be equal and the
        // comparison would fail.
        if (!qEnvironmentVariableIsEmpty("TAMRO_WATCH_SHOTS")) {
            // On a display: the picture itself moves.
            const QImage first = m_window->grabWindow();
            spinFor(600);
            QVERIFY(first != m_window->grabWindow());
        }
        // The hidden window is shared, so it is put back as the other tests expect it.
        m_window->hide();
        // A reload: the old document's reports no longer count from its start on.
        m_view->reloadVideo(QStringLiteral("clip1"), std::nullopt);
        // Checked with no wait in between. The old generation must stop counting within the reload
        // call itself, not when the new document arrives.
        QVERIFY(!m_view->documents().admitsGeneration(generation));
        // Asks for equality with the current generation, not just for a new one, so an occurrence
        // left over from the first document cannot satisfy the wait.
        QVERIFY(waitUntil([&] { return m_view->documentGeneration().currentGeneration > generation
                                       && m_service->currentPlaybackOccurrence()
                                       && m_service->currentPlaybackOccurrence()->documentGeneration
                                              == m_view->documentGeneration().currentGeneration; },
                          15000));
    }

    void seeksLandThroughTheBootstrapAndAfterTheRendererDies()
    {
        makeGraph();
        play(QStringLiteral("clip2"), 4.0);
        // Progress of 4 could in the end also be reached by playing from zero. That a seek really
        // took place is shown by seeksWaitedForTheFirstFrame below, which is false when the log
        // has none.
        QVERIFY2(waitPlaying(4.0), qPrintable(pageLog()));
        // It plays on from there: a seek during the start leaves no stopped element.
        QVERIFY2(waitUntil([&] { return m_service->isPlaying() && m_service->progress() >= 5.0; }, 5000), qPrintable(pageLog()));
        QVERIFY2(seeksWaitedForTheFirstFrame(), qPrintable(pageLog()));
        const double before = m_service->progress();
        const quint64 generation = m_view->documentGeneration().currentGeneration;
        const qint64 pid = m_view->handle()->renderProcessPid();
        // Must hold before the signal is sent: kill with a pid of 0 would signal the test's own
        // process group.
        QVERIFY(pid > 0);
        ::kill(pid_t(pid), SIGKILL);
        // The generation is the first sign of recovery. Only after it has moved on can playing and
        // progress be taken as the new document's.
        QVERIFY(waitUntil([&] { return m_view->documentGeneration().currentGeneration > generation; }, 10000));
        // It plays on from where it was, in a new document.
        QVERIFY(waitUntil([&] { return m_service->isPlaying() && m_service->currentPlaybackOccurrence()
                                       && m_service->currentPlaybackOccurrence()->documentGeneration > generation; },
                          25000));
        // The position may lie slightly before the old one or somewhat after it. With 5.2 seconds
        // before the kill, 4.2 up to just under 7.7 is accepted, while a restart from zero lies
        // far below that.
        QVERIFY2(waitUntil([&] { return m_service->progress() >= before - 1.0 && m_service->progress() < before + 2.5; }, 2000),
                 qPrintable(pageLog()));
        // A new base line, so that the next wait proves movement after the recovery and not just a
        // restored number.
        const double resumed = m_service->progress();
        QVERIFY2(waitUntil([&] { return m_service->isPlaying() && m_service->progress() >= resumed + 1.0; }, 5000),
                 qPrintable(pageLog()));
        // Reads the log of the new document, so this covers the seek that restored the position
        // and not the one made at the start.
        QVERIFY2(seeksWaitedForTheFirstFrame(), qPrintable(pageLog()));
        if (!qEnvironmentVariableIsEmpty("TAMRO_WATCH_SHOTS"))
            qInfo("after recovery at %.2f s", m_service->progress());
        saveShot(QStringLiteral("watch-after-recovery.png"));
    }

    void aSeekDuringAnAdLandsAfterIt()
    {
        makeGraph();
        play(QStringLiteral("clip3-ad"), 5.0);
        QVERIFY(waitUntil([&] { return m_service->isShowingAd(); }, 10000));
        // The requested 5 seconds must not be applied to the ad: while it shows, the reported
        // progress stays below 4.
        QVERIFY(m_service->progress() < 4.0);
        // The conditions are tested together, in one poll. The ad's own playback cannot pass for
        // the video's, because isShowingAd has to be false at the same moment.
        QVERIFY2(waitUntil([&] { return !m_service->isShowingAd() && m_service->isPlaying() && m_service->progress() >= 5.0; },
                           10000),
                 qPrintable(pageLog()));
        // One second beyond the landing point shows that the video goes on and has not stopped at
        // the frame it was set to.
        QVERIFY2(waitUntil([&] { return m_service->isPlaying() && m_service->progress() >= 6.0; }, 5000), qPrintable(pageLog()));
        QVERIFY2(seeksWaitedForTheFirstFrame(), qPrintable(pageLog()));
    }

    void missedSeeksExhaustOnce()
    {
        makeGraph();
        play(QStringLiteral("clip4-noseek"));
        QVERIFY(waitPlaying());
        const quint64 generation = m_view->documentGeneration().currentGeneration;
        // Goes straight to the view, past the service, on a page that counts the seeks it ignores.
        m_view->seekWithRecovery(6.0);
        // The target is recorded under the document's generation before the call returns, so the
        // wait below cannot succeed merely because nothing has been registered yet.
        QVERIFY(m_view->documents().pendingSeekTarget(generation));
        // Four tries, each setting the time twice, then the seek is given up.
        QVERIFY(waitUntil([&] { return !m_view->documents().pendingSeekTarget(generation); }, 12000));
        // Four tries with two settings each make 4 x 2 = 8.
        const int ignored = evaluate(QStringLiteral("return window.fixture.ignoredSeeks;"))->toInt();
        QVERIFY2(ignored >= 8, qPrintable(QString::number(ignored)));
        // After the seek is given up, the count has to stand still for a second and a half; a
        // further try would raise it.
        spinFor(1500);
        QCOMPARE(evaluate(QStringLiteral("return window.fixture.ignoredSeeks;"))->toInt(), ignored);
    }

    void volumeQualityAndEndCommands()
    {
        // A volume that is neither 0 nor 1, so the page's attempt to set 1 is visible if it gets
        // through.
        makeGraph(0.35);
        play(QStringLiteral("clip5-autonav"));
        QVERIFY(waitPlaying());
        // The page cannot raise or unmute against the app's volume.
        QCOMPARE(evaluate(QStringLiteral("var v = document.getElementById('clip'); v.volume = 1; v.muted = true; "
                                         "return v.volume + ',' + v.muted;")),
                 std::optional<QJsonValue>(QStringLiteral("0.35,false")));
        QCOMPARE(evaluate(QStringLiteral("return window.fixture.autonavClicked === true;")),
                 std::optional<QJsonValue>(true));
        // The app's volume runs from 0 to 1, the page player's from 0 to 100. 1.7 is held at 100,
        // -0.2 becomes 0 and mutes, and 0.505 gives 50.5, rounded to 51. Not-a-number comes right
        // after the muted row on purpose of order: expecting "100,false" there shows that it sets
        // full volume and lifts the mute instead of leaving the last state.
        const QList<std::pair<double, QString>> volumes{
            {1.7, QStringLiteral("100,false")},
            {-0.2, QStringLiteral("0,true")},
            {std::numeric_limits<double>::quiet_NaN(), QStringLiteral("100,false")},
            {0.505, QStringLiteral("51,false")},
        };
        for (const auto &[volume, expected] : volumes) {
            m_view->setVolume(volume);
            QVERIFY2(waitUntil([&] {
                         return evaluate(QStringLiteral("return window.fixture.volume + ',' + window.fixture.muted;"))
                                == std::optional<QJsonValue>(expected);
                     }, 10000),
                     qPrintable(QString::number(volume)));
        }
        // Both kinds of quotation mark are in the label, so it arrives whole only if it is escaped
        // when put into a script. The page's record holds it twice, hence the label joined to
        // itself in the expected text.
        const QString label = QStringLiteral("it's \"hd\"");
        m_view->setQualityLevel(label);
        QVERIFY(waitUntil([&] {
            return evaluate(QStringLiteral("return window.fixture.quality && window.fixture.quality.join('|');"))
                   == std::optional<QJsonValue>(label + u'|' + label);
        }, 10000));
        // The order is part of the comparison.
        QCOMPARE(await(m_view->availableQualityLevels()), (QStringList{QStringLiteral("hd720"), QStringLiteral("medium"),
                                                                      QStringLiteral("auto")}));
        // The page's own events re-arm the report (a stall's "playing" on a
        // busy machine clears the mark again): what is read is that the mark
        // was set, by no end of the clip.
        QCOMPARE(evaluate(QStringLiteral(
                     "var clip = document.getElementById('clip'), reported = clip.__tamroEndedReported;"
                     "Object.defineProperty(clip, '__tamroEndedReported', {configurable: true,"
                     " get: function () { return reported; },"
                     " set: function (value) { if (value === true && !clip.ended) { window.fixture.endMarked = true; }"
                     " reported = value; }});"
                     "return clip.ended;")),
                 std::optional<QJsonValue>(false));
        // Called while the clip is still running. The property installed just above notes only a
        // true that is written while clip.ended is false, so the clip's natural end cannot be
        // taken for this mark.
        m_view->markCurrentPlaybackOccurrenceEnded();
        // A stall and its end, after the mark.
        QCOMPARE(evaluate(QStringLiteral("var clip = document.getElementById('clip');"
                                         "clip.dispatchEvent(new Event('waiting')); clip.dispatchEvent(new Event('playing'));"
                                         "return clip.__tamroEndedReported;")),
                 std::optional<QJsonValue>(false));
        // endMarked is read instead of the flag itself: once set it stays, while the flag goes
        // back to false with the next "playing" event.
        QVERIFY(waitUntil([&] {
            return evaluate(QStringLiteral("return window.fixture.endMarked === true;")) == std::optional<QJsonValue>(true);
        }, 10000));
    }

    void pageReadsFollowThePlayerResponse()
    {
        makeGraph();
        play(QStringLiteral("clip6"));
        QVERIFY(waitPlaying());
        const QList<YouTubeCaptionTrack> tracks = await(m_view->availableCaptionTracks());
        QStringList seen;
        // Code and name are joined into one string, so that order, number and both fields are
        // compared in a single step.
        for (const YouTubeCaptionTrack &track : tracks)
            seen << track.languageCode + u'=' + track.displayName;
        // The first of a repeated code wins; each name form reads.
        QCOMPARE(seen, (QStringList{QStringLiteral(".en=English"), QStringLiteral(".de=Deutsch"),
                                    QStringLiteral("fr=French"), QStringLiteral("it=it")}));
        QCOMPARE(await(m_view->storyboardSpec(QStringLiteral("clip6"))).value_or(QString()),
                 QStringLiteral("https://i.example/sb/clip6/$N.jpg|48#27#100#10#10#0#default"));
        // The read is bound to the id it is given. Asking for another video gives nothing, rather
        // than the storyboard of the one that is loaded.
        QCOMPARE(await(m_view->storyboardSpec(QStringLiteral("another"))), std::nullopt);
        // The code has the same form as in the track list, with the leading full stop, so the two
        // can be matched directly.
        QCOMPARE(await(m_view->currentCaptionLanguageCode()), std::optional<QString>(QStringLiteral(".en")));
    }

    void pageReadsOfARecordedPlayerResponse()
    {
        TAMRO_REAL_FIXTURE_OR_SKIP(recorded, QStringLiteral("newpipe-stream-youtubestreamextractordefault-descriptionunboxing-3.json"));
        const QJsonObject response = QJsonDocument::fromJson(recorded).object();
        // The page is opened as "real1", but the response it carries names the video by its
        // recorded id. The two storyboard reads at the end depend on this difference.
        const QString recordedId = response.value(QStringLiteral("videoDetails")).toObject().value(QStringLiteral("videoId")).toString();
        const QString spec = response.value(QStringLiteral("storyboards")).toObject()
                                 .value(QStringLiteral("playerStoryboardSpecRenderer")).toObject()
                                 .value(QStringLiteral("spec")).toString();
        makeGraph();
        play(QStringLiteral("real1"));
        QVERIFY(waitPlaying());
        const QList<YouTubeCaptionTrack> tracks = await(m_view->availableCaptionTracks());
        // Also guards the calls to first() below, which need a list that is not empty.
        QCOMPARE(tracks.size(), 1);
        QCOMPARE(tracks.first().languageCode, QStringLiteral("a.en"));
        QCOMPARE(tracks.first().displayName, QStringLiteral("English (auto-generated)"));
        QCOMPARE(await(m_view->storyboardSpec(recordedId)), std::optional<QString>(spec));
        // The id in the address is not enough: the spec is matched against the id inside the
        // player response.
        QCOMPARE(await(m_view->storyboardSpec(QStringLiteral("real1"))), std::nullopt);
    }

    // The video bar's captions menu and quality call on the recorded player
    // response, whose one track is "a.en" (language "en").
    void barCaptionScriptsOnARecordedResponse_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("code");
        // The caption calls expected on the page's player, in order. The calls that only read are
        // filtered out by the test.
        QTest::addColumn<QStringList>("calls");
        // The recorded track object, passed whole.
        const QString track = QStringLiteral("TRACK");
        // An empty code means captions off: the track is cleared first and the module unloaded
        // after it.
        QTest::newRow("off") << "real-off" << "" << QStringList{"setOption(captions,track,{})", "unloadModule(captions)"};
        // "en" and, in the next row, "a.en" lead to the same track, which is handed over as the
        // whole object and not as a bare code.
        QTest::newRow("by language") << "real-en" << "en" << QStringList{"loadModule(captions)", track};
        QTest::newRow("by vssId") << "real-aen" << "a.en" << QStringList{"loadModule(captions)", track};
        // No track matches, so the code itself is sent. One with a full stop goes out as a vssId,
        // one without, as in the next row, as a languageCode.
        QTest::newRow("unknown with a full stop") << "real-xy" << "x.y"
                                                  << QStringList{"loadModule(captions)", "setOption(captions,track,{\"vssId\":\"x.y\"})"};
        QTest::newRow("unknown without") << "real-zz" << "zz"
                                         << QStringList{"loadModule(captions)", "setOption(captions,track,{\"languageCode\":\"zz\"})"};
        // The call with the whole track is recorded and then throws, so a second try with only the
        // language code has to follow.
        QTest::newRow("setOption throws") << "real-set-throwset" << "en"
                                          << QStringList{"loadModule(captions)", track,
                                                         "setOption(captions,track,{\"languageCode\":\"en\"})"};
        // The expected calls equal those of "by vssId": a failing getOption does not keep the
        // track from being found.
        QTest::newRow("getOption throws") << "real-get-throwget" << "a.en" << QStringList{"loadModule(captions)", track};
    }
    void barCaptionScriptsOnARecordedResponse()
    {
        QFETCH(QString, id);
        QFETCH(QString, code);
        QFETCH(QStringList, calls);
        // Has to come before play. Without the recording the server would send a hand-made
        // response with other tracks, and the expected calls would not fit. The variable itself is
        // not used.
        TAMRO_REAL_FIXTURE_OR_SKIP(recorded, QStringLiteral("newpipe-stream-youtubestreamextractordefault-descriptionunboxing-3.json"));
        Q_UNUSED(recorded);
        makeGraph();
        VideoPlayerBarServices services;
        services.player = m_service.get();
        VideoPlayerBarModel bar(services, false);
        play(id);
        QVERIFY(waitPlaying());
        // Empties the record after the start, so that calls the page received while loading are
        // not mixed with those of the menu.
        QVERIFY(evaluate(QStringLiteral("window.fixture.calls = []; return true;")));
        bar.chooseCaption(code);
        QString seen;
        const bool arrived = waitUntil([&] {
            // Asks for the whole list anew at each poll, keeping only the calls that change
            // captions.
            const auto answer = evaluate(QStringLiteral("return JSON.stringify(window.fixture.calls.filter(function (c) { "
                                                        "return /^(setOption|loadModule|unloadModule)/.test(c); }));"));
            seen = answer ? answer->toString() : QString();
            return seen.count(u"(") >= calls.size();
        }, 3000);
        QVERIFY2(arrived, qPrintable(seen));
        const QJsonArray got = QJsonDocument::fromJson(seen.toUtf8()).array();
        // Compared before the loop, so a surplus call fails the test too and not only a missing
        // one.
        QCOMPARE(got.size(), calls.size());
        for (qsizetype i = 0; i < calls.size(); ++i) {
            const QString call = got.at(i).toString();
            // The recorded track has more fields than matter here, so only the start of the call
            // and the two codes are checked, in place of the full text.
            if (calls.at(i) == u"TRACK")
                QVERIFY2(call.startsWith(QStringLiteral("setOption(captions,track,{"))
                             && call.contains(QStringLiteral("\"vssId\":\"a.en\""))
                             && call.contains(QStringLiteral("\"languageCode\":\"en\"")),
                         qPrintable(seen));
            else
                QCOMPARE(call, calls.at(i));
        }
    }

    void barQualityArrivesIntactAndPauseStopsTheClip()
    {
        makeGraph();
        VideoPlayerBarServices services;
        services.player = m_service.get();
        VideoPlayerBarModel bar(services, false);
        play(QStringLiteral("clip-bar"));
        QVERIFY(waitPlaying(1.0));
        // Put unescaped between single quotes in a script, this label would end the string and the
        // rest would run as code. It must reach the page as plain text.
        const QString label = QStringLiteral("hd720');x=('");
        bar.chooseQuality(label);
        QVERIFY(waitUntil([&] {
            return evaluate(QStringLiteral("return window.fixture.quality && window.fixture.quality.join('|');"))
                   == std::optional<QJsonValue>(label + u'|' + label);
        }, 10000));
        // The service remembers the choice in the same unaltered form in which the page got it.
        QCOMPARE(m_service->userPinnedQuality(), std::optional<QString>(label));
        // The user's pause: the page's video stops and so does the time label,
        // once the page's report of where it stopped has come in (the
        // service stops playing at the request, before that report). The
        // report carries the stopped video's own time: a time reported
        // before it may lie within any margin of that.
        bar.playPause();
        // Null while the page's clip still runs and a number once it has paused, so isDouble tells
        // the two apart. The value is kept for the last check of this test.
        std::optional<QJsonValue> pausedAt;
        QVERIFY(waitUntil([&] {
            pausedAt = evaluate(QStringLiteral("var clip = document.getElementById('clip');"
                                               "return clip.paused ? clip.currentTime : null;"));
            return pausedAt && pausedAt->isDouble() && !m_service->isPlaying()
                   && m_service->progress() == pausedAt->toDouble();
        }, 10000));
        const QString stopped = bar.elapsedText();
        // Longer than one second of playback, so a clock that is still running has time to move.
        spinFor(1200);
        QCOMPARE(bar.elapsedText(), stopped);
        // Exact equality is meant: a paused element keeps its current time unchanged.
        QCOMPARE(evaluate(QStringLiteral("return document.getElementById('clip').currentTime;")), pausedAt);
    }

    // "Forward 30 seconds" on a 90-second clip moves the page's video by 30.
    void barForwardMovesThePageByThirty()
    {
        if (m_longClip.isEmpty())
            QSKIP("ffmpeg could not make the long clip");
        makeGraph();
        VideoPlayerBarServices services;
        services.player = m_service.get();
        VideoPlayerBarModel bar(services, false);
        play(QStringLiteral("clip-long"));
        QVERIFY(waitPlaying(1.0));
        // Taken from the media element and not from the service's progress, which is a report and
        // may lag behind it.
        const auto before = evaluate(QStringLiteral("return document.getElementById('clip').currentTime;"));
        QVERIFY(before);
        bar.seekForward();
        double after = 0;
        QVERIFY2(waitUntil([&] {
                     const auto now = evaluate(QStringLiteral("return document.getElementById('clip').currentTime;"));
                     after = now ? now->toDouble() : 0;
                     // One second of slack below 30 and three above allow for the clip playing on
                     // between the readings. From 1.2 seconds the landing has to be at 30.2 or
                     // later and before 34.2.
                     return after >= before->toDouble() + 29;
                 }, 5000),
                 qPrintable(QStringLiteral("%1 -> %2").arg(before->toDouble()).arg(after)));
        QVERIFY(after < before->toDouble() + 33);
    }

    void theConsentHopAndAMissingPage()
    {
        makeGraph();
        play(QStringLiteral("consent1"));
        QVERIFY(waitUntil([&] { return m_view->documentGeneration().committedIntermediaryGeneration.has_value(); }, 15000));
        // While the consent page stands in for the video, its load still counts as in flight, so
        // the optional has a value here. The same number is expected again once the video plays.
        const quint64 generation = *m_view->documentGeneration().inFlightGeneration;
        // Finished: the consent page shows in the video's place, usable.
        QVERIFY(waitUntil([&] {
            return evaluate(QStringLiteral("return document.forms.length === 1 && !document.getElementById('tamro-yt-blackout') "
                                           "&& !document.getElementById('tamro-yt-video-style');"))
                   == std::optional<QJsonValue>(true);
        }, 10000));
        saveShot(QStringLiteral("watch-consent.png"));
        // The answer is ignored, because submitting navigates away and the page may be gone before
        // it can reply.
        evaluate(QStringLiteral("document.forms[0].submit(); return true;"));
        // Posted, sent back without the key, rebound under the same generation.
        QVERIFY(waitUntil([&] { return m_view->documents().admitsGeneration(generation) && m_service->isPlaying(); }, 15000));

        play(QStringLiteral("missing1"), 5.0);
        QVERIFY(waitUntil([&] { return m_service->pendingPausedIdentityReloadVideoId() == QStringLiteral("missing1"); }, 15000));
        // The start position of the failed load is not lost: it is kept with the id as the place
        // to resume.
        QCOMPARE(m_service->pendingPausedIdentityReloadResumeAt(), std::optional<double>(5.0));
        // After the failure nothing is left loading and no video counts as loaded, so the
        // remembered id is the one trace of the request.
        QVERIFY(!m_view->documentGeneration().inFlightGeneration);
        QVERIFY(!m_view->currentVideoId());
    }

    // Inline, then the floating window, then inline again: the same
    // document throughout (no second load), its timers and its sound going
    // on in each window.
    void poppingOutAndDockingKeepsThePage()
    {
        makeGraph();
        QQuickWindow inlineWindow;
        inlineWindow.resize(640, 360);
        // The containers are declared after their windows and so are destroyed before them, which
        // keeps a window from deleting an item that lives on the stack.
        QQuickItem inlineContainer(inlineWindow.contentItem());
        inlineContainer.setSize({640, 360});
        inlineWindow.show();
        QQuickWindow floating;
        floating.setObjectName(QStringLiteral("youtubeContent.videoWindow"));
        floating.resize(640, 360);
        QQuickItem floatingContainer(floating.contentItem());
        floatingContainer.setSize({640, 360});

        const QString id = QStringLiteral("clip9-surfaces");
        play(id);
        // The test does the moving itself, in the role of the user interface: the service's calls
        // change the surface location, and this call puts the item into a container.
        m_view->ensureInHierarchy(&inlineContainer, id, id);
        QVERIFY(waitPlaying(1.0));
        // The counter lives in the page's window object. A reload would lose it, so its steady
        // growth shows that the document stayed the same.
        QVERIFY(evaluate(QStringLiteral("window.__ticks = 0; setInterval(function () { window.__ticks++; }, 50); return 1;")));
        const quint64 generation = m_view->documentGeneration().currentGeneration;
        // Number of page loads so far, compared at the end with the number after both moves.
        const qsizetype loads = m_server.requestsTo(QStringLiteral("/watch")).size();
        // No answer gives -1, which can never look like progress against an earlier count.
        const auto ticks = [&] { return evaluate(QStringLiteral("return window.__ticks;")).value_or(QJsonValue(-1)).toInt(); };
        const auto sounding = [&] {
            // A readyState of 3 or more means there is data beyond the current frame, so an
            // element that has run dry does not count as sounding even though it is not paused.
            return evaluate(QStringLiteral("var v = document.getElementById('clip'); "
                                           "return !v.paused && !v.muted && v.volume > 0 && v.readyState >= 3;"))
                   == std::optional<QJsonValue>(true);
        };
        // Time and the page's own counter go on, and the sound plays.
        // Read together, once: a stall under load takes the sound away for a
        // moment, and a second reading may fall in it.
        const auto goesOn = [&](const char *where) {
            // At one tick each 50 ms, 0.8 seconds of progress come with about 16 ticks. More than
            // 10 are asked for, which leaves room for late timers.
            const double progress = m_service->progress();
            const int counted = ticks();
            const bool went = waitUntil([&] {
                return m_service->progress() > progress + 0.8 && ticks() > counted + 10 && m_service->isPlaying()
                       && sounding();
            }, 15000);
            // Names the window it happened in and gives both pairs of numbers, which the caller's
            // bare check would not show.
            if (!went)
                qWarning("%s: progress %.2f -> %.2f, ticks %d -> %d, playing %d", where, progress, m_service->progress(),
                         counted, ticks(), m_service->isPlaying());
            return went;
        };
        QVERIFY(goesOn("inline"));

        m_service->popOutToWindow();
        QCOMPARE(m_service->surfaceLocation(), YouTubePlayerService::SurfaceLocation::floating);
        floating.show();
        m_view->ensureInHierarchy(&floatingContainer, id, id);
        // Read right after the call: the item changes window at once, not with a later event.
        QCOMPARE(m_view->item()->window(), &floating);
        QCOMPARE(m_view->currentContainer(), &floatingContainer);
        QVERIFY(goesOn("floating"));
        // On a display the window shows the page (the offscreen platform
        // draws no web content).
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            spinFor(500);
            const QImage shot = floating.grabWindow();
            QVERIFY(!shot.isNull());
            // The top left pixel is compared with every seventh pixel in both directions. One that
            // differs is enough and ends both loops.
            const QRgb first = shot.pixel(0, 0);
            bool varied = false;
            for (int y = 0; y < shot.height() && !varied; y += 7)
                for (int x = 0; x < shot.width() && !varied; x += 7)
                    varied = shot.pixel(x, y) != first;
            QVERIFY2(varied, "the floating window's grab is one colour");
        }
        if (!qEnvironmentVariableIsEmpty("TAMRO_WATCH_SHOTS")) {
            QDir().mkpath(qEnvironmentVariable("TAMRO_WATCH_SHOTS"));
            floating.grabWindow().save(QDir(qEnvironmentVariable("TAMRO_WATCH_SHOTS")).filePath(QStringLiteral("watch-floating.png")));
        }

        m_service->dockInline();
        QCOMPARE(m_service->surfaceLocation(), YouTubePlayerService::SurfaceLocation::inline_);
        // The item moves back before the floating window is hidden, so the view does not sit in a
        // hidden window in between.
        m_view->ensureInHierarchy(&inlineContainer, id, id);
        floating.hide();
        QCOMPARE(m_view->item()->window(), &inlineWindow);
        QVERIFY(goesOn("docked"));

        // The same generation and an unchanged number of /watch requests together prove that
        // neither move loaded the page again.
        QCOMPARE(m_view->documentGeneration().currentGeneration, generation);
        QCOMPARE(m_server.requestsTo(QStringLiteral("/watch")).size(), loads);
        // Takes the view down while the containers and windows, which are local to this test,
        // still exist.
        m_view->tearDown();
    }

    void theExtensionTabFollowsTheView()
    {
        // The real web data store manager and its extension host, on this profile.
        QTemporaryDir dir;
        // These helpers are declared ahead of the manager that uses them and so outlive it when
        // the test ends.
        QSettings settings(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
        InMemorySecretItemStore box;
        CookiePersistence persistence(box, settings, Clock::system(), AuthCookieDomains{},
                                      dir.filePath(QStringLiteral("cookies.dat")));
        WebEngineDataStore store(*m_profile, dir.filePath(QStringLiteral("data")), Clock::system());
        // The factory below holds this variable by reference and reads it only when it runs. It is
        // assigned after the manager has been built, so the factory must not be called before
        // that.
        WebKitManager *manager = nullptr;
        TamroWebExtensionHost *host = nullptr;
        QStringList notices;
        WebKitManager::Options options;
        options.restoresCookies = false;
        options.loadsExtensions = false;
        options.profile = m_profile;
        options.makeExtensionHost = [&]() -> std::unique_ptr<WebExtensionHost> {
            auto made = std::make_unique<TamroWebExtensionHost>(manager->webExtensionController());
            // The raw pointer only looks on; ownership goes to the caller with the return.
            host = made.get();
            // The host is sender and context object in one, so the connection ends with it. Each
            // change is noted as the decimal text of its bit set.
            QObject::connect(made.get(), &TamroWebExtensionHost::tabPropertiesChanged, made.get(),
                             [&notices](WebExtensionHostedWebViewRole, unsigned properties) {
                                 notices << QString::number(properties);
                             });
            return made;
        };
        auto owned = std::make_unique<WebKitManager>(store, persistence.writeQueue(), persistence.restorePolicy(), nullptr,
                                                     Clock::system(), options);
        manager = owned.get();
        WebKitManagerAccess access(manager);

        makeGraph();
        // Asks for the view through this test's own manager before play is called, so that it is
        // registered with the real extension host.
        m_view->getWebView(&access, m_service.get(), false);
        QVERIFY(host);
        TamroWebExtensionTab *tab = host->tab(m_view->item());
        QVERIFY(tab);
        QCOMPARE(tab->role, WebExtensionHostedWebViewRole::youtubeWatch);
        QQuickItem container;
        container.setParentItem(m_window->host());
        m_view->ensureInHierarchy(&container, std::nullopt, std::nullopt);
        // Being placed in a container is what makes the tab the active one here; it was registered
        // before that.
        QCOMPARE(host->activeTab(), tab);
        play(QStringLiteral("clip8"));
        QVERIFY(waitPlaying());
        // Loading, title and URL changed after the finished load.
        QVERIFY2(waitUntil([&] { return notices.contains(QStringLiteral("386")); }, 10000), qPrintable(notices.join(u',')));
        m_view->tearDown();
        QVERIFY(!host->hasRegisteredTabs());
        // A view dropped without a tear-down takes its tab with it.
        m_view->getWebView(&access, m_service.get(), false);
        QVERIFY(host->hasRegisteredTabs());
        // Again the service goes before the view it points to. Both are gone before the local
        // manager and host are destroyed.
        m_service.reset();
        m_view.reset();
        QVERIFY(!host->hasRegisteredTabs());
    }

    void wheelOverTheVideoScrollsThePageAroundIt()
    {
        makeGraph();
        QQmlComponent component(m_engine);
        // The content is 3000 high in a viewport of 360, so there is room to scroll, and it starts
        // at the top.
        component.setData("import QtQuick\nFlickable { width: 640; height: 360; contentHeight: 3000; "
                          "Item { id: slot; objectName: 'slot'; width: 640; height: 360 } }",
                          QUrl());
        std::unique_ptr<QObject> made(component.create());
        auto *flickable = qobject_cast<QQuickItem *>(made.get());
        // If the QML does not compile, create gives null and so does the cast; the error text then
        // becomes the failure message.
        QVERIFY2(flickable, qPrintable(component.errorString()));
        // Sets only the visual parent. The object still belongs to the unique pointer, so the
        // reset below really deletes it.
        flickable->setParentItem(m_window->host());
        auto *slot = flickable->findChild<QQuickItem *>(QStringLiteral("slot"));
        QVERIFY(slot);
        play(QStringLiteral("clip9"));
        QVERIFY(waitPlaying());
        m_view->ensureInHierarchy(slot, std::nullopt, std::nullopt);
        QQuickItem *forwarder = nullptr;
        for (QQuickItem *child : m_view->item()->childItems())
            if (qobject_cast<WatchScrollForwarder *>(child))
                forwarder = child;
        QVERIFY(forwarder);
        // The forwarder takes no mouse buttons, so clicks are left for the page beneath it.
        QCOMPARE(forwarder->acceptedMouseButtons(), Qt::NoButton);
        // A negative vertical delta scrolls down, which is the one direction open at the top of
        // the content.
        QWheelEvent wheel(QPointF(100, 100), QPointF(100, 100), QPoint(0, -240), QPoint(0, -240), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(forwarder, &wheel);
        QVERIFY(wheel.isAccepted());
        // A Flickable may animate its scrolling, so being in motion counts as well as having
        // moved.
        QVERIFY(waitUntil([&] { return flickable->property("contentY").toDouble() > 0
                                       || flickable->property("moving").toBool(); }, 2000));
        // A container that goes first parks the view in the hidden window.
        made.reset();
        QCOMPARE(m_view->item()->parentItem(), m_window->host());
        // The view has to forget the deleted container, or it would be left with a pointer to an
        // item that no longer exists.
        QCOMPARE(m_view->currentContainer(), nullptr);
    }

    void theCookieFreeStoreAndTearDown()
    {
        makeGraph();
        QQuickItem container;
        container.setParentItem(m_window->host());
        container.setSize(QSizeF(640, 360));
        play(QStringLiteral("clip7"));
        QVERIFY(waitPlaying());
        m_view->ensureInHierarchy(&container, std::nullopt, std::nullopt);
        QCOMPARE(m_view->item()->parentItem(), &container);
        // The Secure attribute needs a page served over TLS. The max-age makes it a lasting cookie
        // rather than one of the session.
        evaluate(QStringLiteral("document.cookie = 'kept=1; max-age=3600; path=/; Secure'; return true;"));
        const auto hasCookie = [&] {
            return evaluate(QStringLiteral("return document.cookie.indexOf('kept=1') >= 0;")) == std::optional<QJsonValue>(true);
        };
        QVERIFY(hasCookie());
        play(QStringLiteral("clip7b"), std::nullopt, true);
        QVERIFY(waitPlaying());
        QCOMPARE(m_view->usesCookieFreeDataStore(), std::optional<bool>(true));
        // Changing the data store must not take the view out of its place: it is still in the same
        // container.
        QCOMPARE(m_view->item()->parentItem(), &container);
        QVERIFY(!hasCookie());
        play(QStringLiteral("clip7c"), std::nullopt, false);
        QVERIFY(waitPlaying());
        // The cookie is back without being set again, so the first store was left alone while the
        // other was in use.
        QVERIFY(hasCookie());
        // The isolation settles: no frame stays scheduled after the page quiets
        // (a never-shown window draws no animation frames at all).
        m_window->show();
        spinFor(2000);
        QCOMPARE(evaluate(QStringLiteral("return window.__tamroYTExtraction.frameScheduled;")),
                 std::optional<QJsonValue>(false));
        const quint64 generation = m_view->documentGeneration().currentGeneration;
        m_window->hide();
        // Comes while the local container still exists. Afterwards the web view, the right of the
        // old generation to report and the remembered choice of store are all gone.
        m_view->tearDown();
        QVERIFY(!m_view->hasWebView());
        QVERIFY(!m_view->documents().admitsGeneration(generation));
        QCOMPARE(m_view->usesCookieFreeDataStore(), std::nullopt);
    }
};

int main(int argc, char *argv[])
{
    // Built first, because the engine takes its switches from the command line given to the
    // application. The names listed are the two hosts the fixture server redirects between.
    LoopbackEngineArguments engine(argc, argv, {"www.youtube.com", "consent.youtube.com"});
    // Qt requires this call before the application object is created.
    QtWebEngineQuick::initialize();
    QGuiApplication app(engine.argc(), engine.argv());
    YouTubeWatchWebViewTest test;
    // Gets the original arguments, so the test library does not have to parse the engine's
    // switches.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_youtubewatchwebview_web.moc"
