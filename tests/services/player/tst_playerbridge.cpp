// The player behind the real page bridge: page messages reach the service's
// state through `bridgePlayer()`, and the members only the bridge calls.

#include "PlayerTestSupport.h"
#include "../webplayback/BridgeFakes.h"
#include "../webplayback/BridgeMessages.h"

#include "async/ManualClock.h"
#include "async/Task.h"
#include "async/TestSupport.h"
#include "services/webplayback/SingletonPlayerWebView.h"

#include <QJsonDocument>
#include <QtTest>

using namespace tamro;
using namespace tamro::test;
using tamro::testing::FakeWebView;

namespace playerbridge_test {

// Records the metadata and native-advance seams the bridge reaches.
class BridgedPlayer : public TestPlayerService
{
public:
    using TestPlayerService::TestPlayerService;
    // What the confirm seam answers. The observation under test passes this on, so true here is
    // what makes the "target" row expect true.
    bool confirmResult = true;

protected:
    // Replaces the real update, so the current track keeps its metadata and a test sees just the
    // request. The unnamed arguments are left out of the record.
    void updateTrackMetadata(const QString &title, const QString &, const QString &,
                             const std::optional<QString> &videoId, const std::optional<MusicPlaybackOccurrence> &,
                             bool allowsObservedArtist) override
    {
        // A missing id is written as "-", which tells it apart from an empty one. The last word
        // says whether the observed artist may be used or the report is good for identity alone.
        seamCalls << QStringLiteral("updateTrackMetadata(%1,%2,%3)")
                         .arg(title, videoId.value_or(QStringLiteral("-")),
                              allowsObservedArtist ? QStringLiteral("artist") : QStringLiteral("identity"));
    }
    bool handleTamroInitiatedPlaybackMetadata(const std::optional<QString> &observed, const QString &, const QString &,
                                              const QString &, bool trackChanged) override
    {
        // The flag prints as 1 or 0, so a changed track "zzz" is recorded as (zzz,1).
        seamCalls << QStringLiteral("handleTamroInitiatedPlaybackMetadata(%1,%2)")
                         .arg(observed.value_or(QStringLiteral("-")))
                         .arg(trackChanged);
        return false;
    }
    bool confirmPendingNativeQueueAdvance(const QString &videoId) override
    {
        seamCalls << QStringLiteral("confirm(%1)").arg(videoId);
        return confirmResult;
    }
    // A coroutine that finishes without suspending. Its line is written when the body runs, so it
    // also shows that the caller really ran the task and did not just create it.
    Task<void> fallbackPendingNativeQueueAdvance(qint64 generation, QString reason) override
    {
        seamCalls << QStringLiteral("fallback(%1,%2)").arg(generation).arg(reason);
        co_return;
    }
};

// Answers for the one account it reports as active. No entry means "not known", which leaves the
// page's own report to decide, whereas a stored status overrides the page.
class LikeCache final : public test::UnratedLikesSource
{
public:
    QHash<QString, LikeStatus> statuses;
    quint64 cacheGeneration() const override { return 1; }
    QString activeAccountID() const override { return QStringLiteral("acct"); }
    std::optional<LikeStatus> cachedStatus(const QString &videoId, const QString &accountID) const override
    {
        if (accountID != QLatin1String("acct") || !statuses.contains(videoId))
            return std::nullopt;
        return statuses.value(videoId);
    }
    void setRestoredStatus(LikeStatus, const QString &) override {}
    void invalidateSession(bool, bool) override {}
};

// A player playing "abc" from the queue [abc, next, other] behind a
// coordinator on document 3, fed as the transport would.
struct Rig
{
    // Members are destroyed from the bottom up, so the multiplexer goes before the coordinator it
    // points to, and the coordinator goes before the player, web view and clock it was built on.
    ManualClock clock;
    TempSettings prefs;
    FakePlayerWebView page;
    BridgedPlayer player{*prefs.settings, page, clock};
    FakeWebView web;
    std::unique_ptr<PlaybackBridgeCoordinator> coordinator;
    PlaybackBridgeMultiplexer multiplexer;
    PlaybackBridgeSender sender;

