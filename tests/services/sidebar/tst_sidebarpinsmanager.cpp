// The pinned-items manager on a manual clock and a recording store.

#include "RecordingPinsStore.h"
#include "../library/FakeLibraryClient.h"

#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "services/api/APICache.h"
#include "services/library/LibraryMutationActions.h"
#include "services/library/LibraryMutationBroadcaster.h"
#include "services/library/LibraryViewModel.h"
#include "services/sidebar/SidebarPinnedItemsManager.h"
#include "support/LogCapture.h"

#include <QSignalSpy>
#include <QTest>

#include <limits>

using namespace tamro;
using namespace tamro::test;
using namespace std::chrono_literals;

namespace sidebarpinsmanager_test {

SidebarPinnedItem playlistPin(const QString &id)
{
    Playlist playlist;
    playlist.id = id;
    playlist.title = id;
    return SidebarPinnedItem{playlist};
}

SidebarPinnedItem albumPin(const QString &id)
{
    Album album;
    album.id = id;
    album.title = id;
    return SidebarPinnedItem{album};
}

// Reduces a list to its ids in order, so one comparison checks both which pins are there and where
// they stand.
QStringList ids(const QList<SidebarPinnedItem> &items)
{
    QStringList result;
    for (const SidebarPinnedItem &item : items)
        result.append(item.id());
    return result;
}

// Ties a manager to a recording store and a manual clock. The record is shared with the store, so
// a test can fill it beforehand and read it afterwards. Members are destroyed in reverse order, so
// the manager goes before the clock it points to.
struct Rig
{
    ManualClock clock;
    std::shared_ptr<PinsStoreRecord> record = std::make_shared<PinsStoreRecord>();
    std::unique_ptr<SidebarPinnedItemsManager> manager;

    explicit Rig(bool skipPersistence = false, SidebarPinsStore::Loaded toLoad = {})
    {
        // This has to be set before the manager is built, because the constructor is what calls
        // load().
        record->toLoad = std::move(toLoad);
        SidebarPinnedItemsManager::Options options;
        options.store = std::make_unique<RecordingPinsStore>(record);
        options.skipPersistence = skipPersistence;
        // The manager keeps the address of this member, so a Rig has to stay where it was
        // constructed.
        options.clock = &clock;
        manager = std::make_unique<SidebarPinnedItemsManager>(std::move(options));
    }
    // Pins without a write: a starting list.
    void seed(const QStringList &playlistIds)
    {
        QList<SidebarPinnedItem> items;
        for (const QString &id : playlistIds)
            items.append(playlistPin(id));
        manager->setItems(items);
    }
    // 200 ms is longer than the write delay, so a pending list has reached the store afterwards;
    // if nothing is pending, nothing happens.
    void settle() { clock.advance(200ms); }
    // QList sizes are qsizetype, while QCOMPARE wants both sides of the same type; the cast lets
    // tests compare with plain int literals.
    int writes() const { return int(record->writes.size()); }
};

// Each test changes the list through the manager, lets the manual clock pass the delay, then
// compares the ids, the number of snapshots written and, where it matters, the signals and removal
// counters. No file or real time is involved.
class TestSidebarPinsManager : public QObject
{
    Q_OBJECT

private slots:
    void burstWritesOnceWithTheLastList()
    {
        Rig rig;
        // The adds fall at 0, 9, up to 81 ms, and the loop ends at 90 ms, still short of the first
        // write. The next 99 ms bring the clock to 189 ms, by when the one write is out.
        for (int i = 0; i < 10; ++i) {
            rig.manager->add(playlistPin(QStringLiteral("PL%1").arg(i)));
            rig.clock.advance(9ms);
        }
        QCOMPARE(rig.writes(), 0);
        rig.clock.advance(99ms);
        QCOMPARE(rig.writes(), 1);
        QCOMPARE(rig.record->writes.first().size(), 10);
        // The snapshot equals the current list, so the single write carries the last add and not
        // the state when the delay began.
        QCOMPARE(rig.record->writes.first(), rig.manager->items());
        // Another 200 ms shows that no second write was left waiting from the earlier adds.
        rig.settle();
        QCOMPARE(rig.writes(), 1);
    }

