/*
 * Checks the counters and timestamps by which the player service tells current playback from
 * stale: intents for what the user asked for, reservations that can later be claimed as intents,
 * and occurrences whose end may be claimed once. Each test opens some of these on a fresh rig and
 * then offers older, tied and newer ones to see which are accepted. Coroutine work starts only
 * when the event loop is run, so those tests call processEvents between steps. One test replays
 * seeded random sequences to check the claim rule in any order.
 */
#include "PlayerTestSupport.h"

#include "async/ManualClock.h"

#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTest>

#include <cmath>

using namespace tamro;
using namespace tamro::test;

namespace {

// Non-finite timestamps. Every ordered comparison with NaN is false, so a check written only as a
// rejection of earlier times would let it through.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The player is built from the three members above it. It must stay last, so that it is
// constructed after them and destroyed before them.
struct Rig
{
    TempSettings prefs;
    FakePlayerWebView web;
    ManualClock clock;
    TestPlayerService player{*prefs.settings, web, clock};
};

} // namespace

class TestPlayerIntents : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false")); }

    void openingIntents();
    void bridgeAdmission_data();
    void bridgeAdmission();
    void priorTerminalWindow();
    void remoteCommandTie();
    void reservationsAndClaims();
    void ownershipGetters();
    void scheduledTasks();
    void mixContinuation();

    void nativeOccurrences();
    void webBinding();
    void claimsOnce();
    void replay();
    void randomClaimSequence();
    void injectionStateAndVideoId();
};

// An intent without a usable timestamp takes the wall clock: NaN and both infinities fall back to
// 7000, while a finite 1234.5 is used as given.
void TestPlayerIntents::openingIntents()
{
    Rig rig;
    PlayerService &p = rig.player;
    rig.clock.setWallMilliseconds(5000.25);
    const MusicPlaybackIntent first = p.beginMusicPlaybackIntent();
    // The first intent moves three counters to 1 together: its own generation, the reservation
    // generation and the oldest intent whose track end is still accepted.
    QCOMPARE(first.generation, 1u);
    QCOMPARE(p.musicPlaybackIntentIssuedAtMilliseconds(), 5000.25);
    QCOMPARE(p.musicPlaybackReservationGeneration(), 1u);
    QCOMPARE(p.musicPlaybackMinimumAcceptedTerminalIntentGeneration(), 1u);

    for (double bad : {kNaN, kInf, -kInf}) {
        rig.clock.setWallMilliseconds(7000);
        p.beginMusicPlaybackIntent(bad);
        QCOMPARE(p.musicPlaybackIntentIssuedAtMilliseconds(), 7000.0);
    }
    // This stamp is earlier than the 7000 before it and is accepted all the same. Intents are
    // ordered by generation and not by time, which is why the first one is stale from here on.
    p.beginMusicPlaybackIntent(1234.5);
    QCOMPARE(p.musicPlaybackIntentIssuedAtMilliseconds(), 1234.5);
    QVERIFY(!p.acceptsMusicPlaybackIntent(first));
    QVERIFY(p.acceptsMusicPlaybackIntent(MusicPlaybackIntent{p.musicPlaybackIntentGeneration()}));

    // Opening an intent drops the queued remote commands.
    p.remoteMusicTransportIntent = MusicPlaybackIntent{p.musicPlaybackIntentGeneration()};
    p.remoteMusicTransportCommands.append(MusicRemoteTransportCommand::simple(MusicRemoteTransportCommand::Kind::play));
    // The batch number has to move on together with the emptied list, so it is noted before the
    // intent is opened.
    const quint64 batch = p.remoteMusicTransportBatchGeneration;
    p.beginMusicPlaybackIntent();
    QVERIFY(!p.remoteMusicTransportIntent);
    QVERIFY(p.remoteMusicTransportCommands.isEmpty());
    QCOMPARE(p.remoteMusicTransportBatchGeneration, batch + 1);
}

