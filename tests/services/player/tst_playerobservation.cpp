/*
 * Feeds a player the titles, artists and video ids a web page might report and checks whether it
 * believes them, follows them or loads its own song again. A rig is put into a playing state, a
 * report is sent in, and the result is read from the queue index, the current track, the page's
 * call log and the captured log lines. Reports pass through a chain of handlers, so several tests
 * set more than one condition at once to fix which handler acts first. Much of the reaction runs
 * in tasks, which is why the event loop is pumped before page calls are compared. Time comes from
 * a manual clock and moves when a test advances it.
 */
#include "PlayerTestSupport.h"

#include "../../support/LogCapture.h"
#include "async/ManualClock.h"

#include <QTest>

using namespace tamro;
using namespace tamro::test;
using namespace std::chrono_literals;

namespace observationtest {

using Kind = PlaybackState::Kind;
using Strategy = PlayerWebView::VideoLoadStrategy;

// Opens the player's inner entry points to the tests: the using declarations make the two replay
// methods callable from outside, and the override below records what the player dispatches to
// itself.
class ObservingPlayer : public TestPlayerService
{
public:
    using TestPlayerService::TestPlayerService;
    using PlayerService::replayCurrentQueueSongForRepeatOneAfterTrackEnd;
    using PlayerService::replayCurrentSongForRepeatOneWithoutQueueAfterTrackEnd;

    // Passes an empty thumbnail, which none of the confirmation checks look at.
    bool handleTamroInitiatedPlaybackMetadataForTest(const QString &id, const QString &title, const QString &artist,
                                                     bool trackChanged)
    {
        return handleTamroInitiatedPlaybackMetadata(id, title, artist, QString(), trackChanged);
    }

    // What reached the dispatcher, as "title|artist|videoId".
    QStringList dispatched;
    // The qualified call bypasses the override, so a report made by a test does not show up in the
    // dispatched list. That list holds what the player sends through the virtual method.
    void report(const QString &title, const QString &artist, const std::optional<QString> &videoId,
                const QString &thumbnail = QString(), std::optional<MusicPlaybackOccurrence> occurrence = {})
    {
        PlayerService::updateTrackMetadata(title, artist, thumbnail, videoId, occurrence, true);
    }

protected:
    // Records first and then forwards to the base, so the player still behaves as usual. A missing
    // video id is written as "-" to set it apart from an empty one.
    void updateTrackMetadata(const QString &title, const QString &artist, const QString &thumbnailUrl,
                             const std::optional<QString> &videoId,
                             const std::optional<MusicPlaybackOccurrence> &occurrence, bool allows) override
    {
        dispatched.append(title + u'|' + artist + u'|' + videoId.value_or(QStringLiteral("-")));
        PlayerService::updateTrackMetadata(title, artist, thumbnailUrl, videoId, occurrence, allows);
    }
};

// Knows a single rated video, "liked"; any other id has no cached status.
class Likes final : public UnratedLikesSource
{
public:
    quint64 cacheGeneration() const override { return 0; }
    void setRestoredStatus(LikeStatus, const QString &) override {}
    void invalidateSession(bool, bool) override {}
    QString activeAccountID() const override { return QStringLiteral("acct"); }
    std::optional<LikeStatus> cachedStatus(const QString &videoId, const QString &) const override
    {
        if (videoId == u"liked")
            return LikeStatus::like;
        return std::nullopt;
    }
};

// Settings, page and clock come before the player because it holds references to them. The log
// capture is declared last and so is the first member to be destroyed.
struct Rig
{
    TempSettings prefs;
    FakePlayerWebView web;
    ManualClock clock;
    ObservingPlayer player{*prefs.settings, web, clock};
    LogCapture log;

