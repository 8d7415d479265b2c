// The mini player's model on the real player over a recording page: time
// texts, the seek hold, transport, pill toggles, track actions and the
// queue rows' owner highlight.

#include "../services/player/PlayerTestSupport.h"
#include "MiniPlayerModel.h"
#include "MiniPlayerQueueRows.h"
#include "async/ManualClock.h"
#include "models/ServiceProtocols.h"
#include "services/player/PlayerQueueModel.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace tamro;
using namespace std::chrono_literals;
using tamro::test::FakePlayerWebView;
using tamro::test::TempSettings;
using tamro::test::TestPlayerService;

namespace {

// Account state the tests can set by hand. It starts signed in with guest mode off, so a test that
// never touches it sees the model as a signed-in user does. It has to be a QObject as well as an
// AuthStateSource, because the getters carry no news of a change; that comes through stateChanged.
class FakeAuth final : public QObject, public AuthStateSource
{
    Q_OBJECT
public:
    AuthState state = AuthState::loggedIn;
    bool guest = false;
    AuthState authState() const override { return state; }
    bool isGuestModeEnabled() const override { return guest; }
    // Held at 0, so to the player and the model these tests always run under one and the same
    // account.
    quint64 accountIdentityGeneration() const override { return 0; }
    void sessionExpired() override {}
    // Both fields are written before the signal, so a slot that reads the getters back sees the
    // new pair and never a mix of old and new.
    void set(AuthState s, bool g)
    {
        state = s;
        guest = g;
        emit stateChanged();
    }
signals:
    void stateChanged();
};

// One complete set-up per test. The order of the members matters: player is built on prefs, web
// and clock, and model on player, auth and clock, so each must be declared after what it uses.
// Destruction runs the other way, so the model goes before the player it points to.
struct Mini
{
    // Time moves only through run, which lets the tests hit the seek hold's limits to the
    // millisecond without waiting.
    ManualClock clock;
    TempSettings prefs;
    FakePlayerWebView web;
    TestPlayerService player{*prefs.settings, web, clock};
    FakeAuth auth;
    MiniPlayerModel model{{&player, &auth, nullptr, nullptr, &clock}};

    // The track goes in before its numbers, so the model sees the track change while the previous
    // duration and progress still stand in the player. The same order applies to a second call
    // within one test.
    void play(const QString &videoId, double duration, double progress = 0)
    {
        Song song = test::song(videoId, QStringLiteral("Song ") + videoId);
        player.setCurrentTrack(song);
        player.setDuration(duration);
        player.setProgress(progress);
    }
    // A whole drag as the slider reports it: start, value, end. The end of the edit turns the
    // fraction into a target in seconds and starts the hold; 0.5 of a 200 s track gives 100 s.
    void release(double fraction)
    {
        model.seekEditingChanged(true);
        model.setSeekValue(fraction);
        model.seekEditingChanged(false);
    }
    // With the default step no time passes, but work already waiting on the clock gets its turn.
    // The seek after a release is such work: it happens in the next run, not inside release.
    void run(Duration step = 0ms) { clock.advance(step); }
};

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. Tests that need a player build their own Mini, so no state passes from one test or
// row to the next.
class TestMiniPlayerModel : public QObject
{
    Q_OBJECT

private slots:
    // ---- texts

