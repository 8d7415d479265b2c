/*
 * Drives the player service against a fake web page, a manual clock and temporary settings, then
 * checks both what the player records and what it asks of the page. A test builds one or more Rig
 * values, so player state does not pass from one test to the next. It brings the player into a
 * starting state, empties the call logs, runs a command to its end and compares flags, page calls
 * and seam calls. Commands take a playback intent, and beginning a newer intent makes the earlier
 * one stale, so an intent is normally taken right where the command is issued.
 */
#include "PlayerTestSupport.h"

#include "async/ManualClock.h"
#include "async/TestSupport.h"

#include <QLoggingCategory>
#include <QTest>

using namespace tamro;
using namespace tamro::test;

namespace {

using Kind = PlaybackState::Kind;
using Strategy = PlayerWebView::VideoLoadStrategy;

// One player with everything it depends on. A test that needs a second, untouched starting state
// makes another Rig instead of resetting this one.
struct Rig
{
    TempSettings prefs;
    FakePlayerWebView web;
    ManualClock clock;
    // Built from the three members above it. Members are constructed in order of declaration and
    // destroyed in reverse, so the player has to stay last to find its settings, page and clock
    // alive at both ends.
    TestPlayerService player{*prefs.settings, web, clock};

    // Each call begins a new intent and so invalidates the one before. Take one per command, and
    // keep an old one just to test staleness.
    MusicPlaybackIntent intent() { return player.beginMusicPlaybackIntent(); }
    void run(Task<void> task) { runSync(std::move(task)); }
    bool run(Task<bool> task) { return runSync(std::move(task)); }

    // A queue whose entry at `index` is loaded and owns playback.
    QList<QueueEntry> queueAt(const QStringList &videoIds, int index, double duration = 200)
    {
        // The list is built and edited here, and returned at the end, so that a test can compare
        // the player's entry ids with the ids that went into the queue.
        QList<QueueEntry> list = entries(videoIds);
        // The length is written before the queue is handed over, so the player's entries carry it.
        // Tests that seek to the end count on the default of 200 seconds.
        for (QueueEntry &entry : list)
            entry.song.edit().duration = duration;
        player.setQueue(list);
        // Loading through queue navigation makes the entry the owner of playback and uses up
        // native generation 1, so a later replay is expected to get 2. The load stays pending
        // afterwards, as no page confirms it.
        run(player.loadQueueSongForNavigation(index, std::nullopt, false, std::nullopt, intent(), false));
        // Both logs are emptied so that the checks see just the calls of the command under test,
        // not those of this setup.
        web.calls.clear();
        player.seamCalls.clear();
        return list;
    }
};

// What the page was asked, without the queue-injection reset every load sends.
QStringList pageRequests(const FakePlayerWebView &web)
{
    // The order of the calls is kept, so a test can compare a whole sequence, such as a load
    // followed by the pause script.
    QStringList result;
    for (const QString &call : web.calls) {
        if (!call.contains(QLatin1String("__tamroCancelQueueInjectionAttempt")))
            result.append(call);
    }
    return result;
}

// Builds the text the fake page logs for a load, with the strategy as its integer value. Comparing
// the full text is what tells an in-place reload from a forced full-page one.
QString loadCall(const QString &videoId, Strategy strategy)
{
    return QStringLiteral("loadVideo(%1,%2)").arg(videoId).arg(int(strategy));
}

// Filled by position in the tests, with three bools in a row. Reordering the fields would still
// compile and would change what those tests check.
struct Flags
{
    Kind state;
    bool awaiting;
    bool resume;
    bool explicitPause;
};

// A failing QCOMPARE returns from this helper, not from the test that called it, so the test is
// marked as failed but goes on with its next checks.
void compareFlags(const PlayerService &p, Flags expected)
{
    QCOMPARE(p.state().kind(), expected.state);
    QCOMPARE(p.isAwaitingPlaybackConfirmation(), expected.awaiting);
    QCOMPARE(p.shouldResumeAfterInterruption(), expected.resume);
    QCOMPARE(p.isExplicitPauseIntentActive(), expected.explicitPause);
}

} // namespace

// Qt Test runs each private slot as a test, apart from initTestCase, which runs once before the
// others, and the slots ending in _data, which fill the rows for the test they are named after.
class TestPlayerTransport : public QObject
{
    Q_OBJECT

private slots:
    // Turns off debug and info output for the matching categories. Warnings and critical messages
    // still appear in the test log.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false\ntamro.*.info=false")); }

    void fullLoadRows_data();
    void fullLoadRows();
    void pageAskedBeforeFirstSuspension();
    void staleLoadChangesNothing();
    void fastPaths();
    void sameVideoReloads();
    void loadWithoutPage();
    void bareVideoId();
    void statusOperations();

    void resumePauseToggle();
    void resumeReplaysEndedTrack();
    void resumeDeferredRestore();
    void seekClamps_data();
    void seekClamps();
    void seekWhileLoadPendingOrAd();
    void seekDuringNativeAdvance();

    void nextPrevious_data();
    void nextPrevious();
    void nextAtQueueEnd();
    void nextOnDetachedTrack();
    void previousReanchorsDuringAdvance();
    void loadQueueSongStrategy();
    void nativeNavigationState();
    void seekToEndAdvancesOnce();
    void seekToEndTrackEndPath();
};