    Rig()
    {
        // The entry ids come into being with the queue, so the index, the current entry and the
        // active entry are set after it. All three name entry 0, which makes the player the owner
        // of what plays.
        player.setQueue(entries({QStringLiteral("abc"), QStringLiteral("next"), QStringLiteral("other")}));
        player.setCurrentIndex(0);
        player.synchronizeCurrentQueueEntryID();
        player.setActivePlaybackQueueEntryID(player.queueEntries().at(0).id);
        player.setCurrentTrack(song(QStringLiteral("abc")));
        player.beginMusicPlaybackIntent();
        // The setup itself may reach the fakes; clearing both records here leaves a test with just
        // the calls its own messages caused.
        page.calls.clear();
        player.seamCalls.clear();

        // Committed before the coordinator is built, so that it starts on a web view already at
        // document 3.
        web.commitUpTo(3);
        coordinator = std::make_unique<PlaybackBridgeCoordinator>(player.bridgePlayer(), web, clock);
        web.currentCoordinator = coordinator.get();
        multiplexer.setCoordinator(coordinator.get());
        // Messages are posted as coming from this view's main frame, on the watch page of the
        // track that plays.
        sender.webView = &web.view;
        sender.isMainFrame = true;
        sender.pageUrl = QUrl(QStringLiteral("https://music.youtube.com/watch?v=abc"));
    }

    // Goes in as raw JSON bytes, so parsing and the sender checks are part of what is tested. A
    // handler may start a task whose resumption posts another, so the event loop gets 30 turns
    // before a test looks at the result. The manual clock does not move meanwhile, so timed work
    // stays pending.
    void post(const QJsonObject &message)
    {
        multiplexer.didReceive(QJsonDocument(message).toJson(QJsonDocument::Compact), sender);
        for (int i = 0; i < 30; ++i)
            QCoreApplication::processEvents();
    }
};

// Most tests post page messages through the rig. Those about a single decision call
// `bridgePlayer()` or `webViewPlayer()` directly, where return values can be compared.
class PlayerBridgeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pageReportsReachThePlayer();
    void reportForAnotherVideoPassesOnlyItsIdentity();
    void remoteNextAdvancesTheQueue();
    void queueInjectionResult_data();
    void queueInjectionResult();
    void pendingAdvanceObservation_data();
    void pendingAdvanceObservation();
    void wouldChangeQueueEntry_data();
    void wouldChangeQueueEntry();
    void likeStatusPrefersTheCache();
    void rejectedObservationDuringProtectedNavigation();
    void contentProcessRecovery_data();
    void contentProcessRecovery();
    void webViewReadsTheOccurrenceGeneration();
};

void PlayerBridgeTest::pageReportsReachThePlayer()
{
    Rig rig;
    QJsonObject report = tamro::testing::stateUpdate(QStringLiteral("abc"), 42.5);
    // The page sends the rating as text; the check below expects it as LikeStatus::like on the
    // current track.
    report["likeStatus"] = "LIKE";
    rig.post(report);
    QCOMPARE(rig.player.progress(), 42.5);
    QCOMPARE(rig.player.duration(), 200.0);
    QCOMPARE(rig.player.currentTrackLikeStatus(), LikeStatus::like);
    QCOMPARE(rig.player.playbackStateVideoId(), std::optional<QString>(QStringLiteral("abc")));

    // These two messages set state outside the track report: the AirPlay flag and the lyrics line
    // index, here 7.
    rig.post(tamro::testing::airPlayStatus(true));
    QVERIFY(rig.player.isAirPlayConnected());
    rig.post(tamro::testing::lyricsLine(7, 5000));
    QCOMPARE(rig.player.currentLyricsLineIndex(), std::optional<int>(7));
}

