/*
 * Drives a player service through its volume, repeat, shuffle, mini player, queue display,
 * episode, stop and account-boundary operations with a fake page behind it. A test calls the
 * service and then reads three kinds of evidence: the service's getters, the values left in a
 * temporary settings store, and the text logs of calls that reached the page or the service's
 * seams. Operations that return a task are mostly run to completion in place, so the checks after
 * them see the finished result. Play and stop requests carry an intent, and beginning a newer one
 * makes the earlier one stale; several tests depend on that order.
 */
#include "PlayerTestSupport.h"

#include "support/LogCapture.h"

#include "async/DiagnosticsLogger.h"
#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "services/actions/SongActionsHelper.h"

#include <QFile>
#include <QLoggingCategory>
#include <QTest>

#include <cmath>

using namespace tamro;
using namespace tamro::test;

namespace {

// The player takes references to the settings, the page and the clock, so these are declared
// before it and, members being destroyed in reverse order, outlive it. Moving the player up would
// hand it members that are not yet constructed.
struct Rig
{
    TempSettings prefs;
    FakePlayerWebView web;
    ManualClock clock;
    TestPlayerService player{*prefs.settings, web, clock};

    // Calling this has an effect: it begins a new intent, which outdates the one handed out
    // before. The episode test calls it twice in a row to make its first result stale.
    MusicPlaybackIntent intent() { return player.beginMusicPlaybackIntent(); }
    void run(Task<void> task) { runSync(std::move(task)); }
    bool run(Task<bool> task) { return runSync(std::move(task)); }
    // Switches the preference that decides whether repeat and shuffle modes are written to the
    // settings. Two tests leave it unset at first, to show that nothing is stored without it.
    void remember(bool on) { prefs.settings->setValue(QStringLiteral("settings.rememberPlaybackSettings"), on); }
    // A missing key gives an invalid QVariant, which converts to 0, false or an empty string.
    // Where missing and false must be told apart, the tests ask contains() instead.
    QVariant stored(const char *key) const { return prefs.settings->value(QLatin1String(key)); }
};

// An empty like cache that logs session invalidations as text. QString::arg prints a bool as 1 or
// 0, so a call with two true arguments reads invalidateSession(1,1), the form the boundary test
// compares.
class FakeLikes final : public UnratedLikesSource
{
public:
    QStringList calls;
    quint64 cacheGeneration() const override { return 0; }
    QString activeAccountID() const override { return QStringLiteral("acc"); }
    std::optional<LikeStatus> cachedStatus(const QString &, const QString &) const override { return std::nullopt; }
    void setRestoredStatus(LikeStatus, const QString &) override {}
    void invalidateSession(bool clears, bool publishes) override
    {
        calls.append(QStringLiteral("invalidateSession(%1,%2)").arg(clears).arg(publishes));
    }
};

} // namespace

// Qt Test runs initTestCase first and feeds a slot the rows of the slot with the same name plus
// _data. Column names must match as well, because QFETCH looks a column up by its text.
class TestPlayerModes : public QObject
{
    Q_OBJECT

private slots:
    // Filter rules apply to the whole process and replace the previous set, so a test that changes
    // them has to put these back.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false\ntamro.*.info=false")); }
    void volume_data();
    void volume();
    void volumeClampAndNaN();
    void mute();
    void repeatCycle();
    void shuffleModes();
    void shufflePersistence();
    void miniPlayer();
    void queueDisplayMode();
    void episode();
    void titlesAndIdsStayOffTheInfoLog();
    void stopKeepsQueue();
    void stopWithNewerIntent();
    void stopAndClearQueue();
    void boundaries_data();
    void boundaries();
};

// Crosses the choice of setter with a pending load and names the one call expected for 0.555. With
// no load, 0.55 is sent on, to the page by setVolume and to the hook by the immediate setter. With
// a load pending, both setters use the hook and pass the full 0.555.
void TestPlayerModes::volume_data()
{
    QTest::addColumn<bool>("pendingLoad");
    QTest::addColumn<bool>("immediately");
    QTest::addColumn<QString>("pageCall");
    QTest::newRow("setVolume, no load") << false << false << "setVolume(0.55)";
    QTest::newRow("immediately, no load") << false << true << "hook(0.55)";
    QTest::newRow("setVolume, load pending") << true << false << "hook(0.555)";
    QTest::newRow("immediately, load pending") << true << true << "hook(0.555)";
}