// The expected flags move together. A start that should play is loading, awaiting confirmation and
// marked to resume; a paused start has both of those off and the explicit pause on. The state is
// stored as an int and cast back to Kind for the comparison.
void TestPlayerTransport::fullLoadRows_data()
{
    QTest::addColumn<bool>("startsPaused");
    QTest::addColumn<bool>("withClock");
    QTest::addColumn<bool>("pageHoldsVideo");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("awaiting");
    QTest::addColumn<bool>("resume");
    QTest::addColumn<bool>("explicitPause");
    QTest::addColumn<QString>("pageRequest");
    QTest::newRow("no clock, playing") << false << false << false << int(Kind::loading) << true << true << false
                                       << "load";
    // Without a clock, a paused start loads the video and then sends the pause script. The paused
    // row with a clock expects the load alone.
    QTest::newRow("no clock, paused") << true << false << false << int(Kind::paused) << false << false << true
                                      << "load+pause";
    QTest::newRow("clock, playing") << false << true << false << int(Kind::loading) << true << true << false << "load";
    QTest::newRow("clock, paused") << true << true << false << int(Kind::paused) << false << false << true << "load";
    // The page already shows the video, so no load is expected. The page is told to seek and pause
    // although the player itself goes to loading and waits for a start.
    QTest::newRow("clock, page holds video") << false << true << true << int(Kind::loading) << true << true << false
                                             << "seek-and-pause";
}

void TestPlayerTransport::fullLoadRows()
{
    QFETCH(bool, startsPaused);
    QFETCH(bool, withClock);
    QFETCH(bool, pageHoldsVideo);
    QFETCH(int, state);
    QFETCH(bool, awaiting);
    QFETCH(bool, resume);
    QFETCH(bool, explicitPause);
    QFETCH(QString, pageRequest);
    Rig rig;
    TestPlayerService &p = rig.player;
    // Must be set before play, which decides between a load and a seek by what the page holds at
    // that time.
    if (pageHoldsVideo)
        rig.web.videoId = QStringLiteral("v");
    const QList<QueueEntry> list = entries({"v"});
    p.setQueue(list);
    // The length of 240 is put on a copy that is handed to play. The entry inside the queue is not
    // edited.
    Song song = list[0].song;
    song.duration = 240;
    PlayerService::PlayOptions options;
    options.queueEntryID = list[0].id;
    options.startsPaused = startsPaused;
    // A position of 300 with a duration of 0. As 0 gives no usable length, the song's 240 is the
    // limit and the position becomes 240. These two bools mark a session restore, while {42, 200,
    // false, true} in fastPaths marks an explicit seek.
    if (withClock)
        options.restoreClock = MusicPlaybackRestoreClock{300, 0, true, false};
    rig.run(p.play(song, options, rig.intent()));

    compareFlags(p, {Kind(state), awaiting, resume, explicitPause});
    QCOMPARE(p.pendingPlayVideoId(), std::optional<QString>("v"));
    QCOMPARE(p.activePlaybackQueueEntryID(), std::optional<QUuid>(list[0].id));
    QVERIFY(p.isTamroInitiatedPlayback());
    // The first load of a new player gets number 1. Occurrences compare without their video id, so
    // the empty last field matches the occurrence made for v.
    QCOMPARE(p.currentMusicPlaybackOccurrence, (std::optional(MusicPlaybackOccurrence{std::nullopt, 1, 1, {}})));
    QStringList expected;
    // The row's short name is expanded into the full list of calls, so an extra call or a changed
    // order fails as well as a missing one.
    if (pageRequest == u"load") {
        expected = {loadCall("v", Strategy::standard)};
    } else if (pageRequest == u"load+pause") {
        expected = {loadCall("v", Strategy::standard), "script:" + PlayerService::pauseScript()};
    } else {
        // With no load to send, the new generation goes to the page in a call of its own, ahead of
        // the script. The script gets the clamped 240, not the 300 from the clock.
        expected = {"setNativePlaybackGeneration(1)", "script:" + PlayerWebView::seekAndPauseScript(240)};
    }
    QCOMPARE(pageRequests(rig.web), expected);
    if (withClock) {
        // Clamped into the song's duration through the fallback.
        QCOMPARE(p.pendingRestoredSeek(), std::optional<double>(240));
        QCOMPARE(p.duration(), 240.0);
        QVERIFY(p.isRestoringPlaybackSession());
    } else {
        QCOMPARE(p.progress(), 0.0);
        QCOMPARE(p.duration(), 240.0);
    }
    // A full load also saves the queue and asks for metadata. The call ends in "entry" because the
    // play named a queue entry; a bare video id gives "none" in bareVideoId.
    QVERIFY(p.seamCalls.contains("saveQueueForPersistence(sync)"));
    QVERIFY(p.seamCalls.contains("fetchSongMetadata(v,entry)"));
}

void TestPlayerTransport::pageAskedBeforeFirstSuspension()
{
    Rig rig;
    QStringList callsAtFirstSuspension;
    // Copies the page's log at the moment the metadata fetch is asked for. A load sent after that
    // fetch would be missing from the copy, and the check below would fail.
    rig.player.onFetchSongMetadata = [&] { callsAtFirstSuspension = rig.web.calls; };
    rig.run(rig.player.play(song("v"), {}, rig.intent()));
    QCOMPARE(callsAtFirstSuspension.filter("loadVideo"), QStringList{loadCall("v", Strategy::standard)});

    // A song that carries feedback tokens is not fetched again.
    Rig tokens;
    // The library state and tokens must reach the player from the song itself, since no fetch will
    // supply them here.
    Song withTokens = song("t");
    withTokens.feedbackTokens = FeedbackTokens{QStringLiteral("add"), std::nullopt};
    withTokens.isInLibrary = true;
    tokens.run(tokens.player.play(withTokens, {}, tokens.intent()));
    QVERIFY(tokens.player.seamCalls.filter("fetchSongMetadata").isEmpty());
    QVERIFY(tokens.player.currentTrackInLibrary());
    QCOMPARE(tokens.player.currentTrackFeedbackTokens(), withTokens.feedbackTokens);
}