// An event passes only with the current intent and a finite stamp strictly later than that
// intent's 1000: 1000.5 passes and 1000.0 does not. The stale row is stamped 5000, later than both
// intents, so it can only fail on its generation.
void TestPlayerIntents::bridgeAdmission_data()
{
    QTest::addColumn<bool>("currentIntent");
    QTest::addColumn<double>("issuedAt");
    QTest::addColumn<bool>("admitted");
    QTest::newRow("later") << true << 1000.5 << true;
    QTest::newRow("tie") << true << 1000.0 << false;
    QTest::newRow("earlier") << true << 999.0 << false;
    QTest::newRow("NaN") << true << kNaN << false;
    QTest::newRow("infinite") << true << kInf << false;
    QTest::newRow("stale intent") << false << 5000.0 << false;
}

void TestPlayerIntents::bridgeAdmission()
{
    QFETCH(bool, currentIntent);
    QFETCH(double, issuedAt);
    QFETCH(bool, admitted);
    Rig rig;
    const MusicPlaybackIntent old = rig.player.beginMusicPlaybackIntent(900);
    const MusicPlaybackIntent now = rig.player.beginMusicPlaybackIntent(1000);
    const MusicPlaybackIntent intent = currentIntent ? now : old;
    QCOMPARE(rig.player.acceptsMusicBridgeEvent(intent, issuedAt), admitted);
    // With no batch of remote commands open, remote commands obey the same rule. remoteCommandTie
    // shows the exception.
    QCOMPARE(rig.player.acceptsMusicRemoteCommand(intent, issuedAt), admitted);
    QVERIFY(!rig.player.acceptsMusicBridgeEvent(intent, std::nullopt));
    // Without a prior-terminal window a track end follows the same rule.
    QCOMPARE(rig.player.acceptsMusicTerminalBridgeEvent(intent, issuedAt), admitted);
}

// A track end may still arrive for the intent that was playing before a shuffle toggle. Passing
// true as second argument keeps the minimum at generation 1 while the current intent moves on to
// 3, issued at 3000. An end for generation 1 then counts up to and including 3000.
void TestPlayerIntents::priorTerminalWindow()
{
    Rig rig;
    PlayerService &p = rig.player;
    const MusicPlaybackIntent playing = p.beginMusicPlaybackIntent(1000);
    // Two shuffle toggles keep the window open at the playing intent.
    p.beginMusicPlaybackIntent(2000, true);
    const MusicPlaybackIntent second = p.beginMusicPlaybackIntent(3000, true);
    QCOMPARE(p.musicPlaybackMinimumAcceptedTerminalIntentGeneration(), playing.generation);
    QVERIFY(p.acceptsMusicTerminalBridgeEvent(playing, 2500));
    // A tie counts as before the intent.
    QVERIFY(p.acceptsMusicTerminalBridgeEvent(playing, 3000));
    // The same stamp is refused for an ordinary event of the current intent, so the tie goes
    // opposite ways in the two checks.
    QVERIFY(!p.acceptsMusicBridgeEvent(second, 3000));
    // Stamped after the current intent began: refused for an old intent.
    QVERIFY(!p.acceptsMusicTerminalBridgeEvent(playing, 3500));
    QVERIFY(!p.acceptsMusicTerminalBridgeEvent(playing, kNaN));
    // Older than the window.
    QVERIFY(!p.acceptsMusicTerminalBridgeEvent(MusicPlaybackIntent{0}, 500));
    // An ordinary intent closes the window.
    p.beginMusicPlaybackIntent(4000);
    QVERIFY(!p.acceptsMusicTerminalBridgeEvent(playing, 2500));
}

void TestPlayerIntents::remoteCommandTie()
{
    Rig rig;
    PlayerService &p = rig.player;
    const MusicPlaybackIntent intent = p.beginMusicPlaybackIntent(1000);
    QVERIFY(!p.acceptsMusicRemoteCommand(intent, 1000));
    // Once a command batch is open for this intent, a command with the very same stamp is let in,
    // so that several commands issued in one millisecond can join it. Earlier and infinite stamps
    // are still refused.
    p.remoteMusicTransportIntent = intent;
    QVERIFY(p.acceptsMusicRemoteCommand(intent, 1000));
    QVERIFY(!p.acceptsMusicRemoteCommand(intent, 999.9));
    QVERIFY(!p.acceptsMusicRemoteCommand(intent, kInf));
}

