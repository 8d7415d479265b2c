// A saved playback session restored into a player driving the real player
// web view, on the fixture player page over loopback TLS with a 10 s Opus
// track: the first play loads the page and lands at the saved position.

#include "support/EventWait.h"
#include "PlayerWebRig.h"
#include "SilentOpusTrack.h"

#include "services/webplayback/AbsentPlayerWebView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

using namespace tamro;
using namespace tamro::test;
using namespace tamro::testing;

namespace sessionwebtest {

// The id also names the media file: initTestCase serves the track at /media/opus10.wav, so the
// song and the path must be built from this one constant.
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
    // The co_return makes this a coroutine that ends at once, so a caller that awaits the metadata
    // goes straight on.
    Task<void> fetchSongMetadata(QString, MusicQueueMetadataOwner, bool) override { co_return; }
};

// The fixture page, also recording every seek with the duration the medium
// knew at that moment.
QByteArray seekRecordingPage()
{
    QByteArray page = kPlayerFixturePage;
    // The script goes in just before the closing body tag, so the media element is already there
    // when getElementById runs. When the seeking event fires, currentTime already holds the seek's
    // target.
    page.replace("</body>", "<script>window.fixtureSeeks = []; document.getElementById('media').addEventListener("
                            "'seeking', function (e) { window.fixtureSeeks.push([e.target.currentTime, "
                            "e.target.duration, e.target.readyState]); });</script>\n</body>");
    return page;
}

} // namespace sessionwebtest

using namespace sessionwebtest;

// Both tests share one server and handler set, but each builds its own rig with its own saved
// session. Request counts on the server therefore add up across tests and are compared as
// differences.
class PlayerSessionWebTest : public QObject
{
    Q_OBJECT

private:
    PlayerWebStage m_stage;
    FixtureServer &m_server = m_stage.server;
    // The /watch handler reads this at each request, not when it is registered, so a test can turn
    // a missing page into a working one while its player lives on.
    bool m_watchMissing = false;

    // The session a previous run left: the track at 6.0 s of 10.
    static void saveSession(QSettings &prefs, const QString &sessionPath)
    {
        // The writer needs no page: the session is made from setters alone, and this player is
        // gone before the one under test restores anything.
        AbsentPlayerWebView web;
        SessionPlayer writer(prefs, web);
        writer.setPlaybackSessionFile(sessionPath);
        Song track = song(kVideo, QStringLiteral("Ten seconds"));
        track.duration = 10;
        writer.setQueue(QList<Song>{track});
        writer.setCurrentIndex(0);
        writer.setCurrentTrack(track);
        // The entry id exists only once setQueue has built the entries, so this has to come after
        // it.
        writer.setActivePlaybackQueueEntryID(writer.queueEntries().first().id);
        writer.setProgress(6.0);
        writer.setDuration(10);
        // The save comes after all the setters because it can record only what they have set by
        // then, above all the progress of 6.0.
        writer.saveQueueForPersistence(std::nullopt, false);
        writer.flushPlaybackSession();
    }

    using Rig = PlayerWebRig<SingletonPlayerWebView, SessionPlayer>;

    std::unique_ptr<Rig> makeRig()
    {
        auto rig = std::make_unique<Rig>();
        // The rig must exist first, as the session is written into its settings and its session
        // path. The rig's own player takes it up only when a test calls
        // restoreQueueFromPersistence.
        saveSession(*rig->prefs.settings, rig->sessionPath());
        m_stage.wire(*rig);
        SingletonPlayerWebView *view = rig->view.get();
        // The lambda holds a plain pointer to the view, which the rig owns, so it must not be
        // called once the rig has let go of the view.
        rig->player->currentWebPlaybackVideoId = [view] { return view->currentVideoId(); };
        return rig;
    }

    // The page's medium: [currentTime, paused, duration].
    QJsonArray medium(Rig &rig)
    {
        // An unknown duration is NaN in the page, which JSON cannot carry, so it is sent as 0. A
        // page without the element, or a script with no result, ends as an empty array, so callers
        // check the size before they read a field.
        const std::optional<QString> text = rig.evaluate(
            QStringLiteral("(function () { var v = document.getElementById('media'); "
                                "return v ? [v.currentTime, v.paused, v.duration || 0] : []; })()"));
        return QJsonDocument::fromJson(text.value_or(QString()).toUtf8()).array();
    }

