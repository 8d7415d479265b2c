/*
 * Drives LibraryMutationActions through its save, remove, delete and subscribe calls and checks
 * the order of requests, what the view model shows, and what ends up cancelled, logged or rolled
 * back. A test spawns an action, settles the manual clock so the request is recorded, answers that
 * request by its index, then settles or advances again before checking. Time moves only when a
 * test advances it, so the delays before a refresh can be checked to the millisecond. The fake
 * client, cache, broadcaster and actions share one fixture, and small fakes take the place of the
 * sidebar pins and the playlist page.
 */
#include "FakeLibraryClient.h"

#include "support/LogCapture.h"
#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "models/library/LibraryContentIdentity.h"
#include "services/api/APICache.h"
#include "services/library/LibraryMutationActions.h"
#include "services/library/LibraryMutationBroadcaster.h"
#include "services/library/LibraryViewModel.h"

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>

using namespace tamro;
using namespace tamro::test;
using namespace std::chrono_literals;
using LibraryContentParser::LibraryContent;

namespace {

Playlist playlist(const QString &id)
{
    Playlist p;
    p.id = id;
    p.title = id;
    return p;
}

// Everything one test needs, built fresh.
struct Fixture
{
    // Declaration order matters here: members are built top to bottom, and the client, cache and
    // actions are constructed from the clock, the actions from the broadcaster and cache as well.
    // Destruction runs in reverse, so the actions go before what they were given.
    ManualClock clock;
    FakeLibraryClient client{clock};
    APICache cache{clock};
    LibraryMutationBroadcaster broadcaster;
    LibraryMutationActions actions{broadcaster, cache, clock};

    // Runs work that is due now without moving time. Calls answered by autoFinish need this too,
    // because they end after a zero-length sleep on this clock.
    void settle() { clock.advance(0ms); }
    // Finishes every call still open, in order, until none is left.
    void finishAll()
    {
        // Finishing one call can lead to another, such as the refresh after a write, so the sweep
        // repeats. The cap of 20 rounds ends the loop if an action keeps sending requests, and the
        // test then fails on its checks instead of hanging.
        for (int round = 0; round < 20 && client.unfinished() > 0; ++round) {
            for (qsizetype i = 0; i < client.calls.size(); ++i) {
                if (!client.calls[i].finished())
                    client.finish(i);
            }
            settle();
        }
    }
};

// False covers both a normal end and any other error, so tests that must know the task is over
// check isFinished as well.
bool endedWithCancellation(const TaskHandle<void> &handle)
{
    try {
        waitFor(handle, 0);
    } catch (const CancellationError &) {
        return true;
    } catch (...) {
    }
    return false;
}

// Holds pins in a plain list and compares them by playlist key, so one removal takes out each id
// form of the same playlist.
class FakePins : public SidebarPinsPort
{
public:
    // The first and last pins are two id forms of one playlist with an unrelated pin between them,
    // so a restore has to get both the spelling and the position right.
    QStringList pins{QStringLiteral("VLPLd"), QStringLiteral("PLother"), QStringLiteral("PLd")};
    QList<RemovedPin> removePlaylistPins(const QString &id, bool) override
    {
        QList<RemovedPin> removed;
        // Indexes are noted before anything is removed, so they refer to the original list and
        // come out in ascending order, which restore depends on.
        for (qsizetype i = 0; i < pins.size(); ++i) {
            if (LibraryContentIdentity::playlistKey(pins[i]) == LibraryContentIdentity::playlistKey(id))
                removed.append({pins[i], i});
        }
        pins.removeIf([&](const QString &p) {
            return LibraryContentIdentity::playlistKey(p) == LibraryContentIdentity::playlistKey(id);
        });
        return removed;
    }
    void commitPlaylistPinRemoval(const QList<RemovedPin> &) override { ++commits; }
    void restore(const QList<RemovedPin> &removed) override
    {
        // Works because the indexes ascend. With only PLother left, VLPLd goes back at 0, which
        // makes index 2 the end of the list for PLd. In the opposite order, index 2 would be past
        // the end of a one-item list.
        for (const RemovedPin &pin : removed)
            pins.insert(pin.index, pin.item.toString());
    }
    int commits = 0;
};

// A page that allows one track removal at a time: after a successful begin, further ones get
// nullopt until the removal is confirmed or rolled back.
class FakePage : public PlaylistTrackRemovalPort
{
public:
    QStringList rows{QStringLiteral("s1"), QStringLiteral("s2")};
    bool removing = false;
    QString playlistId() const override { return QStringLiteral("PLpage"); }
    std::optional<PlaylistTrackRemovalSnapshot> beginOptimisticTrackRemoval(const QString &setVideoId) override
    {
        // An unknown id gives -1 and is refused in the same way as a second removal, leaving the
        // rows untouched.
        const qsizetype index = rows.indexOf(setVideoId);
        if (removing || index < 0)
            return std::nullopt;
        removing = true;
        rows.removeAt(index);
        PlaylistTrackRemovalSnapshot snapshot;
        snapshot.song.playlistSetVideoId = setVideoId;
        snapshot.index = index;
        return snapshot;
    }
    void confirmTrackRemoval(const PlaylistTrackRemovalSnapshot &) override { removing = false; }
    // The snapshot is taken by value, so the coroutine frame owns it however long the caller's
    // copy lives.
    Task<void> rollbackTrackRemoval(PlaylistTrackRemovalSnapshot snapshot) override
    {
        rows.insert(snapshot.index, *snapshot.song.playlistSetVideoId);
        removing = false;
        co_return;
    }
};

} // namespace

