/*
 * Drives the player service's web queue through a fake page and a hand-driven clock, so time-outs
 * of many seconds run without real waiting. A typical path starts with a playing queue, has
 * syncWebQueue() ask the page to inject the next entry, feeds back the page's answer, then reports
 * a track end. An injected entry turns that end into a pending native hand-off, which an observed
 * video confirms or a time-out, an edit or a wrong video turns into an ordinary load. Results are
 * read from the fake page's recorded calls, the player's recorded seam calls, its state and the
 * captured log. Coroutine work finishes on the event loop, so a test has to settle before it
 * checks what that work did.
 */
#include "PlayerTestSupport.h"

#include "../../support/LogCapture.h"
#include "async/ManualClock.h"

#include <QTest>

using namespace tamro;
using namespace tamro::test;
using namespace std::chrono_literals;

namespace webqueuetest {

using Kind = PlaybackState::Kind;

// The protected members these tests drive directly.
class WebQueuePlayer : public TestPlayerService
{
public:
    using TestPlayerService::TestPlayerService;
    using PlayerService::confirmPendingNativeQueueAdvance;
    using PlayerService::fallbackPendingNativeQueueAdvance;
    using PlayerService::handleTrackEnded;
    using PlayerService::reanchorPendingNativeQueueAdvanceSource;
    using PlayerService::resolvePendingNativeQueueAdvanceForResume;
    using PlayerService::syncWebQueue;
    using PlayerService::updateTrackMetadata;
    using PlayerService::revalidatePendingNativeQueueAdvanceAfterRepeatModeChange;
    using PlayerService::acceptedTrackEndContinuationIntent;

    // Reads the maintenance generation at the moment of the call, so the repair is tried under the
    // generation in force and its outcome depends on the queue contents and the observed id.
    std::optional<QUuid> restoreOwnership(const QUuid &source, const QString &observed)
    {
        return restoreTrackEndQueueOwnershipAfterMaintenanceIfNeeded(source, observed,
                                                                     nativeQueueMaintenanceGeneration());
    }
};

// The state one test needs. Member order matters: the player is constructed from the settings, the
// page and the clock, so they are declared before it and are destroyed after it. The log capture
// comes last, so it starts after the player is built and ends before the player is destroyed.
struct Rig
{
    TempSettings prefs;
    FakePlayerWebView web;
    ManualClock clock;
    WebQueuePlayer player{*prefs.settings, web, clock};
    LogCapture log;

    // Set before a test body runs, because the tests check the injectNextSong calls that reach the
    // fake page as well as the syncWebQueue() entry in the seam calls.
    Rig() { player.realWebQueue = true; }

    void settle()
    {
        // One pass may resume a coroutine that posts further work, so a single processEvents()
        // call could stop halfway through a chain. Thirty passes bound the wait; a longer chain of
        // posted steps would need a higher count.
        for (int i = 0; i < 30; ++i)
            QCoreApplication::processEvents();
    }
    void advance(Duration step)
    {
        // The clock moves first and the loop runs second, so whatever a reached deadline resumes
        // has run by the time the caller checks the result.
        clock.advance(step);
        settle();
    }
    // `ids` as the queue, the entry at `index` playing and owning the page's media.
    void playing(const QStringList &ids, int index)
    {
        // Order matters here: the index refers to the queue just set, and the active entry id is
        // read from the entry at that index. The records are cleared last, so later counts leave
        // out whatever the setup itself caused.
        player.setQueue(entries(ids));
        player.setCurrentIndex(index);
        player.setActivePlaybackQueueEntryID(player.currentQueueEntryID());
        const Song &current = player.queueEntries().at(index).song;
        player.setCurrentTrack(current);
        player.setPendingPlayVideoId(current.videoId);
        player.setState(Kind::playing);
        // The fake page has to name the same video as the current entry, so that the player and
        // the page agree at the start of a test.
        web.videoId = current.videoId;
        web.calls.clear();
        player.seamCalls.clear();
    }
    // filter() keeps the strings that contain the text. The opening bracket ties the match to the
    // call name, and the arguments stay in the result for the tests to compare.
    QStringList loads() const { return web.calls.filter(QStringLiteral("loadVideo(")); }
    QStringList injections() const { return web.calls.filter(QStringLiteral("injectNextSong(")); }
    // Counts the scripts that withdraw an injection in the page. It counts from the last time
    // web.calls was cleared, so some tests clear it just before the step they measure.
    int cancelScripts() const
    {
        return web.scripts().filter(QStringLiteral("__tamroCancelQueueInjectionAttempt()")).size();
    }
    // Injects the next entry and has the page confirm it.
    void injectAndConfirm()
    {
        // Needs a playing or paused player with a next entry that has not yet been requested or
        // confirmed, since the pending id is dereferenced unchecked. The generation is read after
        // the sync because the sync raises it; a value taken earlier would make the answer look
        // like one from an older attempt.
        player.syncWebQueue();
        const QString next = *player.pendingWebQueueInjectionVideoId();
        player.handleWebQueueInjectionResult(next, player.webQueueInjectionGeneration(), true,
                                             QStringLiteral("queue-readback-confirmed"));
    }
    // Reports an end without an intent, and without an occurrence unless one is given. Tests that
    // need a particular intent, or must act before the report is finished, call handleTrackEnded
    // directly.
    void trackEnded(const std::optional<QString> &videoId, std::optional<MusicPlaybackOccurrence> occurrence = {},
                    bool identityTimedOut = false)
    {
        spawn(player.handleTrackEnded(videoId, occurrence, std::nullopt, std::nullopt, identityTimedOut, {}));
        settle();
    }
    // Plays the part of the page reporting which video it shows. It leaves the fake's own videoId
    // alone, so a later change of that field comes from the player.
    void observe(const QString &videoId)
    {
        spawn(player.reconcilePendingNativeQueueAdvanceObservation(videoId, {}));
        settle();
    }
    QString currentVideo() const { return player.queueEntries().at(player.currentIndex()).song->videoId; }
};

// An occurrence the page reported, newer than every one the app began.
MusicPlaybackOccurrence pageOccurrence(quint64 media, const std::optional<QString> &videoId = std::nullopt)
{
    // The first and third values are fixed, so two calls with the same media number and video id
    // describe the same occurrence. Tests make a different occurrence by changing the media
    // number.
    return MusicPlaybackOccurrence{quint64(1), media, 1000, videoId};
}

// Each test builds its own Rig, so neither rows nor tests share a queue, clock or log. A slot with
// a matching _data slot runs once for each row.
class TestPlayerWebQueue : public QObject
{
    Q_OBJECT

private slots:
    // ---- Injection ----