// A reservation is a snapshot of the active entry and the video together with a number of its own.
// It opens no intent; claiming it does, provided that it is the newest one and the snapshot still
// fits.
void TestPlayerIntents::reservationsAndClaims()
{
    Rig rig;
    PlayerService &p = rig.player;
    const QList<QueueEntry> list = entries({"a", "b"});
    p.setQueue(list);
    p.setCurrentTrack(*list[0].song);
    p.setActivePlaybackQueueEntryID(list[0].id);
    // Set by hand to a recognisable value, to show that the snapshot records it and, further down,
    // that a change to it does not matter.
    p.queueLoadGeneration = 4;

    const MusicPlaybackReservation first = p.reserveMusicPlaybackIntent();
    QCOMPARE(first.queueMutationGeneration, 4);
    QCOMPARE(first.queueEntryID, std::optional<QUuid>(list[0].id));
    QCOMPARE(first.videoID, std::optional<QString>("a"));
    const quint64 intentGeneration = p.musicPlaybackIntentGeneration();
    QCOMPARE(p.musicPlaybackIntentGeneration(), intentGeneration);

    // A newer reservation replaces the older one, although neither the track nor the entry has
    // changed.
    const MusicPlaybackReservation second = p.reserveMusicPlaybackIntent();
    QVERIFY(!p.acceptsMusicPlaybackReservation(first));
    QVERIFY(!p.claimMusicPlaybackIntent(first));
    QVERIFY(p.acceptsMusicPlaybackReservation(second));
    // The queue load generation is not examined.
    p.queueLoadGeneration = 9;
    QVERIFY(p.acceptsMusicPlaybackReservation(second));
    // Another video without a new intent.
    p.setCurrentTrack(song("z"));
    QVERIFY(!p.acceptsMusicPlaybackReservation(second));
    // With the first track back, the reservation fits again. The check compares against live state
    // and leaves no mark when it fails, and the claims below need it valid.
    p.setCurrentTrack(*list[0].song);

    // A claim for an entry no longer queued opens nothing and stays claimable.
    const quint64 reservations = p.musicPlaybackReservationGeneration();
    QVERIFY(!p.claimMusicPlaybackIntent(second, QUuid::createUuid()));
    QCOMPARE(p.musicPlaybackIntentGeneration(), intentGeneration);
    QCOMPARE(p.musicPlaybackReservationGeneration(), reservations);

    // The claim may name another queued entry than the one reserved: the snapshot holds a, and the
    // claim is made for b.
    const std::optional<MusicPlaybackIntent> claimed = p.claimMusicPlaybackIntent(second, list[1].id);
    QVERIFY(claimed);
    QCOMPARE(claimed->generation, intentGeneration + 1);
    // The successful claim opened an intent, and that has used the reservation up, whether or not
    // an entry is named.
    QVERIFY(!p.claimMusicPlaybackIntent(second));
    QVERIFY(!p.claimMusicPlaybackIntent(second, list[1].id));

    // Nothing loaded: both absent counts as equal.
    Rig empty;
    const MusicPlaybackReservation none = empty.player.reserveMusicPlaybackIntent();
    QVERIFY(!none.queueEntryID && !none.videoID);
    QVERIFY(empty.player.acceptsMusicPlaybackReservation(none));
    // With no current track, the pending video id stands in for it. The snapshot of nothing
    // therefore no longer fits, and a new reservation records "p".
    empty.player.setPendingPlayVideoId(QStringLiteral("p"));
    QVERIFY(!empty.player.acceptsMusicPlaybackReservation(none));
    QCOMPARE(empty.player.reserveMusicPlaybackIntent().videoID, std::optional<QString>("p"));
}