// Each test builds its own Fixture, so recorded calls, clock time and boundary depth do not carry
// over from one to the next.
class TestLibraryMutationActions : public QObject
{
    Q_OBJECT

private slots:
    // Several tests look for log lines, so the debug output of the tamro categories is switched on
    // before the first of them runs.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=true")); }

    // VLPLc and PLc name the same playlist, so the removal must queue behind the save although the
    // ids differ as strings.
    void saveThenRemoveUnderOtherIdFormRunAsOneChain()
    {
        Fixture f;
        LibraryViewModel vm(f.client, &f.broadcaster);
        auto save = spawn(f.actions.addPlaylistToLibrary(playlist(QStringLiteral("VLPLc")), f.client, &vm));
        auto remove = spawn(f.actions.removePlaylistFromLibrary(playlist(QStringLiteral("PLc")), f.client, &vm));
        f.settle();
        // Asked with the other form than the save used; the last pending check below swaps to the
        // prefixed one.
        QVERIFY(f.actions.isPlaylistMutationPending(QStringLiteral("PLc")));
        QCOMPARE(f.client.names(), QStringList{"subscribeToPlaylist"});
        f.client.finish(0);
        f.settle();
        // The playlist is shown once the write is accepted, before any refresh has been sent.
        QVERIFY(LibraryContentIdentity::containsPlaylist(QStringLiteral("PLc"), vm.libraryPlaylistIds()));
        f.clock.advance(500ms);
        // The save refreshes its view model; the removal still waits.
        QCOMPARE(f.client.names(), (QStringList{"subscribeToPlaylist", "getLibraryContent"}));
        // Ends the save's refresh, which frees the removal to send its own write, and a later
        // round answers that write too. The removal then has its own 500 ms wait before
        // refreshing, hence the second advance.
        f.finishAll();
        f.clock.advance(500ms);
        f.finishAll();
        QVERIFY(save.isFinished() && remove.isFinished());
        QCOMPARE(f.client.names(), (QStringList{"subscribeToPlaylist", "getLibraryContent", "unsubscribeFromPlaylist",
                                                "getLibraryContent"}));
        QVERIFY(!f.actions.isPlaylistMutationPending(QStringLiteral("VLPLc")));
        QVERIFY(vm.libraryPlaylistIds().isEmpty());
    }

    // The write has been accepted and the save is waiting out its 500 ms delay when the boundary
    // opens. The task must end as cancelled, with no success line and no refresh outcome.
    void boundaryDuringReconciliationSleepCancelsQuietly()
    {
        Fixture f;
        LibraryViewModel vm(f.client, &f.broadcaster);
        LogCapture log;
        QSignalSpy invalidations(&f.actions, &LibraryMutationActions::responseCachesInvalidated);
        auto save = spawn(f.actions.addPlaylistToLibrary(playlist(QStringLiteral("PLb")), f.client, &vm));
        f.settle();
        f.client.finish(0);
        f.settle();
        f.actions.beginAccountBoundary();
        f.clock.advance(500ms);
        f.settle();
        QVERIFY(endedWithCancellation(save));
        QVERIFY(!log.contains(QStringLiteral("Added playlist to library")));
        // Only the signal that follows the write is seen. A save that runs to its end gives two,
        // as playlistSaveAmplification checks.
        QCOMPARE(invalidations.count(), 1);
        // The service did accept the save, so the cancellation does not take the playlist out of
        // the view model again.
        QVERIFY(vm.libraryPlaylistIds().contains(QStringLiteral("PLb")));
        f.actions.endAccountBoundary();
        f.settle();
        QVERIFY(!f.actions.hasAccountBoundaryDrainTask());
    }

