// The music player bar's model on the real player over a recording page:
// time texts, the seek hold, sub-track segments, the artist and album links
// with their searches, and the buttons' texts and actions.

#include "support/ScriptedMusicClient.h"
#include "../services/player/PlayerTestSupport.h"
#include "PlayerBarModel.h"
#include "async/ManualClock.h"
#include "models/ServiceProtocols.h"
#include "platform/diagnostics/HapticService.h"
#include "services/scrobbling/MixTracklist.h"

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace tamro;
using namespace std::chrono_literals;
using tamro::test::FakePlayerWebView;
using tamro::test::TempSettings;
using tamro::test::TestPlayerService;

namespace barfakes {

// Search answers by query, each after `delay` on the test clock; counts calls.
class SearchClient final : public test::ScriptedMusicClient
{
public:
    // The base class takes the clock for itself, so a second reference is kept here for the waits
    // below.
    explicit SearchClient(Clock &clock) : ScriptedMusicClient(clock), m_clock(clock) {}

    // The wait leaves a search in flight, which lets a test change the track or click again before
    // the answer arrives. Tests that want the answer advance the clock by a full second, well
    // beyond it.
    Duration delay = 100ms;
    bool fails = false;
    QList<Artist> artists;
    QList<Album> albums;
    QList<Song> songs;
    QStringList artistQueries, albumQueries, songQueries;

    // The query is noted before the wait, so a search counts even if its answer is later thrown
    // away. The failure flag and the result list are read after the wait, so they apply as they
    // stand when the answer is due.
    Task<SearchResponse> searchArtists(QString query) override
    {
        artistQueries.append(query);
        co_await m_clock.sleep(delay);
        if (fails)
            throw Error(QStringLiteral("offline"));
        // The position in fromLists decides the kind of result: artists go fifth, albums third and
        // songs first. A list in the wrong place would reach the model as another kind and match
        // nothing.
        co_return SearchResponse::fromLists({}, {}, {}, {}, artists, {}, {}, {}, {}, std::nullopt);
    }
    Task<SearchResponse> searchAlbums(QString query) override
    {
        albumQueries.append(query);
        co_await m_clock.sleep(delay);
        if (fails)
            throw Error(QStringLiteral("offline"));
        co_return SearchResponse::fromLists({}, {}, albums, {}, {}, {}, {}, {}, {}, std::nullopt);
    }
    // The model turns to this search when the album search finds no match; the songs it returns
    // carry the album.
    Task<SearchResponse> searchSongsWithPagination(QString query) override
    {
        songQueries.append(query);
        co_await m_clock.sleep(delay);
        if (fails)
            throw Error(QStringLiteral("offline"));
        co_return SearchResponse::fromLists(songs, {}, {}, {}, {}, {}, {}, {}, {}, std::nullopt);
    }
    // Adds up the three kinds, so a zero shows that no lookup of any sort was made.
    int searches() const { return int(artistQueries.size() + albumQueries.size() + songQueries.size()); }

private:
    Clock &m_clock;
};

// Drives the sign-in rule of the like buttons. Tests about other things leave it at its start
// values, signed in and without guest mode.
class FakeAuth final : public QObject, public AuthStateSource
{
    Q_OBJECT
public:
    AuthState state = AuthState::loggedIn;
    bool guest = false;
    AuthState authState() const override { return state; }
    bool isGuestModeEnabled() const override { return guest; }
    quint64 accountIdentityGeneration() const override { return 0; }
    void sessionExpired() override {}
    // The signal comes last, because the model reads the getters when it hears it.
    void set(AuthState s, bool g)
    {
        state = s;
        guest = g;
        emit stateChanged();
    }
signals:
    void stateChanged();
};

// Holds the sub-track list the model reads through the function given to it in Bar, and announces
// a new one. Until set is called there is no list, and that function returns null.
class FakeTracklist final : public QObject
{
    Q_OBJECT
public:
    std::optional<MixTracklist> list;
    // The new list must be in place before the signal, as a listener asks for it at once. emplace
    // destroys the list before it, so a pointer obtained earlier is valid only until the next
    // call.
    void set(QList<MixTrackEntry> entries)
    {
        // The id "mix" is also the video id of the songs that the segment tests play, so list and
        // track belong together.
        list.emplace(QStringLiteral("mix"), std::move(entries), MixTrackEntry::Source::chapters, true);
        emit tracklistChanged();
    }
signals:
    void tracklistChanged();
};

Artist artist(const QString &id, const QString &name)
{
    Artist a;
    a.id = id;
    a.name = name;
    return a;
}

// Without artists the field keeps its default instead of being given an empty list, so the album
// reads as one whose artists were not stated.
Album album(const QString &id, const QString &title, QList<Artist> artists = {})
{
    Album a;
    a.id = id;
    a.title = title;
    if (!artists.isEmpty())
        a.artists = artists;
    return a;
}

// Builds the tracks for the link tests. What matters there is which ids are present and usable, so
// both artists and album are set on every call, even when they are left empty.
Song track(const QString &videoId, const QString &title, QList<Artist> artists = {},
           std::optional<Album> albumRef = std::nullopt)
{
    Song s = test::song(videoId, title);
    s.artists = std::move(artists);
    s.album = std::move(albumRef);
    return s;
}

// Counts the haptics of one kind through their debug line.
struct HapticCounter
{
    // The members are static because a Qt message handler is a plain function pointer: the lambda
    // below may capture nothing and can reach only static data. For the same reason only one
    // counter may live at a time, as a second would overwrite the kind, the count and the saved
    // handler.
    static inline QString kind;
    static inline int count = 0;
    static inline QtMessageHandler previous = nullptr;

    explicit HapticCounter(const QString &k)
    {
        kind = k;
        count = 0;
        // The haptic debug line must be switched on first; a category that is filtered out never
        // reaches the handler, and the count would stay at 0.
        QLoggingCategory::setFilterRules(QStringLiteral("tamro.Haptic.debug=true"));
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &ctx, const QString &msg) {
            // Leaving out the first letter matches the word in either case. A counted line is
            // swallowed here, while other messages go on to the earlier handler, so Qt Test still
            // sees its own warnings.
            if (msg.contains(QStringLiteral("aptic")) && msg.endsWith(kind))
                ++count;
            else if (previous)
                previous(type, ctx, msg);
        });
    }
    // The earlier handler has to come back at the end of the scope, or later tests would keep
    // counting and losing their messages here.
    ~HapticCounter()
    {
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
    }
};