    Rig() { player.realWebQueue = true; }
    // A task may need several turns of the event loop before it finishes, hence the repeated
    // passes. Their number is fixed, so a task that waits for good cannot hang the test; it shows
    // up as a missing effect instead. The manual clock is not moved here.
    void settle()
    {
        for (int i = 0; i < 30; ++i)
            QCoreApplication::processEvents();
    }
    // Builds the state of a song already playing from the given entry: queue, index, owning entry,
    // track, pending id, player state and the page's video all agree. The index must lie within
    // the ids, and it is set before the owning entry is read from it. Both call logs are emptied
    // last, so that a test sees just what its own report causes.
    void playing(const QStringList &ids, int index)
    {
        player.setQueue(entries(ids));
        player.setCurrentIndex(index);
        player.setActivePlaybackQueueEntryID(player.currentQueueEntryID());
        const Song &current = player.queueEntries().at(index).song;
        player.setCurrentTrack(current);
        player.setPendingPlayVideoId(current.videoId);
        player.setState(Kind::playing);
        web.videoId = current.videoId;
        web.calls.clear();
        player.seamCalls.clear();
    }
    // Filters the page's log down to video loads, in call order.
    QStringList loads() const { return web.calls.filter(QStringLiteral("loadVideo(")); }
    // Builds the text that the fake page logs for a load, with the strategy as its enum number. It
    // has to keep the same format as the fake, because the tests compare whole strings.
    static QString load(const QString &videoId, Strategy strategy)
    {
        return QStringLiteral("loadVideo(%1,%2)").arg(videoId).arg(int(strategy));
    }
};

class TestPlayerObservation : public QObject
{
    Q_OBJECT

private slots:
    // ---- Reconciliation and the dispatcher ----

    void reconciliation_data()
    {
        // Observed is the id the metadata claims, media the id that is really playing. When they
        // differ, as with x and y, the answer is false and y is dispatched with blank title and
        // artist. With no media id nothing is dispatched and the answer is true. When both are a,
        // a dispatch happens just for a changed title.
        QTest::addColumn<QString>("observed");
        QTest::addColumn<QString>("media");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("dispatch");
        QTest::addColumn<bool>("answer");
        QTest::newRow("no media id") << "x" << "" << "Other" << "" << true;
        QTest::newRow("metadata of another video") << "x" << "y" << "Other" << "||y" << false;
        QTest::newRow("unchanged") << "a" << "a" << "Title" << "" << true;
        QTest::newRow("new title of the media") << "a" << "a" << "Better" << "Better|Artist|a" << true;
    }
    void reconciliation()
    {
        QFETCH(QString, observed);
        QFETCH(QString, media);
        QFETCH(QString, title);
        QFETCH(QString, dispatch);
        QFETCH(bool, answer);
        Rig rig;
        rig.playing({"a", "b"}, 0);
        Song shown = song("a");
        // Gives the track on display the same artist that the report carries. Otherwise the
        // "unchanged" row would differ by artist and not test an identical report.
        shown.artists = {PlayerService::observedArtist(QStringLiteral("Artist"))};
        rig.player.setCurrentTrack(shown);
        const bool result = rig.player.reconcileWebPlaybackMetadata(
            title, QStringLiteral("Artist"), QString(), observed,
            media.isEmpty() ? std::nullopt : std::optional<QString>(media), false, std::nullopt);
        QCOMPARE(result, answer);
        QCOMPARE(rig.player.dispatched, dispatch.isEmpty() ? QStringList{} : QStringList{dispatch});
    }

    // The title and artist belong to x while y is playing, so they may not be shown for y. The
    // track takes the id y, an empty title and one nameless artist with the id "unknown".
    void foreignMediaBecomesAnAnonymousTrack()
    {
        Rig rig;
        rig.player.setCurrentTrack(song("a"));
        rig.player.reconcileWebPlaybackMetadata(QStringLiteral("Other"), QStringLiteral("Someone"), QString(), "x",
                                                QStringLiteral("y"), false, std::nullopt);
        QCOMPARE(rig.player.currentTrack()->videoId, QStringLiteral("y"));
        QCOMPARE(rig.player.currentTrack()->title, QString());
        QCOMPARE(rig.player.currentTrack()->artists.size(), 1);
        QCOMPARE(rig.player.currentTrack()->artists.first().name, QString());
        QCOMPARE(rig.player.currentTrack()->artists.first().id, QStringLiteral("unknown"));
    }