// An entry owns playback only when it is set as the active entry and its video matches the current
// track. The cursor alone proves nothing.
void TestPlayerIntents::ownershipGetters()
{
    Rig rig;
    PlayerService &p = rig.player;
    // The video a is queued twice, as separate entries with their own ids.
    const QList<QueueEntry> list = entries({"a", "b", "a"});
    p.setQueue(list);
    p.setCurrentIndex(1);
    QVERIFY(!p.queueEntryIDOwningCurrentPlayback());
    p.setCurrentTrack(*list[1].song);
    // Only the cursor points at it.
    QVERIFY(!p.queueEntryIDOwningCurrentPlayback());
    QVERIFY(!p.activePlaybackOwnsCurrentQueueEntry());
    p.setActivePlaybackQueueEntryID(list[1].id);
    QCOMPARE(p.queueEntryIDOwningCurrentPlayback(), std::optional<QUuid>(list[1].id));
    QVERIFY(p.activePlaybackOwnsCurrentQueueEntry());
    QCOMPARE(p.activePlaybackQueueIndex(), std::optional<int>(1));
    // The active entry holds another video than the current track.
    p.setActivePlaybackQueueEntryID(list[2].id);
    QVERIFY(!p.queueEntryIDOwningCurrentPlayback());
    // The index follows the active entry alone, so it is 2 here although ownership was just
    // denied.
    QCOMPARE(p.activePlaybackQueueIndex(), std::optional<int>(2));

    QCOMPARE(p.currentQueueEntryID(list[1].song), std::optional<QUuid>(list[1].id));
    Song sameVideoOtherId = list[1].song;
    // The copy differs only in its id, and that is enough to lose the match.
    sameVideoOtherId.id = QStringLiteral("other");
    QVERIFY(!p.currentQueueEntryID(sameVideoOtherId));

    QVERIFY(!p.hasNoLoadedMusicPlayback());
    // The queue and the active entry are still set; only a loaded track or episode counts as
    // loaded playback.
    p.setCurrentTrack(std::nullopt);
    QVERIFY(p.hasNoLoadedMusicPlayback());
    ArtistEpisode episode;
    episode.id = episode.videoId = QStringLiteral("e");
    p.setCurrentEpisode(episode);
    QVERIFY(!p.hasNoLoadedMusicPlayback());
}

// Scheduled tasks start from the event loop and are checked at that moment, not when they are
// scheduled. They run under the intent that was current at scheduling and open none themselves.
void TestPlayerIntents::scheduledTasks()
{
    Rig rig;
    PlayerService &p = rig.player;
    const QList<QueueEntry> list = entries({"a", "b"});
    p.setQueue(list);
    QList<quint64> ran;
    auto record = [&](PlayerService &, MusicPlaybackIntent intent) -> Task<void> {
        ran.append(intent.generation);
        co_return;
    };
    const quint64 generation = p.musicPlaybackIntentGeneration();
    p.scheduleMusicPlaybackIntentTask(std::nullopt, record);
    p.scheduleMusicPlaybackIntentTask(list[0].id, record);
    p.scheduleMusicPlaybackIntentTask(list[1].id, record);
    QCOMPARE(p.musicPlaybackIntentGeneration(), generation);
    QVERIFY(ran.isEmpty());
    QCoreApplication::processEvents();
    // Two of the three ran. The entry b is queued but is not the current one, so the task bound to
    // it was dropped.
    QCOMPARE(ran, QList<quint64>({generation, generation}));

    // An intent opened before the task starts: never runs.
    ran.clear();
    p.scheduleMusicPlaybackIntentTask(std::nullopt, record);
    // Opened before the loop gets to run, so the waiting task finds its intent out of date.
    p.beginMusicPlaybackIntent();
    QCoreApplication::processEvents();
    QVERIFY(ran.isEmpty());

    // The player gone before the start: nothing runs.
    auto gone = std::make_unique<Rig>();
    gone->player.scheduleMusicPlaybackIntentTask(std::nullopt, record);
    gone.reset();
    QCoreApplication::processEvents();
    QVERIFY(ran.isEmpty());
}