    void syncInjectsOnlyWhilePlayingOrPaused_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("injects");
        QTest::newRow("playing") << int(Kind::playing) << true;
        QTest::newRow("paused") << int(Kind::paused) << true;
        QTest::newRow("loading") << int(Kind::loading) << false;
        QTest::newRow("buffering") << int(Kind::buffering) << false;
        QTest::newRow("ended") << int(Kind::ended) << false;
        QTest::newRow("idle") << int(Kind::idle) << false;
    }
    void syncInjectsOnlyWhilePlayingOrPaused()
    {
        QFETCH(int, state);
        QFETCH(bool, injects);
        Rig rig;
        rig.playing({"a", "b"}, 0);
        rig.player.setState(Kind(state));
        // Taken before the sync, so the check below measures the change made by this one call and
        // not an absolute value.
        const qint64 generation = rig.player.webQueueInjectionGeneration();
        rig.player.syncWebQueue();
        // The arguments are the entry to inject, the entry it follows and the attempt's
        // generation. On a new rig the first attempt carries 1.
        QCOMPARE(rig.injections(), injects ? QStringList{"injectNextSong(b,a,1)"} : QStringList{});
        // Outside those states not even the injection state is cleared.
        QCOMPARE(rig.player.webQueueInjectionGeneration(), generation + (injects ? 1 : 0));
    }

    void syncChoosesTheEntryAfterTheCurrentOne_data()
    {
        QTest::addColumn<int>("repeat");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("injected");
        // With a, b, c as the queue, index 1 leads to c. From index 2 there is no next entry with
        // repeat off, while repeat all wraps to a. Repeat one has nothing to inject even from the
        // middle, because the current entry is due again.
        QTest::newRow("middle") << int(RepeatMode::off) << 1 << "c";
        QTest::newRow("last, repeat off") << int(RepeatMode::off) << 2 << "";
        QTest::newRow("last, repeat all") << int(RepeatMode::all) << 2 << "a";
        QTest::newRow("repeat one") << int(RepeatMode::one) << 1 << "";
    }
    void syncChoosesTheEntryAfterTheCurrentOne()
    {
        QFETCH(int, repeat);
        QFETCH(int, index);
        QFETCH(QString, injected);
        Rig rig;
        rig.playing({"a", "b", "c"}, index);
        rig.player.setRepeatMode(RepeatMode(repeat));
        rig.player.syncWebQueue();
        if (injected.isEmpty()) {
            QVERIFY(rig.injections().isEmpty());
            // Having no next entry is not a silent case: the sync still tells the page once to
            // drop an injection, although this rig never made one.
            QCOMPARE(rig.cancelScripts(), 1);
        } else {
            QCOMPARE(rig.injections().size(), 1);
            QVERIFY(rig.injections().first().startsWith("injectNextSong(" + injected + ","));
        }
    }

    void answersAndTimeOut()
    {
        Rig rig;
        rig.playing({"a", "b", "c"}, 0);
        rig.player.syncWebQueue();
        const qint64 attempt = rig.player.webQueueInjectionGeneration();
        // A repeated sync while the request is out sends nothing.
        rig.player.syncWebQueue();
        QCOMPARE(rig.injections().size(), 1);

        // An older attempt's answer leaves the request pending.
        rig.player.handleWebQueueInjectionResult("b", attempt - 1, true, QStringLiteral("queue-readback-confirmed"));
        QCOMPARE(rig.player.pendingWebQueueInjectionVideoId(), std::optional<QString>("b"));
        QVERIFY(rig.log.contains("Ignoring web queue injection result for non-pending video b"));

        // Only a read-back confirmation marks the video.
        rig.player.handleWebQueueInjectionResult("b", attempt, true, QStringLiteral("clicked"));
        // A refusal clears the pending id as well as leaving the video unmarked. Without that the
        // next sync would take the request to be still out and would send nothing.
        QVERIFY(!rig.player.injectedWebQueueVideoId());
        QVERIFY(!rig.player.pendingWebQueueInjectionVideoId());
        QVERIFY(rig.log.contains("Web queue injection failed for b: clicked"));

        // Asked again, confirmed, then nothing more is sent.
        rig.injectAndConfirm();
        QCOMPARE(rig.player.injectedWebQueueVideoId(), std::optional<QString>("b"));
        rig.player.syncWebQueue();
        // Two in total: the refused request and the one injectAndConfirm() sent. The sync just
        // above added none, because b is already confirmed.
        QCOMPARE(rig.injections().size(), 2);

        // The late time-outs of both attempts find nothing to do.
        rig.advance(20s);
        // An attempt that was answered must not withdraw the confirmed injection when its own
        // twenty seconds run out. A cancel here would remove b from the page while the player
        // still counted on it.
        QCOMPARE(rig.cancelScripts(), 0);
        QCOMPARE(rig.player.injectedWebQueueVideoId(), std::optional<QString>("b"));
    }

    void lateConfirmationAfterTheQueueMovedIsNotAMark()
    {
        Rig rig;
        rig.playing({"a", "b", "c"}, 0);
        rig.player.syncWebQueue();
        const qint64 attempt = rig.player.webQueueInjectionGeneration();
        // The user put another song next meanwhile, without a sync.
        QList<QueueEntry> edited = rig.player.queueEntries();
        // The queue becomes a, c, b, so b no longer follows the playing entry. The attempt number
        // is still current, which leaves the changed neighbour as the reason for turning the
        // answer down.
        edited.swapItemsAt(1, 2);
        rig.player.setQueue(edited);
        // A mark is planted first so that the check can tell clearing from merely not setting. The
        // late answer has to remove a mark that is already there.
        rig.player.setInjectedWebQueueVideoId(QStringLiteral("b"));
        rig.player.handleWebQueueInjectionResult("b", attempt, true, QStringLiteral("queue-readback-confirmed"));
        QVERIFY(!rig.player.injectedWebQueueVideoId());
        QVERIFY(rig.log.contains("Ignoring stale web queue injection confirmation for b"));
    }