void TestPlayerModes::volume()
{
    QFETCH(bool, pendingLoad);
    QFETCH(bool, immediately);
    QFETCH(QString, pageCall);
    Rig rig;
    QStringList hook;
    // The hook's log is later joined to the page's log and compared with a one-item list, so the
    // test fails if both routes are used, if neither is, or if one is used twice.
    rig.player.applyMusicPlaybackVolume = [&](double v) { hook.append(QStringLiteral("hook(%1)").arg(v)); };
    if (pendingLoad)
        rig.player.setPendingPlayVideoId(QStringLiteral("p"));
    if (immediately)
        rig.player.setVolumeImmediately(0.555);
    else
        rig.run(rig.player.setVolume(0.555));
    // The getter and the stored setting keep the full 0.555 in all four rows, whatever shorter
    // value was sent on.
    QCOMPARE(rig.player.volume(), 0.555);
    QCOMPARE(rig.stored("playerVolume").toDouble(), 0.555);
    QCOMPARE(hook + rig.web.calls, QStringList{pageCall});
}

void TestPlayerModes::volumeClampAndNaN()
{
    Rig rig;
    rig.run(rig.player.setVolume(1.7));
    QCOMPARE(rig.player.volume(), 1.0);
    QCOMPARE(rig.stored("playerVolume").toDouble(), 1.0);
    rig.run(rig.player.setVolume(-0.2));
    QCOMPARE(rig.player.volume(), 0.0);
    rig.run(rig.player.setVolume(0.3));
    // Clearing the log leaves just what the NaN request sends. A call is still expected, carrying
    // the kept 0.3.
    rig.web.calls.clear();
    // A NaN keeps the current volume instead of reaching the page as garbage.
    rig.run(rig.player.setVolume(std::nan("")));
    QCOMPARE(rig.player.volume(), 0.3);
    QCOMPARE(rig.stored("playerVolume").toDouble(), 0.3);
    QCOMPARE(rig.web.calls, QStringList{"setVolume(0.3)"});
}

void TestPlayerModes::mute()
{
    Rig rig;
    rig.run(rig.player.setVolume(0.4));
    rig.run(rig.player.toggleMute());
    QCOMPARE(rig.player.volume(), 0.0);
    QCOMPARE(rig.stored("playerVolumeBeforeMute").toDouble(), 0.4);
    rig.run(rig.player.toggleMute());
    QCOMPARE(rig.player.volume(), 0.4);
    // Unmute never restores silence.
    rig.run(rig.player.setVolume(0));
    // With both the volume and the saved level at 0 there is no audible level to return to, and
    // the toggle falls back to 1.0.
    rig.player.setVolumeBeforeMute(0);
    rig.run(rig.player.toggleMute());
    QCOMPARE(rig.player.volume(), 1.0);
}

// Three steps bring the mode from off back to off, with three web queue syncs and an injection
// generation of 3 to show for it. One more step, with the preference on, stores "all".
void TestPlayerModes::repeatCycle()
{
    Rig rig;
    for (int i = 0; i < 3; ++i)
        rig.player.cycleRepeatMode();
    QCOMPARE(rig.player.repeatMode(), RepeatMode::off);
    QCOMPARE(rig.player.seamCalls.filter("syncWebQueue").size(), 3);
    QCOMPARE(rig.player.webQueueInjectionGeneration(), 3);
    QVERIFY(!rig.prefs.settings->contains(QStringLiteral("playerRepeatMode")));
    rig.remember(true);
    rig.player.cycleRepeatMode();
    QCOMPARE(rig.stored("playerRepeatMode").toString(), QStringLiteral("all"));
}

