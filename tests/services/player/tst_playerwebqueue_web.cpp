// The web queue end to end: the real player on the real player web view and
// its bridge, on the fixture player page over loopback TLS with 3 s Opus
// tracks. The page keeps a queue of its own ("queue…" videos): the player
// injects the next entry, the page moves there by itself at a track's end,
// and the player follows without loading anything.

#include "support/EventWait.h"
#include "PlayerWebRig.h"
#include "SilentOpusTrack.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace tamro;
using namespace tamro::test;
using namespace tamro::testing;

namespace webqueuetest {

// The page variants: its own queue; "Play next" without an endpoint; no
// move at a track's end; no menu at all.
const QStringList kPrefixes{QStringLiteral("queue"), QStringLiteral("queue-fail"), QStringLiteral("queue-stay"),
                            QStringLiteral("queue-hold")};

// The view with what the page posted and what the player asked it to load, timed.
class RecordingPlayerWebView final : public SingletonPlayerWebView
{
public:
    explicit RecordingPlayerWebView(const PlayerWebViewEnvironment &environment)
        : SingletonPlayerWebView(environment)
    {
        clock.start();
    }
    struct Timed
    {
        QJsonObject body;
        qint64 atMs = 0;
    };
    QList<Timed> messages;
    QList<std::pair<QString, qint64>> loads;
    QElapsedTimer clock;

    QList<QJsonObject> ofType(const QString &type) const
    {
        QList<QJsonObject> result;
        for (const Timed &m : messages)
            if (m.body.value(QStringLiteral("type")).toString() == type)
                result.append(m.body);
        return result;
    }
    std::optional<qint64> firstEndedAt(const QString &videoId) const
    {
        for (const Timed &m : messages)
            if (m.body.value(QStringLiteral("type")).toString() == u"TRACK_ENDED"
                && m.body.value(QStringLiteral("videoId")).toString() == videoId)
                return m.atMs;
        return std::nullopt;
    }

    void loadVideo(const QString &videoId, VideoLoadStrategy strategy) override
    {
        loads.append({videoId, clock.elapsed()});
        SingletonPlayerWebView::loadVideo(videoId, strategy);
    }

protected:
    void didReceiveMessage(const QString &handler, const QByteArray &json, bool isMainFrame,
                           const QUrl &pageUrl) override
    {
        messages.append({QJsonDocument::fromJson(json).object(), clock.elapsed()});
        SingletonPlayerWebView::didReceiveMessage(handler, json, isMainFrame, pageUrl);
    }
};

} // namespace webqueuetest

using namespace webqueuetest;

class PlayerWebQueueWebTest : public QObject
{
    Q_OBJECT

private:
    PlayerWebStage m_stage;
    FixtureServer &m_server = m_stage.server;

    using Rig = PlayerWebRig<RecordingPlayerWebView, PlayerService>;

    std::unique_ptr<Rig> makeRig()
    {
        auto rig = std::make_unique<Rig>();
        m_stage.wire(*rig);
        return rig;
    }

    static QList<Song> tracks(const QString &prefix)
    {
        QList<Song> songs;
        for (int n = 1; n <= 3; ++n) {
            Song s = song(prefix + u'_' + QString::number(n), QStringLiteral("Track %1").arg(n));
            s.duration = 3;
            songs.append(s);
        }
        return songs;
    }

    // The page's queue as "id,id*,id" with the current item starred.
    QString pageQueue(Rig &rig)
    {
        const std::optional<QString> text = rig.evaluate(QStringLiteral("window.fixtureQueue()"));
        return QJsonDocument::fromJson("[" + text.value_or(QString()).toUtf8() + "]").array().at(0).toString();
    }

    // [currentTime, paused] of the page's medium.
    QJsonArray medium(Rig &rig)
    {
        const std::optional<QString> text = rig.evaluate(
            QStringLiteral("(function () { var v = document.getElementById('media'); return [v.currentTime, v.paused]; })()"));
        return QJsonDocument::fromJson(text.value_or(QString()).toUtf8()).array();
    }

    QString describe(Rig &rig)
    {
        return QStringLiteral("state %1, index %2, page %3, queue %4, loads %5")
            .arg(int(rig.player->state().kind()))
            .arg(rig.player->currentIndex())
            .arg(rig.view->currentVideoId().value_or(QStringLiteral("none")), pageQueue(rig))
            .arg(rig.view->loads.size());
    }