    // A boundary that has already closed still has a drain, which must outlast the slowest write
    // begun before it.
    void drainWaitsForEveryWrite()
    {
        Fixture f;
        LibraryViewModel vm(f.client, &f.broadcaster);
        Artist artist;
        artist.id = QStringLiteral("UCart");
        artist.name = QStringLiteral("Art");
        // An artist reconciliation first, so the drain has one to wait for.
        auto subscribe = spawn(f.actions.subscribeToArtist(artist, artist.id, f.client, &vm));
        f.settle();
        f.client.finish(0);
        f.settle();
        QVERIFY(subscribe.isFinished());
        QCOMPARE(f.actions.artistReconciliationCount(), 1);
        f.clock.advance(2s); // the reconciliation now waits for its refresh
        QCOMPARE(f.client.names().last(), QStringLiteral("getLibraryContent"));
        // Three writes whose replies are already on their way.
        f.client.cancellable = false;
        // The client reads its cancellable flag when a call is recorded, so the refresh already
        // open still reacts to cancellation while these three writes do not.
        auto podcast = spawn(f.actions.subscribeToPodcast(PodcastShow{QStringLiteral("MPSPPLx")}, f.client, &vm));
        auto album = spawn(
            f.actions.addAlbumToLibrary(Album{QStringLiteral("MPREa")}, QStringLiteral("OLAKa"), f.client, &vm));
        auto song = spawn(f.actions.addSongToPlaylist(Song{}, AddToPlaylistOption{QStringLiteral("PLs")}, f.client));
        f.settle();
        // The artist's refresh and the three writes.
        QCOMPARE(f.client.unfinished(), 4);
        f.actions.beginAccountBoundary();
        f.actions.endAccountBoundary();
        auto drained = spawn(f.actions.awaitAccountBoundaryDrain());
        f.settle();
        // The reconciliation's refresh ended with its cancellation; the
        // writes have not, so neither has the drain, and writes are refused.
        QCOMPARE(f.client.unfinished(), 3);
        QVERIFY(!drained.isFinished());
        QVERIFY(!f.actions.isAccountBoundaryCurrent(f.actions.accountBoundaryGeneration()));
        // The artist write and its refresh, at indexes 0 and 1, are finished, so the loop answers
        // 2, 3 and 4 one by one. The drain must still be open before each answer and be done only
        // after the last.
        for (qsizetype i = 0; i < f.client.calls.size(); ++i) {
            if (f.client.calls[i].finished())
                continue;
            QVERIFY(!drained.isFinished());
            f.client.finish(i);
            f.settle();
        }
        QVERIFY(drained.isFinished());
        // The service accepted these writes, yet their callers see a cancellation, because the
        // account boundary was crossed while they ran.
        QVERIFY(endedWithCancellation(podcast));
        QVERIFY(endedWithCancellation(album));
        QVERIFY(song.isFinished());
        QCOMPARE(f.actions.artistReconciliationCount(), 0);
        QVERIFY(f.actions.isAccountBoundaryCurrent(f.actions.accountBoundaryGeneration()));
        // Still the one refresh from before the boundary: none of the late answers starts another.
        QCOMPARE(f.client.count("getLibraryContent"), 1);
    }

    // Boundaries nest by count. After two begins and one end the depth is 1, so a new write is
    // refused until the second end.
    void fenceCounters()
    {
        Fixture f;
        f.actions.beginAccountBoundary();
        f.actions.beginAccountBoundary();
        f.actions.endAccountBoundary();
        auto refused = spawn(f.actions.subscribeToPodcast(PodcastShow{QStringLiteral("MPSPPLx")}, f.client, nullptr));
        f.settle();
        QVERIFY(endedWithCancellation(refused));
        f.actions.endAccountBoundary();
        QVERIFY(f.actions.isAccountBoundaryCurrent(f.actions.accountBoundaryGeneration()));
        // An unmatched end keeps the depth at 0 and says so.
        {
            LogCapture log;
            f.actions.endAccountBoundary();
            QCOMPARE(f.actions.accountBoundaryDepth(), 0);
            QVERIFY(log.contains(QStringLiteral("without a matching begin")));
        }
        QVERIFY(f.actions.isAccountBoundaryCurrent(f.actions.accountBoundaryGeneration()));
    }

