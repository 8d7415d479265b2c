/*
 * Checks how remote transport commands are admitted, queued and carried out. Each command enters
 * with an issue time in wall milliseconds: one later than the current intent opens a batch, which
 * is drained when the event loop runs and is followed by metadata and queue work. A relative seek
 * also carries the instant it was captured, which decides whether it builds on the previous skip's
 * target or on the current position. The tests therefore inspect the batch fields before settle()
 * and the page scripts, skip target and recorded calls after it.
 */
#include "PlayerTestSupport.h"

#include "async/ManualClock.h"
#include "async/TestSupport.h"

#include <QLoggingCategory>
#include <QTest>

using namespace tamro;
using namespace tamro::test;
using namespace std::chrono_literals;

namespace {

using Command = MusicRemoteTransportCommand;
using Kind = MusicRemoteTransportCommand::Kind;

// The page and the player agree on video "a", with the page at 100 of 300 seconds, so a plain skip
// of 15 goes to 115 unless a test changes the position first.
struct Rig
{
    TempSettings prefs;
    FakePlayerWebView web;
    ManualClock clock;
    TestPlayerService player{*prefs.settings, web, clock};

    Rig()
    {
        player.setCurrentTrack(song("a"));
        web.snapshot = PlayerWebView::PlaybackSnapshot{100, 300, QStringLiteral("a")};
        // Must come before the intent opens. Commands timed at rig.now() + 1, here 10001, are then
        // later than the intent and get admitted.
        clock.setWallMilliseconds(10'000);
        player.beginMusicPlaybackIntent();
    }
    double now() const { return clock.wallMilliseconds(); }
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // Keeps the order in which the scripts were sent, so a test can compare the whole chain of
    // seeks and not only the last one.
    QStringList seekScripts() const
    {
        QStringList result;
        for (const QString &script : web.scripts()) {
            if (script.contains(QLatin1String("video.currentTime = ")))
                result.append(script);
        }
        return result;
    }
};

} // namespace

class TestPlayerRemote : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false\ntamro.*.info=false")); }
    void coalescedSkips();
    void skipBounds();
    void admission();
    void batchLimit();
    void intentMidBatch();
    void followUps();
    void clockChoice();
};

void TestPlayerRemote::coalescedSkips()
{
    Rig rig;
    // The manual clock stands still in this test. The spacing of the skips comes only from the
    // instants inside the commands, not from when they are drained.
    const Instant t0 = rig.clock.now();
    rig.player.enqueueRemoteMusicTransportCommand(Command::relativeSeek(15, t0), rig.now() + 1);
    rig.player.enqueueRemoteMusicTransportCommand(Command::relativeSeek(15, t0 + 300ms), rig.now() + 2);
    rig.player.enqueueRemoteMusicTransportCommand(Command::relativeSeek(15, t0 + 600ms), rig.now() + 3);
    rig.settle();
    // The page reports 100 each time, yet the second and third skips start from the previous
    // target: 100 + 15 = 115, 115 + 15 = 130, 130 + 15 = 145.
    QCOMPARE(rig.seekScripts(), QStringList({PlayerService::seekScript(115), PlayerService::seekScript(130),
                                             PlayerService::seekScript(145)}));
    // The page is still read once for each skip, even where the target does not start from its
    // position.
    QCOMPARE(rig.web.calls.filter("currentPlaybackSnapshot").size(), 3);

    // 1.5 s after the third: from the live clock again.
    rig.web.calls.clear();
    // The gap is 2100 - 600 = 1500 ms, too long to join the chain, so the result is 100 + 15 = 115
    // and not 160.
    rig.player.enqueueRemoteMusicTransportCommand(Command::relativeSeek(15, t0 + 2100ms), rig.now() + 10);
    rig.settle();
    QCOMPARE(rig.seekScripts(), QStringList{PlayerService::seekScript(115)});

    // Going backwards in capture time is not coalesced either.
    rig.web.calls.clear();
    // Captured 100 ms before the previous skip. A negative gap must not pass as a short one, or
    // the result would be 115 + 15 = 130.
    rig.player.enqueueRemoteMusicTransportCommand(Command::relativeSeek(15, t0 + 2000ms), rig.now() + 20);
    rig.settle();
    QCOMPARE(rig.seekScripts(), QStringList{PlayerService::seekScript(115)});

    // Any other command forgets the target.
    rig.player.enqueueRemoteMusicTransportCommand(Command::simple(Kind::play), rig.now() + 30);
    rig.settle();
    QVERIFY(!rig.player.remoteMusicSkipTarget);
}