void TestPlayerTransport::staleLoadChangesNothing()
{
    Rig rig;
    const MusicPlaybackIntent old = rig.intent();
    // Beginning a second intent is what makes the first one stale. Its value is not needed.
    rig.intent();
    // Read after both intents were begun, so a difference later on could come from play alone.
    const qint64 navigation = rig.player.playbackNavigationGeneration();
    rig.run(rig.player.play(song("v"), {}, old));
    QCOMPARE(rig.player.playbackNavigationGeneration(), navigation);
    QVERIFY(!rig.player.currentTrack());
    QVERIFY(rig.web.calls.isEmpty());
}

// Covers the requests that need no new load because the page already holds, or is already loading,
// what is asked for. The entry id has to match too: sameVideoReloads shows that another entry with
// the same video does load.
void TestPlayerTransport::fastPaths()
{
    Rig rig;
    TestPlayerService &p = rig.player;
    const QList<QueueEntry> list = rig.queueAt({"a", "b"}, 0);
    PlayerService::PlayOptions same;
    same.queueEntryID = list[0].id;

    // Paused request for what the page holds: pause script, nothing loaded.
    same.startsPaused = true;
    rig.run(p.play(list[0].song, same, rig.intent()));
    compareFlags(p, {Kind::paused, false, false, true});
    QCOMPARE(pageRequests(rig.web), QStringList{"script:" + PlayerService::pauseScript()});

    // Playing request: resumes the existing playback.
    rig.web.calls.clear();
    // The player was left paused with an explicit pause by the step above, so this request has to
    // undo that and ask the page to play.
    same.startsPaused = false;
    rig.run(p.play(list[0].song, same, rig.intent()));
    QVERIFY(rig.web.calls.filter("loadVideo").isEmpty());
    QVERIFY(rig.web.calls.contains("play()"));
    QVERIFY(p.shouldResumeAfterInterruption());

    // With a clock: seek-and-pause in place, no load.
    rig.web.calls.clear();
    // 42 lies within the 200 seconds, so it is used unchanged. Unlike the full-load row where the
    // page holds the video, no generation call is expected, because this entry already owns the
    // playback.
    same.restoreClock = MusicPlaybackRestoreClock{42, 200, false, true};
    rig.run(p.play(list[0].song, same, rig.intent()));
    QCOMPARE(pageRequests(rig.web), QStringList{"script:" + PlayerWebView::seekAndPauseScript(42)});
    QVERIFY(p.isRestoringExplicitTransportSeek());

    // A pending load of the same video while loading sends no second load.
    Rig pending;
    pending.web.webViewExists = true;
    const QList<QueueEntry> one = entries({"x"});
    pending.player.setQueue(one);
    PlayerService::PlayOptions entry;
    entry.queueEntryID = one[0].id;
    // No start is confirmed between the two plays, so the player is still loading x when the
    // second request for the same entry arrives.
    pending.run(pending.player.play(one[0].song, entry, pending.intent()));
    pending.web.calls.clear();
    pending.run(pending.player.play(one[0].song, entry, pending.intent()));
    QVERIFY(pending.web.calls.filter("loadVideo").isEmpty());
}

// Checks which load strategy a repeated video gets. Bypassing the fast path forces a load even
// though the entry is the one already playing.
void TestPlayerTransport::sameVideoReloads()
{
    Rig rig;
    TestPlayerService &p = rig.player;
    const QList<QueueEntry> list = rig.queueAt({"a"}, 0);
    PlayerService::PlayOptions options;
    options.queueEntryID = list[0].id;
    options.bypassesSamePlaybackFastPath = true;
    rig.run(p.play(list[0].song, options, rig.intent()));
    QCOMPARE(rig.web.calls.filter("loadVideo"), QStringList{loadCall("a", Strategy::preferInPlaceWhenSameVideoId)});

    rig.web.calls.clear();
    // The same request as before, but an ad on the page turns the in-place reload into a full-page
    // one.
    p.setIsShowingAd(true);
    rig.run(p.play(list[0].song, options, rig.intent()));
    QCOMPARE(rig.web.calls.filter("loadVideo"), QStringList{loadCall("a", Strategy::forceFullPageWhenSameVideoId)});

    // Another entry with the same video is a full load.
    Rig other;
    // Two entries share a video id but have different entry ids. The second one must load and take
    // over playback, which shows that the entry id decides and not the video.
    const QList<QueueEntry> twice = other.queueAt({"a", "a"}, 0);
    PlayerService::PlayOptions second;
    second.queueEntryID = twice[1].id;
    other.run(other.player.play(twice[1].song, second, other.intent()));
    QCOMPARE(other.web.calls.filter("loadVideo").size(), 1);
    QCOMPARE(other.player.activePlaybackQueueEntryID(), std::optional<QUuid>(twice[1].id));
}