    // A last segment that counts views is cut off, whether it reads "1 view", "1.2M views" or "No
    // views", and no-break spaces count as blanks. Other segments stay: "One • Two • No views"
    // becomes "One • Two", and an album title is kept.
    void artistLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("name");
        QTest::newRow("view count") << "  Artist \u2022 1.2M views " << "Artist";
        QTest::newRow("no-break spaces") << "Artist\u00a0\u2022\u00a01,234\u00a0views" << "Artist";
        QTest::newRow("no views") << "One \u2022 Two \u2022 No views" << "One \u2022 Two";
        QTest::newRow("album title") << " Artist \u2022 Album " << "Artist \u2022 Album";
        QTest::newRow("plain") << "\nArtist\t" << "Artist";
        QTest::newRow("single view") << "Artist \u2022 1 view" << "Artist";
    }
    void artistLine()
    {
        QFETCH(QString, line);
        QFETCH(QString, name);
        QCOMPARE(PlayerService::normalizedWebArtistName(line), name);
    }

    // A report for a video that is not on display creates a new track. Its id is trimmed, so "
    // liked " finds the cached like, and the view count is cut from the artist line.
    void newTrackFromAReport()
    {
        Rig rig;
        Likes likes;
        rig.player.setSongLikeStatusManager(&likes);
        // This length was observed for another video, so the new track must not take it over. The
        // second half repeats the step with a matching id, and there the 180 is used.
        rig.player.setDurationObservation(PlayerService::DurationObservation{QStringLiteral("other"), 99});
        rig.player.report(QStringLiteral("T"), QStringLiteral("A \u2022 5 views"), QStringLiteral(" liked "),
                          QStringLiteral("https://i.example/x.jpg"));
        QCOMPARE(rig.player.currentTrack()->videoId, QStringLiteral("liked"));
        QCOMPARE(rig.player.currentTrack()->artistsDisplay(), QStringLiteral("A"));
        QVERIFY(!rig.player.currentTrack()->duration);
        QCOMPARE(rig.player.currentTrack()->thumbnailURL, std::optional<QUrl>(QUrl("https://i.example/x.jpg")));
        QCOMPARE(rig.player.currentTrackLikeStatus(), LikeStatus::like);

        rig.player.setDurationObservation(PlayerService::DurationObservation{QStringLiteral("next"), 180});
        rig.player.report(QStringLiteral("N"), QStringLiteral("A"), QStringLiteral("next"));
        QCOMPARE(rig.player.currentTrack()->duration, std::optional<double>(180));

        // Blank ids with nothing else known resolve to "unknown".
        Rig empty;
        QCOMPARE(empty.player.resolvedObservedVideoId(QStringLiteral(" \n ")), QStringLiteral("unknown"));
    }

    // While a restored load is deferred, reports are dropped and no track appears. Once the player
    // is told to await the restored track, the same report is accepted, and accepting it clears
    // the waiting flag.
    void restoredDeferral()
    {
        Rig rig;
        rig.player.setIsPendingRestoredLoadDeferred(true);
        rig.player.report(QStringLiteral("T"), QStringLiteral("A"), QStringLiteral("x"));
        QVERIFY(!rig.player.currentTrack());
        rig.player.setIsAwaitingWebRestoredTrack(true);
        rig.player.report(QStringLiteral("T"), QStringLiteral("A"), QStringLiteral("x"));
        QCOMPARE(rig.player.currentTrack()->videoId, QStringLiteral("x"));
        QVERIFY(!rig.player.isAwaitingWebRestoredTrack());
    }

    // ---- Confirmation of the app's own load ----

    void ownLoadConfirmation()
    {
        // A load started by the app stays open until the page reports the expected id. Here x
        // leaves it open and the padded " b " closes it.
        Rig rig;
        rig.playing({"a", "b"}, 1);
        rig.player.setIsTamroInitiatedPlayback(true);
        rig.player.setProtectedQueueNavigationVideoId(QStringLiteral("b"));
        // The manual clock stands still, so the confirmation time can be compared for equality
        // further down.
        rig.player.setProtectedQueueNavigationStartedAt(rig.clock.now());
        // Another id without a track change: the load is still on its way.
        QVERIFY(!rig.player.handleTamroInitiatedPlaybackMetadataForTest("x", "", "", false));
        QVERIFY(rig.player.isTamroInitiatedPlayback());
        // The right id with an empty title: confirmed, queue metadata kept.
        QVERIFY(rig.player.handleTamroInitiatedPlaybackMetadataForTest(" b ", "", "", false));
        // Confirmation ends the app-initiated state and notes the time for the protected
        // navigation. The report's empty title does not replace "Title" from the queue.
        QVERIFY(!rig.player.isTamroInitiatedPlayback());
        QCOMPARE(rig.player.protectedQueueNavigationConfirmedAt(), std::optional<Instant>(rig.clock.now()));
        QCOMPARE(rig.player.currentTrack()->title, QStringLiteral("Title"));
    }