    // Plays the three tracks from the first, until the page plays it.
    void startAtTrackOne(Rig &rig, const QString &prefix)
    {
        QVERIFY(rig.view->getWebView(false));
        runSync(rig.player->playQueue(tracks(prefix), 0, false));
        const bool playing = waitUntil(
            [&] {
                return rig.player->state().kind() == PlaybackState::Kind::playing
                       && rig.view->currentVideoId() == prefix + QStringLiteral("_1") && !medium(rig).at(1).toBool();
            },
            20000);
        QVERIFY2(playing, qPrintable(describe(rig)));
    }

    void expectPlaying(Rig &rig, int index, const QString &videoId, int timeoutMs)
    {
        const bool playing = waitUntil(
            [&] {
                return rig.player->currentIndex() == index && rig.player->state().kind() == PlaybackState::Kind::playing
                       && rig.view->currentVideoId() == videoId && !medium(rig).at(1).toBool();
            },
            timeoutMs);
        QVERIFY2(playing, qPrintable(describe(rig)));
    }

private slots:
    void initTestCase()
    {
        const QString failure = m_stage.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        m_server.setHandler(QStringLiteral("/watch"),
                            [](const RecordedRequest &) { return htmlResponse(kPlayerFixturePage); });
        const QByteArray track = silentOpusTrack(3);
        for (const QString &prefix : kPrefixes) {
            for (const QString &n : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("radio")})
                m_server.setHandler(QStringLiteral("/media/%1_%2.wav").arg(prefix, n),
                                    [track](const RecordedRequest &request) { return byteRangeResponse(request, track, "audio/ogg"); });
        }
    }

    void cleanupTestCase() { m_stage.stop(); }

    // Track 1 plays with track 2 injected; the page moves to 2 and then to 3
    // by itself, in the first document; past 3 the page's autoplay is held.
    void thePageCarriesTheQueueNatively()
    {
        std::unique_ptr<Rig> rig = makeRig();
        startAtTrackOne(*rig, QStringLiteral("queue"));
        const qsizetype documents = m_server.requestsTo(QStringLiteral("/watch")).size();
        const quint64 generation = rig->view->documentGeneration().currentGeneration;
        const std::optional<qint64> documentID = rig->view->committedDocumentID();
        QCOMPARE(rig->view->loads.size(), qsizetype(1));

        QVERIFY2(waitUntil([&] { return rig->player->injectedWebQueueVideoId() == QStringLiteral("queue_2"); }, 5000),
                 qPrintable(describe(*rig)));
        QCOMPARE(pageQueue(*rig), QStringLiteral("queue_1*,queue_2"));
        const QList<QJsonObject> results = rig->view->ofType(QStringLiteral("QUEUE_INJECTION_RESULT"));
        QCOMPARE(results.size(), qsizetype(1));
        QCOMPARE(results.first().value(QStringLiteral("reason")).toString(), QStringLiteral("queue-readback-confirmed"));

        expectPlaying(*rig, 1, QStringLiteral("queue_2"), 10000);
        QVERIFY(!rig->player->pendingNativeQueueAdvance());
        QCOMPARE(rig->player->currentTrack()->videoId, QStringLiteral("queue_2"));
        QVERIFY2(waitUntil([&] { return rig->player->injectedWebQueueVideoId() == QStringLiteral("queue_3"); }, 5000),
                 qPrintable(describe(*rig)));
        QCOMPARE(pageQueue(*rig), QStringLiteral("queue_1,queue_2*,queue_3"));

        expectPlaying(*rig, 2, QStringLiteral("queue_3"), 10000);
        // The end of the queue under repeat off: the page's own pick is paused.
        const bool ended = waitUntil(
            [&] {
                return rig->player->state().kind() == PlaybackState::Kind::ended
                       && pageQueue(*rig).endsWith(QStringLiteral(",queue_radio*")) && medium(*rig).at(1).toBool();
            },
            10000);
        QVERIFY2(ended, qPrintable(describe(*rig)));
        spinFor(500);
        QCOMPARE(rig->player->state().kind(), PlaybackState::Kind::ended);
        QVERIFY(medium(*rig).at(1).toBool());
        QCOMPARE(rig->player->currentIndex(), 2);

        // Both moves were the page's own: no load, no new document.
        QCOMPARE(rig->view->loads.size(), qsizetype(1));
        QCOMPARE(m_server.requestsTo(QStringLiteral("/watch")).size(), documents);
        QCOMPARE(rig->view->documentGeneration().currentGeneration, generation);
        QCOMPARE(rig->view->committedDocumentID(), documentID);
    }

    // The page refuses track 2: at track 1's end the player loads it itself.
    void aFailedInjectionLeavesTheLoadToThePlayer()
    {
        std::unique_ptr<Rig> rig = makeRig();
        startAtTrackOne(*rig, QStringLiteral("queue-fail"));
        QVERIFY(waitUntil(
            [&] { return !rig->view->ofType(QStringLiteral("QUEUE_INJECTION_RESULT")).isEmpty(); }, 5000));
        const QJsonObject result = rig->view->ofType(QStringLiteral("QUEUE_INJECTION_RESULT")).first();
        QVERIFY(!result.value(QStringLiteral("success")).toBool());
        QCOMPARE(result.value(QStringLiteral("reason")).toString(), QStringLiteral("play-next-endpoint-unavailable"));
        QCOMPARE(rig->player->injectedWebQueueVideoId(), std::nullopt);
        QCOMPARE(rig->player->pendingWebQueueInjectionVideoId(), std::nullopt);

        expectPlaying(*rig, 1, QStringLiteral("queue-fail_2"), 10000);
        QCOMPARE(rig->view->loads.size(), qsizetype(2));
        QCOMPARE(rig->view->loads.last().first, QStringLiteral("queue-fail_2"));
    }

    // The page holds still at track 1's end: the player loads track 2 after 3 s.
    void aPageThatDoesNotMoveIsLoadedAfterThreeSeconds()
    {
        std::unique_ptr<Rig> rig = makeRig();
        startAtTrackOne(*rig, QStringLiteral("queue-stay"));
        QVERIFY(waitUntil([&] { return rig->player->injectedWebQueueVideoId() == QStringLiteral("queue-stay_2"); },
                                5000));

        QVERIFY2(waitUntil([&] { return bool(rig->player->pendingNativeQueueAdvance()); }, 10000),
                 qPrintable(describe(*rig)));
        QCOMPARE(rig->view->loads.size(), qsizetype(1));
        expectPlaying(*rig, 1, QStringLiteral("queue-stay_2"), 10000);
        QCOMPARE(rig->view->loads.size(), qsizetype(2));
        QCOMPARE(rig->view->loads.last().first, QStringLiteral("queue-stay_2"));
        const std::optional<qint64> endedAt = rig->view->firstEndedAt(QStringLiteral("queue-stay_1"));
        QVERIFY(endedAt);
        const qint64 waited = rig->view->loads.last().second - *endedAt;
        QVERIFY2(waited >= 2900 && waited < 5000, qPrintable(QString::number(waited)));
    }

    // Removing the entries after track 1 while its injection waits on the
    // page: the cancel script ends the attempt in the page, silently.
    void aQueueEditCancelsAPendingInjection()
    {
        std::unique_ptr<Rig> rig = makeRig();
        startAtTrackOne(*rig, QStringLiteral("queue-hold"));
        QVERIFY(waitUntil(
            [&] { return rig->player->pendingWebQueueInjectionVideoId() == QStringLiteral("queue-hold_2"); }, 5000));
        QVERIFY(waitUntil(
            [&] { return rig->evaluate(QStringLiteral("typeof window.__tamroCancelQueueInjectionAttempt"))
                         == QStringLiteral("\"function\""); },
            5000));

        rig->player->removeFromQueue({rig->player->queueEntries().at(1).id, rig->player->queueEntries().at(2).id});
        QCOMPARE(rig->player->pendingWebQueueInjectionVideoId(), std::nullopt);
        QVERIFY2(waitUntil(
                     [&] { return rig->evaluate(QStringLiteral("window.__tamroCancelQueueInjectionAttempt === null "
                                                                "&& window.__tamroQueueInjectionAttemptId === null"))
                                  == QStringLiteral("true"); },
                     5000),
                 qPrintable(describe(*rig)));
        QVERIFY(rig->view->ofType(QStringLiteral("QUEUE_INJECTION_RESULT")).isEmpty());
        QCOMPARE(rig->player->state().kind(), PlaybackState::Kind::playing);
    }
};

int main(int argc, char *argv[])
{
    return execPlayerWebTest<PlayerWebQueueWebTest>(argc, argv);
}

#include "tst_playerwebqueue_web.moc"