// The player is on "abc" while the report is about "zzz". The position of 99 must not reach the
// progress of "abc", and the current track must stay.
void PlayerBridgeTest::reportForAnotherVideoPassesOnlyItsIdentity()
{
    Rig rig;
    QJsonObject report = tamro::testing::stateUpdate(QStringLiteral("zzz"), 99);
    report["title"] = "Elsewhere";
    // Gives the report two differing ids. The expected call names zzz, so the identity is not
    // taken from this field.
    report["videoId"] = "yyy";
    rig.post(report);
    // The first argument is empty: the title "Elsewhere" is held back, and "identity" says that
    // the observed artist may not be used.
    QCOMPARE(rig.player.seamCalls, QStringList{QStringLiteral("updateTrackMetadata(,zzz,identity)")});
    QCOMPARE(rig.player.progress(), 0.0);
    QCOMPARE(rig.player.currentTrack()->videoId, QStringLiteral("abc"));
}

void PlayerBridgeTest::remoteNextAdvancesTheQueue()
{
    Rig rig;
    rig.post(tamro::testing::remoteCommand(QStringLiteral("REMOTE_NEXT")));
    // The step is made in the player's own queue, from entry 0 to entry 1, and the current track
    // follows it.
    QCOMPARE(rig.player.currentIndex(), 1);
    QCOMPARE(rig.player.currentTrack()->videoId, QStringLiteral("next"));
}

// The last two columns are expected results. The test starts at generation 2: 3 means the result
// was taken and the attempt closed, 2 means it was ignored and the earlier injection kept. An
// empty `injected` means that none is left.
void PlayerBridgeTest::queueInjectionResult_data()
{
    QTest::addColumn<qint64>("attempt");
    QTest::addColumn<QString>("pending");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("queueMovedOn");
    QTest::addColumn<QString>("injected");
    QTest::addColumn<qint64>("generation");

    QTest::newRow("confirmed") << qint64(2) << "next" << true << "queue-readback-confirmed" << false << "next"
                               << qint64(3);
    // Attempt 1 is older than the current 2, so even a confirmed success changes nothing.
    QTest::newRow("stale attempt") << qint64(1) << "next" << true << "queue-readback-confirmed" << false << "old"
                                   << qint64(2);
    // The attempt number fits but the player waits for another video, so the result is ignored as
    // well.
    QTest::newRow("other video pending") << qint64(2) << "other" << true << "queue-readback-confirmed" << false
                                         << "old" << qint64(2);
    QTest::newRow("queue moved on") << qint64(2) << "next" << true << "queue-readback-confirmed" << true << ""
                                    << qint64(3);
    QTest::newRow("failure") << qint64(2) << "next" << false << "timeout" << false << "" << qint64(3);
    // Success alone is not enough: without the readback reason the outcome is the same as for the
    // failure row.
    QTest::newRow("success without readback") << qint64(2) << "next" << true << "queued" << false << ""
                                              << qint64(3);
}

void PlayerBridgeTest::queueInjectionResult()
{
    QFETCH(qint64, attempt);
    QFETCH(QString, pending);
    QFETCH(bool, success);
    QFETCH(QString, reason);
    QFETCH(bool, queueMovedOn);
    QFETCH(QString, injected);
    QFETCH(qint64, generation);

    Rig rig;
    rig.player.setWebQueueInjectionGeneration(2);
    // Set after the generation; together they describe the open attempt that a result has to
    // match.
    rig.player.setPendingWebQueueInjectionVideoId(pending);
    // An earlier injection of the same video, or of another one.
    rig.player.setInjectedWebQueueVideoId(injected == QLatin1String("old") ? QStringLiteral("old")
                                                                           : QStringLiteral("next"));
    // Repeat-one changes what follows "abc" while the entries stay as they are. The confirmation
    // for "next" then closes the attempt but leaves nothing injected.
    if (queueMovedOn)
        rig.player.setRepeatMode(RepeatMode::one);

    QJsonObject message = tamro::testing::queueInjectionResult();
    message["attemptGeneration"] = attempt;
    message["success"] = success;
    message["reason"] = reason;
    rig.post(message);

    // No injected video reads as an empty string here, to fit the rows that expect none.
    QCOMPARE(rig.player.injectedWebQueueVideoId().value_or(QString()), injected);
    QCOMPARE(rig.player.webQueueInjectionGeneration(), generation);
    // An ignored result is not checked for this; a taken one, good or bad, must leave no pending
    // video.
    if (generation == 3)
        QCOMPARE(rig.player.pendingWebQueueInjectionVideoId(), std::nullopt);
}