    void loadOutcomes()
    {
        // No file: empty and nothing written until the first change.
        Rig fresh;
        // Nothing but the constructor has run, so the one load comes from there.
        QCOMPARE(fresh.record->loads, 1);
        fresh.settle();
        QCOMPARE(fresh.writes(), 0);
        fresh.manager->add(albumPin(QStringLiteral("MPRE1")));
        fresh.settle();
        QCOMPARE(fresh.writes(), 1);

        // Unreadable: empty, logged as an error.
        LogCapture log;
        SidebarPinsStore::Loaded broken;
        broken.exists = true;
        broken.error = QStringLiteral("bad");
        // The log capture is already in place, since the error is logged while the constructor
        // loads.
        Rig unreadable(false, broken);
        QVERIFY(unreadable.manager->items().isEmpty());
        QVERIFY(log.contains(QStringLiteral("Failed to load sidebar pinned items: bad"), QtCriticalMsg));

        SidebarPinsStore::Loaded two;
        two.exists = true;
        two.items = {playlistPin(QStringLiteral("PL1")), albumPin(QStringLiteral("MPRE1"))};
        Rig loaded(false, two);
        QCOMPARE(loaded.manager->items(), two.items);
        QCOMPARE(loaded.manager->rowCount(), 2);
        // A list that was just loaded counts as unchanged, so it is not written back.
        loaded.settle();
        QCOMPARE(loaded.writes(), 0);
    }

    void uiTestModeNeverTouchesTheStore()
    {
        // With skipPersistence set, neither the constructor, the delay nor flush() reaches the
        // store, while the list itself still works in memory: PL1, PL2 becomes PL2, PL1 and then
        // PL2.
        Rig rig(true);
        rig.manager->add(playlistPin(QStringLiteral("PL1")));
        rig.manager->add(playlistPin(QStringLiteral("PL2")));
        rig.manager->moveToTop(QStringLiteral("PL2"));
        rig.manager->remove(QStringLiteral("PL1"));
        rig.settle();
        rig.manager->flush();
        QCOMPARE(rig.record->loads, 0);
        QCOMPARE(rig.writes(), 0);
        QCOMPARE(rig.record->flushes, 0);
        QCOMPARE(ids(rig.manager->items()), QStringList{"PL2"});
    }

    void addingPinnedContentChangesNothing_data()
    {
        QTest::addColumn<QString>("again");
        QTest::newRow("same id") << "PL1";
        // PL1 and VLPL1 name the same playlist, so pinning one form while the other is there has
        // to be refused as a duplicate.
        QTest::newRow("VL form") << "VLPL1";
    }
    void addingPinnedContentChangesNothing()
    {
        QFETCH(QString, again);
        Rig rig;
        rig.seed({QStringLiteral("PL1")});
        // The spy is attached after seeding, so whatever setItems() emits stays out of the count.
        QSignalSpy changed(rig.manager.get(), &SidebarPinnedItemsManager::itemsChanged);
        QVERIFY(rig.manager->isPinned(playlistPin(again)));
        rig.manager->add(playlistPin(again));
        rig.settle();
        QCOMPARE(rig.writes(), 0);
        QCOMPARE(changed.count(), 0);
    }

    void removeIsExactToggleIsByContent()
    {
        Rig rig;
        rig.seed({QStringLiteral("VLPL1"), QStringLiteral("PL2")});
        // remove() matches the stored id letter for letter: "PL1" does not hit "VLPL1", and a miss
        // schedules no write.
        rig.manager->remove(QStringLiteral("PL1"));
        rig.settle();
        QCOMPARE(ids(rig.manager->items()), (QStringList{"VLPL1", "PL2"}));
        QCOMPARE(rig.writes(), 0);
        // toggle() matches by content, so the PL form unpins the stored VL form.
        rig.manager->toggle(playlistPin(QStringLiteral("PL1")));
        rig.settle();
        QCOMPARE(ids(rig.manager->items()), QStringList{"PL2"});
        QCOMPARE(rig.writes(), 1);
        // A direct unpin counts as committed, under the stored id.
        QCOMPARE(rig.manager->committedRemovalGenerations().value(QStringLiteral("VLPL1")), quint64(1));
        // Neither form is pinned any more, so the same call now adds. The pin goes to the end
        // under the id it was given, without the old VL prefix.
        rig.manager->toggle(playlistPin(QStringLiteral("PL1")));
        QCOMPARE(ids(rig.manager->items()), (QStringList{"PL2", "PL1"}));
    }