    // ---- The chain of handlers ----

    void chainOrder_data()
    {
        // Each row sets up conditions for two neighbouring handlers, where the log line of the
        // first must appear and that of the second must not. Both texts are pieces of the player's
        // log messages, so rewording a message means changing the table too.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("taken");
        QTest::addColumn<QString>("notTaken");
        QTest::newRow("suppression before confirmation")
            << "suppress own" << "Suppressing unexpected autoplay" << "YouTube loaded different track";
        QTest::newRow("confirmation before near end")
            << "own near" << "YouTube loaded different track" << "Track advanced";
        QTest::newRow("near end before drift") << "near" << "Track advanced to queue index 1" << "realigning";
        QTest::newRow("drift before safety net")
            << "drift one" << "Repeat one: observed x diverged" << "safety net";
        QTest::newRow("safety net last") << "net" << "safety net re-asserting queue track (observed=nil)" << "diverged";
    }
    // The setup column is read as a set of words, so "own near" switches on two conditions. The
    // word "drift" switches on nothing by itself; a foreign id is enough to cause drift.
    void chainOrder()
    {
        QFETCH(QString, setup);
        QFETCH(QString, taken);
        QFETCH(QString, notTaken);
        Rig rig;
        rig.playing({"a", "b", "x"}, 0);
        rig.player.setHasUserInteractedThisSession(true);
        std::optional<QString> id = QStringLiteral("x");
        if (setup.contains("suppress"))
            rig.player.setShouldSuppressAutoplayAfterQueueEnd(true);
        if (setup.contains("own"))
            rig.player.setIsTamroInitiatedPlayback(true);
        // Near the end, b is the expected next song and is reported in the "near" row. In "own
        // near" the id stays x, so that the confirmation handler has a mismatch to act on.
        if (setup.contains("near")) {
            rig.player.setSongNearingEnd(true);
            if (setup == "near")
                id = QStringLiteral("b");
        }
        if (setup.contains("one") || setup == "net")
            rig.player.setRepeatMode(RepeatMode::one);
        // Without an id there is nothing to compare with the queue, which leaves the title and
        // artist for the safety net to judge.
        if (setup == "net")
            id.reset();
        rig.player.report(QStringLiteral("Foreign"), QStringLiteral("Band"), id);
        // On failure the message prints the captured log, which shows which handler took the
        // report instead.
        QVERIFY2(rig.log.contains(taken), qPrintable(rig.log.matching("").join('\n')));
        QVERIFY(!rig.log.contains(notTaken));
    }

    // ---- Near end ----