// With nothing pending the result simply follows `proceed`. During a handoff from "abc" to "next",
// seeing no video or still "abc" gives false and touches nothing, "next" confirms the handoff, and
// another id starts the fallback.
void PlayerBridgeTest::pendingAdvanceObservation_data()
{
    QTest::addColumn<bool>("pending");
    QTest::addColumn<QString>("observed");
    QTest::addColumn<bool>("proceed");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<QStringList>("seams");

    const QStringList none;
    QTest::newRow("nothing pending") << false << "x" << true << true << none;
    QTest::newRow("stopped") << false << "x" << false << false << none;
    QTest::newRow("no video") << true << "" << true << false << none;
    QTest::newRow("still the source") << true << "abc" << true << false << none;
    QTest::newRow("target") << true << "next" << true << true << QStringList{"confirm(next)"};
    // The stop check comes before the confirmation: the right video was seen, yet no seam is
    // called.
    QTest::newRow("target, stopped") << true << "next" << false << false << none;
    QTest::newRow("unexpected") << true << "zzz" << true << false
                                << QStringList{"fallback(5,observed unexpected native video zzz)"};
}

void PlayerBridgeTest::pendingAdvanceObservation()
{
    QFETCH(bool, pending);
    QFETCH(QString, observed);
    QFETCH(bool, proceed);
    QFETCH(bool, expected);
    QFETCH(QStringList, seams);

    Rig rig;
    if (pending) {
        PendingNativeQueueAdvance advance;
        advance.sourceEntryID = rig.player.queueEntries().at(0).id;
        advance.sourceVideoId = QStringLiteral("abc");
        advance.targetEntryID = rig.player.queueEntries().at(1).id;
        advance.targetVideoId = QStringLiteral("next");
        // Carried through to the fallback, where it shows up as the 5 in fallback(5,...).
        advance.generation = 5;
        rig.player.setPendingNativeQueueAdvance(advance);
    }
    // An empty cell in the table stands for "no id observed", which is a missing value and not an
    // empty string.
    std::optional<QString> id;
    if (!observed.isEmpty())
        id = observed;
    // Calls the bridge side directly and runs the task to its end, so the returned decision can be
    // checked along with the seams.
    const bool result = runSync(rig.player.bridgePlayer().reconcilePendingNativeQueueAdvanceObservation(
        id, [proceed] { return proceed; }));
    QCOMPARE(result, expected);
    QCOMPARE(rig.player.seamCalls, seams);
}

// A change is reported when the player owns the playback and the observed id belongs to exactly
// one other entry. An id outside the queue counts as a change only when the song is nearing its
// end.
void PlayerBridgeTest::wouldChangeQueueEntry_data()
{
    QTest::addColumn<QStringList>("queue");
    QTest::addColumn<bool>("owned");
    QTest::addColumn<bool>("nearingEnd");
    QTest::addColumn<QString>("observed");
    QTest::addColumn<bool>("expected");

    const QStringList q{"abc", "next", "other"};
    QTest::newRow("another entry") << q << true << false << "next" << true;
    QTest::newRow("the current entry") << q << true << false << "abc" << false;
    QTest::newRow("empty id") << q << true << false << "" << false;
    QTest::newRow("not owned") << q << false << false << "next" << false;
    QTest::newRow("not in the queue") << q << true << false << "zzz" << false;
    QTest::newRow("not in the queue, nearing end") << q << true << true << "zzz" << true;
    // Two entries share the id, so it does not tell which of them would be playing, and no change
    // is reported.
    QTest::newRow("twice in the queue") << QStringList{"abc", "next", "next"} << true << false << "next" << false;
}