// With no page, the request is kept as a pending video id: no page call goes out and the
// navigation callback stays silent. With a page, that callback runs before the load is sent.
void TestPlayerTransport::loadWithoutPage()
{
    Rig rig;
    rig.web.webViewExists = false;
    bool navigationTold = false;
    rig.player.onMusicPlaybackNavigationRequested = [&](const QString &, bool) { navigationTold = true; };
    rig.run(rig.player.play(song("v"), {}, rig.intent()));
    QCOMPARE(rig.player.pendingPlayVideoId(), std::optional<QString>("v"));
    QVERIFY(rig.web.calls.isEmpty());
    QVERIFY(!navigationTold);
    QVERIFY(rig.player.shouldAutoloadPendingVideo());
    // Deferring a restored load wins over the pending id, so the video is still remembered but is
    // not loaded by itself.
    rig.player.setIsPendingRestoredLoadDeferred(true);
    QVERIFY(!rig.player.shouldAutoloadPendingVideo());

    Rig withPage;
    std::optional<std::pair<QString, bool>> told;
    // Stores its arguments before checking the log. A failing QVERIFY would leave just this
    // lambda, so the comparison after the run still has a value to look at.
    withPage.player.onMusicPlaybackNavigationRequested = [&](const QString &id, bool autoplay) {
        told = {id, autoplay};
        QVERIFY(withPage.web.calls.filter("loadVideo").isEmpty());
    };
    withPage.run(withPage.player.play(song("w"), {}, withPage.intent()));
    // The flag is true because the play was requested without startsPaused.
    QCOMPARE(told, (std::optional<std::pair<QString, bool>>({"w", true})));
}

// A bare id brings no title or entry, so a placeholder track stands in, the metadata request has
// no owner and the playback does not count as started by the app.
void TestPlayerTransport::bareVideoId()
{
    Rig rig;
    TestPlayerService &p = rig.player;
    rig.run(p.play(QStringLiteral("v"), rig.intent()));
    compareFlags(p, {Kind::loading, true, true, false});
    QCOMPARE(p.currentTrack()->title, QStringLiteral("Loading..."));
    QCOMPARE(pageRequests(rig.web), QStringList{loadCall("v", Strategy::standard)});
    QVERIFY(!p.isTamroInitiatedPlayback());
    QVERIFY(p.seamCalls.contains("fetchSongMetadata(v,none)"));

    // The page holds it: a new native generation told to the page, a placeholder, a resume.
    p.setCurrentTrack(song("other"));
    rig.web.calls.clear();
    rig.run(p.play(QStringLiteral("v"), rig.intent()));
    QVERIFY(rig.web.calls.filter("loadVideo").isEmpty());
    // The first play used generation 1. Taking up the video again counts as a new playback, so 2
    // is told to the page before the other requests.
    QCOMPARE(pageRequests(rig.web).first(), QStringLiteral("setNativePlaybackGeneration(2)"));
    // The current track was changed to another song just before, so this holds only if play puts
    // the placeholder in although nothing is loaded.
    QCOMPARE(p.currentTrack()->videoId, QStringLiteral("v"));
    QCOMPARE(p.currentTrack()->title, QStringLiteral("Loading..."));
    QVERIFY(rig.web.calls.contains("play()"));
}

void TestPlayerTransport::statusOperations()
{
    Rig rig;
    TestPlayerService &p = rig.player;
    // Confirmed twice on purpose: the web queue must be synced once, at the first confirmation,
    // and not again on a repeated report.
    p.confirmPlaybackStarted();
    p.confirmPlaybackStarted();
    QCOMPARE(p.state().kind(), Kind::playing);
    QVERIFY(p.hasUserInteractedThisSession());
    QCOMPARE(p.seamCalls.filter("syncWebQueue").size(), 1);

    p.markPlaybackEnded();
    // The end of a track also sets the explicit pause intent, so nothing is marked to resume by
    // itself afterwards.
    compareFlags(p, {Kind::ended, false, false, true});

    p.updateVideoAvailability(true);
    QVERIFY(p.currentTrackHasVideo());
    // While both variables are set, the mock value wins over the argument, so passing false still
    // leaves the video available. Once they are removed, the same call takes effect. The
    // environment belongs to the whole process, not to this Rig.
    qputenv("UI_TEST_MODE", "1");
    qputenv("MOCK_HAS_VIDEO", "true");
    p.updateVideoAvailability(false);
    QVERIFY(p.currentTrackHasVideo());
    qunsetenv("UI_TEST_MODE");
    qunsetenv("MOCK_HAS_VIDEO");
    p.updateVideoAvailability(false);
    QVERIFY(!p.currentTrackHasVideo());

    p.videoWindowDidOpen();
    // The time comes from the manual clock, which does not move by itself, so an exact comparison
    // works.
    QCOMPARE(p.videoWindowOpenedAt(), std::optional<Instant>(rig.clock.now()));
    p.videoWindowDidClose();
    QVERIFY(!p.videoWindowOpenedAt());
}