    void formatTime_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("0") << 0.0 << "0:00";
        // Fractions are cut, not rounded: 59.9 must not show a minute the track has not reached.
        QTest::newRow("59.9") << 59.9 << "0:59";
        QTest::newRow("60") << 60.0 << "1:00";
        QTest::newRow("3599") << 3599.0 << "59:59";
        // The hour field appears from 3600 s on, and the minutes are then padded to two digits.
        // One second earlier the text is still 59:59.
        QTest::newRow("3600") << 3600.0 << "1:00:00";
        // Negative and non-finite input, which a page can report before it knows the track, ends
        // as 0:00 like a plain zero.
        QTest::newRow("-1") << -1.0 << "0:00";
        QTest::newRow("nan") << std::nan("") << "0:00";
        QTest::newRow("+inf") << inf << "0:00";
        QTest::newRow("-inf") << -inf << "0:00";
    }
    void formatTime()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(MiniPlayerModel::formatTime(seconds), text);
    }

    // The elapsed text is not capped at the duration: 250 s reads 4:10 on a 200 s track. The
    // remaining time would be 200 - 250 = -50 and is clamped to zero; the minus sign in the text
    // is a fixed prefix, not the sign of the result.
    void remainingNeverNegative()
    {
        Mini m;
        m.play("v", 200, 250);
        QCOMPARE(m.model.elapsedText(), QString("4:10"));
        QCOMPARE(m.model.remainingText(), QString("-0:00"));
        // A duration of zero with progress still at 250 takes the same clamp.
        m.player.setDuration(0);
        QCOMPARE(m.model.remainingText(), QString("-0:00"));
    }

    void trackTextsWithoutTrackOrArtists()
    {
        Mini m;
        QCOMPARE(m.model.titleText(), QString("Not Playing"));
        QCOMPARE(m.model.artistText(), QString("Tamro"));
        m.play("v", 100);
        QCOMPARE(m.model.titleText(), QString("Song v"));
        // A track whose artist line is empty still names the app.
        QCOMPARE(m.model.artistText(), QString("Tamro"));
        Song song = test::song("w", "With Artist");
        Artist artist;
        artist.id = "a";
        artist.name = "Artist 1";
        song.artists = {artist};
        m.player.setCurrentTrack(song);
        QCOMPARE(m.model.artistText(), QString("Artist 1"));
    }

    // ---- seek and its hold

    void releaseHoldsUntilReportNearTarget_data()
    {
        // Milliseconds between the release and the report that is judged. A report ends the hold
        // when it is close to the target and the hold has lasted a while; the hold's own timer
        // ends it in any case.
        QTest::addColumn<int>("afterMs");
        QTest::addColumn<double>("report");
        QTest::addColumn<bool>("holds");
        QTest::newRow("near, too early") << 200 << 100.0 << true;
        QTest::newRow("near, settled") << 400 << 100.5 << false;
        // The target is 100, so 98.75 is exactly 1.25 away, and that distance still counts as
        // near.
        QTest::newRow("low edge") << 400 << 98.75 << false;
        QTest::newRow("just outside") << 400 << 101.3 << true;
        QTest::newRow("far, settled") << 1000 << 40.0 << true;
        // At 2300 ms the timer has already ended the hold while the clock advanced, so even a
        // report far from the target moves the slider.
        QTest::newRow("far, expired") << 2300 << 40.0 << false;
    }
    void releaseHoldsUntilReportNearTarget()
    {
        QFETCH(int, afterMs);
        QFETCH(double, report);
        QFETCH(bool, holds);
        Mini m;
        m.play("v", 200, 20);
        m.release(0.5);
        QVERIFY(m.model.seekHold().isHolding());
        QCOMPARE(*m.model.seekHold().target, 100.0);
        // An old report right after the release does not pull the slider back.
        m.player.setProgress(20.5);
        // Following the report would put the slider at 20.5 / 200 = 0.1025. During the hold both
        // the slider and the elapsed text show the target instead: 100 s is 1:40.
        QCOMPARE(m.model.seekValue(), 0.5);
        QCOMPARE(m.model.elapsedText(), QString("1:40"));
        // The clock moves before the report comes in, since the age of the hold at that moment
        // decides the result.
        m.run(std::chrono::milliseconds(afterMs));
        m.player.setProgress(report);
        QCOMPARE(m.model.seekHold().isHolding(), holds);
        // Once the hold is gone the slider follows the report again: 100.5 / 200 = 0.5025 in the
        // settled row.
        QCOMPARE(m.model.seekValue(), holds ? 0.5 : report / 200);
    }

    // The seek must also count as something the user asked for, so the intent generation has to
    // rise along with the script that carries the target of 100 s.
    void seekTaskSeeksTheTargetWithAnIntent()
    {
        Mini m;
        m.play("v", 200, 20);
        const auto before = m.player.musicPlaybackIntentGeneration();
        m.release(0.5);
        m.run();
        QVERIFY(m.player.musicPlaybackIntentGeneration() > before);
        QVERIFY(m.web.scripts().join('\n').contains("100"));
    }

    // No report arrives here, so the timer alone ends the hold. The slider then returns to the
    // last progress the player knows, 20 / 200 = 0.1, rather than staying on a target that was not
    // reached.
    void timerEndsTheHoldAndResyncs()
    {
        Mini m;
        m.play("v", 200, 20);
        m.release(0.5);
        m.run(2200ms);
        QVERIFY(!m.model.seekHold().isHolding());
        QCOMPARE(m.model.seekValue(), 0.1);
    }

    // The first release is due to expire at 2200 ms, the second, made at 1000 ms, at 3200 ms. A
    // timer may therefore end only the hold it was started for; otherwise the first would cut the
    // second short at 2200 ms.
    void secondReleaseOutlivesFirstTimer()
    {
        Mini m;
        m.play("v", 200, 20);
        m.release(0.5);
        m.run(1000ms);
        m.release(0.75);
        m.run(1300ms); // the first timer fires here
        QVERIFY(m.model.seekHold().isHolding());
        QCOMPARE(*m.model.seekHold().target, 150.0);
        // The clock now stands at 1000 + 1300 + 1000 = 3300 ms, just past the second expiry.
        m.run(1000ms);
        QVERIFY(!m.model.seekHold().isHolding());
    }

    void trackChangeOrAdStartClearsHoldAndDrag_data()
    {
        QTest::addColumn<bool>("byAd");
        QTest::newRow("track change") << false;
        QTest::newRow("ad start") << true;
    }
    void trackChangeOrAdStartClearsHoldAndDrag()
    {
        QFETCH(bool, byAd);
        Mini m;
        m.play("v", 200, 20);
        m.release(0.5);
        // A new drag begins on top of the running hold, so the event that follows has both states
        // to clear.
        m.model.seekEditingChanged(true);
        if (byAd) {
            m.player.setIsShowingAd(true);
            // With hold and drag gone the slider reads the player again, 20 / 200, although the
            // drag had left it at 0.5.
            QCOMPARE(m.model.seekValue(), 0.1);
        } else {
            m.play("w", 0, 0);
            // The new track's duration is unknown yet: the slider shows 0.
            QCOMPARE(m.model.seekValue(), 0.0);
        }
        QVERIFY(!m.model.seekHold().isHolding());
        QVERIFY(!m.model.isSeeking());
    }

    // The release only queues the seek. If an ad begins before it runs, the seek must be dropped,
    // or it would act on the ad instead of the track.
    void seekTaskAfterAnAdBeganSeeksNothing()
    {
        Mini m;
        m.play("v", 200, 20);
        const auto before = m.player.musicPlaybackIntentGeneration();
        m.release(0.5);
        // Counted after the release, so the final comparison covers the start of the ad and the
        // queued task, not the set-up.
        const qsizetype scripts = m.web.scripts().size();
        m.player.setIsShowingAd(true);
        m.run();
        QCOMPARE(m.player.musicPlaybackIntentGeneration(), before);
        QCOMPARE(m.web.scripts().size(), scripts);
    }

    // Without a duration a fraction has no target in seconds, so the release starts no hold, and
    // progress cannot be turned into a slider position either.
    void zeroDurationNeitherSeeksNorFollows()
    {
        Mini m;
        m.play("v", 0, 0);
        QVERIFY(!m.model.canSeek());
        m.release(0.5);
        QVERIFY(!m.model.seekHold().isHolding());
        m.player.setProgress(12);
        QCOMPARE(m.model.seekValue(), 0.5); // untouched by progress
        // The reset to 0 comes from the track change alone; the duration is still unknown.
        m.player.setCurrentTrack(test::song("w"));
        QCOMPARE(m.model.seekValue(), 0.0);
    }

    // ---- transport

    void playPauseSymbol_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("symbol");
        using K = PlaybackState::Kind;
        QTest::newRow("playing") << int(K::playing) << "pause.fill";
        QTest::newRow("paused") << int(K::paused) << "play.fill";
        // While loading or buffering the button keeps offering play, so pause appears in the
        // playing state alone.
        QTest::newRow("loading") << int(K::loading) << "play.fill";
        QTest::newRow("buffering") << int(K::buffering) << "play.fill";
        QTest::newRow("ended") << int(K::ended) << "play.fill";
        QTest::newRow("idle") << int(K::idle) << "play.fill";
    }
    void playPauseSymbol()
    {
        QFETCH(int, kind);
        QFETCH(QString, symbol);
        Mini m;
        m.player.setState(PlaybackState(PlaybackState::Kind(kind)));
        QCOMPARE(m.model.playPauseSymbol(), symbol);
        QCOMPARE(m.model.playPauseLabel(), symbol == "pause.fill" ? QString("Pause") : QString("Play"));
    }

    // The two rules are separate: any episode turns skipping off, while seeking stays possible
    // until the episode is live. The 200 s duration stays in place throughout, so the live flag is
    // what stops seeking and replaces the remaining time.
    void episodesDisableSkipsAndLiveDisablesSeeking()
    {
        Mini m;
        m.play("v", 200, 10);
        QVERIFY(m.model.canSkip());
        ArtistEpisode episode;
        episode.id = episode.videoId = "e";
        m.player.setCurrentEpisode(episode);
        QVERIFY(!m.model.canSkip());
        QVERIFY(m.model.canSeek());
        episode.isLive = true;
        m.player.setCurrentEpisode(episode);
        QVERIFY(!m.model.canSeek());
        QCOMPARE(m.model.remainingText(), QString("LIVE"));
    }

    // Smart counts as shuffling, so the first press ends it instead of stepping to plain shuffle.
    // From off the button goes to on, which means this toggle does not lead back to smart.
    void shuffleFromSmartGoesOff()
    {
        Mini m;
        m.player.setShuffleMode(ShuffleMode::smart);
        QVERIFY(m.model.isShuffleActive());
        m.model.toggleShuffle();
        QCOMPARE(m.player.shuffleMode(), ShuffleMode::off);
        m.model.toggleShuffle();
        QCOMPARE(m.player.shuffleMode(), ShuffleMode::on);
    }

    // The symbol alone cannot tell off from the first repeating mode, as both read "repeat"; only
    // isRepeatActive separates them. The third press closes the circle.
    void repeatCycles()
    {
        Mini m;
        QVERIFY(!m.model.isRepeatActive());
        QCOMPARE(m.model.repeatSymbol(), QString("repeat"));
        m.model.cycleRepeat();
        QVERIFY(m.model.isRepeatActive());
        QCOMPARE(m.model.repeatSymbol(), QString("repeat"));
        m.model.cycleRepeat();
        QCOMPARE(m.model.repeatSymbol(), QString("repeat.1"));
        m.model.cycleRepeat();
        QVERIFY(!m.model.isRepeatActive());
    }

    // The expected frames are 7 above the size given, 16 to 23 and 27 to 34, until the floor takes
    // over: 10 would give 17 and is raised to 21.
    void transportFrameNeverBelow21()
    {
        QCOMPARE(MiniPlayerModel::transportFrame(16), 23);
        QCOMPARE(MiniPlayerModel::transportFrame(10), 21);
        QCOMPARE(MiniPlayerModel::transportFrame(27), 34);
    }

    // ---- panels and the pill

    void surfaceFollowsPanel_data()
    {
        QTest::addColumn<int>("panel");
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("fill");
        // Radius and fill do not change together: lyrics shares its radius with expanded and its
        // fill with compact, so neither value can be derived from the other.
        QTest::newRow("compact") << int(MiniPlayerModel::Panel::compact) << 18.0 << 0.5;
        QTest::newRow("expanded") << int(MiniPlayerModel::Panel::expanded) << 22.0 << 0.76;
        QTest::newRow("lyrics") << int(MiniPlayerModel::Panel::lyrics) << 22.0 << 0.5;
    }
    void surfaceFollowsPanel()
    {
        QFETCH(int, panel);
        QFETCH(double, radius);
        QFETCH(double, fill);
        Mini m;
        // The panel is written to the player, not to the model; the model has to pick it up from
        // there.
        m.player.setMiniPlayerPanel(MiniPlayerModel::Panel(panel));
        QCOMPARE(m.model.cornerRadius(), radius);
        QCOMPARE(m.model.surfaceOpacity(), fill);
        // The chrome shows without hover only over the large artwork.
        QCOMPARE(m.model.chromeVisible(), panel == int(MiniPlayerModel::Panel::expanded));
        m.model.setHovering(true);
        QVERIFY(m.model.chromeVisible());
    }

    void lyricsAndQueueToggleSequences()
    {
        Mini m;
        // Counts panel changes on the player, to show that a toggle which stays on the same panel
        // causes none.
        QSignalSpy panelWrites(&m.player, &PlayerService::miniPlayerPanelChanged);
        m.model.toggleLyrics();
        QCOMPARE(m.model.panelName(), QString("lyrics"));
        QVERIFY(m.model.isLyricsActive());
        m.model.toggleLyrics();
        QCOMPARE(m.model.panelName(), QString("compact"));

        m.model.toggleLyrics();
        // The queue has no panel of its own. It takes over the lyrics panel, so the name stays
        // "lyrics" while showsQueuePane and the two active flags tell which content is up.
        m.model.toggleQueue();
        QCOMPARE(m.model.panelName(), QString("lyrics"));
        QVERIFY(m.model.showsQueuePane());
        QVERIFY(m.model.isQueueActive());
        QVERIFY(!m.model.isLyricsActive());
        // Closing the queue leads to compact, not back to the lyrics that were open before it.
        m.model.toggleQueue();
        QCOMPARE(m.model.panelName(), QString("compact"));
        // lyrics, compact, lyrics, (queue: same panel, no write), compact.
        QCOMPARE(panelWrites.size(), 4);
    }

    // From lyrics the toggle leads to the large artwork, and from there to compact. Label and
    // symbol name what the next press will do, not the present panel.
    void panelToggleFromLyricsExpands()
    {
        Mini m;
        m.model.toggleLyrics();
        QCOMPARE(m.model.panelToggleLabel(), QString("Show Large Artwork"));
        QCOMPARE(m.model.panelToggleSymbol(), QString("arrow.up.left.and.arrow.down.right"));
        m.model.togglePanel();
        QCOMPARE(m.model.panelName(), QString("expanded"));
        QVERIFY(m.model.isExpanded());
        QCOMPARE(m.model.panelToggleSymbol(), QString("arrow.down.right.and.arrow.up.left"));
        QCOMPARE(m.model.panelToggleLabel(), QString("Show Regular Mini Player"));
        m.model.togglePanel();
        QCOMPARE(m.model.panelName(), QString("compact"));
    }

    void volumeSymbols_data()
    {
        QTest::addColumn<double>("volume");
        QTest::addColumn<QString>("symbol");
        QTest::newRow("0") << 0.0 << "speaker.slash.fill";
        QTest::newRow("0.3") << 0.3 << "speaker.wave.1.fill";
        QTest::newRow("0.5") << 0.5 << "speaker.wave.2.fill";
    }
    void volumeSymbols()
    {
        QFETCH(double, volume);
        QFETCH(QString, symbol);
        Mini m;
        m.player.storeVolume(volume);
        QCOMPARE(m.model.volumeSymbol(), symbol);
        // Muted has no flag of its own here: it means a volume of exactly 0, which is also the one
        // value with the slashed speaker.
        QCOMPARE(m.model.isMuted(), volume == 0);
    }

    // ---- track actions

    void trackActionsOnlySignedInWithoutGuest_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("guest");
        QTest::addColumn<bool>("shown");
        QTest::newRow("signed in") << int(AuthState::loggedIn) << false << true;
        QTest::newRow("guest") << int(AuthState::loggedIn) << true << false;
        QTest::newRow("signed out") << int(AuthState::loggedOut) << false << false;
        QTest::newRow("initialising") << int(AuthState::initializing) << false << false;
        QTest::newRow("signing in") << int(AuthState::loggingIn) << false << false;
    }
    // Even the "signed in" row, which sets what FakeAuth already holds, expects a signal: the
    // model passes each report on without comparing the values first.
    void trackActionsOnlySignedInWithoutGuest()
    {
        QFETCH(int, state);
        QFETCH(bool, guest);
        QFETCH(bool, shown);
        Mini m;
        QSignalSpy changes(&m.model, &MiniPlayerModel::stateChanged);
        m.auth.set(AuthState(state), guest);
        QCOMPARE(m.model.showsTrackActions(), shown);
        QVERIFY(!changes.isEmpty());
    }

    // Two kinds of text are checked: likeValue tells the present state, while likeLabel and the
    // item titles name what a press will do. Like and dislike are one status, so setting dislike
    // replaces the like.
    void likeAndMenuTexts()
    {
        Mini m;
        m.play("v", 100);
        QCOMPARE(m.model.likeSymbol(), QString("hand.thumbsup"));
        QCOMPARE(m.model.likeValue(), QString("Not liked"));
        QCOMPARE(m.model.dislikeItemTitle(), QString("Dislike"));
        QCOMPARE(m.model.libraryItemTitle(), QString("Add to Library"));
        m.player.setCurrentTrackLikeStatus(LikeStatus::like);
        m.player.setCurrentTrackInLibrary(true);
        QCOMPARE(m.model.likeSymbol(), QString("hand.thumbsup.fill"));
        QCOMPARE(m.model.likeLabel(), QString("Remove Like"));
        QCOMPARE(m.model.likeValue(), QString("Liked"));
        QCOMPARE(m.model.libraryItemTitle(), QString("Remove from Library"));
        QCOMPARE(m.model.libraryItemSymbol(), QString("minus.circle"));
        m.player.setCurrentTrackLikeStatus(LikeStatus::dislike);
        QCOMPARE(m.model.dislikeItemTitle(), QString("Remove Dislike"));
        QCOMPARE(m.model.dislikeItemSymbol(), QString("hand.thumbsdown.fill"));
    }

    // ---- queue rows

    void ownerHighlightFollowsTheEntryId()
    {
        Mini m;
        QList<QueueEntry> entries = test::entries({"a", "b", "c"});
        entries[2].source = QueueEntry::Source::suggested;
        m.player.setQueue(entries);
        MiniPlayerQueueRows &rows = *m.model.queueRows();
        QVERIFY(!rows.isEmpty());
        // No owner: no row is current.
        QVERIFY(!rows.ownerRow());

        m.player.setCurrentTrack(*entries[1].song);
        // The highlight needs the entry's id besides the current track, since a song can sit in a
        // queue more than once and would not name a single row.
        m.player.setActivePlaybackQueueEntryID(entries[1].id);
        // The fallback of -1 makes a missing owner fail the comparison instead of reading an empty
        // optional.
        QCOMPARE(rows.ownerRow().value_or(-1), 1);
        QVERIFY(rows.index(1, 0).data(MiniPlayerQueueRows::IsOwnerRole).toBool());
        QVERIFY(!rows.index(0, 0).data(MiniPlayerQueueRows::IsOwnerRole).toBool());

        // The owner moves to the front: the highlight moves with it.
        QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
        // The same entries with the same ids in a new order: the owner goes from row 1 to row 0
        // without a new call to setActivePlaybackQueueEntryID.
        m.player.setQueue(QList<QueueEntry>{entries[1], entries[0], entries[2]});
        QCOMPARE(rows.ownerRow().value_or(-1), 0);
        QVERIFY(rows.index(0, 0).data(MiniPlayerQueueRows::IsOwnerRole).toBool());
        QVERIFY(!changed.isEmpty());
        // Suggested entries are told apart; the id role passes through.
        QVERIFY(rows.index(2, 0).data(PlayerQueueModel::IsSuggestedRole).toBool());
        QVERIFY(!rows.index(1, 0).data(PlayerQueueModel::IsSuggestedRole).toBool());
        QVERIFY(rows.roleNames().values().contains("isOwner"));

        m.player.setQueue(QList<QueueEntry>{});
        QVERIFY(rows.isEmpty());
    }
};

// The guiless main starts a core application, so the test needs no display. The moc include after
// it is required because classes with Q_OBJECT are defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestMiniPlayerModel)
#include "tst_miniplayermodel.moc"