void PlayerBridgeTest::wouldChangeQueueEntry()
{
    QFETCH(QStringList, queue);
    QFETCH(bool, owned);
    QFETCH(bool, nearingEnd);
    QFETCH(QString, observed);
    QFETCH(bool, expected);

    Rig rig;
    // Replaces the rig's queue, so the index and the current entry id are set again before the id
    // is read below.
    rig.player.setQueue(entries(queue));
    rig.player.setCurrentIndex(0);
    rig.player.synchronizeCurrentQueueEntryID();
    // A fresh random id matches no entry, which stands for playback that the current entry does
    // not own.
    rig.player.setActivePlaybackQueueEntryID(owned ? rig.player.currentQueueEntryID() : QUuid::createUuid());
    rig.player.setSongNearingEnd(nearingEnd);
    QCOMPARE(rig.player.bridgePlayer().observedPlaybackWouldChangeQueueEntry(observed), expected);
}

void PlayerBridgeTest::likeStatusPrefersTheCache()
{
    Rig rig;
    LikeCache cache;
    rig.player.setSongLikeStatusManager(&cache);
    PlaybackBridgePlayer &bridge = rig.player.bridgePlayer();

    // The cache is still empty, so the page's report is used.
    bridge.updateLikeStatus(LikeStatus::like);
    QCOMPARE(rig.player.currentTrackLikeStatus(), LikeStatus::like);
    cache.statuses.insert(QStringLiteral("abc"), LikeStatus::dislike);
    // Now the cache says dislike and wins for the shown status, while the page's own "like" is
    // kept as evidence together with the video it was for.
    bridge.updateLikeStatus(LikeStatus::like);
    QCOMPARE(rig.player.currentTrackLikeStatus(), LikeStatus::dislike);
    QCOMPARE(rig.player.currentTrackWebViewLikeStatusEvidence->videoId, QStringLiteral("abc"));
    QCOMPARE(rig.player.currentTrackWebViewLikeStatusEvidence->status, LikeStatus::like);

    // Without a current track there is no video to look up or to tie evidence to: the page's
    // status is shown and the old evidence is dropped.
    rig.player.setCurrentTrack(std::nullopt);
    bridge.updateLikeStatus(LikeStatus::indifferent);
    QCOMPARE(rig.player.currentTrackLikeStatus(), LikeStatus::indifferent);
    QVERIFY(!rig.player.currentTrackWebViewLikeStatusEvidence);
    // The cache is declared after the rig and so is destroyed before it; the player must let go of
    // it first.
    rig.player.setSongLikeStatusManager(nullptr);
}

void PlayerBridgeTest::rejectedObservationDuringProtectedNavigation()
{
    Rig rig;
    PlaybackBridgePlayer &bridge = rig.player.bridgePlayer();
    rig.player.setIsTamroInitiatedPlayback(true);
    // Protects the current track "abc": an observation of another video is then handed on for
    // correction.
    rig.player.setProtectedQueueNavigationVideoId(QStringLiteral("abc"));

    // Ids are trimmed before they are compared, so " abc\n" is the protected video itself and "  "
    // is no id. Neither is handed on.
    bridge.handleRejectedQueueNavigationObservationIfNeeded(QStringLiteral(" abc\n"), "T", "A", "", false);
    bridge.handleRejectedQueueNavigationObservationIfNeeded(QStringLiteral("  "), "T", "A", "", false);
    QVERIFY(rig.player.seamCalls.isEmpty());
    bridge.handleRejectedQueueNavigationObservationIfNeeded(QStringLiteral(" zzz "), "T", "A", "", false);
    // The id arrives trimmed, and the 1 says that the track is reported as changed.
    QCOMPARE(rig.player.seamCalls, QStringList{QStringLiteral("handleTamroInitiatedPlaybackMetadata(zzz,1)")});

    rig.player.setProtectedQueueNavigationVideoId(QStringLiteral("next"));
    // The protected video is now "next" while "abc" is still current, and the same observation
    // adds no call. The count stays at the 1 from above.
    bridge.handleRejectedQueueNavigationObservationIfNeeded(QStringLiteral("zzz"), "T", "A", "", false);
    QCOMPARE(rig.player.seamCalls.size(), 1);
}