// Follows one player through pause, toggle, end and resume. The steps build on each other, so each
// check depends on the flags left by the step before it.
void TestPlayerTransport::resumePauseToggle()
{
    Rig rig;
    TestPlayerService &p = rig.player;
    rig.queueAt({"a"}, 0);
    // Moves the state to playing but leaves the pending video id from queueAt in place, which is
    // the case the next pause needs.
    p.confirmPlaybackStarted();
    rig.web.calls.clear();
    // Paused with a pending load: the pause script goes to the page directly.
    rig.run(p.pause(rig.intent()));
    compareFlags(p, {Kind::paused, false, false, true});
    QCOMPARE(rig.web.calls, QStringList{"script:" + PlayerService::pauseScript()});

    // Toggle while paused and not awaiting resumes; while awaiting it pauses.
    p.setPendingPlayVideoId(std::nullopt);
    // The first toggle resumes and leaves the player waiting for a confirmation that is not given
    // here. The second toggle therefore meets a player that is not yet playing, and must still
    // take it as a request to pause.
    rig.run(p.playPause(rig.intent()));
    QVERIFY(p.shouldResumeAfterInterruption());
    QVERIFY(p.isAwaitingPlaybackConfirmation());
    QVERIFY(!p.isExplicitPauseIntentActive());
    rig.run(p.playPause(rig.intent()));
    compareFlags(p, {Kind::paused, false, false, true});

    // Pause of an ended track keeps it ended.
    p.markPlaybackEnded();
    rig.run(p.pause(rig.intent()));
    QCOMPARE(p.state().kind(), Kind::ended);
    QVERIFY(p.isExplicitPauseIntentActive());

    // A resume absorbed by a pending native advance changes no flag.
    p.resolveResumeResult = true;
    rig.run(p.resume(rig.intent()));
    QVERIFY(!p.shouldResumeAfterInterruption());
    // Put back to false. Otherwise the stale resume below could leave the flags alone for this
    // reason and the check would prove nothing.
    p.resolveResumeResult = false;

    // Stale intents do nothing.
    const MusicPlaybackIntent stale = rig.intent();
    rig.intent();
    rig.run(p.resume(stale));
    QVERIFY(!p.shouldResumeAfterInterruption());
}

void TestPlayerTransport::resumeReplaysEndedTrack()
{
    Rig rig;
    TestPlayerService &p = rig.player;
    rig.queueAt({"a"}, 0);
    p.setProgress(200);
    // Claiming marks this occurrence as ended, once. A replay therefore needs a new occurrence, or
    // its own end could not be claimed later.
    QVERIFY(p.claimTerminalMusicPlaybackOccurrence());
    p.markPlaybackEnded();
    rig.run(p.resume(rig.intent()));
    QCOMPARE(p.state().kind(), Kind::loading);
    QCOMPARE(p.progress(), 0.0);
    // Replaying the same entry raises the generation from 1 to 2, and the page is told, so both
    // sides agree on which playback is meant.
    QCOMPARE(p.currentMusicPlaybackOccurrence->nativeGeneration, 2u);
    QVERIFY(rig.web.calls.contains("setNativePlaybackGeneration(2)"));
}

void TestPlayerTransport::resumeDeferredRestore()
{
    Rig rig;
    TestPlayerService &p = rig.player;
    // Sets up a restored session by hand: a video id is remembered, but its load waits for the
    // user to resume.
    p.setPendingPlayVideoId(QStringLiteral("r"));
    p.setIsPendingRestoredLoadDeferred(true);
    rig.run(p.resume(rig.intent()));
    // The whole log is compared, so the order counts: autoplay is unblocked before the video is
    // loaded.
    QCOMPARE(rig.web.calls, QStringList({"setAutoplayBlocked(false)", loadCall("r", Strategy::standard)}));
    QVERIFY(p.isRestoringPlaybackSession());
    QCOMPARE(p.state().kind(), Kind::loading);

    // A pause during the restore defers it again; the next resume reloads in full.
    rig.run(p.pause(rig.intent()));
    QVERIFY(p.isPendingRestoredLoadDeferred());
    QVERIFY(p.shouldForcePendingRestoredLoad());
    rig.web.calls.clear();
    rig.run(p.resume(rig.intent()));
    // The forced full load applies to one resume. The flag set by the pause picks this strategy
    // and is then cleared.
    QCOMPARE(rig.web.calls.filter("loadVideo"), QStringList{loadCall("r", Strategy::forceFullPageWhenSameVideoId)});
    QVERIFY(!p.shouldForcePendingRestoredLoad());

    // No pending video but a restored position: seek there and play.
    Rig seekOnly;
    // Deferred without a video id. There is nothing to load, so the page gets the unblocking, the
    // seek and the play request, in that order.
    seekOnly.player.setIsPendingRestoredLoadDeferred(true);
    seekOnly.player.setPendingRestoredSeek(61.5);
    seekOnly.run(seekOnly.player.resume(seekOnly.intent()));
    QCOMPARE(seekOnly.web.calls,
             QStringList({"setAutoplayBlocked(false)", "script:" + PlayerService::seekScript(61.5), "play()"}));
}

// The outcome is the exact script expected, "end" for a seek treated as reaching the end, or empty
// for no script at all. With a length of 200, 199.4 is still an ordinary seek and 199.6 counts as
// the end. A length of 0 means unknown, so 1000 passes without an upper limit.
void TestPlayerTransport::seekClamps_data()
{
    QTest::addColumn<double>("duration");
    QTest::addColumn<double>("time");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("negative") << 200.0 << -5.0 << PlayerService::seekScript(0);
    QTest::newRow("ordinary") << 200.0 << 199.4 << PlayerService::seekScript(199.4);
    QTest::newRow("end zone") << 200.0 << 199.6 << "end";
    QTest::newRow("past the end") << 200.0 << 500.0 << "end";
    QTest::newRow("unknown duration") << 0.0 << 1000.0 << PlayerService::seekScript(1000);
    QTest::newRow("NaN seeks to 0") << 200.0 << std::nan("") << PlayerService::seekScript(0);
    QTest::newRow("infinite, unknown duration") << 0.0 << std::numeric_limits<double>::infinity() << "";
}

