/*
 * Tests how the player starts a mix and extends its queue, using a music client whose requests
 * stay open until a test answers or fails them. Tests build a Rig, seed a queue, spawn the
 * player's task and pump the event loop until the request is recorded. With the request still open
 * they can edit the queue, add a second caller or withdraw consent, and only then release the
 * answer. Results are read from the queue, the continuation token, the list of client calls, the
 * recorded seam calls and the captured log.
 */
#include "PendingMusicClient.h"
#include "PlayerTestSupport.h"

#include "../../support/LogCapture.h"
#include "async/ManualClock.h"
#include "async/TestSupport.h"

#include <QTest>

using namespace tamro;
using namespace tamro::test;

namespace mixtest {

// Starts out signed in and not in guest mode. The fields are public so that a test can change the
// state after the player already holds the pointer.
class FakeAuth final : public PlayerAuthState
{
public:
    bool loggedIn = true;
    bool guest = false;
    bool isLoggedIn() const override { return loggedIn; }
    bool isGuestModeEnabled() const override { return guest; }
};

// The player is declared after the settings, web view and clock it refers to, and after the client
// and auth objects whose addresses it is given, so it is destroyed before all of them.
struct Rig
{
    TempSettings prefs;
    FakePlayerWebView web;
    ManualClock clock;
    PendingMusicClient client{clock};
    FakeAuth auth;
    TestPlayerService player{*prefs.settings, web, clock};
    LogCapture log;

    Rig()
    {
        player.realQueueFeatures = true;
        player.setYTMusicClient(&client);
        player.setAuthService(&auth);
    }
    // Pumps at most 100 rounds, then demands the exact number of calls, so an extra request fails
    // as well as a missing one.
    void untilCalls(int count)
    {
        for (int i = 0; i < 100 && client.calls.size() < count; ++i)
            QCoreApplication::processEvents();
        QCOMPARE(int(client.calls.size()), count);
    }
    // Runs a fixed number of rounds for cases where there is no new call to wait for, such as
    // showing that no request is made or letting a second caller start waiting.
    void settle()
    {
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }
    // A mix queue of `size` songs m0.. with the first current.
    void mixQueue(int size, const QString &token = QStringLiteral("t1"))
    {
        QStringList ids;
        for (int i = 0; i < size; ++i)
            ids.append(QStringLiteral("m%1").arg(i));
        player.setQueue(entries(ids));
        player.setCurrentIndex(0);
        player.setMixContinuationToken(token);
        // Drops the calls recorded during setup, so later checks on saves see only what the
        // continuation itself did.
        player.seamCalls.clear();
    }
    int saves() const { return int(player.seamCalls.filter("saveQueueForPersistence").size()); }
};

// Keeps order and repeats, which the test with two "x" songs depends on.
QList<Song> songs(const QStringList &ids)
{
    QList<Song> result;
    for (const QString &id : ids)
        result.append(song(id));
    return result;
}

class TestPlayerMix : public QObject
{
    Q_OBJECT

private slots:
    void fetchesAtTenRemaining_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("fetches");
        // The first song is current, so 11 songs leave 10 after it and 12 leave 11. Fetching
        // starts at 10 or fewer remaining.
        QTest::newRow("10 remaining") << 11 << true;
        QTest::newRow("11 remaining") << 12 << false;
    }
    void fetchesAtTenRemaining()
    {
        QFETCH(int, size);
        QFETCH(bool, fetches);
        Rig rig;
        rig.mixQueue(size);
        auto check = spawn(rig.player.runMixContinuation());
        rig.settle();
        QCOMPARE(rig.client.callNames(), fetches ? QStringList{"continuation(t1)"} : QStringList());
        if (fetches) {
            QVERIFY(rig.player.isFetchingMoreMixSongs());
            // "m3" is already in the queue, so only "n1" and "n2" are added: 11 songs become 13.
            rig.client.answer(0, songs({"n1", "m3", "n2"}), QStringLiteral("t2"));
        }
        waitFor(check);
        QCOMPARE(rig.player.queueEntries().size(), size + (fetches ? 2 : 0));
        QVERIFY(!rig.player.isFetchingMoreMixSongs());
        QVERIFY(!rig.player.activeMixContinuationRequestID());
    }

