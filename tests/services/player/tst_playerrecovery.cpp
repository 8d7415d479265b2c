/*
 * Exercises the recovery that loads a video again after the page has drifted to another one, and
 * the ending of playback when the queue cannot advance. Each test builds its own rig around a fake
 * page and a hand-moved clock, gives the player its command, runs the event loop so that posted
 * work can finish, then reads the recorded page calls, the log and the player's fields. Scheduling
 * and replaying are separate turns, so what happens between them can still stop the load.
 */
#include "PlayerTestSupport.h"

#include "../../support/LogCapture.h"
#include "async/ManualClock.h"
#include "async/TestSupport.h"

#include <QTest>

using namespace tamro;
using namespace tamro::test;

namespace recoverytest {

using Kind = PlaybackState::Kind;

// The player is constructed from the settings, page and clock, so those members have to be
// declared above it.
struct Rig
{
    TempSettings prefs;
    FakePlayerWebView web;
    ManualClock clock;
    TestPlayerService player{*prefs.settings, web, clock};
    LogCapture log;

    Rig() { player.realQueueFeatures = true; }
    // Runs many passes because work resumed in one pass may post more for the next. Time does not
    // move here; an expiry also needs the clock advanced.
    void settle()
    {
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }
    // Picks out replays by their last argument: a recorded "loadVideo(b,N)" matches only if N is
    // this strategy's number, so loads made with another strategy are not counted.
    QStringList recoveryLoads() const
    {
        return web.calls.filter(
            QStringLiteral(",%1)").arg(int(PlayerWebView::VideoLoadStrategy::preferRouterWhenSameVideoId)));
    }
};

// The user's pause lands in the same turn as the mismatch, before the replay starts.
Task<void> scheduleThenPause(PlayerService &player)
{
    player.scheduleQueueNavigationRecovery(song("a"));
    co_await player.pause();
}

class TestPlayerRecovery : public QObject
{
    Q_OBJECT

private slots:
    void repeatedMismatchIsCoalesced()
    {
        Rig rig;
        rig.player.setQueue(entries({"a"}));
        rig.player.scheduleQueueNavigationRecovery(song("a"));
        // The same video is already being recovered, so this call logs a line and adds no load.
        // Without that the count below would be 2.
        rig.player.scheduleQueueNavigationRecovery(song("a"));
        rig.settle();
        QCOMPARE(rig.recoveryLoads().size(), 1);
        QCOMPARE(rig.log.matching("Coalescing stale metadata recovery for a", QtDebugMsg).size(), 1);
        QCOMPARE(rig.player.queueNavigationRecoveryVideoId(), std::optional<QString>("a"));
        QCOMPARE(rig.player.protectedQueueNavigationVideoId(), std::optional<QString>("a"));
        QCOMPARE(rig.player.protectedQueueNavigationStartedAt(), std::optional<Instant>(rig.clock.now()));
        // The current entry holding the song is the load's entry.
        QCOMPARE(rig.player.activePlaybackQueueEntryID(), rig.player.currentQueueEntryID());
        // The replay ran; its handle is dropped, the record stands.
        QVERIFY(!rig.player.queueNavigationRecoveryLoadTask.isValid());
        QVERIFY(rig.player.queueNavigationRecoveryTask.isValid());
    }

    void routerNavigationPendingStartsNothing()
    {
        Rig rig;
        rig.web.routerNavigationsPending.insert("a");
        // Read before the call because an expiry raises this number: equality also rules out a
        // recovery that began and expired unnoticed.
        const qint64 generation = rig.player.queueNavigationRecoveryGeneration();
        rig.player.scheduleQueueNavigationRecovery(song("a"));
        rig.settle();
        QVERIFY(rig.recoveryLoads().isEmpty());
        QVERIFY(!rig.player.queueNavigationRecoveryVideoId());
        QVERIFY(!rig.player.protectedQueueNavigationVideoId());
        QCOMPARE(rig.player.queueNavigationRecoveryGeneration(), generation);
    }

    void otherVideoReplacesRecovery()
    {
        Rig rig;
        rig.player.scheduleQueueNavigationRecovery(song("a"));
        // Replaces "a" before its load has started, so the exact list below holds the load of "b"
        // alone.
        rig.player.scheduleQueueNavigationRecovery(song("b"));
        rig.settle();
        QCOMPARE(rig.recoveryLoads(), QStringList{QStringLiteral("loadVideo(b,%1)").arg(
                                         int(PlayerWebView::VideoLoadStrategy::preferRouterWhenSameVideoId))});
        QCOMPARE(rig.player.queueNavigationRecoveryVideoId(), std::optional<QString>("b"));
        // The first expiry is gone with its recovery.
        rig.clock.advance(std::chrono::seconds(8));
        rig.settle();
        QVERIFY(!rig.player.queueNavigationRecoveryVideoId());
    }