// The whole set-up for one test. The model keeps using player, auth, tracklist and clock, so they
// are declared before it and outlive it.
struct Bar
{
    ManualClock clock;
    TempSettings prefs;
    FakePlayerWebView web;
    TestPlayerService player{*prefs.settings, web, clock};
    // Built for each test but not connected. A test that wants searches hands it to the player
    // with setYTMusicClient; without that step the model has no way to look anything up.
    SearchClient client{clock};
    FakeAuth auth;
    FakeTracklist tracklist;
    // The tracklist comes in two parts: the object that signals a change and a function that
    // returns the present list. The function is asked anew each time, so it may return null before
    // the first set and another address after a later one.
    PlayerBarModel model{player, &auth,
                         PlayerBarTracklist{&tracklist,
                                            [this]() -> const MixTracklist * {
                                                return tracklist.list ? &*tracklist.list : nullptr;
                                            }},
                         clock};
    QList<Artist> openedArtists;
    QList<Playlist> openedAlbums;

    Bar()
    {
        // Both handlers only record what they are given, so a test can check what was opened and
        // how often. Albums arrive as a Playlist, the type the album page is opened with.
        model.setNavigation({[this](const Artist &a) { openedArtists.append(a); },
                             [this](const Playlist &p) { openedAlbums.append(p); }});
    }
    // The track change comes first and the numbers follow, so between the calls the model still
    // sees the old duration and progress with the new track.
    void play(const Song &song, double duration = 300, double progress = 0)
    {
        player.setCurrentTrack(song);
        player.setDuration(duration);
        player.setProgress(progress);
    }
    // A step of zero lets waiting tasks run without bringing any timeout closer.
    void run(Duration step = 0ms) { clock.advance(step); }
};

} // namespace barfakes

using namespace barfakes;