    void duplicatePageStillMovesTokenAndTheLastPageEndsTheMix()
    {
        Rig rig;
        rig.mixQueue(3);
        auto first = spawn(rig.player.runMixContinuation());
        rig.untilCalls(1);
        // Both songs of the coming page are already queued, so nothing is appended and this number
        // must not change. The token still moves from t1 to t2 and one save is made; otherwise the
        // same page would be requested again.
        const qint64 mutation = rig.player.queueMutationGeneration();
        rig.client.answer(0, songs({"m1", "m2"}), QStringLiteral("t2"));
        waitFor(first);
        QCOMPARE(rig.player.queueMutationGeneration(), mutation);
        QCOMPARE(rig.player.mixContinuationToken(), std::optional<QString>("t2"));
        QCOMPARE(rig.player.seamCalls.filter("saveQueueForPersistence"), QStringList{"saveQueueForPersistence(sync)"});

        auto last = spawn(rig.player.runMixContinuation());
        rig.untilCalls(2);
        QCOMPARE(rig.client.calls.at(1)->argument, QStringLiteral("t2"));
        // An answer without a token marks the last page, which clears the stored token.
        rig.client.answer(1, songs({"x", "x"}));
        waitFor(last);
        // Repeats within a page are both kept: the set is the queue's.
        QCOMPARE(videoIds(rig.player.queueEntries()), QStringList({"m0", "m1", "m2", "x", "x"}));
        QVERIFY(!rig.player.mixContinuationToken());
        QVERIFY(rig.log.contains("Added 2 new songs to queue, total: 5", QtInfoMsg));
        // With no token left the task finishes without a request, so it can run to its end with
        // nobody answering; the call count stays at 2.
        runSync(rig.player.runMixContinuation());
        QCOMPARE(rig.client.calls.size(), 2);
    }

    void secondCallerJoinsTheRequest()
    {
        Rig rig;
        rig.mixQueue(3);
        auto a = spawn(rig.player.runMixContinuation());
        rig.untilCalls(1);
        auto b = spawn(rig.player.runMixContinuation());
        rig.settle();
        // Only the second caller counts as a waiter, since the first one owns the request. A
        // single answer then releases both, and the song is added once: 3 become 4.
        QCOMPARE(rig.player.mixContinuationFetchWaiters.size(), 1);
        rig.client.answer(0, songs({"n"}), QStringLiteral("t2"));
        waitFor(a);
        waitFor(b);
        QCOMPARE(rig.client.calls.size(), 1);
        QCOMPARE(videoIds(rig.player.queueEntries()).size(), 4);
    }

    void droppedRequestMakesWaiterFetchItself()
    {
        Rig rig;
        rig.mixQueue(3);
        bool accept = true;
        // The callback reads `accept` by reference, so changing the variable while the request is
        // open decides what happens to the answer.
        auto a = spawn(rig.player.runMixContinuation(std::nullopt, [&accept] { return accept; }));
        rig.untilCalls(1);
        auto b = spawn(rig.player.runMixContinuation());
        rig.settle();
        // The first caller no longer wants the page, so a successful answer is thrown away and the
        // token stays t1. The waiter still needs songs and has to ask for t1 itself, which leaves
        // "n" in the queue exactly once.
        accept = false;
        rig.client.answer(0, songs({"n"}), QStringLiteral("t2"));
        waitFor(a);
        QVERIFY(rig.log.contains("Discarding stale or cancelled mix continuation", QtInfoMsg));
        rig.untilCalls(2);
        QCOMPARE(rig.client.calls.at(1)->argument, QStringLiteral("t1"));
        rig.client.answer(1, songs({"n"}), QStringLiteral("t2"));
        waitFor(b);
        QCOMPARE(videoIds(rig.player.queueEntries()), QStringList({"m0", "m1", "m2", "n"}));
        QCOMPARE(rig.client.calls.size(), 2);
    }

    void installationReleasesWaiters()
    {
        Rig rig;
        rig.mixQueue(3);
        auto a = spawn(rig.player.runMixContinuation());
        rig.untilCalls(1);
        auto b = spawn(rig.player.runMixContinuation());
        rig.settle();
        // Installing another queue ends the fetching state at once and frees the waiter before the
        // open request is answered. The waiter makes no request of its own here, so the call count
        // stays at 1.
        QVERIFY(rig.player.installQueue(songs({"q1", "q2"}), 0, false, rig.player.beginMusicPlaybackIntent()));
        QVERIFY(!rig.player.isFetchingMoreMixSongs());
        waitFor(b);
        QCOMPARE(rig.client.calls.size(), 1);
        // This late answer belongs to the replaced queue. Neither its song nor its token t2 may
        // reach the new one.
        rig.client.answer(0, songs({"n"}), QStringLiteral("t2"));
        waitFor(a);
        QCOMPARE(videoIds(rig.player.queueEntries()), QStringList({"q1", "q2"}));
        QVERIFY(!rig.player.mixContinuationToken());
        QVERIFY(rig.log.contains("Discarding stale or cancelled mix continuation"));
    }