    void expiresAfterEightSeconds()
    {
        Rig rig;
        rig.player.scheduleQueueNavigationRecovery(song("a"));
        rig.settle();
        QCOMPARE(rig.recoveryLoads().size(), 1);
        // Pins the limit from both sides: at 7999 ms the recovery stands, and one more
        // millisecond, 8000 in total, ends it.
        rig.clock.advance(std::chrono::milliseconds(7999));
        rig.settle();
        QCOMPARE(rig.player.queueNavigationRecoveryVideoId(), std::optional<QString>("a"));
        const qint64 generation = rig.player.queueNavigationRecoveryGeneration();
        rig.clock.advance(std::chrono::milliseconds(1));
        rig.settle();
        QVERIFY(!rig.player.queueNavigationRecoveryVideoId());
        QCOMPARE(rig.player.queueNavigationRecoveryGeneration(), generation + 1);
        QVERIFY(!rig.player.queueNavigationRecoveryTask.isValid());

        // The page drifts again: a new recovery, a new replay.
        rig.web.videoId = QStringLiteral("other");
        rig.player.scheduleQueueNavigationRecovery(song("a"));
        rig.settle();
        QCOMPARE(rig.recoveryLoads().size(), 2);
    }

    void pauseBeforeReplayStopsIt_data()
    {
        QTest::addColumn<bool>("viaPause");
        QTest::newRow("pause command") << true;
        QTest::newRow("pause flag only") << false;
    }
    void pauseBeforeReplayStopsIt()
    {
        QFETCH(bool, viaPause);
        Rig rig;
        if (viaPause) {
            // Here the pause command also drops the recovery record, not just the load.
            runSync(scheduleThenPause(rig.player));
            QVERIFY(!rig.player.queueNavigationRecoveryVideoId());
        } else {
            rig.player.scheduleQueueNavigationRecovery(song("a"));
            // Order matters: raised after scheduling, the flag stops the load, while
            // pausedRecoveryReplaysPaused raises it first and still gets one load.
            rig.player.setIsExplicitPauseIntentActive(true);
        }
        rig.settle();
        QVERIFY(rig.recoveryLoads().isEmpty());
    }

    void pausedRecoveryReplaysPaused()
    {
        Rig rig;
        rig.player.setIsExplicitPauseIntentActive(true);
        rig.player.scheduleQueueNavigationRecovery(song("a"));
        rig.settle();
        QCOMPARE(rig.recoveryLoads().size(), 1);
        QCOMPARE(rig.player.state().kind(), Kind::paused);
        QVERIFY(rig.player.isExplicitPauseIntentActive());
    }

    void failedAdvanceEndsPlayback_data()
    {
        QTest::addColumn<bool>("hasToken");
        QTest::newRow("mix token") << true;
        QTest::newRow("no token") << false;
    }
    void failedAdvanceEndsPlayback()
    {
        QFETCH(bool, hasToken);
        Rig rig;
        if (hasToken)
            rig.player.setMixContinuationToken(QStringLiteral("tok"));
        // Set in both rows, but it may survive only together with a token, since without one there
        // is no continuation left to retry.
        rig.player.setMixContinuationRequiresAuth(true);
        rig.player.setState(Kind::playing);
        rig.player.setShouldResumeAfterInterruption(true);
        // Taken beforehand to show that ending playback counts as exactly one new intent.
        const quint64 intents = rig.player.musicPlaybackIntentGeneration();
        runSync(rig.player.finishPlaybackAfterFailedQueueAdvanceForTest(QStringLiteral("no next entry")));
        QCOMPARE(rig.player.mixContinuationRequiresAuth(), hasToken);
        QVERIFY(rig.player.shouldSuppressAutoplayAfterQueueEnd());
        QVERIFY(rig.player.isExplicitPauseIntentActive());
        QVERIFY(!rig.player.shouldResumeAfterInterruption());
        QCOMPARE(rig.player.musicPlaybackIntentGeneration(), intents + 1);
        QCOMPARE(rig.log.matching(QStringLiteral("Ending playback after failed queue advance: no next entry, "
                                                 "retryable continuation: %1")
                                      .arg(hasToken ? "true" : "false"),
                                  QtInfoMsg)
                     .size(),
                 1);
        // The page must be told to pause as well; changing the player's own state is not enough.
        QVERIFY(!rig.web.scripts().filter("pause").isEmpty());
    }
};

} // namespace recoverytest

QTEST_GUILESS_MAIN(recoverytest::TestPlayerRecovery)
#include "tst_playerrecovery.moc"