// Uses a current track without a queue, so reaching the end has no next entry to move to and goes
// to the track-end handling.
void TestPlayerTransport::seekClamps()
{
    QFETCH(double, duration);
    QFETCH(double, time);
    QFETCH(QString, outcome);
    Rig rig;
    rig.player.setCurrentTrack(song("a"));
    rig.player.setDuration(duration);
    rig.run(rig.player.seek(time, rig.intent()));
    if (outcome == u"end") {
        QCOMPARE(rig.player.seamCalls.filter("handleTrackEnded"), QStringList{"handleTrackEnded(a,playing)"});
        // Progress is set to the length itself, so 199.6 and 500 both end at 200.
        QCOMPARE(rig.player.progress(), duration);
    } else if (outcome.isEmpty()) {
        QVERIFY(rig.web.scripts().isEmpty());
    } else {
        // An ordinary seek sends the script and leaves progress at 0. With a load pending, as in
        // seekWhileLoadPendingOrAd, progress moves at once.
        QCOMPARE(rig.web.scripts(), QStringList{outcome});
        QCOMPARE(rig.player.progress(), 0.0);
    }
}

void TestPlayerTransport::seekWhileLoadPendingOrAd()
{
    Rig rig;
    TestPlayerService &p = rig.player;
    p.setPendingPlayVideoId(QStringLiteral("a"));
    rig.run(p.seek(30, rig.intent()));
    QCOMPARE(p.progress(), 30.0);
    QCOMPARE(rig.web.scripts(), QStringList{PlayerService::seekScript(30)});

    rig.web.calls.clear();
    // During an ad the seek is dropped whole: no call goes out and progress keeps the 30 from the
    // step before instead of becoming 40.
    p.setIsShowingAd(true);
    rig.run(p.seek(40, rig.intent()));
    QVERIFY(rig.web.calls.isEmpty());
    QCOMPARE(p.progress(), 30.0);
}

void TestPlayerTransport::seekDuringNativeAdvance()
{
    Rig rig;
    TestPlayerService &p = rig.player;
    const QList<QueueEntry> list = rig.queueAt({"a", "b"}, 0);
    // A handoff from a to b at index 1 that the page has not finished. The entry ids come from the
    // queue list, so the player can find the source entry again.
    p.setPendingNativeQueueAdvance(PendingNativeQueueAdvance{list[0].id, "a", list[1].id, "b", 1, rig.clock.now()});
    // 199.8 of 200 counts as the end, and the pending handoff already leads to the next entry. The
    // seek settles that handoff, and the full comparison of the seam log rules out a separate
    // track-end call.
    rig.run(p.seek(199.8, rig.intent()));
    QCOMPARE(p.seamCalls, QStringList{"resolvePendingNativeQueueAdvanceForExplicitTerminal(manual seek reached end "
                                      "during native handoff)"});

    // An earlier position reloads the source entry at the target, in full.
    p.setIsExplicitPauseIntentActive(true);
    rig.run(p.seek(50, rig.intent()));
    QVERIFY(!p.pendingNativeQueueAdvance());
    QCOMPARE(rig.web.calls.filter("loadVideo"), QStringList{loadCall("a", Strategy::forceFullPageWhenSameVideoId)});
    QCOMPARE(p.pendingRestoredSeek(), std::optional<double>(50));
    QVERIFY(p.isRestoringExplicitTransportSeek());
    // The explicit pause set before the seek survives the reload, so the player ends paused at the
    // requested position instead of loading.
    QCOMPARE(p.state().kind(), Kind::paused);
}

// Each row starts at an index in a queue of three, runs the command and gives the index expected
// afterwards. The last column tells a restart of the current track from a move to another entry.
void TestPlayerTransport::nextPrevious_data()
{
    QTest::addColumn<int>("repeat");
    QTest::addColumn<int>("start");
    QTest::addColumn<double>("progress");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("restarted");
    const int off = int(RepeatMode::off), all = int(RepeatMode::all), one = int(RepeatMode::one);
    QTest::newRow("next middle") << off << 1 << 0.0 << "next" << 2 << false;
    QTest::newRow("next last, all wraps") << all << 2 << 0.0 << "next" << 0 << false;
    QTest::newRow("next last, off ends") << off << 2 << 0.0 << "next" << 2 << false;
    // For a manual next, repeat one does not loop the track or wrap the queue: at the last entry
    // it ends just like repeat off.
    QTest::newRow("next last, one ends") << one << 2 << 0.0 << "next" << 2 << false;
    // The limit is strict: exactly 3.0 seconds still goes back, while 3.01 restarts the current
    // track.
    QTest::newRow("previous at 3.0 goes back") << off << 1 << 3.0 << "previous" << 0 << false;
    QTest::newRow("previous at 3.01 restarts") << off << 1 << 3.01 << "previous" << 1 << true;
    QTest::newRow("previous first restarts, off") << off << 0 << 0.0 << "previous" << 0 << true;
    QTest::newRow("previous first never wraps, all") << all << 0 << 0.0 << "previous" << 0 << true;
    // Next wraps from 2 to 0 and puts 2 on the stack. Previous then returns to 2 from there, where
    // a plain previous at index 0 would restart the track.
    QTest::newRow("next then previous via stack, all") << all << 2 << 0.0 << "next+previous" << 2 << false;
}

