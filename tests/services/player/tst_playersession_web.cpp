// A saved playback session restored into a player driving the real player
// web view, on the fixture player page over loopback TLS with a 10 s Opus
// track: the first play loads the page and lands at the saved position.

#include "PlayerTestSupport.h"
#include "SilentOpusTrack.h"

#include "../webplayback/PlayerFixturePage.h"
#include "async/TestSupport.h"
#include "platform/web/HiddenWebWindow.h"
#include "platform/web/WebProfile.h"
#include "platform/web/WebViewHandle.h"
#include "services/images/TlsTestSupport.h"
#include "services/webplayback/AbsentPlayerWebView.h"
#include "services/webplayback/SingletonPlayerWebView.h"
#include "support/FixtureServer.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickWebEngineProfile>
#include <QTemporaryDir>
#include <QtTest>
#include <QtWebEngineQuick>

#include <cmath>

using namespace tamro;
using namespace tamro::test;
using namespace tamro::testing;

namespace sessionwebtest {

const QString kServiceHost = QStringLiteral("music.youtube.com");
const QString kVideo = QStringLiteral("opus10");

// The player as the session code runs it, with the web queue left alone
// (the fixture page has none) and no metadata or enrichment traffic.
class SessionPlayer final : public PlayerService
{
public:
    using PlayerService::PlayerService;
    using PlayerService::restoreQueueFromPersistence;
    using PlayerService::saveQueueForPersistence;

protected:
    void syncWebQueue() override {}
    void scheduleQueueEnrichmentIfNeeded(std::optional<Duration>) override {}
    Task<void> fetchSongMetadata(QString, MusicQueueMetadataOwner, bool) override { co_return; }
};

FixtureResponse html(const QByteArray &body, int status = 200)
{
    return {status, body, {{"Content-Type", "text/html; charset=utf-8"}}, 0, false};
}

// The fixture page, also recording every seek with the duration the medium
// knew at that moment.
QByteArray seekRecordingPage()
{
    QByteArray page = kPlayerFixturePage;
    page.replace("</body>", "<script>window.fixtureSeeks = []; document.getElementById('media').addEventListener("
                            "'seeking', function (e) { window.fixtureSeeks.push([e.target.currentTime, "
                            "e.target.duration, e.target.readyState]); });</script>\n</body>");
    return page;
}

// The track as a media server serves it: byte ranges honoured, so the
// engine can read the last page and know the track's length.
FixtureResponse trackResponse(const QByteArray &track, const RecordedRequest &request)
{
    const QList<QPair<QByteArray, QByteArray>> headers{{"Content-Type", "audio/ogg"}, {"Accept-Ranges", "bytes"}};
    const QByteArray range = request.header("range");
    if (!range.startsWith("bytes="))
        return {200, track, headers, 0, false};
    const QList<QByteArray> bounds = range.mid(6).split('-');
    const qsizetype first = bounds.value(0).toLongLong();
    const QByteArray lastText = bounds.value(1);
    const qsizetype last = lastText.isEmpty() ? track.size() - 1 : std::min(lastText.toLongLong(), qint64(track.size() - 1));
    if (first >= track.size() || first > last)
        return {416, {}, {{"Content-Range", "bytes */" + QByteArray::number(track.size())}}, 0, false};
    FixtureResponse partial{206, track.mid(first, last - first + 1), headers, 0, false};
    partial.headers.append({"Content-Range", "bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) + '/'
                                                 + QByteArray::number(track.size())});
    return partial;
}

} // namespace sessionwebtest

using namespace sessionwebtest;

class PlayerSessionWebTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QQmlEngine *m_engine = nullptr;
    HiddenWebWindow *m_window = nullptr;
    QQuickWebEngineProfile *m_profile = nullptr;
    FixtureServer m_server;
    bool m_watchMissing = false;

    QUrl origin() const
    {
        QUrl url;
        url.setScheme(QStringLiteral("https"));
        url.setHost(kServiceHost);
        url.setPort(m_server.port());
        return url;
    }

    // The session a previous run left: the track at 6.0 s of 10.
    static void saveSession(QSettings &prefs, QSettings &session)
    {
        AbsentPlayerWebView web;
        SessionPlayer writer(prefs, web);
        writer.queuePersistenceDefaults = &session;
        Song track = song(kVideo, QStringLiteral("Ten seconds"));
        track.duration = 10;
        writer.setQueue(QList<Song>{track});
        writer.setCurrentIndex(0);
        writer.setCurrentTrack(track);
        writer.setActivePlaybackQueueEntryID(writer.queueEntries().first().id);
        writer.setProgress(6.0);
        writer.setDuration(10);
        writer.saveQueueForPersistence(std::nullopt, false);
        session.sync();
    }

    struct Rig
    {
        TempSettings prefs;
        QSettings session{prefs.dir.filePath(QStringLiteral("playback-session.ini")), QSettings::IniFormat};
        std::unique_ptr<SingletonPlayerWebView> view;
        std::unique_ptr<SessionPlayer> player;
        // The view calls into the player until it goes.
        ~Rig() { view.reset(); }
    };

    std::unique_ptr<Rig> makeRig()
    {
        auto rig = std::make_unique<Rig>();
        saveSession(*rig->prefs.settings, rig->session);
        PlayerWebViewEnvironment environment;
        environment.engine = m_engine;
        environment.persistentProfile = m_profile;
        environment.parkingHost = m_window->host();
        environment.serviceOrigin = origin();
        // The first play is the first document.
        environment.suppressesHomePreload = true;
        rig->view = std::make_unique<SingletonPlayerWebView>(environment);
        rig->player = std::make_unique<SessionPlayer>(*rig->prefs.settings, *rig->view);
        rig->view->setPlayer(&rig->player->bridgePlayer(), &rig->player->webViewPlayer());
        SingletonPlayerWebView *view = rig->view.get();
        rig->player->currentWebPlaybackVideoId = [view] { return view->currentVideoId(); };
        rig->player->queuePersistenceDefaults = &rig->session;
        return rig;
    }

    std::optional<QString> evaluate(Rig &rig, const QString &script)
    {
        return runSync(rig.view->handle()->evaluateJavaScript(script, 0, std::chrono::seconds(5), Clock::system()),
                       8000);
    }

    // The page's medium: [currentTime, paused, duration].
    QJsonArray medium(Rig &rig)
    {
        const std::optional<QString> text = evaluate(
            rig, QStringLiteral("(function () { var v = document.getElementById('media'); "
                                "return v ? [v.currentTime, v.paused, v.duration || 0] : []; })()"));
        return QJsonDocument::fromJson(text.value_or(QString()).toUtf8()).array();
    }

    // Plays until the page plays within 1.5 s of 6.0 and the player says playing.
    void expectPlayingNearSix(Rig &rig)
    {
        const bool landed = QTest::qWaitFor(
            [&] {
                if (rig.player->state().kind() != PlaybackState::Kind::playing)
                    return false;
                const QJsonArray m = medium(rig);
                return m.size() == 3 && !m.at(1).toBool() && std::abs(m.at(0).toDouble() - 6.0) <= 1.5;
            },
            20000);
        QVERIFY2(landed, qPrintable(QStringLiteral("state %1, progress %2, medium %3")
                                        .arg(int(rig.player->state().kind()))
                                        .arg(rig.player->progress())
                                        .arg(QString::fromUtf8(QJsonDocument(medium(rig)).toJson(QJsonDocument::Compact)))));
        // Sought to the saved position, and only once the medium knew its length.
        const std::optional<QString> seeks = evaluate(rig, QStringLiteral("window.fixtureSeeks"));
        QVERIFY(seeks);
        const QJsonArray list = QJsonDocument::fromJson(seeks->toUtf8()).array();
        QVERIFY2(!list.isEmpty(), qPrintable(*seeks));
        for (const QJsonValue &seek : list) {
            // The decoder's pre-skip may lengthen the reported duration by a few milliseconds.
            QVERIFY2(seek.toArray().at(0).toDouble() == 6.0 && std::abs(seek.toArray().at(1).toDouble() - 10.0) < 0.1,
                     qPrintable(*seeks));
        }
        QVERIFY(!rig.player->pendingRestoredSeek());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const auto tls = makeLoopbackTls();
        QVERIFY2(tls, "openssl could not make a certificate");
        QVERIFY(m_server.listenTls(tls->server));
        m_server.setHandler(QStringLiteral("/"), [](const RecordedRequest &) { return html(kPlayerFixturePage); });
        m_server.setHandler(QStringLiteral("/watch"), [this](const RecordedRequest &) {
            return m_watchMissing ? html("<html><body>not here</body></html>", 404) : html(seekRecordingPage());
        });
        const QByteArray track = silentOpusTrack(10);
        m_server.setHandler(QStringLiteral("/media/") + kVideo + QStringLiteral(".wav"),
                            [track](const RecordedRequest &request) { return trackResponse(track, request); });
        m_profile = createPersistentWebProfile(
            {m_dir.filePath(QStringLiteral("data")), m_dir.filePath(QStringLiteral("cache"))});
        m_engine = new QQmlEngine;
        m_window = new HiddenWebWindow;
    }

    void cleanupTestCase()
    {
        delete m_window;
        delete m_engine;
        delete m_profile;
    }

    void aRestoredSessionPlaysFromItsSavedPosition()
    {
        m_watchMissing = false;
        std::unique_ptr<Rig> rig = makeRig();
        QVERIFY(rig->player->restoreQueueFromPersistence());
        QVERIFY(rig->view->getWebView(false));
        QCOMPARE(rig->player->pendingRestoredSeek(), std::optional<double>(6.0));
        QVERIFY(rig->player->isPendingRestoredLoadDeferred());
        const int watchRequests = m_server.requestsTo(QStringLiteral("/watch")).size();

        runSync(rig->player->resume());
        expectPlayingNearSix(*rig);
        QCOMPARE(m_server.requestsTo(QStringLiteral("/watch")).size(), watchRequests + 1);
    }

    void aMissingPageKeepsThePositionAndTheNextPlayReloads()
    {
        m_watchMissing = true;
        std::unique_ptr<Rig> rig = makeRig();
        QVERIFY(rig->player->restoreQueueFromPersistence());
        QVERIFY(rig->view->getWebView(false));
        const int watchRequests = m_server.requestsTo(QStringLiteral("/watch")).size();

        runSync(rig->player->resume());
        QVERIFY(QTest::qWaitFor([&] { return m_server.requestsTo(QStringLiteral("/watch")).size() > watchRequests; },
                                20000));
        QVERIFY(QTest::qWaitFor([&] { return rig->player->isPendingRestoredLoadDeferred(); }, 20000));
        QCOMPARE(rig->player->pendingRestoredSeek(), std::optional<double>(6.0));
        QCOMPARE(rig->player->state().kind(), PlaybackState::Kind::paused);
        QVERIFY(rig->player->shouldForcePendingRestoredLoad());
        QCOMPARE(rig->view->currentVideoId(), std::nullopt);

        m_watchMissing = false;
        const int failedRequests = m_server.requestsTo(QStringLiteral("/watch")).size();
        runSync(rig->player->resume());
        expectPlayingNearSix(*rig);
        QCOMPARE(m_server.requestsTo(QStringLiteral("/watch")).size(), failedRequests + 1);
    }
};

int main(int argc, char *argv[])
{
    // The engine reads its switches from the application's arguments.
    std::vector<char *> engineArguments(argv, argv + argc);
    static char resolver[] = "--host-resolver-rules=MAP music.youtube.com 127.0.0.1";
    static char certificates[] = "--ignore-certificate-errors";
    static char separator[] = "--webEngineArgs";
    engineArguments.push_back(separator);
    engineArguments.push_back(resolver);
    engineArguments.push_back(certificates);
    int engineArgc = int(engineArguments.size());
    QtWebEngineQuick::initialize();
    QGuiApplication app(engineArgc, engineArguments.data());
    PlayerSessionWebTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_playersession_web.moc"
