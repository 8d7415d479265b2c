/*
 * Posts playback state reports to a bridge built on a fake player, a fake web view and a
 * hand-driven clock, then checks which calls came out and in what order. Reports are queued by
 * post() and handled during settle(), so a test can change the player's state in between and see
 * how a late report is treated. One data-driven test walks through the reasons for dropping or
 * cutting short a report; the others cover what outlives a single report: the baseline,
 * advertisement progress, the like status and the video window's grace time.
 */
#include "BridgeHarness.h"

#include <QtTest>

using namespace tamro;
using namespace tamro::testing;
using namespace std::chrono_literals;

namespace {

// The full call sequence of a report that passes the checks. The order matters because guards()
// compares whole lists: the advertisement flag first, then reconciliation, metadata and state, and
// the binding last. In the bind entry 3 is the document generation, followed by the media
// generation, the native playback generation 0 and the video, so applied(2) ends in
// bind(3,2,0,abc).
QStringList applied(qint64 media = 1, const QString &video = QStringLiteral("abc"))
{
    return {
        QStringLiteral("ad=false"),
        QStringLiteral("reconcile(%1)").arg(video),
        QStringLiteral("metadata(%1)").arg(video),
        QStringLiteral("adState(false,12.5,%1,true)").arg(video),
        QStringLiteral("state(true,12.5,200,%1)").arg(video),
        QStringLiteral("hasVideo=false"),
        QStringLiteral("bind(3,%1,0,%2)").arg(media).arg(video),
    };
}

// Expected when a report is rejected by the ordering or readiness checks but its media occurrence
// is still bound: one bind call and nothing that changes what the player shows.
QStringList boundOnly(qint64 media = 1, const QString &video = QStringLiteral("abc"))
{
    return {QStringLiteral("bind(3,%1,0,%2)").arg(media).arg(video)};
}

// Takes the message by value, so the shared base report in guards_data() stays unchanged and calls
// can be nested to alter several keys. Passing a null QJsonValue leaves the key present with a
// null value.
QJsonObject with(QJsonObject message, const QString &key, const QJsonValue &value)
{
    message[key] = value;
    return message;
}

// Both entry IDs are freshly generated, so neither equals the queue entry the fake player already
// has; the rows that use this are told apart by the video ids and by what the baseline holds.
PendingNativeQueueAdvance advance(const QString &source, const QString &target)
{
    PendingNativeQueueAdvance a;
    a.sourceEntryID = QUuid::createUuid();
    a.sourceVideoId = source;
    a.targetEntryID = QUuid::createUuid();
    a.targetVideoId = target;
    a.generation = 1;
    return a;
}

} // namespace

// A new BridgeHarness is made inside each test, so the baseline, the recorded calls and the clock
// start afresh, also for each row of guards().
class PlaybackStateUpdateTest : public QObject
{
    Q_OBJECT

private slots:
    void guards_data();
    void guards();
    void appliedReportMovesTheBaseline();
    void advertisementProgressRecord();
    void advertisementResumedDuringARestoredLoad();
    void likeStatusOncePerSong();
    void videoWindowClosesOnlyAfterItsGrace();
};