// Finishing a request and waking those who wait for it are two steps. Finishing clears the flag
// and the id, but the waiters sleep on until they are resumed, and then they continue in the order
// in which they came.
void TestPlayerIntents::mixContinuation()
{
    Rig rig;
    PlayerService &p = rig.player;
    const QUuid request = QUuid::createUuid();
    p.setActiveMixContinuationRequestID(request);
    p.setIsFetchingMoreMixSongs(true);
    // Another id ends nothing, so a late answer to an abandoned request cannot clear the state of
    // the current one.
    QVERIFY(!p.finishMixContinuationRequest(QUuid::createUuid()));
    QVERIFY(p.isFetchingMoreMixSongs());

    QStringList order;
    // The name is taken by value so that the coroutine frame keeps its own copy across the wait.
    // The lambda must outlive both coroutines, because they reach their captures through it.
    auto waiter = [&](QString name) -> Task<void> {
        co_await p.mixContinuationFetchWaiters.wait();
        order.append(name);
    };
    spawn([&] { return waiter(QStringLiteral("first")); });
    spawn([&] { return waiter(QStringLiteral("second")); });
    QCoreApplication::processEvents();
    QCOMPARE(p.mixContinuationFetchWaiters.size(), 2);

    QVERIFY(p.finishMixContinuationRequest(request));
    QVERIFY(!p.isFetchingMoreMixSongs());
    QVERIFY(!p.activeMixContinuationRequestID());
    QCoreApplication::processEvents();
    QVERIFY(order.isEmpty());
    p.resumeMixContinuationFetchWaiters();
    QCoreApplication::processEvents();
    QCOMPARE(order, QStringList({"first", "second"}));
    QVERIFY(p.mixContinuationFetchWaiters.isEmpty());
}

// A native occurrence takes a number above any seen so far, whether that came from the player or
// from the page. The flag decides whether the page is told the new number.
void TestPlayerIntents::nativeOccurrences()
{
    Rig rig;
    PlayerService &p = rig.player;
    const MusicPlaybackOccurrence first = p.beginNativeMusicPlaybackOccurrence(QStringLiteral("a"), true);
    QCOMPARE(first, (MusicPlaybackOccurrence{std::nullopt, 1, 1, {}}));
    QCOMPARE(rig.web.calls, QStringList{"setNativePlaybackGeneration(1)"});

    // A web occurrence with native generation 7 while the counter stands lower.
    p.bindWebMusicPlaybackOccurrence(3, 2, 7, QStringLiteral("a"));
    const MusicPlaybackOccurrence next = p.beginNativeMusicPlaybackOccurrence(QStringLiteral("b"), false);
    // The binding brought in native generation 7 while the player's own counter stood at 1, so the
    // next number is 8 and not 2. The call count stays at 1 because this occurrence was begun with
    // false.
    QCOMPARE(next.nativeGeneration, 8u);
    QCOMPARE(next.mediaGeneration, 8u);
    QCOMPARE(rig.web.calls.size(), 1);

    // Without a web view the page is not told.
    rig.web.webViewExists = false;
    p.beginNativeMusicPlaybackOccurrence(QStringLiteral("c"), true);
    QCOMPARE(rig.web.calls.size(), 1);
    // The counter advances even when there is no page to hear of it.
    QCOMPARE(p.nativeMusicPlaybackGeneration(), 9u);
}