    // Apart from the first two rows, each row expects -2: an event during the write hides both the
    // value and the service error behind a cancellation.
    void trackedWriteWithValue_data()
    {
        QTest::addColumn<bool>("fails");
        // What happens while the write runs: "", "boundary" (one opens and
        // stays open), "drain" (one opens and closes; its drain still
        // waits), "generation" (pending writes invalidated) or "cancel" (the
        // caller's task is cancelled).
        QTest::addColumn<QString>("event");
        QTest::addColumn<int>("expected"); // value, -1 service error, -2 cancellation
        QTest::newRow("value") << false << QString() << 7;
        QTest::newRow("service error") << true << QString() << -1;
        QTest::newRow("service error after a boundary") << true << QStringLiteral("boundary") << -2;
        QTest::newRow("value after a boundary") << false << QStringLiteral("boundary") << -2;
        QTest::newRow("value while a drain runs") << false << QStringLiteral("drain") << -2;
        QTest::newRow("service error while a drain runs") << true << QStringLiteral("drain") << -2;
        QTest::newRow("value after the generation moved") << false << QStringLiteral("generation") << -2;
        QTest::newRow("service error after the generation moved") << true << QStringLiteral("generation") << -2;
        QTest::newRow("value after the caller cancelled") << false << QStringLiteral("cancel") << -2;
        QTest::newRow("service error after the caller cancelled") << true << QStringLiteral("cancel") << -2;
    }
    void trackedWriteWithValue()
    {
        QFETCH(bool, fails);
        QFETCH(QString, event);
        QFETCH(int, expected);
        Fixture f;
        // With cancellation ignored, the call ends only with the answer given below. A -2
        // therefore comes from the tracking around the write and not from the client.
        f.client.cancellable = false;
        FakeLibraryClient *client = &f.client;
        // The lambda is itself a coroutine, so its capture lives in the closure object and not in
        // the coroutine frame. A plain pointer is captured because the fixture outlives the run.
        auto run = spawn(f.actions.withAccountBoundaryTracking<int>([client]() -> Task<int> {
            Task<void> call = client->subscribeToPlaylist(QStringLiteral("PLcreated"));
            co_await call;
            co_return 7;
        }));
        f.settle();
        if (event == u"boundary") {
            f.actions.beginAccountBoundary();
        } else if (event == u"drain") {
            f.actions.beginAccountBoundary();
            f.actions.endAccountBoundary();
            // This sets the case apart from the one before it: the depth is back to 0, and only
            // the unfinished drain marks the write as stale.
            QCOMPARE(f.actions.accountBoundaryDepth(), 0);
            QVERIFY(f.actions.hasAccountBoundaryDrainTask());
        } else if (event == u"generation") {
            f.actions.invalidateAllPendingMutations();
        } else if (event == u"cancel") {
            run.cancel();
        }
        if (fails)
            f.client.fail(0);
        else
            f.client.finish(0);
        f.settle();
        QVERIFY(run.isFinished());
        int got = 0;
        try {
            // CancellationError is caught first, so it counts as -2 even if it also matches Error.
            // For "service error after a boundary" the client throws Error, yet -2 must arrive
            // here.
            got = waitFor(run, 0);
        } catch (const CancellationError &) {
            got = -2;
        } catch (const Error &) {
            got = -1;
        }
        QCOMPARE(got, expected);
    }

    // The second action waits for the first and has sent nothing when the pending mutations are
    // invalidated. Both end as cancelled, and the unsubscribe request is never made.
    void cancelAllWhileWaitingForPredecessorSendsNothing()
    {
        Fixture f;
        auto first = spawn(f.actions.addPlaylistToLibrary(playlist(QStringLiteral("PLq")), f.client, nullptr));
        auto second = spawn(f.actions.removePlaylistFromLibrary(playlist(QStringLiteral("PLq")), f.client, nullptr));
        f.settle();
        f.actions.invalidateAllPendingMutations();
        f.settle();
        QVERIFY(endedWithCancellation(first));
        QVERIFY(endedWithCancellation(second));
        QCOMPARE(f.client.names(), QStringList{"subscribeToPlaylist"});
        QVERIFY(!f.actions.isPlaylistMutationPending(QStringLiteral("PLq")));
    }