// The setup column is a small vocabulary that guards() interprets by string comparison, so a new
// word needs a branch there or the row runs with the default player. The calls column is the exact
// list expected, where an empty list means that not even a binding took place.
void PlaybackStateUpdateTest::guards_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("withBaseline");
    QTest::addColumn<QJsonObject>("message");
    QTest::addColumn<QStringList>("calls");
    const QString none;
    const QJsonObject report = stateUpdate();
    // The rows with a baseline show it at media generation 2 in epoch kEpoch: this message equals
    // it, the plain report with media 1 lies behind it, and media 3 lies ahead of it.
    const QJsonObject sameAsBaseline = stateUpdate(QStringLiteral("abc"), 12.5, 2);
    const QJsonObject ad = with(report, "isAd", true);
    const QJsonObject other = stateUpdate(QStringLiteral("other"));
    // Inside the protected window a foreign video still gets as far as reconciliation and is then
    // dropped before metadata, with its binding kept.
    const QStringList protectedDrop{"ad=false", "reconcile(other)", "bind(3,1,0,other)"};

    QTest::newRow("applied") << none << false << report << applied();
    // Being equal to the baseline does not make a report stale; only a smaller media generation in
    // the same epoch, or an older epoch, does.
    QTest::newRow("baseline's epoch and media, same entry") << none << true << sameAsBaseline << applied(2);
    QTest::newRow("pending video, no current track") << "pending only" << false << report << applied();
    // Bridge context and occurrence: dropped without binding.
    QTest::newRow("document changed while queued") << "reserve after post" << false << report << QStringList();
    QTest::newRow("intent replaced while queued") << "new intent after post" << false << report << QStringList();
    // The comparison is strict: an event stamped in the very millisecond at which the intent was
    // issued counts as belonging to the time before it.
    QTest::newRow("stamped at the intent's start")
        << none << false << with(report, "eventIssuedAtMilliseconds", kIntentIssuedAt) << QStringList();
    QTest::newRow("no event time") << none << false << with(report, "eventIssuedAtMilliseconds", QJsonValue())
                                   << QStringList();
    QTest::newRow("no target video") << "no target" << false << report << QStringList();
    QTest::newRow("occurrence refused") << "refuse occurrence" << false << report << QStringList();
    // Media not ready, advertisements.
    QTest::newRow("media not ready") << none << false << with(report, "hasReadyMedia", false) << boundOnly();
    // Compared with the row above, media generation 0 names no occurrence, so there is nothing to
    // bind and the list stays empty.
    QTest::newRow("media not ready, no occurrence")
        << none << false << with(with(report, "hasReadyMedia", false), "mediaGeneration", 0) << QStringList();
    QTest::newRow("advertisement") << none << false << ad
                                   << QStringList{"ad=true", "adProgress=12.5", "transport(true)", "bind(3,1,0,abc)"};
    QTest::newRow("advertisement without progress")
        << none << false << with(ad, "progress", QJsonValue()) << QStringList{"ad=true", "adProgress=0",
                                                                               "transport(true)", "bind(3,1,0,abc)"};
    // While an advance away from abc is pending, an advertisement on abc is taken as a leftover of
    // the source. The next two rows move the border: media 2 equals the baseline and is dropped,
    // media 3 is newer and is shown.
    QTest::newRow("advertisement on the advance's source, no baseline") << "advance from abc" << false << ad
                                                                        << boundOnly();
    QTest::newRow("advertisement on the advance's source, baseline's media")
        << "advance from abc" << true << with(sameAsBaseline, "isAd", true) << boundOnly(2);
    QTest::newRow("advertisement on the advance's source, newer media")
        << "advance from abc" << true << with(stateUpdate(QStringLiteral("abc"), 12.5, 3), "isAd", true)
        << QStringList{"ad=true", "adProgress=12.5", "transport(true)", "bind(3,3,0,abc)"};
    QTest::newRow("stale advertisement") << none << true << ad << boundOnly();
    // Ordering against the baseline.
    QTest::newRow("older epoch, larger media")
        << none << true << stateUpdate(QStringLiteral("abc"), 12.5, 5, kEpoch - 1) << boundOnly(5);
    QTest::newRow("same epoch, smaller media") << none << true << report << boundOnly();
    // The advertisement flag is cleared before the ordering check for a pending advance, which is
    // why ad=false shows up here although the rest of the report is dropped.
    QTest::newRow("advance pending, not the source, not newer")
        << "advance to abc" << true << sameAsBaseline << QStringList{"ad=false", "bind(3,2,0,abc)"};
    QTest::newRow("advance target, newer media") << "advance to abc" << true
                                                 << stateUpdate(QStringLiteral("abc"), 12.5, 3) << applied(3);
    QTest::newRow("reconciliation refuses") << "refuse reconcile" << false << report
                                            << QStringList{"ad=false", "reconcile(abc)", "bind(3,1,0,abc)"};
    // A report without any video id during a deferred restore does not overwrite the position: the
    // player's own 30 of 240 seconds are published instead of the report's 12.5 of 200.
    QTest::newRow("deferred restore, no video id")
        << "restore deferred" << false << with(with(report, "videoId", ""), "mediaVideoId", "")
        << QStringList{"ad=false", "reconcile(none)", "ad=false", "ownState(true,30,240)", "bind(3,1,0,none)"};
    QTest::newRow("deferred restore, with a video id") << "restore deferred" << false << report << applied();
    // The protected queue navigation window.
    QTest::newRow("first report inside the window, other video") << "protected 0ms ago" << false << other
                                                                  << protectedDrop;
    // Together with the row at 1000 ms this fixes the window's length: 999 ms after the navigation
    // is inside, 1000 ms is outside. A navigation start that lies in the future also counts as
    // inside.
    QTest::newRow("first report 999 ms into the window") << "protected 999ms ago" << false << other << protectedDrop;
    QTest::newRow("first report taken before the navigation") << "protected in 5s" << false << other
                                                              << protectedDrop;
    // Once the window is over, the other video reaches metadata, but its state is still withheld
    // because the player's target remains abc.
    QTest::newRow("first report after the window")
        << "protected 1000ms ago" << false << other
        << QStringList{"ad=false", "reconcile(other)", "metadata(other)", "bind(3,1,0,other)"};
    QTest::newRow("inside the window, the target video") << "protected 0ms ago" << false << report << applied();
    // Queue-entry changes.
    QTest::newRow("queue entry moved since the baseline")
        << "move entry" << true << sameAsBaseline
        << QStringList{"ad=false", "reconcile(abc)", "rejected(abc)", "bind(3,2,0,abc)"};
    // The same moved entry as in the row above, but a recent protected navigation explains the
    // move, so the report is dropped without the rejected call.
    QTest::newRow("queue entry moved, inside the window")
        << "move entry, protected" << true << sameAsBaseline
        << QStringList{"ad=false", "reconcile(abc)", "bind(3,2,0,abc)"};
    QTest::newRow("report would move the queue")
        << "would change entry" << true << sameAsBaseline
        << QStringList{"ad=false", "reconcile(abc)", "rejected(abc)", "bind(3,2,0,abc)"};
    // Newer media outweighs the queue check: with media 3 against the baseline's 2 the same player
    // state lets the report through in full.
    QTest::newRow("report would move the queue, newer media")
        << "would change entry" << true << stateUpdate(QStringLiteral("abc"), 12.5, 3) << applied(3);
    // Metadata and target.
    QTest::newRow("metadata refused") << "refuse metadata" << false << report
                                      << QStringList{"ad=false", "reconcile(abc)", "metadata(abc)", "bind(3,1,0,abc)"};
    // The fake moves its queue entry during the metadata call, so the entry has to be looked at
    // again afterwards; state is withheld because it no longer matches.
    QTest::newRow("metadata moved the queue")
        << "metadata moves queue" << true << sameAsBaseline
        << QStringList{"ad=false", "reconcile(abc)", "metadata(abc)", "bind(3,2,0,abc)"};
    QTest::newRow("not the target video")
        << none << false << stateUpdate(QStringLiteral("xyz"))
        << QStringList{"ad=false", "reconcile(xyz)", "metadata(xyz)", "bind(3,1,0,xyz)"};
}