// The page names an occurrence by document, media and native generation. Documents are compared
// first and media generations within them, and a native generation below the player's latest, here
// 0 against 1, is refused.
void TestPlayerIntents::webBinding()
{
    Rig rig;
    PlayerService &p = rig.player;
    // With nothing current, media generation 0 has nothing to return. Further down the same zero
    // returns the native occurrence unchanged.
    QVERIFY(!p.bindWebMusicPlaybackOccurrence(1, 0, 0, QStringLiteral("a")));
    p.beginNativeMusicPlaybackOccurrence(QStringLiteral("a"), false);
    // Media generation 0 changes nothing.
    QCOMPARE(p.bindWebMusicPlaybackOccurrence(1, 0, 1, QStringLiteral("a")),
             (std::optional<MusicPlaybackOccurrence>(MusicPlaybackOccurrence{std::nullopt, 1, 1, {}})));
    // Predates the latest load.
    QVERIFY(!p.bindWebMusicPlaybackOccurrence(1, 5, 0, QStringLiteral("a")));
    QVERIFY(!p.acceptsWebMusicPlaybackOccurrence(MusicPlaybackOccurrence{1, 5, 0, {}}));

    const MusicPlaybackOccurrence web{2, 3, 1, QStringLiteral("a")};
    QVERIFY(p.acceptsWebMusicPlaybackOccurrence(web));
    QCOMPARE(p.bindWebMusicPlaybackOccurrence(2, 3, 1, QStringLiteral("a")), std::optional(web));
    // Older refused, same bound again.
    QVERIFY(!p.bindWebMusicPlaybackOccurrence(2, 2, 1, QStringLiteral("a")));
    // Media generation 2 is behind the bound 3, and a high native generation does not make up for
    // it.
    QVERIFY(!p.acceptsWebMusicPlaybackOccurrence(MusicPlaybackOccurrence{2, 2, 9, {}}));
    QVERIFY(p.bindWebMusicPlaybackOccurrence(2, 3, 1, QStringLiteral("a")));
    // An occurrence without a document is not the page's, so it is refused however high its
    // numbers are.
    QVERIFY(!p.acceptsWebMusicPlaybackOccurrence(MusicPlaybackOccurrence{std::nullopt, 9, 9, {}}));

    // Near the end the page cannot move the occurrence forward.
    p.setSongNearingEnd(true);
    QVERIFY(!p.bindWebMusicPlaybackOccurrence(2, 4, 1, QStringLiteral("b")));
    QCOMPARE(p.bindWebMusicPlaybackOccurrence(2, 3, 1, QStringLiteral("a")), std::optional(web));
    p.setSongNearingEnd(false);
    // The binding refused a moment ago now passes, so the refusal itself left nothing behind.
    QVERIFY(p.bindWebMusicPlaybackOccurrence(2, 4, 1, QStringLiteral("b")));
}

// The end of a playing may be acted on once, even when the player and the page both report it. A
// claim covers its own occurrence and the older ones.
void TestPlayerIntents::claimsOnce()
{
    Rig rig;
    PlayerService &p = rig.player;
    // No occurrence at all: a native one is opened and claimed in place.
    QVERIFY(p.claimTerminalMusicPlaybackOccurrence());
    QCOMPARE(p.currentMusicPlaybackOccurrence, (std::optional(MusicPlaybackOccurrence{std::nullopt, 1, 1, {}})));
    // Opening an occurrence just to claim it sends nothing to the page.
    QVERIFY(rig.web.calls.isEmpty());
    QVERIFY(!p.claimTerminalMusicPlaybackOccurrence());

    // The page's report of that same ended playing is born claimed.
    p.setCurrentTrack(song("a"));
    p.beginNativeMusicPlaybackOccurrence(QStringLiteral("a"), false);
    QVERIFY(p.claimTerminalMusicPlaybackOccurrence());
    // Acceptance says no, yet the binding below still returns the occurrence. It becomes current
    // with its end already used up, so the later claim fails.
    QVERIFY(!p.acceptsWebMusicPlaybackOccurrence(MusicPlaybackOccurrence{1, 1, 2, QStringLiteral("a")}));
    const auto bound = p.bindWebMusicPlaybackOccurrence(1, 1, 2, QStringLiteral("a"));
    QVERIFY(bound);
    QVERIFY(!p.claimTerminalMusicPlaybackOccurrence(bound));

    // Web claims: once, then never for it or anything older.
    Rig web;
    PlayerService &q = web.player;
    q.bindWebMusicPlaybackOccurrence(1, 1, 0, QStringLiteral("x"));
    const MusicPlaybackOccurrence second{1, 2, 0, QStringLiteral("y")};
    QVERIFY(q.bindWebMusicPlaybackOccurrence(1, 2, 0, QStringLiteral("y")));
    QVERIFY(q.claimTerminalMusicPlaybackOccurrence(second));
    QVERIFY(!q.claimTerminalMusicPlaybackOccurrence(second));
    // Claiming media generation 2 has covered generation 1 of the same document, although that one
    // was never claimed itself.
    QVERIFY(!q.claimTerminalMusicPlaybackOccurrence(MusicPlaybackOccurrence{1, 1, 0, {}}));
    // An ended occurrence is never bound again; a newer one is.
    QVERIFY(!q.bindWebMusicPlaybackOccurrence(1, 2, 0, QStringLiteral("y")));
    // Document 2 is newer than document 1 even though its media generation drops from 2 to 1.
    QVERIFY(q.bindWebMusicPlaybackOccurrence(2, 1, 0, QStringLiteral("z")));
    // A native claim while a web occurrence is current is refused.
    QVERIFY(!q.claimTerminalMusicPlaybackOccurrence(MusicPlaybackOccurrence{std::nullopt, 9, 9, {}}));
}