    void reorderingWrites_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<int>("writes");
        // Moving past an edge or naming an unknown id leaves the list alone and writes nothing.
        QTest::newRow("moveUp first") << "up" << "A" << QStringList{"A", "B", "C"} << 0;
        QTest::newRow("moveDown last") << "down" << "C" << QStringList{"A", "B", "C"} << 0;
        QTest::newRow("moveUp unknown") << "up" << "Z" << QStringList{"A", "B", "C"} << 0;
        // Unlike moveUp(), moveToTop() does not stop when the pin is already first: the order
        // stays A, B, C, yet one write follows.
        QTest::newRow("moveToTop first still writes") << "top" << "A" << QStringList{"A", "B", "C"} << 1;
        QTest::newRow("moveUp") << "up" << "C" << QStringList{"A", "C", "B"} << 1;
        QTest::newRow("moveDown") << "down" << "A" << QStringList{"B", "A", "C"} << 1;
        QTest::newRow("moveToTop") << "top" << "C" << QStringList{"C", "A", "B"} << 1;
        QTest::newRow("moveToEnd") << "end" << "A" << QStringList{"B", "C", "A"} << 1;
    }
    void reorderingWrites()
    {
        QFETCH(QString, operation);
        QFETCH(QString, id);
        QFETCH(QStringList, order);
        QFETCH(int, writes);
        Rig rig;
        rig.seed({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        // Any word other than up, down or top falls through to moveToEnd(), so a new row with
        // another operation needs its own branch.
        if (operation == QLatin1String("up"))
            rig.manager->moveUp(id);
        else if (operation == QLatin1String("down"))
            rig.manager->moveDown(id);
        else if (operation == QLatin1String("top"))
            rig.manager->moveToTop(id);
        else
            rig.manager->moveToEnd(id);
        rig.settle();
        QCOMPARE(ids(rig.manager->items()), order);
        QCOMPARE(rig.writes(), writes);
    }

    void dragMove_data()
    {
        QTest::addColumn<QList<int>>("offsets");
        QTest::addColumn<int>("destination");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("third above first") << QList<int>{2} << 0 << QStringList{"C", "A", "B", "D"};
        // The destination is a gap in the list as it was before the move, so 4 is the gap after
        // the last of four pins.
        QTest::newRow("first to end") << QList<int>{0} << 4 << QStringList{"B", "C", "D", "A"};
        // Offsets 3 and 0 pick D and A, which travel in list order, not in the order given. One of
        // them came from before gap 2, so they go in at 1 of the remaining B, C: B, A, D, C.
        QTest::newRow("two keep their order") << QList<int>{3, 0} << 2 << QStringList{"B", "A", "D", "C"};
        // 99 is cut to 4, the end of the list, so B lands last.
        QTest::newRow("destination clamped") << QList<int>{1} << 99 << QStringList{"A", "C", "D", "B"};
        // Only offset 3 lies within the four pins; -1 and 7 drop out and D moves to the top.
        QTest::newRow("outside offsets ignored") << QList<int>{-1, 7, 3} << 0 << QStringList{"D", "A", "B", "C"};
    }
    void dragMove()
    {
        QFETCH(QList<int>, offsets);
        QFETCH(int, destination);
        QFETCH(QStringList, order);
        Rig rig;
        rig.seed({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
        rig.manager->move(offsets, destination);
        rig.settle();
        QCOMPARE(ids(rig.manager->items()), order);
        QCOMPARE(rig.writes(), 1);
    }

    void deletionRemovesBothFormsAndRestoresThem()
    {
        Rig rig;
        rig.seed({QStringLiteral("A"), QStringLiteral("PLx"), QStringLiteral("B"), QStringLiteral("C"),
                  QStringLiteral("VLPLx")});
        // One id takes out both the PL and the VL form. Passing false leaves the removal
        // uncommitted, so the counters stay empty until the deletion is known to have succeeded.
        const QList<SidebarPinsPort::RemovedPin> removed = rig.manager->removePlaylistPins(QStringLiteral("VLPLx"), false);
        QCOMPARE(removed.size(), 2);
        QCOMPARE(removed[0].index, 1);
        // The indexes are positions in the list before anything was taken: VLPLx stood at 4 of A,
        // PLx, B, C, VLPLx, although only three pins remain.
        QCOMPARE(removed[1].index, 4);
        QCOMPARE(ids(rig.manager->items()), (QStringList{"A", "B", "C"}));
        QVERIFY(rig.manager->committedRemovalGenerations().isEmpty());
        // Putting PLx back at 1 gives A, PLx, B, C, which makes 4 the end again for VLPLx, so the
        // old order returns exactly.
        rig.manager->restore(removed);
        QCOMPARE(ids(rig.manager->items()), (QStringList{"A", "PLx", "B", "C", "VLPLx"}));
        QVERIFY(rig.manager->committedRemovalGenerations().isEmpty());
        QCOMPARE(rig.manager->removePlaylistPins(QStringLiteral("PLnone"), true).size(), 0);

        // Albums are never taken, whatever their id.
        Rig albums;
        // The album shares the playlist's id, so only its kind keeps it from being removed.
        albums.manager->setItems({albumPin(QStringLiteral("PLx"))});
        QVERIFY(albums.manager->removePlaylistPins(QStringLiteral("PLx"), true).isEmpty());
        QCOMPARE(albums.manager->count(), 1);
    }

    void restoreIntoAShorterListAndSkipsRepinned()
    {
        Rig rig;
        rig.seed({QStringLiteral("A"), QStringLiteral("PLx"), QStringLiteral("B"), QStringLiteral("C"),
                  QStringLiteral("VLPLx")});
        const auto removed = rig.manager->removePlaylistPins(QStringLiteral("PLx"), false);
        rig.manager->remove(QStringLiteral("C"));
        rig.manager->add(playlistPin(QStringLiteral("D")));
        // The list is A, B, D by now. PLx goes to 1 and VLPLx to 4, which is then the end. Both
        // come back: the first one restored does not count as a repin of the second, although they
        // name the same playlist.
        rig.manager->restore(removed);
        QCOMPARE(ids(rig.manager->items()), (QStringList{"A", "PLx", "B", "D", "VLPLx"}));

        Rig again;
        again.seed({QStringLiteral("A"), QStringLiteral("PLx")});
        const auto taken = again.manager->removePlaylistPins(QStringLiteral("PLx"), false);
        // Lets the write caused by the removal go out first, so that writesBefore includes it and
        // a later rise could only come from restore().
        again.settle();
        const int writesBefore = again.writes();
        QList<SidebarPinnedItem> repinned = again.manager->items();
        repinned.append(playlistPin(QStringLiteral("PLx")));
        // setItems() schedules no write, so PLx is pinned again without disturbing the count.
        again.manager->setItems(repinned);
        LogCapture log;
        // PLx is already in the list, so restore() inserts nothing, writes nothing and logs no
        // restoration.
        again.manager->restore(taken);
        again.settle();
        QCOMPARE(ids(again.manager->items()), (QStringList{"A", "PLx"}));
        QCOMPARE(again.writes(), writesBefore);
        QVERIFY(!log.contains(QStringLiteral("Restored")));
        // A negative index reads as the top.
        again.manager->restore({SidebarPinsPort::RemovedPin{QVariant::fromValue(playlistPin(QStringLiteral("N"))), -3}});
        QCOMPARE(ids(again.manager->items()).first(), QStringLiteral("N"));
    }

    void committedRemovalCounters()
    {
        Rig rig;
        const SidebarPinsPort::RemovedPin a{QVariant::fromValue(playlistPin(QStringLiteral("PLx"))), 0};
        const SidebarPinsPort::RemovedPin b{QVariant::fromValue(playlistPin(QStringLiteral("PLx"))), 3};
        const SidebarPinsPort::RemovedPin vl{QVariant::fromValue(playlistPin(QStringLiteral("VLPLx"))), 1};
        // Both entries carry the id PLx, and one call raises an id's counter by one at most, so
        // the result is 1 and not 2.
        rig.manager->commitPlaylistPinRemoval({a, b});
        QCOMPARE(rig.manager->committedRemovalGenerations().value(QStringLiteral("PLx")), quint64(1));
        // The PL and VL forms have separate counters: PLx goes from 1 to 2 while VLPLx starts at
        // 1.
        rig.manager->commitPlaylistPinRemoval({a, vl});
        QCOMPARE(rig.manager->committedRemovalGenerations().value(QStringLiteral("PLx")), quint64(2));
        QCOMPARE(rig.manager->committedRemovalGenerations().value(QStringLiteral("VLPLx")), quint64(1));
        // Committing touches only the counters, not the list, so there is nothing to write.
        rig.settle();
        QCOMPARE(rig.writes(), 0);

        // Unpin, pin, unpin.
        rig.manager->add(albumPin(QStringLiteral("MPRE1")));
        rig.manager->toggle(albumPin(QStringLiteral("MPRE1")));
        rig.manager->add(albumPin(QStringLiteral("MPRE1")));
        rig.manager->toggle(albumPin(QStringLiteral("MPRE1")));
        QCOMPARE(rig.manager->committedRemovalGenerations().value(QStringLiteral("MPRE1")), quint64(2));

        QHash<QString, quint64> generations = rig.manager->committedRemovalGenerations();
        // Puts the counter at the largest quint64, so that the next removal has to wrap.
        generations.insert(QStringLiteral("MPRE1"), std::numeric_limits<quint64>::max());
        QSignalSpy notified(rig.manager.get(), &SidebarPinnedItemsManager::committedRemovalGenerationsChanged);
        rig.manager->setCommittedRemovalGenerations(generations);
        // Setting an equal map again sends no signal, which leaves the count at one.
        rig.manager->setCommittedRemovalGenerations(generations);
        QCOMPARE(notified.count(), 1);
        rig.manager->add(albumPin(QStringLiteral("MPRE1")));
        rig.manager->remove(QStringLiteral("MPRE1"));
        // Unsigned arithmetic wraps, so the maximum plus one is 0. remove() counts as a committed
        // removal just as an unpinning toggle() does.
        QCOMPARE(rig.manager->committedRemovalGenerations().value(QStringLiteral("MPRE1")), quint64(0));
        // One signal came from setting the map and one from the removal; the add in between sent
        // none.
        QCOMPARE(notified.count(), 2);
    }

    void flushWritesThePendingList()
    {
        Rig rig;
        rig.manager->add(playlistPin(QStringLiteral("PL1")));
        // flush() does not wait for the delay: it hands the pending list to the store at once and
        // then flushes the store.
        rig.manager->flush();
        QCOMPARE(rig.writes(), 1);
        QCOMPARE(rig.record->flushes, 1);
        // The flushed list is no longer pending, so running out the delay does not write it a
        // second time.
        rig.settle();
        QCOMPARE(rig.writes(), 1);
        // With nothing pending, another flush() adds no write.
        rig.manager->flush();
        QCOMPARE(rig.writes(), 1);
    }

    void libraryDeletionRestoresOrCommits()
    {
        // This clock drives the client and the deletion, while the Rig has its own for the write
        // delay. That one is not advanced here, so the test looks at pins and counters and not at
        // writes.
        ManualClock clock;
        FakeLibraryClient client{clock};
        APICache cache{clock};
        LibraryMutationBroadcaster broadcaster;
        LibraryMutationActions actions{broadcaster, cache, clock};
        Rig rig;
        // The pin is stored as VLPLd while the deleted playlist is PLd, so the removal has to
        // match across the two forms.
        rig.seed({QStringLiteral("A"), QStringLiteral("VLPLd"), QStringLiteral("B")});
        actions.setSidebarPins(rig.manager.get());
        LibraryViewModel vm(client, &broadcaster);
        Playlist doomed;
        doomed.id = QStringLiteral("PLd");
        doomed.title = QStringLiteral("d");
        const MusicAccountMutationOwner owner{QStringLiteral("acct"), 1};

        auto failing = spawn(actions.deletePlaylist(doomed, client, &vm, owner, {}));
        // Runs the work that is due without passing time. The pin is gone while the request is
        // still unanswered, so the sidebar does not wait for the outcome.
        clock.advance(0ms);
        QCOMPARE(ids(rig.manager->items()), (QStringList{"A", "B"}));
        client.fail(0);
        clock.advance(0ms);
        QVERIFY(failing.isFinished());
        // The failure puts the pin back between A and B, in its old place and in its VL form.
        QCOMPARE(ids(rig.manager->items()), (QStringList{"A", "VLPLd", "B"}));
        QVERIFY(rig.manager->committedRemovalGenerations().isEmpty());

        // From here the client answers by itself, so the second deletion runs to its end without a
        // fail() call.
        client.autoFinish = true;
        auto succeeding = spawn(actions.deletePlaylist(doomed, client, &vm, owner, {}));
        clock.advance(5s);
        QVERIFY(succeeding.isFinished());
        QCOMPARE(ids(rig.manager->items()), (QStringList{"A", "B"}));
        // Success commits the removal once, and the counter goes under the stored id VLPLd and not
        // the playlist's own PLd.
        QCOMPARE(rig.manager->committedRemovalGenerations().value(QStringLiteral("VLPLd")), quint64(1));
    }
};

} // namespace sidebarpinsmanager_test

// The guiless main creates a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(sidebarpinsmanager_test::TestSidebarPinsManager)
#include "tst_sidebarpinsmanager.moc"