    void nearEndChange_data()
    {
        // Near the end of a song a new id is expected. If it is the next entry, the player follows
        // without a load; if it is foreign, as x is, the player moves on to b and loads it. Repeat
        // one loads a again, and repeat all wraps from index 1 to 0. With a, a, b the report of a
        // cannot be assigned to one entry, so index and near-end flag stay as they are.
        QTest::addColumn<QStringList>("queue");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("repeat");
        QTest::addColumn<QString>("observed");
        QTest::addColumn<int>("expectedIndex");
        QTest::addColumn<QString>("load");
        QTest::addColumn<bool>("nearingEnd");
        QTest::newRow("follows padded next") << QStringList{"a", "b"} << 0 << int(RepeatMode::off) << " b\n" << 1
                                             << "" << false;
        QTest::newRow("overrides autoplay") << QStringList{"a", "b"} << 0 << int(RepeatMode::off) << "x" << 1
                                            << Rig::load("b", Strategy::standard) << false;
        QTest::newRow("repeat one re-asserts") << QStringList{"a", "b"} << 0 << int(RepeatMode::one) << "x" << 0
                                               << Rig::load("a", Strategy::preferInPlaceWhenSameVideoId) << false;
        QTest::newRow("ambiguous twin") << QStringList{"a", "a", "b"} << 0 << int(RepeatMode::off) << "a" << 0 << ""
                                        << true;
        QTest::newRow("end of queue") << QStringList{"a", "b"} << 1 << int(RepeatMode::off) << "x" << 1 << ""
                                      << false;
        QTest::newRow("wraps under repeat all") << QStringList{"a", "b"} << 1 << int(RepeatMode::all) << "a" << 0
                                                << "" << false;
    }
    void nearEndChange()
    {
        QFETCH(QStringList, queue);
        QFETCH(int, index);
        QFETCH(int, repeat);
        QFETCH(QString, observed);
        QFETCH(int, expectedIndex);
        QFETCH(QString, load);
        QFETCH(bool, nearingEnd);
        Rig rig;
        rig.playing(queue, index);
        // Enums travel through the table as int and are cast back here.
        rig.player.setRepeatMode(RepeatMode(repeat));
        rig.player.setSongNearingEnd(true);
        // The twin's second entry counts as the same video, so it reports as a track change of its own.
        if (queue.first() == queue.at(1))
            rig.player.setCurrentTrack(song("z"));
        rig.player.report(QStringLiteral("Title"), QString(), observed);
        rig.settle();
        QCOMPARE(rig.player.currentIndex(), expectedIndex);
        QCOMPARE(rig.player.songNearingEnd(), nearingEnd);
        QCOMPARE(rig.loads(), load.isEmpty() ? QStringList{} : QStringList{load});
        // The current data tag is a C string; comparing it with a QByteArray compares the text and
        // not the pointers. In this row the player must also stop the foreign song, so the pause
        // script is checked as well.
        if (QTest::currentDataTag() == QByteArray("end of queue")) {
            QCOMPARE(rig.player.state().kind(), Kind::ended);
            QVERIFY(rig.web.scripts().contains(PlayerService::pauseScript()));
        }
    }

    // Claiming the end of a playback occurrence uses it up. A near-end change for the same
    // occurrence is then ignored, or the queue would advance twice for one song.
    void nearEndOfAClaimedOccurrenceHasNoEffect()
    {
        Rig rig;
        rig.playing({"a", "b"}, 0);
        rig.player.setSongNearingEnd(true);
        QVERIFY(rig.player.claimTerminalMusicPlaybackOccurrence());
        rig.player.report(QStringLiteral("Title"), QString(), QStringLiteral("b"));
        QVERIFY(rig.log.contains("Ignoring duplicate near-end transition for consumed playback occurrence"));
        QCOMPARE(rig.player.currentIndex(), 0);
        QVERIFY(rig.player.songNearingEnd());
    }

    // ---- Drift ----

    void drift_data()
    {
        // Away from the end, a foreign id is followed when it occurs exactly once in the queue: x
        // in a, b, x moves the index to 2 without a load. If x is absent or occurs twice, the
        // target is unknown and a is loaded again. Repeat one loads a again even though x is
        // unique.
        QTest::addColumn<QStringList>("queue");
        QTest::addColumn<int>("repeat");
        QTest::addColumn<int>("expectedIndex");
        QTest::addColumn<QString>("load");
        QTest::newRow("unique entry") << QStringList{"a", "b", "x"} << int(RepeatMode::off) << 2 << "";
        QTest::newRow("absent") << QStringList{"a", "b"} << int(RepeatMode::off) << 0
                                << Rig::load("a", Strategy::forceFullPageWhenSameVideoId);
        QTest::newRow("repeated") << QStringList{"a", "x", "x"} << int(RepeatMode::off) << 0
                                  << Rig::load("a", Strategy::forceFullPageWhenSameVideoId);
        QTest::newRow("repeat one") << QStringList{"a", "b", "x"} << int(RepeatMode::one) << 0
                                    << Rig::load("a", Strategy::forceFullPageWhenSameVideoId);
    }
    void drift()
    {
        QFETCH(QStringList, queue);
        QFETCH(int, repeat);
        QFETCH(int, expectedIndex);
        QFETCH(QString, load);
        Rig rig;
        rig.playing(queue, 0);
        rig.player.setRepeatMode(RepeatMode(repeat));
        rig.player.report(QStringLiteral("Title"), QString(), QStringLiteral("x"));
        rig.settle();
        QCOMPARE(rig.player.currentIndex(), expectedIndex);
        QCOMPARE(rig.loads(), load.isEmpty() ? QStringList{} : QStringList{load});
        if (load.isEmpty()) {
            QCOMPARE(rig.player.currentTrack()->videoId, QStringLiteral("x"));
            // The rig had set the page's video to a and the report does not touch it, so x here
            // shows that the player passed the adopted id on.
            QCOMPARE(rig.web.videoId, std::optional<QString>("x"));
        }
    }