// Except for the checks of static functions, each test works on its own Bar, so holds, searches
// and opened pages cannot leak from one to another.
class TestPlayerBarModel : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests. The setting is forced on so that the volume drag test gets its
    // ticks whatever the machine's own preference is.
    void initTestCase() { HapticService::setFeedbackEnabledSource([] { return true; }); }

    // ---- time texts

    void formatTime_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("0") << 0.0 << "0:00";
        QTest::newRow("59.9") << 59.9 << "0:59";
        QTest::newRow("65") << 65.0 << "1:05";
        QTest::newRow("3599") << 3599.0 << "59:59";
        QTest::newRow("3600") << 3600.0 << "1:00:00";
        // 3725 s is one hour, two minutes and five seconds; both lower fields are padded to two
        // digits.
        QTest::newRow("3725") << 3725.0 << "1:02:05";
        QTest::newRow("-1") << -1.0 << "0:00";
        QTest::newRow("+inf") << inf << "0:00";
        QTest::newRow("-inf") << -inf << "0:00";
        QTest::newRow("nan") << std::nan("") << "0:00";
        // Negative zero is not less than zero, so a check for negative values lets it through; the
        // text must still carry no minus sign.
        QTest::newRow("-0") << -0.0 << "0:00";
        // Finite, but far beyond any integer type. Converting it directly would be undefined
        // behaviour in C++, so a check for infinity and nan is not enough on its own.
        QTest::newRow("1e300") << 1e300 << "0:00";
    }
    void formatTime()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(PlayerBarModel::formatTime(seconds), text);
    }

    // Calls the formatter directly with progress 30 and duration 20, without a track. Progress is
    // shown as it is, and the negative rest of -10 becomes zero behind the fixed minus sign.
    void progressBeyondDurationLeavesNoRemaining()
    {
        Bar bar;
        bar.model.updateFormattedTimes(30, 20);
        QCOMPARE(bar.model.formattedProgress(), QString("0:30"));
        QCOMPARE(bar.model.formattedRemaining(), QString("-0:00"));
    }

    void textsChangeOncePerDisplayedSecond()
    {
        Bar bar;
        // 100.5 s: the remaining text would read 1:30 at 10.2 but 1:29 at 10.9.
        bar.play(test::song("v"), 100.5, 0);
        bar.player.setProgress(10.2);
        QCOMPARE(bar.model.elapsedText(), QString("0:10"));
        QCOMPARE(bar.model.remainingText(), QString("-1:30"));
        bar.player.setProgress(10.5);
        bar.player.setProgress(10.9);
        // At 10.9 the rest is 89.6 s and would read 1:29. Elapsed and remaining are refreshed
        // together when the whole second of the progress changes, so that the two texts do not
        // flip at different moments.
        QCOMPARE(bar.model.remainingText(), QString("-1:30"));
        // Second 11 brings the refresh: 100.5 - 11 = 89.5, shown as 1:29.
        bar.player.setProgress(11.0);
        QCOMPARE(bar.model.elapsedText(), QString("0:11"));
        QCOMPARE(bar.model.remainingText(), QString("-1:29"));
    }

    // The 42 s before it make the check meaningful: text and fraction must drop to zero and not
    // keep the last good position, and nan must not reach the slider.
    void nonFiniteProgressShowsZeroOnce()
    {
        Bar bar;
        bar.play(test::song("v"), 100, 0);
        bar.player.setProgress(42);
        bar.player.setProgress(std::nan(""));
        QCOMPARE(bar.model.elapsedText(), QString("0:00"));
        QCOMPARE(bar.model.displayFraction(), 0.0);
    }

    // ---- seeking

    void holdReconciliation_data()
    {
        QTest::addColumn<int>("afterMs");
        QTest::addColumn<double>("report");
        QTest::addColumn<bool>("holds");
        // The target is 0.4 of 300 s, so 120 s, and 119.5 is close to it. Coming 200 ms after the
        // commit, the report is still too early to be believed.
        QTest::newRow("near target too early") << 200 << 119.5 << true;
        QTest::newRow("near target after settling") << 400 << 119.5 << false;
        // 120 - 118.75 is exactly 1.25, the last distance that counts as near; the next row lies
        // just outside.
        QTest::newRow("exactly 1.25 away") << 400 << 118.75 << false;
        QTest::newRow("1.26 away") << 400 << 118.74 << true;
        QTest::newRow("old position before expiry") << 2100 << 30.0 << true;
        // The timeout falls at exactly 2200 ms, so advancing the clock ends the hold before the
        // report comes in. The row above shows that 2100 ms is not enough.
        QTest::newRow("old position at expiry") << 2200 << 30.0 << false;
    }
    void holdReconciliation()
    {
        QFETCH(int, afterMs);
        QFETCH(double, report);
        QFETCH(bool, holds);
        Bar bar;
        bar.play(test::song("v"), 300, 30);
        // Here the drag is one call that both starts it and sets the value; performSeek then ends
        // it and starts the hold. From that point isSeeking is false, and the hold alone keeps the
        // slider at 0.4.
        bar.model.scrub(0.4);
        QVERIFY(bar.model.isSeeking());
        bar.model.performSeek();
        QVERIFY(!bar.model.isSeeking());
        // The lane shows the target while the player still reports 30 s.
        bar.player.setProgress(30.1);
        // 120 s reads 2:00. Following the player would show 0:30 and make the slider jump back
        // right after the release.
        QCOMPARE(bar.model.elapsedText(), QString("2:00"));
        QCOMPARE(bar.model.displayFraction(), 0.4);
        bar.clock.advance(std::chrono::milliseconds(afterMs));
        // The hold's own timeout must not decide the rows before 2.2 s.
        bar.player.setProgress(report);
        QCOMPARE(bar.model.seekHold().isHolding(), holds);
        // After the hold the fraction is the report over the duration, for instance 30 / 300 = 0.1
        // at expiry.
        if (holds)
            QCOMPARE(bar.model.displayFraction(), 0.4);
        else
            QCOMPARE(bar.model.displayFraction(), report / 300);
    }

    // performSeek itself sends nothing; the task does so once the clock runs. It has to record a
    // playback intent and pass the page the target of 120 s.
    void seekTaskSeeksTheTarget()
    {
        Bar bar;
        bar.play(test::song("v"), 300, 30);
        const auto before = bar.player.musicPlaybackIntentGeneration();
        bar.model.scrub(0.4);
        bar.model.performSeek();
        bar.run();
        QVERIFY(bar.player.musicPlaybackIntentGeneration() > before);
        QVERIFY(bar.web.scripts().join('\n').contains("120"));
    }

    void seekTaskAfterAnAdBeganSeeksNothing()
    {
        Bar bar;
        bar.play(test::song("v"), 300, 30);
        bar.model.scrub(0.4);
        bar.model.performSeek();
        // Read after the commit, unlike in the test above, so what is compared is purely the
        // effect of the ad and of the task that then finds its hold gone.
        const auto before = bar.player.musicPlaybackIntentGeneration();
        const qsizetype scripts = bar.web.scripts().size();
        bar.player.setIsShowingAd(true);
        QVERIFY(!bar.model.seekHold().isHolding());
        bar.run();
        QCOMPARE(bar.player.musicPlaybackIntentGeneration(), before);
        QCOMPARE(bar.web.scripts().size(), scripts);
    }

    // The timeouts are due at 2200 ms and, for the commit made at 1000 ms, at 3200 ms. The clock
    // is stopped on both moments: the first must leave the newer hold alone, and the second must
    // end it.
    void laterCommitOutlivesEarlierTimeout()
    {
        Bar bar;
        bar.play(test::song("v"), 300, 30);
        bar.model.scrub(0.4);
        bar.model.performSeek();
        bar.run(1000ms);
        bar.model.scrub(0.5);
        bar.model.performSeek();
        bar.run(1200ms); // the first timeout fires here
        QVERIFY(bar.model.seekHold().isHolding());
        // The newer target is 0.5 of 300 s, so 150 s or 2:30.
        QCOMPARE(bar.model.elapsedText(), QString("2:30"));
        bar.run(1000ms); // the second's
        QVERIFY(!bar.model.seekHold().isHolding());
        // No report came in the meantime, so the player still stands at 30 s and the display falls
        // back to it.
        QCOMPARE(bar.model.elapsedText(), QString("0:30"));
        QCOMPARE(bar.model.seekValue(), 0.1);
    }

    void trackChangeClearsButRetitleDoesNot()
    {
        Bar bar;
        bar.play(test::song("v", "One"), 300, 30);
        bar.model.scrub(0.4);
        bar.model.performSeek();
        // The video id is unchanged, so this is the same recording with a better title. Dropping
        // the hold here would throw away the user's seek each time the metadata arrives late.
        bar.player.setCurrentTrack(test::song("v", "One (Remastered)"));
        QVERIFY(bar.model.seekHold().isHolding());
        // Starts a drag while the hold is still active, so the change of video below has to clear
        // both.
        bar.model.scrub(0.7);
        bar.player.setCurrentTrack(test::song("w", "Two"));
        QVERIFY(!bar.model.seekHold().isHolding());
        QVERIFY(!bar.model.isSeeking());
        // setCurrentTrack alone leaves the player's numbers as they were, hence 30 / 300.
        QCOMPARE(bar.model.displayFraction(), 0.1);
    }

    void scrubEndsWhenSeekingBecomesImpossible()
    {
        Bar bar;
        bar.play(test::song("v"), 300, 30);
        bar.model.scrub(0.9);
        // A same-video reload resets the duration.
        bar.player.setDuration(0);
        // Without a duration the drag has nothing to refer to, so it ends at once and the slider
        // goes to 0 instead of staying at 0.9.
        QVERIFY(!bar.model.isSeeking());
        QCOMPARE(bar.model.seekValue(), 0.0);
        bar.player.setDuration(300);
        // When the duration returns, the slider shows the player's 30 / 300 and not the 0.9 of the
        // drag that was cut off.
        QCOMPARE(bar.model.displayFraction(), 0.1);
    }

    // An ad blocks seeking, so the commit must not start a hold either: one started here would
    // freeze the slider on a target that no seek is going to reach.
    void commitWithoutSeekingIsIgnored()
    {
        Bar bar;
        bar.play(test::song("v"), 300, 30);
        bar.player.setIsShowingAd(true);
        bar.model.scrub(0.5);
        bar.model.performSeek();
        QVERIFY(!bar.model.seekHold().isHolding());
        QVERIFY(!bar.model.canSeek());
    }

    // ---- segments

    void segmentsOfAMix()
    {
        Bar bar;
        bar.play(test::song("mix"), 600, 0);
        // The entries give a start but no end. Each segment then reaches to the end of the mix and
        // not to the start of the next one, which is why they overlap.
        bar.tracklist.set({MixTrackEntry::make(0, std::nullopt, "A", QString("X"), MixTrackEntry::Source::chapters),
                           MixTrackEntry::make(200, std::nullopt, "B", std::nullopt, MixTrackEntry::Source::chapters),
                           MixTrackEntry::make(400, std::nullopt, "C", std::nullopt, MixTrackEntry::Source::chapters)});
        // The reference is used past the progress reports below. That works because progress does
        // not rebuild the list; a new tracklist or duration does.
        const auto &segments = bar.model.progressSegments();
        QCOMPARE(segments.size(), 3);
        QCOMPARE(segments[0].start, 0.0);
        QCOMPARE(segments[1].start, 200.0 / 600);
        QCOMPARE(segments[2].start, 400.0 / 600);
        for (const auto &segment : segments)
            QCOMPARE(segment.end, 1.0);
        // The 600 s of the mix read 10:00, the end shared by the three ranges. Start and end are
        // joined by an en dash.
        QCOMPARE(segments[0].rangeText, QString("0:00 \u2013 10:00"));
        QCOMPARE(segments[1].rangeText, QString("3:20 \u2013 10:00"));
        QCOMPARE(segments[2].rangeText, QString("6:40 \u2013 10:00"));
        // Position and count come first, counted from 1. This entry has no artist, so title and
        // range follow directly.
        QCOMPARE(segments[1].accessibilityDescription(), QString("Track 2/3, B, 3:20 \u2013 10:00"));
        // All three overlap at 450 s: the later one is current.
        bar.player.setProgress(450);
        QCOMPARE(bar.model.currentSegmentId(), segments[2].id);
        // At 250 s the first and second segments both cover the position; the one with the latest
        // start that has been reached wins.
        bar.player.setProgress(250);
        QCOMPARE(bar.model.currentSegmentId(), segments[1].id);
        // The menu's jump seeks to the segment's start.
        bar.model.jumpToSegment(segments[2].id);
        // The segment stores its start as a fraction, 400 / 600, which becomes 400 s again and is
        // held like the target of a drag.
        QCOMPARE(*bar.model.seekHold().target, 400.0);
    }

    void segmentsEdgeCases()
    {
        Bar bar;
        bar.play(test::song("mix"), 600, 0);
        // A chapter that starts at 700 s in a 600 s mix is clamped to the end, 1.0. It stays in
        // the list with no width, and at progress 0 it is not the current one.
        bar.tracklist.set({MixTrackEntry::make(700, std::nullopt, "Late", std::nullopt,
                                               MixTrackEntry::Source::chapters)});
        QCOMPARE(bar.model.progressSegments().size(), 1);
        QCOMPARE(bar.model.progressSegments()[0].start, 1.0);
        QCOMPARE(bar.model.progressSegments()[0].end, 1.0);
        QVERIFY(bar.model.currentSegmentId().isEmpty());
        // The tracklist is still set here, so the live flag alone must empty the segments.
        ArtistEpisode live;
        live.isLive = true;
        bar.player.setCurrentEpisode(live);
        QVERIFY(bar.model.progressSegments().isEmpty());
        QVERIFY(!bar.model.canSeek());

        TempSettings prefs;
        FakePlayerWebView web;
        TestPlayerService player(*prefs.settings, web);
        // A model without an account source and with an empty tracklist argument: it must cope
        // with having no function to ask and simply show no segments.
        PlayerBarModel noProvider(player, nullptr, {});
        player.setCurrentTrack(test::song("mix"));
        player.setDuration(600);
        QVERIFY(noProvider.progressSegments().isEmpty());
    }

    void segmentsAreCachedPerTracklistAndDuration()
    {
        Bar bar;
        bar.play(test::song("mix"), 600, 0);
        bar.tracklist.set({MixTrackEntry::make(0, std::nullopt, "A", std::nullopt, MixTrackEntry::Source::chapters)});
        const auto *first = &bar.model.progressSegments();
        // The address of the list's storage is compared, which shows that the same list is kept
        // and not an equal one built again on each progress report.
        const auto firstData = bar.model.progressSegments().constData();
        // Attached after the list was set, so it counts later rebuilds only.
        QSignalSpy rebuilt(&bar.model, &PlayerBarModel::segmentsChanged);
        bar.player.setProgress(100);
        QCOMPARE(bar.model.progressSegments().constData(), firstData);
        QCOMPARE(rebuilt.count(), 0);
        // The segments depend on the duration through both their fractions and their end text, so
        // this change has to rebuild them: 1200 s reads 20:00.
        bar.player.setDuration(1200);
        QCOMPARE(rebuilt.count(), 1);
        QCOMPARE(bar.model.progressSegments()[0].rangeText, QString("0:00 \u2013 20:00"));
        Q_UNUSED(first);
    }

    // ---- artist and album links

    void usableIdsSearchNothing()
    {
        Bar bar;
        // The client is connected although no search is expected. Without it the count would be
        // zero for the wrong reason.
        bar.player.setYTMusicClient(&bar.client);
        bar.model.setShown(true);
        bar.play(track("v", "Song", {artist("MPLAUCabc", "Band")}, album("MPREb_x", "Record")));
        // Ten times the client's delay, enough for any search to have begun and finished.
        bar.run(1s);
        QCOMPARE(bar.client.searches(), 0);
        QVERIFY(bar.model.canOpenCurrentArtist());
        QVERIFY(bar.model.canOpenCurrentAlbum());
        bar.model.openCurrentArtist();
        bar.model.openCurrentAlbum();
        QCOMPARE(bar.openedArtists.value(0).id, QString("MPLAUCabc"));
        QCOMPARE(bar.openedAlbums.value(0).id, QString("MPREb_x"));
        // The album came without artists of its own. Its author is then filled with a placeholder
        // id, not with the track's artist.
        QCOMPARE(bar.openedAlbums.value(0).author->id, QString("inline:album-artist:unknown"));
        QCOMPARE(bar.client.searches(), 0);
    }

    void routeOnScreenDisablesLinks_data()
    {
        QTest::addColumn<QString>("trackArtistId");
        QTest::addColumn<QString>("routeId");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("same id") << "UCabc" << "UCabc" << false;
        // The track's id is compared without its library prefix, so MPLAUCabc counts as the page
        // UCabc. The next row shows that the route's id is taken as it is, and the link stays
        // enabled.
        QTest::newRow("library form vs channel page") << "MPLAUCabc" << "UCabc" << false;
        QTest::newRow("channel vs library-form page") << "UCabc" << "MPLAUCabc" << true;
        QTest::newRow("other artist") << "UCabc" << "UCdef" << true;
    }
    void routeOnScreenDisablesLinks()
    {
        QFETCH(QString, trackArtistId);
        QFETCH(QString, routeId);
        QFETCH(bool, enabled);
        Bar bar;
        bar.play(track("v", "Song", {artist(trackArtistId, "Band")}));
        bar.model.setCurrentRouteArtistId(routeId);
        QCOMPARE(bar.model.canOpenCurrentArtist(), enabled);
        // The link in the bar and the menu item must agree, or the menu would offer the page that
        // is already open.
        QCOMPARE(bar.model.showsGoToArtist(*bar.player.currentTrack()), enabled);
    }

    void preparationSearchesOncePerIdentity()
    {
        Bar bar;
        bar.player.setYTMusicClient(&bar.client);
        // The first candidate has the right name but no id, the second an id but another name. The
        // third fits both ways, since names are compared without regard to case.
        bar.client.artists = {artist("", "Band"), artist("UCwrong", "Band X"), artist("UCband", "BAND")};
        // Both albums match in title and artist. The first is passed over because of its id, which
        // has a hyphen like the track's own MPREb-x; such ids count as unusable, and that is also
        // why the track needs a search at all.
        bar.client.albums = {album("OLAK5uy_l-dash", "Record", {artist("UCband", "Band")}),
                             album("MPREb_rec", "Record", {artist("UCband", "band")})};
        bar.model.setShown(true);
        bar.play(track("v", "Song", {artist("", "  Band  ")}, album("MPREb-x", "Record")));
        bar.run(1s);
        // The name is trimmed before it is used as a query, and the album query is the title
        // followed by that trimmed name.
        QCOMPARE(bar.client.artistQueries, QStringList{"Band"});
        QCOMPARE(bar.client.albumQueries, QStringList{"Record Band"});
        // The search for songs is a fallback and must not run when the album search gave a match.
        QVERIFY(bar.client.songQueries.isEmpty());
        QCOMPARE(bar.model.resolvedArtist()->id, QString("UCband"));
        QCOMPARE(bar.model.resolvedAlbum()->id, QString("MPREb_rec"));
        // The same identity again (a new report of the same track): no search.
        bar.player.setCurrentTrack(track("v", "Song", {artist("", "  Band  ")}, album("MPREb-x", "Record")));
        bar.run(1s);
        // One search for the artist and one for the album, both from the first report. The second
        // report is a new Song object with equal content, so the identity has to be compared by
        // value.
        QCOMPARE(bar.client.searches(), 2);
        bar.model.openCurrentArtist();
        QCOMPARE(bar.openedArtists.value(0).id, QString("UCband"));
    }

    void albumMissFallsBackToSongSearchByVideoId()
    {
        Bar bar;
        bar.player.setYTMusicClient(&bar.client);
        Song sameVideo = track("v", "Other Title", {artist("UCx", "Someone")}, album("MPREb_found", "Found"));
        // The first song fits the title and the artist's name but is another video. The second
        // differs in both yet has the playing video's id, and that decides; the order of the
        // answers must not.
        bar.client.songs = {track("w", "Song", {artist("UCx", "Band")}, album("MPREb_wrong", "Wrong")), sameVideo};
        bar.model.setShown(true);
        bar.play(track("v", "Song", {artist("UCband", "Band")}, album("x-1", "Record")));
        bar.run(1s);
        // The album list was left empty, so this search ran and missed before the song search was
        // tried.
        QCOMPARE(bar.client.albumQueries.size(), 1);
        QCOMPARE(bar.client.songQueries, QStringList{"Song Band"});
        QCOMPARE(bar.model.resolvedAlbum()->id, QString("MPREb_found"));
        // UCband is a usable artist id, so the artist needs no lookup even though the album does.
        QVERIFY(bar.client.artistQueries.isEmpty());
    }

    void namesCompareByLocaleIgnoringCaseOnly_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("equal");
        QTest::newRow("case") << "Beyonce" << "BEYONCE" << true;
        // Accents, punctuation and inner spaces are kept in the comparison, because ignoring them
        // could open the page of a different artist.
        QTest::newRow("accent") << "Beyoncé" << "Beyonce" << false;
        QTest::newRow("punctuation") << "AC/DC" << "ACDC" << false;
        QTest::newRow("inner space") << "Daft Punk" << "DaftPunk" << false;
    }
    void namesCompareByLocaleIgnoringCaseOnly()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, equal);
        QCOMPARE(PlayerBarModel::namesEqual(a, b), equal);
    }

    void staleResultsAreDropped()
    {
        Bar bar;
        bar.player.setYTMusicClient(&bar.client);
        bar.client.artists = {artist("UCone", "One")};
        bar.model.setShown(true);
        bar.play(track("v", "Song", {artist("", "One")}));
        // Stops halfway through the client's 100 ms, so the search for "One" is still in flight
        // when the track changes.
        bar.run(50ms);
        bar.play(track("w", "Other", {artist("", "Two")}));
        bar.run(1s);
        // The first answer matched "One" but came for an older identity.
        QVERIFY(!bar.model.resolvedArtist());
        // Both searches were made. The second answer still holds only "One" and cannot match
        // "Two", so an artist resolved here could have come only from the outdated search.
        QCOMPARE(bar.client.artistQueries, (QStringList{"One", "Two"}));
    }

    void doubleClickSearchesOnceAndOpens()
    {
        Bar bar;
        bar.player.setYTMusicClient(&bar.client);
        // No openAlbum on this page, and the preparation ran before the client.
        bar.model.setNavigation({[&](const Artist &a) { bar.openedArtists.append(a); }, {}});
        bar.play(track("v", "Song", {artist("", "Band")}));
        bar.client.artists = {artist("UCband", "Band")};
        // The bar was not set to shown, so no search has prepared the artist and the click itself
        // has to start one. The second click finds it running and must neither search again nor
        // open the page twice.
        bar.model.openCurrentArtist();
        bar.model.openCurrentArtist();
        QVERIFY(bar.model.isResolvingArtist());
        bar.run(1s);
        QCOMPARE(bar.client.artistQueries.size(), 1);
        QVERIFY(!bar.model.isResolvingArtist());
        QCOMPARE(bar.openedArtists.size(), 1);
        QVERIFY(!bar.model.canOpenCurrentAlbum());
    }

    void failedSearchOpensNothingAndStaysEnabled()
    {
        Bar bar;
        bar.player.setYTMusicClient(&bar.client);
        bar.client.fails = true;
        bar.play(track("v", "Song", {artist("", "Band")}));
        // Has to be announced before the message appears. Qt Test also fails the test if the line
        // never comes, so this pins the log text as well.
        QTest::ignoreMessage(QtCriticalMsg, "Failed to resolve player bar artist: offline");
        bar.model.openCurrentArtist();
        bar.run(1s);
        QVERIFY(bar.openedArtists.isEmpty());
        QVERIFY(!bar.model.isResolvingArtist());
        // A failure is not remembered as "no such artist": the link stays usable, and another
        // click can try again.
        QVERIFY(bar.model.canOpenCurrentArtist());
    }

    void albumPageOnScreenWaitsForResolution()
    {
        Bar bar;
        bar.player.setYTMusicClient(&bar.client);
        bar.client.albums = {album("MPREb_rec", "Record", {artist("UCband", "Band")})};
        // One album page can be known under two ids, so the route is a list and a match with
        // either counts.
        bar.model.setCurrentRouteAlbumIds({"MPREb_rec", "OLAK5uy_rec"});
        bar.model.setShown(true);
        bar.play(track("v", "Song", {artist("UCband", "Band")}, album("", "Record")));
        // The track's album has a title but no id yet, so it could be the very page on screen. The
        // link waits until the search has told them apart, while the hover overlay is already
        // shown.
        QVERIFY(!bar.model.canOpenCurrentAlbum());
        QVERIFY(bar.model.showsAlbumHoverOverlay());
        bar.run(1s);
        QVERIFY(bar.model.isCurrentAlbumTarget());
        QVERIFY(!bar.model.canOpenCurrentAlbum());
        // The resolved album is kept, so moving to another page enables the link at once, without
        // the clock running again.
        bar.model.setCurrentRouteAlbumIds({"MPREb_other"});
        QVERIFY(bar.model.canOpenCurrentAlbum());
    }

    // The artist has a name but no id. With nothing to search with, a click could lead nowhere, so
    // the link is off from the start.
    void noClientOpensOnlyKnownTargets()
    {
        Bar bar;
        bar.play(track("v", "Song", {artist("", "Band")}));
        QVERIFY(!bar.model.canOpenCurrentArtist());
        QVERIFY(!bar.model.canOpenCurrentAlbum());
    }

    // ---- song info, like and the menu

    void noTrackTexts()
    {
        Bar bar;
        QCOMPARE(bar.model.titleText(), QString("Not Playing"));
        QCOMPARE(bar.model.artistText(), QString("Tamro"));
        // The identities have fixed texts for the case without a track, so they can be compared
        // like any other and change as soon as a track arrives.
        QCOMPARE(bar.model.currentTitleIdentity(), QString("none|none"));
        QCOMPARE(bar.model.currentSeekIdentity(), QString("none"));
        QVERIFY(!bar.model.canOpenCurrentArtist());
        QVERIFY(!bar.model.canSeek());
        bar.play(track("v", "Song"));
        // A track without artists is named differently from no track at all, which shows the name
        // of the app.
        QCOMPARE(bar.model.artistText(), QString("Unknown Artist"));
    }

    void glowSourcesPutTheVideoStillFirst()
    {
        Song s = test::song("abc");
        // value(0) gives an empty URL if the list is empty, so a missing source shows up as a
        // failed comparison and not as an access out of range.
        const QUrl still = PlayerBarModel::artworkGlowSources(s).value(0);
        QCOMPARE(still.scheme(), QString("https"));
        QCOMPARE(still.path(), QString("/vi/abc/hqdefault.jpg"));
        QCOMPARE(PlayerBarModel::artworkGlowSources(s).size(), 1);
        // A thumbnail whose high-quality form is the still counts once.
        s.thumbnailURL = still;
        QCOMPARE(PlayerBarModel::artworkGlowSources(s), QList<QUrl>{still});
        // The size at the end of the address is replaced by a larger one, as the last check shows:
        // w60-h60 becomes w226-h226. The cover differs from the still, so both are kept, and the
        // still leads.
        s.thumbnailURL = QUrl("https://lh3.googleusercontent.com/cover=w60-h60");
        QCOMPARE(PlayerBarModel::artworkGlowSources(s).size(), 2);
        QCOMPARE(PlayerBarModel::artworkGlowSources(s).value(0), still);
        // No video id: no still (no "/vi//" request), the cover alone.
        s.videoId.clear();
        QCOMPARE(PlayerBarModel::artworkGlowSources(s),
                 QList<QUrl>{QUrl("https://lh3.googleusercontent.com/cover=w226-h226")});
    }

    void likeButtonsFollowSignIn_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("guest");
        QTest::addColumn<bool>("shown");
        QTest::newRow("signed in") << int(AuthState::loggedIn) << false << true;
        // Guest mode overrides a valid sign-in, so the account state alone is not enough to show
        // the buttons.
        QTest::newRow("guest") << int(AuthState::loggedIn) << true << false;
        QTest::newRow("signed out") << int(AuthState::loggedOut) << false << false;
        QTest::newRow("signing in") << int(AuthState::loggingIn) << false << false;
        QTest::newRow("initialising") << int(AuthState::initializing) << false << false;
    }
    void likeButtonsFollowSignIn()
    {
        QFETCH(int, state);
        QFETCH(bool, guest);
        QFETCH(bool, shown);
        Bar bar;
        QSignalSpy changed(&bar.model, &PlayerBarModel::stateChanged);
        bar.auth.set(AuthState(state), guest);
        // The view reads the rule again only when told to, so the signal is checked as well as the
        // value.
        QVERIFY(changed.count() > 0);
        QCOMPARE(bar.model.showsLikeButtons(), shown);
    }

    void goToAlbumHiddenForAlbumOnScreen_data()
    {
        QTest::addColumn<QString>("routeId");
        QTest::addColumn<bool>("shows");
        QTest::newRow("album id") << "MPREb_x" << false;
        QTest::newRow("library target") << "OLAK5uy_x" << false;
        QTest::newRow("other page") << "MPREb_y" << true;
    }
    void goToAlbumHiddenForAlbumOnScreen()
    {
        QFETCH(QString, routeId);
        QFETCH(bool, shows);
        Bar bar;
        Album a = album("MPREb_x", "Record");
        // The same album can be open under its library id, so the menu item must disappear for
        // either of the two ids.
        a.libraryTargetId = QString("OLAK5uy_x");
        const Song song = track("v", "Song", {}, a);
        bar.model.setCurrentRouteAlbumIds({routeId});
        QCOMPARE(bar.model.showsGoToAlbum(song), shows);
        // With no handlers set there is nothing that could open a page, so the items go away even
        // in the row where the route is another album.
        bar.model.setNavigation({});
        QVERIFY(!bar.model.showsGoToAlbum(song));
        QVERIFY(!bar.model.showsGoToArtist(song));
    }

    // No track is playing here. The menu passes its own artist or playlist, and the handlers must
    // receive exactly that, without a lookup and without regard to the current track.
    void navigateHandlerOpensWhatTheMenuPasses()
    {
        Bar bar;
        bar.model.navigate(artist("UCpassed", "P"));
        Playlist p;
        p.id = "MPREb_passed";
        bar.model.navigate(p);
        QCOMPARE(bar.openedArtists.value(0).id, QString("UCpassed"));
        QCOMPARE(bar.openedAlbums.value(0).id, QString("MPREb_passed"));
    }

    // ---- buttons

    void playPauseAndModes()
    {
        Bar bar;
        bar.player.setState(PlaybackState::Kind::playing);
        QCOMPARE(bar.model.playPauseIcon(), QString("pause.fill"));
        QCOMPARE(bar.model.playPauseLabel(), QString("Pause"));
        // The kinds other than playing share the play icon. The error state is not in this list;
        // the retry test covers it.
        for (auto kind : {PlaybackState::Kind::idle, PlaybackState::Kind::loading, PlaybackState::Kind::paused,
                          PlaybackState::Kind::buffering, PlaybackState::Kind::ended}) {
            bar.player.setState(kind);
            QCOMPARE(bar.model.playPauseIcon(), QString("play.fill"));
            QCOMPARE(bar.model.playPauseLabel(), QString("Play"));
        }
        bar.player.storeShuffleMode(ShuffleMode::smart);
        // Smart is a form of shuffle on, so the button lights up for it and the separate flag only
        // adds the distinction.
        QVERIFY(bar.model.isShuffleOn() && bar.model.isSmartShuffle());
        QCOMPARE(bar.model.shuffleValue(), QString("Smart"));
        bar.player.storeShuffleMode(ShuffleMode::on);
        QVERIFY(!bar.model.isSmartShuffle());
        QCOMPARE(bar.model.shuffleValue(), QString("On"));
        bar.player.setRepeatMode(RepeatMode::one);
        QCOMPARE(bar.model.repeatIcon(), QString("repeat.1"));
        QCOMPARE(bar.model.repeatValue(), QString("One"));
        bar.player.setRepeatMode(RepeatMode::all);
        QCOMPARE(bar.model.repeatIcon(), QString("repeat"));
        QCOMPARE(bar.model.repeatValue(), QString("All"));
        QVERIFY(bar.model.canSkip());
        // An episode with no fields filled in is enough: skipping depends on there being an
        // episode, not on what it contains.
        bar.player.setCurrentEpisode(ArtistEpisode{});
        QVERIFY(!bar.model.canSkip());
    }

    // Without a track the press must leave the stored mode alone. With one, the first step goes
    // from off to all.
    void modeButtonsNeedATrack()
    {
        Bar bar;
        bar.model.cycleRepeat();
        QCOMPARE(bar.player.repeatMode(), RepeatMode::off);
        bar.play(test::song("v"));
        bar.model.cycleRepeat();
        QCOMPARE(bar.player.repeatMode(), RepeatMode::all);
    }

    void retryPlaysTheCurrentTrack()
    {
        Bar bar;
        // With no track there is nothing to load. The page's call log is checked after a run, so a
        // load that was merely queued would show too.
        bar.model.retry();
        bar.run();
        QVERIFY(bar.web.calls.filter("loadVideo").isEmpty());
        bar.play(test::song("v"));
        bar.player.setState(PlaybackState::error("Playback failed"));
        QVERIFY(bar.model.isError());
        QCOMPARE(bar.model.errorMessage(), QString("Playback failed"));
        bar.model.retry();
        // The load is not part of the retry call itself, so the clock has to move before the
        // page's log can show the video id.
        bar.run(1s);
        QVERIFY(!bar.web.calls.filter("loadVideo(v").isEmpty());
    }

    void volumeTexts_data()
    {
        QTest::addColumn<double>("volume");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("percent");
        QTest::newRow("0") << 0.0 << "speaker.slash.fill" << "0%";
        // The percentage is cut, not rounded. In binary floating point 0.29 * 100 comes out just
        // below 29, so the text is 28%; the same happens to 0.57, while 0.49 gives a full 49.
        QTest::newRow("0.29") << 0.29 << "speaker.wave.1.fill" << "28%";
        QTest::newRow("0.49") << 0.49 << "speaker.wave.1.fill" << "49%";
        QTest::newRow("0.5") << 0.5 << "speaker.wave.2.fill" << "50%";
        QTest::newRow("0.57") << 0.57 << "speaker.wave.2.fill" << "56%";
        QTest::newRow("1") << 1.0 << "speaker.wave.2.fill" << "100%";
    }
    void volumeTexts()
    {
        QFETCH(double, volume);
        QFETCH(QString, symbol);
        QFETCH(QString, percent);
        Bar bar;
        bar.player.storeVolume(volume);
        QCOMPARE(bar.model.volumeSymbol(), symbol);
        QCOMPARE(bar.model.volumePercent(), percent);
    }

    void volumeDragTicksOncePerArrivalAndIgnoresReports()
    {
        Bar bar;
        bar.player.storeVolume(0.3);
        bar.model.setShown(true);
        // Created after the start volume is set, so only ticks from the drag are counted.
        HapticCounter ticks("sliderBoundary");
        bar.model.volumeEditingChanged(true);
        // The arguments are the old and the new value. A tick belongs to arriving at an end of the
        // range, so this step inside it makes none, while the next, from 0.1 to 0, makes the
        // first.
        bar.model.volumeSliderChanged(0.3, 0.1);
        bar.model.volumeSliderChanged(0.1, 0.0);
        // The volume follows the slider during the drag and does not wait for its end.
        QCOMPARE(bar.player.volume(), 0.0);
        // The player reports something else mid-drag: the slider stays.
        bar.player.storeVolume(0.8);
        QCOMPARE(bar.model.volumeValue(), 0.0);
        QCOMPARE(bar.model.volumeSymbol(), QString("speaker.slash.fill"));
        bar.model.volumeSliderChanged(0.0, 0.2);
        // Coming back to 0 after leaving it ticks again, and the jump to 1 is the third. Moving
        // away from 0 is silent, which is why five changes give three ticks.
        bar.model.volumeSliderChanged(0.2, 0.0);
        bar.model.volumeSliderChanged(0.0, 1.0);
        QCOMPARE(HapticCounter::count, 3);
        bar.model.volumeEditingChanged(false);
        // The end of the edit keeps the slider's last value; the 0.8 reported in the middle must
        // not win afterwards.
        QCOMPARE(bar.player.volume(), 1.0);
        // Outside an edit a slider change is ignored.
        bar.model.volumeSliderChanged(1.0, 0.5);
        QCOMPARE(bar.player.volume(), 1.0);
    }

    void videoButtonRule_data()
    {
        QTest::addColumn<bool>("hasTrack");
        QTest::addColumn<bool>("mock");
        QTest::addColumn<bool>("coreHasVideo");
        QTest::addColumn<int>("type"); // -1: none
        QTest::addColumn<int>("hasVideo"); // -1: unset
        QTest::addColumn<bool>("enabled");
        // A track is the first condition: without one the button stays off even if the player
        // reports a video.
        QTest::newRow("no track, core says video") << false << false << true << -1 << -1 << false;
        QTest::newRow("ui-test mock") << true << true << false << -1 << -1 << true;
        QTest::newRow("core reports video") << true << false << true << -1 << 0 << true;
        // This type of music video is enough by itself, even against a flag that says no. The two
        // rows below show types that depend on the flag.
        QTest::newRow("omv without video flag") << true << false << false << int(MusicVideoType::omv) << 0 << true;
        QTest::newRow("atv, flag unset") << true << false << false << int(MusicVideoType::atv) << -1 << false;
        QTest::newRow("ugc with flag") << true << false << false << int(MusicVideoType::ugc) << 1 << true;
    }
    void videoButtonRule()
    {
        QFETCH(bool, hasTrack);
        QFETCH(bool, mock);
        QFETCH(bool, coreHasVideo);
        QFETCH(int, type);
        QFETCH(int, hasVideo);
        QFETCH(bool, enabled);
        Bar bar;
        Song s = test::song("v");
        // A negative number leaves the field unset, which is a different case from a flag that is
        // set to false.
        if (type >= 0)
            s.musicVideoType = MusicVideoType(type);
        if (hasVideo >= 0)
            s.hasVideo = hasVideo == 1;
        if (hasTrack)
            bar.player.setCurrentTrack(s);
        bar.model.setMockHasVideo(mock);
        bar.player.setCurrentTrackHasVideo(coreHasVideo);
        QCOMPARE(bar.model.canShowCurrentTrackVideo(), enabled);
        // The toggle is called in the disabled rows too. It must check the rule itself, since a
        // shortcut could reach it without the button, and showVideo then has to stay false.
        bar.model.toggleVideo();
        QCOMPARE(bar.player.showVideo(), enabled);
    }

    void lyricsAndQueueAreExclusiveAndMiniPlayerLabels()
    {
        Bar bar;
        bar.model.toggleLyrics();
        // Opening the queue has to close the lyrics, as the two must not be open together.
        bar.model.toggleQueue();
        QVERIFY(bar.player.showQueue());
        QVERIFY(!bar.player.showLyrics());
        QCOMPARE(bar.model.miniPlayerLabel(), QString("Switch to Mini Player"));
        // The label names what the press will do, so it changes with the mini player's visibility
        // on the player and not with a press of the button.
        bar.player.setIsMiniPlayerVisible(true);
        QCOMPARE(bar.model.miniPlayerLabel(), QString("Return to Tamro"));
    }
};

// Runs on a core application without windows, which the model allows because it offers texts and
// icon names and draws nothing itself.
QTEST_GUILESS_MAIN(TestPlayerBarModel)
#include "tst_playerbarmodel.moc"