    // Two deletions of one playlist under the same owner share a single service call, its failure
    // and its rollback, even when their ids are written differently.
    void deletionJoinsByKeyAndRestoresOnRefusal()
    {
        Fixture f;
        FakePins pins;
        f.actions.setSidebarPins(&pins);
        LibraryViewModel vm(f.client, &f.broadcaster);
        vm.addToLibrary(playlist(QStringLiteral("PLd")));
        LogCapture log;
        const MusicAccountMutationOwner owner{QStringLiteral("acct"), 1};
        auto first = spawn(f.actions.deletePlaylist(playlist(QStringLiteral("VLPLd")), f.client, &vm, owner, {}));
        auto joined = spawn(f.actions.deletePlaylist(playlist(QStringLiteral("PLd")), f.client, &vm, owner, {}));
        f.settle();
        QCOMPARE(f.client.count("deletePlaylist"), 1);
        QCOMPARE(pins.pins, QStringList{"PLother"});
        QVERIFY(vm.libraryPlaylistIds().isEmpty());
        // One refusal ends both callers and brings back the pins and the library entry, but is
        // logged once.
        f.client.fail(0);
        f.settle();
        QVERIFY(first.isFinished() && joined.isFinished());
        QVERIFY(!endedWithCancellation(first) && !endedWithCancellation(joined));
        QCOMPARE(pins.pins, (QStringList{"VLPLd", "PLother", "PLd"}));
        QVERIFY(LibraryContentIdentity::containsPlaylist(QStringLiteral("PLd"), vm.libraryPlaylistIds()));
        QCOMPARE(log.matching(QStringLiteral("Failed to delete playlist")).size(), 1);
        // Another owner (or none) is another deletion.
        auto mine = spawn(f.actions.deletePlaylist(playlist(QStringLiteral("PLd")), f.client, &vm, owner, {}));
        auto unowned = spawn(f.actions.deletePlaylist(playlist(QStringLiteral("PLd")), f.client, &vm, std::nullopt, {}));
        f.settle();
        QCOMPARE(f.client.count("deletePlaylist"), 3);
        // Index 0 was the shared deletion, so the two separate ones are at 1 and 2.
        f.client.fail(1);
        f.client.fail(2);
        f.settle();
        QVERIFY(mine.isFinished() && unowned.isFinished());
    }

    // The deletion belongs to the actions and not to the task that asked for it: cancelling the
    // caller leaves the request open, while an account boundary cancels it.
    void deletionOutlivesItsCallerAndIsQuietAfterBoundary()
    {
        Fixture f;
        FakePins pins;
        f.actions.setSidebarPins(&pins);
        LibraryViewModel vm(f.client, &f.broadcaster);
        vm.addToLibrary(playlist(QStringLiteral("PLd")));
        LogCapture log;
        auto caller = spawn(f.actions.deletePlaylist(playlist(QStringLiteral("PLd")), f.client, &vm, std::nullopt, {}));
        f.settle();
        caller.cancel();
        f.settle();
        QVERIFY(!f.client.calls[0].finished());
        f.actions.beginAccountBoundary();
        f.settle();
        // The boundary's cancellation reaches the call: restored, no log.
        QVERIFY(endedWithCancellation(caller));
        QCOMPARE(pins.pins.size(), 3);
        QVERIFY(LibraryContentIdentity::containsPlaylist(QStringLiteral("PLd"), vm.libraryPlaylistIds()));
        QVERIFY(!log.contains(QStringLiteral("Failed to delete playlist")));
        f.actions.endAccountBoundary();
    }