    // Here x occurs once in the queue and would be followed as plain drift. The protected
    // navigation to b, started just now, makes the report count as a late one from the song
    // before.
    void driftAgainstAProtectedNavigationIsRejected()
    {
        Rig rig;
        rig.playing({"a", "b", "x"}, 1);
        rig.player.setProtectedQueueNavigationVideoId(QStringLiteral("b"));
        rig.player.setProtectedQueueNavigationStartedAt(rig.clock.now());
        rig.player.report(QStringLiteral("Old"), QString(), QStringLiteral("x"));
        QCOMPARE(rig.player.currentIndex(), 1);
        QCOMPARE(rig.player.currentTrack()->videoId, QStringLiteral("b"));
        QVERIFY(rig.log.contains("Ignoring stale in-queue metadata for x; keeping protected queue target b"));
    }

    // After the queue has ended, foreign reports are taken for autoplay: the player stays ended on
    // b and pauses the page once. The first report matches b by title and artist and has no id, so
    // it must pass without being suppressed.
    void suppressionAfterTheEnd()
    {
        Rig rig;
        rig.playing({"a", "b"}, 1);
        rig.player.setShouldSuppressAutoplayAfterQueueEnd(true);
        // The song the queue ended on, named by title and artist, is no autoplay.
        rig.player.report(QStringLiteral("Title"), QString(), std::nullopt);
        QVERIFY(!rig.log.contains("Suppressing"));
        rig.player.report(QStringLiteral("Next up"), QStringLiteral("Other"), QStringLiteral("x"));
        rig.settle();
        QCOMPARE(rig.player.state().kind(), Kind::ended);
        QCOMPARE(rig.player.currentTrack()->videoId, QStringLiteral("b"));
        QCOMPARE(rig.web.scripts().count(PlayerService::pauseScript()), 1);
    }

    // ---- Repeat one ----

    void safetyNetThrottle()
    {
        // The net acts at 0 ms, is throttled at 200 ms and acts again at 450 ms, so the throttle
        // window ends somewhere between the last two. The exact length is not pinned down here.
        Rig rig;
        rig.playing({"a", "b"}, 0);
        rig.player.setRepeatMode(RepeatMode::one);
        rig.player.setHasUserInteractedThisSession(true);
        rig.player.report(QStringLiteral("Foreign"), QStringLiteral("Band"), std::nullopt,
                          QStringLiteral("https://i.example/f.jpg"));
        rig.settle();
        QCOMPARE(rig.loads(), QStringList{Rig::load("a", Strategy::forceFullPageWhenSameVideoId)});
        // The page still shows foreign metadata; the reload is not yet confirmed by it.
        rig.player.setIsTamroInitiatedPlayback(false);
        // Empties the log after the first load, so the later counts cover the throttled report and
        // the one after it.
        rig.web.calls.clear();
        rig.clock.advance(200ms);
        rig.player.report(QStringLiteral("Foreign 2"), QStringLiteral("Band"), std::nullopt,
                          QStringLiteral("https://i.example/g.jpg"));
        rig.settle();
        QVERIFY(rig.loads().isEmpty());
        QVERIFY(rig.log.contains("Repeat one: safety net throttled (bursty metadata)"));
        // A throttled observation still keeps the queue song on display.
        QCOMPARE(rig.player.currentTrack()->videoId, QStringLiteral("a"));
        // The picture follows the foreign report even though the video id stays a.
        QCOMPARE(rig.player.currentTrack()->thumbnailURL, std::optional<QUrl>(QUrl("https://i.example/g.jpg")));
        rig.clock.advance(250ms);
        rig.player.report(QStringLiteral("Foreign 3"), QStringLiteral("Band"), std::nullopt);
        rig.settle();
        QCOMPARE(rig.loads().size(), 1);
    }