// One player goes through a long chain of mode changes. Later blocks build on the queue, saved
// order and undo history left by earlier ones, so they cannot be reordered freely.
void TestPlayerModes::shuffleModes()
{
    Rig rig;
    TestPlayerService &p = rig.player;
    quint32 draws = 0;
    // A repeatable source of draws. The remainder keeps the result below the bound, as a list
    // index needs: with a bound of 5 the first draw gives 7 % 5 = 2 and the second 14 % 5 = 4.
    p.shuffleRandom = [&](quint32 bound) { return (++draws * 7) % bound; };

    // One entry: order unchanged, mode stored, one undo step.
    p.setQueue(entries({"only"}));
    p.setShuffleMode(ShuffleMode::on);
    QCOMPARE(p.queue().first().videoId, QStringLiteral("only"));
    QCOMPARE(p.queueUndoHistory().size(), 1);
    // Setting the mode that is already active counts as no change, so the history stays at one
    // step.
    p.setShuffleMode(ShuffleMode::on);
    QCOMPARE(p.queueUndoHistory().size(), 1);
    p.setShuffleMode(ShuffleMode::off);

    const QList<QueueEntry> list = entries({"a", "b", "c", "d", "e"});
    p.setQueue(list);
    p.setCurrentIndex(2);
    p.setShuffleMode(ShuffleMode::on);
    // The entry that was current, c at index 2, moves to the front and stays current there.
    QCOMPARE(p.currentIndex(), 0);
    QCOMPARE(p.queueEntries().first().id, list[2].id);
    const QList<QUuid> ids = p.queueEntryIDs();
    // Five distinct ids show that the shuffle neither lost nor doubled an entry.
    QCOMPARE(QSet<QUuid>(ids.cbegin(), ids.cend()).size(), 5);
    QCOMPARE(p.queueOrderBeforeShuffle(), std::optional<QList<QueueEntry>>(list));

    // on → smart reshuffles without replacing the saved order; schedules a fill.
    p.setShuffleMode(ShuffleMode::smart);
    QCOMPARE(p.queueOrderBeforeShuffle(), std::optional<QList<QueueEntry>>(list));
    // One pass of the event loop lets the scheduled fill run before the seam log is read.
    QCoreApplication::processEvents();
    QCOMPARE(p.seamCalls.filter("fillSmartShuffleWindow").size(), 1);

    // smart → on strips suggestions except the current one.
    QList<QueueEntry> withSuggestions = p.queueEntries();
    // Two of the six entries are now suggestions: the first one, which is made the playing entry
    // below, and s at the end. Dropping s alone leaves the five expected after the switch.
    withSuggestions[0].source = QueueEntry::Source::suggested;
    withSuggestions.append(QueueEntry{QUuid::createUuid(), song("s"), QueueEntry::Source::suggested});
    p.setQueue(withSuggestions);
    // The suggestion kept is the one that owns what plays.
    p.setCurrentTrack(*withSuggestions[0].song);
    p.setActivePlaybackQueueEntryID(withSuggestions[0].id);
    p.setSmartShuffleSeenSuggestionIds({QStringLiteral("s")});
    p.setShuffleMode(ShuffleMode::on);
    QCOMPARE(p.queue().size(), 5);
    QCOMPARE(p.queueEntries().first().id, withSuggestions[0].id);
    QVERIFY(p.smartShuffleSeenSuggestionIds().isEmpty());

    // Each change is one undo step; the snapshot drops library state.
    QVERIFY(p.queueUndoHistory().size() >= 3);
    Song liked = song("z");
    liked.likeStatus = LikeStatus::like;
    liked.isInLibrary = true;
    p.setQueue(QList<Song>{liked});
    p.setCurrentTrack(liked);
    const QueueState snapshot = p.makeQueueStateSnapshot();
    QVERIFY(!snapshot.entries.first().song->likeStatus);
    QVERIFY(!snapshot.entries.first().song->isInLibrary);
    // The track was set directly, not by way of an entry of the new queue, and the snapshot
    // records its owner as detached.
    QVERIFY(snapshot.playbackOwner.detachedOwner());

    // Cycling: on → off when smart shuffle is disabled.
    p.smartShuffleFeatureEnabled = [] { return false; };
    p.setShuffleMode(ShuffleMode::on);
    const quint64 generation = p.musicPlaybackIntentGeneration();
    p.cycleShuffleMode();
    QCOMPARE(p.shuffleMode(), ShuffleMode::off);
    // One cycle begins exactly one new intent, and that intent still accepts the terminal event
    // belonging to the playback before it.
    QCOMPARE(p.musicPlaybackIntentGeneration(), generation + 1);
    QVERIFY(p.musicPlaybackIntentAcceptsPriorTerminalEvent());
    p.smartShuffleFeatureEnabled = [] { return true; };
    // With the feature enabled the cycle takes two steps from off: first to on, then to smart.
    p.cycleShuffleMode();
    p.cycleShuffleMode();
    QCOMPARE(p.shuffleMode(), ShuffleMode::smart);

    // The undo stack keeps ten.
    for (int i = 0; i < 15; ++i)
        p.recordQueueStateForUndo(p.makeQueueStateSnapshot());
    QCOMPARE(p.queueUndoHistory().size(), PlayerService::maximumQueueUndoStates);
}