    void unansweredRequestTimesOutOnceAfterTwentySeconds()
    {
        Rig rig;
        rig.playing({"a", "b"}, 0);
        rig.player.syncWebQueue();
        // 19,999 ms and then 1 ms more pin the limit at exactly 20,000 ms: nothing is withdrawn
        // before it, and the request is dropped on reaching it.
        rig.advance(19999ms);
        QCOMPARE(rig.cancelScripts(), 0);
        rig.advance(1ms);
        QCOMPARE(rig.cancelScripts(), 1);
        QVERIFY(!rig.player.pendingWebQueueInjectionVideoId());
        QCOMPARE(rig.log.matching("Web queue injection timed out for b").size(), 1);
        // The next sync asks again.
        rig.player.syncWebQueue();
        QCOMPARE(rig.injections().size(), 2);
    }

    void editedNextEntryReplacesTheInjection()
    {
        Rig rig;
        rig.playing({"a", "b", "c"}, 0);
        rig.injectAndConfirm();
        QList<QueueEntry> edited = rig.player.queueEntries();
        edited.swapItemsAt(1, 2);
        rig.player.setQueue(edited);
        // Cleared after the edit, so the single cancel and the single injection counted below both
        // come from this sync. It withdraws b and asks for c in one call.
        rig.web.calls.clear();
        rig.player.syncWebQueue();
        QCOMPARE(rig.cancelScripts(), 1);
        QCOMPARE(rig.injections().size(), 1);
        QVERIFY(rig.injections().first().startsWith("injectNextSong(c,a,"));
        // The mark for b goes as soon as c is requested, and c gets none until its own
        // confirmation. A leftover mark would let a track end hand over to an entry that is no
        // longer next.
        QVERIFY(!rig.player.injectedWebQueueVideoId());
    }

    void noPageClearsThePendingRequest()
    {
        Rig rig;
        rig.playing({"a", "b"}, 0);
        // Without a page nobody could answer a request. If one were left pending, the sync after
        // the page's return would treat it as outstanding and ask for nothing.
        rig.web.webViewExists = false;
        rig.player.syncWebQueue();
        QVERIFY(!rig.player.pendingWebQueueInjectionVideoId());
        rig.web.webViewExists = true;
        rig.player.syncWebQueue();
        QCOMPARE(rig.injections().size(), 1);
    }

    void protectionExpiry_data()
    {
        QTest::addColumn<int>("confirmAfterSeconds");
        QTest::addColumn<int>("expiresAfterSeconds");
        // Without a confirmation the protection lasts 20 s from its start. The first confirmation
        // replaces that limit with 8 s from the moment it arrives: 19 + 8 = 27 and 1 + 8 = 9. A
        // confirmation can therefore lengthen or shorten the protection. The value -1 marks the
        // row that has none.
        QTest::newRow("unconfirmed") << -1 << 20;
        QTest::newRow("confirmed late") << 19 << 27;
        QTest::newRow("confirmed early") << 1 << 9;
    }
    void protectionExpiry()
    {
        QFETCH(int, confirmAfterSeconds);
        QFETCH(int, expiresAfterSeconds);
        Rig rig;
        rig.player.setProtectedQueueNavigationVideoId(QStringLiteral("a"));
        rig.player.setProtectedQueueNavigationStartedAt(rig.clock.now());
        const Instant start = rig.clock.now();
        if (confirmAfterSeconds >= 0) {
            rig.clock.advance(std::chrono::seconds(confirmAfterSeconds));
            rig.player.confirmQueueNavigationTarget("a");
            // A second confirmation does not move it.
            rig.clock.advance(1s);
            rig.player.confirmQueueNavigationTarget("a");
        }
        // Advances by what is left, since the confirmations have already moved the clock. In the
        // late row it stands at 20 s, so the step is 27 s - 1 ms - 20 s = 6,999 ms, which ends 1
        // ms before the expiry.
        rig.clock.advance(start + std::chrono::seconds(expiresAfterSeconds) - 1ms - rig.clock.now());
        QVERIFY(!rig.player.clearExpiredQueueNavigationProtectionIfNeeded());
        rig.clock.advance(1ms);
        // The limit is inclusive: reaching it counts as expired. The call reports true and clears
        // the video and its start time together, so neither outlives the other.
        QVERIFY(rig.player.clearExpiredQueueNavigationProtectionIfNeeded());
        QVERIFY(!rig.player.protectedQueueNavigationVideoId());
        QVERIFY(!rig.player.protectedQueueNavigationStartedAt());
    }

    // ---- Native hand-off ----

    void confirmedHandOffMovesWithoutALoadAndInjectsTheNextEntry()
    {
        Rig rig;
        rig.playing({"a", "b", "c"}, 0);
        rig.injectAndConfirm();
        rig.trackEnded(QStringLiteral("a"));
        // Because b is confirmed in the page, the end of a starts a wait instead of a load. The
        // mark is used up and the state becomes loading, but the index stays at 0 until the page
        // is seen to show b.
        QVERIFY(rig.player.pendingNativeQueueAdvance());
        QCOMPARE(rig.player.pendingNativeQueueAdvance()->targetVideoId, QStringLiteral("b"));
        QVERIFY(!rig.player.injectedWebQueueVideoId());
        QCOMPARE(rig.player.state().kind(), Kind::loading);
        QCOMPARE(rig.player.currentIndex(), 0);

        // The page is still on the source: nothing changes.
        rig.observe(QStringLiteral("a"));
        QVERIFY(rig.player.pendingNativeQueueAdvance());

        rig.web.calls.clear();
        rig.player.seamCalls.clear();
        rig.observe(QStringLiteral("b"));
        QVERIFY(!rig.player.pendingNativeQueueAdvance());
        QCOMPARE(rig.player.currentIndex(), 1);
        QCOMPARE(rig.player.currentTrack()->videoId, QStringLiteral("b"));
        // Confirming brings the page's recorded id into line with the player without a load; a
        // load would restart a song the page has already begun.
        QCOMPARE(rig.web.videoId, std::optional<QString>("b"));
        QVERIFY(rig.loads().isEmpty());
        // The index that was left, 0, is recorded here just as the hand-off moves the player to
        // index 1.
        QCOMPARE(rig.player.forwardSkipIndexStack(), QList<int>{0});
        // Maintenance: mix, fill, save, then the next injection.
        QCOMPARE(rig.player.seamCalls,
                 (QStringList{"saveQueueForPersistence(nosync)", "fetchMoreMixSongsIfNeeded()",
                              "fillSmartShuffleWindow()", "saveQueueForPersistence(nosync)", "syncWebQueue()"}));
        // The generation is read from the player, as a and b have already used up earlier attempts
        // and the number is no longer a fixed one.
        QCOMPARE(rig.injections(), QStringList{QStringLiteral("injectNextSong(c,b,%1)")
                                                   .arg(rig.player.webQueueInjectionGeneration())});
        // The finished maintenance task must be reset, since a handle left valid would look like
        // maintenance still in progress.
        QVERIFY(!rig.player.nativeQueueMaintenanceTask.isValid());
        QVERIFY(rig.log.contains("Confirmed native queue advance to b"));
    }