    // Plays until the page plays within 1.5 s of 6.0 and the player says playing.
    void expectPlayingNearSix(Rig &rig)
    {
        // The player's state is checked first, so the page is asked only once the player claims to
        // play. Playing from 0 would also enter the window of 4.5 to 7.5 s before the 20 s run
        // out, so it is the recorded seeks below that prove the restore.
        const bool landed = waitUntil(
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
        const std::optional<QString> seeks = rig.evaluate(QStringLiteral("window.fixtureSeeks"));
        // Guards the dereference below. A failed check returns from this helper only, and the
        // calling test goes on with its next line.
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
        const QString failure = m_stage.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // The handler captures this and builds its answer anew for each request, 404 or page, from
        // the flag's value at that moment.
        m_server.setHandler(QStringLiteral("/watch"), [this](const RecordedRequest &) {
            return m_watchMissing ? htmlResponse("<html><body>not here</body></html>", 404)
                                  : htmlResponse(seekRecordingPage());
        });
        const QByteArray track = silentOpusTrack(10);
        // The path ends in .wav, but the body goes out as audio/ogg. The handler answers byte
        // ranges, which a browser uses to seek in a medium, and holds its own copy of the track
        // beyond this function.
        m_server.setHandler(QStringLiteral("/media/") + kVideo + QStringLiteral(".wav"),
                            [track](const RecordedRequest &request) { return byteRangeResponse(request, track, "audio/ogg"); });
    }

    void cleanupTestCase() { m_stage.stop(); }

    void aRestoredSessionPlaysFromItsSavedPosition()
    {
        // The other test sets this flag, so each test sets the value it needs and does not rely on
        // their order.
        m_watchMissing = false;
        std::unique_ptr<Rig> rig = makeRig();
        QVERIFY(runSync(rig->player->restoreQueueFromPersistence()));
        QVERIFY(rig->view->getWebView(false));
        // The restore alone only notes the position and puts off the load; the page is requested
        // when resume is called below.
        QCOMPARE(rig->player->pendingRestoredSeek(), std::optional<double>(6.0));
        QVERIFY(rig->player->isPendingRestoredLoadDeferred());
        const int watchRequests = m_server.requestsTo(QStringLiteral("/watch")).size();

        runSync(rig->player->resume());
        expectPlayingNearSix(*rig);
        // Exactly one more request: the page is loaded once and not reloaded to reach the saved
        // position.
        QCOMPARE(m_server.requestsTo(QStringLiteral("/watch")).size(), watchRequests + 1);
    }

    void aMissingPageKeepsThePositionAndTheNextPlayReloads()
    {
        m_watchMissing = true;
        std::unique_ptr<Rig> rig = makeRig();
        QVERIFY(runSync(rig->player->restoreQueueFromPersistence()));
        QVERIFY(rig->view->getWebView(false));
        const int watchRequests = m_server.requestsTo(QStringLiteral("/watch")).size();

        runSync(rig->player->resume());
        // The load already counts as deferred after a restore, as the test above checks. Waiting
        // for the request first keeps the next wait from passing before the load was even tried.
        QVERIFY(waitUntil([&] { return m_server.requestsTo(QStringLiteral("/watch")).size() > watchRequests; },
                                20000));
        QVERIFY(waitUntil([&] { return rig->player->isPendingRestoredLoadDeferred(); }, 20000));
        QCOMPARE(rig->player->pendingRestoredSeek(), std::optional<double>(6.0));
        QCOMPARE(rig->player->state().kind(), PlaybackState::Kind::paused);
        // After the failed load the player is paused, still holds 6.0, and wants a forced load.
        // The view reports no current video, so the next play cannot take the missing page for a
        // loaded one.
        QVERIFY(rig->player->shouldForcePendingRestoredLoad());
        QCOMPARE(rig->view->currentVideoId(), std::nullopt);

        m_watchMissing = false;
        // Counted after the failure, so the final check covers only the second resume and its
        // single reload.
        const int failedRequests = m_server.requestsTo(QStringLiteral("/watch")).size();
        runSync(rig->player->resume());
        expectPlayingNearSix(*rig);
        QCOMPARE(m_server.requestsTo(QStringLiteral("/watch")).size(), failedRequests + 1);
    }
};

int main(int argc, char *argv[])
{
    return execPlayerWebTest<PlayerSessionWebTest>(argc, argv);
}

#include "tst_playersession_web.moc"