// Two keys are kept in step: the mode by name, and a flag that is true for smart and false for
// off. Without the preference neither key may appear.
void TestPlayerModes::shufflePersistence()
{
    Rig rig;
    rig.player.setShuffleMode(ShuffleMode::on);
    QVERIFY(!rig.prefs.settings->contains(QStringLiteral("playerShuffleMode")));
    QVERIFY(!rig.prefs.settings->contains(QStringLiteral("playerShuffleEnabled")));
    rig.remember(true);
    rig.player.setShuffleMode(ShuffleMode::smart);
    QCOMPARE(rig.stored("playerShuffleMode").toString(), QStringLiteral("smart"));
    QCOMPARE(rig.stored("playerShuffleEnabled").toBool(), true);
    rig.player.setShuffleMode(ShuffleMode::off);
    QCOMPARE(rig.stored("playerShuffleEnabled").toBool(), false);
}

// Opening the player or switching its mode makes the toggle answer false; the close that also
// raises a request to restore the main window answers true.
void TestPlayerModes::miniPlayer()
{
    Rig rig;
    PlayerService &p = rig.player;
    using Mode = PlayerService::MiniPlayerMode;
    QVERIFY(!p.toggleMiniPlayer(Mode::switchFromMainWindow));
    QVERIFY(p.isMiniPlayerVisible());
    QVERIFY(p.shouldRestoreMainWindowWhenMiniPlayerCloses());
    QVERIFY(p.toggleMiniPlayer(Mode::switchFromMainWindow));
    QVERIFY(!p.isMiniPlayerVisible());
    QVERIFY(p.miniPlayerMainWindowRestoreRequest());
    // Opening clears the leftover request.
    p.openMiniPlayer(Mode::switchFromMainWindow);
    QVERIFY(!p.miniPlayerMainWindowRestoreRequest());
    // The other mode switches instead of closing.
    QVERIFY(!p.toggleMiniPlayer(Mode::auxiliary));
    QVERIFY(p.isMiniPlayerVisible());
    QCOMPARE(p.miniPlayerMode(), Mode::auxiliary);
    QVERIFY(!p.shouldRestoreMainWindowWhenMiniPlayerCloses());
    p.setIsMiniPlayerMiniaturized(true);
    QVERIFY(!p.closeMiniPlayer(false));
    QVERIFY(!p.isMiniPlayerMiniaturized());
    // The auxiliary mode left the main window alone, so closing it raises no restore request.
    QVERIFY(!p.miniPlayerMainWindowRestoreRequest());

    p.setMiniPlayerPanel(PlayerService::MiniPlayerPanel::lyrics);
    // From lyrics the toggle goes to expanded and from there to compact.
    p.toggleMiniPlayerPanel();
    QCOMPARE(p.miniPlayerPanel(), PlayerService::MiniPlayerPanel::expanded);
    p.toggleMiniPlayerPanel();
    QCOMPARE(p.miniPlayerPanel(), PlayerService::MiniPlayerPanel::compact);
}

// The display mode is stored at once under its own key, although the preference that guards repeat
// and shuffle is not switched on here.
void TestPlayerModes::queueDisplayMode()
{
    Rig rig;
    rig.player.toggleQueueDisplayMode();
    QCOMPARE(rig.player.queueDisplayMode(), QueueDisplayMode::sidepanel);
    QCOMPARE(rig.stored("tamro.queue.displayMode").toString(), QStringLiteral("sidepanel"));
    rig.player.toggleQueueDisplayMode();
    QCOMPARE(rig.player.queueDisplayMode(), QueueDisplayMode::popup);
    QCOMPARE(rig.stored("tamro.queue.displayMode").toString(), QStringLiteral("popup"));
}