    void unobservedTargetIsLoadedAfterThreeSeconds()
    {
        Rig rig;
        rig.playing({"a", "b", "c"}, 0);
        rig.injectAndConfirm();
        rig.trackEnded(QStringLiteral("a"));
        rig.web.calls.clear();
        // 2,990 ms and then 10 ms more give exactly three seconds. The wait must still be open
        // just before that and must end in one load on reaching it.
        rig.advance(2990ms);
        QVERIFY(rig.loads().isEmpty());
        QVERIFY(rig.player.pendingNativeQueueAdvance());
        rig.advance(10ms);
        QCOMPARE(rig.loads(),
                 QStringList{QStringLiteral("loadVideo(b,%1)")
                                 .arg(int(PlayerWebView::VideoLoadStrategy::forceFullPageWhenSameVideoId))});
        QVERIFY(!rig.player.pendingNativeQueueAdvance());
        // The fallback moves the index itself, as the page never confirmed b. It also protects b
        // as the navigation target, under the same protection whose expiry is tested above.
        QCOMPARE(rig.player.currentIndex(), 1);
        QCOMPARE(rig.player.protectedQueueNavigationVideoId(), std::optional<QString>("b"));
        QVERIFY(rig.log.contains(
            "Native queue advance to b failed; loading current expected target b: timed out waiting for expected native media"));
    }

    void advertisementHoldsTheHandOff()
    {
        Rig rig;
        rig.playing({"a", "b"}, 0);
        rig.injectAndConfirm();
        const Instant begin = rig.clock.now();
        rig.trackEnded(QStringLiteral("a"));
        rig.player.setIsShowingAd(true);
        // The progress time lies ahead of the clock, at 10 s after the start. With it the hand-off
        // is held through 24 s, and the load comes at 25 s.
        rig.player.setLastAdPlaybackProgressAt(begin + 10s);
        rig.web.calls.clear();
        // Re-checks run at most a second apart until 25 s.
        for (int second = 1; second < 25; ++second) {
            rig.clock.advance(1s);
            rig.settle();
            // The first check is due 3 s after the hand-off begins, so at second 1 the nearest
            // deadline may still be 2 s away. From second 3 on the wait is renewed in steps of at
            // most a second.
            if (second >= 3)
                QVERIFY(*rig.clock.nextDeadline() - rig.clock.now() <= 1s);
        }
        QVERIFY(rig.loads().isEmpty());
        // The clock now stands at 24 s. The last re-check may not be set beyond 25 s, or the
        // hand-off would outstay its limit.
        QVERIFY(rig.clock.nextDeadline() <= begin + 25s);
        rig.advance(1s);
        QCOMPARE(rig.loads().size(), 1);
    }

    void advertisementGoneFallsBackAtTheNextCheck()
    {
        Rig rig;
        rig.playing({"a", "b"}, 0);
        rig.injectAndConfirm();
        rig.trackEnded(QStringLiteral("a"));
        rig.player.setIsShowingAd(true);
        // At 3 s the check finds an advertisement and puts off the fallback. Its end does not
        // itself cause a load: the next check, at 4 s, notices it and loads.
        rig.advance(3s);
        QVERIFY(rig.loads().isEmpty());
        rig.player.setIsShowingAd(false);
        rig.advance(1s);
        QCOMPARE(rig.loads().size(), 1);
    }

    void unexpectedVideoFallsBackAtOnce()
    {
        Rig rig;
        rig.playing({"a", "b", "c"}, 0);
        rig.injectAndConfirm();
        rig.trackEnded(QStringLiteral("a"));
        // The video x is neither the source a nor the target b, so waiting longer cannot help. The
        // clock is not moved, which shows that the load of b does not depend on the three-second
        // timer.
        rig.observe(QStringLiteral("x"));
        QVERIFY(!rig.player.pendingNativeQueueAdvance());
        QCOMPARE(rig.loads().size(), 1);
        QVERIFY(rig.loads().first().startsWith("loadVideo(b,"));
        QVERIFY(rig.log.contains("observed unexpected native video x"));
    }