    // The reconciliation refreshes 2 s after the subscription and again 3 s later. Each pair of
    // advances checks both sides of a limit: none at 1999 ms, one at 2000 ms, still one at 4999
    // ms, two at 5000 ms.
    void artistAttemptsAndReassertion()
    {
        Fixture f;
        // Refreshes are answered with the client's library, which stays empty here, so the service
        // never lists the new artist.
        f.client.autoFinish = true;
        LibraryViewModel vm(f.client, &f.broadcaster);
        Artist artist;
        artist.id = QStringLiteral("MPLAUCr");
        artist.name = QStringLiteral("R");
        LogCapture log;
        auto subscribe = spawn(f.actions.subscribeToArtist(artist, QStringLiteral("UCr"), f.client, &vm));
        f.settle();
        QVERIFY(subscribe.isFinished());
        // The artist is shown under the channel id passed to the call and not only under the
        // prefixed id of the Artist value.
        QVERIFY(vm.libraryArtistIds().contains(QStringLiteral("UCr")));
        f.clock.advance(1999ms);
        QCOMPARE(f.client.count("getLibraryContent"), 0);
        f.clock.advance(1ms);
        QCOMPARE(f.client.count("getLibraryContent"), 1);
        f.clock.advance(2999ms);
        QCOMPARE(f.client.count("getLibraryContent"), 1);
        f.clock.advance(1ms);
        QCOMPARE(f.client.count("getLibraryContent"), 2);
        f.settle();
        // Neither refresh listed it: still shown, the waiting line twice.
        QVERIFY(vm.libraryArtistIds().contains(QStringLiteral("UCr")));
        QCOMPARE(log.matching(QStringLiteral("still waiting on backend propagation")).size(), 2);
        QCOMPARE(f.actions.artistReconciliationCount(), 0);
    }

    // Subscribing twice to one artist replaces the first reconciliation. The count stays at 1, and
    // the replaced one must not take its successor's entry with it when it ends.
    void newestArtistReconciliationKeepsItsEntry()
    {
        Fixture f;
        f.client.autoFinish = true;
        LibraryViewModel vm(f.client, &f.broadcaster);
        Artist artist;
        artist.id = QStringLiteral("UCn");
        artist.name = QStringLiteral("N");
        auto a = spawn(f.actions.subscribeToArtist(artist, artist.id, f.client, &vm));
        f.settle();
        const auto firstId = f.actions.latestArtistReconciliationID(artist.id);
        auto b = spawn(f.actions.subscribeToArtist(artist, artist.id, f.client, &vm));
        f.settle();
        const auto secondId = f.actions.latestArtistReconciliationID(artist.id);
        QVERIFY(firstId && secondId && firstId != secondId);
        QCOMPARE(f.actions.artistReconciliationCount(), 1);
        QCOMPARE(f.actions.latestArtistReconciliationID(artist.id), secondId);
    }

    // Rolling back is right only while the view model is still in the scope where the change was
    // made.
    void artistRollbackFollowsScopeGeneration()
    {
        Fixture f;
        LibraryViewModel vm(f.client, &f.broadcaster);
        Artist artist;
        artist.id = QStringLiteral("UCx");
        artist.name = QStringLiteral("X");
        // A refusal rolls back and is rethrown.
        auto refused = spawn(f.actions.subscribeToArtist(artist, artist.id, f.client, &vm));
        f.settle();
        f.client.fail(0);
        f.settle();
        QVERIFY(refused.isFinished() && !endedWithCancellation(refused));
        QVERIFY(vm.libraryArtistIds().isEmpty());
        // A cancellation after a scope reset leaves the new scope alone.
        auto cancelled = spawn(f.actions.subscribeToArtist(artist, artist.id, f.client, &vm));
        f.settle();
        // The scope changes while the subscription is open, and the new scope then gains the same
        // artist id by itself. A rollback that ignored the change would remove that entry.
        vm.activateAccountScope(QStringLiteral("other"), false);
        vm.addToLibrarySet(QStringLiteral("UCx"));
        cancelled.cancel();
        f.settle();
        QVERIFY(endedWithCancellation(cancelled));
        QVERIFY(vm.libraryArtistIds().contains(QStringLiteral("UCx")));
    }