// The baseline must be applied before the setup branch runs. The rows that move the queue entry
// rely on the baseline still naming the old one.
void PlaybackStateUpdateTest::guards()
{
    QFETCH(QString, setup);
    QFETCH(bool, withBaseline);
    QFETCH(QJsonObject, message);
    QFETCH(QStringList, calls);
    BridgeHarness bridge;
    FakePlayer &player = bridge.player;
    if (withBaseline)
        bridge.applyBaseline();
    // Read once, after any baseline, so that the ages of the protected rows are measured from the
    // same instant the bridge sees while it settles.
    const Instant now = bridge.clock.now();
    if (setup == u"pending only") {
        player.currentTrack.reset();
        player.pendingPlay = QStringLiteral("abc");
    } else if (setup == u"no target") {
        player.currentTrack.reset();
    } else if (setup == u"refuse occurrence") {
        player.acceptsOccurrence = false;
    } else if (setup == u"advance from abc") {
        player.advance = advance(QStringLiteral("abc"), QStringLiteral("def"));
    } else if (setup == u"advance to abc") {
        player.advance = advance(QStringLiteral("src"), QStringLiteral("abc"));
    } else if (setup == u"refuse reconcile") {
        player.reconcileResult = false;
    } else if (setup == u"restore deferred") {
        player.restoredLoadDeferred = true;
        player.ownProgress = 30;
        player.ownDuration = 240;
    } else if (setup.startsWith(u"protected")) {
        // The age is cut out of the row's text: "protected 999ms ago" splits into words, the
        // second is "999ms", and dropping two characters leaves 999. The row "protected in 5s" has
        // no such number and is therefore handled first.
        player.tamroInitiated = true;
        if (setup == u"protected in 5s")
            player.protectedNavigationStartedAt = now + 5s;
        else
            player.protectedNavigationStartedAt = now - std::chrono::milliseconds(setup.split(' ')[1].chopped(2).toInt());
    } else if (setup.startsWith(u"move entry")) {
        player.queueEntry = QUuid::createUuid();
        if (setup.endsWith(u"protected"))
            player.protectedNavigationStartedAt = now;
    } else if (setup == u"would change entry") {
        player.wouldChangeQueueEntry = true;
    } else if (setup == u"refuse metadata") {
        player.metadataResult = false;
    } else if (setup == u"metadata moves queue") {
        player.metadataMovesQueueTo = QUuid::createUuid();
    }
    // The message is only queued here. The two setups that follow change the document generation
    // or the intent before settle() delivers it, so the report arrives in a context that is no
    // longer the one it was posted in.
    bridge.post(message);
    if (setup == u"reserve after post")
        bridge.web.generation.reserveGeneration();
    else if (setup == u"new intent after post")
        player.intentGeneration += 1;
    bridge.settle();
    QCOMPARE(player.calls, calls);
    // hasVideo=false occurs only in the sequence of a fully applied report, so it serves as the
    // marker: an applied report makes exactly one call to the web view, a dropped one makes none.
    const bool appliedReport = calls.contains(QStringLiteral("hasVideo=false"));
    QCOMPARE(bridge.web.calls.size(), appliedReport ? 1 : 0);
}