void TestPlayerRemote::skipBounds()
{
    Rig rig;
    rig.web.snapshot = PlayerWebView::PlaybackSnapshot{10, 300, QStringLiteral("a")};
    // 10 - 15 gives -5, which is raised to 0.
    rig.player.enqueueRemoteMusicTransportCommand(Command::relativeSeek(-15, rig.clock.now()), rig.now() + 1);
    rig.settle();
    QCOMPARE(rig.seekScripts(), QStringList{PlayerService::seekScript(0)});

    // Unknown duration: not bounded. Known: bounded (and handled as the end).
    Rig unbounded;
    // A duration of 0 means unknown and not a track of no length, so 290 + 30 = 320 goes through
    // uncapped.
    unbounded.web.snapshot = PlayerWebView::PlaybackSnapshot{290, 0, QStringLiteral("a")};
    unbounded.player.enqueueRemoteMusicTransportCommand(Command::relativeSeek(30, unbounded.clock.now()),
                                                        unbounded.now() + 1);
    unbounded.settle();
    QCOMPARE(unbounded.seekScripts(), QStringList{PlayerService::seekScript(320)});

    Rig bounded;
    // With the duration known, the same skip to 320 is cut to 300. That is the end of the track,
    // so it is also passed to the track end handling.
    bounded.player.setDuration(300);
    bounded.web.snapshot = PlayerWebView::PlaybackSnapshot{290, 300, QStringLiteral("a")};
    bounded.player.enqueueRemoteMusicTransportCommand(Command::relativeSeek(30, bounded.clock.now()), bounded.now() + 1);
    bounded.settle();
    QCOMPARE(bounded.player.remoteMusicSkipTarget, std::optional<double>(300));
    QCOMPARE(bounded.player.seamCalls.filter("handleTrackEnded").size(), 1);

    // A snapshot of another video gives no seek and no target.
    Rig other;
    // The position belongs to "zzz" while the current track is "a". Using it would seek "a" to 65,
    // a place the listener never asked for.
    other.web.snapshot = PlayerWebView::PlaybackSnapshot{50, 300, QStringLiteral("zzz")};
    other.player.enqueueRemoteMusicTransportCommand(Command::relativeSeek(15, other.clock.now()), other.now() + 1);
    other.settle();
    QVERIFY(other.seekScripts().isEmpty());
    QVERIFY(!other.player.remoteMusicSkipTarget);
}

void TestPlayerRemote::admission()
{
    Rig rig;
    TestPlayerService &p = rig.player;
    const double intentTime = p.musicPlaybackIntentIssuedAtMilliseconds();
    const quint64 generation = p.musicPlaybackIntentGeneration();

    // A tie with no batch running is dropped.
    p.enqueueRemoteMusicTransportCommand(Command::simple(Kind::pause), intentTime);
    QVERIFY(!p.remoteMusicTransportIntent);
    QCOMPARE(p.musicPlaybackIntentGeneration(), generation);
    // NaN compares false with every number, so a check that only rejects times at or below the
    // intent's would let it in. It has to be dropped.
    p.enqueueRemoteMusicTransportCommand(Command::simple(Kind::pause), std::nan(""));
    QVERIFY(!p.remoteMusicTransportIntent);

    // A later one opens a batch under a new intent stamped with its time.
    p.enqueueRemoteMusicTransportCommand(Command::simple(Kind::pause), intentTime + 5);
    QVERIFY(p.remoteMusicTransportIntent);
    QCOMPARE(p.musicPlaybackIntentGeneration(), generation + 1);
    QCOMPARE(p.musicPlaybackIntentIssuedAtMilliseconds(), intentTime + 5);
    // A tie with the running batch's time joins it; an earlier one does not.
    p.enqueueRemoteMusicTransportCommand(Command::simple(Kind::play), intentTime + 5);
    p.enqueueRemoteMusicTransportCommand(Command::simple(Kind::play), intentTime + 4);
    // The opening pause and the tied play make two; the play at intentTime + 4 is older than the
    // batch and is left out.
    QCOMPARE(p.remoteMusicTransportCommands.size(), 2);

    // Seeks are dropped while an advertisement plays; other commands are not.
    p.setIsShowingAd(true);
    p.enqueueRemoteMusicTransportCommand(Command::absoluteSeek(5), intentTime + 6);
    p.enqueueRemoteMusicTransportCommand(Command::relativeSeek(5, rig.clock.now()), intentTime + 6);
    p.enqueueRemoteMusicTransportCommand(Command::simple(Kind::pause), intentTime + 6);
    // Of the three commands sent during the ad only the pause is added, taking the count from 2 to
    // 3.
    QCOMPARE(p.remoteMusicTransportCommands.size(), 3);
    rig.settle();
    QVERIFY(!p.remoteMusicTransportIntent);
    QVERIFY(p.remoteMusicTransportCommands.isEmpty());
    // The batch runs in order, pause, play, pause, so the last command decides the state.
    QCOMPARE(p.state().kind(), PlaybackState::Kind::paused);
}