void TestPlayerTransport::nextPrevious()
{
    QFETCH(int, repeat);
    QFETCH(int, start);
    QFETCH(double, progress);
    QFETCH(QString, command);
    QFETCH(int, index);
    QFETCH(bool, restarted);
    Rig rig;
    TestPlayerService &p = rig.player;
    const QList<QueueEntry> list = rig.queueAt({"a", "b", "c"}, start);
    p.setRepeatMode(RepeatMode(repeat));
    // Set after queueAt, because loading the entry starts its progress at 0.
    p.setProgress(progress);
    // The command is matched at its start here and at its end below, so "next+previous" runs both
    // in that order.
    if (command.startsWith(u"next"))
        rig.run(p.next());
    if (command == u"next+previous") {
        QCOMPARE(p.currentIndex(), 0);
        QCOMPARE(p.forwardSkipIndexStack(), QList<int>{2});
    }
    if (command.endsWith(u"previous"))
        rig.run(p.previous());
    QCOMPARE(p.currentIndex(), index);
    QCOMPARE(p.currentTrack()->videoId, list[index].song->videoId);
    // A restart is a seek to 0 in the loaded page, with no new load. Going to another entry must
    // not send that script.
    const bool sawSeekToZero = rig.web.scripts().contains(PlayerService::seekScript(0));
    QCOMPARE(sawSeekToZero, restarted);
    if (restarted)
        QVERIFY(rig.web.calls.filter("loadVideo").isEmpty());
}

void TestPlayerTransport::nextAtQueueEnd()
{
    Rig rig;
    TestPlayerService &p = rig.player;
    rig.queueAt({"a", "b"}, 1);
    // On the last entry, with no continuation to ask for more, next reports false instead of
    // moving.
    QVERIFY(!rig.run(p.performNextNavigation(rig.intent(), false, false)));

    // A mix continuation that appends a page moves into it.
    p.setMixContinuationToken(QStringLiteral("token"));
    // One page only (the follow-up after the move asks again).
    int pages = 0;
    p.onFetchMoreMixSongs = [&pages](TestPlayerService &player) {
        if (pages++ > 0)
            return;
        // Appends to the player's own entries and sets the whole list again, so the existing rows
        // keep their ids and the current entry can still be found.
        QList<QueueEntry> more = player.queueEntries();
        more.append(QueueEntry::make(song("m")));
        player.setQueue(more);
    };
    QVERIFY(rig.run(p.performNextNavigation(rig.intent(), false, false)));
    QCOMPARE(p.currentTrack()->videoId, QStringLiteral("m"));
    QVERIFY(p.seamCalls.contains("fillSmartShuffleWindow()"));

    // A continuation that brings nothing ends the queue.
    p.onFetchMoreMixSongs = nullptr;
    // The player now stands on m at index 2, the last row. The token is still set, but the fetch
    // adds nothing, so the result is false and the index stays.
    QVERIFY(!rig.run(p.performNextNavigation(rig.intent(), false, false)));
    QCOMPARE(p.currentIndex(), 2);
}

// Three kinds of current track outside a queue: an episode and a track that a filled queue does
// not contain both refuse to move, while a lone song with an empty queue starts a radio.
void TestPlayerTransport::nextOnDetachedTrack()
{
    Rig rig;
    TestPlayerService &p = rig.player;
    ArtistEpisode episode;
    episode.id = episode.videoId = QStringLiteral("e");
    p.setCurrentEpisode(episode);
    p.setCurrentTrack(song("e"));
    QVERIFY(!rig.run(p.performNextNavigation(rig.intent(), false, false)));
    QVERIFY(p.seamCalls.filter("fetchAndApplyRadioQueue").isEmpty());

    // A single track with an empty queue fetches its radio and advances into it.
    Rig single;
    single.player.setCurrentTrack(song("s"));
    // Puts the playing song at row 0 and makes it current, so the next step moves to r1 and does
    // not play s again.
    single.player.onFetchRadioQueue = [](TestPlayerService &player) {
        player.setQueue(QList<Song>{song("s"), song("r1"), song("r2")});
        player.setCurrentIndex(0);
        return RadioQueueFetchOutcome::applied;
    };
    QVERIFY(single.run(single.player.performNextNavigation(single.intent(), false, false)));
    QCOMPARE(single.player.currentTrack()->videoId, QStringLiteral("r1"));

    // A non-owning queue refuses.
    Rig detached;
    // The queue holds q while x is playing. As the queue is not empty, next must not replace it
    // with a radio.
    detached.player.setQueue(entries({"q"}));
    detached.player.setCurrentTrack(song("x"));
    QVERIFY(!detached.run(detached.player.performNextNavigation(detached.intent(), false, false)));
    QVERIFY(detached.player.seamCalls.filter("fetchAndApplyRadioQueue").isEmpty());
}

void TestPlayerTransport::previousReanchorsDuringAdvance()
{
    Rig rig;
    TestPlayerService &p = rig.player;
    const QList<QueueEntry> list = rig.queueAt({"a", "b"}, 0);
    p.setPendingNativeQueueAdvance(PendingNativeQueueAdvance{list[0].id, "a", list[1].id, "b", 1, rig.clock.now()});
    // 10 seconds is past the 3-second limit, which would normally mean a seek to 0. With a handoff
    // to b pending, the source entry is loaded again in full instead.
    p.setProgress(10);
    rig.run(p.previous());
    QVERIFY(!p.pendingNativeQueueAdvance());
    QCOMPARE(p.currentIndex(), 0);
    QCOMPARE(rig.web.calls.filter("loadVideo"), QStringList{loadCall("a", Strategy::forceFullPageWhenSameVideoId)});
}