    // A state of -1 means that the row expects a load and its state is not checked. After a user
    // command and without a pause, the song restarts in place, and an already paused player stays
    // paused. Without a user command a load is used that prefers staying in place; a paused replay
    // forces a full page load.
    void queueReplay_data()
    {
        QTest::addColumn<bool>("paused");
        QTest::addColumn<bool>("interacted");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("effect");
        QTest::addColumn<int>("stateAfter");
        QTest::newRow("in place from ended") << false << true << int(Kind::ended) << "restartInPlaceFromBeginning()"
                                             << int(Kind::playing);
        QTest::newRow("in place while paused") << false << true << int(Kind::paused)
                                               << "restartInPlaceFromBeginning()" << int(Kind::paused);
        QTest::newRow("no user command") << false << false << int(Kind::ended)
                                         << Rig::load("a", Strategy::preferInPlaceWhenSameVideoId) << -1;
        QTest::newRow("paused") << true << true << int(Kind::ended)
                                << Rig::load("a", Strategy::forceFullPageWhenSameVideoId) << -1;
    }
    void queueReplay()
    {
        QFETCH(bool, paused);
        QFETCH(bool, interacted);
        QFETCH(int, state);
        QFETCH(QString, effect);
        QFETCH(int, stateAfter);
        Rig rig;
        rig.playing({"a", "b"}, 0);
        rig.player.setHasUserInteractedThisSession(interacted);
        rig.player.setState(Kind(state));
        // The player asks this hook which video the page shows; the rig left it at a, the song to
        // be replayed.
        rig.player.currentWebPlaybackVideoId = [&rig] { return rig.web.videoId; };
        // The intent is built from the current generation. Beginning a new one would raise the
        // generation as a side effect of the test.
        spawn(rig.player.replayCurrentQueueSongForRepeatOneAfterTrackEnd(
            MusicPlaybackIntent{rig.player.musicPlaybackIntentGeneration()}, paused));
        rig.settle();
        QVERIFY2(rig.web.calls.contains(effect), qPrintable(rig.web.calls.join(' ')));
        if (stateAfter >= 0) {
            QCOMPARE(int(rig.player.state().kind()), stateAfter);
            QVERIFY(rig.loads().isEmpty());
        }
    }

    // With no queue and just a pending id, a paused replay must not load anything. It blocks
    // autoplay, sends the page back to 0 with a pause and leaves the player paused.
    void replayWithoutQueueOfAPendingVideo()
    {
        Rig rig;
        rig.player.setPendingPlayVideoId(QStringLiteral("p"));
        spawn(rig.player.replayCurrentSongForRepeatOneWithoutQueueAfterTrackEnd(
            MusicPlaybackIntent{rig.player.musicPlaybackIntentGeneration()}, true));
        rig.settle();
        QVERIFY(rig.loads().isEmpty());
        QCOMPARE(rig.player.state().kind(), Kind::paused);
        QVERIFY(rig.web.calls.contains("setAutoplayBlocked(true)"));
        QVERIFY(rig.web.scripts().contains(PlayerWebView::seekAndPauseScript(0)));
    }

    // ---- Observed metadata ----

    void sameVideoRefresh_data()
    {
        // For the same video a real title replaces the old one, while "Loading..." does not. A
        // known artist gives way when replacement is allowed; "Unknown Artist" gives way even when
        // it is not. An empty artist line replaces nothing, so "Someone" stays although its id is
        // "unknown".
        QTest::addColumn<QString>("currentArtistId");
        QTest::addColumn<QString>("currentArtist");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("allows");
        QTest::addColumn<QString>("artistAfter");
        QTest::addColumn<QString>("titleAfter");
        QTest::newRow("placeholder title") << "UCx" << "Known" << "Loading..." << "Known" << true << "Known"
                                           << "Title";
        QTest::newRow("known artist kept") << "UCx" << "Known" << "T" << "Other" << false << "Known" << "T";
        QTest::newRow("allowed replacement") << "UCx" << "Known" << "T" << "Other" << true << "Other" << "T";
        QTest::newRow("unknown artist") << "x1" << "Unknown Artist" << "T" << "Other" << false << "Other" << "T";
        QTest::newRow("empty line") << "unknown" << "Someone" << "T" << "" << true << "Someone" << "T";
    }
    void sameVideoRefresh()
    {
        QFETCH(QString, currentArtistId);
        QFETCH(QString, currentArtist);
        QFETCH(QString, title);
        QFETCH(QString, line);
        QFETCH(bool, allows);
        QFETCH(QString, artistAfter);
        QFETCH(QString, titleAfter);
        Rig rig;
        Song current = song("a");
        Artist artist;
        artist.id = currentArtistId;
        artist.name = currentArtist;
        current.artists = {artist};
        current.duration = 200;
        rig.player.setCurrentTrack(current);
        // The answer is true in all five rows, including those where the title or the artist stays
        // as it was.
        QVERIFY(rig.player.updateCurrentTrackForMatchingVideoIfNeeded(
            QStringLiteral("a"), title, PlayerService::observedArtist(line), std::nullopt, allows));
        QCOMPARE(rig.player.currentTrack()->artistsDisplay(), artistAfter);
        QCOMPARE(rig.player.currentTrack()->title, titleAfter);
        // A refresh of the same video must not lose the length already known.
        QCOMPARE(rig.player.currentTrack()->duration, std::optional<double>(200));
    }