    void continuationNeedsSignInWhenStartedSignedIn_data()
    {
        QTest::addColumn<bool>("hasAuth");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<bool>("guest");
        QTest::addColumn<bool>("fetches");
        QTest::newRow("signed in") << true << true << false << true;
        QTest::newRow("signed out") << true << false << false << false;
        QTest::newRow("guest mode") << true << true << true << false;
        QTest::newRow("no auth service") << false << false << false << false;
    }
    void continuationNeedsSignInWhenStartedSignedIn()
    {
        QFETCH(bool, hasAuth);
        QFETCH(bool, loggedIn);
        QFETCH(bool, guest);
        QFETCH(bool, fetches);
        Rig rig;
        rig.mixQueue(3);
        // With this set, a continuation needs an auth service that is logged in and not in guest
        // mode. The other three rows make no request.
        rig.player.setMixContinuationRequiresAuth(true);
        rig.auth.loggedIn = loggedIn;
        rig.auth.guest = guest;
        if (!hasAuth)
            rig.player.setAuthService(nullptr);
        auto check = spawn(rig.player.runMixContinuation());
        rig.settle();
        QCOMPARE(rig.client.calls.size(), fetches ? 1 : 0);
        // An empty page still moves the token to t2, while a refused continuation keeps t1.
        if (fetches)
            rig.client.answer(0, {}, QStringLiteral("t2"));
        waitFor(check);
        QCOMPARE(rig.player.mixContinuationToken(), std::optional<QString>(fetches ? "t2" : "t1"));

        // Without the sign-in requirement the state does not matter.
        Rig open;
        open.mixQueue(3);
        open.auth.loggedIn = false;
        auto any = spawn(open.player.runMixContinuation());
        open.untilCalls(1);
        open.client.answer(0, {});
        waitFor(any);
    }

    void failedOrStalePageKeepsToken_data()
    {
        QTest::addColumn<bool>("editDuring");
        QTest::newRow("failed") << false;
        QTest::newRow("edited during fetch") << true;
    }
    void failedOrStalePageKeepsToken()
    {
        QFETCH(bool, editDuring);
        Rig rig;
        rig.mixQueue(3);
        auto first = spawn(rig.player.runMixContinuation());
        rig.untilCalls(1);
        if (editDuring) {
            // Moving the last song up one place gives m0, m2, m1. The songs are the same, but the
            // changed order alone is enough to make the open page stale.
            QList<QueueEntry> reordered = rig.player.queueEntries();
            reordered.move(2, 1);
            rig.player.setQueue(reordered);
            rig.client.answer(0, songs({"n"}), QStringLiteral("t2"));
        } else {
            rig.client.fail(0);
        }
        waitFor(first);
        QCOMPARE(rig.player.mixContinuationToken(), std::optional<QString>("t1"));
        QCOMPARE(rig.player.queueEntries().size(), 3);
        if (editDuring)
            QVERIFY(rig.log.contains("Discarding stale or cancelled mix continuation", QtInfoMsg));
        else
            QVERIFY(rig.log.contains("Failed to fetch more mix songs: offline", QtCriticalMsg));
        // A failed or discarded page must not end the mix, so the retry asks for t1 again and its
        // song brings the queue from 3 to 4.
        auto again = spawn(rig.player.runMixContinuation());
        rig.untilCalls(2);
        QCOMPARE(rig.client.calls.at(1)->argument, QStringLiteral("t1"));
        rig.client.answer(1, songs({"n"}));
        waitFor(again);
        QCOMPARE(rig.player.queueEntries().size(), 4);
    }

    void maintenanceContextKeepsMaintenance_data()
    {
        QTest::addColumn<bool>("inMaintenance");
        QTest::newRow("outside") << false;
        QTest::newRow("maintenance") << true;
    }
    void maintenanceContextKeepsMaintenance()
    {
        QFETCH(bool, inMaintenance);
        Rig rig;
        rig.mixQueue(3);
        // The empty second argument means no acceptance callback is supplied; only the context
        // differs between the two rows.
        auto check = spawn(rig.player.runMixContinuation(
            std::nullopt, {},
            inMaintenance ? NativeQueueMaintenanceContext::applyingQueueMutation
                          : NativeQueueMaintenanceContext::outside));
        rig.untilCalls(1);
        // Read while the request is open, so the comparison below covers only the effect of
        // applying the page.
        const qint64 maintenance = rig.player.nativeQueueMaintenanceGeneration();
        rig.client.answer(0, songs({"n"}));
        waitFor(check);
        QCOMPARE(rig.player.queueEntries().size(), 4);
        // Inside maintenance the generation must stay the same, outside it must change. The save
        // follows the same split: without sync inside, with sync outside.
        QCOMPARE(rig.player.nativeQueueMaintenanceGeneration() == maintenance, inMaintenance);
        QCOMPARE(rig.player.seamCalls.filter("saveQueueForPersistence"),
                 QStringList{inMaintenance ? "saveQueueForPersistence(nosync)" : "saveQueueForPersistence(sync)"});
        // The mutation marker must be off again once the task is done, in both rows.
        QVERIFY(!PlayerService::isApplyingQueueMutation());
    }