// An episode replaces the queue: entries, index and forward skip stack are all reset, and the page
// gets a single load.
void TestPlayerModes::episode()
{
    Rig rig;
    TestPlayerService &p = rig.player;
    p.setQueue(entries({"a", "b", "c"}));
    p.setCurrentIndex(2);
    // Leaving index 2 for 0 puts something on the forward skip stack, so that finding it empty
    // later has a meaning.
    p.pushForwardSkipStackIfLeavingIndex(0);
    ArtistEpisode episode;
    episode.id = QStringLiteral("card");
    episode.videoId = QStringLiteral("ep");
    episode.title = QStringLiteral("Episode");
    episode.isLive = true;
    const qint64 queueGeneration = p.queueLoadGeneration;
    rig.run(p.playEpisode(episode, rig.intent()));
    QVERIFY(p.queue().isEmpty());
    QCOMPARE(p.currentIndex(), 0);
    QVERIFY(p.forwardSkipIndexStack().isEmpty());
    QCOMPARE(p.queueLoadGeneration, queueGeneration + 1);
    QCOMPARE(p.currentEpisode(), std::optional<ArtistEpisode>(episode));
    QCOMPARE(p.currentTrack()->title, QStringLiteral("Episode"));
    QVERIFY(p.currentTrack()->artists.isEmpty());
    QCOMPARE(rig.web.calls.filter("loadVideo").size(), 1);
    // With the queue gone there is nothing to move on to, and navigation answers false.
    QVERIFY(!runSync(p.performNextNavigation(rig.intent(), false, false)));

    // A stale intent leaves everything alone.
    Rig stale;
    stale.player.setQueue(entries({"a"}));
    const MusicPlaybackIntent old = stale.intent();
    stale.intent();
    stale.run(stale.player.playEpisode(episode, old));
    QCOMPARE(stale.player.queue().size(), 1);
}