    // If the page comes back with the saved song b, the saved queue survives. Any other video,
    // whether it was in the saved queue or not, becomes a queue of one and asks for a radio queue
    // to follow it.
    void restoredHandoff_data()
    {
        QTest::addColumn<QString>("reported");
        QTest::addColumn<QStringList>("queueAfter");
        QTest::addColumn<bool>("radio");
        QTest::newRow("same video") << "b" << QStringList{"a", "b", "c"} << false;
        QTest::newRow("other saved video") << "c" << QStringList{"c"} << true;
        QTest::newRow("unknown video") << "z" << QStringList{"z"} << true;
    }
    void restoredHandoff()
    {
        QFETCH(QString, reported);
        QFETCH(QStringList, queueAfter);
        QFETCH(bool, radio);
        Rig rig;
        rig.playing({"a", "b", "c"}, 1);
        QList<QueueEntry> saved = rig.player.queueEntries();
        // Gives c alone a known length, so the 150 expected later can be traced back to the saved
        // entry. For z, which was not saved, the duration is 0.
        saved[2].song.edit().duration = 150;
        rig.player.setQueue(saved);
        const QUuid savedC = saved[2].id;
        rig.player.setProgress(42);
        rig.player.setPendingRestoredSeek(42);
        rig.player.setIsAwaitingWebRestoredTrack(true);
        rig.player.setMixContinuationToken(QStringLiteral("mix"));
        // The id is padded with blanks here, so the saved entry is found just if the id is trimmed
        // first.
        rig.player.applyDeferredRestoredMetadata(QStringLiteral("Restored"), QStringLiteral("Band"), QString(),
                                                 QStringLiteral(" %1 ").arg(reported));
        rig.settle();
        QStringList ids;
        for (const Song &s : rig.player.queue())
            ids.append(s.videoId);
        QCOMPARE(ids, queueAfter);
        QCOMPARE(rig.web.videoId, std::optional<QString>(reported));
        QCOMPARE(rig.player.seamCalls.filter("fetchAndApplyRadioQueue").size(), radio ? 1 : 0);
        // The argument is a prefix of the logged call, so one fetch for the reported id is
        // required whatever follows it in the text.
        QCOMPARE(rig.player.seamCalls.filter("fetchSongMetadata(" + reported).size(), 1);
        if (reported == "b") {
            // The restored position belongs to b. It is kept for b and dropped for another video,
            // which would otherwise start 42 seconds in.
            QCOMPARE(rig.player.progress(), 42.0);
            QCOMPARE(rig.player.pendingRestoredSeek(), std::optional<double>(42));
        } else {
            QCOMPARE(rig.player.progress(), 0.0);
            QVERIFY(!rig.player.pendingRestoredSeek());
            QVERIFY(!rig.player.mixContinuationToken());
            QCOMPARE(rig.player.duration(), reported == "c" ? 150.0 : 0.0);
            QCOMPARE(rig.player.currentIndex(), 0);
            // The new single entry must also own the playback, or the active id would still point
            // to an entry that has left the queue.
            QCOMPARE(rig.player.activePlaybackQueueEntryID(), rig.player.currentQueueEntryID());
            if (reported == "c")
                QCOMPARE(rig.player.queueEntries().first().id, savedC);
        }
    }
};

} // namespace observationtest

// Defines main, so these tests need a program of their own and cannot be linked with another test
// that does the same.
QTEST_GUILESS_MAIN(observationtest::TestPlayerObservation)
#include "tst_playerobservation.moc"