    // The two albums have different ids but the same target, so the removal waits for the add to
    // finish, refresh included.
    void albumsShareOneQueuePerTarget()
    {
        Fixture f;
        f.client.autoFinish = true;
        LibraryViewModel vm(f.client, &f.broadcaster);
        // The 0ms argument takes away the wait before the refresh, so settling is enough and the
        // clock never has to advance.
        auto add = spawn(f.actions.addAlbumToLibrary(Album{QStringLiteral("MPREa")}, QStringLiteral("OLAKt"), f.client,
                                                     &vm, 0ms));
        auto remove = spawn(f.actions.removeAlbumFromLibrary(Album{QStringLiteral("MPREb")}, QStringLiteral("OLAKt"),
                                                             f.client, &vm, 0ms));
        // Each automatic answer takes a hop through the clock and the four calls run one after
        // another, so a single settle may not reach the end.
        for (int i = 0; i < 10; ++i)
            f.settle();
        QVERIFY(add.isFinished() && remove.isFinished());
        QCOMPARE(f.client.names(), (QStringList{"subscribeToPlaylist", "getLibraryContent", "unsubscribeFromPlaylist",
                                                "getLibraryContent"}));
        // Presence is by id or by target, so the removal hid album a too.
        QVERIFY(!vm.isInLibrary(QStringLiteral("MPREa"), QStringLiteral("OLAKt")));
    }

    void podcastWithoutViewModelNeitherSleepsNorRefreshes()
    {
        Fixture f;
        f.client.autoFinish = true;
        LogCapture log;
        QSignalSpy invalidations(&f.actions, &LibraryMutationActions::responseCachesInvalidated);
        PodcastShow show{QStringLiteral("MPSPPLp"), QStringLiteral("Show")};
        auto run = spawn(f.actions.unsubscribeFromPodcast(show, f.client, nullptr));
        f.settle();
        QVERIFY(run.isFinished());
        QCOMPARE(f.client.names(), QStringList{"unsubscribeFromPodcast"});
        QCOMPARE(invalidations.count(), 1);
        QVERIFY(log.contains(QStringLiteral("libraryViewModel is nil")));
        QVERIFY(log.contains(QStringLiteral("Unsubscribed from podcast: Show")));
        // A sleeper left on the clock would mean that a delayed refresh had been scheduled
        // although there is no view model to refresh.
        QCOMPARE(f.clock.pendingSleepers(), 0);
    }

    // Rows give what the page should show at the end. It loses s1 only if the service accepted the
    // removal; a boundary silences haptics, logging and cache invalidation in both stale cases.
    void songRemovalOutcomes_data()
    {
        QTest::addColumn<bool>("hasSetVideoId");
        QTest::addColumn<int>("outcome"); // 0 accepted, 1 refused, 2 boundary before answer, 3 boundary after accepting
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("haptic");
        QTest::addColumn<int>("invalidations");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("missing setVideoId") << false << 0 << QStringList{"s1", "s2"} << "error" << 0
                                            << "missing setVideoId";
        QTest::newRow("accepted") << true << 0 << QStringList{"s2"} << "success" << 1 << "Removed song";
        QTest::newRow("refused") << true << 1 << QStringList{"s1", "s2"} << "error" << 0
                                 << "Failed to remove song from playlist";
        QTest::newRow("stale before acceptance") << true << 2 << QStringList{"s1", "s2"} << QString() << 0 << QString();
        QTest::newRow("stale after acceptance") << true << 3 << QStringList{"s2"} << QString() << 0 << QString();
    }
    void songRemovalOutcomes()
    {
        QFETCH(bool, hasSetVideoId);
        QFETCH(int, outcome);
        QFETCH(QStringList, rows);
        QFETCH(QString, haptic);
        QFETCH(int, invalidations);
        QFETCH(QString, logLine);
        Fixture f;
        FakePage page;
        LogCapture log;
        QSignalSpy cleared(&f.actions, &LibraryMutationActions::responseCachesInvalidated);
        Song song;
        song.videoId = QStringLiteral("v1");
        song.title = QStringLiteral("Song");
        if (hasSetVideoId)
            song.playlistSetVideoId = QStringLiteral("s1");
        auto run = spawn(f.actions.removeSongFromPlaylist(song, page, f.client));
        f.settle();
        if (hasSetVideoId) {
            // The playlist id comes from the page, since the song carries only its video id and
            // its entry id.
            QCOMPARE(f.client.calls.first().args, (QStringList{"v1", "s1", "PLpage"}));
            if (outcome == 2) {
                f.actions.beginAccountBoundary();
                f.settle();
            } else if (outcome == 3) {
                // There is no settle between the answer and the boundary, so the removal finds the
                // boundary open when it handles an accepted answer. The row stays removed, but
                // nothing is invalidated.
                f.client.finish(0);
                f.actions.beginAccountBoundary();
                f.settle();
            } else if (outcome == 1) {
                f.client.fail(0);
            } else {
                f.client.finish(0);
            }
            f.settle();
        }
        QVERIFY(run.isFinished());
        // Unlike the playlist and podcast writes, a song removal cut off by a boundary ends
        // normally instead of passing on a cancellation.
        QVERIFY(!endedWithCancellation(run));
        QCOMPARE(page.rows, rows);
        // Feedback may be enabled or disabled where the test runs, and each case logs its own
        // line. Counting both kinds together lets the check hold either way.
        const QStringList hapticLines = log.matching(QStringLiteral("Performing haptic feedback"));
        const QStringList skipped = log.matching(QStringLiteral("Haptic feedback disabled"));
        const QStringList played = hapticLines + skipped;
        if (haptic.isEmpty())
            QVERIFY(played.isEmpty());
        else
            QVERIFY(played.size() == 1 && played.first().endsWith(haptic));
        QCOMPARE(cleared.count(), invalidations);
        if (logLine.isEmpty()) {
            QVERIFY(!log.contains(QStringLiteral("Failed")) && !log.contains(QStringLiteral("Removed song")));
        } else {
            QCOMPARE(log.matching(logLine).size(), 1);
        }
    }