// Playing the same track again needs a new occurrence, as otherwise its second end could not be
// claimed. None is opened while the current one is missing or still unclaimed.
void TestPlayerIntents::replay()
{
    Rig rig;
    PlayerService &p = rig.player;
    QVERIFY(!p.beginNativeMusicPlaybackReplayIfNeeded());
    p.setCurrentTrack(song("a"));
    p.beginNativeMusicPlaybackOccurrence(QStringLiteral("a"), false);
    QVERIFY(!p.beginNativeMusicPlaybackReplayIfNeeded());
    // The refused replay must not use up a number.
    QCOMPARE(p.nativeMusicPlaybackGeneration(), 1u);
    QVERIFY(p.claimTerminalMusicPlaybackOccurrence());
    const auto replay = p.beginNativeMusicPlaybackReplayIfNeeded();
    QVERIFY(replay);
    QCOMPARE(replay->nativeGeneration, 2u);
    QCOMPARE(replay->videoId, std::optional<QString>("a"));
    // The replay always tells the page here: the first occurrence was begun with false, so this is
    // the only call.
    QCOMPARE(rig.web.calls, QStringList{"setNativePlaybackGeneration(2)"});

    // Web: replay only once the current occurrence is covered by the claim.
    Rig web;
    PlayerService &q = web.player;
    q.bindWebMusicPlaybackOccurrence(1, 3, 0, QStringLiteral("w"));
    QVERIFY(!q.beginNativeMusicPlaybackReplayIfNeeded());
    QVERIFY(q.claimTerminalMusicPlaybackOccurrence());
    const auto webReplay = q.beginNativeMusicPlaybackReplayIfNeeded();
    QVERIFY(webReplay);
    // No current track is set on this player, so the video id comes from the bound occurrence.
    QCOMPARE(webReplay->videoId, std::optional<QString>("w"));
}