void TestPlayerRemote::batchLimit()
{
    Rig rig;
    TestPlayerService &p = rig.player;
    const double t = p.musicPlaybackIntentIssuedAtMilliseconds();
    // Nothing is drained while this loop runs, because it never returns to the event loop. All 65
    // commands therefore compete for the 64 places.
    for (int i = 1; i <= 65; ++i)
        p.enqueueRemoteMusicTransportCommand(Command::simple(Kind::pause), t + i);
    QCOMPARE(p.remoteMusicTransportCommands.size(), 64);
    // The dropped 65th still raised the intent's time.
    QCOMPARE(p.musicPlaybackIntentIssuedAtMilliseconds(), t + 65);
    // Once the drain has taken one there is room for one more.
    p.remoteMusicTransportCommandReadIndex = 1;
    // The limit counts commands not yet read. With 64 stored and one read, 63 are waiting, so this
    // one fits and makes 65 stored; then 64 wait again and the next is refused.
    p.enqueueRemoteMusicTransportCommand(Command::simple(Kind::pause), t + 66);
    QCOMPARE(p.remoteMusicTransportCommands.size(), 65);
    p.enqueueRemoteMusicTransportCommand(Command::simple(Kind::pause), t + 67);
    QCOMPARE(p.remoteMusicTransportCommands.size(), 65);
}

void TestPlayerRemote::intentMidBatch()
{
    Rig rig;
    TestPlayerService &p = rig.player;
    WaiterList gate;
    // Suspends the drain inside the seek until the test releases the gate. The function refers to
    // the local gate, so it has to be resumed before this test returns.
    p.currentMusicPlaybackSnapshot = [&]() -> Task<std::optional<PlayerWebView::PlaybackSnapshot>> {
        co_await gate.wait();
        co_return PlayerWebView::PlaybackSnapshot{100, 300, QStringLiteral("a")};
    };
    const double t = p.musicPlaybackIntentIssuedAtMilliseconds();
    p.enqueueRemoteMusicTransportCommand(Command::relativeSeek(15, rig.clock.now()), t + 1);
    p.enqueueRemoteMusicTransportCommand(Command::simple(Kind::pause), t + 2);
    rig.settle();
    // Confirms that the seek is waiting at the page read; otherwise the new intent below would not
    // land in the middle of the batch.
    QCOMPARE(gate.size(), 1);
    const quint64 batch = p.remoteMusicTransportBatchGeneration;

    // A click elsewhere opens an intent while the seek waits for the page.
    p.beginMusicPlaybackIntent();
    QCOMPARE(p.remoteMusicTransportBatchGeneration, batch + 1);
    gate.resumeAll();
    rig.settle();
    // The released read still delivers 100, but its batch is no longer current: no seek to 115, no
    // pause from the second command and no follow-up work may come of it.
    QVERIFY(rig.seekScripts().isEmpty());
    QVERIFY(rig.web.scripts().filter("already-paused").isEmpty());
    QVERIFY(p.seamCalls.filter("fetchSongMetadata").isEmpty());
    QVERIFY(p.seamCalls.filter("fetchMoreMixSongsIfNeeded").isEmpty());
    QVERIFY(!p.remoteMusicTransportIntent);
}