    void mixStartPlaysShuffledPage()
    {
        Rig rig;
        int draws = 0;
        // Draws count 1, 2, 3 and so on, reduced by the bound, so a first draw with bound 4 gives
        // 1. The shuffle is therefore the same in every run, and the order check below cannot fail
        // by chance.
        rig.player.shuffleRandom = [&draws](quint32 bound) { return quint32(++draws) % bound; };
        auto start = spawn(rig.player.playWithMix("RDmix", QStringLiteral("a")));
        rig.untilCalls(1);
        QCOMPARE(rig.client.callNames(), QStringList{"mix(RDmix,a)"});
        rig.client.answer(0, songs({"a", "b", "c", "d"}), QStringLiteral("t1"));
        waitFor(start);
        QCOMPARE(videoIds(rig.player.queueEntries()).size(), 4);
        QVERIFY(videoIds(rig.player.queueEntries()) != QStringList({"a", "b", "c", "d"}));
        QCOMPARE(rig.player.currentIndex(), 0);
        // After the shuffle, the active entry must be whichever song landed first, not the first
        // song of the answered page.
        QCOMPARE(rig.player.activePlaybackQueueEntryID(), std::optional<QUuid>(rig.player.queueEntryIDs().first()));
        QCOMPARE(rig.player.mixContinuationToken(), std::optional<QString>("t1"));
        // The mix was started signed in, so its later pages require sign-in too.
        QVERIFY(rig.player.mixContinuationRequiresAuth());
        QCOMPARE(rig.player.queueUndoHistory().size(), 1);
        QVERIFY(rig.log.contains("Mix queue loaded with 4 songs, hasContinuation: true", QtInfoMsg));
    }

    void mixStartFailures_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<int>("type");
        QTest::newRow("failed") << "fail" << "Failed to fetch mix queue: offline" << int(QtCriticalMsg);
        QTest::newRow("empty") << "empty" << "Mix queue returned empty" << int(QtCriticalMsg);
        QTest::newRow("stale") << "stale" << "Discarding stale mix playback request after playback boundary"
                               << int(QtInfoMsg);
        // An empty text means that nothing may be logged, so the type of this row is never read.
        QTest::newRow("failed and stale") << "failstale" << "" << 0;
    }
    void mixStartFailures()
    {
        QFETCH(QString, how);
        QFETCH(QString, logged);
        QFETCH(int, type);
        Rig rig;
        rig.player.setQueue(entries({"old"}));
        auto start = spawn(rig.player.playWithMix("RDmix", std::nullopt));
        rig.untilCalls(1);
        // Matches both "stale" and "failstale". Beginning another playback selection while the
        // request is open makes the mix request outdated.
        if (how.contains("stale"))
            rig.player.beginPendingPlaybackSelectionRequest();
        // Cleared after that step, so the checks below see only messages caused by the answer or
        // failure.
        rig.log.clear();
        if (how.startsWith("fail"))
            rig.client.fail(0);
        else
            rig.client.answer(0, how == "empty" ? QList<Song>() : songs({"a"}), QStringLiteral("t"));
        waitFor(start);
        // In all four rows the old queue survives and no token is stored, even where the answer
        // carried one.
        QCOMPARE(videoIds(rig.player.queueEntries()), QStringList{"old"});
        QVERIFY(!rig.player.mixContinuationToken());
        // Once the request is outdated its failure no longer concerns the user's playback, so
        // neither the error nor the discard message may appear.
        if (logged.isEmpty())
            QVERIFY(!rig.log.contains("mix", QtCriticalMsg) && !rig.log.contains("Discarding"));
        else
            QVERIFY(rig.log.contains(logged, type));
    }
};

} // namespace mixtest

QTEST_GUILESS_MAIN(mixtest::TestPlayerMix)
#include "tst_playermix.moc"