    // The user leaves the page while the service call runs: the answer
    // touches no page, and the rest of the outcome still happens.
    void songRemovalOutlivesItsPage_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("invalidations");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("accepted") << true << 1 << "Removed song";
        QTest::newRow("refused") << false << 0 << "Failed to remove song from playlist";
    }
    void songRemovalOutlivesItsPage()
    {
        QFETCH(bool, accepted);
        QFETCH(int, invalidations);
        QFETCH(QString, logLine);
        Fixture f;
        // Held by pointer so that the page can be destroyed while the removal, which was given a
        // reference to it, is still waiting.
        auto page = std::make_unique<FakePage>();
        LogCapture log;
        QSignalSpy cleared(&f.actions, &LibraryMutationActions::responseCachesInvalidated);
        Song song;
        song.videoId = QStringLiteral("v1");
        song.title = QStringLiteral("Song");
        song.playlistSetVideoId = QStringLiteral("s1");
        auto run = spawn(f.actions.removeSongFromPlaylist(song, *page, f.client));
        f.settle();
        // The optimistic removal has already happened, so the action holds a snapshot that it
        // would otherwise confirm or roll back on this page.
        QCOMPARE(page->rows, QStringList{"s2"});
        page.reset();
        if (accepted)
            f.client.finish(0);
        else
            f.client.fail(0);
        f.settle();
        QVERIFY(run.isFinished());
        QVERIFY(!endedWithCancellation(run));
        QCOMPARE(cleared.count(), invalidations);
        QCOMPARE(log.matching(logLine).size(), 1);
    }

    // Counts what one save costs: one write plus one library load per live view model, so three
    // view models make four calls.
    void playlistSaveAmplification_data()
    {
        QTest::addColumn<int>("viewModels");
        QTest::newRow("1") << 1;
        QTest::newRow("2") << 2;
        QTest::newRow("3") << 3;
    }
    void playlistSaveAmplification()
    {
        QFETCH(int, viewModels);
        Fixture f;
        f.client.autoFinish = true;
        std::vector<std::unique_ptr<LibraryViewModel>> live;
        for (int i = 0; i < viewModels; ++i)
            live.push_back(std::make_unique<LibraryViewModel>(f.client, &f.broadcaster));
        QSignalSpy cleared(&f.actions, &LibraryMutationActions::responseCachesInvalidated);
        // Only the first view model is passed in; the others take part through the broadcaster
        // they share with the actions.
        auto save = spawn(f.actions.addPlaylistToLibrary(playlist(QStringLiteral("PLa")), f.client, live[0].get()));
        f.settle();
        f.clock.advance(500ms);
        for (int i = 0; i < 5; ++i)
            f.settle();
        QVERIFY(save.isFinished());
        QCOMPARE(f.client.calls.size(), 1 + viewModels);
        // The number of invalidations does not grow with the number of view models.
        QCOMPARE(cleared.count(), 2);
        // The refreshes answered with an empty library, so the saved id has to survive a load that
        // does not list it yet.
        for (const auto &vm : live)
            QVERIFY(vm->libraryPlaylistIds().contains(QStringLiteral("PLa")));
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc include below is required because
// the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestLibraryMutationActions)
#include "tst_librarymutationactions.moc"