void TestPlayerRemote::followUps()
{
    Rig rig;
    TestPlayerService &p = rig.player;
    const double t = p.musicPlaybackIntentIssuedAtMilliseconds();
    p.enqueueRemoteMusicTransportCommand(Command::simple(Kind::pause), t + 1);
    rig.settle();
    QCOMPARE(p.seamCalls.filter("fetchSongMetadata"), QStringList{"fetchSongMetadata(a,none)"});
    // The filter keeps the recorded order, so this also requires the queue to be saved last, after
    // both filling steps.
    QCOMPARE(p.seamCalls.filter(QRegularExpression("fetchMore|fillSmart|saveQueue")),
             QStringList({"fetchMoreMixSongsIfNeeded()", "fillSmartShuffleWindow()", "saveQueueForPersistence(sync)"}));
    QVERIFY(!p.remoteMusicMetadataFollowUpTask.isValid());
    QVERIFY(!p.remoteMusicQueueFollowUpTask.isValid());

    // A track with tokens needs no metadata follow-up.
    p.seamCalls.clear();
    Song withTokens = song("a");
    // Default-built tokens are enough to skip the fetch: their presence counts, not their content.
    withTokens.feedbackTokens = FeedbackTokens{};
    p.setCurrentTrack(withTokens);
    p.enqueueRemoteMusicTransportCommand(Command::simple(Kind::pause), t + 10);
    rig.settle();
    QVERIFY(p.seamCalls.filter("fetchSongMetadata").isEmpty());

    // Cancelling ends both.
    p.seamCalls.clear();
    p.setCurrentTrack(song("a"));
    p.enqueueRemoteMusicTransportCommand(Command::simple(Kind::pause), t + 20);
    // One pass only, so that the cancel arrives while work is still under way. The settle() after
    // it gives anything left over the chance to show itself.
    QCoreApplication::processEvents();
    p.cancelRemoteMusicTransportFollowUp();
    rig.settle();
    QVERIFY(p.seamCalls.filter("fetchSongMetadata").isEmpty());
}

void TestPlayerRemote::clockChoice()
{
    // A pending hand-over uses the player's own position without reading the page.
    Rig rig;
    TestPlayerService &p = rig.player;
    p.setProgress(40);
    p.setDuration(300);
    // While this hand-over is pending, the base is the player's own progress: 40 + 10 = 50. The
    // page would have answered 100, giving 110.
    p.setPendingNativeQueueAdvance(
        PendingNativeQueueAdvance{std::nullopt, "a", QUuid::createUuid(), "b", 1, rig.clock.now()});
    p.enqueueRemoteMusicTransportCommand(Command::relativeSeek(10, rig.clock.now()), rig.now() + 1);
    rig.settle();
    QVERIFY(rig.web.calls.filter("currentPlaybackSnapshot").isEmpty());
    QCOMPARE(p.remoteMusicSkipTarget, std::optional<double>(50));

    // A restored position waiting for its load is the base.
    Rig restored;
    // These three fields together describe a restored track that is not loaded yet. The page
    // cannot know its position, so the saved 70 is the base and 70 + 5 = 75.
    restored.player.setPendingPlayVideoId(QStringLiteral("a"));
    restored.player.setIsPendingRestoredLoadDeferred(true);
    restored.player.setPendingRestoredSeek(70);
    restored.player.enqueueRemoteMusicTransportCommand(Command::relativeSeek(5, restored.clock.now()),
                                                       restored.now() + 1);
    restored.settle();
    QCOMPARE(restored.player.remoteMusicSkipTarget, std::optional<double>(75));
    QVERIFY(restored.web.calls.filter("currentPlaybackSnapshot").isEmpty());

    // A state report of the same video during the read: the player's own clock wins.
    Rig raced;
    raced.player.setProgress(180);
    raced.player.setDuration(300);
    raced.player.setPlaybackStateVideoId(QStringLiteral("a"));
    raced.player.currentMusicPlaybackSnapshot = [&]() -> Task<std::optional<PlayerWebView::PlaybackSnapshot>> {
        // Acts as a state report arriving during the read. The answer of 100 is then out of date,
        // so the skip goes to 180 + 10 = 190 and not to 110.
        raced.player.setPlaybackStateObservationSequence(raced.player.playbackStateObservationSequence() + 1);
        co_return PlayerWebView::PlaybackSnapshot{100, 300, QStringLiteral("a")};
    };
    raced.player.enqueueRemoteMusicTransportCommand(Command::relativeSeek(10, raced.clock.now()), raced.now() + 1);
    raced.settle();
    QCOMPARE(raced.player.remoteMusicSkipTarget, std::optional<double>(190));
}

QTEST_GUILESS_MAIN(TestPlayerRemote)
#include "tst_playerremote.moc"