// Uses an epoch and a media generation that differ from the defaults, so the values read back can
// only have come from the applied report.
void PlaybackStateUpdateTest::appliedReportMovesTheBaseline()
{
    BridgeHarness bridge;
    const QUuid entry = *bridge.player.queueEntry;
    bridge.post(stateUpdate(QStringLiteral("abc"), 5, 4, kEpoch + 7));
    bridge.settle();
    QCOMPARE(bridge.web.calls, QStringList{"router(abc)"});
    QCOMPARE(bridge.coordinator->lastAcceptedObserverEpoch(), std::optional<double>(kEpoch + 7));
    QCOMPARE(bridge.coordinator->lastAcceptedMediaGeneration(), std::optional<qint64>(4));
    QCOMPARE(bridge.coordinator->lastAcceptedQueueEntryID(), std::optional<QUuid>(entry));
    QVERIFY(bridge.coordinator->hasAcceptedQueueEntryBaseline());
    QCOMPARE(bridge.coordinator->lastAcceptedObservedVideoId(), std::optional<QString>(QStringLiteral("abc")));

    // A dropped report leaves it where it was.
    bridge.post(stateUpdate(QStringLiteral("abc"), 6, 3, kEpoch + 7));
    bridge.settle();
    QCOMPARE(bridge.coordinator->lastAcceptedMediaGeneration(), std::optional<qint64>(4));
}

// The time stamp records when advertisement progress last moved, not when it was last reported.
// The first value, 5, sets no stamp because there is nothing to compare it with; 7 after 5 does.
void PlaybackStateUpdateTest::advertisementProgressRecord()
{
    BridgeHarness bridge;
    auto adAt = [](double progress) {
        QJsonObject message = stateUpdate(QStringLiteral("abc"), progress);
        message["isAd"] = true;
        return message;
    };
    bridge.post(adAt(5));
    bridge.settle();
    QCOMPARE(bridge.player.adProgress, std::optional<double>(5));
    QCOMPARE(bridge.player.adProgressAt, std::nullopt);

    bridge.clock.advance(2s);
    bridge.post(adAt(7));
    bridge.settle();
    QCOMPARE(bridge.player.adProgressAt, std::optional<Instant>(bridge.clock.now()));

    const Instant movedAt = bridge.clock.now();
    bridge.clock.advance(2s);
    // Two reports that must leave the record alone, posted two seconds after the stamp so that a
    // wrong update would show as a later time.
    bridge.post(adAt(7));
    bridge.post(adAt(-1));
    bridge.settle();
    // Equal progress does not count as movement; negative progress is no record.
    QCOMPARE(bridge.player.adProgressAt, std::optional<Instant>(movedAt));
    QCOMPARE(bridge.player.adProgress, std::optional<double>(7));
    QCOMPARE(bridge.player.callsStartingWith("adProgressAt").size(), 1);
    QVERIFY(bridge.player.showingAd);
}

// A paused advertisement is resumed only while the restored session is meant to resume by itself.
// The second half posts the identical report with that flag off and expects no web call.
void PlaybackStateUpdateTest::advertisementResumedDuringARestoredLoad()
{
    BridgeHarness bridge;
    bridge.player.restoringSession = true;
    bridge.player.autoResumeAfterRestoredLoad = true;
    QJsonObject paused = stateUpdate();
    paused["isAd"] = true;
    paused["isPlaying"] = false;
    bridge.post(paused);
    bridge.settle();
    QCOMPARE(bridge.web.calls, QStringList{"resumeAd"});
    QVERIFY(bridge.player.calls.contains(QStringLiteral("transport(false)")));

    bridge.player.autoResumeAfterRestoredLoad = false;
    bridge.web.calls.clear();
    bridge.post(paused);
    bridge.settle();
    QCOMPARE(bridge.web.calls, QStringList());
}