// A dead web content process during a native handoff: the player loads the
// handoff's target itself, under a still-current intent only.
void PlayerBridgeTest::contentProcessRecovery_data()
{
    QTest::addColumn<bool>("pending");
    QTest::addColumn<bool>("staleIntent");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<QStringList>("seams");
    QTest::newRow("nothing pending") << false << false << false << QStringList();
    // The handoff is still there, but a newer intent has begun, so the recovery must not load its
    // target.
    QTest::newRow("stale intent") << true << true << false << QStringList();
    // The calls are expected in this order: a save, the metadata fetch for the target, and another
    // save.
    QTest::newRow("handoff") << true << false << true
                             << QStringList{"saveQueueForPersistence(sync)", "fetchSongMetadata(next,entry)",
                                            "saveQueueForPersistence(sync)"};
}

void PlayerBridgeTest::contentProcessRecovery()
{
    QFETCH(bool, pending);
    QFETCH(bool, staleIntent);
    QFETCH(bool, expected);
    QFETCH(QStringList, seams);

    Rig rig;
    if (pending) {
        PendingNativeQueueAdvance advance;
        advance.sourceEntryID = rig.player.queueEntries().at(0).id;
        advance.sourceVideoId = QStringLiteral("abc");
        advance.targetEntryID = rig.player.queueEntries().at(1).id;
        advance.targetVideoId = QStringLiteral("next");
        advance.generation = 5;
        rig.player.setPendingNativeQueueAdvance(advance);
    }
    // Taken before a newer intent may begin, so in the stale row it holds the older generation.
    MusicPlaybackIntent intent{rig.player.musicPlaybackIntentGeneration()};
    if (staleIntent)
        rig.player.beginMusicPlaybackIntent();
    PlayerWebViewPlayer &player = rig.player.webViewPlayer();
    QCOMPARE(runSync(player.recoverPendingNativeQueueAdvanceAfterContentProcessTermination(intent)), expected);
    QCOMPARE(rig.player.seamCalls, seams);
    // A taken-over handoff plays its target from the queue and ends.
    QCOMPARE(rig.player.currentIndex(), expected ? 1 : 0);
    // Taking over clears the handoff. In the stale row it is left in place, and in the first row
    // there was none.
    QCOMPARE(rig.player.pendingNativeQueueAdvance().has_value(), pending && !expected);
}

// The page is told the native generation of the occurrence that plays, not a
// newer one the player began since.
void PlayerBridgeTest::webViewReadsTheOccurrenceGeneration()
{
    Rig rig;
    PlayerWebViewPlayer &player = rig.player.webViewPlayer();
    // With no occurrence the generation falls back to the player's own counter.
    rig.player.currentMusicPlaybackOccurrence.reset();
    QCOMPARE(player.nativePlaybackGeneration(), rig.player.nativeMusicPlaybackGeneration());
    MusicPlaybackOccurrence occurrence;
    // The offset makes the two numbers differ, so the check below can pass only if the occurrence
    // is the one read.
    occurrence.nativeGeneration = rig.player.nativeMusicPlaybackGeneration() + 7;
    rig.player.currentMusicPlaybackOccurrence = occurrence;
    QCOMPARE(player.nativePlaybackGeneration(), occurrence.nativeGeneration);
    // An error state, whatever its message, is what the web view side sees as the failed phase.
    rig.player.setState(PlaybackState::error(QStringLiteral("x")));
    QCOMPARE(player.playbackPhase(), PlayerWebViewPlayer::PlaybackPhase::failed);
}

} // namespace playerbridge_test

// The web view and the page are fakes, so an event loop without a GUI is enough for these tests.
QTEST_GUILESS_MAIN(playerbridge_test::PlayerBridgeTest)
#include "tst_playerbridge.moc"
