/*
 * Checks how the player resumes a saved session and how reports from the page change its state. A
 * restoration starts deferred or loading, holds the saved position while the page catches up,
 * seeks once a duration is known, and settles when the page reports the right position in the
 * wanted play state. The ad record is kept beside it, because a position reported during an ad
 * must not be mistaken for one in the track. The tests set the player's fields directly or apply a
 * session, feed reports by hand, and move a manual clock where a wait is involved.
 */
#include "PlayerTestSupport.h"

#include "async/ManualClock.h"
#include "async/TestSupport.h"

#include <QCoreApplication>

#include <QFile>
#include <QLoggingCategory>
#include <QTest>

#include <cmath>
#include <limits>

using namespace tamro;
using namespace tamro::test;

namespace {

// Makes the retargeting method callable from the tests and replaces metadata fetching with a
// record of what was asked for.
class RestorationPlayer : public PlayerService
{
public:
    using PlayerService::PlayerService;
    using PlayerService::retargetRestoredPlaybackSeekIfNeeded;
    QStringList metadataFetches;

protected:
    Task<void> fetchSongMetadata(QString videoId, MusicQueueMetadataOwner owner, bool confirmed) override
    {
        // Notes a request as video, "@" and the owner's queue row, such as "b@1". The row is -1 if
        // the owner is not an entry or its entry is no longer queued, and a trailing "?" marks an
        // unconfirmed request.
        const int row = owner.kind() == MusicQueueMetadataOwner::Kind::entry ? queueIndexOfEntry(owner.entryID()).value_or(-1)
                                                                              : -1;
        metadataFetches.append(QStringLiteral("%1@%2%3").arg(videoId).arg(row).arg(confirmed ? "" : "?"));
        co_return;
    }
};

class FakeLikes final : public UnratedLikesSource
{
public:
    QHash<QString, LikeStatus> statuses;
    QStringList restored;
    quint64 cacheGeneration() const override { return 0; }
    QString activeAccountID() const override { return QStringLiteral("acc"); }
    std::optional<LikeStatus> cachedStatus(const QString &videoId, const QString &account) const override
    {
        // Statuses exist for the active account only; a lookup under another account finds
        // nothing, even for a known video.
        if (account != u"acc" || !statuses.contains(videoId))
            return std::nullopt;
        return statuses.value(videoId);
    }
    void setRestoredStatus(LikeStatus status, const QString &videoId) override
    {
        // Only records the write and leaves the statuses alone, so a test can tell what the player
        // stored from what it read back.
        restored.append(QStringLiteral("%1=%2").arg(videoId).arg(int(status)));
    }
    void invalidateSession(bool, bool) override {}
};

QList<Song> songs(const QStringList &ids)
{
    QList<Song> result;
    for (const QString &id : ids)
        result.append(song(id));
    return result;
}

// The player is constructed from the settings, page and clock, so it has to stay below them.
struct Fixture
{
    TempSettings prefs;
    FakePlayerWebView web;
    ManualClock clock;
    RestorationPlayer player{*prefs.settings, web, clock};

    // The current track "v", restoring to `target` with the page reporting nothing yet.
    void restore(double target, bool startsPaused, double knownDuration = 0, bool explicitSeek = false)
    {
        player.setCurrentTrack(song(QStringLiteral("v")));
        player.beginPlaybackClockRestoration(MusicPlaybackRestoreClock{target, knownDuration, false, explicitSeek},
                                             std::nullopt, startsPaused);
        // Forgets calls made while the restoration was being set up, so that tests see only what
        // the later reports cause.
        web.calls.clear();
    }
    void report(bool playing, double position, double duration)
    {
        player.updatePlaybackState(playing, position, duration, QStringLiteral("v"));
    }
    int kind() const { return int(player.state().kind()); }
};

// Lets posted and resumed work run. After moving the clock a test must call this too before it
// checks what a finished wait has done.
void runPosted()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Plain ints, so they compare directly with Fixture::kind() and fit the int columns of the data
// tables.
constexpr int loading = int(PlaybackState::Kind::loading);
constexpr int playing = int(PlaybackState::Kind::playing);
constexpr int paused = int(PlaybackState::Kind::paused);

} // namespace