// What the user plays is named at debug only: with info on and debug off,
// no line shows a title or a video id.
void TestPlayerModes::titlesAndIdsStayOffTheInfoLog()
{
    QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false"));
    // A failing QCOMPARE or QVERIFY returns from the function early, so the quiet rules are
    // restored by a guard and not by a last statement.
    const auto quiet = qScopeGuard(
        [] { QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false\ntamro.*.info=false")); });
    Rig rig;
    LogCapture log;
    rig.player.setQueue(entries({"a"}));
    SongActionsHelper::addToQueueNext(song(QStringLiteral("vidnext0001"), QStringLiteral("Private Next")), rig.player);
    SongActionsHelper::addToQueueLast(song(QStringLiteral("vidlast0001"), QStringLiteral("Private Last")), rig.player);
    ArtistEpisode episode;
    episode.videoId = QStringLiteral("videpisode1");
    episode.title = QStringLiteral("Private Episode");
    rig.run(rig.player.playEpisode(episode, rig.intent()));
    QCOMPARE(rig.player.currentEpisode(), std::optional<ArtistEpisode>(episode));
    // Empty results below would prove nothing if info lines were switched off, so the levels are
    // checked first.
    QVERIFY(lcPlayer().isInfoEnabled() && lcUI().isInfoEnabled() && !lcPlayer().isDebugEnabled());
    QCOMPARE(log.shownAtInfo(QStringLiteral("Private")).join(u'|'), QString());
    QCOMPARE(log.shownAtInfo(QStringLiteral("vid")), QStringList());
}

void TestPlayerModes::stopKeepsQueue()
{
    Rig rig;
    TestPlayerService &p = rig.player;
    p.setQueue(entries({"a", "b"}));
    // Starts b at index 1, which gives the stop a current track and an index to work on.
    rig.run(p.loadQueueSongForNavigation(1, std::nullopt, false, std::nullopt, rig.intent(), false));
    p.setIsQueueLoading(true);
    bool sawStopping = false;
    // The stopping flag is up just while the stop runs and is down again when the task ends, so a
    // listener has to catch it in between.
    QObject::connect(&p, &PlayerService::isStoppingPlaybackChanged, [&] { sawStopping |= p.isStoppingPlayback(); });
    rig.run(p.stop(rig.intent(), true));
    QVERIFY(sawStopping);
    QVERIFY(!p.isStoppingPlayback());
    QCOMPARE(p.state().kind(), PlaybackState::Kind::idle);
    QVERIFY(!p.currentTrack());
    QVERIFY(!p.currentMusicPlaybackOccurrence);
    QVERIFY(p.isExplicitPauseIntentActive());
    QCOMPARE(p.queue().size(), 2);
    QCOMPARE(p.currentIndex(), 1);
    QVERIFY(p.isQueueLoading());
    QVERIFY(rig.web.calls.contains("cancelPendingPlayback()"));
    // The second argument decides what happens to a queue load in progress: true left the flag set
    // above, false clears it.
    rig.run(p.stop(rig.intent(), false));
    QVERIFY(!p.isQueueLoading());
}

void TestPlayerModes::stopWithNewerIntent()
{
    // The page's cancellation waits; a new play request lands meanwhile.
    class SlowCancelWeb final : public PlayerWebView
    {
    public:
        // Holds the cancellation until the test calls resumeAll, which keeps the stop suspended
        // halfway.
        WaiterList gate;
        bool hasWebView() const override { return true; }
        std::optional<QString> currentVideoId() const override { return std::nullopt; }
        bool hasPendingOrInFlightDocument() const override { return false; }
        bool mediaControlUsesNextPrev() const override { return true; }
        void evaluateScript(const QString &) override {}
        void setNativePlaybackGeneration(quint64) override {}
        Task<std::optional<PlaybackSnapshot>> currentPlaybackSnapshot() override { co_return std::nullopt; }
        void setVolume(double) override {}
        void play() override {}
        void playPause() override {}
        void next() override {}
        void previous() override {}
        void setAutoplayBlocked(bool) override {}
        void resumeReadyAdvertisementIfPresent() override {}
        void loadVideo(const QString &, VideoLoadStrategy) override {}
        Task<void> cancelPendingPlayback() override { co_await gate.wait(); }
        void tearDown() override {}
    };
    TempSettings prefs;
    SlowCancelWeb web;
    TestPlayerService p(*prefs.settings, web);
    p.setCurrentTrack(song("old"));
    TaskHandle<void> stopping = spawn([&] { return p.stop(p.beginMusicPlaybackIntent(), true); });
    QCoreApplication::processEvents();
    QVERIFY(p.isStoppingPlayback());
    // One waiter means that the stop has reached the page's cancellation and is suspended there.
    QCOMPARE(web.gate.size(), 1);

    // The play request begins its newer intent while the stop still waits. On resuming, the stop
    // must notice this, or it would wipe the new track and its loading state.
    runSync(p.play(song("new"), {}, p.beginMusicPlaybackIntent()));
    web.gate.resumeAll();
    waitFor(stopping);
    QCOMPARE(p.currentTrack()->videoId, QStringLiteral("new"));
    QCOMPARE(p.state().kind(), PlaybackState::Kind::loading);
    QCOMPARE(p.pendingPlayVideoId(), std::optional<QString>("new"));
    QVERIFY(!p.isStoppingPlayback());

    // A stale stop changes nothing.
    const MusicPlaybackIntent stale{p.musicPlaybackIntentGeneration() - 1};
    runSync(p.stop(stale, false));
    QCOMPARE(p.currentTrack()->videoId, QStringLiteral("new"));
}

// Clearing can be undone: the one undo step holds both original entries, while the mix
// continuation token is dropped.
void TestPlayerModes::stopAndClearQueue()
{
    Rig rig;
    TestPlayerService &p = rig.player;
    const QList<QueueEntry> list = entries({"a", "b"});
    p.setQueue(list);
    p.setMixContinuationToken(QStringLiteral("t"));
    rig.run(p.stopAndClearQueue(rig.intent()));
    QVERIFY(p.queue().isEmpty());
    QVERIFY(!p.mixContinuationToken());
    QCOMPARE(p.queueUndoHistory().size(), 1);
    QCOMPARE(p.queueUndoHistory().first().entries, list);
    QVERIFY(p.queueRedoHistory().isEmpty());
}

// Sign-out clears for any scope. Guest start-up keeps a session marked guest and nothing else,
// while signed-in start-up clears a guest session and nothing else, so a session without a scope
// is lost in the first case and kept in the second.
void TestPlayerModes::boundaries_data()
{
    QTest::addColumn<QString>("boundary");
    QTest::addColumn<QString>("ownerScope");
    QTest::addColumn<bool>("clears");
    QTest::newRow("sign-out, guest session") << "signOut" << "guest" << true;
    QTest::newRow("sign-out, authenticated session") << "signOut" << "authenticated" << true;
    QTest::newRow("sign-out, no scope") << "signOut" << "" << true;
    QTest::newRow("guest start-up, guest session") << "guestStartup" << "guest" << false;
    QTest::newRow("guest start-up, authenticated session") << "guestStartup" << "authenticated" << true;
    QTest::newRow("guest start-up, no scope") << "guestStartup" << "" << true;
    QTest::newRow("signed-in start-up, guest session") << "authenticatedStartup" << "guest" << true;
    QTest::newRow("signed-in start-up, authenticated session") << "authenticatedStartup" << "authenticated" << false;
    QTest::newRow("signed-in start-up, no scope") << "authenticatedStartup" << "" << false;
}

void TestPlayerModes::boundaries()
{
    QFETCH(QString, boundary);
    QFETCH(QString, ownerScope);
    QFETCH(bool, clears);
    Rig rig;
    TestPlayerService &p = rig.player;
    FakeLikes likes;
    p.setSongLikeStatusManager(&likes);
    const QList<QueueEntry> list = entries({"a", "b"});
    p.setQueue(list);
    // Taken before the boundary so that its fate can be checked: it stays valid when the playback
    // is kept and is refused once it is cleared.
    const MusicPlaybackIntent before = rig.intent();
    rig.run(p.loadQueueSongForNavigation(1, std::nullopt, false, std::nullopt, before, false));
    p.setShowQueue(true);
    p.setIsMiniPlayerVisible(true);
    p.setShowVideo(true);
    p.setConfirmedLibraryStateByKey({{QStringLiteral("k"), MusicLibraryConfirmedState{true, std::nullopt}}});
    const QString sessionPath = rig.prefs.dir.filePath(QStringLiteral("playback-session.json"));
    p.setPlaybackSessionFile(sessionPath);
    {
        // The inner block closes the file before the boundary runs, so its two bytes are on disk
        // to be kept or removed.
        QFile stored(sessionPath);
        QVERIFY(stored.open(QIODevice::WriteOnly) && stored.write("{}") == 2);
    }
    // An empty column means that no scope is set at all, not that an empty one is.
    if (!ownerScope.isEmpty())
        p.setRestoredPlaybackSessionOwnerScope(ownerScope);
    const quint64 sessionGeneration = p.accountSessionGeneration();

    if (boundary == u"signOut")
        p.clearPlaybackForSignOut();
    else if (boundary == u"guestStartup")
        p.clearPlaybackForGuestStartup();
    else
        p.clearGuestPlaybackForAuthenticatedStartup();

    // Ownership counts as resolved whichever way the decision went.
    QVERIFY(p.hasResolvedStartupPlaybackOwnership());
    if (!clears) {
        QCOMPARE(p.queue().size(), 2);
        QCOMPARE(p.currentTrack()->videoId, QStringLiteral("b"));
        QVERIFY(p.acceptsMusicPlaybackIntent(before));
        p.flushPlaybackSession();
        QVERIFY(QFile::exists(sessionPath));
        QVERIFY(rig.web.webViewExists);
        return;
    }
    QVERIFY(p.queue().isEmpty());
    QCOMPARE(p.currentIndex(), 0);
    QVERIFY(!p.currentTrack());
    QVERIFY(!p.currentQueueEntryID());
    QCOMPARE(p.state().kind(), PlaybackState::Kind::idle);
    QVERIFY(!p.acceptsMusicPlaybackIntent(before));
    QVERIFY(!rig.web.webViewExists);
    QVERIFY(rig.web.calls.contains("tearDown()"));
    QVERIFY(!p.showQueue() && !p.isMiniPlayerVisible() && !p.showVideo());
    QCOMPARE(p.accountSessionGeneration(), sessionGeneration + 1);
    QVERIFY(p.confirmedLibraryStateByKey().isEmpty());
    QCOMPARE(likes.calls, QStringList{"invalidateSession(1,1)"});
    QVERIFY(p.seamCalls.contains("saveQueueForPersistence(sync)"));
    // Start-up boundaries remove the saved session themselves.
    p.flushPlaybackSession();
    // For sign-out the test makes no statement about the file.
    if (boundary != u"signOut")
        QVERIFY(!QFile::exists(sessionPath));
}

// Supplies main with a QCoreApplication, whose event loop the tests above need, and no GUI. The
// moc output is included below because the Q_OBJECT class lives in a source file.
QTEST_GUILESS_MAIN(TestPlayerModes)
#include "tst_playermodes.moc"