void TestPlayerTransport::loadQueueSongStrategy()
{
    Rig rig;
    TestPlayerService &p = rig.player;
    const QList<QueueEntry> list = rig.queueAt({"a", "b"}, 0);
    // With the third argument true, the video the page already holds gets a full-page load. The
    // video id is also protected, stamped with the clock's current time.
    rig.run(p.loadQueueSongForNavigation(0, std::nullopt, true, std::nullopt, rig.intent(), false));
    QCOMPARE(rig.web.calls.filter("loadVideo"), QStringList{loadCall("a", Strategy::forceFullPageWhenSameVideoId)});
    QCOMPARE(p.protectedQueueNavigationVideoId(), std::optional<QString>("a"));
    QCOMPARE(p.protectedQueueNavigationStartedAt(), std::optional<Instant>(rig.clock.now()));
    rig.web.calls.clear();
    // With no document pending and the third argument false, loading the same entry again may
    // happen in place.
    rig.web.pendingDocument = false;
    rig.run(p.loadQueueSongForNavigation(0, std::nullopt, false, std::nullopt, rig.intent(), false));
    QCOMPARE(rig.web.calls.filter("loadVideo"), QStringList{loadCall("a", Strategy::preferInPlaceWhenSameVideoId)});
    // Index 5 lies outside the queue of two, which gives false and not a load.
    QVERIFY(!rig.run(p.loadQueueSongForNavigation(5, std::nullopt, false, std::nullopt, rig.intent(), false)));
}

void TestPlayerTransport::nativeNavigationState()
{
    Rig rig;
    TestPlayerService &p = rig.player;
    QList<QueueEntry> list = rig.queueAt({"a", "b"}, 0);
    // The like status and the progress of 80 are set so that their reset by the move can be seen.
    p.setCurrentTrackLikeStatus(LikeStatus::like);
    p.setProgress(80);
    const qint64 navigation = p.playbackNavigationGeneration();
    // Moves the queue state to index 1 when the page has navigated by itself. The navigation
    // generation rises by exactly one, and the sole seam call is a save without sync.
    p.advanceQueueStateForNativeNavigation(1);
    QCOMPARE(p.state().kind(), Kind::paused);
    QCOMPARE(p.progress(), 0.0);
    QCOMPARE(p.playbackNavigationGeneration(), navigation + 1);
    QCOMPARE(p.activePlaybackQueueEntryID(), std::optional<QUuid>(list[1].id));
    QCOMPARE(p.currentTrackLikeStatus(), LikeStatus::indifferent);
    QCOMPARE(p.seamCalls, QStringList{"saveQueueForPersistence(nosync)"});
}

void TestPlayerTransport::seekToEndAdvancesOnce()
{
    Rig rig;
    TestPlayerService &p = rig.player;
    rig.queueAt({"a", "b", "c"}, 0);
    // Copied before the seek, because advancing replaces the player's current occurrence with one
    // for b.
    const MusicPlaybackOccurrence ended = *p.currentMusicPlaybackOccurrence;
    rig.run(p.seek(199.9));
    QCOMPARE(p.currentIndex(), 1);
    QCOMPARE(p.currentTrack()->videoId, QStringLiteral("b"));
    // The page is parked at the full 200 before b is loaded, so the old track does not run on to
    // its own end.
    QCOMPARE(rig.web.scripts().first(), PlayerWebView::seekAndPauseScript(200));
    // The page's own report of that end is not claimable again.
    QVERIFY(!p.claimTerminalMusicPlaybackOccurrence(ended));
    // A seek to the end records the index it left, just as next does, so previous can find its way
    // back to a.
    QCOMPARE(p.forwardSkipIndexStack(), QList<int>{0});

    // Explicitly paused: the next entry loads without starting.
    rig.run(p.pause());
    // b was also given a length of 200 by queueAt, so 199.9 is again its end. The explicit pause
    // carries over to c.
    rig.run(p.seek(199.9));
    QCOMPARE(p.currentIndex(), 2);
    QCOMPARE(p.state().kind(), Kind::paused);
}

// Shows when a seek to the end is passed to the track-end or finish handling instead of moving to
// another entry.
void TestPlayerTransport::seekToEndTrackEndPath()
{
    // Repeat one: through the track-end handling, the page not paused.
    Rig rig;
    TestPlayerService &p = rig.player;
    rig.queueAt({"a", "b"}, 0);
    p.setRepeatMode(RepeatMode::one);
    // Repeat one stays on a, so the track-end handling gets control with no script sent to the
    // page.
    rig.run(p.seek(200));
    QCOMPARE(p.seamCalls.filter("handleTrackEnded"), QStringList{"handleTrackEnded(a,playing)"});
    QVERIFY(rig.web.scripts().isEmpty());

    // Last entry, repeat off, no continuation: paused at the end, then the track end.
    Rig last;
    last.queueAt({"a", "b"}, 1);
    last.run(last.player.seek(200));
    QCOMPARE(last.web.scripts(), QStringList{PlayerWebView::seekAndPauseScript(200)});
    QCOMPARE(last.player.seamCalls.filter("handleTrackEnded"), QStringList{"handleTrackEnded(b,playing)"});

    // A continuation that brings nothing ends playback with the reason.
    Rig mix;
    mix.queueAt({"a", "b"}, 1);
    // With a token the player first asks for more songs. The test sets no fetch hook, so no row is
    // added, and playback finishes with a reason instead of the plain track end.
    mix.player.setMixContinuationToken(QStringLiteral("t"));
    mix.run(mix.player.seek(200));
    QCOMPARE(mix.player.seamCalls.filter("finishPlayback"),
             QStringList{"finishPlaybackAfterFailedQueueAdvance(manual seek continuation produced no next queue entry)"});
}

// Starts the tests with a QCoreApplication and no GUI. The .moc include that follows is needed
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestPlayerTransport)
#include "tst_playertransport.moc"