class TestPlayerRestoration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false")); }

    // ad record

    void adInstantRecordedOnlyWhenTheAdMoves()
    {
        Fixture f;
        const Instant t0 = f.clock.now();
        // The first report gives a position but no instant: with nothing earlier to compare, the
        // ad is not yet known to move.
        f.player.updateAdPlaybackState(true, 1, std::nullopt, false, t0);
        QVERIFY(f.player.isShowingAd());
        QCOMPARE(f.player.lastAdPlaybackProgress(), std::optional<double>(1));
        QVERIFY(!f.player.lastAdPlaybackProgressAt());
        // A second later the ad is still at 1. Time passing is not movement, so there is still no
        // instant.
        f.player.updateAdPlaybackState(true, 1, std::nullopt, false, t0 + std::chrono::seconds(1));
        QVERIFY(!f.player.lastAdPlaybackProgressAt());
        const Instant t2 = t0 + std::chrono::seconds(2);
        // From 1 to 2 is the first forward step, and the report's own instant is stored, not the
        // clock's current time.
        f.player.updateAdPlaybackState(true, 2, std::nullopt, false, t2);
        QCOMPARE(f.player.lastAdPlaybackProgress(), std::optional<double>(2));
        QVERIFY(f.player.lastAdPlaybackProgressAt() == t2);
        // Going back keeps the old instant.
        f.player.updateAdPlaybackState(true, 0.5, std::nullopt, false, t2 + std::chrono::seconds(5));
        QCOMPARE(f.player.lastAdPlaybackProgress(), std::optional<double>(0.5));
        QVERIFY(f.player.lastAdPlaybackProgressAt() == t2);
    }

    // Each value defeats a simple comparison in its own way: infinity looks like a step forward,
    // NaN compares false with everything, and -1 looks like a step back.
    void adReportWithUnusablePosition_data()
    {
        QTest::addColumn<double>("position");
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("inf") << std::numeric_limits<double>::infinity();
        QTest::newRow("negative") << -1.0;
    }
    void adReportWithUnusablePosition()
    {
        QFETCH(double, position);
        Fixture f;
        f.player.updateAdPlaybackState(true, 3, std::nullopt, false, f.clock.now());
        f.player.updateAdPlaybackState(true, position, std::nullopt, false, f.clock.now() + std::chrono::seconds(1));
        QVERIFY(f.player.isShowingAd());
        // The last usable position stays at 3 and the bad report does not count as movement,
        // though it still confirms that an ad is showing.
        QCOMPARE(f.player.lastAdPlaybackProgress(), std::optional<double>(3));
        QVERIFY(!f.player.lastAdPlaybackProgressAt());
    }

    void contentReportsEndTheAd_data()
    {
        QTest::addColumn<std::optional<QString>>("videoId");
        QTest::addColumn<bool>("authoritative");
        QTest::addColumn<bool>("adEnds");
        QTest::addColumn<std::optional<QString>>("contentVideo");
        QTest::addColumn<double>("contentProgress");
        // The id is trimmed before it is stored: " v1\n" becomes "v1".
        QTest::newRow("content") << std::optional<QString>(QStringLiteral(" v1\n")) << true << true
                                 << std::optional<QString>(QStringLiteral("v1")) << 42.0;
        // An id of only whitespace counts as no id. The ad still ends, but 42 cannot be tied to a
        // video, so the earlier record of "old" at 7 stays.
        QTest::newRow("blank id") << std::optional<QString>(QStringLiteral(" \n\t")) << true << true
                                  << std::optional<QString>(QStringLiteral("old")) << 7.0;
        QTest::newRow("no id") << std::optional<QString>() << true << true
                               << std::optional<QString>(QStringLiteral("old")) << 7.0;
        // Without authority the report changes nothing, neither the ad nor the content record,
        // although it names a video.
        QTest::newRow("not authoritative") << std::optional<QString>(QStringLiteral("v1")) << false << false
                                           << std::optional<QString>(QStringLiteral("old")) << 7.0;
    }
    void contentReportsEndTheAd()
    {
        QFETCH(std::optional<QString>, videoId);
        QFETCH(bool, authoritative);
        QFETCH(bool, adEnds);
        QFETCH(std::optional<QString>, contentVideo);
        QFETCH(double, contentProgress);
        Fixture f;
        // Three reports fill the whole record: content at 7, an ad at 1, then the ad at 2. The
        // last step is needed for an instant to exist that ending the ad can remove.
        f.player.updateAdPlaybackState(false, 7, QStringLiteral("old"), true, f.clock.now());
        f.player.updateAdPlaybackState(true, 1, std::nullopt, false, f.clock.now());
        f.player.updateAdPlaybackState(true, 2, std::nullopt, false, f.clock.now());
        const qint64 generation = f.player.adPlaybackStateGeneration;
        f.player.updateAdPlaybackState(false, 42, videoId, authoritative, f.clock.now());
        QCOMPARE(f.player.isShowingAd(), !adEnds);
        // The generation counts the ending of an ad, so it must stay the same in the row where the
        // ad goes on.
        QCOMPARE(f.player.adPlaybackStateGeneration, generation + (adEnds ? 1 : 0));
        QCOMPARE(f.player.lastAdPlaybackProgress().has_value(), !adEnds);
        QCOMPARE(f.player.lastAdPlaybackProgressAt().has_value(), !adEnds);
        QCOMPARE(f.player.lastNonAdContentVideoId(), contentVideo);
        QCOMPARE(f.player.lastNonAdContentProgress(), contentProgress);
    }

    void endingTheAdTwiceCountsOnce()
    {
        Fixture f;
        f.player.updateAdPlaybackState(true, 1, std::nullopt, false, f.clock.now());
        const qint64 generation = f.player.adPlaybackStateGeneration;
        f.player.updateAdPlaybackState(false, 5, QStringLiteral("v"), true, f.clock.now());
        // No ad is showing any more, so this report updates the content without raising the
        // generation again.
        f.player.updateAdPlaybackState(false, 6, QStringLiteral("v"), true, f.clock.now());
        QCOMPARE(f.player.adPlaybackStateGeneration, generation + 1);
        QVERIFY(!f.player.lastAdPlaybackProgress());
        QVERIFY(!f.player.lastAdPlaybackProgressAt());
    }

    void resetEmptiesTheRecord()
    {
        Fixture f;
        f.player.updateAdPlaybackState(false, 30, QStringLiteral("v"), true, f.clock.now());
        f.player.updateAdPlaybackState(true, 1, std::nullopt, false, f.clock.now());
        f.player.updateAdPlaybackState(true, 2, std::nullopt, false, f.clock.now());
        f.player.resetAdPlaybackState();
        QVERIFY(!f.player.isShowingAd());
        QVERIFY(!f.player.lastAdPlaybackProgress());
        QVERIFY(!f.player.lastAdPlaybackProgressAt());
        QCOMPARE(f.player.lastNonAdContentProgress(), 0.0);
        QVERIFY(!f.player.lastNonAdContentVideoId());
        // A later ad of the same video then keeps no content position across a failed navigation.
        f.player.setPendingPlayVideoId(QStringLiteral("v"));
        // The player's progress now equals the ad's position. With the content record emptied by
        // the reset, no position in the track is known, and 3 must not be taken for one.
        f.player.setProgress(3);
        f.player.updateAdPlaybackState(true, 3, std::nullopt, false, f.clock.now());
        f.player.deferRestoredPlaybackAfterNavigationFailure();
        QVERIFY(!f.player.pendingRestoredSeek());
    }

    // restoration state

    void clearEndsRestorationButKeepsThePauseMarker()
    {
        Fixture f;
        // Every field is first given a value other than its cleared one, so the checks below would
        // notice any that the clear leaves out.
        f.player.setPendingRestoredSeek(12);
        f.player.setIsPendingRestoredLoadDeferred(true);
        f.player.setShouldForcePendingRestoredLoad(true);
        f.player.setIsRestoringPlaybackSession(true);
        f.player.setShouldAutoResumeAfterRestoredLoad(true);
        f.player.setIsRestoringExplicitTransportSeek(true);
        f.player.setShouldFinishRestoredSeekAtEnd(true);
        f.player.setIsAwaitingWebRestoredTrack(true);
        f.player.setHasIssuedAutoplayPauseDuringDeferredRestore(true);
        const qint64 generation = f.player.restoredPlaybackSessionGeneration();
        f.player.clearRestoredPlaybackSessionState();
        QVERIFY(!f.player.pendingRestoredSeek());
        QVERIFY(!f.player.isPendingRestoredLoadDeferred());
        QVERIFY(!f.player.shouldForcePendingRestoredLoad());
        QVERIFY(!f.player.isRestoringPlaybackSession());
        QVERIFY(!f.player.shouldAutoResumeAfterRestoredLoad());
        QVERIFY(!f.player.isRestoringExplicitTransportSeek());
        QVERIFY(!f.player.shouldFinishRestoredSeekAtEnd());
        QVERIFY(!f.player.isAwaitingWebRestoredTrack());
        // This marker outlives the clear, unlike the rest. It notes that the page has already been
        // told to pause during a deferred restore.
        QVERIFY(f.player.hasIssuedAutoplayPauseDuringDeferredRestore());
        QCOMPARE(f.player.restoredPlaybackSessionGeneration(), generation + 1);
    }

    void beginRestoredLoad_data()
    {
        QTest::addColumn<bool>("autoResume");
        QTest::addColumn<int>("state");
        QTest::newRow("paused") << false << int(PlaybackState::Kind::paused);
        QTest::newRow("auto resume") << true << int(PlaybackState::Kind::loading);
    }
    void beginRestoredLoad()
    {
        QFETCH(bool, autoResume);
        QFETCH(int, state);
        Fixture f;
        f.player.setState(PlaybackState::Kind::paused);
        f.player.setIsPendingRestoredLoadDeferred(true);
        f.player.setPendingRestoredSeek(5);
        f.player.setIsAwaitingWebRestoredTrack(true);
        f.player.beginRestoredPlaybackLoad(autoResume);
        QVERIFY(!f.player.isPendingRestoredLoadDeferred());
        QVERIFY(f.player.isRestoringPlaybackSession());
        QCOMPARE(f.player.shouldAutoResumeAfterRestoredLoad(), autoResume);
        QCOMPARE(int(f.player.state().kind()), state);
        // Starting the load does not use up the saved position. It is still needed when the page
        // reports, which is when the seek is sent.
        QCOMPARE(f.player.pendingRestoredSeek(), std::optional<double>(5));
        QVERIFY(f.player.isAwaitingWebRestoredTrack());
    }

    void autoplayIsHeldDuringARestore()
    {
        Fixture f;
        f.player.setShouldResumeAfterInterruption(true);
        QVERIFY(f.player.shouldAutoplayPlaybackDocument());
        // From here the resume flag stays true until the end, so each change in the answer comes
        // from the restoration alone.
        f.player.setIsPendingRestoredLoadDeferred(true);
        QVERIFY(!f.player.shouldAutoplayPlaybackDocument());
        // The deferral is over, but the restoration is now running and still holds autoplay back,
        // even though this load was asked to resume by itself.
        f.player.beginRestoredPlaybackLoad(true);
        QVERIFY(!f.player.shouldAutoplayPlaybackDocument());
        f.player.clearRestoredPlaybackSessionState();
        QVERIFY(f.player.shouldAutoplayPlaybackDocument());
        f.player.setShouldResumeAfterInterruption(false);
        QVERIFY(!f.player.shouldAutoplayPlaybackDocument());
    }

    void loadPendingVideoBeforePlayback_data()
    {
        QTest::addColumn<std::optional<QString>>("pending");
        QTest::addColumn<bool>("force");
        QTest::addColumn<std::optional<QString>>("pageVideo");
        QTest::addColumn<bool>("expected");
        const std::optional<QString> a = QStringLiteral("a"), b = QStringLiteral("b"), none;
        // Forcing makes no difference when no video is pending, as there is nothing to load.
        QTest::newRow("nothing pending") << none << true << none << false;
        QTest::newRow("same id") << a << false << a << false;
        // Normally a page already showing the pending video is left alone; the force flag asks for
        // the load all the same.
        QTest::newRow("same id forced") << a << true << a << true;
        QTest::newRow("other id") << a << false << b << true;
        // A page that reports no video counts as showing a different one.
        QTest::newRow("page has none") << a << false << none << true;
    }
    void loadPendingVideoBeforePlayback()
    {
        QFETCH(std::optional<QString>, pending);
        QFETCH(bool, force);
        QFETCH(std::optional<QString>, pageVideo);
        QFETCH(bool, expected);
        Fixture f;
        f.player.currentWebPlaybackVideoId = [pageVideo] { return pageVideo; };
        f.player.setPendingPlayVideoId(pending);
        f.player.setShouldForcePendingRestoredLoad(force);
        QCOMPARE(f.player.shouldLoadPendingVideoBeforePlayback(), expected);
    }

    void seekForWebRecovery_data()
    {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("restoring");
        QTest::addColumn<bool>("deferred");
        QTest::addColumn<std::optional<double>>("expected");
        QTest::newRow("restoring") << "v" << true << false << std::optional<double>(8);
        QTest::newRow("deferred") << "v" << false << true << std::optional<double>(8);
        // The position 8 is stored here as well, but it is offered only while a restoration is
        // running or deferred.
        QTest::newRow("idle") << "v" << false << false << std::optional<double>();
        // Both flags are set and still nothing is returned, because the position belongs to "v"
        // and must not be applied to another video.
        QTest::newRow("other video") << "w" << true << true << std::optional<double>();
    }
    void seekForWebRecovery()
    {
        QFETCH(QString, asked);
        QFETCH(bool, restoring);
        QFETCH(bool, deferred);
        QFETCH(std::optional<double>, expected);
        Fixture f;
        f.player.setPendingPlayVideoId(QStringLiteral("v"));
        f.player.setPendingRestoredSeek(8);
        f.player.setIsRestoringPlaybackSession(restoring);
        f.player.setIsPendingRestoredLoadDeferred(deferred);
        QCOMPARE(f.player.pendingRestoredSeekForWebRecovery(asked), expected);
    }

    void navigationFailureDefers_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("ad");
        QTest::addColumn<QString>("contentVideo");
        QTest::addColumn<std::optional<double>>("existingSeek");
        QTest::addColumn<std::optional<double>>("expectedSeek");
        QTest::addColumn<int>("expectedState");
        const int playing = int(PlaybackState::Kind::playing), paused = int(PlaybackState::Kind::paused),
                  ended = int(PlaybackState::Kind::ended);
        const std::optional<double> none;
        // No ad is showing, so the player's progress of 50 is the position to come back to.
        QTest::newRow("content") << playing << false << "v" << none << std::optional<double>(50) << paused;
        // During an ad the progress of 50 is not trusted as a place in the track; the last content
        // position, 30, is used.
        QTest::newRow("ad of this video") << playing << true << "v" << none << std::optional<double>(30) << paused;
        // The content record is about "w", so 30 means nothing for "v". No seek is stored rather
        // than a wrong one.
        QTest::newRow("ad of another video") << playing << true << "w" << none << none << paused;
        // A finished track keeps its ended state and gets no position to return to.
        QTest::newRow("ended") << ended << false << "v" << none << none << ended;
        // A position already waiting wins over the progress: 9 stays and 50 is ignored.
        QTest::newRow("seek kept") << paused << false << "v" << std::optional<double>(9) << std::optional<double>(9)
                                   << paused;
    }
    void navigationFailureDefers()
    {
        QFETCH(int, state);
        QFETCH(bool, ad);
        QFETCH(QString, contentVideo);
        QFETCH(std::optional<double>, existingSeek);
        QFETCH(std::optional<double>, expectedSeek);
        QFETCH(int, expectedState);
        Fixture f;
        f.player.setCurrentTrack(song(QStringLiteral("v")));
        f.player.setState(PlaybackState::Kind(state));
        f.player.setProgress(50);
        f.player.setPendingRestoredSeek(existingSeek);
        f.player.setIsRestoringPlaybackSession(true);
        f.player.setShouldAutoResumeAfterRestoredLoad(true);
        f.player.setShouldResumeAfterInterruption(true);
        // This content report has to come before the ad's: it leaves the position 30 that the ad
        // rows fall back on.
        f.player.updateAdPlaybackState(false, 30, contentVideo, true, f.clock.now());
        if (ad)
            f.player.updateAdPlaybackState(true, 4, std::nullopt, false, f.clock.now());
        // With no pending id left, the "v" expected below can only come from the current track.
        f.player.setPendingPlayVideoId(std::nullopt);

        f.player.deferRestoredPlaybackAfterNavigationFailure();

        QCOMPARE(f.player.pendingPlayVideoId(), std::optional<QString>(QStringLiteral("v")));
        QCOMPARE(f.player.pendingRestoredSeek(), expectedSeek);
        // The restoration goes back from running to deferred and drops both wishes to resume, so
        // the page stays quiet until someone presses play.
        QVERIFY(!f.player.isRestoringPlaybackSession());
        QVERIFY(f.player.isPendingRestoredLoadDeferred());
        QVERIFY(f.player.shouldForcePendingRestoredLoad());
        QVERIFY(!f.player.shouldAutoResumeAfterRestoredLoad());
        QVERIFY(!f.player.shouldResumeAfterInterruption());
        QCOMPARE(int(f.player.state().kind()), expectedState);
        // The next play must reload the page even when it shows the same video.
        f.player.currentWebPlaybackVideoId = [] { return std::optional<QString>(QStringLiteral("v")); };
        QVERIFY(f.player.shouldLoadPendingVideoBeforePlayback());
    }
    // playback reports

    void restoreWithAutoResume()
    {
        Fixture f;
        f.restore(100, false);
        QCOMPARE(f.kind(), loading);
        // The page is at 0 but its duration is known, so the seek to 100 goes out. The player
        // keeps showing 100, or the position would jump to the start and back.
        f.report(false, 0, 240);
        QCOMPARE(f.web.calls, QStringList{QStringLiteral("script:") + PlayerService::seekScript(100)});
        QVERIFY(f.web.calls.first().contains(QStringLiteral("currentTime = 100.0;")));
        QCOMPARE(f.kind(), loading);
        QCOMPARE(f.player.progress(), 100.0);
        QCOMPARE(f.player.duration(), 240.0);
        QVERIFY(f.player.isRestoringPlaybackSession());

        f.web.calls.clear();
        // 99 is near enough to 100 to count as arrived. From then on the page's own position is
        // shown, and as it is already playing it needs no command.
        f.report(true, 99, 240);
        QVERIFY(!f.player.isRestoringPlaybackSession());
        QVERIFY(!f.player.pendingRestoredSeek());
        QCOMPARE(f.kind(), playing);
        QCOMPARE(f.player.progress(), 99.0);
        QVERIFY(f.web.calls.isEmpty());
    }

    void restoreWithAutoResumeSettlesOnAPausedPage()
    {
        Fixture f;
        f.restore(100, false);
        f.report(false, 99, 240);
        QVERIFY(!f.player.isRestoringPlaybackSession());
        // The position has arrived but the page is paused, so it is told to play. The state stays
        // at loading until a report confirms that it does.
        QCOMPARE(f.web.calls, QStringList{QStringLiteral("play()")});
        QCOMPARE(f.kind(), loading);
    }

    void restoreWithoutAutoResume()
    {
        Fixture f;
        f.restore(100, true);
        // The position is right, but the page is playing in a restoration that should start
        // paused. It is paused first, and the restoration ends only when a paused report follows.
        f.report(true, 100.2, 240);
        QCOMPARE(f.web.calls, QStringList{QStringLiteral("script:") + PlayerService::pauseScript()});
        QVERIFY(f.player.isRestoringPlaybackSession());
        QCOMPARE(f.kind(), paused);
        f.web.calls.clear();
        f.report(false, 100.2, 240);
        QVERIFY(!f.player.isRestoringPlaybackSession());
        QCOMPARE(f.player.progress(), 100.2);
        QCOMPARE(f.kind(), paused);
        QVERIFY(f.web.calls.isEmpty());
    }

    void restoreWaitsForADuration()
    {
        Fixture f;
        f.restore(100, false);
        // A duration of 0 means that the page does not know its length yet. Seeking waits for
        // that, while the player goes on showing the saved 100.
        f.report(false, 0, 0);
        QCOMPARE(f.player.progress(), 100.0);
        QCOMPARE(f.kind(), loading);
        QVERIFY(f.web.calls.isEmpty());
        QVERIFY(f.player.isRestoringPlaybackSession());
    }

    void restoreToZeroSettlesAtOnce()
    {
        Fixture f;
        f.restore(0, true);
        // A target of 0 needs neither a seek nor a duration, so the first report settles it. The
        // reported 5 is not taken over.
        f.report(false, 5, 0);
        QVERIFY(!f.player.isRestoringPlaybackSession());
        QCOMPARE(f.player.progress(), 0.0);
        QCOMPARE(f.kind(), paused);
    }

    void deferredLoadPausesThePageOnce()
    {
        Fixture f;
        f.player.setCurrentTrack(song(QStringLiteral("v")));
        f.player.setPendingRestoredSeek(40);
        f.player.setProgress(40);
        f.player.setIsPendingRestoredLoadDeferred(true);
        // The page has started by itself although its load is deferred. The first report gets a
        // pause; the second must not send another.
        f.report(true, 3, 200);
        f.report(true, 4, 200);
        QCOMPARE(f.web.scripts(), QStringList{PlayerService::pauseScript()});
        QCOMPARE(f.player.progress(), 40.0);
        // The duration is learnt from these reports, while their positions 3 and 4 are ignored in
        // favour of the saved 40.
        QCOMPARE(f.player.duration(), 200.0);
        QCOMPARE(f.kind(), paused);
    }

    void seekDuringADeferredRestore()
    {
        Fixture f;
        f.player.setCurrentTrack(song(QStringLiteral("v")));
        f.player.setDuration(200);
        f.player.setPendingRestoredSeek(40);
        f.player.setIsPendingRestoredLoadDeferred(true);
        const MusicPlaybackIntent intent{f.player.musicPlaybackIntentGeneration()};
        // True means the seek was absorbed: it moves the saved position, and the load stays
        // deferred until playback is wanted.
        QVERIFY(runSync(f.player.retargetRestoredPlaybackSeekIfNeeded(150, intent)));
        QCOMPARE(f.player.pendingRestoredSeek(), std::optional<double>(150));
        QCOMPARE(f.player.progress(), 150.0);
        QCOMPARE(f.player.currentTimeMs(), 150000);
        QVERIFY(f.player.shouldFinishRestoredSeekAtEnd());
        QVERIFY(f.player.isPendingRestoredLoadDeferred());

        // 0.4 seconds before the end of a 200-second track counts as the end, so the track is
        // finished instead of being kept as a place to resume.
        QVERIFY(runSync(f.player.retargetRestoredPlaybackSeekIfNeeded(199.6, intent)));
        // The end handling cleared the restoration and put the clock at the end.
        QVERIFY(!f.player.isPendingRestoredLoadDeferred());
        QVERIFY(!f.player.pendingRestoredSeek());
        QCOMPARE(f.player.progress(), 200.0);
    }

    void seekWithoutARestoreIsNotAbsorbed()
    {
        Fixture f;
        f.player.setProgress(10);
        // False leaves the seek to the caller. Nothing may have changed by then, or the seek would
        // be half applied.
        QVERIFY(!runSync(f.player.retargetRestoredPlaybackSeekIfNeeded(
            50, MusicPlaybackIntent{f.player.musicPlaybackIntentGeneration()})));
        QCOMPARE(f.player.progress(), 10.0);
        QVERIFY(!f.player.pendingRestoredSeek());
    }

    void explicitSeekNearTheEndBecomesATrackEnd()
    {
        Fixture f;
        // An explicit seek to 0.2 seconds before the end. Sought literally, it would play a last
        // scrap of the track, so it is turned into a track end.
        f.restore(199.8, false, 200, true);
        f.report(false, 0, 200);
        // Scheduled, not yet run: nothing sought.
        QVERIFY(f.web.scripts().isEmpty());
        runPosted();
        QVERIFY(!f.player.isRestoringPlaybackSession());
        QCOMPARE(f.player.progress(), 200.0);

        // A clear before the task runs makes it a no-op.
        Fixture g;
        g.restore(199.8, false, 200, true);
        g.report(false, 0, 200);
        // The end handling is already posted at this point. If it still ran it would move the
        // progress from 12 to 200.
        g.player.clearRestoredPlaybackSessionState();
        g.player.setProgress(12);
        runPosted();
        QCOMPARE(g.player.progress(), 12.0);
    }

    void nearingEnd_data()
    {
        QTest::addColumn<double>("previous");
        QTest::addColumn<double>("position");
        QTest::addColumn<bool>("nearing");
        // For a 200-second track the limit lies between 197.9 and 198.1, about two seconds before
        // the end. Only the report that crosses it raises the flag.
        QTest::newRow("crossing") << 197.5 << 198.1 << true;
        // Both positions are past the limit, so this report does not raise the flag a second time.
        QTest::newRow("already inside") << 198.5 << 199.0 << false;
        QTest::newRow("before") << 150.0 << 197.9 << false;
    }
    void nearingEnd()
    {
        QFETCH(double, previous);
        QFETCH(double, position);
        QFETCH(bool, nearing);
        Fixture f;
        f.player.setCurrentTrack(song(QStringLiteral("v")));
        f.player.setProgress(previous);
        f.report(true, position, 200);
        QCOMPARE(f.player.songNearingEnd(), nearing);
        QCOMPARE(f.player.progress(), position);
        // An accepted report also leaves a record of the duration it carried, apart from the
        // player's own duration field.
        QVERIFY(f.player.durationObservation());
        QCOMPARE(f.player.durationObservation()->duration, 200.0);
    }

    void staleReportIsDropped()
    {
        Fixture f;
        f.player.setCurrentTrack(song(QStringLiteral("v")));
        f.player.setProgress(10);
        f.player.setState(PlaybackState::Kind::playing);
        const qint64 sequence = f.player.playbackStateObservationSequence();
        // The trimmed id "other" is not the current "v", so the position and state are ignored.
        // The report is still counted and its video noted, which lets a page read in progress
        // learn that a report came in.
        f.player.updatePlaybackState(false, 77, 300, QStringLiteral(" other "));
        QCOMPARE(f.player.progress(), 10.0);
        QCOMPARE(f.kind(), playing);
        QCOMPARE(f.player.playbackStateObservationSequence(), sequence + 1);
        QCOMPARE(f.player.playbackStateVideoId(), std::optional<QString>(QStringLiteral("other")));
    }

    void explicitPauseIntentRepausesThePage()
    {
        Fixture f;
        f.player.setCurrentTrack(song(QStringLiteral("v")));
        f.player.setState(PlaybackState::Kind::paused);
        f.player.setIsExplicitPauseIntentActive(true);
        f.player.setIsAwaitingPlaybackConfirmation(true);
        // The page plays although the user has paused. It is paused again, and this report must
        // not pass for the confirmation still being waited for.
        f.report(true, 20, 200);
        QCOMPARE(f.web.scripts(), QStringList{PlayerService::pauseScript()});
        QCOMPARE(f.kind(), paused);
        QVERIFY(f.player.isAwaitingPlaybackConfirmation());
    }

    void transportOnlyUpdates()
    {
        Fixture f;
        f.player.setState(PlaybackState::Kind::paused);
        // Without the wish to resume, a bare report of playing does not take the player out of
        // paused.
        f.player.updatePlaybackTransportState(true);
        QCOMPARE(f.kind(), paused);
        f.player.setShouldResumeAfterInterruption(true);
        f.player.updatePlaybackTransportState(true);
        QCOMPARE(f.kind(), playing);
        f.player.setIsAwaitingPlaybackConfirmation(true);
        // A report of not playing is accepted at once and also ends the wait for confirmation.
        f.player.updatePlaybackTransportState(false);
        QCOMPARE(f.kind(), paused);
        QVERIFY(!f.player.isAwaitingPlaybackConfirmation());
    }

    void reportsNeverSave()
    {
        Fixture f;
        const QString sessionPath = f.prefs.dir.filePath(QStringLiteral("playback-session.json"));
        f.player.setPlaybackSessionFile(sessionPath);
        f.player.setQueue(entries({"v"}));
        f.player.setCurrentTrack(song(QStringLiteral("v")));
        // Read after the queue and track are set up, so writes caused by those do not count.
        const int writes = f.player.queuePersistenceWriteCountForTesting;
        // Alternates playing and paused while the position creeps from 0 to 99.99 of 200, so both
        // kinds of report are covered without coming near the end.
        for (int i = 0; i < 10000; ++i)
            f.report(i % 2 == 0, i * 0.01, 200);
        QCOMPARE(f.player.queuePersistenceWriteCountForTesting, writes);
        // Even a flush leaves no file, so the reports did not leave a save waiting either.
        f.player.flushPlaybackSession();
        QVERIFY(!QFile::exists(sessionPath));
    }
    // applying a restored session

    void outOfRangeIndexChangesNothing()
    {
        Fixture f;
        // Two songs allow the indexes 0 and 1. An index of 2 is refused as a whole and not moved
        // to the nearest song, so the queue stays empty as well.
        f.player.applyRestoredPlaybackSession(songs({"a", "b"}), std::nullopt, 2, 10, 100);
        QVERIFY(f.player.queue().isEmpty());
        QVERIFY(!f.player.currentTrack());
        QVERIFY(!f.player.isPendingRestoredLoadDeferred());
        QCOMPARE(f.player.restoredPlaybackSessionGeneration(), 0);
    }

    void restoredClock_data()
    {
        QTest::addColumn<double>("savedProgress");
        QTest::addColumn<double>("savedDuration");
        QTest::addColumn<std::optional<double>>("songDuration");
        QTest::addColumn<double>("progress");
        QTest::addColumn<double>("duration");
        // The song's own 200 replaces the saved 0, and the saved position of 250 is then cut to
        // it.
        QTest::newRow("song duration wins") << 250.0 << 0.0 << std::optional<double>(200) << 200.0 << 200.0;
        // The song has no duration, so the saved 180 is used; the position -3 is raised to 0.
        QTest::newRow("negative") << -3.0 << 180.0 << std::optional<double>() << 0.0 << 180.0;
        // With no duration from either source there is no upper limit, and 42 is kept as it is.
        QTest::newRow("unknown duration") << 42.0 << 0.0 << std::optional<double>() << 42.0 << 0.0;
    }
    void restoredClock()
    {
        QFETCH(double, savedProgress);
        QFETCH(double, savedDuration);
        QFETCH(std::optional<double>, songDuration);
        QFETCH(double, progress);
        QFETCH(double, duration);
        Fixture f;
        QList<Song> list = songs({"a", "b"});
        // Only the song at index 1 is changed, because that is the one being restored.
        list[1].duration = songDuration;
        f.player.applyRestoredPlaybackSession(list, std::nullopt, 1, savedProgress, savedDuration);
        QCOMPARE(f.player.progress(), progress);
        QCOMPARE(f.player.duration(), duration);
        QCOMPARE(f.player.pendingRestoredSeek(), std::optional<double>(progress));
        QCOMPARE(f.kind(), paused);
        QVERIFY(f.player.isPendingRestoredLoadDeferred());
        QVERIFY(f.player.isAwaitingWebRestoredTrack());
        QCOMPARE(f.player.pendingPlayVideoId(), std::optional<QString>(QStringLiteral("b")));
        QCOMPARE(f.player.currentIndex(), 1);
        QCOMPARE(f.player.activePlaybackQueueEntryID(), std::optional<QUuid>(f.player.queueEntries().at(1).id));
        QVERIFY(!f.player.shouldAutoplayPlaybackDocument());
        // Nothing is loaded into the page until the user plays.
        QVERIFY(f.web.calls.filter(QStringLiteral("loadVideo")).isEmpty());
        QVERIFY(!f.web.scripts().contains(PlayerService::pauseScript()));
        QVERIFY(f.web.calls.filter(QStringLiteral("currentTime")).isEmpty());
        runPosted();
        // The current song alone is looked up, and only once posted work runs. "b@1" has no "?",
        // so the request was made as confirmed.
        QCOMPARE(f.player.metadataFetches, QStringList{QStringLiteral("b@1")});
    }

    void entrySources_data()
    {
        QTest::addColumn<std::optional<QList<QueueEntry::Source>>>("sources");
        QTest::addColumn<QList<int>>("expected");
        using S = QueueEntry::Source;
        QTest::newRow("matching") << std::optional<QList<S>>(QList<S>{S::queued, S::suggested, S::queued})
                                  << QList<int>{int(S::queued), int(S::suggested), int(S::queued)};
        // Two sources for three songs cannot be matched up reliably, so the list is dropped and
        // every entry becomes queued, the first two included.
        QTest::newRow("short") << std::optional<QList<S>>(QList<S>{S::suggested, S::suggested})
                               << QList<int>{int(S::queued), int(S::queued), int(S::queued)};
        QTest::newRow("absent") << std::optional<QList<S>>() << QList<int>{int(S::queued), int(S::queued), int(S::queued)};
    }
    void entrySources()
    {
        QFETCH(std::optional<QList<QueueEntry::Source>>, sources);
        QFETCH(QList<int>, expected);
        Fixture f;
        f.player.applyRestoredPlaybackSession(songs({"a", "b", "c"}), sources, 0, 0, 0);
        QList<int> actual;
        for (const QueueEntry &entry : f.player.queueEntries())
            actual.append(int(entry.source));
        QCOMPARE(actual, expected);
    }

    void restoredLikeStatus_data()
    {
        QTest::addColumn<std::optional<LikeStatus>>("cached");
        QTest::addColumn<int>("expected");
        QTest::newRow("saved like") << std::optional<LikeStatus>() << int(LikeStatus::like);
        // A status the manager already knows is preferred to the one saved with the session.
        QTest::newRow("manager wins") << std::optional<LikeStatus>(LikeStatus::dislike) << int(LikeStatus::dislike);
    }
    void restoredLikeStatus()
    {
        QFETCH(std::optional<LikeStatus>, cached);
        QFETCH(int, expected);
        Fixture f;
        FakeLikes likes;
        if (cached)
            likes.statuses.insert(QStringLiteral("a"), *cached);
        f.player.setSongLikeStatusManager(&likes);
        QList<Song> list = songs({"a"});
        list[0].likeStatus = LikeStatus::like;
        f.player.applyRestoredPlaybackSession(list, std::nullopt, 0, 0, 0);
        QCOMPARE(int(f.player.currentTrackLikeStatus()), expected);
        // The saved like is handed to the manager in both rows, even where its cached dislike is
        // the one shown.
        QCOMPARE(likes.restored, QStringList{QStringLiteral("a=%1").arg(int(LikeStatus::like))});
        // The likes object was declared after the fixture and is destroyed first, so the player
        // must let go of its pointer before the test ends.
        f.player.setSongLikeStatusManager(nullptr);
    }

    void fallbackAfterEightSeconds()
    {
        Fixture f;
        f.player.applyRestoredPlaybackSession(songs({"a", "b"}), std::nullopt, 0, 5, 100);
        // Lets the wait for the page's own track begin before the clock moves, so that the eight
        // seconds are counted from here.
        runPosted();
        // The web player's own track was shown meanwhile.
        f.player.setCurrentTrack(song(QStringLiteral("web")));
        // Both the track and the pending id now differ from the saved session, so the checks at
        // the end show that the fallback puts both back.
        f.player.setPendingPlayVideoId(QStringLiteral("web"));
        f.clock.advance(std::chrono::milliseconds(7999));
        runPosted();
        QVERIFY(f.player.isAwaitingWebRestoredTrack());
        // Has to be registered before the clock moves. It also makes the test fail if the message
        // never appears.
        QTest::ignoreMessage(QtInfoMsg, "No server-restored track observed; falling back to persisted session track");
        // Completes 8000 ms, and the saved "a" takes the place of "web". The load stays deferred:
        // falling back picks the track but does not start it.
        f.clock.advance(std::chrono::milliseconds(1));
        runPosted();
        QCOMPARE(f.player.currentTrack()->videoId, QStringLiteral("a"));
        QCOMPARE(f.player.pendingPlayVideoId(), std::optional<QString>(QStringLiteral("a")));
        QVERIFY(!f.player.isAwaitingWebRestoredTrack());
        QVERIFY(f.player.isPendingRestoredLoadDeferred());
        f.clock.advance(std::chrono::seconds(20));
        runPosted();
    }

    void playWithinTheWaitCancelsTheFallback()
    {
        Fixture f;
        f.player.applyRestoredPlaybackSession(songs({"a"}), std::nullopt, 0, 5, 100);
        runPosted();
        // Starting the load within the wait calls off the fallback, so "web" is still current
        // after nine seconds.
        f.player.beginRestoredPlaybackLoad(true);
        f.player.setCurrentTrack(song(QStringLiteral("web")));
        f.clock.advance(std::chrono::seconds(9));
        runPosted();
        QCOMPARE(f.player.currentTrack()->videoId, QStringLiteral("web"));
        // Still set, because beginning a load does not clear this flag and the fallback that would
        // have done so did not run.
        QVERIFY(f.player.isAwaitingWebRestoredTrack());
    }
};

// Makes an application object without a GUI, which is enough because the page is a fake. The
// generated file has to be included below since the test class is defined in this source file.
QTEST_GUILESS_MAIN(TestPlayerRestoration)
#include "tst_playerrestoration.moc"