void TestPlayerIntents::randomClaimSequence()
{
    // Whatever the order of begins, bindings and claims, every occurrence's
    // end is claimed at most once.
    for (quint32 seed = 1; seed <= 40; ++seed) {
        // A fixed seed makes each sequence repeatable, and a failure prints the seed and step
        // needed to reach it again.
        QRandomGenerator random(seed);
        Rig rig;
        PlayerService &p = rig.player;
        QSet<MusicPlaybackOccurrence> seen;
        // Keeps every occurrence handed out, stale ones included, so that claims are also tried
        // for those long replaced.
        QList<MusicPlaybackOccurrence> pool;
        QHash<MusicPlaybackOccurrence, int> successes;
        quint64 document = 1;
        for (int step = 0; step < 300; ++step) {
            switch (random.bounded(6)) {
            case 0:
                pool.append(p.beginNativeMusicPlaybackOccurrence(QStringLiteral("v%1").arg(random.bounded(3)), true));
                break;
            case 1: {
                if (random.bounded(4) == 0)
                    ++document;
                const quint64 native = p.currentMusicPlaybackOccurrence
                    ? p.currentMusicPlaybackOccurrence->nativeGeneration - random.bounded(2)
                    : 0;
                // Media generations run only from 1 to 4 and there are three video ids, so
                // repeated and older bindings come up often.
                if (auto bound = p.bindWebMusicPlaybackOccurrence(document, 1 + random.bounded(4), native,
                                                                  QStringLiteral("v%1").arg(random.bounded(3))))
                    pool.append(*bound);
                break;
            }
            case 2:
            case 3: {
                std::optional<MusicPlaybackOccurrence> claim;
                // Once the pool is filled, about two claims in three name an occurrence from it;
                // the others leave it empty and mean the current one.
                if (!pool.isEmpty() && random.bounded(3) != 0)
                    claim = pool.at(random.bounded(int(pool.size())));
                // Noted before the claim, since the claim may change which occurrence is current.
                const std::optional<MusicPlaybackOccurrence> target = claim ? claim : p.currentMusicPlaybackOccurrence;
                if (p.claimTerminalMusicPlaybackOccurrence(claim)) {
                    // With neither a named nor a current occurrence, the claim opens one itself,
                    // so the key can only be read afterwards.
                    const MusicPlaybackOccurrence key = target ? *target : *p.currentMusicPlaybackOccurrence;
                    // The first success brings the count to 1. A second one for the same
                    // occurrence would make it 2 and fail.
                    QVERIFY2(++successes[key] == 1, qPrintable(QStringLiteral("seed %1 step %2").arg(seed).arg(step)));
                }
                break;
            }
            case 4:
                if (auto replay = p.beginNativeMusicPlaybackReplayIfNeeded())
                    pool.append(*replay);
                break;
            case 5:
                p.setSongNearingEnd(random.bounded(2) == 0);
                break;
            }
        }
        // Guards against a sequence that passes only because no claim ever succeeded.
        QVERIFY(!successes.isEmpty());
    }
}

// Clearing the injection state advances its generation each time, but the cancelling script is
// sent only while a web view exists.
void TestPlayerIntents::injectionStateAndVideoId()
{
    Rig rig;
    PlayerService &p = rig.player;
    p.setInjectedWebQueueVideoId(QStringLiteral("a"));
    p.setPendingWebQueueInjectionVideoId(QStringLiteral("b"));
    p.clearWebQueueInjectionState();
    QCOMPARE(p.webQueueInjectionGeneration(), 1);
    QVERIFY(!p.injectedWebQueueVideoId() && !p.pendingWebQueueInjectionVideoId());
    QCOMPARE(rig.web.scripts().size(), 1);
    QVERIFY(rig.web.scripts().first().contains(QStringLiteral("window.__tamroCancelQueueInjectionAttempt = null")));
    rig.web.webViewExists = false;
    p.clearWebQueueInjectionState();
    QCOMPARE(p.webQueueInjectionGeneration(), 2);
    // Still the one script from the first clearing, although the generation went from 1 to 2.
    QCOMPARE(rig.web.calls.size(), 1);

    // Ids are trimmed before they are stored. One made of blanks alone becomes no id at all, and "
    // abc\n" becomes "abc".
    p.setPlaybackStateVideoId(QStringLiteral("   "));
    QVERIFY(!p.playbackStateVideoId());
    p.setPlaybackStateVideoId(QStringLiteral(" abc\n"));
    QCOMPARE(p.playbackStateVideoId(), std::optional<QString>("abc"));
}

// The tests that call processEvents need the QCoreApplication that this macro creates.
QTEST_GUILESS_MAIN(TestPlayerIntents)
#include "tst_playerintents.moc"