    void fallbackTargets_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("loaded");
        // The source entry left the queue: the entry now at the current index.
        QTest::newRow("source removed") << "remove a" << "b";
        // Repeat one makes the current entry the expected one.
        QTest::newRow("repeat one") << "repeat one" << "a";
    }
    void fallbackTargets()
    {
        QFETCH(QString, edit);
        QFETCH(QString, loaded);
        Rig rig;
        rig.playing({"a", "b", "c"}, 0);
        rig.injectAndConfirm();
        rig.trackEnded(QStringLiteral("a"));
        if (edit == "remove a") {
            // The queue becomes b, c with the index still 0, which now means b. Setting the queue
            // is enough to start the fallback; no separate revalidation call is made.
            rig.player.setQueue(rig.player.queueEntries().mid(1));
        } else {
            // Here the test calls the revalidation itself after setting the mode. Under repeat one
            // the entry due next is the current one, a, so the hand-off to b is no longer right
            // and a is loaded.
            rig.player.setRepeatMode(RepeatMode::one);
            rig.player.revalidatePendingNativeQueueAdvanceAfterRepeatModeChange();
        }
        rig.settle();
        QCOMPARE(rig.loads().size(), 1);
        QVERIFY2(rig.loads().first().startsWith("loadVideo(" + loaded + ","), qPrintable(rig.loads().first()));
    }

    void fallbackWithAnEmptyQueueEndsPaused()
    {
        Rig rig;
        rig.playing({"a", "b"}, 0);
        rig.injectAndConfirm();
        rig.trackEnded(QStringLiteral("a"));
        // Read before the queue is emptied, so that the check below can show that stopping starts
        // exactly one new playback intent. A change of generation is what makes events from
        // earlier intents recognisable as old.
        const quint64 intent = rig.player.musicPlaybackIntentGeneration();
        rig.player.setQueue(QList<QueueEntry>{});
        rig.settle();
        QVERIFY(rig.loads().isEmpty());
        QCOMPARE(rig.player.state().kind(), Kind::ended);
        QVERIFY(rig.player.shouldSuppressAutoplayAfterQueueEnd());
        QCOMPARE(rig.player.musicPlaybackIntentGeneration(), intent + 1);
        QVERIFY(rig.web.scripts().contains(PlayerService::pauseScript()));
        QVERIFY(rig.log.contains("Native queue advance fallback has no remaining target: queue adjacency changed",
                                 QtCriticalMsg));
    }

    void secondBeginSilencesTheFirstTimer()
    {
        Rig rig;
        rig.playing({"a", "b", "c"}, 0);
        // Starts the hand-off directly, without a track end. The argument is the index of the
        // target entry, here b.
        rig.player.beginPendingNativeQueueAdvance(1);
        rig.advance(2s);
        rig.player.beginPendingNativeQueueAdvance(1);
        // The first wait would end at 3 s and the second, begun at 2 s, at 5 s. At 3.5 s nothing
        // may have loaded; at 5 s exactly one load follows. A first timer left alive would have
        // loaded too early.
        rig.advance(1500ms);
        QVERIFY(rig.loads().isEmpty());
        rig.advance(1500ms);
        QCOMPARE(rig.loads().size(), 1);
    }

    void restoreClockBeforeTheStartShowsZero()
    {
        Rig rig;
        rig.playing({"a", "b"}, 0);
        // A value other than zero, so that falling to zero is a real change and the signal
        // recorded below shows it.
        rig.player.setProgress(42);
        rig.player.beginPendingNativeQueueAdvance(1);
        MusicPlaybackRestoreClock restore;
        // Five seconds before the start of the song is no position a listener can be shown, so it
        // must appear as 0 and not as -5.
        restore.progress = -5;
        restore.duration = 200;
        restore.usesSongDurationFallback = true;
        QList<double> progress;
        // Records the position at each signal, because the load that follows may change it again
        // and the final value alone would hide a negative one shown briefly.
        QObject::connect(&rig.player, &PlayerService::progressChanged, &rig.player,
                         [&] { progress.append(rig.player.progress()); });
        // The fallback names the hand-off it belongs to by generation, so the number is taken from
        // the one pending now.
        spawn(rig.player.fallbackPendingNativeQueueAdvance(rig.player.pendingNativeQueueAdvance()->generation,
                                                           QStringLiteral("test"), std::nullopt, std::nullopt,
                                                           restore));
        rig.settle();
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.first(), 0.0);
        QCOMPARE(rig.player.currentTimeMs(), 0);
        QCOMPARE(rig.loads().size(), 1);
    }

    // ---- Explicit transport during a hand-off ----

    void resumeDuringHandOff_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("explicitPause");
        QTest::addColumn<QString>("effect");
        QTest::newRow("buffering") << int(Kind::buffering) << false << "";
        QTest::newRow("paused") << int(Kind::paused) << false << "play()";
        QTest::newRow("explicit pause") << int(Kind::paused) << true << "loadVideo(a,";
    }
    void resumeDuringHandOff()
    {
        QFETCH(int, state);
        QFETCH(bool, explicitPause);
        QFETCH(QString, effect);
        Rig rig;
        rig.playing({"a", "b"}, 0);
        rig.player.beginPendingNativeQueueAdvance(1);
        rig.player.setState(Kind(state));
        rig.player.setIsExplicitPauseIntentActive(explicitPause);
        rig.web.calls.clear();
        spawn(rig.player.resume(rig.player.beginMusicPlaybackIntent()));
        rig.settle();
        if (effect.isEmpty()) {
            // While buffering, playback is already under way, so resuming must leave the page
            // alone and keep the hand-off waiting.
            QVERIFY(rig.web.calls.isEmpty());
            QVERIFY(rig.player.pendingNativeQueueAdvance());
        } else if (effect == "play()") {
            // A pause the user did not ask for is undone with a plain play. The target has still
            // not been seen, so the hand-off stays and the state goes back to loading, not to
            // playing.
            QVERIFY(rig.web.calls.contains("play()"));
            QVERIFY(rig.player.pendingNativeQueueAdvance());
            QCOMPARE(rig.player.state().kind(), Kind::loading);
        } else {
            // After a pause the user asked for, the hand-off is given up and the current entry a
            // is loaded, not the target b. The page may not move on by itself once the user has
            // stopped it.
            QVERIFY(!rig.player.pendingNativeQueueAdvance());
            QCOMPARE(rig.loads().size(), 1);
            QVERIFY(rig.loads().first().startsWith(effect));
        }
    }

    void previousDuringHandOff_data()
    {
        QTest::addColumn<double>("progress");
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<QString>("log");
        // The source is b at index 1 and the target is c. At 10 s previous() means starting the
        // source again, so b is loaded. At exactly 3 s it still means going back, so a is loaded
        // and the hand-off is cancelled.
        QTest::newRow("past the restart threshold") << 10.0 << "b"
                                                    << "Re-anchoring pending native queue advance source for explicit "
                                                       "transport: previous";
        QTest::newRow("at the threshold") << 3.0 << "a"
                                          << "Cancelling pending native queue advance for explicit prior navigation: "
                                             "previous";
    }
    void previousDuringHandOff()
    {
        QFETCH(double, progress);
        QFETCH(QString, loaded);
        QFETCH(QString, log);
        Rig rig;
        rig.playing({"a", "b", "c"}, 1);
        rig.player.beginPendingNativeQueueAdvance(2);
        rig.player.setProgress(progress);
        rig.web.calls.clear();
        spawn(rig.player.previous());
        rig.settle();
        QVERIFY(!rig.player.pendingNativeQueueAdvance());
        QVERIFY(rig.log.contains(log));
        QVERIFY(!rig.loads().isEmpty());
        // Checks the first load, as that shows which entry the command chose; the failure text
        // lists the whole sequence.
        QVERIFY2(rig.loads().first().startsWith("loadVideo(" + loaded + ","), qPrintable(rig.loads().join(' ')));
    }

    void repeatAllKeepsAValidHandOff()
    {
        Rig rig;
        rig.playing({"a", "b"}, 0);
        rig.player.beginPendingNativeQueueAdvance(1);
        // From index 0 of a two-entry queue the next entry is b with repeat off and with repeat
        // all. The target is unchanged, so revalidating must not replace the hand-off with a load.
        rig.player.setRepeatMode(RepeatMode::all);
        rig.player.revalidatePendingNativeQueueAdvanceAfterRepeatModeChange();
        rig.settle();
        QVERIFY(rig.player.pendingNativeQueueAdvance());
    }

    void contentCrashLoadsTheTarget()
    {
        Rig rig;
        rig.playing({"a", "b"}, 0);
        const MusicPlaybackIntent intent = rig.player.beginMusicPlaybackIntent();
        // Starts as true so that the first check proves the call returned false, as there is no
        // hand-off to recover. The second call starts from that false and has to turn it to true.
        bool taken = true;
        spawn([&]() -> Task<void> {
            taken = co_await rig.player.recoverPendingNativeQueueAdvanceAfterContentProcessTermination(intent);
        });
        rig.settle();
        QVERIFY(!taken);
        rig.player.beginPendingNativeQueueAdvance(1);
        spawn([&]() -> Task<void> {
            taken = co_await rig.player.recoverPendingNativeQueueAdvanceAfterContentProcessTermination(intent);
        });
        rig.settle();
        QVERIFY(taken);
        QCOMPARE(rig.loads().size(), 1);
        QVERIFY(rig.loads().first().startsWith("loadVideo(b,"));
    }

    // ---- Track end ----

    void endOfQueueStopsAndPauses()
    {
        Rig rig;
        rig.playing({"a", "b", "c"}, 2);
        rig.trackEnded(QStringLiteral("c"));
        QCOMPARE(rig.player.state().kind(), Kind::ended);
        QVERIFY(rig.player.shouldSuppressAutoplayAfterQueueEnd());
        QVERIFY(rig.log.contains("Reached end of native queue; not yielding to YouTube autoplay"));
        QVERIFY(rig.loads().isEmpty());
        // Without the pause script the page could go on to a video of its own choosing after the
        // queue has run out.
        QVERIFY(rig.web.scripts().contains(PlayerService::pauseScript()));
    }

    void duplicateOlderAndPausedReports()
    {
        Rig rig;
        rig.playing({"a", "b", "c"}, 0);
        const MusicPlaybackOccurrence ended = pageOccurrence(5);
        // The report names the current occurrence, so the old intent is what stops it and not a
        // mismatch of occurrences.
        rig.player.currentMusicPlaybackOccurrence = ended;
        // Under an older intent: silent.
        spawn(rig.player.handleTrackEnded(QStringLiteral("a"), ended,
                                          MusicPlaybackIntent{rig.player.musicPlaybackIntentGeneration() - 1},
                                          std::nullopt, false, {}));
        rig.settle();
        QVERIFY(rig.loads().isEmpty());
        QVERIFY(!rig.log.contains("Track ended reported by WebView"));

        // The user paused: the end is consumed without a move.
        rig.player.setIsExplicitPauseIntentActive(true);
        // Set so that the check below can see it cleared. Consuming an end while paused still
        // tidies the flag, although the index does not move.
        rig.player.setSongNearingEnd(true);
        rig.trackEnded(QStringLiteral("a"), ended);
        QVERIFY(rig.log.contains("Consumed track-ended transition without advancing because pause intent is active"));
        QVERIFY(!rig.player.songNearingEnd());
        QCOMPARE(rig.player.currentIndex(), 0);

        // The same occurrence again is a duplicate.
        rig.player.setIsExplicitPauseIntentActive(false);
        // With the pause lifted nothing else holds this report back, so its rejection rests on the
        // occurrence having been consumed. The earlier report under the old intent had not
        // consumed it, or the paused step would already have been called a duplicate.
        rig.trackEnded(QStringLiteral("a"), ended);
        QVERIFY(rig.log.contains("Ignoring duplicate track-ended transition for consumed playback occurrence"));
        QVERIFY(rig.loads().isEmpty());
    }

    void identityTimeout_data()
    {
        QTest::addColumn<bool>("withVideoId");
        QTest::addColumn<bool>("occurrenceHasVideo");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<QString>("outcome");
        // A timed-out identity counts only when no id is known. An id in the report or in its
        // occurrence makes the time-out do nothing. With neither, a pending hand-off is settled as
        // ended, and otherwise the normal choice of the next entry is made.
        QTest::newRow("observed id") << true << false << false << "nothing";
        QTest::newRow("occurrence with a video") << false << true << false << "nothing";
        QTest::newRow("pending advance") << false << false << true << "terminal";
        QTest::newRow("no pending advance") << false << false << false << "decision";
    }
    void identityTimeout()
    {
        QFETCH(bool, withVideoId);
        QFETCH(bool, occurrenceHasVideo);
        QFETCH(bool, pending);
        QFETCH(QString, outcome);
        Rig rig;
        rig.playing({"a", "b", "c"}, 0);
        // Puts b in the page first, so a hand-off would be possible in every row. That is what
        // gives the last row its meaning: b is loaded despite being ready.
        rig.injectAndConfirm();
        if (pending)
            rig.player.beginPendingNativeQueueAdvance(1);
        rig.web.calls.clear();
        rig.trackEnded(withVideoId ? std::optional<QString>("a") : std::nullopt,
                       pageOccurrence(7, occurrenceHasVideo ? std::optional<QString>("a") : std::nullopt), true);
        if (outcome == "nothing") {
            // The mark for b has to survive, as the ignored report must leave the page's queue and
            // the player's view of it as they were.
            QVERIFY(rig.web.calls.isEmpty());
            QCOMPARE(rig.player.injectedWebQueueVideoId(), std::optional<QString>("b"));
        } else if (outcome == "terminal") {
            QVERIFY(rig.player.seamCalls.contains(
                "resolvePendingNativeQueueAdvanceForExplicitTerminal(track ended before media identity resolved)"));
            QVERIFY(!rig.player.pendingNativeQueueAdvance());
            QCOMPARE(rig.loads().size(), 1);
        } else {
            // Hand-off disallowed: the app loads the next entry although the page holds it.
            QVERIFY(!rig.player.pendingNativeQueueAdvance());
            QVERIFY(!rig.player.injectedWebQueueVideoId());
            QCOMPARE(rig.loads().size(), 1);
            QVERIFY(rig.loads().first().startsWith("loadVideo(b,"));
        }
    }

    void paddedTargetIdEndsTheConfirmedTarget()
    {
        Rig rig;
        rig.playing({"a", "b", "c"}, 0);
        rig.injectAndConfirm();
        rig.trackEnded(QStringLiteral("a"));
        // The target itself ended before its media was observed: confirmed, then its end decides.
        rig.trackEnded(QStringLiteral(" b\n"));
        // Surrounding white space is dropped, so the padded id matches b. Confirming moves the
        // index from 0 to 1, and the end of b moves it on to 2. The page holds no confirmed c, so
        // c is loaded.
        QCOMPARE(rig.player.currentIndex(), 2);
        QCOMPARE(rig.loads().size(), 1);
        QVERIFY(rig.loads().first().startsWith("loadVideo(c,"));
    }

    void reportsAgainstAPendingHandOff()
    {
        Rig rig;
        rig.playing({"a", "b", "c"}, 0);
        rig.injectAndConfirm();
        rig.trackEnded(QStringLiteral("a"));
        // The current occurrence is made to match the report, so what follows depends on the
        // pending hand-off and not on an outdated occurrence.
        rig.player.currentMusicPlaybackOccurrence = pageOccurrence(9);
        rig.trackEnded(QStringLiteral("a"), pageOccurrence(9));
        QVERIFY(rig.log.contains("Ignoring duplicate ended event from native handoff source"));
        // A new occurrence without an id, and without a time-out, says too little to settle the
        // hand-off. It stays pending and nothing is loaded.
        rig.player.currentMusicPlaybackOccurrence = pageOccurrence(10);
        rig.trackEnded(std::nullopt, pageOccurrence(10));
        QVERIFY(rig.player.pendingNativeQueueAdvance());
        QVERIFY(rig.loads().isEmpty());
    }

    void staleReportIsIgnored()
    {
        Rig rig;
        rig.playing({"a", "b", "c"}, 1);
        // An end that names c while b is current must not move the queue; acting on it would skip
        // the rest of b.
        rig.trackEnded(QStringLiteral("c"));
        QVERIFY(rig.log.contains("Ignoring stale track-ended event for c; current queue track is b"));
        QVERIFY(rig.loads().isEmpty());
        QCOMPARE(rig.player.currentIndex(), 1);
    }

    void repeatAllWrapHandsOffToTheFirstEntry()
    {
        Rig rig;
        rig.playing({"a", "b", "c"}, 2);
        // Must come before the injection: at the last index with repeat off there is no next
        // entry, and injectAndConfirm() would have no pending id to read.
        rig.player.setRepeatMode(RepeatMode::all);
        rig.injectAndConfirm();
        QCOMPARE(rig.player.injectedWebQueueVideoId(), std::optional<QString>("a"));
        rig.trackEnded(QStringLiteral("c"));
        QVERIFY(rig.player.pendingNativeQueueAdvance());
        QCOMPARE(rig.player.pendingNativeQueueAdvance()->targetVideoId, QStringLiteral("a"));
        QVERIFY(!rig.player.injectedWebQueueVideoId());
        rig.observe(QStringLiteral("a"));
        QCOMPARE(rig.player.currentIndex(), 0);
    }

    void continuationIntent_data()
    {
        QTest::addColumn<quint64>("reported");
        QTest::addColumn<bool>("sameOccurrence");
        QTest::addColumn<bool>("accepted");
        // The current generation is 7, the minimum is 5 and the current occurrence is 3.
        // Generation 6 passes since 5 <= 6 < 7 and the occurrence matches. 4 is under the minimum,
        // 8 is ahead of the current one, and 6 with occurrence 4 belongs to other media. 7 passes
        // even with occurrence 4.
        QTest::newRow("older, same occurrence") << quint64(6) << true << true;
        QTest::newRow("below the minimum") << quint64(4) << true << false;
        QTest::newRow("newer") << quint64(8) << true << false;
        QTest::newRow("other occurrence") << quint64(6) << false << false;
        QTest::newRow("current") << quint64(7) << false << true;
    }
    void continuationIntent()
    {
        QFETCH(quint64, reported);
        QFETCH(bool, sameOccurrence);
        QFETCH(bool, accepted);
        Rig rig;
        rig.player.setMusicPlaybackIntentGeneration(7);
        rig.player.setMusicPlaybackIntentAcceptsPriorTerminalEvent(true);
        rig.player.setMusicPlaybackMinimumAcceptedTerminalIntentGeneration(5);
        rig.player.currentMusicPlaybackOccurrence = pageOccurrence(3);
        const MusicPlaybackOccurrence reportedOccurrence = pageOccurrence(sameOccurrence ? 3 : 4);
        const std::optional<MusicPlaybackIntent> intent =
            rig.player.acceptedTrackEndContinuationIntent(MusicPlaybackIntent{reported}, reportedOccurrence);
        QCOMPARE(intent.has_value(), accepted);
        // An accepted older report continues under the current generation, 7, and not under its
        // own 6, so the work it starts is not itself taken for outdated.
        if (accepted)
            QCOMPARE(intent->generation, quint64(7));
    }

    void endOfQueueWaitsForMaintenanceThatAppends()
    {
        Rig rig;
        rig.playing({"a", "b"}, 0);
        // Without the wait this end of the queue would stop playback.
        rig.injectAndConfirm();
        rig.trackEnded(QStringLiteral("a"));
        // The maintenance's mix page lands after "b" already ended.
        rig.player.onFetchMoreMixSongs = [](TestPlayerService &player) {
            // Every later maintenance run calls this hook again, including the one that may follow
            // c. The guard keeps the queue at three entries.
            if (player.queueEntries().size() > 2)
                return;
            // Marks the change as the app's own for as long as the object lives. Without it
            // setQueue() would count as a user edit and clear the very maintenance this report
            // waits for.
            const PlayerService::ApplyingQueueMutationScope scope;
            QList<QueueEntry> grown = player.queueEntries();
            grown.append(QueueEntry::make(song("c")));
            player.setQueue(grown);
        };
        const MusicPlaybackOccurrence ended = pageOccurrence(2, QStringLiteral("b"));
        spawn(rig.player.handleTrackEnded(QStringLiteral("b"), ended, std::nullopt, std::nullopt, false, {}));
        // True means that the hand-off was still pending after the report was started, so the
        // report had not settled it. Confirming also starts the maintenance that the report then
        // has to wait for.
        QVERIFY(rig.player.confirmPendingNativeQueueAdvance(QStringLiteral("b")));
        // Set after the confirmation, so that the report still names the current occurrence when
        // it resumes.
        rig.player.currentMusicPlaybackOccurrence = ended;
        rig.web.calls.clear();
        rig.settle();
        QCOMPARE(rig.player.queueEntries().size(), 3);
        QCOMPARE(rig.player.currentIndex(), 2);
        QCOMPARE(rig.loads().size(), 1);
        QVERIFY(rig.loads().first().startsWith("loadVideo(c,"));
        QVERIFY(!rig.player.shouldSuppressAutoplayAfterQueueEnd());
    }

    void mixEndWithoutGrowthEndsPlayback()
    {
        Rig rig;
        rig.playing({"a", "b", "c"}, 2);
        rig.player.setMixContinuationToken(QStringLiteral("more"));
        rig.trackEnded(QStringLiteral("c"));
        // The token promises more songs, but no hook adds any here. The failed advance must
        // therefore end playback through this path instead of waiting for entries that do not
        // come.
        QVERIFY(rig.player.seamCalls.contains(
            "finishPlaybackAfterFailedQueueAdvance(continuation produced no next queue entry)"));
        QVERIFY(rig.log.contains("Track ended in WebView, advancing native queue immediately"));
    }

    void ownershipRepairAfterMaintenance_data()
    {
        QTest::addColumn<bool>("duplicate");
        QTest::newRow("unique") << false;
        QTest::newRow("duplicate elsewhere") << true;
    }
    void ownershipRepairAfterMaintenance()
    {
        QFETCH(bool, duplicate);
        Rig rig;
        rig.playing({"a", "b"}, 1);
        // Read before the queue is replaced, because afterwards the entry with this id is no
        // longer in it.
        const QUuid source = *rig.player.currentQueueEntryID();
        // Maintenance replaced the ended entry by a copy of the same song and added more.
        QList<QueueEntry> replaced = entries(duplicate ? QStringList{"a", "b", "b"} : QStringList{"a", "b", "c"});
        rig.player.setQueue(replaced);
        rig.player.setCurrentIndex(1);
        const std::optional<QUuid> owner = rig.player.restoreOwnership(source, QStringLiteral("b"));
        // With a, b, c just one entry plays the observed b, so ownership passes to it. With a, b,
        // b the video id cannot tell which copy is playing, and the owner is left empty instead of
        // being guessed.
        QCOMPARE(owner.has_value(), !duplicate);
        if (!duplicate)
            QCOMPARE(rig.player.activePlaybackQueueEntryID(), rig.player.currentQueueEntryID());
        else
            QVERIFY(!rig.player.activePlaybackQueueEntryID());
    }

    // ---- Maintenance ----

    void userEditClearsMaintenanceAndReleasesWaiters()
    {
        Rig rig;
        rig.playing({"a", "b", "c"}, 0);
        rig.player.beginPendingNativeQueueAdvance(1);
        // A user edit lands while the mix step runs.
        rig.player.onFetchMoreMixSongs = [](TestPlayerService &player) {
            // This hook opens no mutation scope, so setQueue() counts as a user edit. That is the
            // one difference in kind from the growing mix page in the earlier test.
            QList<QueueEntry> edited = player.queueEntries();
            edited.append(QueueEntry::make(song("user")));
            player.setQueue(edited);
        };
        QVERIFY(rig.player.confirmPendingNativeQueueAdvance(QStringLiteral("b")));
        // Taken while the maintenance is still under way; both waiters tie themselves to this
        // generation, and it is gone once the edit has landed.
        const qint64 generation = rig.player.nativeQueueMaintenanceGeneration();
        QStringList order;
        spawn([&]() -> Task<void> {
            co_await rig.player.awaitNativeQueueMaintenanceIfNeeded(generation);
            order.append("first");
        });
        spawn([&]() -> Task<void> {
            co_await rig.player.awaitNativeQueueMaintenanceIfNeeded(generation);
            order.append("second");
        });
        // Cleared before the loop runs, so the entries checked below come from the maintenance
        // steps and not from the confirmation.
        rig.player.seamCalls.clear();
        rig.settle();
        // Clearing the maintenance must resume its waiters, in the order they began to wait. A
        // waiter left behind would hang the track end that depends on it.
        QCOMPARE(order, (QStringList{"first", "second"}));
        QVERIFY(rig.player.seamCalls.contains("fetchMoreMixSongsIfNeeded()"));
        // The edit arrives during the mix step, so the steps after it are dropped: no fill, no
        // save and no injection based on the queue as it was before the edit.
        QVERIFY(!rig.player.seamCalls.contains("fillSmartShuffleWindow()"));
        QVERIFY(!rig.player.seamCalls.contains("saveQueueForPersistence(nosync)"));
        QVERIFY(rig.injections().isEmpty());
        // Awaiting a generation that is gone returns at once.
        bool returned = false;
        spawn([&]() -> Task<void> {
            co_await rig.player.awaitNativeQueueMaintenanceIfNeeded(generation);
            returned = true;
        });
        rig.settle();
        QVERIFY(returned);
    }
};

} // namespace webqueuetest

// Supplies a main() with a QCoreApplication and no GUI, which is enough for the event loop
// settle() drives. The moc include below is needed because the Q_OBJECT class is declared in this
// source file and not in a header.
QTEST_GUILESS_MAIN(webqueuetest::TestPlayerWebQueue)
#include "tst_playerwebqueue.moc"