// One status is taken per song. The empty first status does not use up the turn, LIKE does, and
// the DISLIKE after it is ignored.
void PlaybackStateUpdateTest::likeStatusOncePerSong()
{
    BridgeHarness bridge;
    auto report = [](const QString &video, qint64 media, const char *status, bool trackChanged = false) {
        QJsonObject message = stateUpdate(video, 10, media);
        message["likeStatus"] = status;
        message["trackChanged"] = trackChanged;
        return message;
    };
    bridge.post(report(QStringLiteral("abc"), 1, ""));
    bridge.post(report(QStringLiteral("abc"), 1, "LIKE"));
    bridge.post(report(QStringLiteral("abc"), 1, "DISLIKE"));
    bridge.settle();
    QCOMPARE(bridge.player.callsStartingWith("like="), QStringList{"like=LIKE"});

    // The page reports a track change of the same song: armed again.
    bridge.post(report(QStringLiteral("abc"), 1, "DISLIKE", true));
    bridge.post(report(QStringLiteral("abc"), 1, "LIKE"));
    bridge.settle();
    QCOMPARE(bridge.player.callsStartingWith("like="), (QStringList{"like=LIKE", "like=DISLIKE"}));

    // A new song takes its first status.
    bridge.player.currentTrack = QStringLiteral("def");
    bridge.post(report(QStringLiteral("def"), 2, "INDIFFERENT"));
    bridge.settle();
    QCOMPARE(bridge.player.callsStartingWith("like="), (QStringList{"like=LIKE", "like=DISLIKE", "like=INDIFFERENT"}));

    // Only when the page's video id and the media's agree.
    bridge.player.currentTrack = QStringLiteral("ghi");
    QJsonObject split = report(QStringLiteral("ghi"), 3, "LIKE");
    // Only the page's video id is changed; the media's id stays ghi. The status is not taken, the
    // count stays at 3, and no video is left waiting for one.
    split["videoId"] = "zzz";
    bridge.post(split);
    bridge.settle();
    QCOMPARE(bridge.player.callsStartingWith("like=").size(), 3);
    QCOMPARE(bridge.coordinator->pendingLikeStatusVideoId(), std::nullopt);
}

// The grace time counts from the opening of the window: a song change at 2999 ms leaves it open,
// one at exactly 3000 ms closes it.
void PlaybackStateUpdateTest::videoWindowClosesOnlyAfterItsGrace()
{
    BridgeHarness bridge;
    bridge.player.videoShown = true;
    bridge.player.videoOpenedAt = bridge.clock.now();
    // The first report of the target song is no change of song.
    bridge.post(stateUpdate());
    bridge.settle();
    QCOMPARE(bridge.player.callsStartingWith("showVideo"), QStringList());

    bridge.clock.advance(2999ms);
    bridge.player.currentTrack = QStringLiteral("def");
    bridge.post(stateUpdate(QStringLiteral("def"), 1, 2));
    bridge.settle();
    QCOMPARE(bridge.player.callsStartingWith("showVideo"), QStringList());

    bridge.clock.advance(1ms);
    bridge.player.currentTrack = QStringLiteral("ghi");
    // An announced message that does not arrive fails the test, so this line also checks that the
    // closing is logged.
    QTest::ignoreMessage(QtDebugMsg, "trackChanged to videoId 'ghi' while video shown - closing video window");
    bridge.post(stateUpdate(QStringLiteral("ghi"), 1, 3));
    bridge.settle();
    QCOMPARE(bridge.player.callsStartingWith("showVideo"), QStringList{"showVideo=false"});

    // A first report that differs from the target counts as a change too.
    BridgeHarness fresh;
    fresh.player.videoShown = true;
    fresh.player.metadataResult = true;
    fresh.player.currentTrack = QStringLiteral("old");
    fresh.player.advance = advance(QStringLiteral("old"), QStringLiteral("new"));
    QTest::ignoreMessage(QtDebugMsg, "trackChanged to videoId 'new' while video shown - closing video window");
    fresh.post(stateUpdate(QStringLiteral("new"), 1, 1));
    fresh.settle();
    QCOMPARE(fresh.player.callsStartingWith("showVideo"), QStringList{"showVideo=false"});
}

// The test needs no window system, so it runs on a core application without a GUI.
QTEST_GUILESS_MAIN(PlaybackStateUpdateTest)
#include "tst_playbackstateupdate.moc"
